// The blitter's row, mirrored-row and tiled paths against a plain per-pixel reference: every
// transform and pixel type, regions of odd sizes (smaller than, equal to and between whole 8 x 8
// tiles), odd source offsets and strides, and positions that cut the region at each clip edge.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/blit.h"
#include "platform/raster_test_canvas.h"

namespace {

using raster::GraphicsState;
using raster::ImageView;
using raster_test::Canvas;

// Where source pixel (i, j) of a w x h region lands inside the transformed region's box
// (rotations clockwise).
void place(jint transform, int i, int j, int w, int h, int& x, int& y) {
  switch (transform) {
    case raster::TRANS_NONE: x = i, y = j; break;
    case raster::TRANS_MIRROR_ROT180: x = i, y = h - 1 - j; break;
    case raster::TRANS_MIRROR: x = w - 1 - i, y = j; break;
    case raster::TRANS_ROT180: x = w - 1 - i, y = h - 1 - j; break;
    case raster::TRANS_MIRROR_ROT270: x = j, y = i; break;
    case raster::TRANS_ROT90: x = h - 1 - j, y = i; break;
    case raster::TRANS_ROT270: x = j, y = w - 1 - i; break;
    default: x = h - 1 - j, y = w - 1 - i; break;  // TRANS_MIRROR_ROT90
  }
}

// The per-pixel rule of each source pixel type.
uint16_t drawn(jint type, uint16_t dst, uint16_t src) {
  if (type == PIXEL_TYPE_ARGB4444) return raster::blendArgb4444(dst, src);
  if (type == PIXEL_TYPE_RGB565_KEYED && src == COLOR_KEY_RGB565) return dst;
  return src;
}

// Source pixels with runs and single pixels of every kind: keys (for keyed images), clear,
// opaque and partly clear pixels (for ARGB4444), so that eight-pixel groups come wholly of one
// kind as well as mixed.
std::vector<uint16_t> mixedPixels(size_t count, jint type, std::minstd_rand& next) {
  std::vector<uint16_t> pixels(count);
  uint32_t kind = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t r = (uint32_t)next();
    if ((r & 7) == 0) kind = (r >> 3) & 3;  // a new run every eight pixels or so
    uint16_t p = (uint16_t)(r >> 12);
    if (type == PIXEL_TYPE_RGB565_KEYED && kind == 0) p = COLOR_KEY_RGB565;
    if (type == PIXEL_TYPE_ARGB4444 && kind == 0) p &= 0x0FFF;
    if (type == PIXEL_TYPE_ARGB4444 && kind == 1) p |= 0xF000;
    pixels[i] = p;
  }
  return pixels;
}

TEST(BlitTransformTest, EveryPathMatchesThePerPixelReference) {
  constexpr int kCanvas = 64;
  // Target pixels (3, 2) to (58, 60) inclusive.
  constexpr int kClipX1 = 3, kClipY1 = 2, kClipX2 = 59, kClipY2 = 61;
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {3, 8}, {8, 8}, {7, 9}, {9, 17}, {16, 16}, {17, 40}, {41, 33}};
  std::minstd_rand next(35);
  for (jint type : {PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED, PIXEL_TYPE_ARGB4444}) {
    // A source of odd stride with a margin around the regions drawn from it.
    const int sourceWidth = 47, sourceHeight = 45, stride = 51;
    std::vector<uint16_t> pixels = mixedPixels((size_t)stride * sourceHeight, type, next);
    const ImageView source{type, sourceWidth, sourceHeight, stride, pixels.data()};
    for (jint t = 0; t < 8; ++t) {
      for (const Size& size : sizes) {
        const bool swapped = t >= raster::TRANS_MIRROR_ROT270;
        const int W = swapped ? size.h : size.w, H = swapped ? size.w : size.h;
        // Wholly inside, and cut at the left, top, right and bottom clip edges and corners.
        const int positions[][2] = {{10, 9},
                                    {kClipX1 - W / 2 - 1, 12},
                                    {12, kClipY1 - H / 2 - 1},
                                    {kClipX2 - W / 2, 5},
                                    {4, kClipY2 - H / 2},
                                    {kClipX1 - 3, kClipY2 - H + 2},
                                    {kClipX2 - W + 5, kClipY1 - 2}};
        for (const auto& at : positions) {
          const int xSrc = 1 + (int)(next() % (sourceWidth - size.w));
          const int ySrc = 1 + (int)(next() % (sourceHeight - size.h));
          SCOPED_TRACE(testing::Message() << "type " << type << " transform " << t << " size "
                                          << size.w << "x" << size.h << " at " << at[0] << ","
                                          << at[1] << " from " << xSrc << "," << ySrc);
          Canvas canvas(kCanvas, kCanvas);
          for (int y = 0; y < kCanvas; ++y)
            for (int x = 0; x < kCanvas; ++x) canvas.at(x, y) = (uint16_t)next();
          Canvas want = canvas;
          for (int j = 0; j < size.h; ++j) {
            for (int i = 0; i < size.w; ++i) {
              int x, y;
              place(t, i, j, size.w, size.h, x, y);
              x += at[0], y += at[1];
              if (x < kClipX1 || x >= kClipX2 || y < kClipY1 || y >= kClipY2) continue;
              const uint16_t s = pixels[(size_t)(ySrc + j) * stride + xSrc + i];
              want.at(x, y) = drawn(type, want.at(x, y), s);
            }
          }
          GraphicsState g;
          g.init(kCanvas, kCanvas);
          g.setClip(kClipX1, kClipY1, kClipX2 - kClipX1, kClipY2 - kClipY1, kCanvas, kCanvas);
          raster::drawRegion(g, canvas.view(), &source, xSrc, ySrc, size.w, size.h, t, at[0],
                             at[1], 0);
          ASSERT_EQ(canvas.values(0, 0, kCanvas, kCanvas), want.values(0, 0, kCanvas, kCanvas));
          ASSERT_TRUE(canvas.guardsIntact());
        }
      }
    }
  }
}

// An image drawn mirrored or turned onto an overlapping part of itself is drawn as pixel after
// pixel in source order, each reading what the earlier ones left.
TEST(BlitTransformTest, OverlappingDrawsGoPixelByPixelInSourceOrder) {
  constexpr int kSize = 40, kRegion = 24;
  std::minstd_rand next(7);
  for (jint type : {PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED, PIXEL_TYPE_ARGB4444}) {
    for (jint t = raster::TRANS_MIRROR; t < 8; ++t) {
      SCOPED_TRACE(testing::Message() << "type " << type << " transform " << t);
      Canvas canvas(kSize, kSize, 0, type);
      std::vector<uint16_t> start = mixedPixels((size_t)kSize * kSize, type, next);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) canvas.at(x, y) = start[(size_t)y * kSize + x];
      Canvas want = canvas;
      // The region at (2, 3) drawn at (5, 4): source and target overlap.
      for (int j = 0; j < kRegion; ++j) {
        for (int i = 0; i < kRegion; ++i) {
          int x, y;
          place(t, i, j, kRegion, kRegion, x, y);
          const uint16_t s = want.at(2 + i, 3 + j);
          want.at(5 + x, 4 + y) = drawn(type, want.at(5 + x, 4 + y), s);
        }
      }
      ImageView self = canvas.view();
      GraphicsState g;
      g.init(kSize, kSize);
      raster::drawRegion(g, self, &self, 2, 3, kRegion, kRegion, t, 5, 4, 0);
      ASSERT_EQ(canvas.values(0, 0, kSize, kSize), want.values(0, 0, kSize, kSize));
      ASSERT_TRUE(canvas.guardsIntact());
    }
  }
}

}  // namespace
