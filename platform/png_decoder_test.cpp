// Tests of PNG decoding: fixtures are encoded here with libpng's writer, one per colour type, bit
// depth, interlace and transparency, then decoded and compared pixel by pixel; damaged,
// truncated and oversized files must fail cleanly.
#include "platform/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pixel_format.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint64_t kAnyLimit = 1u << 30;

// A picture to encode: its raw samples as PNG stores them, and the colours a decoder must give.
struct Fixture {
  int width = 0;
  int height = 0;
  int colorType = 0;
  int bitDepth = 8;
  bool interlaced = false;
  bool withTrns = false;
  std::vector<std::vector<uint32_t>> samples;  // per pixel: the channel values at bitDepth
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  png_color_16 transparentColor{};
  std::vector<uint32_t> expected;              // 0xAARRGGBB per pixel
};

int channelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
  }
}

// A sample of bitDepth scaled to 8 bits the way a decoder must: low depths by replication (for
// 1, 2 and 4 bits that is v * 255 / max), 16 bits by their high byte.
uint32_t to8(uint32_t v, int bitDepth) {
  if (bitDepth == 16) return v >> 8;
  if (bitDepth == 8) return v;
  return v * 255 / ((1u << bitDepth) - 1);
}

// Builds a picture whose pixels all differ as far as the depth allows. With a transparency
// chunk, pixel 1 has the transparent colour and, at 16 bits, pixel 2 differs from it only in the
// low byte (so it must stay opaque).
Fixture makeFixture(int colorType, int bitDepth, bool interlaced, bool withTrns, int w = 9,
                    int h = 7) {
  Fixture f;
  f.width = w;
  f.height = h;
  f.colorType = colorType;
  f.bitDepth = bitDepth;
  f.interlaced = interlaced;
  f.withTrns = withTrns;
  const uint32_t max = (1u << bitDepth) - 1;
  const int channels = channelsOf(colorType);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t i = 0; i <= max; ++i) {
      f.palette.push_back({(png_byte)(i * 37 + 11), (png_byte)(i * 91 + 5), (png_byte)(i * 53 + 200)});
    }
    // Fewer alpha entries than palette entries: the rest are opaque.
    if (withTrns) f.paletteAlpha = {0, 128, 37};
    if (f.paletteAlpha.size() > f.palette.size()) f.paletteAlpha.resize(f.palette.size());
  }
  const uint32_t steps[4] = {0x1357, 0x2468, 0x0F0F, 0x3579};
  const uint32_t starts[4] = {0x0102, 0x8040, 0xFEDC, 0x7777};
  for (int k = 0; k < w * h; ++k) {
    std::vector<uint32_t> s(channels);
    for (int c = 0; c < channels; ++c) s[c] = (k * steps[c] + starts[c]) & max;
    if (colorType == PNG_COLOR_TYPE_PALETTE) s[0] = (k * 3 + 1) & max;
    f.samples.push_back(s);
  }
  if (withTrns && colorType != PNG_COLOR_TYPE_PALETTE) {
    const std::vector<uint32_t>& key = f.samples[1];
    if (colorType == PNG_COLOR_TYPE_GRAY) {
      f.transparentColor.gray = (png_uint_16)key[0];
    } else {
      f.transparentColor.red = (png_uint_16)key[0];
      f.transparentColor.green = (png_uint_16)key[1];
      f.transparentColor.blue = (png_uint_16)key[2];
    }
    if (bitDepth == 16) {
      f.samples[2] = key;
      f.samples[2].back() ^= 1;
    }
  }
  for (const std::vector<uint32_t>& s : f.samples) {
    uint32_t r, g, b, a = 255;
    switch (colorType) {
      case PNG_COLOR_TYPE_PALETTE: {
        const png_color& p = f.palette[s[0]];
        r = p.red, g = p.green, b = p.blue;
        if (s[0] < f.paletteAlpha.size()) a = f.paletteAlpha[s[0]];
        break;
      }
      case PNG_COLOR_TYPE_GRAY:
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        r = g = b = to8(s[0], bitDepth);
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) a = to8(s[1], bitDepth);
        if (withTrns && s[0] == f.transparentColor.gray) a = 0;
        break;
      default:
        r = to8(s[0], bitDepth), g = to8(s[1], bitDepth), b = to8(s[2], bitDepth);
        if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) a = to8(s[3], bitDepth);
        if (withTrns && s[0] == f.transparentColor.red && s[1] == f.transparentColor.green &&
            s[2] == f.transparentColor.blue) {
          a = 0;
        }
    }
    f.expected.push_back(a << 24 | r << 16 | g << 8 | b);
  }
  return f;
}

void appendToBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Packs one row of samples as PNG stores them (low depths most significant bits first, 16 bits
// big-endian).
Bytes packRow(const Fixture& f, int y) {
  Bytes row;
  uint32_t bits = 0, count = 0;
  for (int x = 0; x < f.width; ++x) {
    for (uint32_t v : f.samples[y * f.width + x]) {
      if (f.bitDepth == 16) {
        row.push_back((uint8_t)(v >> 8));
        row.push_back((uint8_t)v);
      } else {
        bits = bits << f.bitDepth | v;
        count += f.bitDepth;
        if (count == 8) row.push_back((uint8_t)bits), bits = 0, count = 0;
      }
    }
  }
  if (count) row.push_back((uint8_t)(bits << (8 - count)));
  return row;
}

// Encodes the fixture with libpng's writer (every byte of the result comes from it).
Bytes encode(const Fixture& f) {
  Bytes out;
  std::vector<Bytes> rows;
  for (int y = 0; y < f.height; ++y) rows.push_back(packRow(f, y));
  std::vector<png_bytep> rowPointers;
  for (Bytes& r : rows) rowPointers.push_back(r.data());

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not encode the fixture";
    return {};
  }
  png_set_write_fn(png, &out, appendToBytes, nullptr);
  png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), (int)f.palette.size());
  if (f.withTrns) {
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, f.paletteAlpha.data(), (int)f.paletteAlpha.size(), nullptr);
    } else {
      png_set_tRNS(png, info, nullptr, 0, &f.transparentColor);
    }
  }
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

uint32_t be32(const Bytes& b, size_t at) {
  return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
void putBe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

// Offset of the first chunk of the given type (its length field).
size_t findChunk(const Bytes& png, const char* type) {
  for (size_t at = 8; at + 8 <= png.size(); at += 12 + be32(png, at)) {
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return 0;
}

// Recomputes the CRC of the chunk at the given offset after its data was changed.
void fixCrc(Bytes& png, size_t at) {
  const uint32_t length = be32(png, at);
  putBe32(png, at + 8 + length, (uint32_t)crc32(0, &png[at + 4], 4 + length));
}

// Inserts a chunk in front of the chunk at the given offset.
void insertChunk(Bytes& png, size_t at, const char* type, const Bytes& data) {
  Bytes chunk(12 + data.size());
  putBe32(chunk, 0, (uint32_t)data.size());
  std::memcpy(&chunk[4], type, 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  png.insert(png.begin() + (long)at, chunk.begin(), chunk.end());
  fixCrc(png, at);
}

std::optional<DecodedPng> decode(const Bytes& png, uint64_t limit = kAnyLimit) {
  return decodePngImage(png.data(), png.size(), limit);
}

const char* colorTypeName(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return "grey";
    case PNG_COLOR_TYPE_PALETTE: return "palette";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "grey+alpha";
    case PNG_COLOR_TYPE_RGB: return "rgb";
    default: return "rgba";
  }
}

TEST(PngDecoder, EveryColorTypeDepthInterlaceAndTransparency) {
  struct Case {
    int colorType;
    std::vector<int> depths;
    bool trnsAllowed;
  };
  const Case cases[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
      {PNG_COLOR_TYPE_RGB, {8, 16}, true},
      {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
  };
  for (const Case& c : cases) {
    for (int depth : c.depths) {
      for (bool interlaced : {false, true}) {
        for (bool trns : {false, true}) {
          if (trns && !c.trnsAllowed) continue;
          SCOPED_TRACE(std::string(colorTypeName(c.colorType)) + " depth " +
                       std::to_string(depth) + (interlaced ? " interlaced" : "") +
                       (trns ? " tRNS" : ""));
          Fixture f = makeFixture(c.colorType, depth, interlaced, trns);
          Bytes png = encode(f);
          std::optional<DecodedPng> d = decode(png);
          ASSERT_TRUE(d.has_value());
          EXPECT_EQ(d->width, f.width);
          EXPECT_EQ(d->height, f.height);
          EXPECT_EQ(d->hasAlphaChannel, (c.colorType & PNG_COLOR_MASK_ALPHA) != 0);
          EXPECT_EQ(d->hasTransparency, trns);
          std::vector<uint32_t> got(d->argb.get(), d->argb.get() + f.width * f.height);
          EXPECT_EQ(got, f.expected);
        }
      }
    }
  }
}

TEST(PngDecoder, HeaderScanReportsWhatTheChunksSay) {
  Fixture f = makeFixture(PNG_COLOR_TYPE_PALETTE, 4, true, true, 5, 3);
  Bytes png = encode(f);
  PngHeader h;
  ASSERT_TRUE(scanPngHeader(png.data(), png.size(), &h));
  EXPECT_EQ(h.width, 5u);
  EXPECT_EQ(h.height, 3u);
  EXPECT_EQ(h.bitDepth, 4);
  EXPECT_EQ(h.colorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(h.paletteSize, 16);
  EXPECT_TRUE(h.hasTransparency);
}

// A transparency chunk on a picture that has an alpha channel is not valid; the decoder keeps
// the samples' alpha and reports no transparency, so the picture stays an alpha image.
TEST(PngDecoder, TransparencyChunkOnAlphaPictureIsIgnored) {
  Fixture f = makeFixture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false);
  Bytes png = encode(f);
  insertChunk(png, findChunk(png, "IDAT"), "tRNS", {0, 1, 0, 2, 0, 3});
  PngHeader h;
  ASSERT_TRUE(scanPngHeader(png.data(), png.size(), &h));
  EXPECT_TRUE(h.hasTransparency);
  std::optional<DecodedPng> d = decode(png);
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->hasAlphaChannel);
  EXPECT_FALSE(d->hasTransparency);
  EXPECT_EQ(std::vector<uint32_t>(d->argb.get(), d->argb.get() + 63), f.expected);
}

TEST(PngDecoder, TruncatedDataFails) {
  const Bytes png = encode(makeFixture(PNG_COLOR_TYPE_RGB, 8, false, false));
  const size_t idat = findChunk(png, "IDAT");
  const size_t cuts[] = {0, 1, 7, 8, 12, 20, 32, 33, idat, idat + 9, idat + 8 + be32(png, idat) / 2,
                         png.size() - 12, png.size() - 8, png.size() - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    EXPECT_FALSE(decodePngImage(png.data(), cut, kAnyLimit).has_value());
  }
  // Bytes past the end of the span are never read: the same cut inside a larger buffer fails.
  Bytes padded = png;
  padded.resize(png.size() + 64, 0);
  EXPECT_FALSE(decodePngImage(padded.data(), png.size() - 1, kAnyLimit).has_value());
  EXPECT_TRUE(decodePngImage(padded.data(), png.size(), kAnyLimit).has_value());
}

TEST(PngDecoder, DamagedBytesFail) {
  const Bytes png = encode(makeFixture(PNG_COLOR_TYPE_PALETTE, 8, false, true));
  const size_t ihdr = findChunk(png, "IHDR");
  const size_t idat = findChunk(png, "IDAT");
  const size_t iend = findChunk(png, "IEND");
  struct Flip {
    const char* what;
    size_t at;
    uint8_t mask;
    size_t crcOf;  // chunk whose CRC is fixed after the flip, or SIZE_MAX to leave the CRC wrong
  };
  const Flip flips[] = {
      {"signature", 1, 0x01, SIZE_MAX},
      {"IHDR length", ihdr + 1, 0x01, SIZE_MAX},
      {"IHDR width, bad CRC", ihdr + 11, 0x01, SIZE_MAX},
      {"IHDR colour type invalid", ihdr + 17, 0x04, ihdr},  // 3 becomes 7
      {"IHDR bit depth invalid", ihdr + 16, 0x04, ihdr},    // 8 becomes 12
      {"IHDR width zero", ihdr + 11, 0x09, ihdr},           // 9 becomes 0
      {"IHDR palette becomes RGB", ihdr + 17, 0x01, ihdr},  // too little image data for RGB rows
      {"PLTE data, bad CRC", findChunk(png, "PLTE") + 9, 0x80, SIZE_MAX},
      {"IDAT data, bad CRC", idat + 20, 0x10, SIZE_MAX},
      {"IDAT zlib header", idat + 8, 0xFF, idat},
      {"IDAT length", idat + 3, 0x40, SIZE_MAX},
      {"IEND type", iend + 7, 0x01, SIZE_MAX},
      {"IEND CRC", iend + 8, 0x01, SIZE_MAX},
  };
  for (const Flip& flip : flips) {
    SCOPED_TRACE(flip.what);
    Bytes damaged = png;
    damaged[flip.at] ^= flip.mask;
    if (flip.crcOf != SIZE_MAX) fixCrc(damaged, flip.crcOf);
    EXPECT_FALSE(decode(damaged).has_value());
  }
}

// Damage behind a correct CRC reaches the inflater and the filters; every byte of the header and
// of the image data is flipped in turn. A decoding may fail or give some picture, but it must
// never read or write out of bounds (the sanitizer build checks that) and a picture it gives has
// the declared size.
TEST(PngDecoder, DamageBehindCorrectCrcNeverBreaksBounds) {
  const Bytes png = encode(makeFixture(PNG_COLOR_TYPE_RGB, 8, true, false));
  for (const char* type : {"IHDR", "IDAT"}) {
    const size_t at = findChunk(png, type);
    for (size_t i = 0; i < be32(png, at); ++i) {
      Bytes damaged = png;
      damaged[at + 8 + i] ^= 0x5A;
      fixCrc(damaged, at);
      std::optional<DecodedPng> d = decode(damaged);
      if (d) {
        EXPECT_EQ((uint32_t)d->width, be32(damaged, findChunk(damaged, "IHDR") + 8));
        EXPECT_EQ((uint32_t)d->height, be32(damaged, findChunk(damaged, "IHDR") + 12));
      }
    }
  }
}

TEST(PngDecoder, OversizedPicturesFail) {
  const Bytes png = encode(makeFixture(PNG_COLOR_TYPE_RGB, 8, false, false));
  const size_t ihdr = findChunk(png, "IHDR");
  struct Size {
    uint32_t width, height;
  };
  // The last two overflow 32 bits when multiplied, to 0 and to a small number.
  const Size sizes[] = {{0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000, 1}, {1, 0xFFFFFFFF},
                        {1000, 1000},             {65536, 65536}, {65537, 65535}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    Bytes huge = png;
    putBe32(huge, ihdr + 8, s.width);
    putBe32(huge, ihdr + 12, s.height);
    fixCrc(huge, ihdr);
    EXPECT_FALSE(decode(huge, 1u << 20).has_value());
  }
}

TEST(PngDecoder, LimitIsTheImageStorage) {
  // 9 x 7 is stored in rows of 10 pixels: 140 bytes.
  const Bytes png = encode(makeFixture(PNG_COLOR_TYPE_RGB, 8, false, false));
  EXPECT_FALSE(decode(png, 139).has_value());
  EXPECT_TRUE(decode(png, 140).has_value());
}

// From PNG to image pixels: the decoder's result through the pixel-type choice and conversion.
TEST(PngImagePixels, TypeAndPixelsOfDecodedPictures) {
  struct Case {
    const char* what;
    Fixture fixture;
    jint type;
    std::vector<uint16_t> pixels;  // the stored rows, padding included
  };
  auto rgb = [](std::vector<uint32_t> colours, int w, int h) {
    Fixture f;
    f.width = w, f.height = h, f.colorType = PNG_COLOR_TYPE_RGB;
    for (uint32_t c : colours) f.samples.push_back({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF});
    return f;
  };
  Fixture rgba;
  rgba.width = 1, rgba.height = 1, rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.samples = {{0x11, 0x22, 0x33, 0x44}};
  Fixture palette;
  palette.width = 3, palette.height = 1, palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.withTrns = true;
  palette.palette = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00}};
  palette.paletteAlpha = {128, 0};  // entry 2 is opaque
  palette.samples = {{0}, {1}, {2}};

  const Case cases[] = {
      {"RGB, odd width: padding untouched", rgb({0xFF0000, 0x00FF00, 0x0000FF, 0x080408, 0xFFFFFF, 0}, 3, 2),
       PIXEL_TYPE_RGB565, {0xF800, 0x07E0, 0x001F, 0, 0x0821, 0xFFFF, 0x0000, 0}},
      {"RGB with opaque magenta becomes keyed", rgb({0xFF00FF, 0x123456}, 2, 1),
       PIXEL_TYPE_RGB565_KEYED, {0xF81F, 0x11AA}},
      {"RGB near magenta is the key too", rgb({0xFB03FA}, 1, 1), PIXEL_TYPE_RGB565_KEYED, {0xF81F, 0}},
      {"RGBA without tRNS is ARGB4444", rgba, PIXEL_TYPE_ARGB4444, {0x4123, 0}},
      {"palette tRNS: partial alpha is opaque, alpha 0 the key", palette,
       PIXEL_TYPE_RGB565_KEYED, {0xFFFF, 0xF81F, 0xF800, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes png = encode(c.fixture);
    std::optional<DecodedPng> d = decode(png);
    ASSERT_TRUE(d.has_value());
    const jint initial = choosePngPixelType(d->hasAlphaChannel, d->hasTransparency);
    EXPECT_EQ(initial == PIXEL_TYPE_ARGB4444, c.type == PIXEL_TYPE_ARGB4444);
    std::vector<uint16_t> pixels(imageStorageBytes(d->width, d->height) / 2, 0);
    EXPECT_EQ(convertPngPixels(d->argb.get(), d->width, d->height, d->hasAlphaChannel,
                               d->hasTransparency, pixels.data()),
              c.type);
    EXPECT_EQ(pixels, c.pixels);
  }
}

}  // namespace
