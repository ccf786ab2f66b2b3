// The level start: the body read in order (block, colour script, trigger rules), the statics it
// resets, the field's walls from the frame sprite and the actors of the last round released.
#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/testing/level_fixture.h"
#include "game/sprites/actors.h"

using levels::Entry;
using levels::Header;

namespace {

class LevelStartTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    cActor::createPool();
    st()->s_sprites = newObjectArray(0, 63);
  }

  // A sprite whose frame 1 has seven rectangles, 5 and 6 of the widths given.
  ASprite* frameSprite(int left, int right) {
    spritetest::TestSprite t;
    t.flags |= SPRITE_FLAG_RECT_LISTS;
    t.palettes = {{0x00FF00FF, 0xFFFFFFFF}};
    t.modules = {spritetest::TestModule::image(2, 2, packtest::Bytes(4, 1))};
    std::vector<spritetest::TestFrame::Quad> rects(7, {0, 0, 4, 4});
    rects[5] = {0, 0, left, 10};
    rects[6] = {0, 0, right, 10};
    t.frames = {spritetest::TestFrame({{0, 0, 0, 0}}), spritetest::TestFrame({{0, 0, 0, 0}}, rects)};
    return loadSprite(t.encode());
  }

  // A body of colour script and trigger rules after the block bytes.
  static void scriptAndTriggers(Entry& e, const std::vector<int>& script,
                                const std::vector<std::vector<int>>& rules) {
    e.i32((int)script.size());
    for (int k : script) e.s8(k);
    e.i32((int)rules.size());
    for (const auto& r : rules) {
      for (int v : r) e.i32(v);
    }
  }
};

TEST_F(LevelStartTest, BodyIsReadInOrderAndTheRoundStartsClean) {
  StaticClass* s = st();
  ASprite* bubbles = frameSprite(1, 1);
  ASprite* walls = frameSprite(1, 1);
  ASprite* overlay = frameSprite(1, 1);
  (*s->s_sprites)[25] = bubbles;
  (*s->s_sprites)[38] = walls;
  (*s->s_sprites)[39] = overlay;
  (*s->s_sprites)[56] = frameSprite(30, 30);

  Header h;
  h.flags = 0x01;
  Entry e = h.encode();
  e.s8(1);
  levels::bunch(e, 500, 200, 0, 0, {}, {{0, 0, 2, 0}, {1, 0, kBubbleKindSpecial, 0}});
  scriptAndTriggers(e, {2, 5, 1},
                    {{1, 30, 0x1, 0x2, 0x4, 0x8, 50}, {0, 30, 0x10, 0, 0, 0, 0x109}});
  useLevel(e);
  s->s_shotsLostCount = 4;
  s->s_lastBubbleKind = 3;
  s->s_popStreak = 9;
  s->s_score = 1234;
  s->s_statMatches = 5;
  s->s_eventCount = 3;
  s->s_roundOver = true;
  s->s_playPhase = 12;
  s->s_levelFailCount = 2;

  std::string log = packtest::logged([] {
    cGameLevels::startLevel();
    cGameLevels::initLevelStage2();
  });
  EXPECT_EQ(log.find("no data"), std::string::npos) << log;
  EXPECT_EQ(cursor(), (jint)e.size());
  EXPECT_EQ(liveBubbles(), 2);
  EXPECT_EQ(s->s_specialCount, 1);
  EXPECT_EQ(values(s->s_colourScript, 3), (std::vector<int>{1, 5, 2}));
  // The launcher's first load took the loaded and the next kinds from the script's end.
  EXPECT_EQ(s->s_colourScriptLeft, 1);
  EXPECT_EQ(s->s_loadedKind, 2);
  EXPECT_EQ(s->s_nextKind, 5);
  EXPECT_EQ(s->s_colourScriptLength, 3);
  EXPECT_EQ(s->s_triggerCount, 50);
  EXPECT_EQ(values(s->s_triggerCode, 31), [] {
    std::vector<int> codes(30, 50);
    codes.push_back(0x109);
    return codes;
  }());
  EXPECT_EQ((*s->s_triggerCode)[49], 0x109);
  EXPECT_EQ((*s->s_triggerFlags)[0], 1);
  EXPECT_EQ((*s->s_triggerRequireFalling)[0], 0x8);
  EXPECT_EQ((*s->s_triggerRequireSet)[30], 0x10);

  EXPECT_EQ(s->s_bubblePaintSprite, bubbles);
  EXPECT_EQ(s->s_bubblePaintSprite2, walls);
  EXPECT_EQ(s->s_bubbleOverlaySprite, overlay);
  EXPECT_EQ(s->s_shotsLostCount, 0);
  EXPECT_EQ(s->s_lastBubbleKind, -1);
  EXPECT_EQ(s->s_popStreak, 0);
  EXPECT_EQ(s->s_score, 0);
  EXPECT_EQ(s->s_statMatches, 0);
  EXPECT_EQ(s->s_eventCount, 0);
  EXPECT_FALSE(s->s_roundOver);
  EXPECT_EQ(s->s_playPhase, 0);
  EXPECT_EQ(s->s_levelFailCount, 2);  // kept: not a stage level

  EXPECT_EQ(s->s_fieldMargin, 30);
  EXPECT_EQ(s->s_fieldMarginRight, 30);
  EXPECT_EQ(s->s_fieldLeftX, 48 << 16);
  EXPECT_EQ(s->s_fieldRightX, 432 << 16);
  EXPECT_EQ(s->s_fieldLeftEdge, 48);
  EXPECT_EQ(s->s_fieldRightInset, 48);
}

// Levels without a block, or of an unknown type, read the colour script right after the header.
TEST_F(LevelStartTest, LevelsWithoutBlockReadTheScriptAfterTheHeader) {
  for (int type : {1, 9, -4}) {
    Header h;
    h.type = type;
    Entry e = h.encode();
    scriptAndTriggers(e, {4, 4}, {{0, 1, 0, 0, 0, 0, 72}});
    useLevel(e);
    cGameLevels::startLevel();
    EXPECT_EQ(st()->s_colourScriptLength, 2) << type;
    EXPECT_EQ(st()->s_triggerCount, 1) << type;
    EXPECT_EQ((*st()->s_triggerCode)[0], 72) << type;
    EXPECT_EQ(cursor(), (jint)e.size()) << type;
  }
}

// A script longer than its table keeps its first kinds, and the trigger rules after it are read
// from their place; an enormous repeat stores the table full at once.
TEST_F(LevelStartTest, OverlongScriptAndRepeats) {
  Header h;
  h.type = 1;
  Entry e = h.encode();
  std::vector<int> script;
  for (int i = 0; i < 25; ++i) script.push_back(i);
  scriptAndTriggers(e, script, {{0, 0x7FFFFFFF, 0, 0, 0, 0, 9}, {0, 3, 0, 0, 0, 0, 10}});
  useLevel(e);
  std::string log = packtest::logged([] { cGameLevels::startLevel(); });
  StaticClass* s = st();
  EXPECT_EQ(s->s_colourScriptLength, 20);
  EXPECT_EQ((*s->s_colourScript)[19], 0);
  EXPECT_EQ((*s->s_colourScript)[0], 19);
  EXPECT_EQ(s->s_triggerCount, 50);
  EXPECT_EQ((*s->s_triggerCode)[49], 9);
  EXPECT_EQ(cursor(), (jint)e.size());
  EXPECT_NE(log.find("25 colour script kinds, only 20 kept"), std::string::npos);
}

TEST_F(LevelStartTest, ActorsOfTheLastRoundAreReleased) {
  StaticClass* s = st();
  auto box = [] { return cActor::spawnGradient(0, 0, 4, 4, 0, 0, 32, 1, 4); };
  s->s_type3EdgeActorA = box();
  s->s_type3EdgeActorB = box();
  s->s_introActor = box();
  s->s_popupActor = box();
  s->s_walkerActors = newObjectArray(0, 3);
  (*s->s_walkerActors)[1] = box();
  s->s_type3WarnFrames = 7;
  ASSERT_FALSE(cActor::isListEmpty(4));
  cGameLevels::initLevelStage2();
  EXPECT_TRUE(cActor::isListEmpty(4));
  EXPECT_EQ(s->s_type3EdgeActorA, nullptr);
  EXPECT_EQ(s->s_type3EdgeActorB, nullptr);
  EXPECT_EQ(s->s_introActor, nullptr);
  EXPECT_EQ(s->s_popupActor, nullptr);
  EXPECT_EQ((*s->s_walkerActors)[1], nullptr);
  EXPECT_EQ(s->s_type3WarnFrames, 0);
}

TEST_F(LevelStartTest, StageLevelsClearTheirFailCount) {
  for (int type : {2, 0}) {
    st()->s_levelType = type;
    st()->s_levelFailCount = 3;
    cGameLevels::initLevelStage2();
    EXPECT_EQ(st()->s_levelFailCount, type == 2 ? 0 : 3) << type;
  }
}

}  // namespace
