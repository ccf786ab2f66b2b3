#include "platform/blit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/raster_test_canvas.h"

namespace {

using raster::GraphicsState;
using raster::ImageView;
using raster_test::Canvas;
using Grid = std::vector<std::vector<uint16_t>>;

// A source image of given pixels, rows padded to an even width with a marker that must never
// be drawn.
struct Source {
  static constexpr uint16_t kPadding = 0xBEEF;
  Source(const Grid& rows, jint type) : width((int)rows[0].size()), height((int)rows.size()) {
    rowPixels = (width + 1) & ~1;
    pixels.assign((size_t)rowPixels * height, kPadding);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[(size_t)y * rowPixels + x] = rows[y][x];
    pixelType = type;
  }
  ImageView view() { return ImageView{pixelType, width, height, rowPixels, pixels.data()}; }
  int width, height, rowPixels;
  jint pixelType;
  std::vector<uint16_t> pixels;
};

GraphicsState fullClip(const Canvas& c) {
  GraphicsState g;
  g.init(c.width(), c.height());
  return g;
}

// What the log received during fn.
template <class Fn>
std::string logOf(Fn fn) {
  testing::internal::CaptureStdout();
  fn();
  return testing::internal::GetCapturedStdout();
}

const Grid kAsymmetric = {{1, 2, 3}, {4, 5, 6}};

struct TransformCase {
  jint transform;
  Grid expected;
};

// The 3 x 2 picture 1 2 3 / 4 5 6 under each transform (rotations clockwise).
const TransformCase kTransforms[] = {
    {raster::TRANS_NONE, {{1, 2, 3}, {4, 5, 6}}},
    {raster::TRANS_MIRROR_ROT180, {{4, 5, 6}, {1, 2, 3}}},
    {raster::TRANS_MIRROR, {{3, 2, 1}, {6, 5, 4}}},
    {raster::TRANS_ROT180, {{6, 5, 4}, {3, 2, 1}}},
    {raster::TRANS_MIRROR_ROT270, {{1, 4}, {2, 5}, {3, 6}}},
    {raster::TRANS_ROT90, {{4, 1}, {5, 2}, {6, 3}}},
    {raster::TRANS_ROT270, {{3, 6}, {2, 5}, {1, 4}}},
    {raster::TRANS_MIRROR_ROT90, {{6, 3}, {5, 2}, {4, 1}}},
};

TEST(BlitTest, EveryTransformOfAnAsymmetricImage) {
  Source src(kAsymmetric, PIXEL_TYPE_RGB565);
  ImageView s = src.view();
  for (const TransformCase& c : kTransforms) {
    SCOPED_TRACE(c.transform);
    Canvas canvas(6, 6);
    GraphicsState g = fullClip(canvas);
    raster::drawRegion(g, canvas.view(), &s, 0, 0, 3, 2, c.transform, 1, 2, 0);
    int w = (int)c.expected[0].size(), h = (int)c.expected.size();
    EXPECT_EQ(canvas.values(1, 2, w, h), c.expected);
    int changed = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) changed += canvas.at(x, y) != 0;
    EXPECT_EQ(changed, 6);
    EXPECT_TRUE(canvas.guardsIntact());
  }
}

// The rectangle of pixels that changed, as (x1, y1, x2, y2) inclusive.
std::vector<int> changedBox(Canvas& canvas) {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = -1, y2 = -1;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (canvas.at(x, y) != 0) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
      }
  return {x1, y1, x2, y2};
}

TEST(BlitTest, AnchorsPlaceTheDestination) {
  struct AnchorCase {
    jint transform, anchor;
    std::vector<int> box;  // covered by a 10 x 6 region drawn at (100, 100)
  };
  using namespace raster;
  const AnchorCase cases[] = {
      {TRANS_NONE, 0, {100, 100, 109, 105}},
      {TRANS_NONE, HCENTER | VCENTER, {95, 97, 104, 102}},
      {TRANS_NONE, RIGHT | BOTTOM, {90, 94, 99, 99}},
      {TRANS_NONE, HCENTER | RIGHT, {95, 100, 104, 105}},  // HCENTER wins
      {TRANS_NONE, VCENTER | BOTTOM, {100, 97, 109, 102}},  // VCENTER wins
      {TRANS_NONE, 4 | 16 | 64, {100, 100, 109, 105}},    // other bits are ignored
      {TRANS_ROT90, 0, {100, 100, 105, 109}},
      {TRANS_ROT90, RIGHT | BOTTOM, {94, 90, 99, 99}},
      {TRANS_MIRROR_ROT270, HCENTER | VCENTER, {97, 95, 102, 104}},
  };
  Grid pixels(6, std::vector<uint16_t>(10, 7));
  pixels[0][0] = 9;  // the source's top-left pixel
  Source src(pixels, PIXEL_TYPE_RGB565);
  ImageView s = src.view();
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transform << " anchor " << c.anchor);
    Canvas canvas(120, 120);
    GraphicsState g = fullClip(canvas);
    raster::drawRegion(g, canvas.view(), &s, 0, 0, 10, 6, c.transform, 100, 100, c.anchor);
    EXPECT_EQ(changedBox(canvas), c.box);
    if (c.transform == TRANS_ROT90 && c.anchor == (RIGHT | BOTTOM)) {
      EXPECT_EQ(canvas.at(99, 90), 9);
    }
  }
  Canvas canvas(120, 120);
  raster::drawImage(fullClip(canvas), canvas.view(), &s, 100, 100, HCENTER | VCENTER);
  EXPECT_EQ(changedBox(canvas), (std::vector<int>{95, 97, 104, 102}));
}

// Under every transform and at every position around the clip, a clipped draw shows exactly
// what the unclipped draw shows inside the clip: the cuts take the right strips of the source.
TEST(BlitTest, ClippingCutsTheMatchingSourceStrips) {
  Grid pixels(3, std::vector<uint16_t>(5));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) pixels[y][x] = (uint16_t)(1 + y * 5 + x);
  Source src(pixels, PIXEL_TYPE_RGB565);
  ImageView s = src.view();
  const int kOffset = 20;  // where the unclipped reference is drawn
  for (jint t = 0; t < 8; ++t) {
    for (int region = 0; region < 2; ++region) {
      // The whole image, and the 3 x 2 region at (1, 1).
      jint sx = region ? 1 : 0, sy = region ? 1 : 0, sw = region ? 3 : 5, sh = region ? 2 : 3;
      Canvas reference(50, 50);
      raster::drawRegion(fullClip(reference), reference.view(), &s, sx, sy, sw, sh, t, kOffset,
                         kOffset, 0);
      for (int dy = -6; dy <= 10; ++dy) {
        for (int dx = -6; dx <= 12; ++dx) {
          SCOPED_TRACE(testing::Message() << "transform " << t << " region " << region << " at "
                                          << dx << "," << dy);
          Canvas canvas(14, 12);
          GraphicsState g = fullClip(canvas);
          g.translate(-1, 2);
          g.setClip(3, 0, 6, 5, 14, 12);  // target pixels (2, 2) to (7, 6)
          raster::drawRegion(g, canvas.view(), &s, sx, sy, sw, sh, t, dx + 1, dy - 2, 0);
          for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 14; ++x) {
              bool inClip = x >= 2 && x < 8 && y >= 2 && y < 7;
              int rx = x - dx + kOffset, ry = y - dy + kOffset;
              uint16_t want = inClip ? reference.at(rx, ry) : 0;
              ASSERT_EQ(canvas.at(x, y), want) << "pixel " << x << "," << y;
            }
          }
          ASSERT_TRUE(canvas.guardsIntact());
        }
      }
    }
  }
}

// A region reaching 5 columns left of the source, drawn 5 pixels left of the clip: unmirrored
// the cut drops the 5 leftmost columns (those outside the source) and the rest draws; mirrored
// the cut drops the 5 rightmost, and what remains still reaches outside the source.
TEST(BlitTest, CutStripFollowsTheMirror) {
  Grid pixels(2, std::vector<uint16_t>(10));
  for (int x = 0; x < 10; ++x) pixels[0][x] = pixels[1][x] = (uint16_t)(x + 1);
  Source src(pixels, PIXEL_TYPE_RGB565);
  ImageView s = src.view();

  Canvas plain(12, 4);
  std::string log = logOf([&] {
    raster::drawRegion(fullClip(plain), plain.view(), &s, -5, 0, 15, 2, raster::TRANS_NONE, -5,
                       1, 0);
  });
  EXPECT_EQ(log, "");
  EXPECT_EQ(plain.values(0, 1, 10, 1), (Grid{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

  Canvas mirrored(12, 4);
  log = logOf([&] {
    raster::drawRegion(fullClip(mirrored), mirrored.view(), &s, -5, 0, 15, 2, raster::TRANS_MIRROR,
                       -5, 1, 0);
  });
  EXPECT_EQ(log.rfind("drawRegion x_src\nstacktrace:", 0), 0u) << log;
  EXPECT_EQ(changedBox(mirrored)[2], -1);  // nothing drawn

  // In range, the mirrored cut shows the source's columns 5..1 at the clip's left edge.
  Canvas cut(12, 4);
  raster::drawRegion(fullClip(cut), cut.view(), &s, 0, 0, 10, 2, raster::TRANS_MIRROR, -5, 1, 0);
  EXPECT_EQ(cut.values(0, 1, 5, 1), (Grid{{5, 4, 3, 2, 1}}));
}

TEST(BlitTest, ChecksLogAndDrawNothing) {
  Source src(kAsymmetric, PIXEL_TYPE_RGB565);
  ImageView s = src.view();
  ImageView noPixels{PIXEL_TYPE_RGB565, 3, 2, 4, nullptr};
  struct CheckCase {
    const char* what;
    const ImageView* source;
    jint xSrc, ySrc, width, height, transform, x, y;
    const char* log;  // first line; "" when nothing is logged
  };
  const CheckCase cases[] = {
      {"transform above 7", &s, 0, 0, 3, 2, 8, 0, 0, "drawRegion transform"},
      {"negative transform", &s, 0, 0, 3, 2, -1, 0, 0, "drawRegion transform"},
      {"transform checked even when clipped away", &s, 0, 0, 3, 2, 99, 100, 100,
       "drawRegion transform"},
      {"no source", nullptr, 0, 0, 3, 2, 0, 0, 0, "drawRegion pSrc"},
      {"source without pixels", &noPixels, 0, 0, 3, 2, 0, 0, 0, "drawRegion pSrc"},
      {"negative x", &s, -1, 0, 3, 2, 0, 0, 0, "drawRegion x_src"},
      {"too wide", &s, 1, 0, 3, 2, 0, 0, 0, "drawRegion x_src"},
      {"too wide, rotated", &s, 0, 0, 4, 2, raster::TRANS_ROT90, 0, 0, "drawRegion x_src"},
      {"negative y", &s, 0, -1, 3, 2, 0, 0, 0, "drawRegion y_src"},
      {"too tall", &s, 0, 1, 3, 2, 0, 0, 0, "drawRegion y_src"},
      {"bad region clipped away", &s, -50, -50, 3, 2, 0, 100, 0, ""},
      {"no source clipped away", nullptr, 0, 0, 3, 2, 0, 0, -10, ""},
      {"empty region", &s, 0, 0, 0, 2, 0, 0, 0, ""},
      {"negative size", &s, 0, 0, 3, -2, 0, 0, 0, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(8, 8);
    std::string log = logOf([&] {
      raster::drawRegion(fullClip(canvas), canvas.view(), c.source, c.xSrc, c.ySrc, c.width,
                         c.height, c.transform, c.x, c.y, 0);
    });
    if (*c.log) {
      EXPECT_EQ(log.rfind(std::string(c.log) + "\nstacktrace:", 0), 0u) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    EXPECT_EQ(changedBox(canvas)[2], -1);
    EXPECT_TRUE(canvas.guardsIntact());
  }
  Canvas canvas(8, 8);
  std::string log = logOf([&] { raster::drawImage(fullClip(canvas), canvas.view(), nullptr, 0, 0, 0); });
  EXPECT_EQ(log.rfind("drawRegion pSrc\nstacktrace:", 0), 0u) << log;
}

TEST(BlitTest, KeyedImageLeavesHolesAndPaddingIsNeverDrawn) {
  const uint16_t K = COLOR_KEY_RGB565;
  Source src({{K, 0x1111, K}, {0x2222, K, 0x3333}}, PIXEL_TYPE_RGB565_KEYED);
  ImageView s = src.view();
  for (jint t : {raster::TRANS_NONE, raster::TRANS_MIRROR, raster::TRANS_ROT90}) {
    Canvas canvas(4, 4, 0x5555);
    raster::drawImage(fullClip(canvas), canvas.view(), &s, 0, 0, 0);
    raster::drawRegion(fullClip(canvas), canvas.view(), &s, 0, 0, 3, 2, t, 0, 0, 0);
    if (t == raster::TRANS_NONE) {
      EXPECT_EQ(canvas.values(0, 0, 4, 2),
                (Grid{{0x5555, 0x1111, 0x5555, 0x5555}, {0x2222, 0x5555, 0x3333, 0x5555}}));
    }
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        EXPECT_NE(canvas.at(x, y), K);
        EXPECT_NE(canvas.at(x, y), Source::kPadding);
      }
  }
  // An opaque image of odd width copies its pixels and not its padding.
  Source opaque({{K, 1, 2}}, PIXEL_TYPE_RGB565);
  ImageView o = opaque.view();
  Canvas canvas(4, 1, 0x5555);
  raster::drawImage(fullClip(canvas), canvas.view(), &o, 0, 0, 0);
  EXPECT_EQ(canvas.values(0, 0, 4, 1), (Grid{{K, 1, 2, 0x5555}}));
}

struct BlendCase {
  uint16_t dst, src, expected;
};

// Weight 17 * alpha out of 256, the source channels widened by a shift, results floored.
const BlendCase kArgb4444Blends[] = {
    {0xFFFF, 0xF000, 0x0000},  // opaque black over white
    {0x1234, 0x0FFF, 0x1234},  // alpha 0 leaves the pixel
    {0x0000, 0x8F00, 0x7800},  // red 15 widened to 30 at weight 136: 15
    {0xFFFF, 0x8000, 0x73AE},  // floor of the negative steps: 31 - 17, 63 - 34, 31 - 17
    {0x0000, 0xFFFF, 0xEF7D},  // opaque white weighs 255/256: 29, 59, 29
    {0x0000, 0x8F0F, 0x780F},
};

TEST(BlitTest, Argb4444BlendsByItsAlpha) {
  for (const BlendCase& c : kArgb4444Blends) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dst << " under " << c.src);
    EXPECT_EQ(raster::blendArgb4444(c.dst, c.src), c.expected);
    // The same through the blitter, mirrored, onto a target holding dst.
    Source src({{c.src, 0x0000}}, PIXEL_TYPE_ARGB4444);
    ImageView s = src.view();
    Canvas canvas(2, 1, c.dst);
    raster::drawRegion(fullClip(canvas), canvas.view(), &s, 0, 0, 2, 1, raster::TRANS_MIRROR, 0, 0,
                       0);
    EXPECT_EQ(canvas.values(0, 0, 2, 1), (Grid{{c.dst, c.expected}}));
  }
}

// Every 16-bit source value over varied target pixels, drawn forwards (eight pixels at a time
// and a tail) and mirrored (pixel by pixel): both give the per-pixel rule of the pixel type.
TEST(BlitTest, WideRowsFollowThePixelRule) {
  const int w = 257, h = 256;  // w * h covers every value; rows end in a one-pixel tail
  for (jint type : {PIXEL_TYPE_RGB565_KEYED, PIXEL_TYPE_ARGB4444}) {
    Grid pixels(h, std::vector<uint16_t>(w));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[y][x] = (uint16_t)(y * w + x);
    Source src(pixels, type);
    ImageView s = src.view();
    for (jint t : {raster::TRANS_NONE, raster::TRANS_MIRROR}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " transform " << t);
      Canvas canvas(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) canvas.at(x, y) = (uint16_t)(x * 40503u + y * 9973u);
      Canvas before = canvas;
      raster::drawRegion(fullClip(canvas), canvas.view(), &s, 0, 0, w, h, t, 0, 0, 0);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          uint16_t sp = pixels[y][t == raster::TRANS_NONE ? x : w - 1 - x], dp = before.at(x, y);
          uint16_t want = type == PIXEL_TYPE_ARGB4444 ? raster::blendArgb4444(dp, sp)
                          : sp == COLOR_KEY_RGB565   ? dp
                                                     : sp;
          ASSERT_EQ(canvas.at(x, y), want) << x << "," << y;
        }
      }
    }
  }
}

struct RgbCase {
  const char* what;
  jint targetType;
  bool processAlpha;
  uint16_t dst;
  uint32_t argb;
  uint16_t expected;
};

const RgbCase kRgbPixels[] = {
    {"half white over black", PIXEL_TYPE_RGB565, true, 0x0000, 0x80FFFFFF, 0x7BEF},
    {"half black over white, floored", PIXEL_TYPE_RGB565, true, 0xFFFF, 0x80000000, 0x7BEF},
    {"quarter blue over red", PIXEL_TYPE_RGB565, true, 0xF800, 0x400000FF, 0xB807},
    {"alpha 0 leaves the pixel", PIXEL_TYPE_RGB565, true, 0x1234, 0x00FFFFFF, 0x1234},
    {"alpha 255 replaces it", PIXEL_TYPE_RGB565, true, 0x1234, 0xFF123456, 0x11AA},
    {"alpha ignored without processAlpha", PIXEL_TYPE_RGB565, false, 0x1234, 0x00FFFFFF, 0xFFFF},
    {"keyed target is RGB565", PIXEL_TYPE_RGB565_KEYED, false, 0, 0x80FF00FF, 0xF81F},
    {"ARGB4444 target keeps alpha", PIXEL_TYPE_ARGB4444, true, 0x0000, 0x80FFFFFF, 0x8FFF},
    {"ARGB4444 target ignores processAlpha", PIXEL_TYPE_ARGB4444, false, 0x5555, 0x11223344,
     0x1234},
};

TEST(BlitTest, DrawRgbPixels) {
  for (const RgbCase& c : kRgbPixels) {
    SCOPED_TRACE(c.what);
    Canvas canvas(2, 1, c.dst, c.targetType);
    const jint rgb[1] = {(jint)c.argb};
    raster::drawRGB(fullClip(canvas), canvas.view(), rgb, 1, 0, 1, 1, 0, 1, 1, c.processAlpha);
    EXPECT_EQ(canvas.values(0, 0, 2, 1), (Grid{{c.dst, c.expected}}));
  }
}

// Rows of colours long enough for the eight-colour groups and their tail, in runs of clear,
// opaque and partly clear colours and single ones, into each kind of target: every pixel
// follows the per-pixel rule.
TEST(BlitTest, DrawRgbWideRowsFollowThePixelRule) {
  const int w = 45, h = 40;
  std::vector<jint> rgb((size_t)w * h);
  uint32_t seed = 12345, alpha = 0;
  for (size_t i = 0; i < rgb.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 28) < 2) alpha = (seed >> 20) & 3;  // a new run now and then
    const uint32_t a = alpha == 0 ? 0 : alpha == 1 ? 0xFF : (seed >> 8) & 0xFF;
    rgb[i] = (jint)(a << 24 | (seed * 2654435761u >> 8));
  }
  struct Kind {
    jint targetType;
    bool processAlpha;
  };
  for (Kind k : {Kind{PIXEL_TYPE_RGB565, true}, Kind{PIXEL_TYPE_RGB565, false},
                 Kind{PIXEL_TYPE_ARGB4444, true}}) {
    SCOPED_TRACE(testing::Message() << "target " << k.targetType << " alpha " << k.processAlpha);
    Canvas canvas(w + 2, h, 0, k.targetType);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w + 2; ++x) canvas.at(x, y) = (uint16_t)(x * 40503u + y * 9973u);
    Canvas before = canvas;
    raster::drawRGB(fullClip(canvas), canvas.view(), rgb.data(), (jint)rgb.size(), 0, w, 1, 0,
                    w, h, k.processAlpha);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w + 2; ++x) {
        uint16_t want = before.at(x, y);
        if (x >= 1 && x <= w) {
          const uint32_t c = (uint32_t)rgb[(size_t)y * w + x - 1];
          want = k.targetType == PIXEL_TYPE_ARGB4444 ? argbToArgb4444(c)
                 : k.processAlpha                    ? raster::blendArgb(want, c)
                                                     : argbToRgb565(c);
        }
        ASSERT_EQ(canvas.at(x, y), want) << x << "," << y;
      }
    }
    EXPECT_TRUE(canvas.guardsIntact());
  }
}

// Colours 0xFF0000nn so that pixel values read back as nn >> 3.
std::vector<jint> numbered(int count) {
  std::vector<jint> rgb;
  for (int i = 0; i < count; ++i) rgb.push_back((jint)(0xFF000000u | (uint32_t)(i * 8)));
  return rgb;
}

TEST(BlitTest, DrawRgbGeometryAndClipping) {
  // A 4 x 3 block of a 6-wide array at offset 1, drawn at (-1, -1): the clip drops its first
  // row and column.
  std::vector<jint> rgb = numbered(20);
  Canvas canvas(4, 3);
  raster::drawRGB(fullClip(canvas), canvas.view(), rgb.data(), 20, 1, 6, -1, -1, 4, 3, false);
  EXPECT_EQ(canvas.values(0, 0, 4, 3), (Grid{{8, 9, 10, 0}, {14, 15, 16, 0}, {0, 0, 0, 0}}));

  // A negative scan length walks the rows upwards.
  Canvas up(2, 2);
  raster::drawRGB(fullClip(up), up.view(), rgb.data(), 20, 6, -6, 0, 0, 2, 2, false);
  EXPECT_EQ(up.values(0, 0, 2, 2), (Grid{{6, 7}, {0, 1}}));

  // With translation and a clip, only the rows inside are read: an array holding just those
  // rows is enough.
  Canvas clipped(8, 8);
  GraphicsState g = fullClip(clipped);
  g.translate(2, 2);
  g.clipRect(0, 0, 3, 1, 8, 8);  // target pixels (2, 2) to (4, 2)
  std::vector<jint> row = numbered(3);
  std::string log = logOf([&] {
    raster::drawRGB(g, clipped.view(), row.data(), 3, 0, 3, 0, 0, 3, 5, false);
  });
  EXPECT_EQ(log, "");
  EXPECT_EQ(clipped.values(2, 2, 3, 1), (Grid{{0, 1, 2}}));
  EXPECT_TRUE(clipped.guardsIntact());
}

TEST(BlitTest, DrawRgbChecksTheArray) {
  std::vector<jint> rgb = numbered(12);
  struct RgbCheck {
    const char* what;
    const jint* data;
    jint length, offset, scanlength, x, y, width, height;
    const char* log;
  };
  const RgbCheck cases[] = {
      {"no array", nullptr, 0, 0, 4, 0, 0, 4, 3, "drawRGB rgbData"},
      {"negative offset", rgb.data(), 12, -1, 4, 0, 0, 4, 3, "drawRGB length"},
      {"last row past the end", rgb.data(), 12, 1, 4, 0, 0, 4, 3, "drawRGB length"},
      {"scan length too long", rgb.data(), 12, 0, 5, 0, 0, 4, 3, "drawRGB length"},
      {"negative scan length from the start", rgb.data(), 12, 0, -4, 0, 0, 4, 3, "drawRGB length"},
      {"huge scan length and far rows", rgb.data(), 12, 0, INT_MAX, 0, INT_MIN + 2, 4, INT_MAX,
       "drawRGB length"},
      {"huge offset", rgb.data(), 12, INT_MAX, 4, 0, 0, 4, 3, "drawRGB length"},
      {"exactly the array", rgb.data(), 12, 0, 4, 0, 0, 4, 3, ""},
      {"clipped away entirely", rgb.data(), 12, -100, 4, 50, 0, 4, 3, ""},
  };
  for (const RgbCheck& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(6, 6);
    std::string log = logOf([&] {
      raster::drawRGB(fullClip(canvas), canvas.view(), c.data, c.length, c.offset, c.scanlength,
                      c.x, c.y, c.width, c.height, false);
    });
    if (*c.log) {
      EXPECT_EQ(log.rfind(std::string(c.log) + "\nstacktrace:", 0), 0u) << log;
      EXPECT_EQ(changedBox(canvas)[2], -1);
    } else {
      EXPECT_EQ(log, "");
    }
    EXPECT_TRUE(canvas.guardsIntact());
  }
}

// Positions whose sums leave the 32-bit range land where the sums say: off the target here,
// where wrapped sums would have come back onto it.
TEST(BlitTest, HugeAndNegativeCoordinates) {
  Grid pixels(4, std::vector<uint16_t>(4, 0x7777));
  Source src(pixels, PIXEL_TYPE_RGB565);
  ImageView s = src.view();
  std::vector<jint> rgb = numbered(16);
  for (jint t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    Canvas canvas(8, 8);
    GraphicsState g = fullClip(canvas);
    g.setClip(1, 1, 6, 6, 8, 8);
    g.translate(INT_MAX, INT_MIN);
    std::string log = logOf([&] {
      raster::drawRegion(g, canvas.view(), &s, 0, 0, 4, 4, t, INT_MAX, INT_MIN, 0);
      raster::drawRegion(g, canvas.view(), &s, 0, 0, 4, 4, t, 2, 2, raster::RIGHT | raster::BOTTOM);
      raster::drawRegion(g, canvas.view(), &s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, t, 0, 0, 0);
      raster::drawImage(g, canvas.view(), &s, INT_MIN, INT_MAX, raster::HCENTER);
      raster::drawRGB(g, canvas.view(), rgb.data(), 16, 0, 4, INT_MAX, INT_MAX, 4, 4, true);
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(changedBox(canvas)[2], -1);
    EXPECT_TRUE(canvas.guardsIntact());

    // A region far larger than the source, anchored so that it covers the clip: its cut is
    // outside the source and is reported, nothing is read.
    g.translate(INT_MIN + 1, INT_MIN);  // back to (0, 0), wrapping
    log = logOf([&] {
      raster::drawRegion(g, canvas.view(), &s, 0, 0, INT_MAX, INT_MAX, t, 4, 4,
                         raster::HCENTER | raster::VCENTER);
    });
    EXPECT_EQ(log.rfind("drawRegion x_src\nstacktrace:", 0), 0u) << log;
    EXPECT_EQ(changedBox(canvas)[2], -1);
  }
}

TEST(BlitTest, ImageDrawnOntoItself) {
  Canvas canvas(6, 2);
  for (int x = 0; x < 6; ++x) canvas.at(x, 0) = canvas.at(x, 1) = (uint16_t)(x + 1);
  ImageView v = canvas.view();
  raster::drawRegion(fullClip(canvas), v, &v, 0, 0, 5, 2, raster::TRANS_NONE, 1, 0, 0);
  EXPECT_EQ(canvas.values(0, 0, 6, 2), (Grid{{1, 1, 2, 3, 4, 5}, {1, 1, 2, 3, 4, 5}}));
}

}  // namespace
