// The clusters moved by their decoration, a figure or a timer: the ring refilled on a shrinking
// period (type 2), the growing rings (3), the turning wheel that shakes and gives way against a
// wall (4), the cluster carried by a figure at a screen edge (5) and the row carried down by a
// figure with a colour sign (7); their decoration actors, the ring actors' display, the carrying
// figure's hit test and the sign-row figure's knock on other clusters.
#include "game/board/board.h"
#include "game/board/bunch_rules.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using bunchrules::actorRect;
using bunchrules::kFullTurn;
using bunchrules::kPx;
using bunchrules::levelParam;
using bunchrules::periodOr1000;

constexpr jint SPRITE_RING = 41;
constexpr jint SPRITE_RING_SLOTS = 42;
constexpr jint SPRITE_GROWING_RINGS = 43;
constexpr jint SPRITE_SIGN_FIGURE = 44;
constexpr jint SPRITE_SIGN_POST = 51;
constexpr jint SPRITE_CARRIER = 45;

constexpr jint EVENT_PUFF_ENDED = 67;
constexpr jint EVENT_CARRIER_LEFT_ENDED = 69;
constexpr jint EVENT_CARRIER_RIGHT_ENDED = 70;
constexpr jint SOUND_SIGN_ROW_WON = 29;
constexpr jint SOUND_CARRIER_WON = 30;

constexpr jint kRingBlinkMs = 3000;
// Both times are measured on the same clock of uninterrupted holding: bursts begin at 17 s and the
// wheel falls at 20 s, which leaves 3 s of warning.
constexpr jint kWallShakeMs = 17000;
constexpr jint kWallDropMs = 20000;
constexpr jint kCarrierStepMs = 6000;
constexpr jint kCarrierPoseMs = 5000;
constexpr jint kCarrierY = 360;
constexpr jint kMaxRingRadius = 11;

jint frameMs() { return getStatics()->s_frameMs; }

// The incoming bubble a figure throws belongs to the level mechanics (BoardHooks).
void launchIncomingBubble(jint bunch, jint kind) {
  if (boardHooks().launchIncomingBubble) boardHooks().launchIncomingBubble(bunch, kind);
}

// Colours alternate round the ring by parity. With m_param 0, directions 0, 2 and 4 want colour A
// and 1, 3 and 5 colour B; an odd m_param swaps them.
jint ringColour(const cGame_CBubbleBunch* c, jint d) {
  return ((c->m_param + d) & 1) ? c->m_colourB : c->m_colourA;
}

jint wrapDir(jint d) {
  // The remainder keeps the sign of d, so -1 stays -1 and needs the 6 added to become direction 5.
  d = jrem(d, 6);
  return d < 0 ? d + 6 : d;
}

// The origin (and target) of cluster i on rectangle k of its decoration actor.
void originOnRect(jint i, const cActor* a, jint k) {
  jint r[4];
  if (!a) return;
  actorRect(a, k, r);
  cGameBoard::setBunchOrigin(i, jshl(r[0], 16), jshl(r[1], 16));
}

// A new pool bubble of kind that shows the empty look first; null when the pool is dry.
Bubble* newRevealedBubble(jint kind) {
  Bubble* b = cGameBoard::allocBubble();
  if (!b) return nullptr;
  // m_kind is the true colour from the start, so matching works at once; only the shown frame
  // begins as the empty shell and changes with the look transition.
  b->m_kind = kind;
  b->m_shownFrame = BUBBLE_KIND_EMPTY_SHELL;
  b->restartLookTransition(0);
  return b;
}

// Has to follow the placing in a cell, since both calls work from the bubble's new position.
void placed(Bubble* b) {
  b->syncPixelPos();
  b->updateSpatialCell();
}

// The cells of the ring of radius r round cell (0, 0), in walking order; visit answers false to
// pass over the rest of its side (the walk itself goes on round the ring).
template <typename F>
void walkRing(jint r, F visit) {
  // Starts at the corner (r, 0) and takes r steps along each of six sides, so 6r cells are visited
  // once each and the walk ends where it began. For r = 1 the cells are (1, 0), (1, -1), (0, -1),
  // (-1, 0), (-1, 1) and (0, 1).
  jint col = r, row = 0;
  for (jint side = 0; side < 6; ++side) {
    const jint d = (side + 2) % 6;
    bool skip = false;
    for (jint k = 0; k < r; ++k) {
      if (!skip) skip = !visit(side, col, row);
      // The position moves on even when the side is skipped; otherwise the next side would start
      // from the wrong corner.
      col += kHexDx[d];
      row += kHexDy[d];
    }
  }
}

bool isFreeCell(jint i, jint col, jint row) {
  return !cGameBoard::findBubbleInCell(i, col, row) && cGameBoard::isCellInField(i, col, row);
}

// The next ring to grow: its radius, or 0 when the first ring with a free cell is too close to
// another cluster or no ring up to radius 11 has one.
jint findNextRing(jint i) {
  for (jint r = 1; r <= kMaxRingRadius; ++r) {
    bool anyFree = false, spoiled = false;
    walkRing(r, [&](jint, jint col, jint row) {
      if (isFreeCell(i, col, row)) {
        anyFree = true;
        if (!cGameBoard::isCellClearOfOtherBunches(i, col, row)) spoiled = true;
      }
      return true;
    });
    // Stopping at the first ring with a gap keeps the growth going from the centre outward: a ring
    // that was shot open is refilled before one further out begins.
    if (anyFree) return spoiled ? 0 : r;
  }
  return 0;
}

// colour + 1 mod 7, stepped on while it is one of the colours to avoid.
jint nextColour(jint colour, std::initializer_list<jint> avoid) {
  jint c = colour;
  // Callers pass at most four colours to avoid, so at least three of the seven are free and the
  // loop ends on one of them. From 5 with 6 and 5 to avoid, 6 clashes and the result is 0.
  for (jint guard = 0; guard < 7; ++guard) {
    c = jrem(c + 1, 7);
    if (c < 0) c += 7;
    bool clash = false;
    for (jint a : avoid) clash = clash || c == a;
    if (!clash) break;
  }
  return c;
}

// The colours of a ring are worked out afresh from the starting pair, so no ring has to store its
// own. With A = 0, B = 1 and an anchor of kind 3, ring 2 gets 1 and 2, and ring 3 gets 2 and 4, as
// 3 is the anchor's. Without an anchor, -1 clashes with nothing.
void growRing(jint i, cGame_CBubbleBunch* c, jint r) {
  const jint anchorKind = c->m_anchor ? c->m_anchor->m_kind : -1;
  jint a = c->m_colourA, b = c->m_colourB;
  for (jint k = 1; k < r; ++k) {
    const jint prevA = a, prevB = b;
    a = nextColour(a, {anchorKind, prevA});
    b = nextColour(b, {anchorKind, prevB, a, prevA});
  }
  walkRing(r, [&](jint, jint col, jint row) {
    if (!isFreeCell(i, col, row)) return true;
    // The top and bottom sides take the first colour and the cells between them the second: in
    // ring 2 that is 6 cells of each.
    Bubble* n = newRevealedBubble(row == r || row == -r ? a : b);
    if (!n) return false;  // the pool is dry: the rest of this side stays empty
    cGameBoard::putBubbleInCell(n, i, col, row);
    placed(n);
    return true;
  });
}

cActor* spawn(jint slot, jint palette, jint x, jint y, jint anim, jint z, jint list) {
  return cActor::spawnAnim(cGameSprites::spriteAt(slot), palette, x, y, anim, z, ACTOR_STATE_LOOP,
                           list, 0);
}

jint animHeight(jint slot, jint anim) {
  ASprite* sp = cGameSprites::spriteAt(slot);
  IntArray* r = getStatics()->s_rectScratch;
  if (!sp || !r || r->m_length < 4) return 0;
  for (jint k = 0; k < 4; ++k) (*r)[k] = 0;
  sp->getAFrameBounds(r, anim, 0, 0, 0, 0);
  // The bounds are read as edges here, so the height is bottom minus top, unlike actorRect, which
  // reads its third and fourth values as width and height.
  return (*r)[3] - (*r)[1];
}

void playOnce(cActor* a, jint anim, jint endEvent) {
  if (!a) return;
  cActor::setAnim(a, anim, ACTOR_STATE_ONCE, 1);
  // The end event is how updateCarried learns that a one-time pose is over and the looping one may
  // return.
  a->m_endEvent = endEvent;
}

}  // namespace

// ---- shared helpers ----

jint bunchrules::levelParam(jint n) {
  // A missing entry reads as 0, so callers that divide by a parameter or use it as a period must
  // deal with 0 themselves.
  IntArray* p = getStatics()->s_levelParams;
  return p && n >= 0 && n < p->m_length ? (*p)[n] : 0;
}

// The count is cut to the shorter of the two arrays, so an index below the result can be used in
// both. If either array is missing the answer is 0, and loops over hangers then see the hook
// alone.
jint bunchrules::hangerSlots(const cGame_CBubbleBunch* c) {
  jint n = c->m_hangerCount;
  if (!c->m_hangerCols || n > c->m_hangerCols->m_length) n = c->m_hangerCols ? c->m_hangerCols->m_length : 0;
  if (!c->m_extraActors || n > c->m_extraActors->m_length) {
    n = c->m_extraActors ? c->m_extraActors->m_length : 0;
  }
  return n < 0 ? 0 : n;
}

// Reads rectangle k of the frame being shown, so the result moves with the animation. out is
// filled on failure too, with the actor's position and a size of 0, which lets callers that only
// need a point ignore the answer.
bool bunchrules::actorRect(const cActor* a, jint k, jint out[4]) {
  out[0] = a ? a->m_x : 0;
  out[1] = a ? a->m_y : 0;
  out[2] = out[3] = 0;
  IntArray* r = getStatics()->s_rectScratch;
  QXLibPlayer* p = a ? a->m_player : nullptr;
  ASprite* sp = p ? p->m_sprite : nullptr;
  if (!sp || !r || r->m_length < 4 || p->m_anim < 0) return false;
  for (jint j = 0; j < 4; ++j) (*r)[j] = 0;
  sp->getAFrameRect(p->m_anim, p->m_frame, k, r, 0, 1);
  out[0] = jadd(a->m_x, (*r)[0]);
  out[1] = jadd(a->m_y, (*r)[1]);
  out[2] = (*r)[2];
  out[3] = (*r)[3];
  return true;
}

// ---- decoration actors ----

void cGameBoard::spawnBunchFigures(jint i) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  const jint ox = jshr(c->m_x, 16), oy = jshr(c->m_y, 16);
  switch (c->m_type) {
    case 2: {
      c->m_actor = spawn(SPRITE_RING, 0, ox, oy, 0, 200, 5);
      c->m_extraActors = newObjectArray(0, 6);
      if (!c->m_extraActors) return;
      // Slot d plays animation d, the empty look for its direction; refreshRingActors later
      // switches to d + 7 when the place is taken.
      for (jint d = 0; d < 6; ++d) (*c->m_extraActors)[d] = spawn(SPRITE_RING_SLOTS, 0, ox, oy, d, 300, 5);
      break;
    }
    case 3: {
      ASprite* sp = cGameSprites::spriteAt(SPRITE_GROWING_RINGS);
      const jint h = sp ? sp->getFrameHeight(1) : 0;
      c->m_actor = spawn(SPRITE_GROWING_RINGS, 0, ox, oy - h, 1, 300, 5);
      c->m_delay = levelParam(9);
      break;
    }
    case 5: {
      const bool left = c->m_variant == 2;
      c->m_actor = spawn(SPRITE_CARRIER, 0, left ? -40 : s->s_screenWidth + 40, kCarrierY,
                         left ? 3 : 11, 100, 5);
      // The timer starts at 1 because updateCarried takes 0 as the request for a one-time pose.
      // m_param -1 means an empty hand.
      c->m_timer = 1;
      c->m_param = -1;
      break;
    }
    case 7: {
      const bool look1 = c->m_variant == 1;
      c->m_actor = spawn(SPRITE_SIGN_FIGURE, 0, ox, oy, look1 ? 0 : 9, 300, 1);
      const jint topAnim = look1 ? 21 : 22;
      c->m_actor2 = spawn(SPRITE_SIGN_FIGURE, 0, ox, oy - animHeight(SPRITE_SIGN_FIGURE, topAnim),
                          topAnim, 200, 1);
      c->m_extraActors = newObjectArray(0, 2);
      if (!c->m_extraActors) return;
      cActor* post = spawn(SPRITE_SIGN_POST, 0, ox, oy, ox >= s->s_screenWidth / 2 ? 1 : 0, 399, 1);
      jint r[4];
      actorRect(post, 0, r);
      // The sign's animation number is its colour, and updateSignRow reads it back from the
      // player. Post and sign stay hidden until the row reaches stage 1.
      cActor* sign = spawn(SPRITE_BUBBLES, 0, r[0], r[1], cGameNextColour::pickSignColour(i), 400, 1);
      cActor::setVisible(post, 0);
      cActor::setVisible(sign, 0);
      (*c->m_extraActors)[0] = post;
      (*c->m_extraActors)[1] = sign;
      break;
    }
    default:
      break;
  }
}

// ---- type 2, the ring ----

void bunchrules::updateRing(jint i, cGame_CBubbleBunch* c) {
  originOnRect(i, c->m_actor, 1);
  jint r[4];
  actorRect(c->m_actor, 0, r);
  for (jint d = 0; d < 6; ++d) {
    if (cActor* a = c->extraActor(d)) {
      a->m_x = r[0];
      a->m_y = r[1];
    }
  }
  Bubble* anchor = c->m_anchor;
  if (!anchor) return;
  // The search goes clockwise from the place served last, and empty places come before wrong
  // colours. From stage 4 the order is 4, 5, 0, 1, 2, 3.
  const jint start = wrapDir(c->m_stage);
  jint found = -1;
  for (jint k = 0; k < 6 && found < 0; ++k) {
    if (!anchor->neighbour(wrapDir(start + k))) found = wrapDir(start + k);
  }
  for (jint k = 0; k < 6 && found < 0; ++k) {
    const jint d = wrapDir(start + k);
    Bubble* n = anchor->neighbour(d);
    if (n && n->m_kind != ringColour(c, d)) found = d;
  }
  const jint startPeriod = periodOr1000(levelParam(7));
  if (found < 0) {
    // A full ring in the right colours puts both the period and the countdown back to their start,
    // so the pace won by earlier refills is lost again.
    c->m_delay = startPeriod;
    c->m_timer = startPeriod;
    return;
  }
  c->m_stage = found;
  const jint want = ringColour(c, found);
  c->m_timer = jsub(c->m_timer, frameMs());
  if (c->m_timer < kRingBlinkMs) {
    // In the last 3 s the slot changes palette every 256 ms: at 700 ms left the remainder is 188
    // and the wanted colour shows, at 900 ms it is 388 and the slot is plain.
    if (cActor* a = c->extraActor(found)) a->m_palette = jrem(c->m_timer, 512) < 256 ? want + 1 : 0;
  }
  if (c->m_timer > 0) return;
  // An occupied place is recoloured without touching its cell or links; an empty one gets a pool
  // bubble. If the pool is dry nothing is placed, but the countdown below still starts again.
  if (Bubble* n = anchor->neighbour(found)) {
    n->m_kind = want;
    n->restartLookTransition(1);
    cGameBoard::refreshRingActors(i);
    cGameBoard::playSound(SOUND_LAND);
  } else if (Bubble* b = newRevealedBubble(want)) {
    cGameBoard::attachShotBeside(b, anchor, found);
    placed(b);
  }
  const jint shrink = levelParam(8);
  // The test keeps the period above zero. With 1000 ms and a shrink of 300 it runs 700, 400, 100
  // and then stays at 100.
  if (c->m_delay > shrink) c->m_delay = jsub(c->m_delay, shrink);
  c->m_timer = c->m_delay;
}

void cGameBoard::refreshRingActors(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c || !c->m_anchor) return;
  for (jint d = 0; d < 6; ++d) {
    cActor* a = c->extraActor(d);
    if (!a) continue;
    Bubble* n = c->m_anchor->neighbour(d);
    // Place d shows animation d when empty and d + 7 when taken. The palette tells whether the
    // colour is right: the wanted colour plus 1, or 0 for an empty or wrong place.
    cActor::setAnim(a, n ? d + 7 : d, ACTOR_STATE_LOOP, 1);
    const jint want = ringColour(c, d);
    a->m_palette = n && n->m_kind == want ? want + 1 : 0;
  }
}

// ---- type 3, growing rings ----

void bunchrules::updateGrowingRings(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  originOnRect(i, c->m_actor, 0);
  // The search over the rings is costly, so it runs only after the clusters have changed, and the
  // flag is taken down here.
  if (s->s_bunchesChanged) {
    s->s_bunchesChanged = 0;
    const jint r = findNextRing(i);
    c->m_stage = r;
    if (r > 0) {
      // A divisor of 0 or less from the data drops the term of the running time.
      const jint divisor = levelParam(11);
      const jint runTerm = divisor > 0 ? c->m_timer2 / divisor : 0;
      // The wait grows with the running time and the radius. With parameters 9, 10 and 11 at 2000,
      // 500 and 10, ring 3 after 30 s waits 3000 + 1000 + 2000 = 6000 ms.
      c->m_delay = jadd(jadd(runTerm, jmul(r - 1, levelParam(10))), levelParam(9));
    }
  }
  c->m_timer = jadd(c->m_timer, frameMs());
  c->m_timer2 = jadd(c->m_timer2, frameMs());
  // The timer also runs while the stage is 0, so a ring that becomes possible after a long block
  // can grow in the same update.
  if (c->m_timer >= c->m_delay && c->m_stage >= 1) {
    c->m_timer = 0;
    growRing(i, c, c->m_stage);
  }
}

// ---- type 4, the turning wheel ----

void bunchrules::updateTurning(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  const jint dt = frameMs();
  // The hold can come from the field's edge here or from bumpBunch when another cluster is
  // touched. Bounds and edges are compared in 16.16, with 64-bit sums.
  if (((jlong)c->m_x + c->m_maxX > s->s_fieldRightX || (jlong)c->m_x + c->m_minX < s->s_fieldLeftX) &&
      s->s_bossType != 3) {
    c->m_hold = 1;
  }
  const jint ox = jshr(c->m_x, 16), oy = jshr(c->m_y, 16);
  if (c->m_hold) {
    c->m_delay = jadd(c->m_delay, dt);
    // The shaking widens with the time held: 1 px at first, 629000 / 160000 + 1 = 4 px at 17 s and
    // 5 px at 20 s. Only the actor is moved; the cluster's origin stays.
    const jint a = (jint)((jlong)c->m_delay * 37 / 160000) + 1;
    if (c->m_actor) {
      c->m_actor->m_x = ox - a / 2 + cGameMath::randomInt(0, a);
      c->m_actor->m_y = oy - a / 2 + cGameMath::randomInt(0, a + 1);
    }
    if (c->m_delay >= kWallShakeMs) {
      // m_stage 1 means a burst is playing. Its end event sets 0, and the next burst starts in the
      // same update, so they follow one another without piling up.
      if (cGameEvents::takeEvent(EVENT_PUFF_ENDED)) c->m_stage = 0;
      if (c->m_stage == 0) {
        c->m_stage = 1;
        cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_POP_BURST), 0,
                          ox + cGameMath::randomInt(-37, 37), oy + cGameMath::randomInt(-37, 37), 1,
                          400, ACTOR_STATE_ONCE_EVENT, 1, EVENT_PUFF_ENDED);
      }
    }
    if (c->m_delay >= kWallDropMs) {
      cGameBoard::dropBunch(i, false);
      cGameEvents::pushEvent(EVENT_LEVEL_LOST);
      return;
    }
  } else {
    // Any update without a hold starts the count of held time from zero again.
    c->m_delay = 0;
    if (c->m_actor) {
      c->m_actor->m_x = ox;
      c->m_actor->m_y = oy;
    }
    // One full turn per period: at 4000 ms, a frame of 40 ms turns it by a hundredth. The product
    // is taken in 64 bits before the division.
    c->m_angle = jadd(c->m_angle, (jint)((jlong)kFullTurn * dt / periodOr1000(c->m_period)));
  }
  // Contacts have to set the hold again for the next update; left standing, it would keep the
  // wheel stuck for good.
  c->m_hold = 0;
  if (c->m_count == 1 && c->bubbleAt(0) == c->m_anchor) cGameBoard::dropBunch(i, false);
}

// ---- type 5, carried by a figure ----

void bunchrules::updateCarried(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  cActor* fig = c->m_actor;
  const bool left = c->m_variant == 2;
  const jint dt = frameMs();
  // Each hit has driven the figure one step back; every 6 s without a further hit it comes one
  // step nearer, sliding for 1 s from where it stands.
  if (c->m_steps > 0) {
    c->m_timer2 = jadd(c->m_timer2, dt);
    if (c->m_timer2 >= kCarrierStepMs) {
      c->m_timer2 = 0;
      c->m_steps -= 1;
      c->m_slideMs = 1000;
      c->m_fromX = fig ? fig->m_x : 0;
    }
  }
  // A step is 74 px, two bubble columns. The left figure rests at -40, -114 or -188 for 0, 1 or 2
  // steps, the right one as far beyond the other edge.
  jint x = left ? -40 - 74 * c->m_steps : s->s_screenWidth + 40 + 74 * c->m_steps;
  if (c->m_slideMs > 0) {
    // The part of the slide still to go is added to the resting place. From -40 to -114 with 500
    // ms left, x is -114 + 37 = -77. The time is lowered afterwards, so the first frame shows the
    // starting place without a jump.
    x = jadd(x, (jint)((jlong)jsub(c->m_fromX, x) * c->m_slideMs / 1000));
    c->m_slideMs = jsub(c->m_slideMs, dt);
  }
  if (!fig) return;
  fig->m_x = x;
  fig->m_y = kCarrierY;
  jint r[4];
  actorRect(fig, 0, r);
  cGameBoard::setBunchOrigin(i, jshl(r[0], 16), jshl(r[1], 16));
  // The caught bubble leaves the figure's hand once the hand has swung to the throwing side.
  const jint offset = r[0] - fig->m_x;
  if (c->m_param >= 0 && (left ? offset < 0 : offset >= 1)) {
    launchIncomingBubble(i, c->m_param);
    // With -2 the condition above fails from now on, so one caught bubble is thrown once. The end
    // event of the pose brings back -1.
    c->m_param = -2;
  }
  if (s->s_roundOver && s->s_roundWon) {
    // Stage 3 marks the winning pose as started, so animation and sound are not begun again at
    // each update.
    if (c->m_stage != 3) {
      c->m_steps = 0;
      cActor::setAnim(fig, left ? 7 : 15, ACTOR_STATE_ONCE, 1);
      c->m_stage = 3;
      cGameBoard::playSound(SOUND_CARRIER_WON);
    }
    return;
  }
  const bool first = c->m_timer == 0;
  c->m_timer = jadd(c->m_timer, dt);
  jint st = c->m_stage;
  if (c->m_timer >= kCarrierPoseMs) {
    st = cGameMath::randomInt(0, 3);
    // Restarting at 1 and not at 0 keeps a change of pose from being taken for the one-time
    // request.
    c->m_timer = 1;
  }
  const jint endEvent = left ? EVENT_CARRIER_LEFT_ENDED : EVENT_CARRIER_RIGHT_ENDED;
  const jint loopBase = left ? 3 : 11;
  if (cGameEvents::takeEvent(endEvent)) {
    cActor::setAnim(fig, loopBase + st, ACTOR_STATE_LOOP, 0);
    c->m_param = -1;
  } else if (first) {
    playOnce(fig, (left ? 0 : 8) + st, endEvent);
  } else if (st != c->m_stage) {
    cActor::setAnim(fig, loopBase + st, ACTOR_STATE_LOOP, 0);
  }
  c->m_stage = st;
}

// Takes a point in 16.16 and tests it against three rectangles of the figure's current frame, the
// third of them widened by 18 px to each side. The answer is true for a hit even when the figure
// does not give way.
bool cGameBoard::hitThrowerFigure(jint x, jint y) {
  const jint px = jshr(x, 16), py = jshr(y, 16);
  bool hit = false;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (!c || c->m_type != 5 || !c->m_actor) continue;
    bool inside = false;
    for (jint k : {2, 3, 1}) {
      jint r[4];
      if (!actorRect(c->m_actor, k, r)) continue;
      const jint widen = k == 3 ? 18 : 0;
      inside = inside || rangesOverlap(px, px, py, py, r[0] - widen, r[0] + r[2] + widen, r[1],
                                       r[1] + r[3]);
    }
    if (!inside) continue;
    hit = true;
    // The figure is driven back two steps at most, and not while it holds a bubble. Starting the
    // slide from its present x lets a hit in the middle of a slide go on without a jump.
    if (c->m_steps < 2 && c->m_param < 0) {
      const bool left = c->m_variant == 2;
      c->m_steps += 1;
      c->m_timer2 = 0;
      c->m_slideMs = 1000;
      c->m_fromX = c->m_actor->m_x;
      playOnce(c->m_actor, left ? 6 : 14, left ? EVENT_CARRIER_LEFT_ENDED : EVENT_CARRIER_RIGHT_ENDED);
    }
  }
  return hit;
}

// ---- type 7, the sign row ----

void bunchrules::updateSignRow(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  const jint dt = frameMs();
  const bool look1 = c->m_variant == 1;
  const jint base = look1 ? 0 : 9;
  const jint period = periodOr1000(c->m_period);
  cActor* fig = c->m_actor;
  cActor* post = c->extraActor(0);
  cActor* sign = c->extraActor(1);
  // A clock at 0 in a stage of 1 or more means a shot has just reset it. This has to be read
  // before the clock is moved on below.
  const bool first = c->m_stage >= 1 && c->m_timer == 0;
  bool held = false;
  // While the wait for the throw runs, clock, row and decorations stand still. In the update where
  // it runs out the bubble is thrown and the clock goes on at once.
  if (c->m_delay > 0) {
    c->m_delay = jsub(c->m_delay, dt);
    if (c->m_delay <= 0) {
      // The wrong shot comes back.
      const jint kind = s->s_lastBubbleKind >= 0 ? s->s_lastBubbleKind
                                                  : cGameNextColour::randomColourFromMask();
      launchIncomingBubble(i, kind);
      cActor::setAnim(fig, base + c->m_stage, ACTOR_STATE_LOOP, 0);
    } else {
      held = true;
    }
  }
  if (!held) {
    // The shown time follows the clock at up to eight times real time, and runs back when the
    // clock was reset by a shot of the sign's colour.
    c->m_timer = jadd(c->m_timer, dt);
    jlong gap = (jlong)c->m_timer - c->m_timer2;
    if (gap < 0) gap = -gap;
    const jint g = (jint)(gap < 8 * (jlong)dt ? gap : 8 * (jlong)dt);
    if (c->m_timer >= c->m_timer2) {
      c->m_timer2 = jadd(c->m_timer2, g);
    } else {
      c->m_timer2 = jsub(c->m_timer2, g);
      // The clock is held while the shown time runs back. Reset from 5000 with 20 ms frames, the
      // shown time falls by 160 at each update, to 4840 first, and the clock stays at 0 until the
      // two have met.
      c->m_timer = jsub(c->m_timer, dt);
    }
    const jint p = period / 5;
    // For the first fifth of the period the row is not moved; the other four fifths carry it from
    // its target to the dead line. With a period of 50 s it starts at 10 s and is halfway at 30 s.
    if (c->m_timer2 > p) {
      c->m_y = jshl(cGameMath::lerp(jshr(c->m_targetY, 16), s->s_deadLineY, jsub(c->m_timer2, p),
                                    period - p), 16);
    }
    const jint ox = jshr(c->m_x, 16), oy = jshr(c->m_y, 16);
    if (c->m_actor2) {
      c->m_actor2->m_x = ox;
      c->m_actor2->m_y = oy - animHeight(SPRITE_SIGN_FIGURE, look1 ? 21 : 22);
    }
    for (cActor* a : {fig, post}) {
      if (!a) continue;
      a->m_x = ox;
      a->m_y = oy;
    }
    if (sign && post) {
      jint r[4];
      actorRect(post, 0, r);
      sign->m_x = r[0];
      sign->m_y = r[1];
    }
  }
  // Stages count fifths of the period, so stage 1 begins just when the row starts to sink and
  // stage 5 when it arrives. The cap keeps later times at 5, since the stage also picks the
  // animation.
  jlong staged = (jlong)c->m_timer2 * 5 / period;
  const jint stage = staged > 5 ? 5 : (jint)staged;
  if (first) {
    cActor::setAnimThen(fig, look1 ? 6 : 15, ACTOR_STATE_ONCE, 0, base + stage, ACTOR_STATE_LOOP);
  } else if (stage != c->m_stage) {
    cActor::setAnim(fig, base + stage, ACTOR_STATE_LOOP, 0);
    // This is reached from stage 0 and also when the shown time falls back from stage 2, so the
    // sign gets a newly picked colour in both cases.
    if (stage == 1) {
      cActor::setVisible(post, 1);
      cActor::setVisible(sign, 1);
      if (sign) cActor::setAnim(sign, cGameNextColour::pickSignColour(i), ACTOR_STATE_LOOP, 0);
    }
  }
  if (sign && sign->m_player) {
    const jint colour = sign->m_player->m_anim;
    // The sign must ask for a colour that is still in the mask, so one that has gone is replaced.
    // The range test comes first because the number is used as a shift count.
    if (colour < 0 || colour > 30 || !(s->s_colourMask & (1 << colour))) {
      cActor::setAnim(sign, cGameNextColour::pickSignColour(i), ACTOR_STATE_LOOP, 0);
    }
  }
  if (stage == 5) {
    // The row reached the dead line: the figure's own look plays its last animation.
    cActor::setAnim(fig, base + 7, ACTOR_STATE_ONCE, 0);
    cGameEvents::pushEvent(EVENT_LEVEL_LOST);
  } else {
    cGameBoard::knockBubblesWithBunchActor(i);
  }
  // Stored last, since the tests above compare the new stage with that of the previous update.
  c->m_stage = stage;
  if (s->s_playPhase > PLAY_PHASE_PLAYING) {
    cActor::setVisible(post, 0);
    cActor::setVisible(sign, 0);
    // This type has no slide, so m_slideMs serves as the mark that the winning sound has been
    // played.
    if (s->s_roundWon && c->m_slideMs == 0) {
      cGameBoard::playSound(SOUND_SIGN_ROW_WON);
      c->m_slideMs = 1;
    }
  }
}

void cGameBoard::knockBubblesWithBunchActor(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c || !c->m_actor) return;
  jint r[4];
  if (!actorRect(c->m_actor, 0, r)) return;
  // The figure's rectangle is grown by the 18 px of a bubble's reach, so the bubbles can be tested
  // by their centres alone.
  const jint l = r[0] - 18, rt = r[0] + r[2] + 18, t = r[1] - 18, b = r[1] + r[3] + 18;
  for (jint j = 0; j < BUNCH_COUNT; ++j) {
    cGame_CBubbleBunch* o = bunch(j);
    // Other sign rows and clusters of fewer than two bubbles are not knocked.
    if (j == i || !o || !o->m_active || o->m_type == 7 || o->m_count < 2) continue;
    const jint bl = jshr(jadd(o->m_x, o->m_minX), 16) - 18, br = jshr(jadd(o->m_x, o->m_maxX), 16) + 18;
    const jint bt = jshr(jadd(o->m_y, o->m_minY), 16) - 18, bb = jshr(jadd(o->m_y, o->m_maxY), 16) + 18;
    // A coarse test that spares the walk over the bubbles. The cluster's box is grown as well, so
    // it does not turn away a cluster with a bubble inside the figure's rectangle.
    if (!rangesOverlap(l, rt, t, b, bl, br, bt, bb)) continue;
    for (jint k = o->m_count - 1; k >= 0; --k) {
      Bubble* bub = o->bubbleAt(k);
      if (!bub || bub->m_px < l || bub->m_px > rt || bub->m_py < t || bub->m_py > b) continue;
      // The bubble leaves the cluster before the cluster is broken. Both calls can change the list
      // being walked, so the loop ends here and one bubble per cluster is knocked in a call.
      bub->detachFromBunch();
      breakBunch(j);
      break;
    }
  }
}
