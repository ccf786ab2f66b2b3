// Level type 2: cluster 0 hangs from a ring row of eleven shells. Every few shots (or whenever
// only the ring row is left) a new ring row is pushed in above it: the old ring row takes real
// colours, a few special kinds in the rows that win the special-row chance, and the whole
// cluster moves down one row, the column shift alternating. Popping bubbles of former ring rows
// fills the stage target; each target met moves on to the next colour configuration, scores 200
// and shows the stage notice for two seconds.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;

namespace {

constexpr jint kRingKind = kBubbleKindShell;
constexpr jint kRingFlags = kBubbleFlagRing | BUBBLE_FLAG_NEVER_POPS;
constexpr jint kRingHalfWidth = 5;
constexpr jint kFirstSpecialKind = 7;
constexpr jint kOddRowShiftPx = 18;
constexpr jint kStagePoints = 200;
constexpr jint kNoticeMs = 2000;

jint stageValue(ByteArray* table) { return get(table, getStatics()->s_colourSetIndex); }

// The row shares the parse's refusal of a zero divisor: a stage value of 0 or less counts as 1.
jint stageDivisor(ByteArray* table) {
  const jint v = stageValue(table);
  return v > 0 ? v : 1;
}

// A bubble of the new ring row at (col, 1), standing at its cell from the start.
Bubble* ringBubble(jint col) {
  Bubble* b = cGameBoard::createBubbleAt(kRingKind, 0, col, 1, kRingFlags);
  if (!b) return nullptr;
  b->syncPixelPos();
  b->m_prevPx = b->m_px;
  b->m_prevPy = b->m_py;
  b->m_flags |= BUBBLE_FLAG_DIRTY;
  b->updateSpatialCell();
  return b;
}

// The columns -5..5 of this row's special pattern (none unless the special-row chance wins).
void choosePattern(bool pattern[kType2RowWidth]) {
  StaticClass* s = getStatics();
  for (jint i = 0; i < kType2RowWidth; ++i) pattern[i] = false;
  s->s_type2PatternChance += stageValue(s->s_colourSetG);
  const jint r = cGameMath::random(100);
  if (s->s_type2PatternChance <= r) return;
  s->s_type2PatternChance = stageValue(s->s_colourSetF);
  const jint most = stageValue(s->s_colourSetC);
  jint n = 1;
  while (n < most && n < kType2RowWidth && cGameMath::random(4) == 0) n += 1;
  for (jint k = kType2RowWidth; k > kType2RowWidth - n; --k) {
    jint pick = cGameMath::random(k);
    for (jint c = 0; c < kType2RowWidth; ++c) {
      if (pattern[c]) continue;
      if (pick-- == 0) {
        pattern[c] = true;
        break;
      }
    }
  }
}

// A special kind allowed by the stage's mask; -1 when the stage allows none.
jint randomSpecialKind() {
  const jint mask = levelread::get(getStatics()->s_colourSetMask, getStatics()->s_colourSetIndex);
  jint m = 0;
  for (jint b = 0; b < 31; ++b) m += (mask >> b) & 1;
  if (m == 0) return -1;
  jint pick = cGameMath::random(m);
  for (jint b = 0; b < 31; ++b) {
    if (!((mask >> b) & 1)) continue;
    if (pick-- == 0) return kFirstSpecialKind + b;
  }
  return -1;
}

// The kind a bubble of the old ring row in column col takes.
jint rowKind(jint col, const bool pattern[kType2RowWidth]) {
  StaticClass* s = getStatics();
  const jint slot = col + kRingHalfWidth;
  if (slot >= 0 && slot < kType2RowWidth && pattern[slot]) {
    const jint special = randomSpecialKind();
    if (special >= 0) return special;
  }
  if (s->s_type2PendingRows == 0) {
    const jint colours = stageValue(s->s_colourSetA);
    return colours > 0 ? cGameMath::random(colours) : 0;
  }
  return get(s->s_rowColours, slot);
}

}  // namespace

void cGameStages::generateLevelType2Rows() {
  StaticClass* s = getStatics();
  const jint p = s->s_type2RowsMade & 1;
  const jint shift = p == 1 ? -1 : 0;
  s->s_newRowMark = 3;
  s->s_shotLandedFlag = 1;
  s->s_boardDirty = 1;

  Bubble* anchor = ringBubble(shift);
  for (jint k = 1; k <= kRingHalfWidth; ++k) {
    ringBubble(shift + k);
    ringBubble(shift - k);
  }
  cGame_CBubbleBunch* c = cGameBoard::bunch(0);
  if (c && anchor) {
    if (c->m_anchor) c->m_anchor->m_flags &= ~BUBBLE_FLAG_ANCHOR;
    anchor->m_flags |= BUBBLE_FLAG_ANCHOR;
    c->m_anchor = anchor;
  }
  s = getStatics();
  const jint originX = s->s_screenWidth / 2 - (p == 1 ? kOddRowShiftPx : 0);
  cGameBoard::setBunchOrigin(0, jshl(originX, 16), s->s_type2OriginY);

  bool pattern[kType2RowWidth];
  choosePattern(pattern);

  if (s->s_liveBubbleCount == 0) {
    s->s_type2RowsMade += 1;
    return;
  }
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (!b || !b->inBunch()) continue;
    if (b->m_row == 0) {
      if (p == 0 && b->m_col == -kRingHalfWidth) {
        // The shell left over at the edge of an unshifted row goes at once.
        b->detachFromBunch();
        continue;
      }
      b->m_flags &= ~BUBBLE_FLAG_NEVER_POPS;
      b->m_kind = rowKind(b->m_col, pattern);
      b->m_flags |= BUBBLE_FLAG_DIRTY;
    }
    b->m_col -= shift;
    b->m_row -= 1;
  }
  s->s_type2RowsMade += 1;
}

void cGameStages::updateLevelType2() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeStages || s->s_roundOver) return;
  if (s->s_type2PendingRows > 0) {
    generateLevelType2Rows();
    s = getStatics();
    // The launcher's row indicator starts again.
    s->s_counter3780 = 0;
    s->s_type2PendingRows -= 1;
    cGameNextColour::generateRowColours();
    s = getStatics();
  }
  if (s->s_shotsSinceRow >= stageDivisor(s->s_colourSetB) || s->s_liveBubbleCount == kType2RowWidth) {
    s->s_newRowMark = 0;
    s->s_shotsSinceRow = 0;
    s->s_type2PendingRows += 1;
  }
  if (s->s_specialPopCount >= stageDivisor(s->s_colourSetD)) {
    s->s_type2Stage += 1;
    cGameNextColour::applyColourSet(s->s_type2Stage);
    cGameLevelSupport::addScore(kStagePoints, false);
    s = getStatics();
    s->s_type2NoticeMs = kNoticeMs;
    s->s_type2RowDelay = kType2RowWidth / stageDivisor(s->s_colourSetB) + 1;
  }
  s->s_stageProgress = jdiv(jmul(s->s_specialPopCount, 100), stageDivisor(s->s_colourSetD));
  if (s->s_type2NoticeMs > 0) s->s_type2NoticeMs -= s->s_frameMs;
}
