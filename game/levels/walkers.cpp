// Walkers: a walker bubble (kinds 29 to 35, one per colour) beside a landed shot releases a
// small figure that walks from bubble to bubble, one step every two seconds, painting each
// bubble it reaches with its own colour. It vanishes after ten steps or when it has nowhere to
// go; at most three live at once.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

constexpr jint kStepMs = 500;    // the walk onto the next bubble
constexpr jint kCheckMs = 2000;  // the next step is chosen this long after a step began
constexpr jint kDepth = 100;
// The walker sprite's animations as used here: 0 to 5 loop for a figure facing that direction, 6
// to 11 (kWalkAnims plus the direction) play the step itself, and 12 is the vanishing.
constexpr jint kVanishAnim = 12;
constexpr jint kWalkAnims = 6;
constexpr jint kSoundPaint = 16;
constexpr jint kSoundStep = 25;

using M = cGameMechanics;

cActor* actorOf(jint slot) { return M::actorIn(getStatics()->s_walkerActors, slot); }
Bubble* bubbleOf(jint slot) { return M::bubbleIn(getStatics()->s_walkerBubbles, slot); }
void setBubble(jint slot, Bubble* b) { M::setIn(getStatics()->s_walkerBubbles, slot, b); }

// Drops the slot's references without releasing the figure, so a caller that wants the figure gone
// must release it first. The slot's numbers stay behind until the next spawn and step write over
// them.
void freeSlot(jint slot) {
  StaticClass* s = getStatics();
  put(s->s_walkerActors, slot, static_cast<Object*>(nullptr));
  setBubble(slot, nullptr);
}

// The figure plays its vanishing animation out on its own; the slot is free at once.
void vanish(jint slot) {
  if (cActor* a = actorOf(slot)) {
    if (a->m_player) a->m_player->setSprite(cGameSprites::spriteAt(SPRITE_WALKERS));
    cActor::setAnim(a, kVanishAnim, ACTOR_STATE_ONCE_EVENT, true);
    a->m_endEvent = 0;
  }
  freeSlot(slot);
}

// A walker's bubble is its destination from the moment a step begins, so a bubble that a figure is
// still walking towards counts as taken. A null bubble is never taken.
bool walkerStandsOn(const Bubble* b, jint except) {
  for (jint i = 0; b && i < kWalkerSlots; ++i) {
    if (i != except && actorOf(i) && bubbleOf(i) == b) return true;
  }
  return false;
}

// The painted bubble changes its look to the walker's colour.
void paint(Bubble* b, jint colour) {
  if (b->m_kind == colour) return;
  b->m_kind = colour;
  if (b->m_parent) {
    b->root()->restartLookTransition(0);
  } else {
    b->m_lookStep = 9;
    b->m_lookFrom = b->m_shownFrame;
    b->m_lookDelay = 0;
    getStatics()->s_boardLooksChanged = 1;
  }
  cGameBoard::playSound(kSoundPaint);
}

}  // namespace

void cGameMechanics::createWalkerSlots() {
  StaticClass* s = getStatics();
  s->s_walkerActors = newObjectArray(0, kWalkerSlots);
  s->s_walkerBubbles = newObjectArray(0, kWalkerSlots);
  s->s_walkerDir = newIntArray(kWalkerSlots);
  s->s_walkerColour = newIntArray(kWalkerSlots);
  s->s_walkerTimer = newIntArray(kWalkerSlots);
  s->s_walkerFrom = newIntArray(kWalkerSlots);
  s->s_walkerSteps = newIntArray(kWalkerSlots);
  s->s_walkerChoices = newIntArray(6);
}

// The figures go first, while the slot array still leads to them. The null actor array then makes
// spawnWalker and updateWalkers return early.
void cGameMechanics::releaseWalkers() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < kWalkerSlots; ++i) cActor::release(actorOf(i));
  s->s_walkerActors = nullptr;
  s->s_walkerBubbles = nullptr;
  s->s_walkerDir = s->s_walkerColour = s->s_walkerTimer = s->s_walkerFrom = s->s_walkerSteps =
      s->s_walkerChoices = nullptr;
}

// Removes the figure at once, without the vanishing animation. A figure in mid-step is matched by
// the bubble it is heading for, not the one it left.
void cGameMechanics::releaseWalkerOnBubble(Bubble* b) {
  for (jint i = 0; b && i < kWalkerSlots; ++i) {
    if (actorOf(i) && bubbleOf(i) == b) {
      cActor::release(actorOf(i));
      freeSlot(i);
    }
  }
}

// Takes the first slot without a figure and does nothing when there is none. dir is the direction
// to avoid on the first step, used only when no other is open.
void cGameMechanics::spawnWalker(Bubble* b, jint dir) {
  StaticClass* s = getStatics();
  if (!b || !s->s_walkerActors) return;
  jint slot = -1;
  for (jint i = 0; i < kWalkerSlots && slot < 0; ++i) {
    if (!actorOf(i)) slot = i;
  }
  if (slot < 0) return;
  const jint colour = b->m_kind - BUBBLE_KIND_WALKER;
  // The bubble must be in the slot before pickWalkerDirection runs, which looks for neighbours
  // from there.
  setBubble(slot, b);
  put(s->s_walkerColour, slot, colour);
  put(s->s_walkerTimer, slot, 0);
  put(s->s_walkerSteps, slot, 0);
  const bool canStep = pickWalkerDirection(slot, dir);
  cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_WALKERS), colour, b->m_px, b->m_py,
                                get(s->s_walkerDir, slot), kDepth, ACTOR_STATE_LOOP, 1, 0);
  put(s->s_walkerActors, slot, static_cast<Object*>(a));
  if (!a) {
    freeSlot(slot);
    return;
  }
  // With no colour bubble around it the walker has nowhere to go: it vanishes at once.
  if (!canStep) {
    vanish(slot);
    return;
  }
  startWalkerStep(slot);
}

// Picks at random among the neighbours that qualify, leaving out avoidDir, which is taken only
// when nothing else is open; -1 avoids none. On false the slot's direction is unchanged.
jboolean cGameMechanics::pickWalkerDirection(jint slot, jint avoidDir) {
  StaticClass* s = getStatics();
  Bubble* b = bubbleOf(slot);
  IntArray* choices = s->s_walkerChoices;
  if (!b || !choices) return false;
  jint n = 0;
  for (jint d = 0; d < 6; ++d) {
    if (d == avoidDir) continue;
    Bubble* nb = b->neighbour(d);
    if (nb && nb->m_kind <= 6 && !nb->isHolder()) put(choices, n++, d);
  }
  if (n > 0) {
    put(s->s_walkerDir, slot, get(choices, randomIndex(n)));
    return true;
  }
  if (avoidDir != -1 && Bubble::isPlainColour(b->neighbour(avoidDir))) {
    put(s->s_walkerDir, slot, avoidDir);
    return true;
  }
  return false;
}

void cGameMechanics::startWalkerStep(jint slot) {
  StaticClass* s = getStatics();
  Bubble* from = bubbleOf(slot);
  const jint dir = get(s->s_walkerDir, slot);
  Bubble* to = from ? from->neighbour(dir) : nullptr;
  if (!to) {
    vanish(slot);
    return;
  }
  setBubble(slot, to);
  put(s->s_walkerTimer, slot, 0);
  // The start is kept as a point because the slot now holds the destination; updateWalkers moves
  // the figure between the two.
  put(s->s_walkerFrom, slot, packPoint(from->m_px, from->m_py));
  cActor::setAnimThen(actorOf(slot), dir + kWalkAnims, ACTOR_STATE_ONCE, 0, dir, ACTOR_STATE_LOOP);
  if (cActor* a = actorOf(slot)) a->m_kind = ACTOR_KIND_ANIM_QUEUED;
  cGameBoard::playSound(kSoundStep);
}

void cGameMechanics::updateWalkers() {
  StaticClass* s = getStatics();
  if (!s->s_walkerActors) return;
  for (jint i = 0; i < kWalkerSlots; ++i) {
    cActor* a = actorOf(i);
    if (!a) continue;
    Bubble* b = bubbleOf(i);
    if (!b) {
      vanish(i);
      continue;
    }
    const jint before = get(s->s_walkerTimer, i);
    const jint t = jadd(before, s->s_frameMs);
    put(s->s_walkerTimer, i, t);
    if (t <= kStepMs) {
      const jint from = get(s->s_walkerFrom, i);
      const jint x0 = unpackX(from), y0 = unpackY(from);
      // k eases the figure along as the cosine's argument runs from 0 to 128 over the step. The
      // end point is read afresh each frame, so the figure follows a bubble that moves. Adding 128
      // before dividing by 256 rounds a forward move: 5 pixels at k = 128 give 768 / 256 = 3.
      const jint k = (256 - cGameMath::cos256(jdiv(jmul(128, t), kStepMs))) / 2;
      a->m_x = x0 + jdiv(jmul(b->m_px - x0, k) + 128, 256);
      a->m_y = y0 + jdiv(jmul(b->m_py - y0, k) + 128, 256);
      continue;
    }
    a->m_x = b->m_px;
    a->m_y = b->m_py;
    // True only on the frame that crosses kStepMs, so each step paints once: with 40 ms frames,
    // when the timer goes from 480 to 520.
    if (before <= kStepMs) paint(b, get(s->s_walkerColour, i));
    if (t <= kCheckMs) continue;
    const jint steps = get(s->s_walkerSteps, i) + 1;
    put(s->s_walkerSteps, i, steps);
    if (steps >= kWalkerLastStep) {
      vanish(i);
      continue;
    }
    const jint dir = get(s->s_walkerDir, i);
    // The walker keeps straight on while a plain bubble lies ahead. Otherwise it turns, going back
    // the way it came only as a last resort.
    if (!Bubble::isPlainColour(b->neighbour(dir)) && !pickWalkerDirection(i, hexOpposite(dir))) {
      vanish(i);
      continue;
    }
    const jint next = get(s->s_walkerDir, i);
    // The second pick may fall back on the blocked direction itself, so its result is tested for
    // another walker too.
    if (walkerStandsOn(b->neighbour(next), i) &&
        (!pickWalkerDirection(i, next) || walkerStandsOn(b->neighbour(get(s->s_walkerDir, i)), i))) {
      // Another walker is in the way: wait and try again next frame.
      put(s->s_walkerDir, i, next);
      continue;
    }
    startWalkerStep(i);
  }
}
