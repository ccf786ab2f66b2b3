// The bundled launcher and aim-guide dots, driven by the launcher's own update and painted as play
// paints them: launcher_aim.png in the working folder shows a few hanging bubbles, the launcher
// aiming far to the left with its loaded and next bubble, and the long guide bouncing off the
// left wall and stopping short of a bubble, for a person to look at.
#include <gtest/gtest.h>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_data.h"
#include "game/framework/input.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "game/board/testing/bundled_board_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/constants.h"
#include "runtime/resources.h"

namespace {

constexpr jint kBoardPack = 79;
constexpr jint kBackdrop = 0x1B2A4A;

class LauncherPictureTest : public BundledBoardFixture {
 protected:
  void SetUp() override {
    BundledBoardFixture::SetUp();
    if (IsSkipped()) return;
    StaticClass* s = getStatics();
    s->s_keyState = newByteArray(kGameKeyCount);
    cGamePacks::openPack(getConstString(kBoardPack));
    load(SPRITE_LAUNCHER, 0, 1, true);
    load(SPRITE_AIM_DOTS, 1, 0xFF, false);
    load(SPRITE_POP_BURST, 4, 1, true);
    load(SPRITE_BUBBLES, 5, 1, true);
    cGamePacks::closeResourceStream();
    s->s_bubblePaintSprite = cGameSprites::spriteAt(SPRITE_BUBBLES);
    cGameBoard::createBubblePool();
    cGameBoard::createBunches();
    cGameBoard::computeFieldLines();
  }
};

TEST_F(LauncherPictureTest, TheLauncherAimsAndTheGuideBouncesOffTheWall) {
  StaticClass* s = getStatics();
  ASprite* launcher = cGameSprites::spriteAt(SPRITE_LAUNCHER);
  ASprite* dots = cGameSprites::spriteAt(SPRITE_AIM_DOTS);
  ASSERT_TRUE(launcher && dots);
  EXPECT_EQ(launcher->getAFrameCount(0), 51);
  EXPECT_GE(dots->getAFrameCount(1), 1);
  EXPECT_GE(dots->m_paletteCount, 7);

  // A short row of bubbles at the left, in the way of the bounced guide.
  cGameBoard::setBunchOrigin(0, 100 << 16, 370 << 16);
  cGameBoard::bunch(0)->m_type = 10;
  for (jint col = 0; col < 5; ++col) {
    Bubble* b = cGameBoard::createBubbleAt(col, 0, col, 0, 0);
    ASSERT_NE(b, nullptr);
    b->syncPixelPos();
  }
  cGameBoard::rebuildSpatialGrid();

  cGameLevelSupport::initShooterPosition();
  cGameLauncher::initShooter();
  s->s_aimGuideLong = 1;
  s->s_pointerX = 20;
  s->s_pointerY = 420;
  for (int i = 0; i < 12; ++i) {
    cActor::updateAll();
    cGameLauncher::updateAiming();
  }
  ASSERT_EQ(s->s_shooterState, SHOOTER_READY);
  int shown = 0;
  bool bounced = false;
  for (jint i = 0; i < AIM_GUIDE_DOTS; ++i) {
    cActor* d = static_cast<cActor*>((*s->s_aimGuideDots)[i]);
    if (d->m_flags & ACTOR_FLAG_HIDDEN) break;
    ++shown;
    if (i > 0 && d->m_x > static_cast<cActor*>((*s->s_aimGuideDots)[i - 1])->m_x) bounced = true;
  }
  EXPECT_GE(shown, 4);
  EXPECT_LT(shown, AIM_GUIDE_DOTS);  // stopped short of the row
  EXPECT_TRUE(bounced);

  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(480, 640);
  ASSERT_NE(image, nullptr);
  javax_microedition_lcdui_Graphics* g = newGraphics(image);
  s->s_drawGraphics = g;
  g->setColor(kBackdrop);
  g->fillRect(0, 0, 480, 640);
  cGameBoard::paintBubbles();
  cActor::paintList(1);
  const uint16_t* px = reinterpret_cast<const uint16_t*>(image->m_pixels->m_body);
  const jint pitch = image->m_stride / 2;
  const uint16_t backdrop = px[5 * pitch + 5];
  cActor* first = static_cast<cActor*>((*s->s_aimGuideDots)[0]);
  EXPECT_NE(px[first->m_y * pitch + first->m_x], backdrop);
  // The launcher's ring around the loaded bubble's place.
  EXPECT_NE(px[(640 - 76 + 22) * pitch + 240], backdrop);
  EXPECT_TRUE(writeRgb565Png("launcher_aim.png", px, 480, 640, pitch));
}

}  // namespace
