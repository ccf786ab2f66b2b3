// Targets on waypoint paths (level type 4): up to ten movers walk the paths of the level data,
// taking (path, item) pairs from a cyclic launch sequence; a shot that touches one pops on it,
// the first touch of a run scores and sends it flying off, and a carried item falls as a bubble
// that counts one target down.
#include "game/board/board.h"
#include "game/framework/static_init.h"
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
using levelread::row;

namespace {

constexpr jint kFigureDepth = 400;
constexpr jint kItemDepth = 300;
constexpr jint kHitBox = 30;
constexpr jint kFlyOffSpeed = 400;  // px per second sideways
constexpr jint kFlyOffRise = 60;    // px per second upwards
constexpr jint kSoundHit = 22;

cActor* actorAt(ObjectArray* a, jint i) { return cGameMechanics::actorIn(a, i); }

void releaseSlot(ObjectArray* a, jint i) {
  cActor::release(actorAt(a, i));
  cGameMechanics::setIn(a, i, nullptr);
}

// Takes the next (path, item) pair of the launch sequence for mover i; false when the sequence
// gives no usable path (the mover then stays idle).
bool launchMover(jint i) {
  StaticClass* s = getStatics();
  const jint len = s->s_moverSequenceLength;
  if (len < 1) return false;
  jint pos = s->s_moverSequencePos;
  if (pos < 0 || pos >= len) pos = 0;
  const jint path = get(s->s_moverSequence, pos, -1);
  // An odd sequence wraps inside a pair: its item is read from the sequence's start.
  const jint item = get(s->s_moverSequence, (pos + 1) % len, -1);
  s->s_moverSequencePos = (pos + 2) % len;
  if (path < 0 || path >= s->s_pathCount || get(s->s_pathLength, path) < 1) return false;
  put(s->s_moverState, i, path);
  put(s->s_moverItem, i, item);
  if (item >= 0) cActor::setAnim(actorAt(s->s_pathMoverActorsB, i), item, ACTOR_STATE_LOOP, true);
  put(s->s_moverSegment, i, 0);
  put(s->s_moverSegmentTime, i, 1);
  put(s->s_moverHit, i, false);
  if (!s->s_roundOver) s->s_moversLaunched += 1;
  return true;
}

}  // namespace

void cGameMechanics::recreatePathMoverActors() {
  StaticClass* s = getStatics();
  ASprite* flyers = cGameSprites::spriteAt(SPRITE_FLYERS);
  ASprite* items = cGameSprites::spriteAt(SPRITE_ITEM_BUBBLES);
  for (jint i = 0; i < kMoverCapacity; ++i) {
    releaseSlot(s->s_pathMoverActorsA, i);
    releaseSlot(s->s_pathMoverActorsB, i);
    put(s->s_moverHit, i, false);
    if (i >= s->s_moverCount) continue;
    cActor* figure = cActor::spawnAnim(flyers, 0, 0, 0, 0, kFigureDepth, ACTOR_STATE_ONCE, 1, 0);
    if (figure) {
      figure->m_nextAnim = 0;
      figure->m_nextState = ACTOR_STATE_ONCE;
      figure->m_kind = ACTOR_KIND_ANIM_QUEUED;
    }
    put(s->s_pathMoverActorsA, i, figure);
    cActor* item = cActor::spawnAnim(items, 0, 0, 0, 0, kItemDepth, ACTOR_STATE_LOOP, 1, 0);
    if (item) cActor::setVisible(item, false);
    put(s->s_pathMoverActorsB, i, item);
  }
  s->s_moversLaunched = 0;
}

void cGameMechanics::releasePathMoverActors() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < kMoverCapacity; ++i) {
    releaseSlot(s->s_pathMoverActorsA, i);
    releaseSlot(s->s_pathMoverActorsB, i);
  }
}

void cGameMechanics::updatePathMovers() {
  StaticClass* s = getStatics();
  if (s->s_levelType != 4 || s->s_playFrames == 0) return;
  const jint frameMs = s->s_frameMs;
  for (jint i = 0; i < s->s_moverCount && i < kMoverCapacity; ++i) {
    if (get(s->s_moverState, i, -1) < 0 && !launchMover(i)) continue;
    const jint p = get(s->s_moverState, i);
    const jint length = get(s->s_pathLength, p);
    ByteArray* points = row<ByteArray>(s->s_pathWaypoints, p);
    IntArray* times = row<IntArray>(s->s_pathTimes, p);
    jint seg = get(s->s_moverSegment, i);
    if (length < 1 || seg < 0 || seg >= length) {
      put(s->s_moverState, i, -1);
      continue;
    }
    const jint w0 = get(points, seg), w1 = get(points, (seg + 1) % length);
    const jint x0 = get(s->s_waypointX, w0), y0 = get(s->s_waypointY, w0);
    const jint x1 = get(s->s_waypointX, w1), y1 = get(s->s_waypointY, w1);
    const jint T = get(times, seg);
    const bool right = x0 < x1;
    cActor* figure = actorAt(s->s_pathMoverActorsA, i);
    jint x = get(s->s_moverX, i), y = get(s->s_moverY, i);
    // The figure turns to its flying animation once its current one (a turn or the hit) ends.
    put(s->s_moverFacesRight, i, right);
    if (figure) {
      figure->m_nextAnim = right ? 1 : 0;
      figure->m_nextState = ACTOR_STATE_ONCE;
      figure->m_kind = ACTOR_KIND_ANIM_QUEUED;
    }

    if (!get(s->s_moverHit, i)) {
      jint t = get(s->s_moverSegmentTime, i);
      if (T > 0) {
        x = x0 + jdiv(jmul(x1 - x0, t), T);
        y = y0 + jdiv(jmul(y1 - y0, t), T);
      }
      t = jadd(t, frameMs);
      if (t > T) {
        seg += 1;
        t = 1;
        if (seg >= length) put(s->s_moverState, i, -1);
      }
      put(s->s_moverSegment, i, seg);
      put(s->s_moverSegmentTime, i, t);
    } else {
      x += jdiv(jmul(right ? kFlyOffSpeed : -kFlyOffSpeed, frameMs), 1000);
      y -= jdiv(jmul(frameMs, kFlyOffRise), 1000);
      if (x < 0 || x > s->s_screenWidth) put(s->s_moverState, i, -1);
    }
    put(s->s_moverX, i, x);
    put(s->s_moverY, i, y);
    if (figure) {
      figure->m_x = x;
      figure->m_y = y;
    }
    if (cActor* item = actorAt(s->s_pathMoverActorsB, i)) {
      item->m_x = x;
      item->m_y = y;
      cActor::setVisible(item, get(s->s_moverItem, i, -1) != -1);
    }
  }
}

void cGameMechanics::hitPathMovers(Bubble* shot) {
  StaticClass* s = getStatics();
  if (!shot) return;
  for (jint i = 0; i < s->s_moverCount && i < kMoverCapacity; ++i) {
    if (get(s->s_moverState, i, -1) < 0) continue;
    const jint x = get(s->s_moverX, i), y = get(s->s_moverY, i);
    if (!shot->overlapsRect(x - kHitBox / 2, y - kHitBox / 2, kHitBox, kHitBox)) continue;
    shot->schedulePop(0, false);
    if (!get(s->s_moverHit, i)) {
      put(s->s_moverHit, i, true);
      const bool right = get(s->s_moverFacesRight, i) != 0;
      cActor::setAnim(actorAt(s->s_pathMoverActorsA, i), right ? 3 : 2, ACTOR_STATE_ONCE, true);
      cGameLevelSupport::addScore(100, false);
      countTargetHit();
      cGameBoard::playSound(kSoundHit);
    }
    const jint item = get(s->s_moverItem, i, -1);
    if (item >= 0) {
      // With the pool used up the item is lost, but it still counts, so the level stays winnable.
      if (Bubble* b = cGameBoard::allocBubble()) {
        b->m_bunch = BUNCH_DETACHED;
        b->m_kind = item;
        b->m_x = jshl(x, 16);
        b->m_y = jshl(y, 16);
        b->m_vx = b->m_vy = 0;
        b->m_flags |= BUBBLE_FLAG_FALLING | BUBBLE_FLAG_DIRTY;
        b->syncPixelPos();
      }
      countTargetDown();
      put(s->s_moverItem, i, -1);
    }
  }
}
