// Tests of the image pixel types: storage sizes, conversions from and to 0xAARRGGBB colours, and
// the pixel-type choice of createRGBImage and of decoded PNGs.
#include "platform/pixel_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Width 3 rounds up to 4 pixels, which is 8 bytes a row and 16 bytes for two rows; width 4 needs
// exactly the same storage.
TEST(PixelStorage, RowsArePaddedToEvenWidth) {
  struct Case {
    int64_t width, height;
    int64_t rowPixels, stride;
    uint64_t bytes;
  };
  // For 65536 x 65536 the stride of 131072 times 65536 rows is 2 to the 33rd, which would be 0 in
  // 32 bits. The largest jint width rounds up to 0x80000000, which no longer fits a jint, hence
  // the 64-bit parameters.
  const Case cases[] = {
      {3, 2, 4, 8, 16},
      {4, 2, 4, 8, 16},
      {1, 1, 2, 4, 4},
      {480, 800, 480, 960, 768000},
      // Sizes whose 32-bit products would wrap.
      {65536, 65536, 65536, 131072, 8589934592ull},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x80000000, 0x100000000, 0x100000000ull * 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(rowPixels(c.width), c.rowPixels);
    EXPECT_EQ(strideBytes(c.width), c.stride);
    EXPECT_EQ(imageStorageBytes(c.width, c.height), c.bytes);
  }
}

// Runs each colour through all three packings. For 0x44112233, red 0x11 >> 3 is 2, green 0x22 >> 2
// is 8 and blue 0x33 >> 3 is 6, which pack to 0x1106; the top nibbles alone give 0x4123.
TEST(PixelConversion, FromArgb) {
  struct Case {
    uint32_t argb;
    uint16_t rgb565, keyed, argb4444;
  };
  // The keyed value differs from the plain one only in the two rows with alpha 0. The last row
  // shows that colours near magenta also reach the key: 0xFB and 0xFA both shift down to 31, and
  // green 0x03 shifts to 0.
  const Case cases[] = {
      {0xFFFF0000, 0xF800, 0xF800, 0xFF00},
      {0xFF00FF00, 0x07E0, 0x07E0, 0xF0F0},
      {0xFF0000FF, 0x001F, 0x001F, 0xF00F},
      {0xFF080408, 0x0821, 0x0821, 0xF000},
      {0xFF07030F, 0x0001, 0x0001, 0xF000},  // bits below the kept ones are dropped
      {0x80FFFFFF, 0xFFFF, 0xFFFF, 0x8FFF},  // partial alpha: opaque when keyed
      {0x44112233, 0x1106, 0x1106, 0x4123},
      {0x00FFFFFF, 0xFFFF, 0xF81F, 0x0FFF},  // alpha 0: the key when keyed
      {0x00000000, 0x0000, 0xF81F, 0x0000},
      {0xFFFF00FF, 0xF81F, 0xF81F, 0xFF0F},  // opaque magenta is the key colour itself
      {0xFFFB03FA, 0xF81F, 0xF81F, 0xFF0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.argb);
    EXPECT_EQ(argbToRgb565(c.argb), c.rgb565);
    EXPECT_EQ(argbToKeyedRgb565(c.argb), c.keyed);
    EXPECT_EQ(argbToArgb4444(c.argb), c.argb4444);
  }
}

// The same stored value is read under different types: 0xF81F is transparent when keyed, opaque
// magenta as plain RGB565, and 0xFF8811FF as ARGB4444, where the key has no meaning.
TEST(PixelConversion, BackToArgb) {
  struct Case {
    jint type;
    uint16_t pixel;
    uint32_t argb;
  };
  // 0x8410 holds red 16, green 32 and blue 16; 16 * 255 / 31 gives 131 (0x83) and 32 * 255 / 63
  // gives 129 (0x81), so mid grey comes back slightly uneven.
  const Case cases[] = {
      {PIXEL_TYPE_RGB565_KEYED, 0xF81F, 0x00000000},
      {PIXEL_TYPE_RGB565, 0xF81F, 0xFFFF00FF},
      {PIXEL_TYPE_RGB565, 0x0821, 0xFF080408},
      {PIXEL_TYPE_RGB565_KEYED, 0x0821, 0xFF080408},
      {PIXEL_TYPE_RGB565, 0xFFFF, 0xFFFFFFFF},
      {PIXEL_TYPE_RGB565, 0x0000, 0xFF000000},
      {PIXEL_TYPE_RGB565, 0x8410, 0xFF838183},
      {PIXEL_TYPE_ARGB4444, 0x8FFF, 0x88FFFFFF},
      {PIXEL_TYPE_ARGB4444, 0x4123, 0x44112233},
      {PIXEL_TYPE_ARGB4444, 0xF81F, 0xFF8811FF},
      {PIXEL_TYPE_ARGB4444, 0x0000, 0x00000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " pixel " << std::hex << c.pixel);
    EXPECT_EQ(pixelToArgb(c.pixel, c.type), c.argb);
  }
  // The row reader must agree with pixelToArgb for every pixel, the key included.
  const uint16_t row[] = {0xF81F, 0x0821, 0xFFFF};
  jint argb[3] = {};
  readArgbPixels(row, 3, PIXEL_TYPE_RGB565_KEYED, argb);
  EXPECT_EQ((uint32_t)argb[0], 0u);
  EXPECT_EQ((uint32_t)argb[1], 0xFF080408u);
  EXPECT_EQ((uint32_t)argb[2], 0xFFFFFFFFu);
}

// The inputs are chosen where rounding would differ from truncation: 5-bit 30 is 246.77 and must
// give 246, 6-bit 62 is 250.95 and must give 250. The top values must still reach exactly 255.
TEST(PixelConversion, ExpansionTablesTruncate) {
  struct Case {
    // A function pointer lets one table cover all three channel widths.
    uint32_t (*expand)(uint32_t);
    uint32_t in, out;
  };
  const Case cases[] = {
      {expand4, 0, 0},   {expand4, 1, 17},   {expand4, 8, 136},   {expand4, 15, 255},
      {expand5, 0, 0},   {expand5, 1, 8},    {expand5, 16, 131},  {expand5, 30, 246},
      {expand5, 31, 255}, {expand6, 1, 4},   {expand6, 32, 129},  {expand6, 62, 250},
      {expand6, 63, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.expand(c.in), c.out);
  }
}

TEST(PixelConversion, ColorKeyScanIncludesPadding) {
  // Both outer values differ from the key 0xF81F in a single bit, so a scan that ignored the low
  // bit of blue or green would fail here.
  const uint16_t noKey[] = {0xF81E, 0x0000, 0xF83F};
  const uint16_t keyInPadding[] = {0x1234, 0xF81F};
  EXPECT_FALSE(containsColorKey(noKey, 3));
  EXPECT_TRUE(containsColorKey(keyInPadding, 2));
  // With a count of 1 the key in second place is out of range and must not be seen.
  EXPECT_FALSE(containsColorKey(keyInPadding, 1));
}

// Follows the two steps of createRGBImage: the type is chosen from the colours, then the
// conversion fills the pixels and may turn RGB565 into keyed RGB565.
TEST(PixelRgbImage, TypeAndPixels) {
  struct Case {
    const char* what;
    std::vector<uint32_t> rgb;
    // The picture may be smaller than rgb, since the type choice reads the whole array but the
    // conversion only width x height of it.
    int32_t width, height;
    bool processAlpha;
    jint chosenType, finalType;
    std::vector<uint16_t> pixels;  // the stored rows, padding included
  };
  // Partly transparent magenta 0x80FF00FF does not ask for ARGB4444, and as its alpha is not 255
  // it is stored as the key. With alpha ignored, opaque magenta is also stored as 0xF81F, but no
  // scan runs, so the type stays 0 and the pixel is opaque.
  const Case cases[] = {
      {"opaque red and transparent, alpha processed", {0xFFFF0000, 0x00000000}, 2, 1, true,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED, {0xF800, 0xF81F}},
      {"opaque red and transparent, alpha ignored", {0xFFFF0000, 0x00000000}, 2, 1, false,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565, {0xF800, 0x0000}},
      {"partial alpha", {0x80FFFFFF}, 1, 1, true, PIXEL_TYPE_ARGB4444, PIXEL_TYPE_ARGB4444,
       {0x8FFF, 0}},
      {"partial alpha, alpha ignored", {0x80FFFFFF}, 1, 1, false, PIXEL_TYPE_RGB565,
       PIXEL_TYPE_RGB565, {0xFFFF, 0}},
      {"all opaque, alpha processed", {0xFF123456, 0xFF000000, 0xFFFFFFFF}, 3, 1, true,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565, {0x11AA, 0x0000, 0xFFFF, 0}},
      {"partly transparent magenta is the key", {0x80FF00FF, 0xFF00FF00}, 2, 1, true,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED, {0xF81F, 0x07E0}},
      {"opaque magenta is the key", {0xFFFF00FF, 0xFF00FF00}, 2, 1, true, PIXEL_TYPE_RGB565,
       PIXEL_TYPE_RGB565_KEYED, {0xF81F, 0x07E0}},
      {"opaque magenta, alpha ignored, stays opaque", {0xFFFF00FF}, 1, 1, false,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565, {0xF81F, 0}},
      {"odd width with alpha 0, padding stays 0", {0x00000000, 0xFF0000FF, 0xFFFF0000,
                                                   0xFF00FF00, 0x00FFFFFF, 0xFF000000},
       3, 2, true, PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED,
       {0xF81F, 0x001F, 0xF800, 0, 0x07E0, 0xF81F, 0x0000, 0}},
      {"odd width ARGB4444 keeps alpha 0 and 255",
       {0x00FFFFFF, 0xFF0000FF, 0x40FF0000, 0xFF00FF00, 0x11223344, 0xF0000000}, 3, 2, true,
       PIXEL_TYPE_ARGB4444, PIXEL_TYPE_ARGB4444,
       {0x0FFF, 0xF00F, 0x4F00, 0, 0xF0F0, 0x1234, 0xF000, 0}},
      // The choice looks at the whole array; the element past width x height asks for alpha.
      {"partial alpha past the picture", {0xFFFF0000, 0x80000000}, 1, 1, true,
       PIXEL_TYPE_ARGB4444, PIXEL_TYPE_ARGB4444, {0xFF00, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table holds unsigned values so that literals such as 0xFFFF0000 fit without narrowing;
    // the functions take signed jint.
    std::vector<jint> rgb(c.rgb.begin(), c.rgb.end());
    const jint chosen = chooseRgbImageType(rgb.data(), rgb.size(), c.processAlpha);
    EXPECT_EQ(chosen, c.chosenType);
    // The conversion writes only width pixels per row, so the zeros expected in the padding come
    // from this zeroed buffer. Storage is in bytes, hence the division by 2.
    std::vector<uint16_t> pixels(imageStorageBytes(c.width, c.height) / 2, 0);
    EXPECT_EQ(convertRgbImage(rgb.data(), c.width, c.height, chosen, c.processAlpha,
                              pixels.data()),
              c.finalType);
    // Comparing whole vectors checks the size and the padding along with the drawn pixels.
    EXPECT_EQ(pixels, c.pixels);
  }
}

// Every picture is one row high, so an odd width shows as a single trailing 0 in the expected
// pixels.
TEST(PixelPngImage, TypeChoiceAndConversion) {
  struct Case {
    const char* what;
    std::vector<uint32_t> argb;
    int32_t width;
    bool alphaChannel, transparency;
    jint chosenType, finalType;
    std::vector<uint16_t> pixels;
  };
  // Unlike createRGBImage with alpha ignored, an opaque PNG is still scanned, so one magenta pixel
  // makes it keyed. With a transparency chunk only alpha 0 gives the key: 0x01000000 becomes
  // opaque black. With an alpha channel magenta is an ordinary colour, 0xFF0F.
  const Case cases[] = {
      {"opaque", {0xFFFF0000, 0xFF080408, 0xFFFFFFFF}, 3, false, false, PIXEL_TYPE_RGB565,
       PIXEL_TYPE_RGB565, {0xF800, 0x0821, 0xFFFF, 0}},
      {"opaque with magenta", {0xFFFF00FF, 0xFF000000}, 2, false, false, PIXEL_TYPE_RGB565,
       PIXEL_TYPE_RGB565_KEYED, {0xF81F, 0x0000}},
      {"transparency chunk", {0x00123456, 0x80FFFFFF, 0x01000000}, 3, false, true,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED, {0xF81F, 0xFFFF, 0x0000, 0}},
      {"transparency chunk, no transparent pixel", {0xFFFFFFFF, 0x80000000}, 2, false, true,
       PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565, {0xFFFF, 0x0000}},
      {"alpha channel", {0x44112233, 0x00FFFFFF, 0xFFFF00FF}, 3, true, false,
       PIXEL_TYPE_ARGB4444, PIXEL_TYPE_ARGB4444, {0x4123, 0x0FFF, 0xFF0F, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(choosePngPixelType(c.alphaChannel, c.transparency), c.chosenType);
    std::vector<uint16_t> pixels(imageStorageBytes(c.width, 1) / 2, 0);
    // The conversion works out the type again from the same two flags, so it takes no chosen type
    // as convertRgbImage does.
    EXPECT_EQ(convertPngPixels(c.argb.data(), c.width, 1, c.alphaChannel, c.transparency,
                               pixels.data()),
              c.finalType);
    EXPECT_EQ(pixels, c.pixels);
  }
}

}  // namespace
