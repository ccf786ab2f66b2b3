// The pixel types of images and the conversions between them and 0xAARRGGBB colours.
//
// An image holds 16-bit pixels in one of three types:
//   0 RGB565         5 bits red (11-15), 6 green (5-10), 5 blue (0-4); every pixel opaque;
//   1 RGB565, keyed  like 0, but a pixel equal to the colour key 0xF81F (magenta) is transparent;
//   2 ARGB4444       4 bits each of alpha (12-15), red (8-11), green (4-7) and blue (0-3).
// Rows are padded to an even number of pixels, so a row of width w takes (w rounded up to even)
// pixels: an odd-width row holds one extra pixel after the last, which is never drawn. Converting
// once into these layouts means that drawing never converts formats, except for ARGB input.
//
// Everything here works on plain memory, so the image objects can call it on their pixel bodies
// (which must not move during a call: nothing here allocates).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/jtypes.h"

inline constexpr jint PIXEL_TYPE_RGB565 = 0;
inline constexpr jint PIXEL_TYPE_RGB565_KEYED = 1;
inline constexpr jint PIXEL_TYPE_ARGB4444 = 2;

// The transparent pixel of keyed images.
inline constexpr uint16_t COLOR_KEY_RGB565 = 0xF81F;

// Or-ed into the requested pixel type to create an image that may be drawn into.
inline constexpr jint IMAGE_MUTABLE_FLAG = 0x1000000;

// Pixels in one stored row: the width rounded up to an even number.
inline constexpr int64_t rowPixels(int64_t width) { return (width + 1) & ~(int64_t)1; }
// Bytes in one stored row (an image's m_stride).
inline constexpr int64_t strideBytes(int64_t width) { return rowPixels(width) * 2; }
// Bytes of pixel storage of a width x height image, in 64 bits so that no 32-bit size overflows.
inline constexpr uint64_t imageStorageBytes(int64_t width, int64_t height) {
  return (uint64_t)strideBytes(width) * (uint64_t)height;
}

// Expansion of the stored channel widths to 8 bits, as getRGB reads them: a 4-bit value v gives
// v*17; a 5-bit value v*255/31 and a 6-bit value v*255/63, both truncated (5-bit 1 gives 8, 6-bit
// 1 gives 4, 31 and 63 give 255).
inline constexpr uint32_t expand4(uint32_t v) { return (v & 0xF) * 17; }
inline constexpr uint32_t expand5(uint32_t v) { return (v & 0x1F) * 255 / 31; }
inline constexpr uint32_t expand6(uint32_t v) { return (v & 0x3F) * 255 / 63; }

// The opaque RGB565 of a colour: the top 5/6/5 bits of red, green and blue; alpha is ignored.
inline constexpr uint16_t argbToRgb565(uint32_t argb) {
  return (uint16_t)(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}
// The ARGB4444 of a colour: the top 4 bits of alpha, red, green and blue.
inline constexpr uint16_t argbToArgb4444(uint32_t argb) {
  return (uint16_t)(((argb >> 16) & 0xF000) | ((argb >> 12) & 0x0F00) | ((argb >> 8) & 0x00F0) |
                    ((argb >> 4) & 0x000F));
}
// The keyed RGB565 of a colour: alpha 0 gives the colour key, any other alpha (partial alpha
// included) the opaque RGB565. An opaque colour whose RGB565 is the key is transparent as well.
inline constexpr uint16_t argbToKeyedRgb565(uint32_t argb) {
  return (argb >> 24) == 0 ? COLOR_KEY_RGB565 : argbToRgb565(argb);
}

// A stored pixel read back as 0xAARRGGBB: the key of a keyed image gives 0 (transparent black),
// other RGB565 pixels are opaque with their channels expanded; ARGB4444 expands every nibble.
inline constexpr uint32_t pixelToArgb(uint16_t pixel, jint pixelType) {
  if (pixelType == PIXEL_TYPE_ARGB4444) {
    return expand4(pixel >> 12) << 24 | expand4(pixel >> 8) << 16 | expand4(pixel >> 4) << 8 |
           expand4(pixel);
  }
  if (pixelType == PIXEL_TYPE_RGB565_KEYED && pixel == COLOR_KEY_RGB565) return 0;
  return 0xFF000000u | expand5(pixel >> 11) << 16 | expand6(pixel >> 5) << 8 | expand5(pixel);
}

// Reads count stored pixels of one type back as 0xAARRGGBB ints (one row of getRGB).
void readArgbPixels(const uint16_t* pixels, int32_t count, jint pixelType, jint* argb);

// True when any of count pixels is the colour key (the colour-key scan: an RGB565 image that
// holds one is keyed). Row padding is part of the pixels scanned.
bool containsColorKey(const uint16_t* pixels, size_t count);

// Pixel type of createRGBImage for rgb (its whole length, not only width x height): ARGB4444 when
// alpha is processed and some element has an alpha of 1..254 with a colour other than magenta
// 0xFF00FF (partly transparent magenta over the key stays the key, so it needs no alpha levels);
// otherwise RGB565, which the conversion may turn into keyed RGB565.
jint chooseRgbImageType(const jint* rgb, size_t length, bool processAlpha);

// Converts the width x height colours of rgb (rows of width elements) into pixels, a zeroed
// width x height image of the type chooseRgbImageType gave, and answers the image's final type:
//   ARGB4444: every colour as its top nibbles, alpha kept;
//   RGB565 without processAlpha: the opaque RGB565 of every colour; type 0;
//   RGB565 with processAlpha: opaque colours copied, every other colour becomes the key (the
//     image starts filled with the key and only opaque colours are drawn over it); type 1 when a
//     key pixel remains, else 0.
// Row padding stays 0 in every case.
jint convertRgbImage(const jint* rgb, int32_t width, int32_t height, jint pixelType,
                     bool processAlpha, uint16_t* pixels);

// Pixel type of the image made from a decoded PNG: ARGB4444 when the picture has an alpha
// channel (grey + alpha or RGBA) and no transparency chunk, else RGB565 (which the conversion may
// turn into keyed RGB565).
jint choosePngPixelType(bool hasAlphaChannel, bool hasTransparency);

// Converts the width x height 0xAARRGGBB colours of a decoded PNG into pixels, a zeroed image of
// the type choosePngPixelType gave, and answers the image's final type:
//   transparency chunk: alpha 0 becomes the key, any other alpha the opaque RGB565; type 0 or 1
//     by the colour-key scan;
//   alpha channel: ARGB4444 of every colour; type 2;
//   otherwise: the opaque RGB565 of every colour; type 0 or 1 by the colour-key scan (an opaque
//     colour whose RGB565 is the key is transparent too).
// Row padding stays 0.
jint convertPngPixels(const uint32_t* argb, int32_t width, int32_t height, bool hasAlphaChannel,
                      bool hasTransparency, uint16_t* pixels);
