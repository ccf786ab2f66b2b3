// The item drop and the item thrower: two figures that bring a bubble to a free cell beside a
// bubble of the board (the attach spot of cGameBoard::pickRandomAttachSpot). The carrier flies
// in from a side, holds at the spot, attaches its bubble and flies out; the thrower steps in at
// an edge, throws its bubble into the cell and steps out. Only one of them is busy at a time;
// start requests made meanwhile wait. A shot that hits a figure pops on it and scores; the hit
// carrier lets its bubble fall, the hit thrower leaves without throwing.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kCarrierDepth = 400;
constexpr jint kCarriedDepth = 399;
constexpr jint kThrowerDepth = 100;
constexpr jint kThrownDepth = 200;
// Figures enter and leave this many pixels beyond the screen edge, out of sight.
constexpr jint kOffScreen = 50;
// Shorter than a usual frame, so the hold normally lasts a single update, the one that places the
// carrier exactly on the cell.
constexpr jint kHoldMs = 6;
constexpr jint kCrossingMs = 3000;
constexpr jint kThrowMs = 300;
constexpr jint kThrowInset = 60;
constexpr jint kFallSideSpeed = 40;  // px per second, inwards
constexpr jint kSoundHit = 22;

// kToSpot, kAtSpot and kLeaving follow each other in a delivery. kCrossing is a flight without a
// bubble or a spot, started by launchItemDrop(). Only in kToSpot can the carrier be made to lose
// its bubble.
enum DropState { kIdle = 0, kToSpot = 1, kAtSpot = 2, kLeaving = 3, kCrossing = 4 };
// The thrown bubble is tracked apart from the phase, in s_itemCThrowing, because it is still in
// the air while the thrower already steps out in kLeavingEdge.
enum ThrowerPhase { kThrowerIdle = 0, kEntering = 1, kLeavingEdge = 2, kThrowerHit = 3 };

jint iabs(jint v) { return v < 0 ? jsub(0, v) : v; }

// Releases the old actor and spawns a hidden one that waits for the first flight. The result may
// be null when no actor could be had; place() and show() accept that.
cActor* respawn(cActor* old, jint sprite, jint depth) {
  cActor::release(old);
  cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(sprite), 0, 0, 0, 0, depth, ACTOR_STATE_LOOP,
                                1, 0);
  if (a) cActor::setVisible(a, false);
  return a;
}

void place(cActor* a, jint x, jint y) {
  if (!a) return;
  a->m_x = x;
  a->m_y = y;
}

void show(cActor* a, bool visible) {
  if (a) cActor::setVisible(a, visible);
}

// The time a carrier takes to fly from x to x2 at 192 px per second, at least 1 ms.
jint flightMs(jint x, jint x2) {
  // 192 is split into 16 times 12: 530 px give 530000 / 16 = 33125, then / 12 = 2760 ms.
  const jint ms = jdiv(jdiv(jmul(iabs(jsub(x, x2)), 1000), 16), 12);
  return ms < 1 ? 1 : ms;
}

// The spot bubble can no longer take the bubble: gone from its cluster, popping, or the cell
// beside it taken.
bool spotLost() {
  StaticClass* s = getStatics();
  Bubble* b = s->s_attachSpotBubble;
  return !b || b->m_bunch < 0 || b->m_popTimer >= 0 || b->neighbour(s->s_attachSpotDir) != nullptr;
}

// The free cell's position (pixels) into s_cellPosX/s_cellPosY (16.16).
void spotCell() {
  // Reads the spot bubble without a null test, so call it only after spotLost() has answered
  // false.
  StaticClass* s = getStatics();
  Bubble* b = s->s_attachSpotBubble;
  const jint d = s->s_attachSpotDir;
  cGameBoard::cellToPos(b->m_bunch, b->m_col + kHexDx[d], b->m_row + kHexDy[d], true, true);
}

// A pool bubble of the spot's kind falling from (x, y) px with the sideways speed vx (px/s).
void fallingBubble(jint x, jint y, jint vx) {
  StaticClass* s = getStatics();
  Bubble* b = cGameBoard::allocBubble();
  if (!b) {
    logMessage("items: no pool bubble for the falling item, none falls");
    return;
  }
  // The bubble belongs to no cluster and starts with no downward speed. Position and speed arrive
  // in pixels and are stored in 16.16.
  b->m_bunch = BUNCH_DETACHED;
  b->m_kind = s->s_attachSpotKind;
  b->m_x = jshl(x, 16);
  b->m_y = jshl(y, 16);
  b->m_vx = jshl(vx, 16);
  b->m_vy = 0;
  b->m_flags |= BUBBLE_FLAG_FALLING;
  b->syncPixelPos();
}

// A pool bubble of the spot's kind put into the free cell; it falls from (x, y) instead when
// the spot has been lost meanwhile.
void deliverBubble(jint x, jint y) {
  StaticClass* s = getStatics();
  // x and y matter only in this case; an attached bubble gets its place from the cell.
  if (spotLost()) {
    fallingBubble(x, y, 0);
    return;
  }
  Bubble* b = cGameBoard::allocBubble();
  // The figure goes on as if it had delivered, so an empty pool costs the bubble but does not hold
  // up the flight.
  if (!b) {
    logMessage("items: no pool bubble for the delivery, none attached");
    return;
  }
  b->m_kind = s->s_attachSpotKind;
  cGameBoard::attachShotBeside(b, s->s_attachSpotBubble, s->s_attachSpotDir);
  b->syncPixelPos();
  b->updateSpatialCell();
  s->s_boardLooksChanged = 1;
}

// The carrier leaves on the side opposite to its entry. s_itemDropStartX and s_itemDropStartY must
// already hold the place it leaves from: after a hold that is the cell, otherwise
// dropBubbleFromItem() sets them.
void setLeaving() {
  StaticClass* s = getStatics();
  s->s_itemDropState = kLeaving;
  s->s_itemDropTargetX = s->s_itemDropAlt ? s->s_screenWidth + kOffScreen : -kOffScreen;
  s->s_itemDropTargetY = s->s_screenHeight / 2;
  s->s_itemDropDuration = flightMs(s->s_itemDropX, s->s_itemDropTargetX);
  s->s_itemDropTimeLeft = s->s_itemDropDuration;
}

// Plays a thrower animation once and asks for an event at its end. updateItemThrower() waits for
// that event to change phase, so each phase other than idle has to be entered together with a call
// of this.
void playThrower(jint anim) {
  StaticClass* s = getStatics();
  cActor* a = s->s_itemCActor;
  if (!a) return;
  cActor::setAnim(a, anim, ACTOR_STATE_ONCE, true);
  a->m_endEvent = EVENT_ITEM_THROWER_END;
}

// The part both figures share: the shot pops at once, 100 points are added and the hit is
// announced as an event.
void hitScore(Bubble* shot) {
  shot->schedulePop(0, false);
  cGameLevelSupport::addScore(100, false);
  cGameEvents::pushEvent(EVENT_ITEM_HIT);
}

}  // namespace

// Also forgets requests still waiting from before, so no old drop starts with the new actors.
void cGameMechanics::createItemDropActors() {
  StaticClass* s = getStatics();
  s->s_itemDropState = kIdle;
  s->s_itemDropPending = 0;
  s->s_itemDropHitThisFlight = false;
  s->s_itemDropActor = respawn(s->s_itemDropActor, SPRITE_FLYERS, kCarrierDepth);
  s->s_itemDropShadowActor = respawn(s->s_itemDropShadowActor, SPRITE_ITEM_BUBBLES, kCarriedDepth);
}

void cGameMechanics::createItemActorsC() {
  StaticClass* s = getStatics();
  s->s_itemCPhase = kThrowerIdle;
  s->s_itemCPending = 0;
  s->s_itemCThrowing = false;
  s->s_itemCActor = respawn(s->s_itemCActor, SPRITE_THROWER, kThrowerDepth);
  s->s_itemCActor2 = respawn(s->s_itemCActor2, SPRITE_ITEM_BUBBLES, kThrownDepth);
}

// The states go idle along with the actors, so isItemActive() does not go on reporting a figure
// that no longer exists.
void cGameMechanics::releaseItemActors() {
  StaticClass* s = getStatics();
  cActor::release(s->s_itemDropActor);
  cActor::release(s->s_itemDropShadowActor);
  cActor::release(s->s_itemCActor);
  cActor::release(s->s_itemCActor2);
  s->s_itemDropActor = s->s_itemDropShadowActor = s->s_itemCActor = s->s_itemCActor2 = nullptr;
  s->s_itemDropState = kIdle;
  s->s_itemCPhase = kThrowerIdle;
  s->s_itemCThrowing = false;
}

// The common gate of both start methods: while either figure is out, a new request is counted as
// pending.
jboolean cGameMechanics::isItemActive() {
  StaticClass* s = getStatics();
  return s->s_itemDropState != kIdle || s->s_itemCPhase != kThrowerIdle;
}

void cGameMechanics::startItemDrop() {
  StaticClass* s = getStatics();
  if (isItemActive()) {
    s->s_itemDropPending += 1;
    return;
  }
  // Without a spot the request is gone, even one just taken from the pending count.
  if (!cGameBoard::pickRandomAttachSpot()) return;
  // True means entry from the left. The same flag later selects the flight and hit animations and
  // the exit side.
  s->s_itemDropAlt = s->s_lowShotDir == 3;
  const jint entryX = s->s_itemDropAlt ? -kOffScreen : s->s_screenWidth + kOffScreen;
  const jint entryY = s->s_screenHeight / 2;
  // On the way in the roles are swapped: the target holds the entry point and the start holds the
  // cell, which updateItemDrop() fills in before it moves the carrier.
  s->s_itemDropTargetX = s->s_itemDropStartX = s->s_itemDropX = entryX;
  s->s_itemDropTargetY = s->s_itemDropStartY = s->s_itemDropY = entryY;
  Bubble* b = s->s_attachSpotBubble;
  const jint d = s->s_attachSpotDir;
  // A pixel estimate of the cell, with 37 px a column and half of that a row, so one row down adds
  // 18 px. It sets only the flight time; the real cell is looked up during the flight.
  const jint spotX = b->m_px + kHexDx[d] * 37 + kHexDy[d] * 37 / 2;
  s->s_itemDropDuration = s->s_itemDropTimeLeft = flightMs(entryX, spotX);
  s->s_itemDropState = kToSpot;
  s->s_itemDropHitThisFlight = false;
  cActor::setAnim(s->s_itemDropActor, s->s_itemDropAlt ? 1 : 0, ACTOR_STATE_LOOP, true);
  place(s->s_itemDropActor, entryX, entryY);
  show(s->s_itemDropActor, true);
  cActor::setAnim(s->s_itemDropShadowActor, s->s_attachSpotKind, ACTOR_STATE_LOOP, true);
  place(s->s_itemDropShadowActor, entryX, entryY);
  show(s->s_itemDropShadowActor, true);
}

// A level pass across the whole screen in three seconds, with no bubble shown. It looks at the
// drop state alone, and a request made while the carrier is busy is ignored, not counted.
void cGameMechanics::launchItemDrop(jint y, jboolean fromLeft) {
  StaticClass* s = getStatics();
  if (s->s_itemDropState != kIdle) return;
  s->s_itemDropState = kCrossing;
  s->s_itemDropAlt = fromLeft;
  s->s_itemDropTimeLeft = s->s_itemDropDuration = kCrossingMs;
  s->s_itemDropStartX = s->s_itemDropX = fromLeft ? -kOffScreen : s->s_screenWidth + kOffScreen;
  s->s_itemDropTargetX = fromLeft ? s->s_screenWidth + kOffScreen : -kOffScreen;
  s->s_itemDropStartY = s->s_itemDropTargetY = s->s_itemDropY = y;
  s->s_itemDropHitThisFlight = false;
  cActor::setAnim(s->s_itemDropActor, fromLeft ? 1 : 0, ACTOR_STATE_LOOP, true);
  place(s->s_itemDropActor, s->s_itemDropX, y);
  show(s->s_itemDropActor, true);
}

// Does nothing outside kToSpot, so hitItemDrop() can call it in any state. The present position
// becomes the start before the exit is set up; otherwise the carrier would jump to the cell.
void cGameMechanics::dropBubbleFromItem() {
  StaticClass* s = getStatics();
  if (s->s_itemDropState != kToSpot) return;
  s->s_itemDropStartX = s->s_itemDropX;
  s->s_itemDropStartY = s->s_itemDropY;
  setLeaving();
  fallingBubble(s->s_itemDropX, s->s_itemDropY, 0);
  show(s->s_itemDropShadowActor, false);
}

void cGameMechanics::updateItemDrop() {
  StaticClass* s = getStatics();
  if (cGameEvents::takeEvent(EVENT_ITEM_DROP_START)) startItemDrop();
  // One waiting request is taken per update, and only when the thrower is idle too.
  if (!isItemActive() && s->s_itemDropPending > 0) {
    s->s_itemDropPending -= 1;
    startItemDrop();
  }
  const jint state = s->s_itemDropState;
  if (state == kIdle) return;
  if (state == kToSpot) {
    // The cell is looked up again on each update, so the carrier homes in on a moving cluster.
    // When the spot is lost, the bubble falls and the state changes to kLeaving here, which is why
    // the code below reads the state afresh.
    if (spotLost()) {
      dropBubbleFromItem();
    } else {
      spotCell();
      s->s_itemDropStartX = jshr(s->s_cellPosX, 16);
      s->s_itemDropStartY = jshr(s->s_cellPosY, 16);
    }
  }
  const jint dur = s->s_itemDropDuration < 1 ? 1 : s->s_itemDropDuration;
  jint e = 0;
  // e is the distance from the start point, 0 to 256. Flying in, it shrinks with the time left;
  // flying out or crossing, it grows with the time spent; during the hold it stays 0.
  if (s->s_itemDropState == kToSpot) e = jdiv(jmul(256, s->s_itemDropTimeLeft), dur);
  else if (s->s_itemDropState != kAtSpot) e = jdiv(jmul(256, jsub(dur, s->s_itemDropTimeLeft)), dur);
  // k is 65536 at the start point and 0 at the target, following a quarter sine, so the carrier
  // slows down towards the cell and picks up speed away from it. With the cell at 200 and the
  // entry at -50, half the time gives a k of about 46341 and an x of about 127.
  const jlong k = cGameMath::sin1024(256 - e);
  const jlong sx = s->s_itemDropStartX, sy = s->s_itemDropStartY;
  s->s_itemDropX = (jint)(sx - (sx - s->s_itemDropTargetX) * (65536 - k) / 65536);
  s->s_itemDropY = (jint)(sy - (sy - s->s_itemDropTargetY) * (65536 - k) / 65536);
  place(s->s_itemDropActor, s->s_itemDropX, s->s_itemDropY);
  place(s->s_itemDropShadowActor, s->s_itemDropX, s->s_itemDropY);

  // Counted after the move, so a flight's first update shows its first point, and the update after
  // arrival stands exactly on the cell.
  s->s_itemDropTimeLeft = jsub(s->s_itemDropTimeLeft, s->s_frameMs);
  if (s->s_itemDropTimeLeft > 0) return;
  switch (s->s_itemDropState) {
    case kToSpot:
      s->s_itemDropState = kAtSpot;
      s->s_itemDropTimeLeft = s->s_itemDropDuration = kHoldMs;
      break;
    case kAtSpot:
      // Leaves the current position untouched, so the delivery below still gets the cell's place.
      setLeaving();
      deliverBubble(s->s_itemDropX, s->s_itemDropY);
      show(s->s_itemDropShadowActor, false);
      break;
    // Reached by kLeaving and kCrossing; the idle state has returned above.
    default:
      show(s->s_itemDropActor, false);
      show(s->s_itemDropShadowActor, false);
      s->s_itemDropState = kIdle;
      s->s_attachSpotBubble = nullptr;
      cGameEvents::pushEvent(EVENT_ITEM_DROP_LEFT);
      break;
  }
}

void cGameMechanics::hitItemDrop(Bubble* shot) {
  StaticClass* s = getStatics();
  if (!shot || s->s_itemDropState == kIdle) return;
  // The hit box is 80 by 40 px around the carrier: at (200, 100) it spans 160 to 240 and 80 to
  // 120.
  if (!shot->overlapsRect(s->s_itemDropX - 40, s->s_itemDropY - 20, 80, 40)) return;
  if (s->s_itemDropHitThisFlight) {
    // A carrier scores once a flight: a later shot only pops on it.
    shot->schedulePop(0, false);
    return;
  }
  s->s_itemDropHitThisFlight = true;
  // The hit animation plays once, and the flight loop of the same side is set to follow it.
  if (cActor* a = s->s_itemDropActor) {
    cActor::setAnim(a, s->s_itemDropAlt ? 3 : 2, ACTOR_STATE_ONCE, true);
    a->m_nextAnim = s->s_itemDropAlt ? 1 : 0;
    a->m_nextState = ACTOR_STATE_LOOP;
    a->m_kind = ACTOR_KIND_ANIM_QUEUED;
  }
  // Has an effect only on the way in. A hit during the hold still scores, but the bubble is
  // delivered.
  dropBubbleFromItem();
  hitScore(shot);
  cGameBoard::playSound(kSoundHit);
  countTargetHit();
}

void cGameMechanics::startItemThrower() {
  StaticClass* s = getStatics();
  if (isItemActive()) {
    s->s_itemCPending += 1;
    return;
  }
  if (!cGameBoard::pickRandomAttachSpot()) return;
  s->s_itemCPhase = kEntering;
  s->s_itemCFromLeft = s->s_lowShotDir == 3;
  const jint h = s->s_screenHeight;
  // Stands on the screen edge at mid height, give or take an eighth of the screen: with a height
  // of 640, roughly between 240 and 400.
  place(s->s_itemCActor, s->s_itemCFromLeft ? 0 : s->s_screenWidth,
        h / 2 + cGameMath::randomInt(-h / 8, h / 8));
  show(s->s_itemCActor, true);
  playThrower(s->s_itemCFromLeft ? THROWER_ENTER_LEFT : THROWER_ENTER_RIGHT);
}

void cGameMechanics::updateItemThrower() {
  StaticClass* s = getStatics();
  if (cGameEvents::takeEvent(EVENT_ITEM_THROWER_START)) startItemThrower();
  if (!isItemActive() && s->s_itemCPending > 0) {
    s->s_itemCPending -= 1;
    startItemThrower();
  }
  cActor* thrower = s->s_itemCActor;
  const jint tx = thrower ? thrower->m_x : 0, ty = thrower ? thrower->m_y : 0;
  // The throw begins this far inside the edge, measured from the thrower's actor.
  const jint inwards = s->s_itemCFromLeft ? kThrowInset : -kThrowInset;
  // Without its actor (the actor pool used up) the thrower's animations end at once.
  auto animEnded = [&] { return cGameEvents::takeEvent(EVENT_ITEM_THROWER_END) || !thrower; };
  switch (s->s_itemCPhase) {
    case kEntering:
      if (animEnded()) {
        // The code after the switch runs in this same update, so the throw already advances by one
        // frame here.
        s->s_itemCThrowing = true;
        s->s_itemCThrowMs = 0;
        place(s->s_itemCActor2, tx + inwards, ty);
        cActor::setAnim(s->s_itemCActor2, s->s_attachSpotKind, ACTOR_STATE_LOOP, true);
        show(s->s_itemCActor2, true);
        s->s_itemCPhase = kLeavingEdge;
        playThrower(s->s_itemCFromLeft ? THROWER_LEAVE_LEFT : THROWER_LEAVE_RIGHT);
      }
      break;
    case kLeavingEdge:
      // The flag is tested first, so the end event is not taken while the bubble is in the air.
      // The phase stays busy until both the throw and the exit are over, which keeps the spot from
      // being picked anew by a start request.
      if (!s->s_itemCThrowing && animEnded()) {
        s->s_itemCPhase = kThrowerIdle;
        show(thrower, false);
      }
      break;
    // A hit comes before the throw, so there is no bubble to wait for: the thrower goes straight
    // on to stepping out.
    case kThrowerHit:
      if (animEnded()) {
        s->s_itemCPhase = kLeavingEdge;
        playThrower(s->s_itemCFromLeft ? THROWER_LEAVE_LEFT : THROWER_LEAVE_RIGHT);
      }
      break;
    default:
      break;
  }
  if (!s->s_itemCThrowing) return;
  cActor* thrown = s->s_itemCActor2;
  const jint bx = thrown ? thrown->m_x : tx + inwards, by = thrown ? thrown->m_y : ty;
  // Checked on each update of the throw. A bubble whose cell is gone falls from where it is,
  // drifting inwards.
  if (spotLost()) {
    fallingBubble(bx, by, s->s_itemCFromLeft ? kFallSideSpeed : -kFallSideSpeed);
  } else {
    s->s_itemCThrowMs = jadd(s->s_itemCThrowMs, s->s_frameMs);
    if (s->s_itemCThrowMs < kThrowMs) {
      spotCell();
      const jint cx = jshr(s->s_cellPosX, 16), cy = jshr(s->s_cellPosY, 16);
      const jint x0 = tx + inwards, y0 = ty;
      // A straight line to the cell's present position: from x 60 to 260, after 75 of 300 ms, it
      // stands at 110.
      place(thrown, x0 + jdiv(jmul(cx - x0, s->s_itemCThrowMs), kThrowMs),
            y0 + jdiv(jmul(cy - y0, s->s_itemCThrowMs), kThrowMs));
      return;
    }
    deliverBubble(bx, by);
  }
  // Reached when the bubble was delivered and when it fell. Clearing the flag lets kLeavingEdge
  // finish.
  show(thrown, false);
  s->s_itemCThrowing = false;
}

void cGameMechanics::hitItemThrower(Bubble* shot) {
  StaticClass* s = getStatics();
  cActor* a = s->s_itemCActor;
  // The thrower can be hit only while stepping in; once the bubble is thrown, shots pass.
  if (!shot || !a || s->s_itemCPhase != kEntering) return;
  QXLibPlayer* p = a->m_player;
  ASprite* sprite = p ? p->m_sprite : nullptr;
  IntArray* r = s->s_rectScratch;
  if (!sprite || !r || r->m_length < 4 || p->m_anim < 0) return;
  // The scratch array is shared, so values left by another caller are wiped first.
  for (jint i = 0; i < 4; ++i) (*r)[i] = 0;
  sprite->getAFrameRect(p->m_anim, p->m_frame, 0, r, 0, true);
  // The rectangle of the frame now showing is relative to the actor and holds x, y, width and
  // height.
  if (!shot->overlapsRect(a->m_x + (*r)[0], a->m_y + (*r)[1], (*r)[2], (*r)[3])) return;
  playThrower(s->s_itemCFromLeft ? THROWER_HIT_LEFT : THROWER_HIT_RIGHT);
  s->s_itemCPhase = kThrowerHit;
  hitScore(shot);
  countTargetHit();
}
