// The level entry's header, the scan of bunch types, the first load from a level pack and the
// reload of a later wave.
#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/testing/level_fixture.h"

using levels::Entry;
using levels::Header;

namespace {

class LevelReaderTest : public LevelFixture {};

TEST_F(LevelReaderTest, HeaderFillsItsStatics) {
  Header h;
  h.type = 6;
  h.flags = 1;
  h.theme = 513;
  h.repeats = -1;
  h.countdown = 3;
  h.collectible = -1;
  h.gradeTime = 600;
  h.bonus = 2500;
  h.slack = 300;
  h.pick[0] = 40;
  h.pick[1] = 10;
  h.pick[2] = 5;
  for (int i = 0; i < 22; ++i) h.weights[i] = i - 3;
  for (int i = 0; i < 13; ++i) h.params[i] = 100 * i + 7;
  h.intro = {{12, 0}, {13, 2}};
  h.won = {{20, 1}};
  h.lost = {{30, 4}, {31, 5}, {32, 6}};
  Entry e = h.encode();
  useLevel(e);

  StaticClass* s = st();
  EXPECT_EQ(s->s_levelType, 6);
  EXPECT_EQ(s->s_levelFlags, 1);
  EXPECT_EQ(s->s_levelTheme, 513);
  EXPECT_EQ(s->s_colourScriptRepeats, -1);
  EXPECT_TRUE(s->s_hudCountdown);
  EXPECT_EQ(s->s_levelCollectible, -1);
  EXPECT_EQ(s->s_gradeTime2, 600);
  EXPECT_EQ(s->s_gradeTime1, 900);
  EXPECT_EQ(s->s_timeBonus, 2500);
  EXPECT_EQ(s->s_pickRollChance, 40);
  EXPECT_EQ(s->s_pickRollChanceStart, 10);
  EXPECT_EQ(s->s_pickRollChanceStep, 5);
  EXPECT_EQ(values(s->s_pickColourWeights), h.weights);
  EXPECT_EQ(values(s->s_levelParams), h.params);
  EXPECT_EQ(s->s_levelSpecialKind, 607);
  EXPECT_EQ(s->s_tutorialMessageCount, 2);
  EXPECT_EQ(values(s->s_tutorialMessageTexts, 2), (std::vector<int>{12, 13}));
  EXPECT_EQ(values(s->s_tutorialMessageKinds, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(s->s_wonMessageCount, 1);
  EXPECT_EQ(values(s->s_wonMessageTexts, 1), (std::vector<int>{20}));
  EXPECT_EQ(s->s_lostMessageCount, 3);
  EXPECT_EQ(values(s->s_lostMessageTexts, 3), (std::vector<int>{30, 31, 32}));
  EXPECT_EQ(values(s->s_lostMessageKinds, 3), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(cursor(), (jint)e.size());
  EXPECT_EQ(s->s_levelDataBodyPos, 134 + 2 * 9 + 9 + 3 * 9);
}

// The parameter count: a short list leaves the rest 0, a long one is read whole so the messages
// after it are read from their place.
TEST_F(LevelReaderTest, ParameterCountsOfAnyLength) {
  for (int n : {0, 10, 13, 15, 40}) {
    Header h;
    h.params.clear();
    for (int i = 0; i < n; ++i) h.params.push_back(i + 1);
    h.intro = {{77, 0}};
    std::string log = packtest::logged([&] { useLevel(h.encode()); });
    std::vector<int> expected(13, 0);
    for (int i = 0; i < n && i < 13; ++i) expected[i] = i + 1;
    EXPECT_EQ(values(st()->s_levelParams), expected) << n;
    EXPECT_EQ(st()->s_tutorialMessageCount, 1) << n;
    EXPECT_EQ((*st()->s_tutorialMessageTexts)[0], 77) << n;
    EXPECT_EQ(log.find("level parameters") != std::string::npos, n > 13) << log;
  }
}

TEST_F(LevelReaderTest, MessageListsLongerThanTheirTablesKeepSix) {
  Header h;
  for (int i = 0; i < 8; ++i) h.intro.push_back({100 + i, i});
  h.won = {{55, 1}};
  std::string log = packtest::logged([&] { useLevel(h.encode()); });
  EXPECT_EQ(st()->s_tutorialMessageCount, 6);
  EXPECT_EQ(values(st()->s_tutorialMessageTexts), (std::vector<int>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(st()->s_wonMessageCount, 1);
  EXPECT_EQ((*st()->s_wonMessageTexts)[0], 55);
  EXPECT_NE(log.find("only 6 kept"), std::string::npos);
}

// A cut-short header or one whose counts run past the entry's end reads what is there, logs and
// never reads or writes out of bounds (the sanitizer build checks the last).
TEST_F(LevelReaderTest, DamagedHeadersReadSafely) {
  Header h;
  h.intro = {{1, 0}, {2, 0}};
  const Entry whole = h.encode();
  for (size_t cut : {size_t(0), size_t(1), size_t(40), size_t(60), size_t(113), size_t(120)}) {
    Entry e;
    e.b.assign(whole.b.begin(), whole.b.begin() + cut);
    std::string log = packtest::logged([&] { useLevel(e); });
    EXPECT_FALSE(log.empty()) << cut;
    EXPECT_LE(st()->s_tutorialMessageCount, 6) << cut;
  }
  Entry huge = Header{}.encode();
  huge.b.resize(113);
  huge.i32(0x7FFFFFFF);  // intro messages that the entry cannot hold
  std::string log = packtest::logged([&] { useLevel(huge); });
  EXPECT_NE(log.find("runs past the end"), std::string::npos);
  EXPECT_EQ(st()->s_tutorialMessageCount, 0);
}

TEST_F(LevelReaderTest, BunchTypeScanMarksOptionalSprites) {
  struct Case {
    std::vector<int> types;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {{2, 2, 7}, {1, 2, 4, 5}}, {{}, {}},       {{1}, {0}},      {{6, 9, 11}, {0}},
      {{3}, {3}},                {{5}, {6}},     {{0, 4, 8, 10, 12, 14}, {}},
  };
  for (const Case& c : cases) {
    Header h;
    Entry e = h.encode();
    e.s8((int)c.types.size());
    for (int t : c.types) levels::bunch(e, 500, 100, 1, t, {}, levels::line(3));
    useLevel(e);
    st()->s_levelOptionalSprites = newBoolArray(kOptionalSpriteCount);
    cGameLevels::readLevelMode0Data();
    std::vector<int> marked;
    for (int k = 0; k < kOptionalSpriteCount; ++k) {
      if ((*st()->s_levelOptionalSprites)[k]) marked.push_back(k);
    }
    EXPECT_EQ(marked, c.marked) << c.types.size();
    EXPECT_EQ(cursor(), (jint)e.size());
  }
}

TEST_F(LevelReaderTest, OtherLevelTypesOnlyMoveTheCursorToTheBody) {
  Header h;
  h.type = 6;
  Entry e = h.encode();
  e.s8(1);
  levels::bunch(e, 0, 0, 0, 2, {}, {});  // bytes that would mark sprites if they were scanned
  useLevel(e);
  st()->s_levelOptionalSprites = newBoolArray(kOptionalSpriteCount);
  st()->s_dataCursor = 3;
  cGameLevels::readLevelMode0Data();
  EXPECT_EQ(cursor(), st()->s_levelDataBodyPos);
  EXPECT_EQ(values(st()->s_levelOptionalSprites), std::vector<int>(7, 0));
}

class LevelPackTest : public LevelFixture {
 protected:
  // Serves the entries as the level pack of world 0.
  void serveWorld(const std::vector<Entry>& levels) {
    std::vector<packtest::Bytes> stored;
    for (const Entry& e : levels) stored.push_back(packtest::stored(e.b));
    addPack("world0", stored);
    (*st()->s_levelPackNames)[0] = packtest::str("world0");
  }
};

TEST_F(LevelPackTest, LoadLevelReadsTheEntryAndItsHeader) {
  Header a, b;
  a.type = 1;
  b.type = 7;
  b.won = {{3, 1}};
  Entry eb = b.encode();
  eb.raw({1, 2, 3});
  serveWorld({a.encode(), eb});
  st()->s_gridWave = 4;
  st()->s_gridWaveCount = 5;
  cGameLevels::loadLevel(1, 0);
  EXPECT_EQ(packtest::bytesOf(st()->s_levelData), eb.b);
  EXPECT_EQ(st()->s_levelType, 7);
  EXPECT_EQ(st()->s_wonMessageCount, 1);
  EXPECT_EQ(st()->s_levelDataBodyPos, (jint)eb.size() - 3);
  EXPECT_EQ(st()->s_gridWave, 0);
  EXPECT_EQ(st()->s_gridWaveCount, 1);
}

// A level the pack does not have, or a world without a pack, loads as an empty level that the
// level start reads through.
TEST_F(LevelPackTest, MissingLevelsLoadEmpty) {
  serveWorld({Header{}.encode()});
  for (auto [level, world] : {std::pair{5, 0}, std::pair{0, 11}, std::pair{0, 40}}) {
    std::string log = packtest::logged([&] { cGameLevels::loadLevel(level, world); });
    EXPECT_NE(log.find("level data:"), std::string::npos) << level << " " << world;
    EXPECT_EQ(st()->s_levelType, 0);
    log = packtest::logged([] { cGameLevels::startLevel(); });
    EXPECT_EQ(log.find("no data"), std::string::npos) << log;
    EXPECT_EQ(liveBubbles(), 0);
    EXPECT_EQ(st()->s_triggerCount, 0);
  }
}

// The wave reload re-reads the entry from its pack and builds the bubbles of the wave asked for;
// the kept entry and its body position stay.
TEST_F(LevelPackTest, WaveReloadBuildsTheLaterWave) {
  Header h;
  Entry e = h.encode();
  e.s8(3);
  levels::bunch(e, 500, 100, 0, 0, {}, levels::line(4, 1));
  levels::bunch(e, 500, 300, 0, 0, {}, levels::line(2, 2));
  levels::bunch(e, 500, 500, 2, 0, {}, levels::line(3, 3));
  e.i32(0).i32(0);
  serveWorld({Header{}.encode(), e});
  st()->s_worldIndex = 0;
  st()->s_levelIndex = 1;
  cGameLevels::loadLevel(1, 0);
  cGameLevels::startLevel();
  EXPECT_EQ(st()->s_gridWaveCount, 3);
  EXPECT_EQ(liveBubbles(), 6);
  ByteArray* kept = st()->s_levelData;
  const jint body = st()->s_levelDataBodyPos;

  // The field's bubbles are gone when the next wave is asked for.
  cGameBoard::resetBubblePool();
  st()->s_gridWave = 2;
  cGameLevels::loadLevelData();
  EXPECT_EQ(gridBubbles(), (std::vector<std::vector<int>>{{2, 0, 0, 3}, {2, 1, 0, 3}, {2, 2, 0, 3}}));
  EXPECT_EQ(bubbleValues([](const Bubble& b) { return b.m_lookDelay; }), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(st()->s_boardLooksChanged, 1);
  EXPECT_EQ(st()->s_levelData, kept);
  EXPECT_EQ(st()->s_levelDataBodyPos, body);
}

}  // namespace
