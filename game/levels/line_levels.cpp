// Level types 5, 6 and 7 build their board from lines: a line is one of the level's row
// templates put into a cluster. Type 5 slides its lines sideways round a loop and refills an
// emptied line while it is off screen, with item drops crossing at random moments; type 6 starts
// lines at timed moments that fall and cost health at the bottom; type 7 announces rows with a
// growing preview and launches each into a free cluster after a delay. Each cluster that falls
// as a whole counts one target down.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;
using levelread::row;

namespace {

constexpr jint kRefillLook = 39;
constexpr jint kTimedLineCountdown = 4;
constexpr jint kTimedLineTop = -28;
constexpr jint kTimedRowBunchType = 13;
constexpr jint kTimedRowLaunchPercent = 20;
constexpr jint kPreviewBigFrames = 4;

bool holdsBubbles(jint i) {
  cGame_CBubbleBunch* c = cGameBoard::bunch(i);
  return c && c->m_active && c->m_count > 0;
}

// The first timed line not started yet, or the line count when every one has started.
jint firstUnstartedLine() {
  StaticClass* s = getStatics();
  jint i = 0;
  while (i < s->s_type6LineCount && get(s->s_type6LineTime, i, -1) < 0) ++i;
  return i;
}

}  // namespace

void cGameMechanics::updateLevelType5() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeScrolling) return;
  const jlong c = (jlong)(s->s_screenWidth & ~1) * 32768;
  const jlong half = s->s_type5HalfSpan;
  const jlong spacing = s->s_type5RowSpacing;
  for (jint i = 0; i < s->s_type5RowCount; ++i) {
    jlong x = (jlong)get(s->s_type5RowX, i) + (jlong)s->s_frameMs * s->s_type5RowSpeed / 1000;
    if (x > c + half) x = c - half;
    else if (x < c - half) x = c + half;
    put(s->s_type5RowX, i, (jint)x);
    if (!holdsBubbles(i)) {
      const bool offScreen = x < -spacing / 4 || x > (jlong)s->s_screenWidth * 65536 + spacing / 4;
      if (!s->s_roundOver && offScreen) {
        cGameBoard::addBubbleLine(i, i, (jint)x, get(s->s_type5RowY, i), 0, kRefillLook);
      }
    } else if (cGame_CBubbleBunch* b = cGameBoard::bunch(i)) {
      b->m_x = b->m_targetX = (jint)x;
    }
  }
  const jint timer = s->s_type5ItemTimer;
  if (timer >= 1 && timer - s->s_frameMs <= 0) {
    const jint h = cGameMath::randomBetween(s->s_type5ItemYMin, s->s_type5ItemYMax);
    launchItemDrop(h, (h & 1) == 0);
  } else if (timer < 0) {
    const jint span = s->s_type5ItemDelayMax - s->s_type5ItemDelayMin;
    s->s_type5ItemTimer = s->s_type5ItemDelayMin + (span > 0 ? cGameMath::random(span) : 0);
  }
  s->s_type5ItemTimer = jsub(s->s_type5ItemTimer, s->s_frameMs);
}

void cGameMechanics::startTimedLine(jint bunch, jint entry) {
  StaticClass* s = getStatics();
  if (entry < 0 || entry >= s->s_type6LineCount) return;
  cGame_CBubbleBunch* c = cGameBoard::bunch(bunch);
  if (!c) return;
  put(s->s_type6LineTime, entry, -1);
  c->m_countdown = kTimedLineCountdown;
  cGameBoard::addBubbleLine(get(s->s_type6LineDef, entry), bunch,
                            jshl(get(s->s_type6LineX, entry), 16), jshl(kTimedLineTop, 16), 0, -1);
  c->m_fallSpeed = jshl(get(s->s_type6LineSpeed, entry), 16);
  // The next line is the first one not started, whichever entry this was.
  s->s_type6NextLine = firstUnstartedLine();
}

void cGameMechanics::updateLevelType6() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeDrops) return;
  s->s_type6Clock = s->s_playFrames < 2 ? 0 : jadd(s->s_type6Clock, s->s_frameMs);
  if (!s->s_roundOver && s->s_targetsLeft != 0) {
    // An empty board takes the next line at once; with no cluster free it waits for one.
    if (cGameBoard::countNonEmptyBunches(false) == 0) {
      const jint next = firstUnstartedLine();
      const jint free = cGameBoard::findFreeBunch();
      if (next < s->s_type6LineCount && free >= 0) startTimedLine(free, next);
    }
    for (jint i = firstUnstartedLine(); i < s->s_type6LineCount; ++i) {
      const jint t = get(s->s_type6LineTime, i, -1);
      if (t < 0 || t > s->s_type6Clock) continue;
      const jint free = cGameBoard::findFreeBunch();
      if (free >= 0) {
        startTimedLine(free, i);
      } else {
        // Every cluster is busy: this line is lost, the later ones still come on time.
        put(s->s_type6LineTime, i, -1);
        s->s_type6NextLine = firstUnstartedLine();
      }
    }
    if (s->s_type6Health < 1) cGameEvents::pushEvent(EVENT_MECH_LEVEL_LOST);
  }
  showTargetCounter();
}

void cGameMechanics::onDeadLineType6(Bubble* b) {
  StaticClass* s = getStatics();
  if (!b || b->m_bunch < 0) return;
  s->s_targetsLeft += 1;
  s->s_type6Health -= s->s_type6LineDamage;
  cGameBoard::dropBunch(b->m_bunch, false);
}

void cGameMechanics::updateLevelType7() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeRows) return;
  s->s_rowClock = jadd(s->s_rowClock, s->s_frameMs);
  const jint interval = s->s_rowInterval;
  if (s->s_rowsAnnounced < s->s_rowTableCount &&
      (jlong)(s->s_rowsAnnounced + 1) * interval <= s->s_rowClock) {
    s->s_rowsAnnounced += 1;
  }
  if (s->s_rowsLaunched < s->s_rowTableCount &&
      (jlong)s->s_rowsLaunched * interval + s->s_rowLaunchDelay <= s->s_rowClock) {
    // A row due with every cluster busy waits for the first one to come free.
    const jint free = cGameBoard::findFreeBunch();
    if (free < 0) return;
    cGameBoard::addBubbleLine(get(s->s_rowTable, s->s_rowsLaunched), free,
                              jshl(s->s_screenWidth / 2, 16),
                              jshl(s->s_screenHeight * kTimedRowLaunchPercent / 100, 16),
                              kTimedRowBunchType, FRAME_HIDDEN);
    if (cGame_CBubbleBunch* c = cGameBoard::bunch(free)) c->m_fallSpeed = s->s_rowFallSpeed * 2;
    s->s_rowsLaunched += 1;
  }
}

void cGameMechanics::paintRowPreviews() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeRows) return;
  ASprite* sprite = cGameSprites::spriteAt(SPRITE_ROW_PREVIEWS);
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!sprite || !g) return;
  const jint d = s->s_rowLaunchDelay;
  const jint launchY = s->s_screenHeight * kTimedRowLaunchPercent / 100;
  for (jint r = s->s_rowsAnnounced; r >= s->s_rowsLaunched; --r) {
    if (r >= s->s_rowTableCount || r < 0) continue;
    jlong t = (jlong)s->s_rowClock - (jlong)s->s_rowInterval * r;
    jint scale = 256, angle = 0;
    // Without a delay a row launches as it is announced: its preview stands at full size.
    if (d > 0) {
      if (t < 0) t = 0;
      if (t > d) t = d;
      const jlong denom = 256 + (d - t) * 256 / d;
      scale = (jint)((131072 + denom) / (2 * denom));
      angle = (jint)(64 - 64 * t / d);
    }
    const jint baseY = cGameMath::cos256(angle) * launchY / 256;
    jint grow = (6 * (scale - 112) + 128) / 256;
    if (grow < 0) grow = 0;
    if (grow > 3) grow = 3;
    const jint def = get(s->s_rowTable, r);
    ByteArray* cols = row<ByteArray>(s->s_blockTable2612, def);
    ByteArray* rows = row<ByteArray>(s->s_blockTable2616, def);
    ByteArray* kinds = row<ByteArray>(s->s_blockTable2620, def);
    IntArray* flags = row<IntArray>(s->s_blockTable2624, def);
    const jint n = get(s->s_blockCounts, def);
    for (jint e = 0; e < n; ++e) {
      if (get(kinds, e) == BUBBLE_KIND_EMPTY_SHELL) continue;
      const jint col = get(cols, e), rowIndex = get(rows, e);
      const jint frame = ((get(flags, e) & BUBBLE_FLAG_BIG) ? kPreviewBigFrames : 0) + grow;
      const jint x = s->s_screenWidth / 2 + scale * (19 * rowIndex + 37 * col) / 256;
      const jint y = baseY - (scale * 33 * rowIndex + 128) / 256;
      sprite->paintFrame(g, frame, x, y, 0);
    }
  }
}
