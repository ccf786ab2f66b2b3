// Pops: the pop request, the countdown and the pop itself by kind, the look change, the pop
// burst, the container's floating object, the paint bubble's sector and the ring-pop counter.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// A pop starts as a request: schedulePop turns a delay into a countdown in m_popTimer,
// updatePopAndLook runs it down by the frame time, and the update that finds it at 0 calls pop.
// pop acts on the bubble's surroundings first, then takes it out of its bunch, shows the burst and
// has the bunch it left checked with breakBunch. Bombs and line bombs send new requests to other
// bubbles, so a chain runs over later frames instead of recursing. A negative timer means that no
// pop is due.
constexpr jint kPopBurstEnd = EVENT_POP_BURST_END | EVENT_REPEATABLE;
constexpr jint kType2PopAward = 1000;

// A blasted bubble's special-bubble slot lets go of it (the level mechanics, BoardHooks).
void letGoOfSpecialSlot(Bubble* b) {
  if (boardHooks().onSpecialBubbleBlasted) boardHooks().onSpecialBubbleBlasted(b);
}

bool isLineBomb(jint k) { return k == BUBBLE_KIND_LINE_DIAGONAL || k == BUBBLE_KIND_LINE_ROW; }

// Sets off neighbour n of the popping bubble b with delay k.
void setOff(Bubble* b, Bubble* n, jint k) {
  // The offset from b to n is kept as n's impact direction. If n is a paint bubble, its own pop
  // later paints the sector facing away from b.
  n->m_impactVx = jsub(n->m_x, b->m_x);
  n->m_impactVy = jsub(n->m_y, b->m_y);
  n->schedulePop(k, true);
  letGoOfSpecialSlot(n);
}

void popLines(Bubble* b) {
  // The two directions are opposite (5 and 2, or 3 and 0), and the delay starts again at 1 on each
  // side. Two bubbles on one side and one on the other get 1, 2 and 1. A gap or a holder ends that
  // side.
  const jint first = b->m_kind == BUBBLE_KIND_LINE_DIAGONAL ? 5 : 3;
  const jint second = b->m_kind == BUBBLE_KIND_LINE_DIAGONAL ? 2 : 0;
  for (jint d : {first, second}) {
    jint k = 1;
    // A line is never longer than the pool; the bound keeps bad links finite.
    for (Bubble* n = b->neighbour(d); n && !n->isHolder() && k <= BUBBLE_POOL_SIZE;
         n = n->neighbour(d)) {
      setOff(b, n, k++);
    }
  }
}

}  // namespace

void Bubble::schedulePop(jint delay, bool stopMotion) {
  StaticClass* s = getStatics();
  if (m_flags & BUBBLE_FLAG_NEVER_POPS) return;
  Bubble* r = root();
  if (r != this) {
    r->schedulePop(delay, stopMotion);
    return;
  }
  s->s_bubblesPopping = 1;
  // The delay counts sixteenths of a second and the result is whole milliseconds, rounded down: 1
  // gives 62, 3 gives 187.
  const jint t = jdiv(jmul(delay, 1000), 16);
  // A hidden colour is revealed at the request, before the timer check, so even a request that
  // changes no timer reveals it.
  if (m_flags & BUBBLE_FLAG_HIDDEN_COLOUR) {
    m_shownFrame = FRAME_HIDDEN;
    restartLookTransition(0);
    m_flags &= ~BUBBLE_FLAG_HIDDEN_COLOUR;
  }
  // Only an earlier pop replaces a pending one. A request refused here does not stop the bubble's
  // motion either.
  if (m_popTimer >= 0 && m_popTimer <= t) return;
  m_popTimer = t;
  if (stopMotion) {
    m_vx = m_vy = 0;
    m_flags &= ~BUBBLE_FLAG_FALLING;
  }
}

void Bubble::updatePopAndLook() {
  StaticClass* s = getStatics();
  if (m_popTimer > 0) {
    m_popTimer = jsub(m_popTimer, s->s_frameMs);
    // Clamping matters because a negative timer means no pop, so an overshoot would cancel it.
    // With 16 ms frames, 62 runs 46, 30, 14, 0, and the fifth update pops.
    if (m_popTimer < 0) m_popTimer = 0;
  } else if (m_popTimer == 0) {
    pop();
  }
  if (m_lookStep > 0) {
    if (m_lookDelay > 0) {
      m_lookDelay -= 1;
    } else {
      m_lookStep -= 1;
      m_flags |= BUBBLE_FLAG_DIRTY;
    }
    if (m_lookStep > 0) s->s_boardLooksChanged = 1;
  }
}

void Bubble::pop() {
  StaticClass* s = getStatics();
  if (!(m_flags & BUBBLE_FLAG_FALLING)) {
    s->s_lastPopX = m_px;
    s->s_lastPopY = m_py;
  }
  const jint kind = m_kind;
  if (kind == BUBBLE_KIND_BOMB) {
    // k grows only for bubbles really set off, so empty cells and holders leave no gap in the
    // sequence of delays.
    jint k = 1;
    for (jint d = 0; d < 6; ++d) {
      Bubble* n = neighbour(d);
      if (n && !n->isHolder()) setOff(this, n, k++);
    }
    detachFromBunch();
    cGameBoard::spawnBubblePopEffect(this, 1);
    s->s_statSpecialPops += 1;
  } else if (isLineBomb(kind)) {
    if (m_bunch >= 0) popLines(this);
    detachFromBunch();
    cGameBoard::spawnBubblePopEffect(this, 1);
    s->s_statSpecialPops += 1;
  } else if (kind >= BUBBLE_KIND_PAINT && kind < BUBBLE_KIND_PAINT + 7) {
    // Painting must precede the detach, because paintSector finds its cells from this bubble's
    // bunch, column and row. The shift turns 16.16 fixed point into whole pixels.
    if (m_bunch >= 0) cGameBoard::paintSector(this, jshr(m_impactVx, 16), jshr(m_impactVy, 16));
    detachFromBunch();
    cGameBoard::spawnBubblePopEffect(this, 0);
  } else if (kind == 37 || kind == 38) {
    // The popup shows the level's collectible, so a level without one shows none.
    if ((!s->s_roundOver || s->s_roundWon) && s->s_levelCollectible >= 0) {
      cGameBoard::playSound(SOUND_POPUP);
      cGameHud::startFloatingPopup(m_px, m_py, false);
    }
    detachFromBunch();
    cGameBoard::spawnBubblePopEffect(this, 1);
  } else {
    if (isHolder() && m_bunch >= 0 && s->s_levelScript != 3) {
      // The request is withdrawn; a timer left at 0 would try the pop again at each update.
      // Returning here also skips the popping flag, the bunch check and the pop count.
      m_popTimer = -1;
      return;
    }
    if (m_flags & BUBBLE_FLAG_BIG) {
      for (jint d = 0; d < 6; ++d) {
        Bubble* n = neighbour(d);
        if (n && n->m_bunch >= 0) n->detachFromBunch();
      }
    }
    detachFromBunch();
    cGameBoard::spawnBubblePopEffect(this, 0);
  }
  m_flags |= BUBBLE_FLAG_POPPING;
  // Each path to this point has called detachFromBunch, so the bunch to check is the one noted in
  // m_bunchAtUpdate, not m_bunch.
  cGame_CBubbleBunch* c = cGameBoard::bunch(m_bunchAtUpdate);
  if (m_bunchAtUpdate >= 0 && c) {
    cGameBoard::breakBunch(m_bunchAtUpdate);
    if (c->m_type == 3) c->m_timer = 0;
    // These conditions pick the six cells around the origin: col != row leaves out (0,0), (1,1)
    // and (-1,-1). Losing one of them restarts the bunch's delay and timer from level parameter 7,
    // or from 0 if the list is too short.
    if (c->m_type == 2 && m_col >= -1 && m_col <= 1 && m_row >= -1 && m_row <= 1 && m_col != m_row) {
      IntArray* lp = s->s_levelParams;
      const jint period = lp && lp->m_length > 7 ? (*lp)[7] : 0;
      c->m_delay = c->m_timer = period;
    }
  }
  cGameBoard::countRingPop(this);
}

void cGameBoard::spawnBubblePopEffect(Bubble* b, jint anim) {
  StaticClass* s = getStatics();
  if (!b) return;
  cGameEvents::pushEvent(EVENT_POP_BURST);
  const jint k = b->m_kind;
  if (k >= 7 && k <= 9) playSound(SOUND_BOMB);
  else if (k >= 14 && k <= 27) playSound(SOUND_PAINT);
  else playSound(SOUND_POP);
  // The depth follows the animation asked for, so it is chosen before a lost round replaces that
  // animation with 2.
  const jint depth = anim == 0 ? 200 : 100;
  if (cGameLevelSupport::roundLost()) anim = 2;
  ASprite* sp = cGameSprites::spriteAt(SPRITE_POP_BURST);
  // The burst's end is counted by the actor itself when its animation ends (its end event is
  // the pop-burst end), so every burst counted here is counted back exactly once.
  cActor* burst = cActor::spawnAnim(sp, 0, b->m_px, b->m_py, anim, depth, ACTOR_STATE_ONCE_EVENT,
                                    1, kPopBurstEnd);
  // Without an actor nothing would count the burst back, so a failed spawn must not be counted.
  if (burst) {
    s->s_popBurstsActive += 1;
    if (k < 7) cActor::spawnEffectGroup(1, k, b->m_px, b->m_py, depth, 1);
  }
  if (b->m_flags & BUBBLE_FLAG_BIG) {
    for (jint d = 0; d < 6; ++d) {
      // This is the hex cell offset in pixels: direction 1, cell (1,-1), gives (74 - 37) / 2 = 18
      // to the right and 33 down. These six extra bursts carry event 0 and stay out of the active
      // count.
      const jint x = b->m_px + (kHexDx[d] * 74 + kHexDy[d] * 37) / 2;
      const jint y = b->m_py - kHexDy[d] * 33;
      cActor::spawnAnim(sp, 0, x, y, anim, depth, ACTOR_STATE_ONCE_EVENT, 1, 0);
    }
  }
}

void cGameBoard::spawnFallingObject(jint x, jint y) {
  StaticClass* s = getStatics();
  cActor* a = cActor::spawnAnim(s->s_bubblePaintSprite, 0, x, y, 35, 500, ACTOR_STATE_ONCE, 1, 0);
  if (a) cActor::setAnimThen(a, 35, ACTOR_STATE_ONCE, 0, 34, ACTOR_STATE_LOOP);
  // The previous actor is released before its pointer is overwritten. If the spawn failed, the
  // pointer becomes null while the motion values are still set.
  if (s->s_heldBubbleActor) cActor::release(s->s_heldBubbleActor);
  s->s_heldBubbleActor = a;
  s->s_kind40X = jshl(x, 8);
  s->s_kind40Y = jshl(y, 8);
  s->s_kind40Vx = 0;
  s->s_kind40Speed = 3840;
  s->s_kind40Time = 0;
  cGameEvents::pushEvent(EVENT_HIDE_LAUNCHER);
}

void cGameBoard::paintSector(Bubble* b, jint dx, jint dy) {
  StaticClass* s = getStatics();
  if (!b) return;
  const jint colour = b->m_kind - BUBBLE_KIND_PAINT;
  if (colour < 0 || colour >= 7) return;
  // The 256 steps of a circle are split into six sectors: 42 * 6 / 256 is 0 and 43 * 6 / 256 is 1.
  // A result outside 0..5 falls back to sector 0.
  jint sector = cGameMath::atan256(dx, dy) * 6 / 256;
  if (sector >= 6 || sector < 0) sector = 0;
  ObjectArray* sectors = s->s_sectorCellOffsets;
  IntArray* cells = sectors && sector < sectors->m_length ? static_cast<IntArray*>((*sectors)[sector]) : nullptr;
  if (!cells) return;
  bool changed = false;
  // The table holds (column, row) offsets in pairs, and at most five pairs are used.
  for (jint k = 0; k + 1 < cells->m_length && k < 10; k += 2) {
    Bubble* o = findBubbleInCell(b->m_bunch, b->m_col + (*cells)[k], b->m_row + (*cells)[k + 1]);
    if (!o || !o->isPlain()) continue;
    o->m_kind = colour;
    o->restartLookTransition(0);
    changed = true;
  }
  if (changed) playSound(SOUND_LAND);
}

void cGameBoard::countRingPop(Bubble* b) {
  StaticClass* s = getStatics();
  if (!b || s->s_levelType != 2 || s->s_roundOver) return;
  if (b->m_flags & BUBBLE_FLAG_RING) s->s_specialPopCount += 1;
  s->s_type2PopCount += 1;
  // The count rises by one per pop, so testing for equality grants the award on reaching 1000 and
  // not again on later pops.
  if (s->s_type2PopCount == kType2PopAward) grantPlayAward(3);
}
