// Fuzz target: the character map and a font, read from the fonts pack as the game reads them
// (entry 0 the map, a typed-array tree; entry 1 the font, a sprite), the map given to the font,
// then fixed texts with every kind of control sequence measured and drawn (single-line, by
// characters, multi-line, scaled) and a long text wrapped into lines, joined again and drawn as
// pages. The input is the map's content, then the font's (see kPartSeparator in fuzz_runtime.h),
// each without its flag byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/pack_reader.h"
#include "game/framework/typed_array.h"
#include "game/sprites/asprite.h"
#include "game/sprites/pixel_effects.h"
#include "platform/file.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

constexpr jint kFontsPackConstant = 269;
constexpr jint kCanvasWidth = 96;
constexpr jint kCanvasHeight = 32;
constexpr jint kPageWidth = 400;
// Glyph-frame modules painted per input. A font may give every glyph 255 modules and no
// advance; past the budget a text is not drawn (it is still measured and wrapped), so that a
// valid but costly font is not taken for a hang.
constexpr int64_t kPaintBudget = 30000;

// Style toggles, palette escapes (one the font may lack), code 1 with palettes and with 255, code
// 2 with glyph frames (some no font has), a new line, ignored control codes, characters outside
// any map, and sequences cut off by the end of the text.
const std::vector<std::u16string> kTexts = {
    u"Tap to continue",
    u"\\^Bold\\^ \\_under\\_lined \\1one \\0zero \\9nine \\x \\",
    std::u16string{1, 1, 'p', 1, 255, 'q', 1, 40, 2, 0, 2, 1, 2, 3, 2, 0x7FFF, 2, 0xFFFF,
                   '\n', 'x', 3, 31, 0xE9, 0x20AC, 0x8000, 0xFFFF, ' ', ' ', 1},
    u"First line\nsecond \\^line\\^\n\n_fourth_ \\_line\\_",
    std::u16string{'e', 'n', 'd', 2},
    u"",
};

std::u16string longText() {
  std::u16string text;
  const std::u16string pieces[] = {
      u"The quick brown fox jumps over the lazy dog, and a \\^bold\\^ word or a \\1coloured\\0 "
      u"one keeps its style. ",
      u"Averyveryverylongwordthatcannotbebrokenanywhereatall ",
      u"\n", u"   spaces   before and after   ", std::u16string{2, 5, ' ', 1, 1, 'z', '\n', '\n'},
      u"\\_underlined across the break of a line\\_ and then some more words to fill it. ",
  };
  for (int round = 0; round < 4; ++round) {
    for (const std::u16string& piece : pieces) text += piece;
  }
  return text;
}

String* newText(const std::u16string& units) {
  return newStringFromUnits(reinterpret_cast<const jchar*>(units.data()), (jint)units.size());
}

struct Budget {
  int64_t perCharacter;  // module paints of one character at worst (bold and underline too)
  int64_t left = kPaintBudget;

  bool spend(jint characters) {
    const int64_t cost = perCharacter * (characters > 0 ? characters : 1);
    if (cost > left) return false;
    left -= cost;
    return true;
  }
};

int64_t mostFrameModules(ASprite* font) {
  jint most = 0;
  for (jint f = 0; f < font->getFrameCount(); ++f) {
    if (font->frameModuleCount(f) > most) most = font->frameModuleCount(f);
  }
  return most;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cGamePixelEffects::initPixelEffects();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<fuzz::Bytes> parts = fuzz::splitParts(data, size, 2);
  parts.resize(2);
  std::vector<fuzz::Bytes> entries;
  for (const fuzz::Bytes& part : parts) {
    fuzz::Bytes entry = {0};
    entry.insert(entry.end(), part.begin(), part.end());
    entries.push_back(entry);
  }
  const std::string packName = nativeText(getConstString(kFontsPackConstant));
  fuzz::installArchive({{packName, fuzz::buildPack(entries)}});
  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's pack had the same name
  cGamePacks::openPack(getConstString(kFontsPackConstant));

  Object* map = cGameTypedArrays::readPackEntryArrays(0);
  ASprite* font = ASprite::createFromPackEntry(1, 3, 0, 0, true, false, nullptr);
  javax_microedition_lcdui_Image* canvas =
      javax_microedition_lcdui_Image::createImage(kCanvasWidth, kCanvasHeight);
  javax_microedition_lcdui_Graphics* g = canvas ? newGraphics(canvas) : nullptr;
  s->s_drawGraphics = g;
  if (font && g) {
    // A map that is not a short[] (a damaged entry's tree) reaches the font as no map.
    font->setCharMap(map && map->m_classId == kClass_ShortArray ? static_cast<ShortArray*>(map)
                                                                : nullptr);
    for (jchar c : {(jchar)' ', (jchar)'A', (jchar)'_', (jchar)0, (jchar)0x7FFF, (jchar)0xFFFF}) {
      font->getGlyphAdvance(font->getCharFrame(c));
    }
    Budget budget{3 * mostFrameModules(font)};

    const jint anchors[] = {0, ANCHOR_HCENTER | ANCHOR_VCENTER, ANCHOR_RIGHT | ANCHOR_BOTTOM};
    for (const std::u16string& units : kTexts) {
      String* text = newText(units);
      if (!text) continue;
      const jint n = text->length();
      font->updateStringSize(text, nullptr);
      for (jint anchor : anchors) {
        if (budget.spend(n)) font->drawString(g, text, kCanvasWidth / 2, 4, anchor, true);
      }
      if (budget.spend(n)) font->drawMultilineString(g, text, 2, 2, ANCHOR_BOTTOM, 0, n);
      if (budget.spend(n)) font->drawMultilineString(g, text, 2, 2, ANCHOR_VCENTER, 3, n + 5);
      if (budget.spend(n)) font->drawStringScaled(g, text, 0, 0, ANCHOR_HCENTER, 150);
      if (budget.spend(n)) font->drawMultilineStringScaled(g, text, 0, 30, 0, 60);
      CharArray* chars = newCharArray(n);
      if (chars && chars->m_length == n) {
        for (jint i = 0; i < n; ++i) (*chars)[i] = text->charAt(i);
        font->updateStringSize(nullptr, chars);
        if (budget.spend(n)) font->drawChars(g, chars, 1, 1, 0);
      }
    }

    // The long text: wrapped at a screen's width, at one pixel (a line per word, more lines
    // than the table holds) and at a width it never reaches; joined; drawn a page at a time
    // (lines wider than the canvas are clipped).
    String* text = newText(longText());
    if (text) {
      const jint n = text->length();
      for (jint width : {kPageWidth, 1, 20000}) font->wrapText(text, width);
      font->wrapTextToString(text, kPageWidth / 2);
      font->m_currentPalette = 1;
      ShortArray* lines = font->wrapText(text, kPageWidth);
      // The first page, every page from line 2 up to 40 characters, four lines right-aligned.
      if (budget.spend(n)) font->drawPage(g, text, lines, 2, 2, 0, 3, 0, -1);
      if (budget.spend(n)) {
        font->drawPage(g, text, lines, kCanvasWidth / 2, kCanvasHeight, 2, -1,
                       ANCHOR_HCENTER | ANCHOR_BOTTOM, 40);
      }
      if (budget.spend(n)) {
        font->drawPage(g, text, lines, kCanvasWidth, 0, 5, 4, ANCHOR_RIGHT | ANCHOR_VCENTER, -1);
      }
      // Lines the table does not have.
      font->drawPage(g, text, lines, 0, 0, -1, 1, 0, -1);
      font->drawPage(g, text, lines, 0, 0, 10000, 1, 0, -1);
    }
  }
  s->s_drawGraphics = nullptr;
  cGamePacks::closeResourceStream();
  fuzz::endInput();
  return 0;
}
