// Level type 2: the ring rows pushed into cluster 0 (shift, colours, specials, the shell that
// goes), the rows due by shots or by an empty board, and the stages over injected frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/board/launcher.h"
#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "game/levels/testing/level_fixture.h"

using levels::Entry;

namespace {

struct Stage {
  int colours = 4, shots = 6, specials = 0, pops = 3;
  std::vector<int> kinds = {-1, -1, -1, -1, -1};
  int chance = 0, restart = 0, step = 0;
};

class StagesTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    StaticClass* s = st();
    s->s_levelType = kLevelTypeStages;
    s->s_ceilingY = 40;
    s->s_frameMs = 40;
    s->s_playPhase = 9;
  }

  // Parses a stage table of the given stages, with startRows rows made at the start.
  std::string parse(const std::vector<Stage>& stages, int startRows = 0) {
    Entry e;
    e.s8(startRows).i32((int)stages.size());
    for (const Stage& g : stages) {
      e.s8(g.colours).s8(g.shots).s8(g.specials).s8(g.pops);
      for (int k : g.kinds) e.s8(k);
      e.s8(g.chance).s8(g.restart).s8(g.step).s8(0).s8(0).s8(0);
      for (int i = 0; i < 10; ++i) e.s8(25 * (i % 4 + 1));
    }
    cGameBoard::resetBubblePool();
    cGameBoard::createBunches();
    return packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelParams); });
  }
  // The cluster's bubbles of a row that are not going, as (column, kind), by column.
  static std::vector<std::vector<int>> row(jint r) {
    std::vector<std::vector<int>> out;
    for (Bubble* b : gridBubbleList()) {
      if (b->m_row == r && !b->isPopping()) out.push_back({b->m_col, b->m_kind});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<int> columns(jint r) {
    std::vector<int> out;
    for (const auto& c : row(r)) out.push_back(c[0]);
    return out;
  }
  static std::vector<int> span(int from, int to) {
    std::vector<int> out;
    for (int c = from; c <= to; ++c) out.push_back(c);
    return out;
  }
  static bool isRing(const std::vector<std::vector<int>>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](auto& c) { return c[1] == kBubbleKindShell; });
  }
};

TEST_F(StagesTest, RowsAlternateTheirShiftAndColourTheOldRingRow) {
  parse({Stage{}});
  StaticClass* s = st();
  ASSERT_EQ(columns(0), span(-5, 5));
  // An even row: no shift; the old ring row moves down a row and takes four colours, but the
  // shell at its column -5 goes at once.
  cGameStages::generateLevelType2Rows();
  EXPECT_EQ(columns(0), span(-5, 5));
  EXPECT_TRUE(isRing(row(0)));
  EXPECT_EQ(columns(-1), span(-4, 5));
  for (const auto& c : row(-1)) EXPECT_TRUE(c[1] >= 0 && c[1] < 4) << c[0];
  EXPECT_EQ(cGameBoard::bunch(0)->m_x, 240 << 16);
  Bubble* anchor = cGameBoard::bunch(0)->m_anchor;
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->m_col, 0);
  EXPECT_EQ(anchor->m_row, 0);
  EXPECT_TRUE(anchor->m_flags & BUBBLE_FLAG_ANCHOR);
  int anchors = 0;
  for (Bubble* b : gridBubbleList()) anchors += (b->m_flags & BUBBLE_FLAG_ANCHOR) != 0;
  EXPECT_EQ(anchors, 1);
  for (Bubble* b : gridBubbleList()) {
    EXPECT_EQ((b->m_flags & BUBBLE_FLAG_NEVER_POPS) != 0, b->m_row == 0) << b->m_col << "," << b->m_row;
    EXPECT_TRUE(b->m_flags & kBubbleFlagRing);
  }
  // An odd row: shifted one column, its origin 18 px left; nothing goes.
  cGameStages::generateLevelType2Rows();
  EXPECT_EQ(columns(0), span(-5, 5));
  EXPECT_TRUE(isRing(row(0)));
  EXPECT_EQ(columns(-1), span(-4, 6));
  EXPECT_EQ(columns(-2), span(-3, 6));
  EXPECT_EQ(cGameBoard::bunch(0)->m_x, (240 - 18) << 16);
  EXPECT_EQ(s->s_type2RowsMade, 2);
  EXPECT_EQ(s->s_newRowMark, 3);
}

TEST_F(StagesTest, StartRowsAreMadeAtTheLevelStart) {
  parse({Stage{}}, 3);
  EXPECT_EQ(st()->s_type2RowsMade, 3);
  EXPECT_EQ(columns(0), span(-5, 5));
  // Rows 0 and 2 were even and lost their edge shell.
  EXPECT_EQ(row(-1).size(), 10u);
  EXPECT_EQ(row(-2).size(), 11u);
  EXPECT_EQ(row(-3).size(), 10u);
}

// With the special-row chance always winning, C caps the special columns of a row; the kinds
// come from the stage's mask.
TEST_F(StagesTest, SpecialColumnsOfARow) {
  for (int most : {1, 3}) {
    SCOPED_TRACE(most);
    Stage g;
    g.specials = most;
    g.kinds = {7, 9, -1, 0, 3};
    g.chance = 100;
    g.restart = 100;
    parse({g});
    std::set<int> counts;
    for (int r = 0; r < 12; ++r) {
      // An even row loses the shell at column -5, which may have been a pattern column.
      const bool odd = st()->s_type2RowsMade & 1;
      cGameStages::generateLevelType2Rows();
      int specials = 0;
      for (const auto& c : row(-1)) {
        if (c[1] >= 7) {
          EXPECT_TRUE(c[1] == 7 || c[1] == 9) << c[1];
          specials += 1;
        }
      }
      if (odd) {
        EXPECT_GE(specials, 1);
      }
      counts.insert(specials);
      // Rows far down are dropped to keep the pool from running out.
      for (Bubble* b : gridBubbleList()) {
        if (b->m_row < -2) b->detachFromBunch();
      }
    }
    if (most == 3) {
      EXPECT_GT(*counts.rbegin(), 1);
    }
    EXPECT_LE(*counts.rbegin(), most);
  }
}

TEST_F(StagesTest, ARowDueTakesThePreparedColours) {
  parse({Stage{}});
  StaticClass* s = st();
  for (jint c = 0; c < 11; ++c) (*s->s_rowColours)[c] = 5;
  s->s_type2PendingRows = 1;
  cGameStages::generateLevelType2Rows();
  for (const auto& c : row(-1)) EXPECT_EQ(c[1], 5) << c[0];
}

// Rows come due after B shots, or whenever only the ring row's eleven bubbles are live; each
// is made in the next frame.
TEST_F(StagesTest, RowsComeDueByShotsOrAnEmptyBoard) {
  parse({Stage{}});
  StaticClass* s = st();
  ASSERT_EQ(s->s_liveBubbleCount, 11);
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_type2PendingRows, 1);
  s->s_counter3780 = -3;
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_type2RowsMade, 1);
  EXPECT_EQ(s->s_type2PendingRows, 0);
  EXPECT_EQ(s->s_counter3780, 0);
  EXPECT_EQ(s->s_liveBubbleCount, 22);
  for (int shot = 1; shot <= 5; ++shot) {
    s->s_shotsSinceRow = shot;
    cGameStages::updateLevelType2();
    EXPECT_EQ(s->s_type2PendingRows, 0) << shot;
  }
  s->s_shotsSinceRow = 6;
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_type2PendingRows, 1);
  EXPECT_EQ(s->s_shotsSinceRow, 0);
  EXPECT_EQ(s->s_newRowMark, 0);
}

TEST_F(StagesTest, StageTargetsMoveOnOnePerFrame) {
  Stage first;
  first.pops = 4;
  Stage second;
  second.shots = 3;
  second.pops = 5;
  parse({first, second, Stage{}});
  StaticClass* s = st();
  s->s_specialPopCount = 2;
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_stageProgress, 50);
  s->s_specialPopCount = 9;  // enough for two stages
  const jint score = s->s_score;
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_type2Stage, 1);
  EXPECT_EQ(s->s_colourSetIndex, 1);
  EXPECT_EQ(s->s_specialPopCount, 0);
  EXPECT_EQ(s->s_score, score + 200);
  EXPECT_EQ(s->s_type2RowDelay, 11 / 3 + 1);
  EXPECT_EQ(s->s_stageProgress, 0);
  EXPECT_EQ(s->s_type2NoticeMs, 2000 - 40);
  for (int f = 0; f < 60; ++f) cGameStages::updateLevelType2();
  EXPECT_LE(s->s_type2NoticeMs, 0);
  EXPECT_EQ(s->s_type2Stage, 1);
  // A stage past the last keeps the last configuration.
  s->s_specialPopCount = 5;
  cGameStages::updateLevelType2();
  s->s_specialPopCount = 3;
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_type2Stage, 3);
  EXPECT_EQ(s->s_colourSetIndex, 2);
}

// A configuration with no shots per row or no pops to its target is refused at the level
// start: it takes 1 for each, so play never divides by 0.
TEST_F(StagesTest, AStageWithAZeroDivisorIsRefused) {
  Stage bad;
  bad.shots = 0;
  bad.pops = 0;
  const std::string log = parse({bad});
  EXPECT_NE(log.find("stage 0 has 0 shots per row and 0 pops"), std::string::npos) << log;
  StaticClass* s = st();
  EXPECT_EQ((*s->s_colourSetB)[0], 1);
  EXPECT_EQ((*s->s_colourSetD)[0], 1);
  s->s_specialPopCount = 1;
  s->s_shotsSinceRow = 1;
  cGameStages::updateLevelType2();
  EXPECT_EQ(s->s_type2Stage, 1);
  EXPECT_EQ(s->s_type2PendingRows, 1);
}

}  // namespace
