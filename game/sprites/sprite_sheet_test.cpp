// Paints a sheet of the bundled fonts and test sprites into sprite_sheet.png in the working
// folder, for a person to look at: every font in both palettes with the text styles, a wrapped
// page, scaled text, the test sprite's frames under all eight transforms (as they are and at
// 300 %), its animation frames and shapes, and the sprites of every pixel format.
#include <gtest/gtest.h>

#include <fstream>

#include "game/framework/pack_reader.h"
#include "game/framework/static_init.h"
#include "game/framework/typed_array.h"
#include "game/sprites/asprite.h"
#include "game/sprites/pixel_effects.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/resource_archive.h"
#include "runtime/constants.h"
#include "runtime/resources.h"
#include "runtime/string.h"
#include "game/sprites/testing/sprite_fixture.h"

namespace {

constexpr jint kWidth = 480;
constexpr jint kHeight = 1040;

String* str(const char* s) { return newStringFromCString(s); }

class SpriteSheetTest : public BundledGameFixture {};

// Selects the scale effect first, then stores percent in element 1 of its parameter array. The
// array is reached through s_pixelEffectParams, so the test calls initPixelEffects before it uses
// this.
void setScale(jint percent) {
  cGamePixelEffects::setPixelEffect(PIXEL_EFFECT_SCALE, false);
  IntArray* params =
      static_cast<IntArray*>((*getStatics()->s_pixelEffectParams)[PIXEL_EFFECT_SCALE]);
  (*params)[1] = percent;
}

// Clears just the scale bit: other effects keep their state, and the percent stays in the
// parameter array until the next setScale.
void clearScale() { getStatics()->s_pixelEffects &= ~(1 << PIXEL_EFFECT_SCALE); }

}  // namespace

TEST_F(SpriteSheetTest, PaintsEveryFontAndTheTestSpritesInAllTransforms) {
  StaticClass* s = getStatics();
  cGamePixelEffects::initPixelEffects();
  javax_microedition_lcdui_Image* sheet =
      javax_microedition_lcdui_Image::createImage(kWidth, kHeight);
  ASSERT_NE(sheet, nullptr);
  javax_microedition_lcdui_Graphics* g = newGraphics(sheet);
  s->s_drawGraphics = g;
  // A backdrop of two blues in bands, so that transparency and outlines show.
  for (jint y = 0; y < kHeight; y += 20) {
    // Band 0 (y 0 to 19) gets 0x204468, band 1 (y 20 to 39) 0x28507A, and so on. The pixel count
    // at the end compares against these same two colours, so change them together.
    g->setColor((y / 20) % 2 ? 0x28507A : 0x204468);
    g->fillRect(0, y, kWidth, 20);
  }

  // Entry 0 of this pack holds the character map, and entries 1 to 3 the fonts, hence i + 1 below.
  // All three fonts share the one map.
  cGamePacks::openPack(getConstString(269));
  ShortArray* map = static_cast<ShortArray*>(cGameTypedArrays::readPackEntryArrays(0));
  ASSERT_NE(map, nullptr);
  ObjectArray* fonts = newObjectArray(0, 3);
  for (jint i = 0; i < 3; ++i) {
    ASprite* font = ASprite::createFromPackEntry(i + 1, 3, 0, 0, false, false, nullptr);
    ASSERT_NE(font, nullptr);
    font->setCharMap(map);
    (*fonts)[i] = font;
  }
  auto font = [&](jint i) { return static_cast<ASprite*>((*fonts)[i]); };
  ASprite* body = font(2);

  // y is the running top of the next section: each block adds its own height, and the end of the
  // test checks that the total still fits the sheet.
  jint y = 6;
  font(1)->drawString(g, str("Fonts and sprites"), kWidth / 2, y, ANCHOR_HCENTER, true);
  y += font(1)->getLineHeight() + 4;
  for (jint i = 0; i < 3; ++i) {
    for (jint p = 0; p < 2; ++p) {
      // The loop leaves palette 1 selected in every font, since drawString restores the palette it
      // found. Body is set back to 0 below; font 0 is not, so the scaled lines come out in palette
      // 1.
      font(i)->m_currentPalette = p;
      font(i)->drawString(g, str(i == 2 ? "The quick brown fox, 0123456789 !?%"
                                        : "Quick brown fox 0123 !?"),
                          6, y, 0, true);
      y += font(i)->getLineHeight() + font(i)->getLineSpacing();
    }
  }
  body->m_currentPalette = 0;
  // Bold and underline are fields of the font that outlast the draw, so each toggle here is paired
  // with a second one. The last underscore has no backslash and is drawn as a plain glyph.
  body->drawString(g, str("Plain \\^bold\\^ \\_underlined\\_ \\1palette 1\\0 back _"), 6, y,
                   0, true);
  y += body->getLineHeight() + body->getLineSpacing();
  String* page = str("A page of wrapped text: the words go on to the next line when the "
                     "line is full, and a \\^bold\\^ word or a \\1coloured\\0 one keeps its "
                     "style.\nA new line begins here.");
  ShortArray* lines = body->wrapText(page, 300);
  body->drawPage(g, page, lines, 6, y, 0, -1, 0, -1);
  g->setColor(0xFFFFFF);
  // Element 0 of lines is the line count. The box starts 2 pixels left of the text at x 6 and is
  // 304 wide, which leaves a margin of 2 around the wrap width of 300.
  g->drawRect(4, y - 2, 304, (*lines)[0] * (body->getLineHeight() + body->getLineSpacing()) + 2);
  y += (*lines)[0] * (body->getLineHeight() + body->getLineSpacing()) + 6;
  font(0)->drawStringScaled(g, str("Scaled 150%"), 6, y, 0, 150);
  y += font(0)->getLineHeight() * 3 / 2 + 4;
  font(0)->drawStringScaled(g, str("and 70%"), 6, y, 0, 70);
  y += font(0)->getLineHeight() + 8;

  // The test sprites.
  cGamePacks::openPack(str("spritetest"));
  const jint entries = s->s_packEntryCount;
  ASSERT_GE(entries, 9);
  // The same entry is loaded twice, once with Images and once without, so that both drawing paths
  // appear side by side, 20 pixels apart, for each of the frames 0 to 7.
  ASprite* main = ASprite::createFromPackEntry(0, 3, 0, 0, true, false, nullptr);
  ASprite* decoded = ASprite::createFromPackEntry(0, 3, 0, 0, false, false, nullptr);
  body->drawString(g, str("Transforms 0-7: Images, decoded, 300%"), 6, y, 0, true);
  y += body->getLineHeight() + 4;
  for (jint f = 0; f < 8; ++f) {
    main->paintFrame(g, f, 10 + 58 * f, y, 0);
    decoded->paintFrame(g, f, 30 + 58 * f, y, 0);
  }
  y += 20;
  setScale(300);
  for (jint f = 0; f < 8; ++f) main->paintFrame(g, f, 8 + 58 * f, y, 0);
  clearScale();
  y += 48;
  body->drawString(g, str("Frame 8 with flags 0-7, palettes 0, 1"), 6, y, 0, true);
  y += body->getLineHeight() + 4;
  for (jint p = 0; p < 2; ++p) {
    main->m_currentPalette = p;
    // Here the frame stays 8 and the loop variable is passed as the flags, unlike the rows above,
    // where it picks the frame.
    for (jint f = 0; f < 8; ++f) main->paintFrame(g, 8, 34 + 58 * f, y + 12, f);
    y += 36;
  }
  main->m_currentPalette = 0;
  body->drawString(g, str("Shapes; animations 0 and 1"), 6, y, 0, true);
  y += body->getLineHeight() + 4;
  main->paintFrame(g, 9, 10, y, 0);
  main->paintFrame(g, 9, 76, y + 28, 5);  // the shapes move with the frame, but do not turn
  for (jint a = 0; a < main->getAFrameCount(0); ++a)
    main->paintAFrame(g, 0, a, 130 + 50 * a, y + 6, 0);
  y += 36;
  setScale(200);
  for (jint a = 0; a < main->getAFrameCount(1); ++a) main->paintAFrame(g, 1, a, 12 + 58 * a, y, 0);
  clearScale();
  y += 40;
  body->drawString(g, str("The eight pixel formats, palettes 0, 1"), 6, y, 0, true);
  y += body->getLineHeight() + 4;
  // Entry 0 was drawn above and the last entry is left out. With 10 entries this paints entries 1
  // to 8, at x 8 to 414 in steps of 58, with one row of 32 pixels for each palette.
  for (jint e = 1; e < entries - 1; ++e) {
    ASprite* sprite = ASprite::createFromPackEntry(e, 3, 0, 0, true, false, nullptr);
    for (jint p = 0; p < sprite->m_paletteCount; ++p) {
      sprite->m_currentPalette = p;
      setScale(200);
      sprite->paintFrame(g, 0, 8 + 58 * (e - 1), y + 32 * p, 0);
      clearScale();
    }
  }
  y += 70;
  EXPECT_LT(y, kHeight);

  const auto* pixels = reinterpret_cast<const uint16_t*>(sheet->m_pixels->m_body);
  // The stride is halved to turn bytes into 16-bit pixels: a row of 960 bytes is 480 pixels.
  ASSERT_TRUE(writeRgb565Png("sprite_sheet.png", pixels, kWidth, kHeight, sheet->m_stride / 2));
  // Text and sprites drew over much of the backdrop.
  jint drawn = 0;
  for (jint i = 0; i < sheet->m_pixels->m_length; ++i) {
    // The backdrop colours are converted to RGB565 because that is how the sheet stores them. The
    // limit of 20000 is about 4 % of the 499200 pixels.
    if (pixels[i] != argbToRgb565(0xFF28507A) && pixels[i] != argbToRgb565(0xFF204468)) drawn++;
  }
  EXPECT_GT(drawn, 20000);
}
