// Headless rounds of the bundled levels of types 1, 2 and 3 through the real loading chain:
// each won and lost by what decides it (the descending field by clearing down to row 0 or by
// its climbing line, the rows level by its countdown rule or the dead line, the boss level on
// an empty board by its countdown rule), with pictures of a descending field and of a stage
// notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/pack_reader.h"
#include "game/framework/text_pack.h"
#include "game/framework/typed_array.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "game/play/testing/bundled_round_fixture.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/asprite.h"
#include "runtime/constants.h"
#include "runtime/lang.h"

namespace {

using playtest::runTarget;

class LevelTypesPlayTest : public BundledRoundFixture {
 protected:
  // Shots in the colour of the lowest bubble, straight up into it, until the round ends.
  static void clearFromBelow(int shots) {
    for (int n = 0; n < shots && !roundOver(); ++n) {
      Bubble* low = lowestBubble();
      if (!low) {
        frame();
        continue;
      }
      shoot(low->isPlain() ? low->m_kind : jrem(n, 7), low->m_px, st()->s_shooterY - 40);
      settle();
    }
  }
  // Shots of two colours the board does not hold, piling up under the middle.
  static void pileUp(int shots) {
    cGameCensus::countBoardBubbles();
    jint absent[2] = {-1, -1};
    for (jint k = 0, n = 0; k < 7 && n < 2; ++k) {
      if (!(st()->s_colourMask & (1 << k))) absent[n++] = k;
    }
    ASSERT_GE(absent[1], 0);
    for (int n = 0; n < shots && !roundOver(); ++n) {
      Bubble* low = lowestBubble();
      shoot(absent[n % 2], low ? low->m_px : 240, st()->s_shooterY - 40);
      settle();
    }
  }
  void paintScreen(const std::string& name) {
    g()->setColor(0x203050);
    g()->fillRect(0, 0, 480, 640);
    cGamePlayServices::paintPlayfield(0, 0, 0);
    cActor::paintList(1);
    writePicture(name);
  }
  // The game's texts and the large font, as the splash screen loads them.
  static void loadTextsAndFont() {
    cGameTexts::loadTextPack(getConstString(268), 0);
    cGamePacks::openPack(getConstString(269));
    ASprite* font = ASprite::createFromPackEntry(1, 3, 0, 0, 0, 0, nullptr);
    Object* map = cGameTypedArrays::readPackEntryArrays(0);
    if (font && map && map->m_classId == kClass_ShortArray) font->setCharMap(static_cast<ShortArray*>(map));
    cGamePacks::closeResourceStream();
    (*st()->s_sprites)[4] = font;
  }
};

// World 3's first descending field (a climb every eight shots): shots clear it from below and it
// is won once only row 0 is left; again, shots of absent colours pile up to the launcher's line.
TEST_F(LevelTypesPlayTest, DescendingFieldIsWonAndLost) {
  loadLevel(3, 1);
  ASSERT_EQ(st()->s_levelType, kLevelTypeDescending);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  ASSERT_NE(cGameSprites::spriteAt(SPRITE_DESCENT_EDGE), nullptr);
  ASSERT_NE(st()->s_type3EdgeActorA, nullptr);
  ASSERT_NE(st()->s_type3EdgeActorB, nullptr);
  watchRoundEnd();
  const jint startLine = st()->s_shooterY;
  clearFromBelow(300);
  // The eighth shot made a climb due (the round's end came first).
  EXPECT_TRUE(st()->s_type3DropPending || st()->s_type3Offset < startLine);
  EXPECT_TRUE(st()->s_onlyTopRowLeft);
  expectRoundEnd(true);

  runTarget(LOAD_LEAVE_LEVEL);
  EXPECT_EQ(st()->s_type3EdgeActorA, nullptr);
  EXPECT_EQ(st()->s_type3EdgeActorB, nullptr);
  loadLevel(3, 1);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  watchRoundEnd();
  pileUp(80);
  expectRoundEnd(false);
}

// Three climbs into play: the edges, the sparks and the launcher stand on the raised line.
TEST_F(LevelTypesPlayTest, DescendingFieldIsPaintedOnItsLine) {
  loadLevel(3, 1);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  st()->s_type3Offset -= 3 * kDescentClimb;
  for (int i = 0; i < 30; ++i) frame();
  const jint line = 640 - 3 * kDescentClimb;
  EXPECT_EQ(st()->s_shooterY, line);
  EXPECT_EQ(st()->s_type3EdgeActorA->m_y, line);
  EXPECT_EQ(st()->s_deadLineY, line - 136);
  paintScreen("descending_field.png");
  // The rim of the line is drawn across the field.
  const uint16_t sky = argbToRgb565(0xFF203050);
  EXPECT_NE(at(60, line), sky);
  EXPECT_NE(at(420, line), sky);
}

// World 9's "Amethyst": rows come every few shots and the rule wins the round when the level's
// countdown (its parameter 3) runs out; shots of absent colours fill the field down to the dead
// line first.
TEST_F(LevelTypesPlayTest, RowsLevelIsWonByItsRuleAndLost) {
  loadLevel(9, 5);
  ASSERT_EQ(st()->s_levelType, kLevelTypeStages);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  EXPECT_EQ(st()->s_type2RowsMade, 3);
  const jint countdown = levelread::get(st()->s_levelParams, 3);
  ASSERT_GT(countdown, 0);
  watchRoundEnd();
  int frames = 0;
  for (; frames < countdown / 40 + 100 && !roundOver(); ++frames) frame();
  EXPECT_GT(frames * 40, countdown);
  expectRoundEnd(true);

  runTarget(LOAD_LEAVE_LEVEL);
  loadLevel(9, 5);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  watchRoundEnd();
  const jint rows = st()->s_type2RowsMade;
  pileUp(120);
  EXPECT_GT(st()->s_type2RowsMade, rows);
  expectRoundEnd(false);
}

// A stage met during play: the notice blinks at the screen's centre for two seconds.
TEST_F(LevelTypesPlayTest, StageNoticeIsPainted) {
  loadTextsAndFont();
  loadLevel(7, 2);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  st()->s_specialPopCount = 1000;
  frame();
  EXPECT_EQ(st()->s_type2Stage, 1);
  EXPECT_GT(st()->s_type2NoticeMs, 0);
  setSystemClock([]() -> uint32_t { return 0x100; });
  paintScreen("stage_notice.png");
  // The notice stands at the middle of the screen: the pixels there differ from the frame in
  // which it blinks off.
  const jint y = st()->s_screenHeight / 2;
  std::vector<uint16_t> on;
  for (jint x = 180; x < 300; ++x) {
    for (jint dy = -8; dy <= 8; ++dy) on.push_back(at(x, y + dy));
  }
  setSystemClock([]() -> uint32_t { return 0; });
  paintScreen("stage_notice_off.png");
  int changed = 0;
  size_t i = 0;
  for (jint x = 180; x < 300; ++x) {
    for (jint dy = -8; dy <= 8; ++dy) changed += at(x, y + dy) != on[i++];
  }
  setSystemClock(nullptr);
  EXPECT_GT(changed, 100);
}

// The boss level of world 11 builds no board; until its boss comes, its countdown rule wins it.
TEST_F(LevelTypesPlayTest, BossLevelWithoutBoardIsWonByItsRule) {
  loadLevel(11, 0);
  ASSERT_EQ(st()->s_levelType, kLevelTypeBoss);
  ASSERT_EQ(st()->s_levelScript, 3);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  EXPECT_EQ(cGameBoard::countNonEmptyBunches(true), 0);
  watchRoundEnd();
  int frames = 0;
  for (; frames < 4700 && !roundOver(); ++frames) frame();
  EXPECT_GT(frames * 40, 180000);
  expectRoundEnd(true);
}

}  // namespace
