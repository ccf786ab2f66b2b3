// Paints a sheet of the bundled effects and the drawing helpers into effects_sheet.png in the
// working folder, for a person to look at: the particle sprites' animation frames (the spark in
// its seven colours), effect definition 0 orbiting three points (one of them released), effect
// definition 1 bursting in each of the seven colours at several ages, on the play field's dark
// green and on a light sky, then gradient boxes, arrow heads, a thick curve, a dialog frame,
// translucent spans and a translucent triangle.
#include <gtest/gtest.h>

#include <cmath>

#include "game/framework/game_math.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/pixel_effects.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/constants.h"

namespace {

constexpr jint kWidth = 480;
constexpr jint kHeight = 800;

class EffectsSheetTest : public BundledGameFixture {};

void steps(jint n, jint ms) {
  getStatics()->s_frameMs = ms;
  for (jint i = 0; i < n; ++i) cGameEffects::updateEffectGroups();
}

}  // namespace

TEST_F(EffectsSheetTest, PaintsEveryEffectDefinitionAndDrawingHelper) {
  StaticClass* s = getStatics();
  cGamePixelEffects::initPixelEffects();
  cGameMath::seedRandom(11);
  if (!s->s_cosTable) {
    s->s_cosTable = newIntArray(65);
    for (jint i = 0; i <= 64; ++i) {
      (*s->s_cosTable)[i] = (jint)std::lround(256 * std::cos(2 * M_PI * i / 256));
    }
  }
  javax_microedition_lcdui_Image* sheet =
      javax_microedition_lcdui_Image::createImage(kWidth, kHeight);
  ASSERT_NE(sheet, nullptr);
  javax_microedition_lcdui_Graphics* g = newGraphics(sheet);
  s->s_drawGraphics = g;
  s->s_screenWidth = kWidth;
  s->s_screenHeight = kHeight;
  // Dark play-field green on the left, a light sky on the right, down to the helpers.
  g->setColor(0x022C00);
  g->fillRect(0, 0, kWidth / 2, 470);
  g->setColor(0x9FD4F0);
  g->fillRect(kWidth / 2, 0, kWidth / 2, 470);
  g->setColor(0x303848);
  g->fillRect(0, 470, kWidth, kHeight - 470);

  // The effect pack: definitions and the particle sprites of slots 6, 7, 8.
  cGamePacks::openPack(getConstString(75));
  cGameEffects::loadEffectDefinitions(cGamePacks::readPackEntry(0));
  s->s_sprites = newObjectArray(0, 63);
  (*s->s_sprites)[6] = ASprite::createFromPackEntry(1, 1, 0, 0, true, false, nullptr);
  (*s->s_sprites)[7] = ASprite::createFromPackEntry(2, 0x7F, 0, 0, false, false, nullptr);
  (*s->s_sprites)[8] = ASprite::createFromPackEntry(3, 1, 0, 0, true, false, nullptr);
  cGamePacks::closeResourceStream();
  ASSERT_GE(s->s_effectGroupDefs->m_length, 2);
  for (jint i = 6; i <= 8; ++i) ASSERT_NE((*s->s_sprites)[i], nullptr) << i;
  cGameEffects::createSpriteAnimPlayers();

  // The particle sprites' frames: glow and puff, then the spark in its
  // seven palettes, on both backgrounds.
  for (jint half = 0; half < 2; ++half) {
    const jint x0 = half * kWidth / 2 + 12;
    ASprite* glow = static_cast<ASprite*>((*s->s_sprites)[6]);
    ASprite* spark = static_cast<ASprite*>((*s->s_sprites)[7]);
    ASprite* puff = static_cast<ASprite*>((*s->s_sprites)[8]);
    for (jint f = 0; f < glow->getAFrameCount(0); ++f) {
      glow->paintAFrame(g, 0, f, x0 + f * 16, 14, 0);
    }
    for (jint f = 0; f < puff->getAFrameCount(0); ++f) {
      puff->paintAFrame(g, 0, f, x0 + 100 + f * 18, 14, 0);
    }
    for (jint p = 0; p < 7; ++p) {
      spark->m_currentPalette = p;
      for (jint f = 0; f < spark->getAFrameCount(0); ++f) {
        spark->paintAFrame(g, 0, f, x0 + f * 14, 40 + p * 16, 0);
      }
    }
  }

  // Definition 0 around three bubbles on each background; the last one released.
  jint orbit[6];
  for (jint i = 0; i < 6; ++i) {
    const jint x = (i % 3) * 75 + 130 + (i / 3) * kWidth / 2 - 60;
    const jint y = 180;
    g->setColor(i % 2 ? 0xE04040 : 0x3070E0);
    g->fillArc(x - 16, y - 16, 32, 32, 0, 360);
    orbit[i] = cGameEffects::startEffectGroup(x, y, 0, -1, -1);
    ASSERT_GE(orbit[i], 0);
  }
  steps(50, 40);
  for (jint i : {2, 5}) {
    static_cast<IntArray*>((*s->s_effectGroups)[orbit[i]])->operator[](EFFECT_GROUP_RELEASED) = 1;
  }
  steps(4, 40);  // the released ones 32 pixels further out
  for (jint i = 0; i < 6; ++i) cGameEffects::paintEffectGroup(orbit[i], 0);
  for (jint i = 0; i < 6; ++i) cGameEffects::stopEffectGroup(orbit[i]);
  steps(1, 40);

  // Definition 1 in the seven colours, at 80, 240 and 480 ms, on both backgrounds.
  const jint ages[3] = {2, 6, 12};
  for (jint row = 0; row < 3; ++row) {
    for (jint p = 0; p < 7; ++p) {
      const jint x = 20 + p * 64 + (p >= 4 ? 12 : 0);
      const jint y = 270 + row * 70;
      const jint grp = cGameEffects::startEffectGroup(x, y, 1, -1, -1);
      ASSERT_GE(grp, 0);
      steps(ages[row], 40);
      cGameEffects::paintEffectGroup(grp, p);
      cGameEffects::stopEffectGroup(grp);
      steps(1, 40);
    }
  }

  // The drawing helpers.
  cGameDrawing::fillGradientRect(10, 480, 100, 40, 0xFFD040, 0xC02020, GRADIENT_A_LEFT);
  cGameDrawing::fillGradientRect(120, 480, 100, 40, 0xFFD040, 0xC02020, GRADIENT_A_RIGHT);
  cGameDrawing::fillGradientRect(230, 480, 100, 40, 0x40E0FF, 0x102080, GRADIENT_A_TOP);
  cGameDrawing::fillGradientRect(340, 480, 100, 40, 0x40E0FF, 0x102080, GRADIENT_A_BOTTOM);
  cGameDrawing::fillGradientRect(450, 480, 0, 40, 0xFFFFFF, 0xFFFFFF, GRADIENT_A_LEFT);  // nothing
  g->setColor(0xFFFFFF);
  cGameDrawing::fillArrow(40, 570, ARROW_UP, 14);
  cGameDrawing::fillArrow(90, 545, ARROW_DOWN, 14);
  cGameDrawing::fillArrow(140, 557, ARROW_LEFT, 14);
  cGameDrawing::fillArrow(170, 557, ARROW_RIGHT, 14);
  cGameDrawing::drawBezierCurve(210, 590, 300, 500, 430, 590, 12, true, 0xFFFF60, 0xC08000);
  s->s_dialogX = 20, s->s_dialogY = 660, s->s_dialogWidth = 200, s->s_dialogHeight = 120;
  s->s_topBarY = 612;
  s->s_transitionTime = 200;
  cGameDrawing::paintDialogFrame(0x1C4A7A, 0xFFE080);
  cGameDrawing::resetClip();
  g->setClip(0, 0, kWidth, kHeight);
  // Translucent spans and a triangle over stripes.
  for (jint x = 250; x < 470; x += 20) {
    g->setColor((x / 20) % 2 ? 0xE0E0E0 : 0x202020);
    g->fillRect(x, 610, 10, 180);
  }
  cGameDrawing::setFillRowColour((jint)0x80FF4040);
  for (jint y = 615; y < 640; ++y) cGameDrawing::fillRowSpan(255 * 256, 465 * 256, y * 256);
  cGameDrawing::setFillRowColour((jint)0x9040FF60);
  cGameDrawing::fillTriangleRgb(360, 650, 260, 785, 465, 760);

  const uint16_t* pixels = reinterpret_cast<const uint16_t*>(sheet->m_pixels->m_body);
  ASSERT_TRUE(writeRgb565Png("effects_sheet.png", pixels, kWidth, kHeight, sheet->m_stride / 2));
}
