// Incoming bubbles: bubbles that a cluster throws onto the board. Each flies for a second on a
// curve from the throwing cluster's origin to the free cell under a bubble picked at random and
// lands there; when that bubble pops or the cell is taken first, the incoming bubble vanishes.
// The level's grid says how many can be under way at once; a level without slots has none.
#include <cstdint>

#include "game/board/board.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/actors.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

// The flight ends when a slot's timer reaches this many milliseconds; the curve parameter is
// scaled from it.
constexpr jint kFlightMs = 1000;
constexpr jint kArcHeight = 60;
constexpr jint kDepth = 499;
constexpr jint kSoundLaunch = 27;

// A slot is free exactly when its actor is null; the launch search and the update both rely on
// that.
cActor* actorAt(jint i) { return cGameMechanics::actorIn(getStatics()->s_incomingActors, i); }
Bubble* targetAt(jint i) { return cGameMechanics::bubbleIn(getStatics()->s_incomingTargets, i); }

// The actor is released before its reference goes. The int tables keep their old values, which the
// next launch into the slot overwrites.
void clearSlot(jint i) {
  StaticClass* s = getStatics();
  cActor::release(actorAt(i));
  put(s->s_incomingActors, i, static_cast<Object*>(nullptr));
  put(s->s_incomingTargets, i, static_cast<Object*>(nullptr));
}

// Returns 0 without tables, so loops over the slots simply do nothing on a level that has none.
jint slotCount() {
  ObjectArray* a = getStatics()->s_incomingActors;
  return a ? a->m_length : 0;
}

}  // namespace

// Drops the previous set first, so a repeated call leaves no actor held by a lost table. With n
// below 1 the tables stay null, and hasIncomingSlots() then answers false.
void cGameMechanics::createIncomingSlots(jint n) {
  StaticClass* s = getStatics();
  releaseIncomingProjectiles();
  if (n < 1) return;
  s->s_incomingActors = newObjectArray(0, n);
  s->s_incomingTargets = newObjectArray(0, n);
  s->s_incomingX = newIntArray(n);
  s->s_incomingY = newIntArray(n);
  s->s_incomingKind = newIntArray(n);
  s->s_incomingSide = newIntArray(n);
  s->s_incomingTimer = newIntArray(n);
}

jboolean cGameMechanics::hasIncomingSlots() { return getStatics()->s_incomingActors != nullptr; }

void cGameMechanics::releaseIncomingProjectiles() {
  StaticClass* s = getStatics();
  // Must come before the tables are nulled: slotCount() and actorAt() both read s_incomingActors.
  for (jint i = 0; i < slotCount(); ++i) cActor::release(actorAt(i));
  s->s_incomingActors = nullptr;
  s->s_incomingTargets = nullptr;
  s->s_incomingX = s->s_incomingY = s->s_incomingKind = s->s_incomingSide = s->s_incomingTimer =
      nullptr;
}

// The request is dropped, not queued, when the bunch is missing, no slot is free or no bubble
// qualifies. The kind serves both as the animation shown in flight and as the kind of the bubble
// that lands.
void cGameMechanics::launchIncomingBubble(jint bunch, jint kind) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = cGameBoard::bunch(bunch);
  if (!c || !hasIncomingSlots()) return;
  jint slot = -1;
  for (jint i = 0; i < slotCount() && slot < 0; ++i) {
    if (!actorAt(i)) slot = i;
  }
  if (slot < 0) return;
  put(s->s_incomingTargets, slot, static_cast<Object*>(nullptr));
  // The candidates, in pool order: every live bubble with a free cell below it.
  ObjectArray* scratch = s->s_bubbleScratch;
  if (!scratch) return;
  jint n = 0;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (!b || (b->m_flags & BUBBLE_FLAG_POPPING)) continue;
    if ((b->canAttachAt(1) || b->canAttachAt(2)) && n < scratch->m_length) (*scratch)[n++] = b;
  }
  if (n == 0) return;
  // The seed advances only once a candidate exists. The pick uses the upper 16 bits, as the low
  // bits of such a generator repeat quickly: an upper half of 10 with 4 candidates picks index 2.
  s->s_randomSeed = jadd(jmul(s->s_randomSeed, 1664525), 1013904223);
  const jint pick = (jint)((uint32_t)jushr(s->s_randomSeed, 16) % (uint32_t)n);
  Bubble* target = static_cast<Bubble*>((*scratch)[pick]);
  // The scratch array is shared, so the references are wiped after the pick.
  for (jint k = 0; k < n; ++k) (*scratch)[k] = nullptr;
  put(s->s_incomingTargets, slot, static_cast<Object*>(target));
  // Direction 1 wins when both cells are free.
  put(s->s_incomingSide, slot, target->canAttachAt(1) ? 1 : 2);
  put(s->s_incomingKind, slot, kind);
  put(s->s_incomingX, slot, c->m_x);
  put(s->s_incomingY, slot, c->m_y);
  put(s->s_incomingTimer, slot, 0);
  cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_ITEM_BUBBLES), 0, jshr(c->m_x, 16),
                                jshr(c->m_y, 16), kind, kDepth, ACTOR_STATE_LOOP, 1, 0);
  put(s->s_incomingActors, slot, static_cast<Object*>(a));
  // Without an actor the slot still counts as free, so the target is taken back as well.
  if (!a) {
    put(s->s_incomingTargets, slot, static_cast<Object*>(nullptr));
    return;
  }
  cGameBoard::playSound(kSoundLaunch);
}

void cGameMechanics::updateIncomingBubbles() {
  StaticClass* s = getStatics();
  if (!hasIncomingSlots()) return;
  for (jint i = 0; i < slotCount(); ++i) {
    cActor* a = actorAt(i);
    if (!a) continue;
    Bubble* t = targetAt(i);
    const jint side = get(s->s_incomingSide, i, 1);
    // Tested anew on each update, before the landing below, so a bubble is not put into a cell
    // that was filled during the flight.
    if (!t || t->m_bunch < 0 || t->m_popTimer >= 0 || t->neighbour(side)) {
      clearSlot(i);
      continue;
    }
    // Recomputed on each update, so the end of the curve follows the target's cluster. The result
    // arrives in s_cellPosX and s_cellPosY.
    cGameBoard::cellToPos(t->m_bunch, t->m_col + kHexDx[side], t->m_row + kHexDy[side], true, true);
    // The curve in pixels: the 16.16 ends are brought down first, so no product overflows.
    const jint x0 = jshr(get(s->s_incomingX, i), 16), y0 = jshr(get(s->s_incomingY, i), 16);
    const jint x2 = jshr(s->s_cellPosX, 16), y2 = jshr(s->s_cellPosY, 16);
    const jint timer = jadd(get(s->s_incomingTimer, i), s->s_frameMs);
    put(s->s_incomingTimer, i, timer);
    // Runs from 0 to 256: 250 ms gives 64, 500 ms gives 128, and a late frame is held at 256.
    const jint u = timer >= kFlightMs ? 256 : jdiv(jmul(timer, 256), kFlightMs);
    const jint cx = (x0 + x2) / 2;
    // The control point lies above the higher end, y growing downwards: ends at 100 and 300 give
    // 40.
    const jint cy = (y0 < y2 ? y0 : y2) - kArcHeight;
    curvePoint(x0, y0, cx, cy, x2, y2, u);
    a->m_x = s->s_curveX;
    a->m_y = s->s_curveY;
    if (timer < kFlightMs) continue;
    if (Bubble* b = cGameBoard::allocBubble()) {
      b->m_kind = get(s->s_incomingKind, i);
      cGameBoard::attachShotBeside(b, t, side);
      b->syncPixelPos();
      b->updateSpatialCell();
      s->s_boardLooksChanged = 1;
    } else {
      logMessage("incoming bubbles: no pool bubble for the landing, none lands");
    }
    // The slot is freed whether or not a pool bubble was found.
    clearSlot(i);
  }
}
