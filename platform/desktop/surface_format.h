// The layout of a desktop surface: its size and colour masks from the host's request.
#pragma once

#include <cstdint>

struct SurfaceFormat {
  int width = 0;   // rounded up to an even number
  int height = 0;  // rounded up to an even number
  int depth = 0;   // bits per pixel
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
};

// The surface asked for with a three-digit code: its hundreds, tens and ones digits h, t, o are
// the red, green and blue bits, so red = (0xFF >> (8 - h)) << (t + o), green = (0xFF >> (8 - t))
// << o, blue = 0xFF >> (8 - o), and no alpha (565: 0xF800, 0x07E0, 0x001F). Width and height are
// rounded up to even numbers. False, after a log line, for a code outside 0..888 or with a digit
// above 8, masks wider than depth, a depth other than 8, 16, 24 or 32, or a side below 1 or above
// kMaxSurfaceSide.
inline constexpr int kMaxSurfaceSide = 16384;
bool surfaceFormat(int code, int width, int height, int depth, SurfaceFormat* out);
