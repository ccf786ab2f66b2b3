// Copying pixels into a Graphics' target: image regions, whole images, ARGB arrays.
#include "platform/blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/log.h"

namespace raster {

namespace {

using int128 = __int128;

// Per transform: bit 2 swaps the axes (destination x runs along source rows). Without the swap,
// bit 0 runs destination x backwards through the source columns and bit 1 destination y
// backwards through the rows. With the swap, bit 1 set runs destination x forwards through the
// source rows (clear: backwards) and bit 0 runs destination y backwards through the columns.
constexpr uint8_t kTransformFlags[8] = {0, 2, 1, 3, 6, 4, 7, 5};

void logCheck(const char* message) {
  logMessage("%s", message);
  logStackTrace();
}

// Where a clipped source region lands: the index of its first pixel in the target, and the
// target steps (in pixels) for the next pixel along a source row and for the next source row.
struct Walk {
  ptrdiff_t start;
  ptrdiff_t pixelStep;
  ptrdiff_t rowStep;
};

// Runs the blitter over the width x height source pixels from `from` (rows sourceStride apart),
// in source order: row(targetRow, sourceRow, width) where the target runs forwards pixel by
// pixel, else op(targetPixel&, sourcePixel) for each pixel. Indices rather than advanced
// pointers: a step past the last pixel may lie outside the target.
template <class RowFn, class PixelOp>
void walkRegion(uint16_t* target, const Walk& walk, const uint16_t* from, ptrdiff_t sourceStride,
                int64_t width, int64_t height, RowFn row, PixelOp op) {
  for (int64_t r = 0; r < height; ++r) {
    const uint16_t* s = from + r * sourceStride;
    uint16_t* d = target + walk.start + r * walk.rowStep;
    if (walk.pixelStep == 1) {
      row(d, s, width);
    } else {
      for (int64_t i = 0; i < width; ++i) op(d[i * walk.pixelStep], s[i]);
    }
  }
}

// Eight pixels at a time for the rows that run forwards; the compiler maps these onto the
// machine's vector registers (two 64-bit halves where there are none).
using Pixels8 = uint16_t __attribute__((vector_size(16)));
using Signed8 = int16_t __attribute__((vector_size(16)));

Pixels8 load8(const uint16_t* p) {
  Pixels8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store8(uint16_t* p, Pixels8 v) { std::memcpy(p, &v, sizeof v); }

// memmove: an image may be drawn onto itself.
void copyRow(uint16_t* d, const uint16_t* s, int64_t n) { std::memmove(d, s, (size_t)n * 2); }

void keyedRow(uint16_t* d, const uint16_t* s, int64_t n) {
  const Pixels8 key = Pixels8{} + COLOR_KEY_RGB565;
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Pixels8 src = load8(s + i);
    Pixels8 hole = (Pixels8)(src == key);  // all ones where the source is the key
    store8(d + i, (src & ~hole) | (load8(d + i) & hole));
  }
  for (; i < n; ++i)
    if (s[i] != COLOR_KEY_RGB565) d[i] = s[i];
}

// The blend of blendArgb4444 in 16-bit lanes: every product (at most 63 * 255) fits, and the
// arithmetic shift floors as the scalar one does; alpha 0 gives weight 0 and leaves the pixel.
void blendRow(uint16_t* d, const uint16_t* s, int64_t n) {
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Pixels8 src = load8(s + i), dst = load8(d + i);
    Signed8 w = (Signed8)(src >> 12) * 17;
    Signed8 sr = (Signed8)((src >> 8) & 0xF) << 1, sg = (Signed8)((src >> 4) & 0xF) << 2,
            sb = (Signed8)(src & 0xF) << 1;
    Signed8 dr = (Signed8)(dst >> 11), dg = (Signed8)((dst >> 5) & 0x3F),
            db = (Signed8)(dst & 0x1F);
    dr += ((sr - dr) * w) >> 8;
    dg += ((sg - dg) * w) >> 8;
    db += ((sb - db) * w) >> 8;
    store8(d + i, (Pixels8)(dr << 11 | dg << 5 | db));
  }
  for (; i < n; ++i) d[i] = blendArgb4444(d[i], s[i]);
}

// The start of the source axis maps to the destination's near edge when the axis runs forwards,
// to its far edge when it runs backwards: the cut at that edge moves the source start.
int64_t cutAtSourceStart(bool forwards, int64_t nearCut, int64_t farCut) {
  return forwards ? nearCut : farCut;
}

}  // namespace

uint16_t blendArgb4444(uint16_t dst, uint16_t src) {
  const int alpha = src >> 12;
  if (alpha == 0) return dst;
  const int w = alpha * 17;
  // Source channels widened to the target's 5, 6 and 5 bits by a left shift.
  const int sr = ((src >> 8) & 0xF) << 1, sg = ((src >> 4) & 0xF) << 2, sb = (src & 0xF) << 1;
  int dr = dst >> 11, dg = (dst >> 5) & 0x3F, db = dst & 0x1F;
  // Arithmetic shifts floor the negative products too.
  dr += ((sr - dr) * w) >> 8;
  dg += ((sg - dg) * w) >> 8;
  db += ((sb - db) * w) >> 8;
  return (uint16_t)(dr << 11 | dg << 5 | db);
}

uint16_t blendArgb(uint16_t dst, uint32_t argb) {
  const int alpha = (int)(argb >> 24);
  if (alpha == 0xFF) return argbToRgb565(argb);
  if (alpha == 0) return dst;
  const int sr = (int)((argb >> 19) & 0x1F), sg = (int)((argb >> 10) & 0x3F),
            sb = (int)((argb >> 3) & 0x1F);
  int dr = dst >> 11, dg = (dst >> 5) & 0x3F, db = dst & 0x1F;
  dr += ((sr - dr) * alpha) >> 8;
  dg += ((sg - dg) * alpha) >> 8;
  db += ((sb - db) * alpha) >> 8;
  return (uint16_t)(dr << 11 | dg << 5 | db);
}

// The region is placed by its anchor, then cut to the clip: each destination edge outside the
// clip loses its overhang, and the source loses the matching strip at the end of the source axis
// that maps to that edge (the source start moves only for a strip at the start of its axis).
// The checks on the source then see only what will be read.
void drawRegion(const GraphicsState& g, const ImageView& target, const ImageView* src,
                jint xSrc, jint ySrc, jint width, jint height, jint transform, jint xDest,
                jint yDest, jint anchor) {
  if (transform < 0 || transform > 7) {
    logCheck("drawRegion transform");
    return;
  }
  const unsigned flags = kTransformFlags[transform];
  const bool swapped = (flags & 4) != 0;

  const int64_t W = swapped ? height : width, H = swapped ? width : height;
  const int64_t ax = (anchor & HCENTER) ? -(W >> 1) : (anchor & RIGHT) ? -W : 0;
  const int64_t ay = (anchor & VCENTER) ? -(H >> 1) : (anchor & BOTTOM) ? -H : 0;
  const int64_t dx = (int64_t)xDest + g.m_translateX + ax;
  const int64_t dy = (int64_t)yDest + g.m_translateY + ay;

  const PixelBox box = g.drawingBox(target);
  if (box.empty()) return;
  const int64_t cutLeft = std::max<int64_t>(0, box.x1 - dx);
  const int64_t cutRight = std::max<int64_t>(0, dx + W - box.x2);
  const int64_t cutTop = std::max<int64_t>(0, box.y1 - dy);
  const int64_t cutBottom = std::max<int64_t>(0, dy + H - box.y2);

  int64_t sx = xSrc, sy = ySrc, sw = width, sh = height;
  bool xForwards, yForwards;  // how destination x and y run through their source axis
  if (!swapped) {
    xForwards = (flags & 1) == 0;
    yForwards = (flags & 2) == 0;
    sx += cutAtSourceStart(xForwards, cutLeft, cutRight);
    sw -= cutLeft + cutRight;
    sy += cutAtSourceStart(yForwards, cutTop, cutBottom);
    sh -= cutTop + cutBottom;
  } else {
    xForwards = (flags & 2) != 0;  // along the source rows
    yForwards = (flags & 1) == 0;  // along the source columns
    sy += cutAtSourceStart(xForwards, cutLeft, cutRight);
    sh -= cutLeft + cutRight;
    sx += cutAtSourceStart(yForwards, cutTop, cutBottom);
    sw -= cutTop + cutBottom;
  }
  if (sw < 1 || sh < 1) return;

  if (src == nullptr || src->pixels == nullptr || src->rowPixels < src->width) {
    logCheck("drawRegion pSrc");
    return;
  }
  if (sx < 0 || sx + sw > src->width) {
    logCheck("drawRegion x_src");
    return;
  }
  if (sy < 0 || sy + sh > src->height) {
    logCheck("drawRegion y_src");
    return;
  }

  // The clipped destination rectangle, wholly inside the box.
  const int64_t x1 = dx + cutLeft, y1 = dy + cutTop;
  const int64_t x2 = dx + W - cutRight - 1, y2 = dy + H - cutBottom - 1;
  const ptrdiff_t S = target.rowPixels;
  int64_t column, row;
  Walk walk;
  if (!swapped) {
    column = xForwards ? x1 : x2;
    row = yForwards ? y1 : y2;
    walk.pixelStep = xForwards ? 1 : -1;
    walk.rowStep = yForwards ? S : -S;
  } else {
    column = xForwards ? x1 : x2;
    row = yForwards ? y1 : y2;
    walk.pixelStep = yForwards ? S : -S;
    walk.rowStep = xForwards ? 1 : -1;
  }
  walk.start = row * S + column;

  const uint16_t* from = src->pixels + sy * src->rowPixels + sx;
  const ptrdiff_t sourceStride = src->rowPixels;
  switch (src->pixelType) {
    case PIXEL_TYPE_RGB565_KEYED:
      walkRegion(target.pixels, walk, from, sourceStride, sw, sh, keyedRow,
                 [](uint16_t& d, uint16_t s) {
                   if (s != COLOR_KEY_RGB565) d = s;
                 });
      break;
    case PIXEL_TYPE_ARGB4444:
      walkRegion(target.pixels, walk, from, sourceStride, sw, sh, blendRow,
                 [](uint16_t& d, uint16_t s) { d = blendArgb4444(d, s); });
      break;
    default:
      walkRegion(target.pixels, walk, from, sourceStride, sw, sh, copyRow,
                 [](uint16_t& d, uint16_t s) { d = s; });
      break;
  }
}

void drawImage(const GraphicsState& g, const ImageView& target, const ImageView* img, jint x,
               jint y, jint anchor) {
  if (img == nullptr) {
    logCheck("drawRegion pSrc");
    return;
  }
  drawRegion(g, target, img, 0, 0, img->width, img->height, TRANS_NONE, x, y, anchor);
}

// The rectangle is cut to the clip as fillRect cuts it; the rows it keeps are checked against
// the array as a whole (the first and the last row bound all others, whatever the sign of
// scanlength), in 128 bits since the rows cut above the clip times scanlength need up to 64.
void drawRGB(const GraphicsState& g, const ImageView& target, const jint* rgbData,
             jint rgbLength, jint offset, jint scanlength, jint x, jint y, jint width,
             jint height, bool processAlpha) {
  if (rgbData == nullptr) {
    logCheck("drawRGB rgbData");
    return;
  }
  const PixelBox box = g.drawingBox(target);
  if (box.empty()) return;
  const int64_t X = (int64_t)x + g.m_translateX, Y = (int64_t)y + g.m_translateY;
  const int64_t x1 = std::max(X, box.x1), x2 = std::min(X + width, box.x2);
  const int64_t y1 = std::max(Y, box.y1), y2 = std::min(Y + height, box.y2);
  if (x2 <= x1 || y2 <= y1) return;
  const int64_t w = x2 - x1, h = y2 - y1;

  const int128 first = (int128)offset + (int128)(y1 - Y) * scanlength + (x1 - X);
  const int128 last = first + (int128)(h - 1) * scanlength;
  if (std::min(first, last) < 0 || std::max(first, last) + w > rgbLength) {
    logCheck("drawRGB length");
    return;
  }

  const ptrdiff_t S = target.rowPixels;
  const bool to4444 = target.pixelType == PIXEL_TYPE_ARGB4444;
  for (int64_t r = 0; r < h; ++r) {
    const uint32_t* s = (const uint32_t*)rgbData + (ptrdiff_t)(first + (int128)r * scanlength);
    uint16_t* d = target.pixels + (y1 + r) * S + x1;
    if (to4444) {
      for (int64_t i = 0; i < w; ++i) d[i] = argbToArgb4444(s[i]);
    } else if (!processAlpha) {
      for (int64_t i = 0; i < w; ++i) d[i] = argbToRgb565(s[i]);
    } else {
      for (int64_t i = 0; i < w; ++i) d[i] = blendArgb(d[i], s[i]);
    }
  }
}

}  // namespace raster
