// The thrower (boss types 0 and 4): it stands on row 0 of a tilting wheel (a type-6 cluster),
// walks along the row as the wheel leans and, every few seconds while the lean exceeds 20
// degrees, throws a volley of bubbles of the board's colours onto one half of the wheel. Three
// hits, or a lean of 82 degrees or more either way, defeat it. A hit that leaves hit points hurts
// it for 5000 ms, in which it cannot be hit.
//
// States: 0 standing, 1 walking, 20 throwing, 30 hurt, 1000 hit (the last point), 1001 defeated.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/levels/boss.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

StaticClass* st() { return getStatics(); }

constexpr jint kStateStand = 0;
constexpr jint kStateWalk = 1;
constexpr jint kStateThrow = 20;
constexpr jint kStateHurt = 30;
constexpr jint kHurtMs = 5000;
constexpr jint kThrowSpeed = 200;  // pixels per second

bool alt() { return st()->s_bossType == BOSS_THROWER_ALT; }
bool hurt() { return st()->s_throwerHurt == 1; }

// The row position counts 1/256 columns, and the shift rounds down, so the centre covers -256 to
// 511: 511 is still column 1, while 512 is column 2 and -257 is column -2.
jint idleAnim() {
  const jint col = jshr(st()->s_opponentRowPos, 8);
  const bool centre = col >= -1 && col <= 1;
  if (!alt()) return centre ? 0 : 4;
  if (hurt()) return 8;
  return centre ? 0 : 1;
}
jint walkAnim() {
  const bool low = st()->s_opponentRowPos < 256;
  if (!alt()) return low ? 5 : 6;
  if (hurt()) return low ? 9 : 10;
  return low ? 2 : 3;
}
jint throwAnim() { return alt() ? 7 : 12; }
jint hurtAnim() { return alt() ? 5 : 9; }
jint defeatAnim() { return alt() ? 6 : 10; }
jint bossSound() { return alt() ? 30 : 28; }
jint volleyWaitMs() { return st()->s_bossType == BOSS_THROWER ? 10000 : 3000; }
// Throws that follow the first one. startVolley sets the count back to 0 after the first throw, so
// with 2 here the volley goes on at counts 0 and 1 and stops at 2, three bubbles in all.
jint extraThrows() { return st()->s_bossType == BOSS_THROWER ? 2 : 3; }

void playBossSound() {
  if (st()->s_soundOn) cGameSounds::playSound(bossSound(), 1);
}

void dropProjectile() {
  StaticClass* s = st();
  cActor::releaseAndClear(s->s_throwActor);
  s->s_throwTarget = nullptr;
}

cGame_CBubbleBunch* opponent() { return cGameBoard::bunch(st()->s_opponentBunch); }

// The landing cell's pixel position (whole pixels) beside the throw's target.
bool landingCell(jint* x, jint* y) {
  StaticClass* s = st();
  Bubble* t = s->s_throwTarget;
  if (!t || t->m_bunch < 0 || s->s_throwDir < 0 || s->s_throwDir >= 6) return false;
  cGameBoard::cellToPos(t->m_bunch, t->m_col + kHexDx[s->s_throwDir],
                        t->m_row + kHexDy[s->s_throwDir], true, true);
  s = st();
  *x = jshr(s->s_cellPosX, 16);
  *y = jshr(s->s_cellPosY, 16);
  return true;
}

// Velocities are in 1/256 pixel per millisecond. A cosine of 256 gives 256 * 200 / 1000 = 51, and
// a 40 ms frame then moves 2040 units, just under 8 pixels. The second cosine, taken from a
// quarter turn (64) minus the angle, serves as the sine.
void aimProjectile(jint fromX, jint fromY, jint toX, jint toY) {
  StaticClass* s = st();
  const jint a = cGameMath::atan256(toX - fromX, toY - fromY);
  s->s_throwVx = cGameMath::cos256(a) * kThrowSpeed / 1000;
  s->s_throwVy = cGameMath::cos256(64 - a) * kThrowSpeed / 1000;
}

// Zero counts as positive, so the arrival test has to check for equality separately.
jint sign(jint v) { return v < 0 ? -1 : 1; }

// The volley begins (state 20 entered).
void startVolley() {
  StaticClass* s = st();
  if (s->s_bossState == kStateThrow) return;
  // Set before the throw is prepared: with no bubble to aim at, startThrowerThrow puts the state
  // back to standing, and a later assignment would undo that.
  s->s_bossState = kStateThrow;
  cActor::setAnim(s->s_bossActor, throwAnim(), ACTOR_STATE_ONCE, 1);
  cGameBosses::startThrowerThrow();
  s = st();
  // Timer and count are reset even when no target was found, so the next attempt waits the full
  // time again.
  s->s_throwerTimer = 0;
  s->s_throwCount = 0;
  playBossSound();
}

// The end of the animation drives what follows: its event takes the boss out of the hurt state or
// on to defeat. Re-entering the same state does nothing, which keeps the animation from
// restarting.
void startHurtOrHit(jint state) {
  StaticClass* s = st();
  if (s->s_bossState == state) return;
  s->s_bossState = state;
  cActor* a = s->s_bossActor;
  cActor::setAnim(a, hurtAnim(), ACTOR_STATE_ONCE, 1);
  if (a) {
    // Removes an idle animation that the standing state may have queued.
    a->m_nextAnim = -1;
    a->m_nextState = -1;
    a->m_endEvent = state == kStateHurt ? EVENT_BOSS_RECOVER : EVENT_BOSS_DEFEAT;
  }
  // After the last point the projectile stays until the defeat drops it, though it no longer
  // moves, as state HIT does not update the throw.
  if (state == kStateHurt) dropProjectile();
}

void volleyCheck() {
  StaticClass* s = st();
  // Called while standing or walking, so the wait between volleys does not advance during a throw
  // or the hurt look.
  s->s_throwerTimer += s->s_frameMs;
  if (cGameBosses::opponentWaitOver()) {
    startVolley();
  } else {
    cGameBosses::steerThrowerBoss();
  }
}

}  // namespace

// The angle is in 1/256 degrees and is rounded to whole degrees, so 359.5 becomes 360 rather than
// 0. Without a wheel the tilt is 0, which neither starts a throw nor defeats the boss.
jint cGameBosses::throwerTilt() {
  cGame_CBubbleBunch* c = opponent();
  return c ? jshr(c->m_angle + 128, 8) : 0;
}

void cGameBosses::initThrowerBoss() {
  StaticClass* s = st();
  cActor::releaseAndClear(s->s_bossActor);
  ASprite* sprite = cGameSprites::spriteAt(alt() ? SPRITE_BOSS_THROWER_ALT : SPRITE_BOSS_THROWER);
  // Reads the hurt flag before it is cleared further down, so the order matters.
  const jint anim = alt() && s->s_throwerHurt == 1 ? 8 : 0;
  cActor* a = cActor::spawnAnim(sprite, 0, 0, 0, anim, 501, ACTOR_STATE_LOOP, 1, 0);
  st()->s_bossActor = a;
  findOpponentBunch();
  s = st();
  if (s->s_opponentBunch < 0) {
    logMessage("boss: the thrower finds no turning wheel (cluster of type 6) to stand on; it stays idle");
  }
  s->s_bossState = kStateStand;
  s->s_throwerTimer = 0;
  s->s_throwCount = 0;
  dropProjectile();
  s->s_bossHitPoints = 3;
  s->s_throwerHurt = 0;
  s->s_throwerHurtTime = 0;
  cGameHud::showHudMarkers(3);
}

// Takes the first active type-6 cluster that has an anchor; -1 means none. The column limits start
// at 0, so the walking range includes the centre even if row 0 lies wholly to one side. Columns -2
// to 2 end up as -512 to 512.
void cGameBosses::findOpponentBunch() {
  StaticClass* s = st();
  s->s_opponentBunch = -1;
  s->s_opponentRow = 0;
  s->s_opponentRowPos = 0;
  s->s_opponentRowTarget = 0;
  s->s_opponentRowMaxCol = 0;
  s->s_opponentRowMinCol = 0;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    if (c && c->m_active && c->m_type == 6 && c->m_anchor) {
      s->s_opponentBunch = i;
      break;
    }
  }
  cGame_CBubbleBunch* c = opponent();
  for (jint k = c ? c->m_count - 1 : -1; k >= 0; --k) {
    Bubble* b = c->bubbleAt(k);
    if (!b || b->m_row != 0) continue;
    if (b->m_col > s->s_opponentRowMaxCol) {
      s->s_opponentRowMaxCol = b->m_col;
    } else if (b->m_col < s->s_opponentRowMinCol) {
      s->s_opponentRowMinCol = b->m_col;
    }
  }
  s->s_opponentRowMaxCol = jshl(s->s_opponentRowMaxCol, 8);
  s->s_opponentRowMinCol = jshl(s->s_opponentRowMinCol, 8);
}

// Both limits are strict: a lean of 20 degrees does not throw, 21 does, and likewise 339 on the
// other side but not 340. The wait must be exceeded, not just reached.
jboolean cGameBosses::opponentWaitOver() {
  const jint tilt = throwerTilt();
  return st()->s_opponentBunch >= 0 && st()->s_throwerTimer > volleyWaitMs() && tilt >= 21 &&
         tilt <= 339;
}

// The target is proportional to the lean and reaches the row's end at 50 degrees. With limits of
// -512 and 512, a tilt of 25 gives 256, column 1, and 335 gives -256. From 50 to 310 degrees the
// last target is kept.
void cGameBosses::steerThrowerBoss() {
  StaticClass* s = st();
  const jint tilt = throwerTilt();
  if (tilt < 50) {
    s->s_opponentRowTarget = jdiv(jmul(tilt, s->s_opponentRowMaxCol), 50);
  } else if (tilt > 310) {
    const jint lean = tilt - 360 < 0 ? 360 - tilt : tilt - 360;
    s->s_opponentRowTarget = jdiv(jmul(lean, s->s_opponentRowMinCol), 50);
  }
  // Chosen before the move, so the frame that reaches the target still counts as walking and the
  // next one stands.
  s->s_bossState = s->s_opponentRowPos == s->s_opponentRowTarget ? kStateStand : kStateWalk;
  scrollOpponentAlongRow();
}

// Moves the position towards the target, clamped so that it cannot overshoot and jitter, then puts
// the actor on the row. It must run even when the boss is not walking, because the wheel turns
// beneath it.
void cGameBosses::scrollOpponentAlongRow() {
  StaticClass* s = st();
  const jint step = jdiv(jmul(s->s_rowScrollSpeed, s->s_frameMs), 1000);
  if (s->s_opponentRowPos < s->s_opponentRowTarget) {
    s->s_opponentRowPos = s->s_opponentRowPos + step > s->s_opponentRowTarget
                              ? s->s_opponentRowTarget
                              : s->s_opponentRowPos + step;
  } else if (s->s_opponentRowPos > s->s_opponentRowTarget) {
    s->s_opponentRowPos = s->s_opponentRowPos - step < s->s_opponentRowTarget
                              ? s->s_opponentRowTarget
                              : s->s_opponentRowPos - step;
  }
  if (s->s_opponentBunch < 0) return;
  const jint col = jshr(s->s_opponentRowPos, 8);
  Bubble* b0 = cGameBoard::findBubbleInCell(s->s_opponentBunch, col, s->s_opponentRow);
  if (!b0 || !s->s_bossActor) return;
  Bubble* b1 = cGameBoard::findBubbleInCell(s->s_opponentBunch, col + 1, s->s_opponentRow);
  jint x = b0->m_px, y = b0->m_py;
  if (b1) {
    // The shift above rounds down and the mask gives the matching positive remainder: -128 is
    // column -1 plus 128/256, halfway to column 0. Between bubbles at x 240 and 272 that gives
    // 256. At the row's right end there is no second bubble and the first one's place is used.
    const jint f = s->s_opponentRowPos & 255;
    x += jshr(f * (b1->m_px - x) + 128, 8);
    y += jshr(f * (b1->m_py - y) + 128, 8);
  }
  s->s_bossActor->m_x = x;
  s->s_bossActor->m_y = y;
}

// Picks a random bubble with a free side on the wanted half, then sends a projectile from the boss
// to the cell beside it. With no candidate the volley ends here and the state returns to standing,
// so callers must look at the state afterwards.
void cGameBosses::startThrowerThrow() {
  StaticClass* s = st();
  s->s_throwCount += 1;
  // A wheel at 25 degrees gives side 2, one at 330 degrees side 1.
  const jint side = throwerTilt() > 279 ? 1 : 2;
  ObjectArray* live = s->s_liveBubbles;
  const jint n = live ? (s->s_liveBubbleCount < live->m_length ? s->s_liveBubbleCount
                                                               : live->m_length)
                      : 0;
  jint candidates = 0;
  for (jint i = 0; i < n; ++i) {
    Bubble* b = static_cast<Bubble*>((*live)[i]);
    if (b && (b->canAttachOnSide(1, side) || b->canAttachOnSide(2, side))) ++candidates;
  }
  if (candidates == 0) {
    setThrowerBossState(kStateStand);
    return;
  }
  const jint pick = cGameMath::random(candidates);
  Bubble* target = nullptr;
  for (jint i = 0, k = 0; i < n && !target; ++i) {
    Bubble* b = static_cast<Bubble*>((*st()->s_liveBubbles)[i]);
    // Has to use the same test as the counting pass, or the pick would fall on a different bubble.
    // The counter advances just for bubbles that pass: pick 2 takes the third of them.
    if (b && (b->canAttachOnSide(1, side) || b->canAttachOnSide(2, side)) && k++ == pick) target = b;
  }
  if (!target) return;
  s = st();
  s->s_throwTarget = target;
  s->s_throwDir = target->canAttachOnSide(1, side) ? 1 : 2;
  s->s_throwColour = cGameNextColour::randomColourFromMask();
  s = st();
  cActor* boss = s->s_bossActor;
  const jint x = boss ? boss->m_x : 0, y = boss ? boss->m_y : 0;
  cActor::release(s->s_throwActor);
  cActor* p = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_BOSS_PROJECTILE), 0, x, y,
                                st()->s_throwColour, 502, ACTOR_STATE_LOOP, 1, 0);
  s = st();
  s->s_throwActor = p;
  s->s_throwX = jshl(x, 8);
  s->s_throwY = jshl(y, 8);
  // Preset to the boss's own position in case landingCell cannot give one.
  jint cx = x, cy = y;
  landingCell(&cx, &cy);
  aimProjectile(x, y, cx, cy);
}

void cGameBosses::updateThrowerThrow() {
  StaticClass* s = st();
  Bubble* t = s->s_throwTarget;
  // The target is gone, about to pop or detached, or its free cell has been filled. Any of these
  // ends the whole volley, not just this throw.
  if (!t || t->m_popTimer >= 0 || t->m_bunch < 0 || t->neighbour(s->s_throwDir)) {
    s->s_bossState = kStateStand;
    dropProjectile();
    return;
  }
  jint cx = 0, cy = 0;
  if (!landingCell(&cx, &cy)) return;
  s = st();
  const jint px = jshr(s->s_throwX + 128, 8), py = jshr(s->s_throwY + 128, 8);
  // Aims again because the wheel keeps moving the landing cell. A velocity of 0 marks an axis that
  // has arrived; it is put back to 0 so that the new aim does not set that axis moving again.
  if (s->s_throwVx != 0 || s->s_throwVy != 0) {
    const jint vx0 = s->s_throwVx, vy0 = s->s_throwVy;
    aimProjectile(px, py, cx, cy);
    s = st();
    if (vx0 == 0) s->s_throwVx = 0;
    if (vy0 == 0) s->s_throwVy = 0;
  }
  s->s_throwX += s->s_frameMs * s->s_throwVx;
  s->s_throwY += s->s_frameMs * s->s_throwVy;
  const jint nx = jshr(s->s_throwX + 128, 8), ny = jshr(s->s_throwY + 128, 8);
  // Catches a step past the cell as well as an exact landing. From 100 to 108 with the cell at
  // 105, the distance goes from 5 to -3, so the projectile is set to 105 and the axis stops.
  if (sign(cx - px) != sign(cx - nx) || cx == nx) {
    s->s_throwX = jshl(cx, 8);
    s->s_throwVx = 0;
  }
  if (sign(cy - py) != sign(cy - ny) || cy == ny) {
    s->s_throwY = jshl(cy, 8);
    s->s_throwVy = 0;
  }
  if (s->s_throwActor) {
    s->s_throwActor->m_x = jshr(s->s_throwX + 128, 8);
    s->s_throwActor->m_y = jshr(s->s_throwY + 128, 8);
  }
  if (s->s_throwVx != 0 || s->s_throwVy != 0) return;
  // Arrived: the bubble goes beside the target (with the pool exhausted, nothing is placed and
  // the volley goes on as if it had been).
  Bubble* b = cGameBoard::allocBubble();
  s = st();
  if (b) {
    b->m_kind = s->s_throwColour;
    cGameBoard::attachShotBeside(b, s->s_throwTarget, s->s_throwDir);
  } else {
    logMessage("boss: no free bubble for the thrower's throw");
  }
  // Must come before the next throw starts, as it would otherwise clear the new target and release
  // the new projectile.
  dropProjectile();
  s = st();
  if (s->s_throwCount < extraThrows()) {
    startThrowerThrow();
    // The state test skips the animation when startThrowerThrow found no further target and ended
    // the volley.
    if (st()->s_bossState == kStateThrow) cActor::setAnim(st()->s_bossActor, throwAnim(), ACTOR_STATE_ONCE, 1);
  } else {
    s->s_bossState = kStateStand;
  }
}

void cGameBosses::updateThrowerBoss() {
  StaticClass* s = st();
  const jint tilt = throwerTilt();
  // Checked ahead of the state switch, so a steep lean wins over a throw or a hurt look in the
  // same frame. While the lean lasts this is true again each frame, and setThrowerBossState
  // ignores the repeats.
  if (cGameEvents::takeEvent(EVENT_BOSS_DEFEAT) ||
      (st()->s_opponentBunch >= 0 && tilt >= 82 && tilt <= 278)) {
    setThrowerBossState(BOSS_STATE_DEFEATED);
  }
  s = st();
  // Runs apart from the hurt state, which ends earlier with its animation. At 40 ms a frame, 125
  // frames make exactly 5000 ms and the flag clears on the 126th.
  if (s->s_throwerHurt == 1) {
    s->s_throwerHurtTime += s->s_frameMs;
    if (s->s_throwerHurtTime > kHurtMs) {
      s->s_throwerHurt = 0;
      s->s_throwerHurtTime = 0;
    }
  }
  cActor* a = s->s_bossActor;
  // Undoes the last blink; the hurt and hit states set the palette again below, so leaving them
  // cannot strand the boss in the blink colour.
  if (a) a->m_palette = 0;
  switch (s->s_bossState) {
    case kStateStand: {
      const jint idle = idleAnim();
      // The idle animation follows whatever plays now (the walk, the throw, the hurt look),
      // also when it was queued once before and has played since.
      if (a && a->m_player &&
          (a->m_nextAnim != idle || a->m_nextState != ACTOR_STATE_LOOP ||
           (a->m_kind == ACTOR_KIND_ANIM && a->m_player->m_anim != idle))) {
        a->m_nextAnim = idle;
        a->m_nextState = ACTOR_STATE_LOOP;
        a->m_kind = ACTOR_KIND_ANIM_QUEUED;
      }
      if (s->s_opponentBunch >= 0) volleyCheck();
      break;
    }
    case kStateWalk:
      cActor::setAnim(a, walkAnim(), ACTOR_STATE_LOOP, 0);
      volleyCheck();
      break;
    case kStateThrow:
      updateThrowerThrow();
      // Steering is left out during a throw, so the boss carries on to the target it had when the
      // volley began.
      scrollOpponentAlongRow();
      break;
    case kStateHurt:
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) st()->s_bossState = kStateStand;
      blinkBoss();
      scrollOpponentAlongRow();
      break;
    case BOSS_STATE_HIT:
      scrollOpponentAlongRow();
      blinkBoss();
      break;
    default:
      break;
  }
}

// Takes one point and updates the markers. The hurt flag is set while points remain; at 0 the hit
// state itself keeps isBossHittable from accepting another shot, until the animation's event
// brings the defeat.
void cGameBosses::hitThrowerBoss() {
  StaticClass* s = st();
  s->s_bossHitPoints -= 1;
  cGameHud::showHudMarkers(s->s_bossHitPoints);
  if (st()->s_bossHitPoints > 0) {
    startHurtOrHit(kStateHurt);
    st()->s_throwerHurt = 1;
  } else {
    startHurtOrHit(BOSS_STATE_HIT);
  }
}

// Tests the flag and not the state: the boss may already be walking or throwing again and still be
// immune.
jboolean cGameBosses::isThrowerBossHittable() { return st()->s_throwerHurt == 0; }

void cGameBosses::setThrowerBossState(jint state) {
  StaticClass* s = st();
  if (s->s_bossState == state) return;
  switch (state) {
    case kStateThrow:
      startVolley();
      break;
    case kStateHurt:
    case BOSS_STATE_HIT:
      startHurtOrHit(state);
      break;
    case BOSS_STATE_DEFEATED: {
      s->s_bossState = state;
      cGameHud::showHudMarkers(0);
      // Needed because a lean can defeat the boss in the middle of a throw, and because the last
      // hit leaves the projectile in place.
      dropProjectile();
      cActor* a = st()->s_bossActor;
      cActor::setAnim(a, defeatAnim(), ACTOR_STATE_ONCE, 1);
      if (a) {
        // Nothing may follow the defeat animation, whose end raises the level-won event.
        a->m_nextAnim = -1;
        a->m_endEvent = EVENT_BOSS_LEVEL_WON;
      }
      playBossSound();
      break;
    }
    default:
      s->s_bossState = state;
      break;
  }
}
