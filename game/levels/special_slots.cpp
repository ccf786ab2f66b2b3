// The special-bubble slots: up to five special bubbles (kind 36) of a level, each with a glow
// (an effect group) and a small state machine. Shots landing beside one charge it (a charge
// fades again after the level's decay time); the third charge sends the glow flying to the
// target point, and when it arrives the level is lost. A special bubble that falls with its
// cluster part instead sets its glow hopping four times from bubble to bubble, knocking each
// one out of its cluster, before it flies off the screen.
#include "game/board/board.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/event_queue.h"
#include "runtime/array.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

// The numeric order matters: charging adds or subtracts one, "<= kCharge2" means still charging,
// and ">= kFlying" means no more charges or launches. Charging leads to flying or hopping, hopping
// to leaving, and a finished slot rests in kEnded.
enum SlotState { kCharge0 = 0, kCharge1 = 1, kCharge2 = 2, kFlying = 3, kLeaving = 4, kEnded = 5,
                 kHopping = 6 };

constexpr jint kGlowDefinition = 0;
// No glow yet: updateCharge starts one when it finds this value.
constexpr jint kNoGroup = -1;
// The glow is finished and updateCharge does not start another. Both markers are negative, so
// "group >= 0" means a live group.
constexpr jint kStoppedGroup = -2;
constexpr jint kFlightHalfMs = 1500;
constexpr jint kFlightMs = 3000;
constexpr jint kLeaveMs = 3000;
constexpr jint kHopMs = 2000;
constexpr jint kHops = 4;
constexpr jint kPickTries = 10;
constexpr jint kBlastLateMs = 499;
constexpr jint kSoundCharge = 23;
constexpr jint kTargetX = 80;
constexpr jint kTargetY = 260;

using M = cGameMechanics;

bool validSlot(jint slot) { return slot >= 0 && slot < getStatics()->s_specialCount; }

// A slot outside the table reads as ended, so no update handler runs for it.
jint stateOf(jint slot) { return get(getStatics()->s_specialState, slot, kEnded); }
void setState(jint slot, jint v) { put(getStatics()->s_specialState, slot, v); }
jint groupOf(jint slot) { return get(getStatics()->s_specialGroup, slot, kStoppedGroup); }

Bubble* bubbleOf(jint slot) { return M::bubbleIn(getStatics()->s_specialBubble, slot); }
void setBubble(jint slot, Bubble* b) { M::setIn(getStatics()->s_specialBubble, slot, b); }

IntArray* groupRow(jint g) {
  ObjectArray* groups = getStatics()->s_effectGroups;
  if (g < 0 || !levelread::has(groups, g)) return nullptr;
  Object* o = (*groups)[g];
  return o && o->m_classId == kClass_IntArray ? static_cast<IntArray*>(o) : nullptr;
}

// Does nothing when the slot has no live group, so callers need not check first.
void setGroupWord(jint slot, jint word, jint v) {
  if (IntArray* G = groupRow(groupOf(slot))) put(G, word, v);
}

// The glow's position (the bubble's when the slot has no glow yet).
jint glowPoint(jint slot) {
  if (IntArray* G = groupRow(groupOf(slot))) {
    return M::packPoint(get(G, EFFECT_GROUP_X), get(G, EFFECT_GROUP_Y));
  }
  Bubble* b = bubbleOf(slot);
  return b ? M::packPoint(b->m_px, b->m_py) : 0;
}

void moveGlow(jint slot, jint x, jint y) {
  setGroupWord(slot, EFFECT_GROUP_X, x);
  setGroupWord(slot, EFFECT_GROUP_Y, y);
}

// The glow's size for a charge level: a quarter per level, from a quarter up.
void scaleGlow(jint slot, jint quarters) {
  if (groupOf(slot) >= 0) cGameEffects::scaleEffectGroupEntries(groupOf(slot), quarters, 4);
}

void endSlot(jint slot) {
  // The group must be stopped before its index is overwritten on the next line, or it could no
  // longer be found.
  if (groupOf(slot) >= 0) cGameEffects::stopEffectGroup(groupOf(slot));
  put(getStatics()->s_specialGroup, slot, kStoppedGroup);
  setState(slot, kEnded);
}

// Begins one timed leg for a flying or leaving glow. Despite its name, control is the leg's end
// point; glowOnCurve works out the bending point itself.
void startFlight(jint slot, jint start, jint control) {
  StaticClass* s = getStatics();
  put(s->s_specialStart, slot, start);
  put(s->s_specialControl, slot, control);
  put(s->s_specialProgress, slot, 0);
}

// The glow on the curve from start to control, its middle point moved by (dx, dy).
void glowOnCurve(jint slot, jint dx, jint dy, jint u) {
  StaticClass* s = getStatics();
  const jint a = get(s->s_specialStart, slot), c = get(s->s_specialControl, slot);
  const jint x0 = M::unpackX(a), y0 = M::unpackY(a), x1 = M::unpackX(c), y1 = M::unpackY(c);
  // The middle point has half the weight at u = 128, so the glow strays from the straight line by
  // at most half the offset: dx = 60 moves it 30 px there.
  M::curvePoint(x0, y0, (x0 + x1) / 2 + dx, (y0 + y1) / 2 + dy, x1, y1, u);
  moveGlow(slot, s->s_curveX, s->s_curveY);
}

jint nextRandom() {
  StaticClass* s = getStatics();
  return s->s_random ? java_util_Random::nextInt(s->s_random) : 0;
}

void updateCharge(jint slot) {
  StaticClass* s = getStatics();
  Bubble* b = bubbleOf(slot);
  // Without a bubble the slot stands still: no glow starts and no charge fades.
  if (!b) return;
  const jint g = groupOf(slot);
  // The start waits for the first update that has a bubble, since the glow needs its position. If
  // the call gives -1, the slot still reads as kNoGroup and the next update tries again.
  if (g == kNoGroup) {
    const jint started = cGameEffects::startEffectGroup(b->m_px, b->m_py, kGlowDefinition, -1, -1);
    put(s->s_specialGroup, slot, started);
    scaleGlow(slot, 1);
  } else if (g >= 0) {
    moveGlow(slot, b->m_px, b->m_py);
  }
  const jint state = stateOf(slot);
  if (state <= kCharge0) return;
  // While charging, s_specialSubState holds the milliseconds towards the next fade; while hopping
  // the same field holds the hops left, so startSpecialHops overwrites it.
  const jint t = jadd(get(s->s_specialSubState, slot), s->s_frameMs);
  if (t > s->s_specialDecayMs) {
    put(s->s_specialSubState, slot, 0);
    setState(slot, state - 1);
    // The old state is the right size here, since a level is shown at level + 1 quarters: fading
    // from 2 to 1 gives two quarters.
    scaleGlow(slot, state);
  } else {
    put(s->s_specialSubState, slot, t);
  }
}

void updateFlying(jint slot) {
  StaticClass* s = getStatics();
  const jint before = get(s->s_specialProgress, slot);
  const jint p = jadd(before, s->s_frameMs);
  put(s->s_specialProgress, slot, p);
  // The second half of the flight starts once, as the progress passes its middle.
  if (before <= kFlightHalfMs && p > kFlightHalfMs) {
    // The halfway point becomes the start of the second leg and the target its end. Progress is
    // not reset, so the test above cannot be true twice in one flight.
    put(s->s_specialStart, slot, get(s->s_specialControl, slot));
    put(s->s_specialControl, slot, M::packPoint(s->s_specialTargetX, s->s_specialTargetY));
  }
  if (p >= kFlightMs) {
    cGameEvents::pushEvent(EVENT_MECH_LEVEL_LOST);
    // Only the state changes: the group stays live and is still painted, until for instance
    // endSpecialSlots stops it.
    setState(slot, kEnded);
    return;
  }
  const bool firstHalf = p <= kFlightHalfMs;
  // Maps each half to 0..256: p = 750 gives 128, and p = 2250 gives 384 - 256 = 128.
  const jint u = firstHalf ? jdiv(jmul(256, p), kFlightHalfMs) : jdiv(jmul(256, p), kFlightHalfMs) - 256;
  const jint swerve = s->s_screenWidth / 4;
  // The offset changes sides between the halves, which bends the whole flight into an S.
  glowOnCurve(slot, firstHalf ? -swerve : swerve, 0, u);
}

void updateLeaving(jint slot) {
  StaticClass* s = getStatics();
  const jint p = jadd(get(s->s_specialProgress, slot), s->s_frameMs);
  put(s->s_specialProgress, slot, p);
  if (p <= kLeaveMs) {
    // The positive dy makes the path sag below the straight line on its way to the edge.
    glowOnCurve(slot, 0, s->s_screenHeight / 8, jdiv(jmul(256, p), kLeaveMs));
  } else {
    endSlot(slot);
  }
}

void updateHopping(jint slot) {
  StaticClass* s = getStatics();
  const jint p = jadd(get(s->s_specialProgress, slot), s->s_frameMs);
  put(s->s_specialProgress, slot, p);
  Bubble* target = bubbleOf(slot);
  if (p <= kHopMs) {
    // Without a target the glow waits where it is, but the time runs on and the hop is still used
    // up.
    if (!target) return;
    const jint a = get(s->s_specialStart, slot);
    const jint x0 = M::unpackX(a), y0 = M::unpackY(a);
    // The start is fixed while the target's position is read anew, so the glow follows a moving
    // bubble and meets it at kHopMs. From x0 = 40 to a bubble at 120, p = 500 gives 60.
    moveGlow(slot, x0 + jdiv(jmul(target->m_px - x0, p), kHopMs),
             y0 + jdiv(jmul(target->m_py - y0, p), kHopMs));
    return;
  }
  if (target && target->m_bunch >= 0) {
    // The cluster index is kept before the detach, because breakBunch needs it afterwards.
    const jint bunch = target->m_bunch;
    target->detachFromBunch();
    cGameBoard::breakBunch(bunch);
  }
  // Counts down from kHops, so the fourth landing reaches 0 and sends the glow away.
  const jint hops = get(s->s_specialSubState, slot) - 1;
  put(s->s_specialSubState, slot, hops);
  if (hops <= 0) {
    M::retireSpecialSlot(slot);
  } else {
    M::moveSpecialToRandomBubble(slot);
  }
}

}  // namespace

// Makes only the bubble, start and control tables. The group table must exist already to take the
// marks below, and the level parameters must be loaded for the decay time.
void cGameMechanics::createSpecialSlotTables() {
  StaticClass* s = getStatics();
  s->s_specialBubble = newObjectArray(0, kSpecialSlots);
  s->s_specialStart = newIntArray(kSpecialSlots);
  s->s_specialControl = newIntArray(kSpecialSlots);
  // A zero left here would read as live group 0.
  for (jint i = 0; i < kSpecialSlots; ++i) put(s->s_specialGroup, i, kNoGroup);
  s->s_specialDecayMs = get(s->s_levelParams, 12);
  s->s_specialTargetX = kTargetX;
  s->s_specialTargetY = kTargetY;
}

void cGameMechanics::endSpecialSlots() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_specialCount; ++i) {
    if (groupOf(i) >= 0) endSlot(i);
  }
}

void cGameMechanics::releaseSpecialSlots() {
  StaticClass* s = getStatics();
  // Must come first: it needs the slot count and the group table, both of which are dropped below.
  endSpecialSlots();
  s->s_specialCount = 0;
  s->s_specialState = s->s_specialSubState = s->s_specialGroup = s->s_specialProgress = nullptr;
  s->s_specialFlag = nullptr;
  s->s_specialBubble = nullptr;
  s->s_specialStart = s->s_specialControl = nullptr;
}

jboolean cGameMechanics::isAnySpecialSlotFlying() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_specialCount; ++i) {
    if (stateOf(i) == kFlying) return true;
  }
  return false;
}

// Arms each slot for one charge. chargeSpecialSlot clears the flag again, so several calls between
// two markings charge a slot only once.
void cGameMechanics::markSpecialSlots() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_specialCount; ++i) put(s->s_specialFlag, i, true);
}

void cGameMechanics::chargeSpecialSlot(jint slot) {
  StaticClass* s = getStatics();
  if (!validSlot(slot)) return;
  const jint state = stateOf(slot);
  Bubble* b = bubbleOf(slot);
  if (state >= kFlying || !b || b->isHolder() || !get(s->s_specialFlag, slot)) return;
  // The launch leaves the flag set, but the flying state already blocks further charges.
  if (state == kCharge2) {
    launchSpecialSlot(slot);
  } else {
    setState(slot, state + 1);
    put(s->s_specialFlag, slot, false);
  }
  cGameBoard::playSound(kSoundCharge);
  // The state is read again after the change: the first charge gives two quarters, and a launch
  // (state 3) gives four, the full size.
  scaleGlow(slot, stateOf(slot) + 1);
}

void cGameMechanics::launchSpecialSlot(jint slot) {
  StaticClass* s = getStatics();
  Bubble* b = bubbleOf(slot);
  if (!validSlot(slot) || !b || stateOf(slot) >= kFlying) return;
  setState(slot, kFlying);
  // The first leg ends halfway to the target: a bubble at (200, 60) and the target (80, 260) give
  // (140, 160). updateFlying sets up the second leg.
  startFlight(slot, packPoint(b->m_px, b->m_py),
              packPoint((b->m_px + s->s_specialTargetX) / 2, (b->m_py + s->s_specialTargetY) / 2));
  setGroupWord(slot, EFFECT_GROUP_RELEASED, 1);
}

void cGameMechanics::retireSpecialSlot(jint slot) {
  StaticClass* s = getStatics();
  if (!validSlot(slot)) return;
  setState(slot, kLeaving);
  // Leaves from the glow's present place, so it does not jump when a hop or flight is cut short.
  const jint from = glowPoint(slot);
  // The side is the nearer screen edge by the half height of the play area (320 px in play).
  const jint x = unpackX(from) < s->s_screenHeight / 2 ? 0 : s->s_screenWidth;
  startFlight(slot, from, packPoint(x, s->s_screenHeight / 2));
  setGroupWord(slot, EFFECT_GROUP_RELEASED, 0);
}

void cGameMechanics::moveSpecialToRandomBubble(jint slot) {
  StaticClass* s = getStatics();
  if (!validSlot(slot)) return;
  if (s->s_bubblesInBunches == 0) {
    endSlot(slot);
    return;
  }
  Bubble* pick = nullptr;
  for (jint tries = 0; tries < kPickTries; ++tries) {
    jint candidate = -1;
    for (jint i = 0; i < BUNCH_COUNT; ++i) {
      cGame_CBubbleBunch* c = cGameBoard::bunch(i);
      if (!c || c->m_count <= 1) continue;
      // The first cluster with more than one bubble is taken, then each later one replaces it on a
      // coin flip. Later clusters are therefore likelier: three of them get about 1/4, 1/4 and
      // 1/2.
      if (candidate < 0 || (nextRandom() & 1) == 0) candidate = i;
    }
    if (candidate < 0) {
      retireSpecialSlot(slot);
      return;
    }
    cGame_CBubbleBunch* c = cGameBoard::bunch(candidate);
    pick = c->bubbleAt(randomIndex(c->m_count));
    // Wants a bubble of kind 0 to 6 that is not about to pop, is no holder and is no anchor. If
    // ten tries find none, the last pick is used as it is, even null, which updateHopping accepts.
    if (pick && pick->m_kind < 7 && pick->m_popTimer < 0 && !pick->isHolder() &&
        !(pick->m_flags & BUBBLE_FLAG_ANCHOR)) {
      break;
    }
  }
  setBubble(slot, pick);
  put(s->s_specialStart, slot, glowPoint(slot));
  put(s->s_specialProgress, slot, 0);
}

void cGameMechanics::startSpecialHops(jint slot) {
  StaticClass* s = getStatics();
  if (!validSlot(slot) || stateOf(slot) >= kFlying) return;
  setState(slot, kHopping);
  put(s->s_specialSubState, slot, kHops);
  moveSpecialToRandomBubble(slot);
  // The move may have ended or retired the slot instead; going on would overwrite the group word
  // that retireSpecialSlot has just set to 0.
  if (stateOf(slot) != kHopping) return;
  scaleGlow(slot, 4);
  setGroupWord(slot, EFFECT_GROUP_RELEASED, 1);
}

void cGameMechanics::onSpecialBubbleBlasted(Bubble* b) {
  StaticClass* s = getStatics();
  if (!b || b->m_kind != KIND_SPECIAL || !validSlot(b->m_specialSlot)) return;
  const jint slot = b->m_specialSlot;
  // Once hopping, the table holds the hop target, so the special bubble that began the hops
  // normally no longer matches and is ignored.
  if (bubbleOf(slot) != b) return;
  // Progress advances only while flying, leaving or hopping, so a glow well under way flies off,
  // while one that has barely started is removed at once.
  if (get(s->s_specialProgress, slot) > kBlastLateMs) {
    retireSpecialSlot(slot);
  } else {
    // The glow goes with it: a slot without a bubble would leave it standing on the screen.
    if (groupOf(slot) >= 0) cGameEffects::stopEffectGroup(groupOf(slot));
    put(s->s_specialGroup, slot, kStoppedGroup);
    // With no bubble and a stopped group this state is inert: updateCharge returns at once and
    // chargeSpecialSlot refuses.
    setState(slot, kCharge0);
  }
  // Cleared last, because retireSpecialSlot takes its start from the bubble when there is no glow.
  setBubble(slot, nullptr);
}

void cGameMechanics::onSpecialBubbleReleased(Bubble* b) {
  StaticClass* s = getStatics();
  if (!b) return;
  if (b->m_kind == KIND_SPECIAL && validSlot(b->m_specialSlot) && bubbleOf(b->m_specialSlot) == b) {
    const jint slot = b->m_specialSlot;
    const jint state = stateOf(slot);
    // Only a charging slot ends with its bubble; flying and leaving glows move between stored
    // points and can go on without it.
    if (state <= kCharge2) endSlot(slot);
    if (state != kHopping) setBubble(slot, nullptr);
    return;
  }
  // A hop target going back to the pool: the hopping glow picks another one, so that it never
  // follows a bubble that the pool hands out again.
  for (jint i = 0; i < s->s_specialCount; ++i) {
    if (stateOf(i) == kHopping && bubbleOf(i) == b) moveSpecialToRandomBubble(i);
  }
}

void cGameMechanics::updateSpecialSlots() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_specialCount && i < kSpecialSlots; ++i) {
    // The state is read once per slot, so a state set inside a handler is first acted on in the
    // next update.
    switch (stateOf(i)) {
      case kCharge0: case kCharge1: case kCharge2: updateCharge(i); break;
      case kFlying: updateFlying(i); break;
      case kLeaving: updateLeaving(i); break;
      case kHopping: updateHopping(i); break;
      default: break;
    }
  }
}

void cGameMechanics::paintSpecialSlotEffects() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_specialCount && i < kSpecialSlots; ++i) {
    // Paints by group and not by state, so any live glow is drawn, whatever its slot is doing.
    if (groupOf(i) >= 0) cGameEffects::paintEffectGroup(groupOf(i), 0);
  }
}

jint cGameMechanics::specialSlotStateOf(const Bubble* b) {
  // A bubble without a valid slot gives 0, the same as an uncharged slot, so the result alone does
  // not show that a slot exists.
  if (!b || !validSlot(b->m_specialSlot)) return 0;
  return stateOf(b->m_specialSlot);
}
