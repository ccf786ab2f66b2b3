// Tests of the pixel effects: the effect bits and their parameters, the effect path of module
// painting, and scaled drawing in strips.
#include "game/sprites/pixel_effects.h"

#include <gtest/gtest.h>

#include "game/sprites/asprite.h"
#include "game/sprites/testing/sprite_fixture.h"

using namespace spritetest;
using Rows = std::vector<std::string>;

namespace {

// Ten colours whose RGB565 forms differ, for pictures whose columns or rows can be told apart.
const std::vector<uint32_t> kColours = {0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFFF8FC00,
                                        0xFF00FCF8, 0xFFF800F8, 0xFFFFFFFF, 0xFF800000,
                                        0xFF008000, 0xFF000080};
const std::vector<std::pair<char, uint32_t>> kLegend = {
    {'0', kColours[0]}, {'1', kColours[1]}, {'2', kColours[2]}, {'3', kColours[3]},
    {'4', kColours[4]}, {'5', kColours[5]}, {'6', kColours[6]}, {'7', kColours[7]},
    {'8', kColours[8]}, {'9', kColours[9]}};

// Module 0: 10 x 10, column x in colour x; module 1: 10 x 10, row y in colour y; module 2:
// 400 x 100, rows 0-49 colour 0, rows 50-99 colour 1.
TestSprite effectSprite() {
  TestSprite t;
  std::vector<uint32_t> pal = {0x00FF00FF};
  for (uint32_t c : kColours) pal.push_back(c);
  t.palettes = {pal};
  Bytes columns, rows, bands;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      columns.push_back((uint8_t)(x + 1));
      rows.push_back((uint8_t)(y + 1));
    }
  }
  for (int i = 0; i < 40000; ++i) bands.push_back(i < 20000 ? 1 : 2);
  t.modules = {TestModule::image(10, 10, columns), TestModule::image(10, 10, rows),
               TestModule::image(400, 100, bands)};
  t.frames = {{{{0, 0, 0, 0}}}};
  return t;
}

}  // namespace

class PixelEffectsTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    cGamePixelEffects::initPixelEffects();
  }
  void setScale(jint percent) {
    cGamePixelEffects::setPixelEffect(PIXEL_EFFECT_SCALE, false);
    IntArray* params =
        static_cast<IntArray*>((*getStatics()->s_pixelEffectParams)[PIXEL_EFFECT_SCALE]);
    (*params)[1] = percent;
  }
  std::string row(jint x, jint y, jint w) { return picture(x, y, w, 1, kLegend)[0]; }
  std::string column(jint x, jint y, jint h) {
    std::string out;
    for (const std::string& r : picture(x, y, 1, h, kLegend)) out += r;
    return out;
  }
};

TEST_F(PixelEffectsTest, EffectBitsAndParameters) {
  StaticClass* s = getStatics();
  IntArray* params = static_cast<IntArray*>((*s->s_pixelEffectParams)[PIXEL_EFFECT_SCALE]);
  EXPECT_EQ((std::vector<jint>{(*params)[0], (*params)[1], (*params)[2]}),
            (std::vector<jint>{-1, 100, -1}));
  EXPECT_EQ(s->s_pixelEffectsReady, 1);
  EXPECT_EQ(s->s_backBufferImage, nullptr);

  cGamePixelEffects::setPixelEffect(3, false);  // a full-screen effect while they are off
  EXPECT_FALSE(cGamePixelEffects::isPixelEffectSet(3));
  EXPECT_EQ(s->s_pixelEffects & PIXEL_EFFECTS_FULL_SCREEN_MASK, 0);
  EXPECT_EQ(s->s_backBufferEffects, 8);
  EXPECT_TRUE(cGamePixelEffects::isBackBufferNeeded());
  cGamePixelEffects::setPixelEffect(7, false);
  cGamePixelEffects::setPixelEffect(40, false);  // no such bit
  EXPECT_EQ(s->s_pixelEffects, 0x80);
  (*params)[1] = 30;
  cGamePixelEffects::setPixelEffect(PIXEL_EFFECT_SCALE, true);
  EXPECT_EQ(cGamePixelEffects::scalePercent(), 100);
  EXPECT_TRUE(cGamePixelEffects::isPixelEffectSet(PIXEL_EFFECT_SCALE));
  javax_microedition_lcdui_Graphics* drawing = s->s_drawGraphics;
  cGamePixelEffects::updatePixelEffects(40);
  cGamePixelEffects::updatePixelEffects(25);
  EXPECT_EQ(s->s_pixelEffectTime, 65);
  EXPECT_EQ(s->s_drawGraphics, drawing);

  // With full-screen effects allowed the back buffer exists and takes the frame's drawing.
  s->s_fullScreenEffectsAllowed = true;
  cGamePixelEffects::initPixelEffects();
  ASSERT_NE(s->s_backBufferImage, nullptr);
  EXPECT_EQ(s->s_backBufferImage->getWidth(), 480);
  cGamePixelEffects::setPixelEffect(3, false);
  EXPECT_TRUE(cGamePixelEffects::isPixelEffectSet(3));
  cGamePixelEffects::updatePixelEffects(1);
  EXPECT_EQ(s->s_drawGraphics, s->s_backBufferGraphics);
  EXPECT_EQ(s->s_frameGraphics, s->s_backBufferGraphics);
}

TEST_F(PixelEffectsTest, ScaledModules) {
  for (bool images : {false, true}) {
    SCOPED_TRACE(images ? "Image" : "decoded");
    ASprite* sprite = loadSprite(effectSprite().encode(), 1, images, false);
    clearCanvas();
    setScale(100);  // the transformed block, unscaled
    sprite->paintModule(g(), 0, 0, 0, 1);
    EXPECT_EQ(row(0, 0, 11), "9876543210.");
    clearCanvas();
    setScale(101);  // 10 x 10 drawn 11 x 11, the first column and row doubled
    sprite->paintModule(g(), 0, 0, 0, 0);
    sprite->paintModule(g(), 1, 20, 0, 0);
    EXPECT_EQ(row(0, 0, 12), "00123456789.");
    EXPECT_EQ(column(20, 0, 12), "00123456789.");
    clearCanvas();
    setScale(50);  // 6 x 6 from columns 0, 1, 3, 5, 6, 8
    sprite->paintModule(g(), 0, 0, 0, 0);
    sprite->paintModule(g(), 0, 10, 0, 4);  // turned first: the columns become rows
    EXPECT_EQ(row(0, 5, 7), "013568.");
    EXPECT_EQ(column(0, 0, 7), "000000.");
    EXPECT_EQ(column(10, 0, 7), "013568.");
  }
}

TEST_F(PixelEffectsTest, LargeBlocksAreDrawnInStrips) {
  newCanvas(620, 160);
  ASprite* sprite = loadSprite(effectSprite().encode());
  setScale(150);  // 601 x 151 in strips of 66 rows
  sprite->paintModule(g(), 2, 5, 3, 0);
  // Destination row r shows source row r * 100 / 151: colour 0 up to row 75, then colour 1.
  EXPECT_EQ(column(5, 2, 153), "." + std::string(76, '0') + std::string(75, '1') + ".");
  EXPECT_EQ(column(605, 2, 153), "." + std::string(76, '0') + std::string(75, '1') + ".");
  EXPECT_EQ(row(4, 3, 603), "." + std::string(601, '0') + ".");
  EXPECT_EQ(row(4, 153, 603), "." + std::string(601, '1') + ".");

  // A block whose row cannot fit the strip buffer draws nothing.
  clearCanvas();
  IntArray* src = ASprite::decodeBuffer();
  std::string log = packtest::logged([&] {
    cGamePixelEffects::drawScaledRGB(g(), src, ASprite::transformBuffer(), 0, 0, 400, 1, 10000,
                                     false);
  });
  EXPECT_NE(log.find("does not fit"), std::string::npos);
  EXPECT_TRUE(canvasUntouched());
}

TEST_F(PixelEffectsTest, OtherModuleEffectsDrawNothing) {
  ASprite* sprite = loadSprite(effectSprite().encode());
  getStatics()->s_pixelEffects = 1 << 5;
  sprite->paintModule(g(), 0, 0, 0, 0);
  EXPECT_TRUE(canvasUntouched());
  getStatics()->s_pixelEffectsAllowed = false;  // effects off: the module is drawn plainly
  sprite->paintModule(g(), 0, 0, 0, 0);
  EXPECT_EQ(row(0, 0, 11), "0123456789.");
}
