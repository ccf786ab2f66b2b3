// Test support for the sprite tests: sprite data written by the test itself (TestSprite), a
// fixture whose runtime has the game's statics initialised and serves packs from memory, and a
// small RGB565 canvas that s_drawGraphics draws into; BundledGameFixture starts the runtime on the
// bundled data.bar.
//
//   TestSprite t;
//   t.palettes = {{0x00FF00FF, 0xFFFF0000}};
//   t.modules = {TestModule::image(2, 1, {1, 0})};
//   t.frames = {{{{0, 0, 0, 0}}}};
//   ASprite* s = loadSprite(t.encode());
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/framework/pack_reader.h"
#include "game/framework/static_init.h"
#include "game/framework/testing/pack_files.h"
#include "game/sprites/asprite.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/resource_archive.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/testing/runtime_fixture.h"

namespace spritetest {

using packtest::Bytes;

inline void put8(Bytes& b, int v) { b.push_back((uint8_t)v); }
inline void put16(Bytes& b, int v) { packtest::putU16(b, (uint32_t)v & 0xFFFF); }
inline void put32(Bytes& b, uint32_t v) { packtest::putU32(b, v); }

struct TestModule {
  uint8_t typeByte = 0x00;
  uint32_t colour = 0;
  int w = 0, h = 0;
  std::vector<int> params;  // 2 for arcs, 4 for triangles
  Bytes pixels;             // the module's pixel data as stored

  static TestModule image(int w, int h, Bytes pixels) { return {0x00, 0, w, h, {}, pixels}; }
  static TestModule shape(uint8_t type, uint32_t colour, int w, int h,
                          std::vector<int> params = {}) {
    return {type, colour, w, h, params, {}};
  }
};

struct TestFrame {
  using Quad = std::array<int, 4>;
  TestFrame(std::vector<Quad> m = {}, std::vector<Quad> r = {}, Quad b = {0, 0, 0, 0})
      : modules(std::move(m)), rects(std::move(r)), bounds(b) {}
  std::vector<Quad> modules;  // module, x, y, flags
  std::vector<Quad> rects;    // named rectangles (flag 0x8000)
  Quad bounds;
  int first = -1;  // the stored first frame module; -1: where the frame's modules are
};

struct TestAFrame {
  int frame, time, x, y, flags;
};

// Sprite data in the profile the content tool writes (16-bit fields, Images allowed); clear the
// width flags to write the 8-bit forms.
struct TestSprite {
  uint32_t flags = SPRITE_FLAG_PIXEL_DATA | SPRITE_FLAG_IMAGES | SPRITE_FLAG_WIDE_MODULE_SIZE |
                   SPRITE_FLAG_LONG_DATA_LENGTH | SPRITE_FLAG_WIDE_FRAMES |
                   SPRITE_FLAG_WIDE_AFRAMES;
  std::vector<TestModule> modules;
  std::vector<TestFrame> frames;
  std::vector<std::vector<TestAFrame>> anims;
  int paletteFormat = PALETTE_8888;
  std::vector<std::vector<uint32_t>> palettes;  // stored entries
  int pixelFormat = PIXELS_8BPP;
  int colourCountByte = -1;  // the stored colour count (0 = 256); -1: the palettes' length
  int lastAnimFirstShift = 0;  // added to the stored first animation frame of the last animation

  Bytes encode() const {
    Bytes b;
    put16(b, 0);
    put32(b, flags);
    const bool wideSize = flags & SPRITE_FLAG_WIDE_MODULE_SIZE;
    const bool wideFrames = flags & SPRITE_FLAG_WIDE_FRAMES;
    const bool wideAFrames = flags & SPRITE_FLAG_WIDE_AFRAMES;
    put16(b, (int)modules.size());
    for (const TestModule& m : modules) {
      put8(b, m.typeByte);
      if (m.typeByte != 0x00 && m.typeByte != 0xFD) put32(b, m.colour);
      if (m.typeByte == 0x00 && (flags & SPRITE_FLAG_MODULE_POSITION)) {
        put16(b, 77);
        put16(b, -77);
      }
      if (m.typeByte != 0xFA && m.typeByte != 0xF9) {
        if (wideSize) {
          put16(b, m.w);
          put16(b, m.h);
        } else {
          put8(b, m.w);
          put8(b, m.h);
        }
      }
      for (int p : m.params) put16(b, p);
    }
    int fmCount = 0;
    for (const TestFrame& f : frames) fmCount += (int)f.modules.size();
    put16(b, fmCount);
    auto offset = [&](int v, bool wide) { wide ? put16(b, v) : put8(b, v); };
    for (const TestFrame& f : frames) {
      for (const auto& fm : f.modules) {
        put8(b, fm[0]);
        offset(fm[1], wideFrames);
        offset(fm[2], wideFrames);
        put8(b, fm[3]);
      }
    }
    auto rect = [&](const std::array<int, 4>& r) {
      for (int v : r) offset(v, wideFrames);
    };
    if (flags & SPRITE_FLAG_RECT_LISTS) {
      int n = 0;
      for (const TestFrame& f : frames) n += (int)f.rects.size();
      put16(b, n);
      for (const TestFrame& f : frames) {
        for (const auto& r : f.rects) rect(r);
      }
    }
    put16(b, (int)frames.size());
    int first = 0;
    for (const TestFrame& f : frames) {
      put8(b, (int)f.modules.size());
      put8(b, 0);
      put16(b, f.first >= 0 ? f.first : first);
      if (flags & SPRITE_FLAG_RECT_LISTS) put8(b, (int)f.rects.size());
      first += (int)f.modules.size();
    }
    if (!(flags & SPRITE_FLAG_MEASURE_FRAMES)) {
      for (const TestFrame& f : frames) rect(f.bounds);
    }
    int afCount = 0;
    for (const auto& a : anims) afCount += (int)a.size();
    put16(b, afCount);
    for (const auto& a : anims) {
      for (const TestAFrame& af : a) {
        put8(b, af.frame);
        put8(b, af.time);
        offset(af.x, wideAFrames);
        offset(af.y, wideAFrames);
        put8(b, af.flags);
      }
    }
    put16(b, (int)anims.size());
    first = 0;
    for (size_t i = 0; i < anims.size(); ++i) {
      put8(b, (int)anims[i].size());
      put8(b, 0);
      put16(b, first + (i + 1 == anims.size() ? lastAnimFirstShift : 0));
      first += (int)anims[i].size();
    }
    if (flags & SPRITE_FLAG_PIXEL_DATA) {
      put16(b, paletteFormat);
      put8(b, (int)palettes.size());
      const int colours = palettes.empty() ? 1 : (int)palettes[0].size();
      put8(b, colourCountByte >= 0 ? colourCountByte : colours & 0xFF);
      for (const auto& p : palettes) {
        for (uint32_t c : p) paletteFormat == PALETTE_8888 ? put32(b, c) : put16(b, (int)c);
      }
      put16(b, pixelFormat);
      for (const TestModule& m : modules) {
        if (flags & SPRITE_FLAG_LONG_DATA_LENGTH) {
          put32(b, (uint32_t)m.pixels.size());
        } else {
          put16(b, (int)m.pixels.size());
        }
        b.insert(b.end(), m.pixels.begin(), m.pixels.end());
      }
    }
    return b;
  }
};

// A small font: frame 0 the metrics (baseline 8, line height 12, spacing 2), frame 1 the box of
// missing characters (3 x 3, advance 4), then 'a' (5 x 6, advance 7), 'b' (6 x 6, advance 8),
// ' ' (advance 5), '_' (4 x 1 below the baseline, advance 4) and 'c' (advance 10, no picture).
// Colour indices: 1 the box and 'a', 2 'b', 3 '_'; three palettes.
struct TestFont {
  static constexpr jint kA = 2, kB = 3, kSpace = 4, kUnderscore = 5, kC = 6;
  static TestSprite sprite() {
    TestSprite t;
    t.palettes = {{0x00FF00FF, 0xFFF80000, 0xFF00FC00, 0xFFFFFFFF},
                  {0x00FF00FF, 0xFF0000F8, 0xFFF8FC00, 0xFF00FCF8},
                  {0x00FF00FF, 0xFFF800F8, 0xFF00FCF8, 0xFFF8FC00}};
    t.modules = {TestModule::shape(0xFD, 0, 0, 0), TestModule::image(5, 6, Bytes(30, 1)),
                 TestModule::image(6, 6, Bytes(36, 2)), TestModule::image(4, 1, Bytes(4, 3)),
                 TestModule::image(3, 3, Bytes(9, 1))};
    t.frames = {{{{0, 0, -8, 0}, {0, 0, 4, 0}, {0, 0, 6, 0}}},
                {{{0, 4, 0, 0}, {4, 0, -3, 0}}},
                {{{0, 7, 0, 0}, {1, 0, -6, 0}}},
                {{{0, 8, 0, 0}, {2, 0, -6, 0}}},
                {{{0, 5, 0, 0}}},
                {{{0, 4, 0, 0}, {3, 0, 1, 0}}},
                {{{0, 10, 0, 0}}}};
    return t;
  }
  // The character map: two buckets, 'b' and 'a' first, then ' ' in bucket 0 and '_' and 'c' in
  // bucket 1.
  static std::vector<jint> map() {
    return {2, 'b', kB, 'a', kA, 0, 1, ' ', kSpace, 1, 2, '_', kUnderscore, 'c', kC};
  }
};

}  // namespace spritetest

// A runtime with the game's statics initialised, packs served from memory, and a canvas.
class SpriteFixture : public PackFixture {
 protected:
  static constexpr jint kCanvasWidth = 96;
  static constexpr jint kCanvasHeight = 64;
  static constexpr uint16_t kBackground = 0x0841;  // a dark grey no sprite colour uses

  void SetUp() override {
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    packtest::served() = {};
    packtest::served().files["constants.bin"] = constantsFile();
    setResourceOpener(packtest::openServed);
    RuntimeFixture::SetUp();
    newCanvas(kCanvasWidth, kCanvasHeight);
  }

  // The string constants the sprite code uses: #46 the empty text, #47 the line separator.
  static packtest::Bytes constantsFile() {
    std::vector<std::string> values(302);
    values[47] = "\n";
    values[269] = "fonts";
    values[301] = ".";
    packtest::Bytes out = {0, 0, (uint8_t)(values.size() >> 8), (uint8_t)values.size()};
    for (const std::string& v : values) {
      out.push_back((uint8_t)(v.size() >> 8));
      out.push_back((uint8_t)v.size());
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  // The test font, loaded and given its character map.
  ASprite* loadTestFont() {
    ASprite* font = loadSprite(spritetest::TestFont::sprite().encode());
    const std::vector<jint> map = spritetest::TestFont::map();
    ShortArray* table = newShortArray((jint)map.size());
    for (size_t i = 0; i < map.size(); ++i) (*table)[(jint)i] = (jshort)map[i];
    font->setCharMap(table);
    return font;
  }
  void TearDown() override {
    PackFixture::TearDown();
    setGameStaticInitializers(nullptr, nullptr);
  }

  // s_drawGraphics on a new mutable image, filled with kBackground.
  void newCanvas(jint w, jint h) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(w, h);
    ASSERT_NE(image, nullptr);
    getStatics()->s_drawGraphics = newGraphics(image);
    ASSERT_NE(getStatics()->s_drawGraphics, nullptr);
    clearCanvas();
  }
  javax_microedition_lcdui_Graphics* g() const { return getStatics()->s_drawGraphics; }
  javax_microedition_lcdui_Image* canvas() const { return g()->m_target; }
  void clearCanvas() {
    javax_microedition_lcdui_Image* image = canvas();
    uint16_t* p = reinterpret_cast<uint16_t*>(image->m_pixels->m_body);
    for (jint i = 0; i < image->m_pixels->m_length; ++i) p[i] = kBackground;
  }
  uint16_t at(jint x, jint y) const {
    javax_microedition_lcdui_Image* image = canvas();
    const uint16_t* p = reinterpret_cast<const uint16_t*>(image->m_pixels->m_body);
    return p[y * (image->m_stride / 2) + x];
  }
  // The canvas as rows of characters: '.' for the background, else the key of legend whose
  // RGB565 colour the pixel has ('?' for any other colour), over the rectangle (x, y, w, h).
  std::vector<std::string> picture(jint x, jint y, jint w, jint h,
                                   const std::vector<std::pair<char, uint32_t>>& legend) const {
    std::vector<std::string> rows;
    for (jint r = 0; r < h; ++r) {
      std::string row;
      for (jint c = 0; c < w; ++c) {
        const uint16_t v = at(x + c, y + r);
        char ch = v == kBackground ? '.' : '?';
        for (const auto& [key, argb] : legend) {
          if (argbToRgb565(argb) == v) ch = key;
        }
        row += ch;
      }
      rows.push_back(row);
    }
    return rows;
  }
  bool canvasUntouched() const {
    for (jint y = 0; y < canvas()->m_height; ++y) {
      for (jint x = 0; x < canvas()->m_width; ++x) {
        if (at(x, y) != kBackground) return false;
      }
    }
    return true;
  }

  // A sprite loaded from bytes: served as entry 0 of a new pack and created with the options.
  ASprite* loadSprite(const packtest::Bytes& data, jint paletteMask = 0,
                      jboolean buildImages = false, jboolean freeData = false,
                      jint paletteMode = 0, jint paletteParam = 0) {
    openEntries({data});
    return ASprite::createFromPackEntry(0, paletteMask, paletteMode, paletteParam, buildImages,
                                        freeData, nullptr);
  }
  // Serves the entries as a new pack and opens it.
  void openEntries(const std::vector<packtest::Bytes>& entries) {
    const std::string name = "t" + std::to_string(m_packs++);
    std::vector<packtest::Bytes> stored;
    for (const auto& e : entries) stored.push_back(packtest::stored(e));
    addPack(name, stored);
    cGamePacks::openPack(packtest::str(name.c_str()));
  }

 private:
  int m_packs = 0;
};

// A fixture whose runtime starts the way the game's does, on the bundled data.bar in the working
// folder (the build's bin folder): the archive as the resource opener and the game's class
// initialisers. Tests skip when the archive has not been built.
class BundledGameFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    setResourceOpener(getResourceAsStream);
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
  }
  void TearDown() override {
    if (!context()) return;
    RuntimeFixture::TearDown();
    setResourceOpener(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
  }
};
