// PNG decoding from memory into 0xAARRGGBB pixels.
//
// The data comes from files and is not trusted: a truncated or damaged PNG, one whose chunks end
// without IEND, and one whose size is out of range or above the caller's limit all fail with a
// log line and no image. Every colour type and bit depth is decoded: palette (with and without a
// transparency chunk), grey, grey + alpha, RGB and RGBA, 1 to 16 bits, interlaced or not; 16-bit
// samples keep their high byte. The image objects turn the result into their pixel types with
// choosePngPixelType and convertPngPixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

// What the chunk walk learns about a PNG before decoding it.
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bitDepth = 0;
  uint8_t colorType = 0;       // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int32_t paletteSize = 0;     // entries of the PLTE chunk (its length / 3)
  bool hasTransparency = false;  // a tRNS chunk is present
};

// Walks the chunks of the PNG in data[0, length), big-endian: the 8-byte signature is skipped
// (the decoder checks it), then each chunk's length and type; IHDR gives the size, bit depth and
// colour type, PLTE the palette size, tRNS the transparency flag, and IEND ends the walk. Answers
// false with a log line when a chunk runs past length, IEND or IHDR is missing, IHDR is not 13
// bytes long, or the width or height is 0 or above 2^31 - 1.
bool scanPngHeader(const uint8_t* data, size_t length, PngHeader* header);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// A decoded picture: width x height colours, row after row, each 0xAARRGGBB.
struct DecodedPng {
  int32_t width = 0;
  int32_t height = 0;
  bool hasAlphaChannel = false;  // colour type 4 or 6: the alpha comes from the samples
  bool hasTransparency = false;  // a transparency chunk the decoder applied (palette, grey, RGB)
  std::unique_ptr<uint32_t[], FreeDeleter> argb;
};

// Decodes the PNG in data[0, length) with libpng, reading no byte past length. maxImageBytes
// bounds the 16-bit storage of the image to be made (imageStorageBytes of its size, the heap it
// goes to); the decoder's own buffers take about twice that, on the system heap. Answers nothing,
// after a log line, for any damaged, truncated or oversized PNG; no state is kept between calls.
std::optional<DecodedPng> decodePngImage(const uint8_t* data, size_t length,
                                         uint64_t maxImageBytes);
