// Every bundled level played through the real loading chain on the bundled archive: loaded and
// started on the board and its intro played without a fault or a complaint; a level's first
// frame painted to a picture; and rounds of shots taken straight from the pool, one won and one
// lost; and a shot aimed and fired with the keys through the launcher.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "game/framework/input.h"
#include "game/levels/level_data.h"
#include "game/play/testing/bundled_round_fixture.h"
#include "game/sprites/game_sprites.h"

namespace {

using playtest::runTarget;

constexpr jint kFieldFrameSprite = 56;

// The log without the lines about what the archive does not hold yet (packs and sprite entries
// that later content fills in, and what is missing because of them) and about the track chains
// that the level mechanics build.
std::string withoutMissingContent(const std::string& log) {
  static const char* const kExpected[] = {
      ": no such resource", " asked for while no pack is open",
      "pack panels has no entry", "no sprite 4 for the blended palette",
      "on the track is not built yet",
      // A first start, said in plain words: no fault.
      "nothing was saved yet, so the game starts anew",
  };
  std::string rest, line;
  std::istringstream in(log);
  while (std::getline(in, line)) {
    bool expected = false;
    for (const char* e : kExpected) expected |= line.find(e) != std::string::npos;
    if (!expected) rest += line + "\n";
  }
  return rest;
}

class BundledLevelsPlayTest : public BundledRoundFixture {
 protected:
  // A shot of kind taken from the pool at pixel (x, y), flying straight up at the shot speed.
  static Bubble* shootUp(jint kind, jint x, jint y) { return shoot(kind, x, y); }
  // The cluster bubbles of kind that are not popping.
  static int countOfKind(jint kind) {
    int n = 0;
    for (jint i = 0; i < getStatics()->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      n += b && b->inBunch() && !b->isPopping() && b->m_kind == kind;
    }
    return n;
  }
  // The play screen over a plain sky, in the field's frame, written to a picture.
  void paintScreen(const std::string& name) {
    g()->setColor(0x203050);
    g()->fillRect(0, 0, 480, 640);
    cGamePlayServices::paintPlayfield(0, 0, 0);
    if (ASprite* frame = cGameSprites::spriteAt(kFieldFrameSprite)) frame->paintFrame(g(), 1, 0, 0, 0);
    writePicture(name);
  }
};

TEST_F(BundledLevelsPlayTest, EveryLevelLoadsStartsOnTheBoardAndPlaysItsIntro) {
  EXPECT_EQ(withoutMissingContent(m_startupLog), "");
  StaticClass* s = getStatics();
  int levels = 0;
  for (jint world = 0; world < s->s_levelsPerWorld->m_length; ++world) {
    for (jint level = 0; level < (*s->s_levelsPerWorld)[world]; ++level) {
      SCOPED_TRACE("world " + std::to_string(world) + " level " + std::to_string(level));
      int steps = 0;
      std::string log = packtest::logged([&] {
        steps = loadLevel(world, level);
        for (int i = 0; i < 20; ++i) frame();
      });
      EXPECT_EQ(steps, cGameLoading::getLoadStepCount(LOAD_LEVEL));
      EXPECT_EQ(withoutMissingContent(log), "");
      // The walls stand 18 px in from the screen's edges and the field begins under the bar.
      EXPECT_EQ(s->s_fieldLeftX, 18 << 16);
      EXPECT_EQ(s->s_fieldRightX, 462 << 16);
      EXPECT_EQ(s->s_ceilingY, 40);
      if (s->s_levelType == kLevelTypeGrid || s->s_levelType == kLevelTypeDescending) {
        EXPECT_GT(cGameBoard::countNonEmptyBunches(true), 0);
      }
      // No bubble of a level starts beyond the walls or below the dead line.
      for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
        Bubble* b = cGameBoard::liveBubble(i);
        if (!b || !b->inBunch()) continue;
        EXPECT_GE(b->m_px, 18 - 1) << b->m_col << "," << b->m_row;
        EXPECT_LE(b->m_px, 462 + 1) << b->m_col << "," << b->m_row;
        EXPECT_LT(b->m_py, s->s_deadLineY) << b->m_col << "," << b->m_row;
      }
      EXPECT_LT(s->s_playPhase, PHASE_ROUND_END);
      runTarget(LOAD_LEAVE_LEVEL);
      ++levels;
    }
  }
  EXPECT_EQ(levels, 135);
}

TEST_F(BundledLevelsPlayTest, ALevelsFirstFramePaintsTheBoardInTheFieldFrame) {
  loadLevel(0, 0);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  ASSERT_NE(cGameSprites::spriteAt(kFieldFrameSprite), nullptr);
  paintScreen("bundled_level_first_frame.png");
  // Every cluster bubble is painted where it stands, under the top bar.
  const uint16_t sky = argbToRgb565(0xFF203050);
  for (jint i = 0; i < getStatics()->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b && b->inBunch() && b->m_py > 40) {
      EXPECT_NE(at(b->m_px, b->m_py), sky) << b->m_col << "," << b->m_row;
    }
  }
  EXPECT_NE(at(240, 10), sky);
}

TEST_F(BundledLevelsPlayTest, ShotsFromThePoolWinARoundAndLoseAnother) {
  StaticClass* s = getStatics();
  s->s_shotSpeed = SHOT_SPEED;
  // World 0's level 9 comes in two waves.
  loadLevel(0, 9);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  watchRoundEnd();
  // Each shot takes the colour of the lowest bubble and flies straight up into it: a pair, then
  // a group of three that pops and drops what hung from it, wave after wave.
  for (int shotNo = 0; shotNo < 400 && !roundOver(); ++shotNo) {
    Bubble* low = lowestBubble();
    if (!low) {
      frame();
      continue;
    }
    const jint kind = low->isPlain() ? low->m_kind : jrem(shotNo, 7);
    shootUp(kind, low->m_px, 600);
    settle();
  }
  expectRoundEnd(true);
  EXPECT_GT(s->s_score, 0);
  // Every wave of the level was built by the board's field update and cleared.
  EXPECT_GT(s->s_gridWaveCount, 1);
  EXPECT_GE(s->s_gridWave, s->s_gridWaveCount);

  // Another level: shots of two colours the field does not hold pile up under the middle until
  // the pile passes the dead line.
  runTarget(LOAD_LEAVE_LEVEL);
  loadLevel(0, 2);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  watchRoundEnd();
  cGameCensus::countBoardBubbles();
  std::vector<jint> absent;
  for (jint k = 0; k < 7; ++k) {
    if (!(s->s_colourMask & (1 << k))) absent.push_back(k);
  }
  ASSERT_GE(absent.size(), 2u);
  for (int shotNo = 0; shotNo < 60 && !roundOver(); ++shotNo) {
    Bubble* low = lowestBubble();
    shootUp(absent[shotNo % 2], low ? low->m_px : 240, 600);
    settle();
    // The dead line counts once the landing's half second of grace has passed (the hanging
    // cluster sinks with every bubble that joins it, so the pile reaches it in any case).
    for (int i = 0; i < 15 && !roundOver(); ++i) frame();
  }
  expectRoundEnd(false);
}

TEST_F(BundledLevelsPlayTest, AShotAimedAndFiredWithTheKeysLandsOnTheBoard) {
  StaticClass* s = getStatics();
  s->s_keyState = newByteArray(kGameKeyCount);
  s->s_pointerX = s->s_pointerY = -1;
  s->s_tapY = -1;
  auto key = [&](jint k, jbyte state) { (*s->s_keyState)[k] = state; };
  loadLevel(0, 0);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  for (int i = 0; i < 50 && s->s_shooterState != SHOOTER_READY; ++i) frame();
  ASSERT_EQ(s->s_shooterState, SHOOTER_READY);
  // The first level of the session made the launcher and the thrower with their sprites.
  ASSERT_NE(s->s_launcherActor, nullptr);
  ASSERT_NE(s->s_launcherActor->m_player, nullptr);
  EXPECT_EQ(s->s_launcherActor->m_player->m_sprite, cGameSprites::spriteAt(SPRITE_LAUNCHER));
  EXPECT_EQ(s->s_launcherActor->m_x, s->s_shooterX);
  EXPECT_EQ(s->s_launcherActor->m_y, s->s_shooterY - LAUNCHER_BUBBLE_RISE);
  ASSERT_NE(s->s_sceneActor1, nullptr);
  ASSERT_NE(s->s_sceneActor1->m_player, nullptr);
  EXPECT_NE(s->s_sceneActor1->m_player->m_sprite, nullptr);
  EXPECT_EQ(s->s_deadLineY, s->s_shooterY - 136);

  std::set<Bubble*> before;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b && b->inBunch()) before.insert(b);
  }
  // Left held for a few frames turns the launcher left (positive angles), within its limit.
  key(kKeyLeft, 2);
  for (int i = 0; i < 8; ++i) frame();
  key(kKeyLeft, 0);
  EXPECT_GT(s->s_aimAngle, 0);
  EXPECT_LE(s->s_aimAngle, s->s_aimLimit);
  frame();
  paintScreen("bundled_level_aimed.png");

  const jint kind = s->s_loadedKind;
  const jint scoreBefore = s->s_score;
  const int kindBefore = countOfKind(kind);
  key(kKeySelect, 1);
  frame();
  key(kKeySelect, 0);
  // The throw releases the shot on its frame event (at once where the thrower has no throw).
  for (int i = 0; i < 25 && s->s_shotsFired == 0; ++i) frame();
  ASSERT_EQ(s->s_shotsFired, 1);
  settle();
  EXPECT_EQ(s->s_looseBubbleSeen, 0);
  // The shot was taken into the cluster on the left half, above the dead line; where it
  // completed a group, the group pops and scores.
  Bubble* landed = nullptr;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b && b->inBunch() && !before.count(b)) landed = b;
  }
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(landed->m_kind, kind);
  EXPECT_LT(landed->m_px, s->s_shooterX);
  EXPECT_LT(landed->m_py, s->s_deadLineY);
  // After the pop's frames: the shot stays as one more of its colour, or it popped a group of
  // its colour with it and scored.
  for (int i = 0; i < 25; ++i) frame();
  const int after = countOfKind(kind);
  if (s->s_score > scoreBefore) {
    EXPECT_LT(after, kindBefore);
  } else {
    EXPECT_EQ(after, kindBefore + 1);
  }
  paintScreen("bundled_level_shot_landed.png");
}

}  // namespace
