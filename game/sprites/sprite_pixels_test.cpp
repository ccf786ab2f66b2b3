// Tests of palettes and module pixels: the four palette formats, the nine pixel formats, writes
// kept inside the shared buffer, Images typed by their own module's pixels, the colour key, and
// the run-time palette changes.
#include <gtest/gtest.h>

#include "game/sprites/asprite.h"
#include "game/sprites/testing/sprite_fixture.h"

using namespace spritetest;
using packtest::logged;

namespace {

constexpr uint32_t kKey = 0x00FF00FF;

std::vector<uint32_t> decoded(ASprite* s, jint module, jint count) {
  std::vector<uint32_t> out;
  IntArray* pixels = s->getModulePixels(module);
  for (jint i = 0; pixels && i < count; ++i) out.push_back((uint32_t)(*pixels)[i]);
  return out;
}

std::vector<uint32_t> paletteOf(ASprite* s, jint p) {
  std::vector<uint32_t> out;
  IntArray* pal = s->palette(p);
  for (jint i = 0; pal && i < pal->m_length; ++i) out.push_back((uint32_t)(*pal)[i]);
  return out;
}

constexpr uint32_t C(uint32_t i) { return 0xFF000000u | i; }

}  // namespace

class SpritePixelsTest : public SpriteFixture {
 protected:
  // A sprite of one w x h image module with the given pixel data, its colours 0xFF0000cc (cc
  // the index) except colour 0, which is transparent.
  ASprite* oneModule(int format, int w, int h, Bytes data, jint colours = 16) {
    TestSprite t;
    std::vector<uint32_t> pal = {kKey};
    for (jint i = 1; i < colours; ++i) pal.push_back(0xFF000000u | (uint32_t)i);
    t.palettes = {pal};
    t.pixelFormat = format;
    t.modules = {TestModule::image(w, h, data)};
    t.frames = {{{{0, 0, 0, 0}}}};
    return loadSprite(t.encode());
  }
};

TEST_F(SpritePixelsTest, PaletteFormatsConvertToArgb) {
  struct Case {
    int format;
    uint32_t stored;
    uint32_t argb;
    bool transparency, partialAlpha;
  };
  const Case cases[] = {
      {PALETTE_8888, 0xFF123456, 0xFF123456, false, false},
      {PALETTE_8888, 0x80123456, 0x80123456, true, true},
      {PALETTE_8888, 0x00123456, 0x00123456, true, false},
      {PALETTE_8888, 0xFFFF00FF, kKey, true, false},  // the colour key, however it is stored
      {PALETTE_4444, 0x8F0A, 0x88FF00AA, true, true},
      {PALETTE_4444, 0xF123, 0xFF112233, false, false},
      {PALETTE_5515, 0x7FFF, 0x00F8F8F8, true, false},
      {PALETTE_5515, 0xFFFF, 0xFFF8F8F8, false, false},
      {PALETTE_6505, 0xF81F, 0x00F800F8, true, false},
      {PALETTE_6505, 0xFFFF, 0xFFF8FCF8, false, false},
      {PALETTE_6505, 0x07E0, 0xFF00FC00, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.format << " " << c.stored);
    TestSprite t;
    t.paletteFormat = c.format;
    t.palettes = {{c.stored}};
    t.modules = {TestModule::shape(0xFD, 0, 1, 1)};
    ASprite* s = loadSprite(t.encode());
    EXPECT_EQ(paletteOf(s, 0), (std::vector<uint32_t>{c.argb}));
    EXPECT_EQ((bool)s->m_hasTransparency, c.transparency);
    EXPECT_EQ((bool)s->m_hasPartialAlpha, c.partialAlpha);
  }
}

TEST_F(SpritePixelsTest, PixelFormatsDecodeTheirIndices) {
  struct Case {
    const char* name;
    int format;
    int w, h;
    Bytes data;
    std::vector<uint32_t> pixels;
  };
  const Case cases[] = {
      {"1 bit, 3 x 3 from 2 bytes", PIXELS_1BPP, 3, 3, {0xA5, 0x80},
       {C(1), kKey, C(1), kKey, kKey, C(1), kKey, C(1), C(1)}},
      {"2 bits", PIXELS_2BPP, 5, 1, {0x1B, 0xC0}, {kKey, C(1), C(2), C(3), C(3)}},
      {"4 bits, high nibble first", PIXELS_4BPP, 3, 1, {0x12, 0xF0}, {C(1), C(2), C(15)}},
      {"8 bits", PIXELS_8BPP, 2, 1, {7, 9}, {C(7), C(9)}},
      {"single pixels and runs", PIXELS_RUNS, 5, 1, {0x83, 0x05, 0x80, 0x09, 0x02, 0x01},
       {C(5), C(5), C(5), C(2), C(1)}},
      {"runs and literal spans", PIXELS_RUNS_LITERALS, 5, 1, {0x03, 0x02, 0x82, 0x01, 0x04},
       {C(2), C(2), C(2), C(1), C(4)}},
      {"packed runs, 16 colours", PIXELS_PACKED_RUNS, 4, 1, {0x25, 0x07}, {C(5), C(5), C(5), C(7)}},
      {"alpha stream", PIXELS_RUNS_ALPHA, 5, 1, {0x05, 0x03, 254, 4, 0x80, 0x11},
       {0x80000003, 0x80000003, 0x80000003, 0x80000003, 0x11000003}},
      {"alpha stream keeps the key", PIXELS_RUNS_ALPHA, 2, 1, {0x82, 0x00, 0x06, 0x40, 0x40},
       {kKey, 0x40000006}},
      {"indices beyond the palette", PIXELS_8BPP, 2, 1, {15, 200}, {C(15), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASprite* s = oneModule(c.format, c.w, c.h, c.data);
    ASSERT_EQ(s->m_moduleCount, 1);
    EXPECT_EQ(decoded(s, 0, c.w * c.h), c.pixels);
  }
  ASprite* s = oneModule(PIXELS_PACKED_RUNS, 3, 1, {0x08, 0x01}, 5);
  EXPECT_EQ(s->m_runBits, 3);  // five colours need three bits
  EXPECT_EQ(s->m_runMask, 7);
  EXPECT_EQ(decoded(s, 0, 3), (std::vector<uint32_t>{kKey, kKey, C(1)}));
  EXPECT_TRUE(s->m_hasTransparency);
}

TEST_F(SpritePixelsTest, WritesStayInsideTheSharedBuffer) {
  // A module of exactly 40000 pixels whose last byte or run goes past its end.
  struct Case {
    const char* name;
    int format;
    int w, h;
    Bytes data;
  };
  Bytes runs;
  for (int i = 0; i < 40000 / 100; ++i) runs.insert(runs.end(), {100, 1});
  runs.back() = 2;
  runs.insert(runs.end() - 2, {0x7F, 3});  // a last run of 127 where 100 would have been
  runs.erase(runs.end() - 2, runs.end());
  const Case cases[] = {
      {"1 bit, 7 pixels past the end", PIXELS_1BPP, 199, 201, Bytes(5000, 0xFF)},
      {"run past the end", PIXELS_RUNS_LITERALS, 200, 200, runs},
      {"packed runs past the end", PIXELS_PACKED_RUNS, 200, 200, Bytes(2500, 0xF1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASprite* s = oneModule(c.format, c.w, c.h, c.data);
    ASSERT_EQ(s->m_moduleCount, 1);
    std::vector<uint32_t> pixels = decoded(s, 0, c.w * c.h);
    ASSERT_EQ(pixels.size(), (size_t)(c.w * c.h));
    EXPECT_NE(pixels.back(), kKey);
  }
}

TEST_F(SpritePixelsTest, ImagesAreTypedByTheirOwnModule) {
  // Module 0 leaves partly transparent pixels in the decode buffer; module 1 has only opaque
  // and fully transparent pixels and must become a keyed RGB565 Image all the same.
  TestSprite t;
  t.palettes = {{kKey, 0x80FFFFFF, 0xFF00FF00, 0xFFFF00FF}};
  t.modules = {TestModule::image(40, 40, Bytes(1600, 1)), TestModule::image(2, 2, {0, 2, 2, 3}),
               TestModule::image(2, 1, {2, 2})};
  t.frames = {{{{0, 0, 0, 0}}}};
  ASprite* s = loadSprite(t.encode(), 1, true, false);
  ObjectArray* images = static_cast<ObjectArray*>((*s->m_moduleImages)[0]);
  auto type = [&](jint m) {
    return static_cast<javax_microedition_lcdui_Image*>((*images)[m])->m_pixelType;
  };
  EXPECT_EQ(type(0), PIXEL_TYPE_ARGB4444);
  EXPECT_EQ(type(1), PIXEL_TYPE_RGB565_KEYED);
  EXPECT_EQ(type(2), PIXEL_TYPE_RGB565);
  // Palette colour 3 was opaque magenta: transparent on both paths.
  for (bool withImages : {true, false}) {
    ASprite* sprite = loadSprite(t.encode(), withImages ? 1 : 0, withImages, false);
    clearCanvas();
    sprite->paintModule(g(), 1, 0, 0, 0);
    EXPECT_EQ(at(0, 0), kBackground);
    EXPECT_EQ(at(1, 1), kBackground);
    EXPECT_EQ(at(1, 0), argbToRgb565(0xFF00FF00));
  }
}

TEST_F(SpritePixelsTest, PaletteChanges) {
  TestSprite t;
  t.palettes = {{kKey, 0xFF102030, 0x00405060, 0xFFFF0000},
                {0xFF000000, 0xFF800000, 0xFF000000, 0x00000000}};
  t.modules = {TestModule::image(2, 2, {0, 1, 2, 3})};
  t.frames = {{{{0, 0, 0, 0}}}};
  ASprite* s = loadSprite(t.encode());

  s->setPaletteAlpha(0, 0x80, true, false);  // visible colours only
  EXPECT_EQ(paletteOf(s, 0), (std::vector<uint32_t>{kKey, 0x80102030, 0x00405060, 0x80FF0000}));
  s->setPaletteAlpha(0, 0x80, false, true);  // multiplied
  EXPECT_EQ(paletteOf(s, 0), (std::vector<uint32_t>{kKey, 0x40102030, 0x00405060, 0x40FF0000}));
  s->setPaletteAlpha(0, 0xFF, false, false);  // every colour
  EXPECT_EQ(paletteOf(s, 0),
            (std::vector<uint32_t>{0xFFFF00FF, 0xFF102030, 0xFF405060, 0xFFFF0000}));
  s->setPaletteAlpha(0, 0x00, false, false);
  s->setPaletteAlpha(0, 0xFF, true, false);  // alpha 0 stays
  EXPECT_EQ(paletteOf(s, 0)[1], 0x00102030u);

  s = loadSprite(t.encode());
  s->alphaFromPalette(0, 1);  // red of palette 1; the key and alpha-0 colours untouched
  EXPECT_EQ(paletteOf(s, 0), (std::vector<uint32_t>{kKey, 0x80102030, 0x00405060, 0x00FF0000}));
  EXPECT_TRUE(s->m_hasPartialAlpha);

  // Blending toward palette 1: a rising channel ends one below the target, a falling one
  // reaches it; the key stays transparent.
  s = loadSprite(t.encode());
  const jint blended = s->makeBlendedPalette(0, 1, 0, false, false);
  EXPECT_EQ(blended, 2);
  EXPECT_EQ(paletteOf(s, 2), (std::vector<uint32_t>{kKey, 0xFF102030, 0x00405060, 0xFFFF0000}));
  s->setBlendAmount(255);
  const std::vector<uint32_t> full = {kKey, 0xFF7F0000, 0xFE000000, 0x00000000};
  EXPECT_EQ(paletteOf(s, 2), full);
  (*s->palette(2))[1] = 0x12345678;
  s->setBlendAmount(300);  // clamped to the amount in use: nothing is blended
  EXPECT_EQ(paletteOf(s, 2)[1], 0x12345678u);
  s->setBlendAmount(-5);
  EXPECT_EQ(paletteOf(s, 2)[1], 0xFF102030u);
  EXPECT_EQ(s->m_blendAmount, 0);

  s = loadSprite(t.encode());
  EXPECT_EQ(s->makeBlendedPalette(0, (jint)0xFFFFFFFF, 128, false, true), 2);
  EXPECT_EQ(paletteOf(s, 2)[1], 0xFF878F97u);
  for (jint p = 3; p < kSpriteMaxPalettes; ++p) EXPECT_EQ(s->addPalette(), p);
  std::string log = logged([&] { EXPECT_EQ(s->addPalette(), -1); });
  EXPECT_NE(log.find("no palette can be added"), std::string::npos);
  EXPECT_EQ(s->m_paletteCount, kSpriteMaxPalettes);
}

TEST_F(SpritePixelsTest, BlendedImagesAreRebuiltWhenDrawnAfterAChange) {
  TestSprite t;
  t.palettes = {{kKey, 0xFF102030}, {kKey, 0xFF800000}};
  t.modules = {TestModule::image(1, 1, {1})};
  ASprite* s = loadSprite(t.encode(), 3, true, false);
  s->m_currentPalette = s->makeBlendedPalette(0, 1, 0, true, false);
  ASSERT_EQ(s->m_currentPalette, 2);
  s->paintModule(g(), 0, 0, 0, 0);
  EXPECT_EQ(at(0, 0), argbToRgb565(0xFF102030));
  s->setBlendAmount(255);
  s->paintModule(g(), 0, 1, 0, 0);
  EXPECT_EQ(at(1, 0), argbToRgb565(0xFF7F0000));
  EXPECT_EQ((uint8_t)(*s->m_blendAmountByModule)[0], 255);
}
