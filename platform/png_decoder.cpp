// PNG decoding from memory with libpng.
#include "platform/png_decoder.h"

#include <png.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/pixel_format.h"
#include "runtime/log.h"

namespace {

constexpr size_t kSignatureBytes = 8;
// Length and type in front of a chunk's data, CRC after it.
constexpr size_t kChunkHeadBytes = 8;
constexpr size_t kChunkCrcBytes = 4;
constexpr uint32_t kHeaderChunkBytes = 13;
// The largest width or height a PNG may declare.
constexpr uint32_t kMaxPngSide = 0x7FFFFFFF;

constexpr uint32_t kChunkIHDR = 0x49484452;
constexpr uint32_t kChunkPLTE = 0x504C5445;
constexpr uint32_t kChunkTRNS = 0x74524E53;
constexpr uint32_t kChunkIEND = 0x49454E44;

uint32_t readBigEndian32(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// One decoding, reached from libpng's callbacks through its io and error pointers. Everything
// that must survive libpng's error jump lives here, never in locals of the jumping frame.
struct PngReadJob {
  const uint8_t* data = nullptr;
  size_t length = 0;
  size_t cursor = 0;
  const PngHeader* header = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytepp rows = nullptr;  // one pointer per row into the output pixels
  bool hasAlphaChannel = false;
  bool hasTransparency = false;
  char message[160] = "";
};

png_voidp allocateForPng(png_structp, png_alloc_size_t size) { return std::malloc(size); }
void freeForPng(png_structp, png_voidp p) { std::free(p); }

// Serves the PNG bytes from memory; a read past the end is a decoding error, never a short read.
void readFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
  if (count > job->length - job->cursor) png_error(png, "read past the end of the data");
  std::memcpy(out, job->data + job->cursor, count);
  job->cursor += count;
}

// Keeps libpng's message for the log line and returns through the error jump.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngReadJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp message) {
  logMessage("PNG warning: %s", message ? message : "");
}

// Runs libpng over the job's data into its rows as 8-bit RGBA. Answers false after an error; the
// job's message then says why. This frame holds no object with a destructor and no local that
// changes after setjmp, so the error jump back into it skips nothing.
bool readRgbaRows(PngReadJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_set_read_fn(job->png, job, readFromMemory);
  png_read_info(job->png, job->info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(job->png, job->info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
               nullptr);
  if (width != job->header->width || height != job->header->height ||
      bitDepth != job->header->bitDepth || colorType != job->header->colorType) {
    png_error(job->png, "IHDR differs from the chunk walk");
  }
  job->hasAlphaChannel = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  job->hasTransparency = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;

  // Palette to RGB, low bit depths to 8 bits, a transparency chunk to alpha; 16-bit samples keep
  // their high byte; grey becomes RGB; pictures without alpha get an opaque one.
  png_set_expand(job->png);
  png_set_strip_16(job->png);
  png_set_gray_to_rgb(job->png);
  png_set_add_alpha(job->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_bit_depth(job->png, job->info) != 8 || png_get_channels(job->png, job->info) != 4 ||
      png_get_rowbytes(job->png, job->info) != (size_t)width * 4) {
    png_error(job->png, "unexpected row layout after the transformations");
  }

  png_read_image(job->png, job->rows);
  png_read_end(job->png, nullptr);
  return true;
}

}  // namespace

bool scanPngHeader(const uint8_t* data, size_t length, PngHeader* header) {
  if (length < kSignatureBytes) {
    logMessage("PNG: %zu bytes are too few for a PNG", length);
    return false;
  }
  PngHeader h;
  bool sawHeader = false;
  size_t pos = kSignatureBytes;
  for (;;) {
    if (length - pos < kChunkHeadBytes) {
      logMessage("PNG: the chunks end without IEND");
      return false;
    }
    const uint32_t chunkLength = readBigEndian32(data + pos);
    const uint32_t type = readBigEndian32(data + pos + 4);
    pos += kChunkHeadBytes;
    if ((uint64_t)chunkLength + kChunkCrcBytes > length - pos) {
      logMessage("PNG: a chunk of %" PRIu32 " bytes runs past the end of the data", chunkLength);
      return false;
    }
    const uint8_t* body = data + pos;
    if (type == kChunkIEND) break;
    if (type == kChunkIHDR && !sawHeader) {
      if (chunkLength != kHeaderChunkBytes) {
        logMessage("PNG: IHDR chunk of %" PRIu32 " bytes", chunkLength);
        return false;
      }
      h.width = readBigEndian32(body);
      h.height = readBigEndian32(body + 4);
      h.bitDepth = body[8];
      h.colorType = body[9];
      sawHeader = true;
    } else if (type == kChunkPLTE) {
      h.paletteSize = (int32_t)(chunkLength / 3);
    } else if (type == kChunkTRNS) {
      h.hasTransparency = true;
    }
    pos += chunkLength + kChunkCrcBytes;
  }
  if (!sawHeader) {
    logMessage("PNG: no IHDR chunk");
    return false;
  }
  if (h.width == 0 || h.height == 0 || h.width > kMaxPngSide || h.height > kMaxPngSide) {
    logMessage("PNG: image size %" PRIu32 " x %" PRIu32 " out of range", h.width, h.height);
    return false;
  }
  *header = h;
  return true;
}

std::optional<DecodedPng> decodePngImage(const uint8_t* data, size_t length,
                                         uint64_t maxImageBytes) {
  PngHeader header;
  if (!scanPngHeader(data, length, &header)) return std::nullopt;
  const uint64_t imageBytes = imageStorageBytes(header.width, header.height);
  if (imageBytes > maxImageBytes) {
    logMessage("PNG: an image of %" PRIu32 " x %" PRIu32 " needs %" PRIu64
               " bytes, more than the %" PRIu64 " available",
               header.width, header.height, imageBytes, maxImageBytes);
    return std::nullopt;
  }

  // libpng writes each row straight into the output as RGBA bytes; they are turned into
  // 0xAARRGGBB in place afterwards. Sides are below 2^31, so these sizes fit in 64 bits.
  const size_t pixelCount = (size_t)header.width * header.height;
  std::unique_ptr<uint32_t[], FreeDeleter> pixels(
      static_cast<uint32_t*>(std::malloc(pixelCount * sizeof(uint32_t))));
  std::unique_ptr<png_bytep[], FreeDeleter> rows(
      static_cast<png_bytep*>(std::malloc(header.height * sizeof(png_bytep))));
  if (!pixels || !rows) {
    logMessage("PNG: no memory for %" PRIu32 " x %" PRIu32 " pixels", header.width,
               header.height);
    return std::nullopt;
  }
  for (uint32_t y = 0; y < header.height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(pixels.get() + (size_t)y * header.width);
  }

  PngReadJob job;
  job.data = data;
  job.length = length;
  job.header = &header;
  job.rows = rows.get();
  job.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, onPngError, onPngWarning, &job,
                                     allocateForPng, freeForPng);
  if (!job.png) {
    logMessage("PNG: libpng could not start a decoding");
    return std::nullopt;
  }
  job.info = png_create_info_struct(job.png);
  const bool decoded = job.info && readRgbaRows(&job);
  if (!job.info) std::snprintf(job.message, sizeof job.message, "no memory for the PNG info");
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  if (!decoded) {
    logMessage("PNG: decoding failed: %s", job.message);
    return std::nullopt;
  }

  uint32_t* argb = pixels.get();
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* rgba = reinterpret_cast<const uint8_t*>(argb + i);
    argb[i] = (uint32_t)rgba[3] << 24 | (uint32_t)rgba[0] << 16 | (uint32_t)rgba[1] << 8 | rgba[2];
  }

  DecodedPng result;
  result.width = (int32_t)header.width;
  result.height = (int32_t)header.height;
  result.hasAlphaChannel = job.hasAlphaChannel;
  result.hasTransparency = job.hasTransparency;
  result.argb = std::move(pixels);
  return result;
}
