// Level type 8: a chain of single bubbles, one per cluster, travelling along a closed track of
// straight moves and quarter turns. The rear of the chain is pushed on at the level's speed;
// a popped bubble leaves a gap in front of which the chain stands still until the pushed rear
// part reaches it, and the gap's entries then leave the chain. The level is won when no cluster
// holds a bubble any more.
#include "game/board/board.h"
#include "game/framework/data_cursor.h"
#include "game/framework/game_math.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/event_queue.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

using R = cGameDataCursor;

constexpr jint kStraight = 0x10000;
constexpr jint kTurn = 0xC90F;
constexpr jint kSpacing = 0x5555;  // a third of a track unit between chain bubbles
constexpr jint kChainBunchType = 14;
// The bits a chain record may set: the data's own flags, never the board's running state.
constexpr jint kRecordFlagMask = 0x1FFF;

jint moveLength(jint code) { return code >= 0 && code < 4 ? kStraight : kTurn; }

// The end point of a move in 16.16 track units.
jint moveEndX(jint code) {
  switch (code) {
    case 0: return kStraight;
    case 2: return -kStraight;
    case 4: case 10: case 5: case 9: return kStraight / 2;
    case 6: case 8: case 7: case 11: return -kStraight / 2;
    default: return 0;
  }
}
jint moveEndY(jint code) {
  switch (code) {
    case 1: return kStraight;
    case 3: return -kStraight;
    case 5: case 9: case 6: case 8: return kStraight / 2;
    case 4: case 10: case 7: case 11: return -kStraight / 2;
    default: return 0;
  }
}
jint moveTurn(jint code) { return code >= 4 && code <= 7 ? 256 : (code >= 8 && code <= 11 ? -256 : 0); }

bool active(jint entry) {
  cGame_CBubbleBunch* c = cGameBoard::bunch(get(getStatics()->s_chainBunches, entry, -1));
  return c && c->m_active;
}

// The gap at entry j (track position p): once the pushed rear part has come up to the next
// active entry, the entries of the gap leave the chain.
void closeGap(jint j, jint p) {
  StaticClass* s = getStatics();
  for (jint k = j + 1; k < s->s_chainLength; ++k) {
    if (!active(k)) continue;
    jint g = jsub(jadd(p, s->s_trackStep), get(s->s_chainPositions, k));
    if (g > s->s_trackLength / 2) g = jsub(g, s->s_trackLength);
    if (g >= 0) cGameMechanics::removeLevelType8Rows(j, k - 1);
    return;
  }
}

}  // namespace

void cGameMechanics::buildTrackChain(ByteArray* data, jint records) {
  StaticClass* s = getStatics();
  const jint kept = s->s_chainLength;
  for (jint i = 0; i < records; ++i) {
    const jint kind = R::readByte(data);
    const jint flags = R::readShort(data);
    if (i >= kept) continue;
    if ((flags & ~kRecordFlagMask) != 0) {
      logMessage("level data: chain bubble %d flags 0x%x keep only 0x%x", i, flags & 0xFFFF,
                 flags & kRecordFlagMask);
    }
    if (cGame_CBubbleBunch* c = cGameBoard::bunch(i)) {
      c->m_type = kChainBunchType;
      // The clusters outlive levels: what an earlier level left in their parameters (a colour
      // of -1 has the anchor pick a random one) must not reach the chain.
      c->m_partner = -1;
      c->m_colourA = c->m_colourB = c->m_period = c->m_variant = 0;
      c->m_timer = c->m_timer2 = c->m_slideMs = c->m_delay = 0;
      c->m_vx = c->m_vy = c->m_angularSpeed = c->m_fallSpeed = 0;
      c->m_angle = 0;
      cGameBoard::setBunchRotation(c, 0);
    }
    Bubble* b = cGameBoard::allocBubble();
    if (!b) {
      logMessage("level data: no pool bubble for chain bubble %d", i);
      continue;
    }
    b->m_kind = kind;
    b->m_flags |= flags & kRecordFlagMask;
    cGameBoard::putBubbleInCell(b, i, 0, 0);
    b->m_flags |= BUBBLE_FLAG_RING;
  }
  s->s_trackStep = 0;
  s->s_trackScroll = 0;
  s->s_chainPositions = newIntArray(kept);
  s->s_chainBunches = newIntArray(kept);
  for (jint i = 0; i < kept; ++i) put(s->s_chainBunches, i, i);
  moveBunchesAlongTrack();
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    if (Bubble* b = cGameBoard::liveBubble(i)) {
      b->updateCellPosition();
      b->syncPixelPos();
      b->updateSpatialCell();
    }
  }
}

void cGameMechanics::updateLevelType8() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeTrack) return;
  const jint len = s->s_trackLength;
  s->s_trackStep = jdiv(jmul(s->s_frameMs, s->s_trackSpeed), 1000);
  s->s_trackScroll = jadd(s->s_trackScroll, s->s_trackStep);
  // Both ways round the loop: a chain pushed backwards wraps below the start as well.
  if (len > 0 && s->s_trackScroll >= len) s->s_trackScroll = jrem(s->s_trackScroll, len);
  if (len > 0 && s->s_trackScroll < 0) s->s_trackScroll = jadd(jrem(s->s_trackScroll, len), len);
  moveBunchesAlongTrack();
  if (!s->s_roundOver && cGameBoard::countNonEmptyBunches(false) == 0) {
    cGameEvents::pushEvent(EVENT_MECH_LEVEL_WON);
  }
}

void cGameMechanics::moveBunchesAlongTrack() {
  StaticClass* s = getStatics();
  ByteArray* moves = s->s_trackMoves;
  const jint n = moves ? moves->m_length : 0;
  // A track without moves has nowhere to take the chain: it stands at the track's start.
  if (n == 0 || s->s_trackLength <= 0) {
    for (jint j = 0; j < s->s_chainLength; ++j) {
      cGameBoard::setBunchOrigin(get(s->s_chainBunches, j, -1), s->s_trackOriginX, s->s_trackOriginY);
    }
    return;
  }
  jint mi = 0, start = 0, x = 0, y = 0, h = 0;
  jint p = s->s_trackScroll;
  bool seenActive = false;
  for (jint j = 0; j < s->s_chainLength; ++j) {
    while (jadd(start, moveLength(get(moves, mi))) <= p) {
      const jint code = get(moves, mi);
      x = jadd(x, moveEndX(code));
      y = jadd(y, moveEndY(code));
      h = jadd(h, moveTurn(code));
      start = jadd(start, moveLength(code));
      if (++mi >= n) {
        // Round the loop: the walk starts again from the track's start.
        mi = 0;
        start = x = y = h = 0;
        p = jsub(p, s->s_trackLength);
      }
    }
    const jint bunchIndex = get(s->s_chainBunches, j, -1);
    cGame_CBubbleBunch* c = cGameBoard::bunch(bunchIndex);
    if (!c || !c->m_active) {
      if (seenActive) {
        closeGap(j, p);
        return;
      }
      p = jadd(p, kSpacing);
      continue;
    }
    seenActive = true;
    const jint code = get(moves, mi);
    const jint d = jsub(p, start);
    const jint ox = jadd(jmul(jadd(cGameMath::curveX(code, d), x), kTrackUnitPx), s->s_trackOriginX);
    const jint oy = jadd(jmul(jadd(cGameMath::curveY(code, d), y), kTrackUnitPx), s->s_trackOriginY);
    cGameBoard::setBunchOrigin(bunchIndex, ox, oy);
    const jint a = moveTurn(code) == 0 ? 0 : jdiv(jmul(moveTurn(code), d), kTurn);
    c->m_angle = jshl(jdiv(jmul(jadd(h, a), 360), 1024), 8);
    cGameBoard::setBunchRotation(c, c->m_angle);
    put(s->s_chainPositions, j, p);
    p = jadd(p, kSpacing);
  }
}

void cGameMechanics::removeLevelType8Rows(jint from, jint to) {
  StaticClass* s = getStatics();
  const jint n = s->s_chainLength;
  if (from < 0 || to < from || to >= n) return;
  const jint gone = to - from + 1;
  for (jint i = from; i + gone < n; ++i) {
    put(s->s_chainBunches, i, get(s->s_chainBunches, i + gone));
    put(s->s_chainPositions, i, get(s->s_chainPositions, i + gone));
  }
  s->s_chainLength = n - gone;
}
