// Screenshots: an RGB565 frame written as an 8-bit RGB PNG file.
#include "platform/desktop/screenshot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/log.h"

// Larger than any frame the game draws; keeps the row buffer's size far from overflow.
static constexpr int kMaxSide = 8192;

static void pngError(png_structp png, png_const_charp message) {
  logMessage("screenshot: %s", message);
  png_longjmp(png, 1);
}

static void pngWarning(png_structp, png_const_charp message) {
  logMessage("screenshot warning: %s", message);
}

static void widenRow(const uint16_t* src, int width, png_bytep dst) {
  for (int x = 0; x < width; x++) {
    const unsigned v = src[x];
    const unsigned r = (v >> 11) & 0x1F;
    const unsigned g = (v >> 5) & 0x3F;
    const unsigned b = v & 0x1F;
    dst[3 * x + 0] = (png_byte)((r << 3) | (r >> 2));
    dst[3 * x + 1] = (png_byte)((g << 2) | (g >> 4));
    dst[3 * x + 2] = (png_byte)((b << 3) | (b >> 2));
  }
}

// libpng reports errors by longjmp to the setjmp below, which skips destructors: this frame
// holds only raw pointers, released after the jump, and those changed after setjmp are volatile.
bool writeRgb565Png(const char* path, const uint16_t* pixels, int width, int height, int pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pitch < width) {
    logMessage("screenshot: unusable frame %dx%d (pitch %d)", width, height, pitch);
    return false;
  }
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    logMessage("screenshot: cannot write %s", path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  png_bytep volatile row = nullptr;
  bool volatile ok = false;
  if (png != nullptr && info != nullptr) {
    if (setjmp(png_jmpbuf(png)) == 0) {
      row = static_cast<png_bytep>(std::malloc((size_t)width * 3));
      if (row == nullptr) png_error(png, "out of memory");
      png_init_io(png, file);
      png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < height; y++) {
        widenRow(pixels + (size_t)y * (size_t)pitch, width, row);
        png_write_row(png, row);
      }
      png_write_end(png, info);
      ok = true;
    }
  } else {
    logMessage("screenshot: cannot start the PNG writer");
  }
  png_destroy_write_struct(&png, &info);
  std::free(row);
  if (std::fclose(file) != 0 && ok) {
    logMessage("screenshot: cannot finish %s", path);
    ok = false;
  }
  if (!ok) std::remove(path);  // no half-written file is left behind
  return ok;
}
