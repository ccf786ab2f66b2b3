// The layout of a desktop surface.
#include "platform/desktop/surface_format.h"

#include "runtime/log.h"

bool surfaceFormat(int code, int width, int height, int depth, SurfaceFormat* out) {
  // For 565 this gives 5, 6 and 5. A negative code would give negative digits, so it is refused
  // before any shift uses them.
  const int h = code / 100 % 10, t = code / 10 % 10, o = code % 10;
  if (code < 0 || code > 888 || h > 8 || t > 8 || o > 8) {
    logMessage("createSurface: no colour masks for the code %d", code);
    return false;
  }
  if ((depth != 8 && depth != 16 && depth != 24 && depth != 32) || h + t + o > depth) {
    logMessage("createSurface: code %d does not fit into %d bits per pixel", code, depth);
    return false;
  }
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
    logMessage("createSurface: no surface of %d x %d", width, height);
    return false;
  }
  // Turns 481 into 482 and leaves 480 alone. The side limit is even, so rounding cannot exceed it.
  out->width = (width + 1) & ~1;
  out->height = (height + 1) & ~1;
  out->depth = depth;
  // A digit of 0 shifts all eight bits out and leaves an empty mask.
  out->redMask = (0xFFu >> (8 - h)) << (t + o);
  out->greenMask = (0xFFu >> (8 - t)) << o;
  out->blueMask = 0xFFu >> (8 - o);
  return true;
}
