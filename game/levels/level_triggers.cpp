// The trigger rules of a level: the condition bits, their edges and the per-frame pass over the
// active rules (see level_rules.h).
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_rules.h"
#include "game/sprites/event_queue.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

constexpr jint kFirstFrame = 0x1;
constexpr jint kActor1Idle = 0x2;
constexpr jint kActor2Base = 0x4;
constexpr jint kShotContact = 0x8;
constexpr jint kMissMultiple = 0x10;
constexpr jint kShotLost = 0x20;
constexpr jint kOneShotLost = 0x40;
constexpr jint kIdleShort = 0x80;
constexpr jint kIdleLong = 0x100;
constexpr jint kTimerALatched = 0x200;
constexpr jint kTimerANow = 0x400;
constexpr jint kTimerBLatched = 0x800;
constexpr jint kTimerBNow = 0x1000;

jint param(jint i) { return get(getStatics()->s_levelParams, i); }

// The touched cluster's miss count is a positive multiple of parameter 0; a level whose
// parameter 0 is 0 never sets the bit.
bool missCountMultiple() {
  StaticClass* s = getStatics();
  Bubble* b = s->s_contactBubble;
  if (!b || !b->inBunch()) return false;
  cGame_CBubbleBunch* c = cGameBoard::bunch(b->m_bunch);
  const jint divisor = param(0);
  if (!c || divisor == 0) return false;
  const jint misses = c->m_missCount;
  return misses > 0 && jrem(misses, divisor) == 0;
}

// Timer bits for a timer of period `period`: expired now (and restarted), or latched earlier.
jint timerBits(jint* timer, jint period, jint latchBit, jint nowBit) {
  StaticClass* s = getStatics();
  if (period <= 0) return 0;
  if (*timer > period) {
    *timer = 0;
    s->s_triggerTimerLatch |= latchBit;
    return latchBit | nowBit;
  }
  return (s->s_triggerTimerLatch & latchBit) ? latchBit : 0;
}

bool holds(jint r) {
  StaticClass* s = getStatics();
  const jint set = get(s->s_triggerRequireSet, r);
  const jint clear = get(s->s_triggerRequireClear, r);
  const jint rising = get(s->s_triggerRequireRising, r);
  const jint falling = get(s->s_triggerRequireFalling, r);
  return (s->s_triggerBits & set) == set && (clear & ~s->s_triggerBits) == clear &&
         (s->s_triggerRising & rising) == rising && (s->s_triggerFalling & falling) == falling;
}

// Queues a rule's code by the push rule; false only when a full queue cannot take it.
bool queueCode(jint code) {
  StaticClass* s = getStatics();
  const jint event = code & 0xFF;
  if (event == 0) return true;
  if (!(code & EVENT_REPEATABLE) && cGameEvents::isEventQueued(event)) return true;
  if (s->s_eventCount < EVENT_QUEUE_MAX) {
    cGameEvents::pushEvent(code);
    return true;
  }
  // A full queue makes room for the end of a round unless every waiting code must stay.
  if (!cGameEvents::isRoundEndingEvent(code)) return false;
  cGameEvents::pushEvent(code);
  return cGameEvents::isEventQueued(event);
}

}  // namespace

void cGameTriggers::resetTriggerState() {
  StaticClass* s = getStatics();
  s->s_triggerBits = -1;
  s->s_triggerPrevBits = 0;
  s->s_triggerRising = 0;
  s->s_triggerFalling = 0;
  for (jint i = 0; i < kTriggerRuleCapacity; ++i) put(s->s_triggerActive, i, i);
}

void cGameTriggers::computeConditionFlags() {
  StaticClass* s = getStatics();
  s->s_triggerPrevBits = s->s_triggerBits;
  jint bits = s->s_playFrames == 1 ? kFirstFrame : 0;
  if (cGameSceneActors::isSceneActor1Idle()) bits |= kActor1Idle;
  if (cGameSceneActors::isSceneActor2InBaseAnim()) bits |= kActor2Base;
  if (s->s_shotContactFlag) bits |= kShotContact;
  if (missCountMultiple()) bits |= kMissMultiple;
  if (s->s_shotLostFlag) bits |= kShotLost;
  if (s->s_shotsLostCount == 1) bits |= kOneShotLost;
  if (s->s_levelScript != 2 && s->s_shooterTimer > param(1)) bits |= kIdleShort;
  if (s->s_levelScript != 2 && s->s_shooterTimer > param(2)) bits |= kIdleLong;
  bits |= timerBits(&s->s_triggerTimerA, param(3), kTimerALatched, kTimerANow);
  bits |= timerBits(&s->s_triggerTimerB, param(4), kTimerBLatched, kTimerBNow);
  s->s_triggerBits = bits;
  const jint changed = s->s_triggerPrevBits ^ bits;
  s->s_triggerRising |= changed & bits;
  s->s_triggerFalling |= changed & s->s_triggerPrevBits;
}

void cGameTriggers::evalTriggers() {
  StaticClass* s = getStatics();
  s->s_triggerRising = 0;
  s->s_triggerFalling = 0;
  computeConditionFlags();
  if (s->s_triggerCount > kTriggerRuleCapacity) s->s_triggerCount = kTriggerRuleCapacity;
  jint i = 0;
  while (i < s->s_triggerCount) {
    const jint r = get(s->s_triggerActive, i, -1);
    if (r < 0 || r >= kTriggerRuleCapacity || !holds(r) || !queueCode(get(s->s_triggerCode, r))) {
      i += 1;
      continue;
    }
    if (get(s->s_triggerFlags, r) & 1) {
      // The last active rule takes this place and is evaluated next.
      s->s_triggerCount -= 1;
      const jint last = get(s->s_triggerActive, s->s_triggerCount);
      put(s->s_triggerActive, s->s_triggerCount, r);
      put(s->s_triggerActive, i, last);
    } else {
      i += 1;
    }
    computeConditionFlags();
  }
}
