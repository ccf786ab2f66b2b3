// What the level mechanics share: packed points, random indices, curve points, the target
// counts and the award for moving targets, and the board hooks that reach the mechanics.
#include <cstdint>

#include "game/board/board.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "runtime/array.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kTargetAward = 14;
constexpr jint kTargetAwardHits = 12;

// No range check is needed here, because chargeSpecialSlot itself ignores a slot outside the
// level's slots.
void chargeSpecialBubble(Bubble* b) {
  if (b) cGameMechanics::chargeSpecialSlot(b->m_specialSlot);
}

void startSpecialHopsOf(Bubble* b) {
  if (!b || b->m_kind != KIND_SPECIAL || getStatics()->s_roundOver) return;
  cGameMechanics::startSpecialHops(b->m_specialSlot);
}

bool anySpecialFlying() { return cGameMechanics::isAnySpecialSlotFlying(); }
bool incomingSlots() { return cGameMechanics::hasIncomingSlots(); }

void clearTable(ObjectArray* a) {
  for (jint i = 0; a && i < a->m_length; ++i) (*a)[i] = nullptr;
}

}  // namespace

// A null table, an index out of range, an empty entry and an object of another class all give
// nullptr, so callers need a single null check. The class id is tested before the cast, which
// itself checks nothing.
cActor* cGameMechanics::actorIn(ObjectArray* table, jint i) {
  if (!table || i < 0 || i >= table->m_length) return nullptr;
  Object* o = (*table)[i];
  return o && o->m_classId == kClass_cActor ? static_cast<cActor*>(o) : nullptr;
}

Bubble* cGameMechanics::bubbleIn(ObjectArray* table, jint i) {
  if (!table || i < 0 || i >= table->m_length) return nullptr;
  Object* o = (*table)[i];
  return o && o->m_classId == kClass_Bubble ? static_cast<Bubble*>(o) : nullptr;
}

// Overwrites the entry without releasing what it held; an owner must release the old object first,
// and a bad index is ignored.
void cGameMechanics::setIn(ObjectArray* table, jint i, Object* o) {
  if (table && i >= 0 && i < table->m_length) (*table)[i] = o;
}

// Both coordinates must fit in 16 signed bits. The mask keeps the sign bits of a negative y out of
// the x half: (80, -4) packs to 0x0050FFFC.
jint cGameMechanics::packPoint(jint x, jint y) {
  return (jint)(((uint32_t)x << 16) | ((uint32_t)y & 0xFFFFu));
}

jint cGameMechanics::unpackX(jint packed) { return jshr(packed, 16); }

// The cast through int16_t brings the sign back: 0xFFFC becomes -4.
jint cGameMechanics::unpackY(jint packed) { return (jint)(int16_t)(packed & 0xFFFF); }

jint cGameMechanics::randomIndex(jint n) {
  // An empty range also gives 0, so callers must rule out an empty list before they use the result
  // as an index.
  if (n < 1) return 0;
  StaticClass* s = getStatics();
  const jint r = s->s_random ? java_util_Random::nextInt(s->s_random) : 0;
  // The unsigned magnitude, so that -2^31 gives an index like any other value.
  const uint32_t m = r < 0 ? 0u - (uint32_t)r : (uint32_t)r;
  return (jint)(m % (uint32_t)n);
}

// A quadratic curve with t from 0 (start) to 256 (end); the weights add up to 65536. With x0 = 0,
// cx = 60, x1 = 80 and t = 128 the result is 50. The point is left in s_curveX and s_curveY, so it
// must be read before the next call.
void cGameMechanics::curvePoint(jint x0, jint y0, jint cx, jint cy, jint x1, jint y1, jint t) {
  StaticClass* s = getStatics();
  const jlong u = t, v = 256 - (jlong)t;
  s->s_curveX = (jint)((v * v * x0 + u * u * x1 + 2 * u * v * cx) / 65536);
  s->s_curveY = (jint)((v * v * y0 + u * u * y1 + 2 * u * v * cy) / 65536);
}

void cGameMechanics::countTargetHit() {
  StaticClass* s = getStatics();
  s->s_targetsHit += 1;
  // The test is for equality, so hits after the twelfth do not grant the award again.
  if (s->s_levelType != 2 && s->s_targetsHit == kTargetAwardHits) {
    cGameBoard::grantPlayAward(kTargetAward);
  }
}

void cGameMechanics::countTargetDown() {
  StaticClass* s = getStatics();
  s->s_targetsLeft -= 1;
  showTargetCounter();
  // Only reaching exactly zero reports the win; a count that drops below zero pushes nothing more.
  if (s->s_targetsLeft == 0) cGameEvents::pushEvent(EVENT_MECH_LEVEL_WON);
}

void cGameMechanics::showTargetCounter() { cGameHud::setCounterText(getStatics()->s_targetsLeft); }

void cGameMechanics::installMechanicsHooks() {
  // Works on a copy, so hooks not assigned below keep the values boardHooks gave, and nothing
  // changes until setBoardHooks.
  BoardHooks h = boardHooks();
  h.hitPathMovers = hitPathMovers;
  h.hitItemDrop = hitItemDrop;
  h.hitItemThrower = hitItemThrower;
  h.onDeadLineType6 = onDeadLineType6;
  h.chargeSpecialBubble = chargeSpecialBubble;
  h.spawnWalker = spawnWalker;
  h.startSpecialHops = startSpecialHopsOf;
  h.onSpecialBubbleBlasted = onSpecialBubbleBlasted;
  h.releaseWalkerOnBubble = releaseWalkerOnBubble;
  h.onSpecialBubbleReleased = onSpecialBubbleReleased;
  h.markSpecialSlots = markSpecialSlots;
  h.updateSpecialSlots = updateSpecialSlots;
  h.isAnySpecialSlotFlying = anySpecialFlying;
  h.specialSlotState = specialSlotStateOf;
  h.paintRowPreviews = paintRowPreviews;
  h.paintSpecialSlotEffects = paintSpecialSlotEffects;
  h.hasIncomingSlots = incomingSlots;
  h.launchIncomingBubble = launchIncomingBubble;
  h.releaseSpecialSlots = releaseSpecialSlots;
  setBoardHooks(h);
}

// Drops the pointers only: no bubble is released and the slot states stay, so code that reads
// these tables must accept null entries.
void cGameMechanics::clearBubbleReferences() {
  StaticClass* s = getStatics();
  clearTable(s->s_specialBubble);
  clearTable(s->s_walkerBubbles);
  clearTable(s->s_incomingTargets);
}
