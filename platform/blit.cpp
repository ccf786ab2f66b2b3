// Copying pixels into a Graphics' target: image regions, whole images, ARGB arrays.
#include "platform/blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Eight pixels at a time; the compiler maps these onto the machine's vector registers (two
// 64-bit halves where there are none).
using Pixels8 = uint16_t __attribute__((vector_size(16)));
using Signed8 = int16_t __attribute__((vector_size(16)));

Pixels8 load8(const uint16_t* p) {
  Pixels8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store8(uint16_t* p, Pixels8 v) { std::memcpy(p, &v, sizeof v); }

// The eight lanes in the opposite order, for rows stored backwards.
[[gnu::always_inline]] inline Pixels8 reverse8(Pixels8 v) {
#if defined(__SSE2__)
  __m128i x = (__m128i)v;
  x = _mm_shufflelo_epi16(x, 0x1B);
  x = _mm_shufflehi_epi16(x, 0x1B);
  return (Pixels8)_mm_shuffle_epi32(x, 0x4E);
#else
  Pixels8 r;
  for (int i = 0; i < 8; ++i) r[i] = v[7 - i];
  return r;
#endif
}

// Turns eight rows of eight pixels into eight columns: afterwards t[j][k] is what t[k][j] was.
[[gnu::always_inline]] inline void transpose8(Pixels8 t[8]) {
#if defined(__SSE2__)
  __m128i a[8], b[8];
#pragma GCC unroll 8
  for (int i = 0; i < 4; ++i) {
    a[2 * i] = _mm_unpacklo_epi16((__m128i)t[2 * i], (__m128i)t[2 * i + 1]);
    a[2 * i + 1] = _mm_unpackhi_epi16((__m128i)t[2 * i], (__m128i)t[2 * i + 1]);
  }
  // a[0]: columns 0..3 of rows 0 and 1 interleaved, a[1]: columns 4..7; a[2], a[3] rows 2, 3...
#pragma GCC unroll 8
  for (int i = 0; i < 2; ++i) {
    const int q = 4 * i;
    b[q] = _mm_unpacklo_epi32(a[q], a[q + 2]);
    b[q + 1] = _mm_unpackhi_epi32(a[q], a[q + 2]);
    b[q + 2] = _mm_unpacklo_epi32(a[q + 1], a[q + 3]);
    b[q + 3] = _mm_unpackhi_epi32(a[q + 1], a[q + 3]);
  }
  // b[0]: columns 0 and 1 of rows 0..3, b[1]: columns 2, 3 ... b[4..7] the same of rows 4..7.
#pragma GCC unroll 8
  for (int j = 0; j < 4; ++j) {
    t[2 * j] = (Pixels8)_mm_unpacklo_epi64(b[j], b[j + 4]);
    t[2 * j + 1] = (Pixels8)_mm_unpackhi_epi64(b[j], b[j + 4]);
  }
#else
  for (int j = 0; j < 8; ++j)
    for (int k = j + 1; k < 8; ++k) {
      const uint16_t x = t[j][k];
      t[j][k] = t[k][j];
      t[k][j] = x;
    }
#endif
}

// The pixel types' writes, one pixel and eight pixels at a time: pixel(d, s) writes source pixel
// s onto target pixel d, apply(d, v) the eight source pixels v onto the eight target pixels from
// d. Both give the same result for every pixel.

struct CopyPixels {
  static void pixel(uint16_t& d, uint16_t s) { d = s; }
  static void apply(uint16_t* d, Pixels8 v) { store8(d, v); }
};

// The key leaves the target's pixel.
struct KeyedPixels {
  static void pixel(uint16_t& d, uint16_t s) {
    if (s != COLOR_KEY_RGB565) d = s;
  }
  static void apply(uint16_t* d, Pixels8 v) {
    const Pixels8 hole = (Pixels8)(v == (Pixels8{} + COLOR_KEY_RGB565));  // all ones at the key
    store8(d, (v & ~hole) | (load8(d) & hole));
  }
};

// Whether all eight lanes are zero.
[[gnu::always_inline]] inline bool allZero(Pixels8 v) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(_mm_cmpeq_epi16((__m128i)v, _mm_setzero_si128())) == 0xFFFF;
#else
  uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) == 0;
#endif
}

// Eight RGB565 pixels moved towards the source channels (red 0..31, green 0..63, blue 0..31) by
// the weights w (0..255) out of 256, as blendArgb4444 and blendArgb do it. Each channel moves by
// floor((s - d) * w / 256), which keeps it between d and s, so the three moves are added to the
// packed pixels in their places instead of unpacking and packing them: red's by the low 16 bits
// of (s - d) * 8w, whose top five bits are that floor; green's by the arithmetic shift of
// (s - d) * w (at most 63 * 255, which fits) with the bits below green cleared; blue's by the
// shift itself.
[[gnu::always_inline]] inline Pixels8 blend8(Pixels8 dst, Pixels8 red, Pixels8 green, Pixels8 blue,
                                             Pixels8 weight) {
  const Signed8 w = (Signed8)weight;
  const Signed8 dr = (Signed8)(dst >> 11), dg = (Signed8)((dst >> 5) & 0x3F),
                db = (Signed8)(dst & 0x1F);
  const Pixels8 moveRed = ((Pixels8)((Signed8)red - dr) * (Pixels8)(w << 3)) & 0xF800;
  const Signed8 moveGreen = ((((Signed8)green - dg) * w) >> 3) & ~31;
  const Signed8 moveBlue = (((Signed8)blue - db) * w) >> 8;
  return dst + moveRed + (Pixels8)moveGreen + (Pixels8)moveBlue;
}

// blendArgb4444 in 16-bit lanes, the source channels widened to 5, 6 and 5 bits and the weight
// 17 * alpha. A group wholly clear (alpha 0 gives weight 0) leaves the target unread.
struct BlendPixels {
  static void pixel(uint16_t& d, uint16_t s) { d = blendArgb4444(d, s); }
  static void apply(uint16_t* d, Pixels8 src) {
    const Pixels8 alpha = src >> 12;
    if (allZero(alpha)) return;
    store8(d, blend8(load8(d), (src >> 7) & 0x1E, (src >> 2) & 0x3C, (src & 0xF) << 1, alpha * 17));
  }
};

// A source row onto a target row that runs forwards (d[i] takes s[i]) or backwards (d[-i]
// takes s[i]): eight pixels at a time, the lanes reversed for the backward row, then a tail.
template <class Op>
[[gnu::always_inline]] inline void forwardRow(uint16_t* d, const uint16_t* s, int64_t n) {
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) Op::apply(d + i, load8(s + i));
  for (; i < n; ++i) Op::pixel(d[i], s[i]);
}

// memmove: an image may be drawn onto itself.
template <>
[[gnu::always_inline]] inline void forwardRow<CopyPixels>(uint16_t* d, const uint16_t* s,
                                                          int64_t n) {
  std::memmove(d, s, (size_t)n * 2);
}

template <class Op>
[[gnu::always_inline]] inline void backwardRow(uint16_t* d, const uint16_t* s, int64_t n) {
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) Op::apply(d - i - 7, reverse8(load8(s + i)));
  for (; i < n; ++i) Op::pixel(d[-i], s[i]);
}

// The pixels of the source region one by one in source order, with indices rather than
// advanced pointers (a step past the last pixel may lie outside the target). This is the order
// an image drawn onto an overlapping part of itself is drawn in.
template <class Op>
[[gnu::always_inline]] inline void eachPixel(uint16_t* target, const Walk& walk,
                                             const uint16_t* from, ptrdiff_t sourceStride,
                                             int64_t r1, int64_t r2, int64_t c1, int64_t c2) {
  for (int64_t r = r1; r < r2; ++r) {
    const uint16_t* s = from + r * sourceStride;
    uint16_t* d = target + walk.start + r * walk.rowStep;
    for (int64_t c = c1; c < c2; ++c) Op::pixel(d[c * walk.pixelStep], s[c]);
  }
}

// Source rows onto target rows (the transforms without the axis swap).
template <class Op>
[[gnu::always_inline]] inline void rowsRegion(uint16_t* target, const Walk& walk,
                                              const uint16_t* from, ptrdiff_t sourceStride,
                                              int64_t width, int64_t height) {
  for (int64_t r = 0; r < height; ++r) {
    const uint16_t* s = from + r * sourceStride;
    uint16_t* d = target + walk.start + r * walk.rowStep;
    if (walk.pixelStep == 1) {
      forwardRow<Op>(d, s, width);
    } else {
      backwardRow<Op>(d, s, width);
    }
  }
}

// Source rows onto target columns (the rotations): the region goes in tiles of 8 x 8 pixels,
// each turned in registers so that every store is again eight pixels along a target row.
// Tiles go down bands of 32 source rows before moving right, so that each target row a band
// reaches gets 32 pixels (a cache line) in one pass and the band's source rows stay in the
// cache across it. The pixels past the last whole tile go one by one.
template <class Op>
[[gnu::always_inline]] inline void columnsRegion(uint16_t* target, const Walk& walk,
                                                 const uint16_t* from, ptrdiff_t sourceStride,
                                                 int64_t width, int64_t height) {
  constexpr int64_t kBand = 32;
  const int64_t w8 = width & ~(int64_t)7, h8 = height & ~(int64_t)7;
  const bool backwards = walk.rowStep < 0;  // consecutive source rows go leftwards
  for (int64_t band = 0; band < h8; band += kBand) {
    const int64_t bandEnd = std::min(band + kBand, h8);
    for (int64_t c0 = 0; c0 < w8; c0 += 8) {
      for (int64_t r0 = band; r0 < bandEnd; r0 += 8) {
        // Loaded bottom row first when the target runs leftwards: the turned lanes then run
        // along the target row already.
        Pixels8 t[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
          t[k] = load8(from + (r0 + (backwards ? 7 - k : k)) * sourceStride + c0);
        transpose8(t);
        const ptrdiff_t left = walk.start + r0 * walk.rowStep - (backwards ? 7 : 0);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) Op::apply(target + left + (c0 + j) * walk.pixelStep, t[j]);
      }
    }
    eachPixel<Op>(target, walk, from, sourceStride, band, bandEnd, w8, width);
  }
  eachPixel<Op>(target, walk, from, sourceStride, h8, height, 0, width);
}

// Whether the source region's pixels share memory with the target rectangle's.
bool overlaps(const uint16_t* from, ptrdiff_t sourceStride, int64_t width, int64_t height,
              const uint16_t* targetFirst, const uint16_t* targetLast) {
  const uintptr_t s1 = (uintptr_t)from,
                  s2 = (uintptr_t)(from + (height - 1) * sourceStride + width);
  const uintptr_t t1 = (uintptr_t)targetFirst, t2 = (uintptr_t)(targetLast + 1);
  return s1 < t2 && t1 < s2;
}

// The region by the path its steps allow. An image drawn mirrored or turned onto an
// overlapping part of itself keeps the per-pixel order its result depends on.
template <class Op>
[[gnu::always_inline]] inline void blitRegion(uint16_t* target, const Walk& walk,
                                              const uint16_t* from, ptrdiff_t sourceStride,
                                              int64_t width, int64_t height, bool overlapping) {
  if (overlapping && walk.pixelStep != 1) {
    eachPixel<Op>(target, walk, from, sourceStride, 0, height, 0, width);
  } else if (walk.pixelStep == 1 || walk.pixelStep == -1) {
    rowsRegion<Op>(target, walk, from, sourceStride, width, height);
  } else {
    columnsRegion<Op>(target, walk, from, sourceStride, width, height);
  }
}

// The blitter of the source's pixel type. Where the compiler can, it builds this twice, for
// the baseline processor and for one with AVX2, and the program picks the copy its processor
// runs when it loads: the same operations in the three-operand instructions of the newer one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void blitPixels(jint pixelType, uint16_t* target, const Walk& walk, const uint16_t* from,
                ptrdiff_t sourceStride, int64_t width, int64_t height, bool overlapping) {
  switch (pixelType) {
    case PIXEL_TYPE_RGB565_KEYED:
      blitRegion<KeyedPixels>(target, walk, from, sourceStride, width, height, overlapping);
      break;
    case PIXEL_TYPE_ARGB4444:
      blitRegion<BlendPixels>(target, walk, from, sourceStride, width, height, overlapping);
      break;
    default:
      blitRegion<CopyPixels>(target, walk, from, sourceStride, width, height, overlapping);
      break;
  }
}

// How drawRGB writes a colour: as ARGB4444, as opaque RGB565, or blended by its alpha.
enum class RgbRowKind { To4444, Opaque, Blended };

// A row of n colours onto n target pixels, eight at a time where the machine has SSE2, then one
// by one. The eight colours are narrowed to two 16-bit halves, AARR and GGBB (each arithmetic
// shift keeps its half in the signed 16-bit range, so the saturating pack changes nothing), and
// the conversions and the blend of blendArgb work on those lanes; opaque colours take the plain
// conversion and wholly clear groups leave the target unread.
void rgbRow(uint16_t* d, const uint32_t* s, int64_t n, RgbRowKind kind) {
  int64_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    __m128i lo, hi;
    std::memcpy(&lo, s + i, sizeof lo);
    std::memcpy(&hi, s + i + 4, sizeof hi);
    const Pixels8 ar = (Pixels8)_mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
    const Pixels8 gb = (Pixels8)_mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16),
                                                _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
    if (kind == RgbRowKind::To4444) {
      store8(d + i, (ar & 0xF000) | ((ar << 4) & 0x0F00) | ((gb >> 8) & 0xF0) | ((gb >> 4) & 0xF));
      continue;
    }
    const Pixels8 opaque = ((ar << 8) & 0xF800) | ((gb >> 5) & 0x07E0) | ((gb >> 3) & 0x1F);
    if (kind == RgbRowKind::Opaque) {
      store8(d + i, opaque);
      continue;
    }
    const Pixels8 alpha = ar >> 8;
    if (allZero(alpha)) continue;
    const Pixels8 blended =
        blend8(load8(d + i), (ar >> 3) & 0x1F, (gb >> 10) & 0x3F, (gb >> 3) & 0x1F, alpha);
    const Pixels8 full = (Pixels8)(alpha == 0xFF);
    store8(d + i, (opaque & full) | (blended & ~full));
  }
#endif
  for (; i < n; ++i) {
    switch (kind) {
      case RgbRowKind::To4444:
        d[i] = argbToArgb4444(s[i]);
        break;
      case RgbRowKind::Opaque:
        d[i] = argbToRgb565(s[i]);
        break;
      case RgbRowKind::Blended:
        d[i] = blendArgb(d[i], s[i]);
        break;
    }
  }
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
  const bool overlapping = overlaps(from, sourceStride, sw, sh, target.pixels + y1 * S + x1,
                                    target.pixels + y2 * S + x2);
  blitPixels(src->pixelType, target.pixels, walk, from, sourceStride, sw, sh, overlapping);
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
  const RgbRowKind kind = target.pixelType == PIXEL_TYPE_ARGB4444 ? RgbRowKind::To4444
                          : processAlpha                           ? RgbRowKind::Blended
                                                                   : RgbRowKind::Opaque;
  for (int64_t r = 0; r < h; ++r) {
    const uint32_t* s = (const uint32_t*)rgbData + (ptrdiff_t)(first + (int128)r * scanlength);
    rgbRow(target.pixels + (y1 + r) * S + x1, s, w, kind);
  }
}

}  // namespace raster
