// The bundled characters beside the launcher: pack #66 holds, for both looks of the choice grid,
// the two characters with every animation of both roles (the thrower and the commentator), each
// role's figure standing on its own side of the launcher; the throw releases the shot on its
// second animation frame and every figure goes back to its base animation by itself.
// scene_actors_look<row>_variant<column>.png in the working folder shows the launcher with the
// figures of each choice beside it, for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/board/testing/bundled_board_fixture.h"
#include "game/framework/input.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/constants.h"

namespace {

constexpr jint kCharacterPack = 66;
constexpr jint kBoardPack = 79;
constexpr jint kAnchorX = 240, kAnchorY = 640;
constexpr jint kDeadLineY = 503;
constexpr jint kLauncherHalfWidth = 52;  // the launcher's stand and its loaded bubble
constexpr jint kThrowAnim = 1;
constexpr jint kCalmAnim = 11;
constexpr jint kAnims = 21;

class BundledSceneActorsTest : public BundledBoardFixture {
 protected:
  void SetUp() override {
    BundledBoardFixture::SetUp();
    if (IsSkipped()) return;
    cGamePacks::openPack(getConstString(kBoardPack));
    load(SPRITE_LAUNCHER, 0, 1, true);
    load(SPRITE_BUBBLES, 5, 1, true);
    cGamePacks::closeResourceStream();
    StaticClass* s = getStatics();
    s->s_bubblePaintSprite = cGameSprites::spriteAt(SPRITE_BUBBLES);
    s->s_keyState = newByteArray(kGameKeyCount);
    cGameBoard::createBubblePool();
    cGameBoard::createBunches();
    cGameBoard::computeFieldLines();
  }

  // The sprites of choice (row, column), as the loading chain takes them, and the scene.
  static void choose(jint row, jint column) {
    StaticClass* s = getStatics();
    s->s_characterChoice = row;
    s->s_characterVariant = column;
    cGamePacks::openPack(getConstString(kCharacterPack));
    load(SPRITE_CHARACTER_A, row == 0 ? 0 : 3, 1, true);
    load(SPRITE_CHARACTER_B, row == 0 ? 1 : 4, 1, true);
    load(SPRITE_SCENE_FIGURE, row == 0 ? 2 : 5, 1, true);
    cGamePacks::closeResourceStream();
    s = getStatics();
    s->s_sceneActor1Sprite = s->s_sceneActor2Sprite = nullptr;
    s->s_sceneActor3Sprite = s->s_sceneActor4Sprite = nullptr;
    s->s_eventCount = 0;
    s->s_cooldownMs = 0;
    cGameLevelSupport::initShooterPosition();
    cGameSceneActors::initSceneActorSprites();
    cGameSceneActors::createSceneActors();
    cGameLauncher::initShooter();
  }

  static jint anim(cActor* a) { return a && a->m_player ? a->m_player->m_anim : -1; }
};

TEST_F(BundledSceneActorsTest, EveryLookHoldsBothRolesOnTheirSideOfTheLauncher) {
  IntArray* r = newIntArray(4);
  ASSERT_NE(r, nullptr);
  for (jint row = 0; row < 2; ++row) {
    choose(row, 0);
    for (jint slot : {SPRITE_CHARACTER_A, SPRITE_CHARACTER_B}) {
      SCOPED_TRACE("look " + std::to_string(row) + ", sprite " + std::to_string(slot));
      ASprite* sp = cGameSprites::spriteAt(slot);
      ASSERT_NE(sp, nullptr);
      ASSERT_GE(sp->getAnimCount(), kAnims);
      EXPECT_GE(sp->getAFrameCount(kThrowAnim), 2);
      for (jint k = 0; k < kAnims; ++k) {
        ASSERT_GE(sp->getAFrameCount(k), 1) << k;
        const bool thrower = k <= 8;
        for (jint f = 0; f < sp->getAFrameCount(k); ++f) {
          sp->getAFrameBounds(r, k, f, kAnchorX, kAnchorY, 0);
          const jint x0 = (*r)[0], y0 = (*r)[1], x1 = (*r)[2], y1 = (*r)[3];
          EXPECT_GT(x1 - x0, 20) << k;  // a figure, not an empty frame
          EXPECT_GT(y0, kDeadLineY) << k;
          EXPECT_LE(y1, kAnchorY) << k;
          if (thrower) {
            EXPECT_GE(x0, 0) << k;
            EXPECT_LT(x1, kAnchorX - kLauncherHalfWidth) << k;
          } else {
            EXPECT_GT(x0, kAnchorX + kLauncherHalfWidth) << k;
            EXPECT_LE(x1, 2 * kAnchorX) << k;
          }
        }
      }
    }
  }
}

TEST_F(BundledSceneActorsTest, TheThrowReleasesTheShotOnItsSecondFrameAndTheFiguresGoBack) {
  for (jint row = 0; row < 2; ++row) {
    for (jint column = 0; column < 2; ++column) {
      SCOPED_TRACE("choice " + std::to_string(row) + ", " + std::to_string(column));
      choose(row, column);
      StaticClass* s = getStatics();
      // The chosen column throws.
      EXPECT_EQ(s->s_sceneActor1Sprite,
                cGameSprites::spriteAt(column == 0 ? SPRITE_CHARACTER_A : SPRITE_CHARACTER_B));
      cActor* thrower = s->s_sceneActor1;
      cActor* talker = s->s_sceneActor2;
      ASSERT_TRUE(thrower && talker);
      cActor::updateAll();
      cGameSceneActors::playSceneActorsShot();
      // Not at once: the shot waits for the throw's second picture.
      EXPECT_FALSE(cGameEvents::isEventQueued(EVENT_RELEASE_SHOT));
      EXPECT_EQ(anim(thrower), kThrowAnim);
      EXPECT_EQ(anim(talker), 9);
      int released = -1, idle = -1, calm = -1;
      for (int frame = 1; frame <= 60; ++frame) {
        cActor::updateAll();
        if (released < 0 && cGameEvents::takeEvent(EVENT_RELEASE_SHOT)) released = frame;
        if (idle < 0 && anim(thrower) == 0) idle = frame;
        if (calm < 0 && anim(talker) == kCalmAnim) calm = frame;
      }
      // Within a few 40 ms frames, and the throw is over before a player can fire again.
      EXPECT_GE(released, 1);
      EXPECT_LE(released, 4);
      EXPECT_GT(idle, released);
      EXPECT_LE(idle, 12);
      EXPECT_GT(calm, 0);
      EXPECT_TRUE(cGameSceneActors::isSceneActor1Idle());
    }
  }
}

TEST_F(BundledSceneActorsTest, TheRoundEndsAndReactionsPlayOnTheRealSprites) {
  choose(1, 1);
  StaticClass* s = getStatics();
  // Pop streaks of 2, 3 and 4 and a run of misses: each reaction plays once, then the base.
  for (jint streak : {2, 3, 4}) {
    s->s_shotContactFlag = 1;
    s->s_popStreak = streak;
    cGameSceneActors::updateSceneActors();
    s->s_shotContactFlag = 0;
    EXPECT_EQ(anim(s->s_sceneActor2), 15 + streak) << streak;
    for (int i = 0; i < 60; ++i) cActor::updateAll();
    EXPECT_TRUE(cGameSceneActors::isSceneActor2InBaseAnim()) << streak;
  }
  cGameSceneActors::playSceneActorsRoundEnd(1);
  EXPECT_EQ(anim(s->s_sceneActor1), 8);
  EXPECT_EQ(anim(s->s_sceneActor2), 20);
  for (int i = 0; i < 100; ++i) cActor::updateAll();
  EXPECT_EQ(anim(s->s_sceneActor1), 8);  // the won loops go on
  EXPECT_EQ(anim(s->s_sceneActor2), 20);
}

TEST_F(BundledSceneActorsTest, TheFiguresStandBesideTheLauncherInEveryChoice) {
  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(480, 640);
  ASSERT_NE(image, nullptr);
  javax_microedition_lcdui_Graphics* g = newGraphics(image);
  ASSERT_NE(g, nullptr);
  for (jint row = 0; row < 2; ++row) {
    for (jint column = 0; column < 2; ++column) {
      choose(row, column);
      StaticClass* s = getStatics();
      s->s_drawGraphics = g;
      for (int i = 0; i < 3; ++i) {
        cActor::updateAll();
        cGameSceneActors::updateSceneActors();
      }
      g->setClip(0, 0, 480, 640);
      g->setColor(0x6AA0E0);
      g->fillRect(0, 0, 480, 640);
      for (jint list = 0; list < 8; ++list) cActor::paintList(list);
      const uint16_t* px = reinterpret_cast<const uint16_t*>(image->m_pixels->m_body);
      const jint pitch = image->m_stride / 2;
      const uint16_t sky = px[5 * pitch + 5];
      // A figure stands on each side of the launcher, on the ground of the play area.
      auto covered = [&](jint x0, jint x1) {
        int n = 0;
        for (jint y = 560; y < 636; ++y) {
          for (jint x = x0; x < x1; ++x) n += px[y * pitch + x] != sky;
        }
        return n;
      };
      EXPECT_GT(covered(0, kAnchorX - kLauncherHalfWidth), 1500);
      EXPECT_GT(covered(kAnchorX + kLauncherHalfWidth, 480), 1500);
      const std::string name =
          "scene_actors_look" + std::to_string(row) + "_variant" + std::to_string(column) + ".png";
      EXPECT_TRUE(writeRgb565Png(name.c_str(), px, 480, 640, pitch));
    }
  }
}

}  // namespace
