// Tests of fonts and text: the character map and metrics, measuring with the control
// sequences, drawing with anchors, styles, palettes and a character limit, multi-line and
// scaled text, damaged maps, and the bundled fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game/framework/typed_array.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/resource_archive.h"
#include "runtime/constants.h"

using namespace spritetest;
using packtest::logged;
using packtest::str;
using Rows = std::vector<std::string>;

namespace {

const std::vector<std::pair<char, uint32_t>> kLegend = {
    {'a', 0xFFF80000}, {'b', 0xFF00FC00}, {'_', 0xFFFFFFFF},  // palette 0
    {'A', 0xFF0000F8}, {'B', 0xFFF8FC00},                     // palette 1
    {'P', 0xFFF800F8}};                                       // palette 2

// A String of the units (bytes below 0x80 as they are, plus the control codes).
String* units(const std::u16string& text) {
  return newStringFromUnits(reinterpret_cast<const jchar*>(text.data()), (jint)text.size());
}

}  // namespace

class SpriteTextTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    getStatics()->s_sprites = newObjectArray(0, 63);
  }
  // The first row (from the top) of the canvas where a pixel is not background, and the first
  // column; -1 when none.
  std::pair<jint, jint> topLeftDrawn() {
    jint top = -1, left = -1;
    for (jint y = 0; y < kCanvasHeight && top < 0; ++y) {
      for (jint x = 0; x < kCanvasWidth; ++x) {
        if (at(x, y) != kBackground) top = y;
      }
    }
    for (jint x = 0; x < kCanvasWidth && left < 0; ++x) {
      for (jint y = 0; y < kCanvasHeight; ++y) {
        if (at(x, y) != kBackground) left = x;
      }
    }
    return {left, top};
  }
};

TEST_F(SpriteTextTest, MapAndMetrics) {
  ASprite* f = loadSprite(TestFont::sprite().encode());
  const std::vector<jint> map = TestFont::map();
  ShortArray* table = newShortArray((jint)map.size());
  for (size_t i = 0; i < map.size(); ++i) (*table)[(jint)i] = (jshort)map[i];
  EXPECT_EQ(f->setCharMap(table), TestFont::kSpace);
  EXPECT_EQ(f->m_baseline, 8);
  EXPECT_EQ(f->m_lineHeight, 12);
  EXPECT_EQ(f->m_lineSpacing, 2);
  EXPECT_EQ(f->m_spaceWidth, 5);
  EXPECT_EQ(f->getCharFrame('a'), TestFont::kA);
  EXPECT_EQ(f->getCharFrame('c'), TestFont::kC);
  EXPECT_EQ(f->getCharFrame('_'), TestFont::kUnderscore);
  EXPECT_EQ(f->getCharFrame('z'), 1);
  EXPECT_EQ(f->getCharFrame(0x8062), 1);  // codes from 32768 up are never in the map
  f->m_fontScale = 128;
  EXPECT_EQ(f->getLineHeight(), 6);
  EXPECT_EQ(f->getSpaceWidth(), 2);
  EXPECT_EQ(f->getGlyphAdvance(TestFont::kB), 4);
}

TEST_F(SpriteTextTest, MeasuringFollowsTheControlSequences) {
  ASprite* f = loadTestFont();
  struct Case {
    std::u16string text;
    jint width, height;
  };
  const Case cases[] = {
      {u"ab", 15, 12},         {u"\\^ab", 17, 12},     {u"a\nbb", 16, 26},
      {u"z", 4, 12},           {u"a b", 20, 12},       {u"\x01\x01" u"ab", 15, 12},
      {u"\x02\x03", 8, 12},    {u"\\1a", 7, 12},       {u"a\x05" u"b", 15, 12},
      {u"\\_a\\_", 7, 12},     {u"", 0, 12},           {u"b\n\n", 8, 40},
  };
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    f->updateStringSize(units(c.text), nullptr);
    EXPECT_EQ(s->s_textWidth, c.width);
    EXPECT_EQ(s->s_textHeight, c.height);
  }
  EXPECT_FALSE(f->m_bold);  // measuring changes no style
  CharArray* chars = newCharArray(2);
  (*chars)[0] = 'b';
  (*chars)[1] = 'b';
  f->updateStringSize(nullptr, chars);
  EXPECT_EQ(s->s_textWidth, 16);
  s->s_textRangeStart = 1;
  s->s_textRangeEnd = 2;
  f->updateStringSize(str("abab"), nullptr);
  EXPECT_EQ(s->s_textWidth, 8);
}

TEST_F(SpriteTextTest, DrawingWithAnchorsStylesAndPalettes) {
  ASprite* f = loadTestFont();
  f->drawText(g(), str("ab"), nullptr, 10, 5, 0, false);
  EXPECT_EQ(picture(10, 7, 15, 1, kLegend), (Rows{"aaaaa..bbbbbb.."}));
  EXPECT_EQ(picture(10, 12, 15, 2, kLegend), (Rows{"aaaaa..bbbbbb..", "..............."}));
  EXPECT_EQ(picture(10, 6, 15, 1, kLegend), (Rows{"..............."}));

  clearCanvas();  // a 15 x 12 text anchored HCENTER | BOTTOM at (50, 40) starts at (43, 28)
  f->drawText(g(), str("ab"), nullptr, 50, 40, ANCHOR_HCENTER | ANCHOR_BOTTOM, false);
  EXPECT_EQ(topLeftDrawn(), (std::pair<jint, jint>{43, 28 + 8 - 6}));
  clearCanvas();
  f->drawText(g(), str("ab"), nullptr, 50, 40, ANCHOR_RIGHT | ANCHOR_VCENTER, false);
  EXPECT_EQ(topLeftDrawn(), (std::pair<jint, jint>{35, 34 + 8 - 6}));

  clearCanvas();  // bold draws twice, one pixel apart; underline puts '_' under each glyph
  f->drawText(g(), str("\\^a\\^\\_a b"), nullptr, 0, 0, 0, false);
  EXPECT_EQ(picture(0, 2, 30, 1, kLegend), (Rows{"aaaaaa..aaaaa.......bbbbbb...."}));
  EXPECT_EQ(picture(0, 9, 30, 1, kLegend), (Rows{".........____..____...____...."}));
  EXPECT_TRUE(f->m_underline);  // style flags persist after the draw
  f->m_underline = false;

  clearCanvas();  // palettes: '\' and a digit, code 1 and 255, with and without restoring
  f->m_currentPalette = 2;
  f->drawText(g(), units(u"\x01\x01" u"a\x01\xff" u"a\\0a\\7a"), nullptr, 0, 0, 0, true);
  EXPECT_EQ(picture(0, 2, 28, 1, kLegend), (Rows{"AAAAA..PPPPP..aaaaa..aaaaa.."}));
  EXPECT_EQ(f->m_currentPalette, 2);
  f->drawText(g(), str("\\1"), nullptr, 0, 0, 0, false);
  EXPECT_EQ(f->m_currentPalette, 1);

  clearCanvas();  // a character limit keeps the anchoring of the whole text
  f->m_currentPalette = 0;
  getStatics()->s_textCharLimit = 3;
  f->drawText(g(), str("abab"), nullptr, 40, 0, ANCHOR_HCENTER, false);
  getStatics()->s_textCharLimit = -1;
  EXPECT_EQ(picture(25, 2, 30, 1, kLegend), (Rows{"aaaaa..bbbbbb..aaaaa.........."}));

  clearCanvas();  // a missing character draws the box and advances by its width
  f->drawText(g(), str("za"), nullptr, 0, 0, 0, false);
  EXPECT_EQ(picture(0, 5, 10, 1, kLegend), (Rows{"aaa.aaaaa."}));
}

TEST_F(SpriteTextTest, MultilineAndScaledText) {
  ASprite* f = loadTestFont();
  f->drawMultilineString(g(), str("a\nbb"), 50, 0, ANCHOR_HCENTER, 0, 4);
  EXPECT_EQ(picture(40, 2, 20, 1, kLegend), (Rows{".......aaaaa........"}));
  EXPECT_EQ(picture(40, 16, 20, 1, kLegend), (Rows{"..bbbbbb..bbbbbb...."}));
  EXPECT_EQ(getStatics()->s_textRangeStart, -1);
  EXPECT_EQ(getStatics()->s_textRangeEnd, -1);

  clearCanvas();  // at 100 % the advances are scaled by 255/256: 8 becomes 7
  cGamePixelEffects::initPixelEffects();
  f->drawStringScaled(g(), str("bb"), 0, 0, 0, 100);
  EXPECT_EQ(picture(0, 2, 16, 1, kLegend), (Rows{"bbbbbb.bbbbbb..."}));
  EXPECT_FALSE(cGamePixelEffects::isPixelEffectSet(PIXEL_EFFECT_SCALE));
  EXPECT_EQ(f->m_fontScale, -1);

  clearCanvas();  // at 200 % every glyph is drawn twice its size, one pixel more each way
  f->drawStringScaled(g(), str("a"), 0, 0, 0, 200);
  EXPECT_EQ(picture(0, 4, 12, 1, kLegend), (Rows{"aaaaaaaaaaa."}));

  // More line breaks than the break table holds: the last line takes the rest.
  IntArray* out = newIntArray(100);
  String* many = str(std::string(150, '\n').c_str());
  jint segments = 0;
  std::string log = logged([&] { segments = ASprite::findLineBreaks(many, 0, 150, '\n', out); });
  EXPECT_EQ(segments, 99);
  EXPECT_EQ((*out)[0], -1);
  EXPECT_EQ((*out)[98], 97);
  EXPECT_EQ((*out)[99], 150);
  EXPECT_NE(log.find("line breaks"), std::string::npos);
}

TEST_F(SpriteTextTest, DamagedMapsLeaveTheFontWithoutAMap) {
  ASprite* f = loadTestFont();
  const std::vector<std::vector<jint>> damaged = {
      {}, {0}, {-3, 1, 1}, {3, 'a', 2}, {2, 'b', 3, 'a', 2, 5, 1, ' ', 4},
      {2, 'b', 3, 'a', 2, 0, 9, ' ', 4}, {2, 'b', 3, 'a', 2, 0}};
  for (const auto& map : damaged) {
    SCOPED_TRACE(map.size());
    ShortArray* table = newShortArray((jint)map.size());
    for (size_t i = 0; i < map.size(); ++i) (*table)[(jint)i] = (jshort)map[i];
    std::string log = logged([&] { EXPECT_EQ(f->setCharMap(table), 1); });
    EXPECT_NE(log.find("ASprite: character map"), std::string::npos) << log;
    EXPECT_EQ(f->m_charBuckets, nullptr);
    EXPECT_EQ(f->getCharFrame('a'), 1);
    f->drawText(g(), str("ab"), nullptr, 0, 0, 0, false);  // boxes, nothing outside
  }
  logged([&] { EXPECT_EQ(f->setCharMap(nullptr), 1); });
}

TEST_F(SpriteTextTest, FontStringOfTheSpriteTable) {
  ASprite* f = loadTestFont();
  (*getStatics()->s_sprites)[3] = f;
  cGameSprites::drawFontString(3, 1, str("a"), 0, 0, 0);
  EXPECT_EQ(picture(0, 2, 6, 1, kLegend), (Rows{"AAAAA."}));
  EXPECT_EQ(f->m_currentPalette, 1);
  cGameSprites::drawFontString(3, 9, str("a"), 10, 0, 0);  // a palette it lacks: unchanged
  EXPECT_EQ(picture(10, 2, 6, 1, kLegend), (Rows{"AAAAA."}));
  cGameSprites::drawFontString(4, 0, str("a"), 20, 0, 0);  // an empty slot draws nothing
  EXPECT_EQ(picture(20, 2, 6, 1, kLegend), (Rows{"......"}));
}

// ---- the bundled fonts ----

class BundledFontTest : public BundledGameFixture {};

TEST_F(BundledFontTest, TheThreeFontsShareOneMapAndDrawText) {
  cGamePacks::openPack(getConstString(269));
  Object* map = cGameTypedArrays::readPackEntryArrays(0);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->m_classId, kClass_ShortArray);
  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(240, 60);
  javax_microedition_lcdui_Graphics* g = newGraphics(image);
  for (jint entry = 1; entry <= 3; ++entry) {
    SCOPED_TRACE("font entry " + std::to_string(entry));
    ASprite* font = nullptr;
    std::string log = logged([&] {
      font = ASprite::createFromPackEntry(entry, 3, 0, 0, false, false, nullptr);
      font->setCharMap(static_cast<ShortArray*>(map));
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(font->m_paletteCount, 2);
    EXPECT_GT(font->m_baseline, 10);
    EXPECT_GT(font->m_lineHeight, font->m_baseline);
    EXPECT_GE(font->m_lineSpacing, 0);
    EXPECT_GT(font->m_spaceWidth, 2);
    for (jchar c = 33; c < 127; ++c) {
      const jint frame = font->getCharFrame(c);
      EXPECT_GE(frame, 2) << (char)c;
      EXPECT_GT(font->getGlyphAdvance(frame), 0) << (char)c;
    }
    EXPECT_EQ(font->getCharFrame(' '), 2);
    font->updateStringSize(str("Tap to continue"), nullptr);
    EXPECT_GT(getStatics()->s_textWidth, 100);
    font->drawText(g, str("Tap"), nullptr, 4, 4, 0, false);
  }
  // Something was drawn, in more than two colours (the glyphs are shaded).
  IntArray* rgb = newIntArray(240 * 60);
  image->getRGB(rgb, 0, 240, 0, 0, 240, 60);
  std::set<uint32_t> colours;
  for (jint i = 0; i < rgb->m_length; ++i) colours.insert((uint32_t)(*rgb)[i]);
  EXPECT_GT(colours.size(), 4u);
}
