// The orbiting boss (type 3): it sits at the origin of cluster 0 with effect groups circling it
// as a shield (none at first, three after the first hit, six after the second). A shot that
// touches an orbiting group knocks the group away and falls itself. After 15 s idle with a free
// cell on the rings of radius 2 or 5 around cell (0, 0), it sends an attack group that flies from
// cell to cell and drops up to three bubbles. The boss itself can always be hit; three hits
// defeat it.
//
// States: 0 idle, 1 shield restored, 1000 hit, 1001 defeated, 1002 round end. Once defeated it
// ignores event 69, which the cluster figures also send: a stray one must not bring it back.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/levels/boss.h"
#include "game/sprites/actors.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

StaticClass* st() { return getStatics(); }

constexpr jint kSlots = 6;
// Doubles as a state mark: a group at or below this radius is part of the shield, one above it has
// been knocked away.
constexpr jint kOrbit = 111 * 256;  // the orbit radius, 24.8 pixels
constexpr jint kShield = 1;
constexpr jint kIdleBeforeAttackMs = 15000;
constexpr jint kHopMs = 2000;
constexpr jint kSoundDefeat = 23;
constexpr jint kShownFrameFirst = 39;

// s_bossType3AltAnims chooses between two sets of animations. It must be flipped before an
// animation is looked up, as startAttack and the round end do.
jint idleAnim() { return st()->s_bossType3AltAnims ? 0 : 1; }
jint altAnim(jint set, jint clear) { return st()->s_bossType3AltAnims ? set : clear; }

void playOnce(jint anim, jint endEvent) {
  cActor* a = st()->s_bossActor;
  cActor::setAnim(a, anim, ACTOR_STATE_ONCE, 1);
  if (a) {
    a->m_nextAnim = -1;
    a->m_endEvent = endEvent;
  }
}

// Returns null for an index outside the table and for a row too short to hold EFFECT_GROUP_OWNER.
// The word helpers build on it: writing to such a group does nothing and reading gives 0.
IntArray* groupRow(jint g) {
  ObjectArray* t = st()->s_effectGroups;
  if (!t || g < 0 || g >= t->m_length) return nullptr;
  IntArray* r = static_cast<IntArray*>((*t)[g]);
  return r && r->m_length > EFFECT_GROUP_OWNER ? r : nullptr;
}

void setGroupWord(jint g, jint word, jint v) {
  if (IntArray* r = groupRow(g)) (*r)[word] = v;
}
jint groupWord(jint g, jint word) {
  IntArray* r = groupRow(g);
  return r ? (*r)[word] : 0;
}

// A missing table reads as free slots, so the slot loops also work before initBossType3 has made
// the tables and after stopBossType3Groups has dropped them.
jint slotGroup(jint i) {
  IntArray* g = st()->s_bossType3Groups;
  return g && i >= 0 && i < g->m_length ? (*g)[i] : -1;
}
void setSlotGroup(jint i, jint v) {
  IntArray* g = st()->s_bossType3Groups;
  if (g && i >= 0 && i < g->m_length) (*g)[i] = v;
}
jint slotRadius(jint i) {
  IntArray* r = st()->s_bossType3SlotRadius;
  return r && i >= 0 && i < r->m_length ? (*r)[i] : 0;
}
void setSlotRadius(jint i, jint v) {
  IntArray* r = st()->s_bossType3SlotRadius;
  if (r && i >= 0 && i < r->m_length) (*r)[i] = v;
}

bool overlapsGroup(Bubble* b, jint g) {
  const jint x = groupWord(g, EFFECT_GROUP_X), y = groupWord(g, EFFECT_GROUP_Y);
  // The group's position is the middle of a box of 32 by 32 pixels.
  return b->overlapsRect(x - 16, y - 16, 32, 32);
}

void moveOrbitGroups() {
  StaticClass* s = st();
  const jint dt = s->s_frameMs;
  // The angle is kept in 1/256 degree and grows by 25 degrees per second, so a full circle takes
  // 14.4 seconds. A frame of 16 ms adds 102.
  s->s_bossType3OrbitAngle += 25 * 256 * dt / 1000;
  if (s->s_bossType3OrbitAngle >= 360 * 256) s->s_bossType3OrbitAngle -= 360 * 256;
  for (jint i = 0; i < kSlots; ++i) {
    const jint g = slotGroup(i);
    if (g == -1) continue;
    jint r = slotRadius(i);
    const jint grow = s->s_trackStepLength * dt / 1000;
    // A group still rising stops exactly at kOrbit, since going past it would mark it as knocked
    // away. Groups beyond kOrbit, and the whole shield once the round is over, keep moving
    // outwards.
    if (r > kOrbit || s->s_roundOver) {
      r += grow;
    } else if (r < kOrbit) {
      r = r + grow > kOrbit ? kOrbit : r + grow;
    }
    setSlotRadius(i, r);
    // Dividing by 360 turns the angle into steps of 256 per circle, and the slots are spread
    // evenly at 0, 42, 85, 128, 170 and 213. A quarter of the circle is 64 steps, so cos256(64 -
    // theta) serves as the sine.
    const jint theta = s->s_bossType3OrbitAngle / 360 + 256 * i / 6;
    const jlong sx = (jlong)r * cGameMath::cos256(64 - theta);
    const jlong sy = (jlong)r * cGameMath::cos256(theta);
    const jint x = s->s_bossType3X + static_cast<jint>(((sx + 128) >> 8) >> 8);
    const jint y = s->s_bossType3Y + static_cast<jint>(((sy + 128) >> 8) >> 8);
    setGroupWord(g, EFFECT_GROUP_X, x);
    setGroupWord(g, EFFECT_GROUP_Y, y);
    // Farther out than the screen is high, the group is stopped and its slot becomes free for a
    // new one.
    if (jshr(r, 8) > s->s_screenHeight) {
      cGameEffects::stopEffectGroup(g);
      setSlotGroup(i, -1);
    }
  }
}

// Moves the attack group in legs of kHopMs. It starts with three hops; each leg that ends at a
// cell uses one up, and with none left the group leaves for the middle of the top edge and is
// stopped there.
void moveAttack() {
  StaticClass* s = st();
  const jint g = s->s_bossType3AttackGroup;
  if (g == -1) return;
  s->s_bossType3AttackTime += s->s_frameMs;
  if (s->s_bossType3AttackTime >= kHopMs) {
    if (s->s_bossType3AttackHops <= 0) {
      cGameEffects::stopEffectGroup(g);
      st()->s_bossType3AttackGroup = -1;
      return;
    }
    // The cell may have been filled since it was chosen, in which case no bubble is placed and the
    // hop still counts.
    if (!cGameBoard::findBubbleInCell(0, s->s_bossType3TargetCol, s->s_bossType3TargetRow)) {
      // With the pool exhausted the hop goes on as if the cell had been filled.
      Bubble* b = cGameBoard::allocBubble();
      if (b) {
        b->m_shownFrame = kShownFrameFirst;
        b->m_kind = cGameNextColour::randomColourFromMask();
        b->restartLookTransition(1);
        s = st();
        cGameBoard::putBubbleInCell(b, 0, s->s_bossType3TargetCol, s->s_bossType3TargetRow);
      } else {
        logMessage("boss: no free bubble for the orbiting boss's attack");
      }
    }
    s = st();
    // The next leg starts where the group is now. With no free cell left on either ring the hops
    // are set to 0, which turns the next leg into the departure.
    s->s_bossType3AttackStartX = groupWord(g, EFFECT_GROUP_X);
    s->s_bossType3AttackStartY = groupWord(g, EFFECT_GROUP_Y);
    if (cGameBosses::pickBossType3Target()) {
      st()->s_bossType3AttackHops -= 1;
    } else {
      st()->s_bossType3AttackHops = 0;
    }
    st()->s_bossType3AttackTime = 0;
  }
  s = st();
  jint tx = s->s_screenWidth / 2, ty = 0;
  if (s->s_bossType3AttackHops > 0) {
    // The cell's position is worked out again on each frame, so the flight ends at the right place
    // even if the cluster has moved.
    cGameBoard::cellToPos(0, s->s_bossType3TargetCol, s->s_bossType3TargetRow, true, true);
    s = st();
    tx = jshr(s->s_cellPosX, 16);
    ty = jshr(s->s_cellPosY, 16);
  }
  const jint t = s->s_bossType3AttackTime;
  setGroupWord(g, EFFECT_GROUP_X, s->s_bossType3AttackStartX + (tx - s->s_bossType3AttackStartX) * t / kHopMs);
  setGroupWord(g, EFFECT_GROUP_Y, s->s_bossType3AttackStartY + (ty - s->s_bossType3AttackStartY) * t / kHopMs);
}

void startAttack() {
  StaticClass* s = st();
  s->s_bossType3AltAnims = !s->s_bossType3AltAnims;
  cActor* a = s->s_bossActor;
  cActor::setAnimThen(a, altAnim(4, 5), ACTOR_STATE_ONCE, 0, idleAnim(), ACTOR_STATE_LOOP);
  // The result is not needed here: the idle branch starts an attack only after a free ring cell
  // has been found.
  cGameBosses::pickBossType3Target();
  s = st();
  s->s_bossType3AttackStartX = s->s_bossType3X;
  s->s_bossType3AttackStartY = s->s_bossType3Y;
  s->s_bossType3AttackTime = 0;
  s->s_bossType3AttackHops = 3;
  const jint g = cGameEffects::startEffectGroup(s->s_bossType3X, s->s_bossType3Y, 0, -1, -1);
  st()->s_bossType3AttackGroup = g;
  // Marks the group as released from the start, unlike those of the shield, which get this mark
  // when they are knocked away. If no group could be started, moveAttack returns at once and the
  // idle time begins again.
  if (g != -1) setGroupWord(g, EFFECT_GROUP_RELEASED, 1);
}

}  // namespace

void cGameBosses::initBossType3() {
  StaticClass* s = st();
  cActor::releaseAndClear(s->s_bossActor);
  cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_BOSS_ORBITER), 0,
                                s->s_screenWidth / 2, s->s_screenHeight / 2, 0, 400,
                                ACTOR_STATE_LOOP, 1, 0);
  s = st();
  s->s_bossActor = a;
  // On an empty board (level type 1) cluster 0 has no bubbles yet: its origin is put where the
  // boss floats, a third of the way down the field, so that its attacks build the cluster around
  // it.
  cGame_CBubbleBunch* c = cGameBoard::bunch(0);
  const bool empty = !c || !c->m_active || c->m_count == 0;
  if (c && empty) {
    cGameBoard::setBunchOrigin(0, jshl(s->s_screenWidth / 2, 16), jshl(s->s_screenHeight / 3, 16));
    if (!c->m_active) c->m_type = 10;  // its bubbles stay where the attacks put them
  }
  s = st();
  // The boss takes the cluster's origin as its own centre, and the orbits and attacks start from
  // the same point.
  s->s_bossType3X = c ? jshr(c->m_x, 16) : s->s_screenWidth / 2;
  s->s_bossType3Y = c ? jshr(c->m_y, 16) : s->s_screenHeight / 3;
  if (a) {
    a->m_x = s->s_bossType3X;
    a->m_y = s->s_bossType3Y;
  }
  s->s_bossState = BOSS_STATE_IDLE;
  s->s_bossType3IdleTime = 0;
  s->s_bossType3AltAnims = 1;
  s->s_bossHitPoints = 3;
  cGameHud::showHudMarkers(3);
  s = st();
  s->s_bossType3OrbitAngle = 0;
  // Must come before the new tables are stored, because it finds the groups still running through
  // the old ones.
  stopBossType3Groups();
  IntArray* groups = newIntArray(kSlots);
  IntArray* radius = newIntArray(kSlots);
  s = st();
  s->s_bossType3Groups = groups;
  s->s_bossType3SlotRadius = radius;
  for (jint i = 0; groups && i < kSlots; ++i) (*groups)[i] = -1;
  // A cluster without bubbles has every ring cell free; otherwise a grid change must show one.
  s->s_bossType3SpotFound = empty;
  s->s_bossType3AttackGroup = -1;
}

// Walks once round the ring from (radius, 0), six sides of radius steps, which makes 12 cells for
// radius 2 and 30 for radius 5. The first free cell in this fixed order is stored; if there is
// none, the stored spot stays as it was.
jboolean cGameBosses::findFreeCellOnRing(jint radius) {
  StaticClass* s = st();
  jint col = radius, row = 0;
  for (jint d = 0; d < 6; ++d) {
    for (jint k = 0; k < radius; ++k) {
      if (!cGameBoard::findBubbleInCell(0, col, row)) {
        s->s_bossType3SpotCol = col;
        s->s_bossType3SpotRow = row;
        return 1;
      }
      const jint step = (d + 2) % 6;
      col += kHexDx[step];
      row += kHexDy[step];
    }
  }
  return 0;
}

// The outer ring is tried only when the inner one is full. The target is kept apart from the spot
// because the idle branch searches the rings again during an attack, and that must not divert the
// group in flight.
jboolean cGameBosses::pickBossType3Target() {
  if (!findFreeCellOnRing(2) && !findFreeCellOnRing(5)) return 0;
  StaticClass* s = st();
  s->s_bossType3TargetCol = s->s_bossType3SpotCol;
  s->s_bossType3TargetRow = s->s_bossType3SpotRow;
  return 1;
}

// The group appears at the boss and rises from radius 0 to its orbit in moveOrbitGroups. If none
// can be started, the slot holds -1 and stays free.
void cGameBosses::startOrbitGroup(jint slot) {
  StaticClass* s = st();
  const jint g = cGameEffects::startEffectGroup(s->s_bossType3X, s->s_bossType3Y, 0, -1, -1);
  setSlotGroup(slot, g);
  if (g != -1) {
    setGroupWord(g, EFFECT_GROUP_RELEASED, 0);
    setSlotRadius(slot, 0);
  }
}

void cGameBosses::setBossType3State(jint state) {
  StaticClass* s = st();
  if (s->s_bossState == state) return;
  s->s_bossState = state;
  cActor* a = s->s_bossActor;
  switch (state) {
    case BOSS_STATE_IDLE:
      if (a) a->m_palette = 0;
      cActor::setAnim(a, idleAnim(), ACTOR_STATE_LOOP, 1);
      break;
    case kShield:
      if (s->s_bossHitPoints == 2) {
        // Every second slot is used, which sets the three groups a third of a circle apart.
        startOrbitGroup(0);
        startOrbitGroup(2);
        startOrbitGroup(4);
      } else if (s->s_bossHitPoints == 1) {
        for (jint i = 0; i < kSlots; ++i) {
          // A group knocked away keeps its slot until it is off the screen. It is stopped early
          // here so that all six slots can be filled, while groups still in orbit stay.
          if (slotGroup(i) != -1 && slotRadius(i) > kOrbit) {
            cGameEffects::stopEffectGroup(slotGroup(i));
            setSlotGroup(i, -1);
          }
          if (slotGroup(i) == -1) startOrbitGroup(i);
        }
      }
      if (a) a->m_palette = 0;
      playOnce(altAnim(4, 5), EVENT_BOSS_RECOVER);
      break;
    case BOSS_STATE_HIT:
      // Subtracted first because the end event depends on what is left: with 0 the animation leads
      // to the defeat, otherwise to the restored shield. A second hit during this animation is
      // dropped by the test for an unchanged state.
      s->s_bossHitPoints -= 1;
      cGameHud::showHudMarkers(st()->s_bossHitPoints);
      playOnce(altAnim(2, 3), st()->s_bossHitPoints <= 0 ? EVENT_BOSS_DEFEAT : EVENT_BOSS_RECOVER);
      break;
    case BOSS_STATE_DEFEATED:
      cGameHud::showHudMarkers(0);
      if (a) a->m_palette = 0;
      playOnce(6, EVENT_BOSS_LEVEL_WON);
      if (st()->s_soundOn) cGameSounds::playSound(kSoundDefeat, 1);
      break;
    case BOSS_STATE_ROUND_END:
      if (a) a->m_palette = 0;
      playOnce(altAnim(4, 5), EVENT_BOSS_RECOVER);
      break;
    default:
      break;
  }
}

void cGameBosses::updateBossType3() {
  if (cGameEvents::takeEvent(EVENT_BOSS_DEFEAT)) setBossType3State(BOSS_STATE_DEFEATED);
  StaticClass* s = st();
  switch (s->s_bossState) {
    case BOSS_STATE_HIT:
      blinkBoss();
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) setBossType3State(kShield);
      break;
    case BOSS_STATE_IDLE:
      // The 15 seconds must pass without a break: a running attack or the loss of the last free
      // ring cell sets the time back to 0.
      if (!s->s_bossType3SpotFound || s->s_bossType3AttackGroup != -1) {
        s->s_bossType3IdleTime = 0;
      } else {
        s->s_bossType3IdleTime += s->s_frameMs;
        if (s->s_bossType3IdleTime >= kIdleBeforeAttackMs) {
          s->s_bossType3IdleTime = 0;
          startAttack();
        }
      }
      s = st();
      // The flag is consumed in the idle state alone, so a change of the grid during a hit or
      // while the shield returns is still noticed afterwards.
      if (s->s_bunchesChanged) {
        s->s_bunchesChanged = 0;
        const jboolean found = findFreeCellOnRing(2) || findFreeCellOnRing(5);
        st()->s_bossType3SpotFound = found;
      }
      break;
    case kShield:
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) setBossType3State(BOSS_STATE_IDLE);
      break;
    case BOSS_STATE_ROUND_END:
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) {
        // Switches to the other set each time the animation ends, so the two alternate for as long
        // as this state lasts.
        s->s_bossType3AltAnims = !s->s_bossType3AltAnims;
        playOnce(altAnim(4, 5), EVENT_BOSS_RECOVER);
      }
      break;
    default:
      // Defeated: its defeat animation runs to its end; event 69 is left alone.
      break;
  }
  // Runs in each state, so the shield keeps circling and an attack under way goes on even while
  // the boss is hit or defeated.
  moveOrbitGroups();
  moveAttack();
}

void cGameBosses::hitBossType3Slots(Bubble* bubble) {
  StaticClass* s = st();
  if (s->s_bossType != BOSS_TYPE_3 || !bubble) return;
  for (jint i = 0; i < kSlots; ++i) {
    const jint g = slotGroup(i);
    // Groups already knocked away no longer stop a shot, and the return below limits a shot to one
    // group.
    if (g == -1 || slotRadius(i) > kOrbit || !overlapsGroup(bubble, g)) continue;
    bubble->m_bunch = BUNCH_DETACHED;
    bubble->m_vx = jshr(bubble->m_vx, 1);
    bubble->m_vy = 0;
    bubble->m_flags |= BUBBLE_FLAG_FALLING;
    // One unit past the orbit is enough for moveOrbitGroups to carry the group outwards from the
    // next update on.
    setSlotRadius(i, kOrbit + 1);
    setGroupWord(g, EFFECT_GROUP_RELEASED, 1);
    return;
  }
  const jint g = s->s_bossType3AttackGroup;
  // A touched attack group gives up its remaining hops and departs from where it is, while the
  // bubble is left unchanged. A group already departing is skipped, since restarting its leg would
  // delay it.
  if (g != -1 && s->s_bossType3AttackHops > 0 && overlapsGroup(bubble, g)) {
    s->s_bossType3AttackStartX = groupWord(g, EFFECT_GROUP_X);
    s->s_bossType3AttackStartY = groupWord(g, EFFECT_GROUP_Y);
    s->s_bossType3AttackHops = 0;
    s->s_bossType3AttackTime = 0;
  }
}

void cGameBosses::stopBossType3Groups() {
  StaticClass* s = st();
  for (jint i = 0; i < kSlots; ++i) {
    if (slotGroup(i) >= 0) cGameEffects::stopEffectGroup(slotGroup(i));
  }
  s = st();
  s->s_bossType3Groups = nullptr;
  s->s_bossType3SlotRadius = nullptr;
  if (s->s_bossType3AttackGroup != -1) cGameEffects::stopEffectGroup(s->s_bossType3AttackGroup);
  st()->s_bossType3AttackGroup = -1;
}
