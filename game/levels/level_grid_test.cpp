// The bunch grid: bunch settings for every wave, bubbles for the wave being built, collectibles,
// tutorial goals, special and incoming slots, the full pool, and the descending field.
#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/testing/level_fixture.h"

using levels::BubbleRecord;
using levels::Entry;

namespace {

// Builds level entries byte by byte, runs them through the grid parsers and compares the bunches,
// bubbles and game statics that result. The fixture makes the special-bubble tables first, and its
// grid helper empties the bubble pool before a parse, so one test can parse several times. The
// wave being built and the level script are read from the statics, so a test sets them before it
// parses. Where the cursor stops is checked as well, because the data after the grid is read from
// there.
class LevelGridTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    cGameLevels::createSpecialSlots();
  }
  // A wave is built on a field whose bubbles are gone.
  void parseGrid(const Entry& e) {
    // The parser takes bubbles until the live count reaches the pool size and does not clear the
    // pool itself, so bubbles left from an earlier parse would be counted with the new ones.
    cGameBoard::resetBubblePool();
    parseBlock(e, cGameLevels::parseLevelGrid);
  }
  static std::vector<int> bunchParams(jint b) {
    const cGame_CBubbleBunch& c = *cGameBoard::bunch(b);
    return {c.m_partner, c.m_colourA, c.m_colourB, c.m_period, c.m_variant};
  }
};

TEST_F(LevelGridTest, BunchesOfEveryWaveGetSettingsOnlyTheWaveBuiltGetsBubbles) {
  Entry e;
  e.s8(3);
  // The position is in thousandths of the screen, followed by the wave and the type. The fourth
  // parameter is read as a short, so 1500 fits; the negative values check that signs survive.
  levels::bunch(e, 500, 250, 0, 1, {2, -3, 4, 1500, 5}, levels::line(2, 1));
  levels::bunch(e, 250, 500, 0, 0, {-1}, {{3, 1, 4, 0}});
  levels::bunch(e, 1000, 1000, 2, 9, {1, 1, 1, -2, 1}, levels::line(5, 6));
  e.s8(99);  // the first byte after the grid

  parseGrid(e);
  StaticClass* s = st();
  // Stopping on the 99 shows that the bubbles of wave 2, which are not built, were still read over
  // in full.
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  // The count is the highest wave named plus one: wave 2 gives 3, though no record names wave 1.
  EXPECT_EQ(s->s_gridWaveCount, 3);
  const auto type = [](const cGame_CBubbleBunch& c) { return c.m_type; };
  EXPECT_EQ(bunchValues(3, type), (std::vector<int>{1, 0, 9}));
  EXPECT_EQ(bunchParams(0), (std::vector<int>{2, -3, 4, 1500, 5}));
  EXPECT_EQ(bunchParams(2), (std::vector<int>{1, 1, 1, -2, 1}));
  const auto x = [](const cGame_CBubbleBunch& c) { return c.m_x; };
  const auto y = [](const cGame_CBubbleBunch& c) { return c.m_y; };
  // On the 480 by 640 screen, 500 becomes 500 * 480 / 1000 = 240, then shifted left by 16.
  EXPECT_EQ(bunchValues(3, x), (std::vector<int>{240 << 16, 120 << 16, 480 << 16}));
  EXPECT_EQ(bunchValues(3, y), (std::vector<int>{160 << 16, 320 << 16, 640 << 16}));
  EXPECT_EQ(bunchValues(3, [](const cGame_CBubbleBunch& c) { return c.m_targetX; }), bunchValues(3, x));
  EXPECT_EQ(bunchValues(3, [](const cGame_CBubbleBunch& c) { return c.m_targetY; }), bunchValues(3, y));
  EXPECT_EQ(gridBubbles(), (std::vector<std::vector<int>>{{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 3, 1, 4}}));
  // Bunch 2 has settings but no bubbles, because its records belong to wave 2 while wave 0 is
  // built.
  EXPECT_EQ(bunchValues(3, [](const cGame_CBubbleBunch& c) { return c.m_prevCount; }),
            (std::vector<int>{2, 1, 0}));
  // Each bubble stands at its cell: bunch 1's cell (3, 1) is (2 * 3 + 1) x 18.5 px right of the
  // origin and 33 px up.
  const std::vector<Bubble*> placed = gridBubbleList();
  // 7 x 18.5 is 129.5, and the expected pixel drops the half.
  EXPECT_EQ(placed[2]->m_px, 120 + 129);
  EXPECT_EQ(placed[2]->m_py, 320 - 33);
  // The parser adds the ring and dirty flags; the first wave has no look change.
  EXPECT_EQ(placed[0]->m_flags & (kBubbleFlagRing | kBubbleFlagDirty), kBubbleFlagRing | kBubbleFlagDirty);
  EXPECT_EQ(bubbleValues([](const Bubble& b) { return b.m_lookStep; }), (std::vector<int>{0, 0, 0}));

  // No record belongs to wave 1, so the field stays empty while the settings are still written.
  s->s_gridWave = 1;
  parseGrid(e);
  EXPECT_EQ(liveBubbles(), 0);
  EXPECT_EQ(bunchValues(3, type), (std::vector<int>{1, 0, 9}));
}

TEST_F(LevelGridTest, LaterWavesStartWithTheShellLookUnlessTheTutorialRunsThem) {
  Entry e;
  e.s8(1);
  levels::bunch(e, 500, 100, 1, 0, {}, levels::line(3));
  for (int script : {1, 2}) {
    st()->s_gridWave = 1;
    st()->s_levelScript = script;
    // The parser sets this flag but does not clear it, so the 1 from script 1 would otherwise
    // still stand in the script 2 pass.
    st()->s_boardLooksChanged = 0;
    parseGrid(e);
    // The delay is the bubble's index in its bunch record, so the three bubbles turn one update
    // after another.
    const std::vector<int> delays = script == 2 ? std::vector<int>{0, 0, 0} : std::vector<int>{0, 1, 2};
    const std::vector<int> states = script == 2 ? std::vector<int>{0, 0, 0} : std::vector<int>{9, 9, 9};
    EXPECT_EQ(bubbleValues([](const Bubble& b) { return b.m_lookDelay; }), delays) << script;
    EXPECT_EQ(bubbleValues([](const Bubble& b) { return b.m_lookStep; }), states) << script;
    EXPECT_EQ(st()->s_boardLooksChanged, script == 2 ? 0 : 1);
  }
}

TEST_F(LevelGridTest, CollectibleBubbles) {
  struct Case {
    int flags, collectible, found, kind;
  };
  // An item not yet found replaces the record's kind 4 with 37 or 38; one already found leaves the
  // 4. With both flags (0x1800) the first wins, giving 37. Indices -1 and 99 name no table entry
  // and count as not found.
  const Case cases[] = {
      {0x800, 5, 0, 37},  {0x800, 5, 1, 4},  {0x800, -1, 0, 37}, {0x1000, 5, 0, 38},
      {0x1800, 5, 0, 37}, {0x1000, 3, 1, 4}, {0x800, 99, 0, 37}, {0, 5, 0, 4},
  };
  for (const Case& c : cases) {
    st()->s_levelCollectible = c.collectible;
    for (jint i = 0; i < 15; ++i) (*st()->s_collectibles)[i] = 0;
    // The range check keeps the -1 and 99 cases from writing outside the table.
    if (c.collectible >= 0 && c.collectible < 15) (*st()->s_collectibles)[c.collectible] = c.found;
    Entry e;
    e.s8(1);
    levels::bunch(e, 0, 0, 0, 0, {}, {{0, 0, 4, c.flags}});
    parseGrid(e);
    EXPECT_EQ(gridBubbleList().at(0)->m_kind, c.kind) << c.flags << " " << c.collectible << " " << c.found;
  }
}

TEST_F(LevelGridTest, GoalFlagsSpecialSlotsAndIncomingSlots) {
  // Every goal starts at 1, so a 0 afterwards can only come from the parser: flag 0x20 clears goal
  // 0 and 0x80 clears goal 2.
  for (jint i = 0; i < 6; ++i) (*st()->s_tutorialGoalReached)[i] = 1;
  Entry e;
  e.s8(3);
  levels::bunch(e, 0, 0, 0, 5, {}, {{0, 0, 1, 0x20}, {1, 0, 1, 0x80}});
  std::vector<BubbleRecord> specials;
  for (int i = 0; i < 6; ++i) specials.push_back({i, 1, kBubbleKindSpecial, 0});
  levels::bunch(e, 0, 0, 0, 0, {}, specials);
  levels::bunch(e, 0, 0, 3, 7, {}, {});
  std::string log = packtest::logged([&] { parseGrid(e); });
  StaticClass* s = st();
  EXPECT_EQ(values(s->s_tutorialGoalReached), (std::vector<int>{0, 1, 0, 1, 1, 1}));
  EXPECT_EQ(s->s_specialCount, 5);
  // Slots are given in record order; the sixth special bubble is still placed but keeps -1, as the
  // two plain ones do.
  EXPECT_EQ(bubbleValues([](const Bubble& b) { return b.m_specialSlot; }),
            (std::vector<int>{-1, -1, 0, 1, 2, 3, 4, -1}));
  EXPECT_EQ(values(s->s_specialGroup), std::vector<int>(5, -1));
  EXPECT_EQ(values(s->s_specialFlag), std::vector<int>(5, 1));
  EXPECT_NE(log.find("more than 5 special bubbles"), std::string::npos);
  // Types 5 and 7 each count once, even for the bunch of wave 3, which is not being built.
  EXPECT_EQ(s->s_incomingSlotCount, 2);
}

// A wave with more bubbles than the pool: the pool fills, the rest are read over with one log
// line, and the byte after the grid is where the cursor stops.
TEST_F(LevelGridTest, FullPoolReadsToTheEndOfTheRecords) {
  Entry e;
  e.s8(2);
  levels::bunch(e, 0, 0, 0, 0, {}, levels::line(100, 2));
  levels::bunch(e, 0, 0, 0, 0, {}, levels::line(90, 3));
  e.s8(42);
  std::string log = packtest::logged([&] { parseGrid(e); });
  EXPECT_EQ(liveBubbles(), kBubblePoolSize);
  // The first bunch takes 100 of the 170 bubbles and the second the 70 left, so 20 records are
  // skipped.
  EXPECT_EQ(bunchValues(2, [](const cGame_CBubbleBunch& c) { return c.m_prevCount; }),
            (std::vector<int>{100, 70}));
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  size_t first = log.find("more than 170 bubbles");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("more than 170 bubbles", first + 1), std::string::npos);
}

// Counts beyond the tables are read through; counts beyond the entry stop at its end.
TEST_F(LevelGridTest, OversizedAndTruncatedGrids) {
  Entry e;
  e.s8(12);
  // Type 10: a plain cluster, whose anchor brings no ring of bubbles with it.
  for (int b = 0; b < 12; ++b) levels::bunch(e, 0, 0, 0, 10, {}, levels::line(b < 11 ? 1 : 190));
  e.s8(42);
  std::string log = packtest::logged([&] { parseGrid(e); });
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  // Ten bunches are kept with one bubble each; the 1 + 190 bubbles of the last two are only read
  // over.
  EXPECT_EQ(liveBubbles(), 10);
  EXPECT_NE(log.find("12 bunches, only 10 kept"), std::string::npos);

  Entry cut;
  cut.s8(2);
  levels::bunch(cut, 0, 0, 0, 0, {}, {});
  cut.s16(0).s16(0).s8(0).s8(0).raw({0, 0, 0, 0, 0}).i32(0x7FFFFFFF).s8(1);
  log = packtest::logged([&] { parseGrid(cut); });
  EXPECT_NE(log.find("runs past the end"), std::string::npos);
  EXPECT_EQ(liveBubbles(), 0);
}

TEST_F(LevelGridTest, DescendingFieldMovesTheWavesBunchToTheTop) {
  Entry e;
  e.s8(2);
  levels::bunch(e, 100, 100, 0, 0, {}, levels::line(1));
  levels::bunch(e, 100, 100, 1, 0, {}, levels::line(2));
  StaticClass* s = st();
  s->s_ceilingY = 40;
  // The wave number also serves as the index of the bunch to move, so wave 1 moves bunch 1.
  s->s_gridWave = 1;
  // The drop flag and spark timer start non-zero so that their reset shows.
  s->s_type3DropPending = true;
  s->s_type3SparkTimer = 9;
  cGameBoard::resetBubblePool();
  parseBlock(e, cGameLevels::parseLevelType3);
  EXPECT_EQ(cGameBoard::bunch(1)->m_x, 240 << 16);
  // The anchor goes 15 px above the ceiling: 40 - 15 = 25. Across, it takes half the screen width,
  // 240.
  EXPECT_EQ(cGameBoard::bunch(1)->m_y, 25 << 16);
  EXPECT_EQ(cGameBoard::bunch(1)->m_targetY, 25 << 16);
  // Bunch 0 keeps the place from its record: 100 * 480 / 1000 = 48.
  EXPECT_EQ(cGameBoard::bunch(0)->m_x, 48 << 16);
  EXPECT_TRUE(s->s_boardDirty);
  EXPECT_EQ(s->s_levelType3Value, 26);
  EXPECT_EQ(s->s_type3Offset, 640);
  EXPECT_EQ(s->s_type3ShownOffset, 640);
  EXPECT_FALSE(s->s_type3DropPending);
  EXPECT_EQ(s->s_type3SparkTimer, 0);
  EXPECT_EQ(liveBubbles(), 2);
}

}  // namespace
