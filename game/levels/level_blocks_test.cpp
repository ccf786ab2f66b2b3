// The blocks of level types 2 and 4 to 8: their tables and start state, their limits, and the
// cursor left where the colour script begins.
#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/testing/level_fixture.h"

using levels::Entry;

namespace {

// Each test builds a level entry byte by byte, runs one block parser over it, and compares the
// shared statics, the board's bubbles or the captured log with values worked out by hand. A
// closing byte 42, where present, stands for whatever follows the block: the cursor must stop on
// it, at size() - 1, or the next part of the entry would be read from the wrong place. Several
// entries carry bad indexes or oversized counts on purpose, to show that the rest of the block is
// still read in step.
class LevelBlocksTest : public LevelFixture {};

// One 25-byte stage: colours, row limit, the special kinds and the rest numbered from 50.
void stage(Entry& e, int rowLimit, std::vector<int> kinds = {0, 0, 0, 0, 0}) {
  // The record is 4 + 5 + 16 = 25 bytes, so a kinds list of any length but five would shift
  // everything after it.
  e.s8(4).s8(rowLimit).s8(2).s8(6);
  for (int k : kinds) e.s8(k);
  // The values 50 to 65 are all different, so an expected value tells which byte it came from: 53
  // is byte 12 of the record, counted from 0.
  for (int i = 0; i < 16; ++i) e.s8(50 + i);
}

TEST_F(LevelBlocksTest, StageTable) {
  struct Case {
    int rowLimit, delay;
  };
  // The expected delay is 12 divided by the first stage's limit: 12 / 4 = 3 and 12 / 12 = 1.
  // Limits 0 and -5 count as 1 and give 12. The second stage's limit of 3 would give 4, so using
  // the wrong stage fails each case.
  for (const Case& c : {Case{4, 3}, Case{12, 1}, Case{0, 12}, Case{-5, 12}}) {
    Entry e;
    e.s8(0).i32(2);
    stage(e, c.rowLimit, {7, 9, 9, 0, -1});
    stage(e, 3, {8, 40, 6, 6, 6});
    e.s8(42);
    st()->s_ceilingY = 40;
    // The cases share one fixture, so the pool is emptied to leave only this case's eleven shells
    // to compare.
    cGameBoard::resetBubblePool();
    std::string log = packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelParams); });
    StaticClass* s = st();
    EXPECT_EQ(cursor(), (jint)e.size() - 1);
    EXPECT_EQ(s->s_colourSetCount, 2);
    EXPECT_EQ(s->s_type2RowDelay, c.delay) << c.rowLimit;
    EXPECT_EQ(s->s_counter3780, -c.delay);
    // A stage without shots per row is refused: it takes 1.
    EXPECT_EQ(log.find("shots per row and") != std::string::npos, c.rowLimit <= 0) << log;
    // A kind sets bit kind - 7: 7 and 9 give 1 + 4 = 5, the repeated 9 changes nothing, and 0 and
    // -1 set no bit. In the second stage 8 gives bit 1, and 40 adds no other: 40 - 7 = 33, which
    // is 1 modulo 32.
    EXPECT_EQ(values(s->s_colourSetMask, 2), (std::vector<int>{5, 2 | (1 << 1)}));
    EXPECT_EQ(values(s->s_colourSetB, 2), (std::vector<int>{c.rowLimit > 0 ? c.rowLimit : 1, 3}));
    EXPECT_EQ(values(s->s_colourSetE, 1), (std::vector<int>{50}));
    EXPECT_EQ(values(s->s_colourSetJ, 1), (std::vector<int>{55}));
    EXPECT_EQ(rowValues<ByteArray>(s->s_colourSetTriples, 1, 4), (std::vector<int>{56, 57, 58, 59}));
    EXPECT_EQ(rowValues<ByteArray>(s->s_colourSetPairs, 0, 6), (std::vector<int>{60, 61, 62, 63, 64, 65}));
    EXPECT_EQ(s->s_type2OriginY, 25 << 16);
    EXPECT_EQ(s->s_rowColours->m_length, 11);
    // Stage 0 is current, and the next row's colours are drawn from its four colours.
    EXPECT_EQ(s->s_colourSetIndex, 0);
    EXPECT_EQ(s->s_pickRollChance, 53);
    for (jint colour : values(s->s_rowColours, 11)) {
      EXPECT_TRUE(colour >= 0 && colour < 4) << colour;
    }
    // The anchor row: eleven shells in row 0 of bunch 0, centre first, then 1, -1, 2, -2, ...
    std::vector<std::vector<int>> anchor = {{0, 0, 0, 39}};
    for (int k = 1; k <= 5; ++k) {
      anchor.push_back({0, k, 0, 39});
      anchor.push_back({0, -k, 0, 39});
    }
    EXPECT_EQ(gridBubbles(), anchor);
    EXPECT_EQ(gridBubbleList()[3]->m_flags & 0x400004, 0x400004);
    EXPECT_EQ(cGameBoard::bunch(0)->m_x, 240 << 16);
    EXPECT_EQ(cGameBoard::bunch(0)->m_y, 25 << 16);
    // Every shell stands in its cell of the top row, 25 px down, the centre one included.
    EXPECT_EQ(gridBubbleList()[0]->m_py, 25);
    EXPECT_EQ(gridBubbleList()[0]->m_px, 240);
    // Columns are 37 px apart, so the second shell, in column 1, stands at 277. The bunch position
    // above is 16.16 fixed point, while these are whole pixels.
    EXPECT_EQ(gridBubbleList()[1]->m_px, 240 + 37);
  }
}

// With no stages the limit is not positive, so the divisor is logged and taken as 1, and the delay
// is again 12 / 1 = 12.
TEST_F(LevelBlocksTest, StageTableWithoutStagesRefusesItsDivisor) {
  Entry e;
  e.s8(0).i32(0);
  std::string log = packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelParams); });
  EXPECT_EQ(st()->s_colourSetCount, 0);
  EXPECT_EQ(st()->s_type2RowDelay, 12);
  EXPECT_NE(log.find("cannot divide"), std::string::npos);
}

TEST_F(LevelBlocksTest, PathsAndMovers) {
  Entry e;
  e.i32(3).s16(500).s16(250).s16(0).s16(1000).s16(-100).s16(500);
  e.i32(2);
  e.i32(2).s8(0).s16(1500).s8(2).s16(700);
  e.i32(3).s8(1).s16(100).s8(7).s16(200).s8(2).s16(300);  // waypoint 7 does not exist
  e.s8(4).s8(9);
  e.i32(4).s8(1).s8(-1).s8(5).s8(12);  // path 5 does not exist
  e.s8(42);
  StaticClass* s = st();
  std::string log = packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelType4); });
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  EXPECT_EQ(s->s_waypointCount, 3);
  // Coordinates are thousandths of a 480 by 640 area: 500 gives 240 across, 250 gives 160 down,
  // and -100 gives -48, so points off the field are kept.
  EXPECT_EQ(values(s->s_waypointX, 3), (std::vector<int>{240, 0, -48}));
  EXPECT_EQ(values(s->s_waypointY, 3), (std::vector<int>{160, 640, 320}));
  EXPECT_EQ(s->s_pathCount, 2);
  EXPECT_EQ(values(s->s_pathLength, 2), (std::vector<int>{2, 3}));
  // The missing waypoint 7 becomes 0 and keeps its place, so the path length stays 3 and each time
  // still belongs to its own waypoint.
  EXPECT_EQ(rowValues<ByteArray>(s->s_pathWaypoints, 1, 3), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(rowValues<IntArray>(s->s_pathTimes, 0, 2), (std::vector<int>{1500, 700}));
  EXPECT_EQ(s->s_moverCount, 4);
  EXPECT_EQ(s->s_targetsLeft, 9);
  EXPECT_EQ(s->s_targetsShown, 9);
  EXPECT_EQ(s->s_moverSequenceLength, 4);
  // Path 5 is replaced by 0, while -1 and 12 are stored unchanged, so a range check here must not
  // treat every value outside the two paths alike.
  EXPECT_EQ(values(s->s_moverSequence, 4), (std::vector<int>{1, -1, 0, 12}));
  // The four movers start at -1; the fifth element lies past the mover count and stays 0.
  EXPECT_EQ(values(s->s_moverState, 5), (std::vector<int>{-1, -1, -1, -1, 0}));
  EXPECT_EQ(s->s_moverSequencePos, 0);
  EXPECT_NE(log.find("path waypoint 7"), std::string::npos);
  EXPECT_NE(log.find("mover path 5"), std::string::npos);
}

TEST_F(LevelBlocksTest, ScrollingRows) {
  for (int speed : {20, -20}) {
    Entry e;
    levels::templates(e, {levels::line(2), levels::line(1), levels::line(3, 4)});
    e.i32(3).s16(100).s16(200).s16(300);
    e.i32(15).i32(speed).i32(40).i32(2000).i32(5000);
    e.s8(42);
    parseBlock(e, cGameLevels::parseLevelType5);
    StaticClass* s = st();
    EXPECT_EQ(cursor(), (jint)e.size() - 1);
    EXPECT_EQ(s->s_type5RowCount, 3);
    EXPECT_EQ(values(s->s_blockCounts, 3), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(rowValues<ByteArray>(s->s_blockTable2612, 2, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rowValues<ByteArray>(s->s_blockTable2620, 2, 3), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(values(s->s_type5RowY, 3), (std::vector<int>{64 << 16, 128 << 16, 192 << 16}));
    EXPECT_EQ(s->s_targetsLeft, 15);
    EXPECT_EQ(s->s_targetsShown, 15);
    EXPECT_EQ(s->s_type5RowSpeed, speed << 16);
    EXPECT_EQ(s->s_type5RowSpacing, 40 << 16);
    EXPECT_EQ(s->s_type5ItemDelayMin, 2000);
    EXPECT_EQ(s->s_type5ItemDelayMax, 5000);
    // Three rows spaced 40 apart span 120, and half of that is 60.
    EXPECT_EQ(s->s_type5HalfSpan, 60 << 16);
    // Rows lie 40 px apart for both directions; a negative speed moves the whole set 60 px right,
    // the same amount as the half span.
    const std::vector<int> xs = speed > 0 ? std::vector<int>{-30 << 16, 10 << 16, 50 << 16}
                                          : std::vector<int>{30 << 16, 70 << 16, 110 << 16};
    EXPECT_EQ(values(s->s_type5RowX, 3), xs);
    EXPECT_EQ(s->s_type5ItemTimer, -1);
  }
}

TEST_F(LevelBlocksTest, TimedDrops) {
  Entry e;
  levels::templates(e, {levels::line(3), levels::line(2)});
  e.i32(3);
  e.s8(1).i32(1000).s16(500).s8(7);
  e.s8(0).i32(4000).s16(250).s8(-7);
  e.s8(6).i32(9000).s16(1000).s8(3);  // template 6 does not exist
  e.s8(12).s8(8);
  e.s8(42);
  StaticClass* s = st();
  // A leftover value that is not 100 proves that the parser itself restores the health.
  s->s_type6Health = 3;
  std::string log = packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelType6); });
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  EXPECT_EQ(s->s_type6LineCount, 3);
  // The third drop names a missing template and falls back to template 0, yet keeps its own time,
  // position and speed.
  EXPECT_EQ(values(s->s_type6LineDef, 3), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(values(s->s_type6LineTime, 3), (std::vector<int>{1000, 4000, 9000}));
  EXPECT_EQ(values(s->s_type6LineX, 3), (std::vector<int>{240, 120, 480}));
  // The results fit a scale of 4/3 cut towards zero: 7 gives 9.33 and so 9, -7 gives -9 rather
  // than -10, and 3 gives exactly 4.
  EXPECT_EQ(values(s->s_type6LineSpeed, 3), (std::vector<int>{9, -9, 4}));
  EXPECT_EQ(s->s_type6LineDamage, 12);
  EXPECT_EQ(s->s_targetsLeft, 8);
  EXPECT_EQ(s->s_targetsShown, 8);
  EXPECT_EQ(s->s_type6Health, 100);
  EXPECT_EQ(s->s_type6NextLine, 0);
  EXPECT_EQ(s->s_type6Clock, 0);
  EXPECT_NE(log.find("dropped template 6"), std::string::npos);
}

TEST_F(LevelBlocksTest, TimedRows) {
  struct Case {
    int delay, clock;
  };
  // The expected clock equals the delay less two intervals of 3000, but not below 0: 10000 - 6000
  // = 4000, while 2000 - 6000 would be negative and gives 0.
  for (const Case& c : {Case{2000, 0}, Case{10000, 4000}}) {
    Entry e;
    levels::templates(e, {levels::line(4)});
    e.i32(3000).i32(c.delay).s16(35).i32(3).s8(0).s8(0).s8(0);
    e.s8(42);
    parseBlock(e, cGameLevels::parseLevelType7);
    StaticClass* s = st();
    EXPECT_EQ(cursor(), (jint)e.size() - 1);
    EXPECT_EQ(s->s_rowInterval, 3000);
    EXPECT_EQ(s->s_rowLaunchDelay, c.delay);
    EXPECT_EQ(s->s_rowFallSpeed, 35);
    EXPECT_EQ(s->s_rowTableCount, 3);
    EXPECT_EQ(s->s_rowClock, c.clock);
    EXPECT_EQ(s->s_targetsLeft, 3);
    EXPECT_EQ(s->s_rowsLaunched, 0);
  }
}

// The templates keep 7 of 20 bubbles each; more are read over so the rest of the block follows.
TEST_F(LevelBlocksTest, TemplatesBeyondTheirCapacity) {
  Entry e;
  std::vector<std::vector<levels::BubbleRecord>> many(9, levels::line(2));
  // This template alone exceeds the bubble limit, so the test covers too many bubbles in one
  // template as well as too many templates.
  many[0] = levels::line(25, 3);
  levels::templates(e, many);
  e.i32(3000).i32(500).s16(1).i32(14);
  for (int i = 0; i < 14; ++i) e.s8(i % 9);
  e.s8(42);
  std::string log = packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelType7); });
  StaticClass* s = st();
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  EXPECT_EQ(s->s_type5RowCount, 7);
  EXPECT_EQ(values(s->s_blockCounts), (std::vector<int>{20, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(s->s_rowInterval, 3000);
  EXPECT_EQ(s->s_rowTableCount, 12);
  // Fourteen rows are cut to twelve. Rows 7 and 8 name templates that were dropped and become 0;
  // row 9 is 0 in its own right, since 9 % 9 = 0.
  EXPECT_EQ(values(s->s_rowTable, 12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 2}));
  EXPECT_NE(log.find("9 row templates, only 7 kept"), std::string::npos);
}

TEST_F(LevelBlocksTest, TrackIsReadAndItsChainBuilt) {
  Entry e;
  e.s16(500).s16(100).s16(1500);
  e.i32(5).s8(0).s8(4).s8(1).s8(11).s8(3);
  e.i32(2).s8(1).s16(0x10).s8(2).s16(-1);
  e.s8(42);
  StaticClass* s = st();
  std::string log = packtest::logged([&] { parseBlock(e, cGameLevels::parseLevelType8); });
  EXPECT_EQ(cursor(), (jint)e.size() - 1);
  EXPECT_EQ(s->s_trackOriginX, 240 << 16);
  EXPECT_EQ(s->s_trackOriginY, 64 << 16);
  EXPECT_EQ(s->s_trackSpeed, (1500 << 16) / 1000);
  EXPECT_EQ(values(s->s_trackMoves), (std::vector<int>{0, 4, 1, 11, 3}));
  // In 16.16 fixed point, three of the five moves add 1.0 each and two add 0xC90F, about 0.785.
  EXPECT_EQ(s->s_trackLength, 3 * 0x10000 + 2 * 0xC90F);
  EXPECT_EQ(s->s_chainLength, 2);
  // One bubble in each of the first two clusters (type 14), the rear one at the track's start;
  // a record's flags never set the board's running bits.
  EXPECT_EQ(gridBubbles(), (std::vector<std::vector<int>>{{0, 0, 0, 1}, {1, 0, 0, 2}}));
  EXPECT_EQ(bunchValues(2, [](auto& c) { return c.m_type; }), (std::vector<int>{14, 14}));
  EXPECT_EQ(cGameBoard::bunch(0)->m_x, 240 << 16);
  // 0x5555 is just under a third of 65536, so 111 times it is just under 37 px. Writing 37 << 16
  // instead would miss by the rounding.
  EXPECT_EQ(cGameBoard::bunch(1)->m_x, (240 << 16) + 0x5555 * 111);
  // The second record's flags are -1, with every bit set, so a missing falling bit shows that the
  // record's flags are masked.
  EXPECT_EQ(bubbleValues([](auto& b) { return b.m_flags & (BUBBLE_FLAG_ITEM | BUBBLE_FLAG_FALLING); }),
            (std::vector<int>{BUBBLE_FLAG_ITEM, BUBBLE_FLAG_ITEM}));
  EXPECT_NE(log.find("keep only"), std::string::npos);
}

}  // namespace
