// Tests of the Image class: storage, ARGB and PNG images, reading pixels back, the screen image.
#include "platform/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/graphics.h"
#include "platform/pixel_format.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using Bytes = std::vector<uint8_t>;

// An 8-bit RGB or RGBA PNG of the given samples, encoded by libpng's writer.
Bytes encodePng(int width, int height, bool withAlpha, const std::vector<uint8_t>& samples) {
  // The row stride of 0 in both writer calls tells libpng that the rows of samples are packed, so
  // samples holds width x height x 3 bytes, or x 4 with alpha.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)width;
  image.height = (png_uint_32)height;
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no memory to write to, libpng only reports the size it needs; the second call then fills
  // a buffer of that size.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, nullptr));
  // The second call sets size to the bytes it really wrote, so the tail beyond them is cut off.
  out.resize(size);
  return out;
}

// Appends a chunk with its length and CRC.
void appendChunk(Bytes* png, const char* type, const Bytes& data) {
  // PNG stores its integers with the most significant byte first, so the shifts run from 24 down
  // to 0.
  auto put32 = [png](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png->push_back((uint8_t)(v >> s));
  };
  put32((uint32_t)data.size());
  // Taken after the length has been written: a PNG chunk's CRC covers the type and the data but
  // not the length field.
  const size_t start = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  put32((uint32_t)crc32(0, png->data() + start, (uInt)(png->size() - start)));
}

// A well-formed PNG header for a width x height RGB picture, with an empty IDAT and IEND.
Bytes pngClaimingSize(uint32_t width, uint32_t height) {
  // The result is 57 bytes long whatever size it claims: 8 of signature, 25 for IHDR (13 of data
  // plus 12 of length, type and CRC) and 12 each for the empty IDAT and IEND. The tests pass that
  // 57 as the length.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  for (uint32_t v : {width, height})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back((uint8_t)(v >> s));
  // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
  // interlacing. With the header valid, it is the claimed size or the empty picture data that must
  // get the PNG refused.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  appendChunk(&png, "IHDR", ihdr);
  appendChunk(&png, "IDAT", {});
  appendChunk(&png, "IEND", {});
  return png;
}

// Copies bytes into a new array behind prefix filler bytes of 0xA5, so a test can place a PNG at a
// non-zero offset. The copy is skipped for empty input, where the vector's data() may be null.
ByteArray* byteArrayOf(const Bytes& bytes, size_t prefix = 0) {
  ByteArray* a = newByteArray((jint)(bytes.size() + prefix));
  for (size_t i = 0; i < prefix; ++i) (*a)[(jint)i] = (jbyte)0xA5;
  if (!bytes.empty()) memcpy(a->data() + prefix, bytes.data(), bytes.size());
  return a;
}

// Takes unsigned values so that colours such as 0xFFFF0000 can be written as they are; the cast to
// jint keeps their bits.
IntArray* intArrayOf(const std::vector<uint32_t>& values) {
  IntArray* a = newIntArray((jint)values.size());
  for (size_t i = 0; i < values.size(); ++i) (*a)[(jint)i] = (jint)values[i];
  return a;
}

// Reads the stored 16-bit pixel without any conversion. m_stride counts bytes, so half of it is
// the step between rows: an image 3 wide has a stride of 8, and (0, 1) is element 4. An x equal to
// an odd width reaches the padding pixel.
uint16_t pixelAt(Image* image, int x, int y) {
  return (uint16_t)(*image->m_pixels)[y * (image->m_stride / 2) + x];
}

// Reads the whole image through getRGB with the width as scanlength, so the result is packed and
// holds no padding pixels: 3 x 2 gives 6 colours although 8 are stored.
std::vector<uint32_t> readBack(Image* image) {
  IntArray* argb = newIntArray(image->m_width * image->m_height);
  image->getRGB(argb, 0, image->m_width, 0, 0, image->m_width, image->m_height);
  std::vector<uint32_t> out;
  for (jint i = 0; i < argb->m_length; ++i) out.push_back((uint32_t)(*argb)[i]);
  return out;
}

class ImageTest : public RuntimeFixture {};

TEST_F(ImageTest, CreateImageIsMutableBlackRgb565WithEvenRows) {
  Image* image = Image::createImage(3, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(image->getHeight(), 2);
  // Three pixels round up to four, at 2 bytes each.
  EXPECT_EQ(image->m_stride, 8);
  EXPECT_EQ(image->m_mutable, 1);
  EXPECT_EQ(image->m_pixelType, PIXEL_TYPE_RGB565);
  // Two rows of four pixels, the padding pixel of each row included.
  ASSERT_EQ(image->m_pixels->m_length, 8);
  for (jint i = 0; i < 8; ++i) EXPECT_EQ((*image->m_pixels)[i], 0);
}

TEST_F(ImageTest, CreateImageOfAnUnusableSizeIsNullWithALogLine) {
  // The first two sizes fail the check for a positive size, the others the storage limit. 4000 x
  // 4000 needs 32,000,000 bytes. A row of INT_MAX pixels rounds up to 2^31 pixels or 2^32 bytes,
  // which would wrap to 0 in 32 bits, so the size has to be worked out in 64.
  const struct {
    jint width, height;
  } cases[] = {{0, 4}, {4, -1}, {4000, 4000}, {INT_MAX, 2}, {2, INT_MAX}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    Image* image = Image::createImage(c.width, c.height);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image, nullptr) << c.width << " x " << c.height;
    // Both refusals in init start with this prefix, so one search serves every case.
    EXPECT_NE(log.find("Image: "), std::string::npos) << log;
  }
}

// With processAlpha, a fully transparent colour becomes the key 0xF81F, and 0x80FFFFFF keeps its
// alpha as the top nibble of 0x8FFF. Without it, 0x00000000 is simply black. The last case asks
// for alpha but has only opaque colours, so it stays plain RGB565. Rows of odd width end in a
// padding pixel of 0.
TEST_F(ImageTest, CreateRgbImageChoosesThePixelTypeByTheAlphaItFinds) {
  const struct {
    std::vector<uint32_t> rgb;
    jint width;
    bool processAlpha;
    jint type;
    std::vector<uint16_t> pixels;  // one row, the padding included
  } cases[] = {
      {{0xFFFF0000, 0x00000000}, 2, true, PIXEL_TYPE_RGB565_KEYED, {0xF800, 0xF81F}},
      {{0xFFFF0000, 0x00000000}, 2, false, PIXEL_TYPE_RGB565, {0xF800, 0x0000}},
      {{0x80FFFFFF}, 1, true, PIXEL_TYPE_ARGB4444, {0x8FFF, 0}},
      {{0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF}, 3, true, PIXEL_TYPE_RGB565, {0x001F, 0x07E0, 0xFFFF, 0}},
  };
  for (const auto& c : cases) {
    Image* image = Image::createRGBImage(intArrayOf(c.rgb), c.width, 1, c.processAlpha);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_pixelType, c.type);
    EXPECT_EQ(image->m_mutable, 0);
    ASSERT_EQ(image->m_pixels->m_length, (jint)c.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(pixelAt(image, (int)i, 0), c.pixels[i]) << "pixel " << i;
  }
}

TEST_F(ImageTest, CreateRgbImageChecksLogAndAnswerNull) {
  // Four elements are too few for 3 x 2. 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits
  // and pass the length check, so the product must be taken in 64 bits.
  IntArray* four = intArrayOf({1, 2, 3, 4});
  const struct {
    IntArray* rgb;
    jint width, height;
    const char* message;
  } cases[] = {
      {nullptr, 1, 1, "createRGBImage rgbData"},
      {four, 0, 1, "createRGBImage width, height"},
      {four, 2, -2, "createRGBImage width, height"},
      {four, 3, 2, "createRGBImage length"},
      {four, 65536, 65536, "createRGBImage length"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    Image* image = Image::createRGBImage(c.rgb, c.width, c.height, true);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image, nullptr);
    // rfind from position 0 matches only at the very start, so the message must be the first line
    // of the log; the stack trace may follow it.
    EXPECT_EQ(log.rfind(std::string(c.message) + "\n", 0), 0u) << log;
  }
}

TEST_F(ImageTest, GetRgbExpandsEachPixelType) {
  // The transparent colour is stored as the key 0xF81F and reads back as 0. The plain image below
  // holds the same 0xF81F, but there it is opaque magenta, 0xFFFF00FF: the pixel type alone
  // decides.
  Image* keyed = Image::createRGBImage(intArrayOf({0x00000000, 0xFFFF0000}), 2, 1, true);
  ASSERT_EQ(keyed->m_pixelType, PIXEL_TYPE_RGB565_KEYED);
  Image* plain = Image::createImage(3, 1);
  (*plain->m_pixels)[0] = (jshort)0xF81F;
  (*plain->m_pixels)[1] = (jshort)0x0821;
  (*plain->m_pixels)[2] = (jshort)0xFFFF;
  // Each channel keeps its top nibble, 8, F, 4 and 1, and reading doubles it: 0x80FF4010 comes
  // back as 0x88FF4411.
  Image* alpha = Image::createRGBImage(intArrayOf({0x80FF4010}), 1, 1, true);
  EXPECT_EQ(readBack(keyed), (std::vector<uint32_t>{0, 0xFFFF0000}));
  EXPECT_EQ(readBack(plain), (std::vector<uint32_t>{0xFFFF00FF, 0xFF080408, 0xFFFFFFFF}));
  EXPECT_EQ(readBack(alpha), (std::vector<uint32_t>{0x88FF4411}));
}

TEST_F(ImageTest, GetRgbReadsASubRectangleWithOffsetAndScanLength) {
  // The width is even, so rows have no padding and element y * 4 + x is the pixel. Its index, 0 to
  // 11, is stored in the five red bits, which lets each colour read back name its source.
  Image* image = Image::createImage(4, 3);
  for (jint y = 0; y < 3; ++y)
    for (jint x = 0; x < 4; ++x) (*image->m_pixels)[y * 4 + x] = (jshort)((y * 4 + x) << 11);
  IntArray* argb = intArrayOf(std::vector<uint32_t>(12, 7));
  image->getRGB(argb, 1, 5, 1, 1, 2, 2);  // rows land at 1..2 and 6..7
  std::vector<uint32_t> got;
  for (jint i = 0; i < 12; ++i) got.push_back((uint32_t)(*argb)[i]);
  // The source pixels are 5 and 6 from row 1, then 9 and 10 from row 2. The elements that keep
  // their 7 show that the gaps between rows are not written.
  auto red = [](uint32_t v) { return 0xFF000000u | expand5(v) << 16; };
  EXPECT_EQ(got, (std::vector<uint32_t>{7, red(5), red(6), 7, 7, 7, red(9), red(10), 7, 7, 7, 7}));
}

// Offset 1 needs 17 elements of 16, offset -1 starts before the array, and scanlength -4 would put
// the second row at -4. The last two rectangles end at column 5 and row 5 of a 4 x 4 image.
TEST_F(ImageTest, GetRgbChecksLogAndWriteNothing) {
  Image* image = Image::createImage(4, 4);
  IntArray* argb = intArrayOf(std::vector<uint32_t>(16, 7));
  const struct {
    IntArray* array;
    jint offset, scanlength, x, y, width, height;
    const char* message;
  } cases[] = {
      {nullptr, 0, 4, 0, 0, 4, 4, "getRGB argb null"},
      {argb, 1, 4, 0, 0, 4, 4, "getRGB length"},
      {argb, -1, 4, 0, 0, 2, 2, "getRGB length"},
      {argb, 0, -4, 0, 0, 4, 2, "getRGB length"},
      {argb, 0, 4, -1, 0, 2, 2, "getRGB x,y outside"},
      {argb, 0, 4, 0, -1, 2, 2, "getRGB x,y outside"},
      {argb, 0, 4, 3, 0, 2, 2, "getRGB width,height outside"},
      {argb, 0, 4, 0, 1, 4, 4, "getRGB width,height outside"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    image->getRGB(c.array, c.offset, c.scanlength, c.x, c.y, c.width, c.height);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind(std::string(c.message) + "\n", 0), 0u) << log;
    // The array is shared by all cases, so it must still be all 7 after each one.
    for (jint i = 0; i < 16; ++i) ASSERT_EQ((*argb)[i], 7);
  }
}

TEST_F(ImageTest, GetGraphicsOfAnImmutableImageWarnsAndStillAnswers) {
  Image* image = Image::createRGBImage(intArrayOf({0xFF000000}), 1, 1, false);
  testing::internal::CaptureStdout();
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_target, image);
  EXPECT_EQ(log.rfind("!mutable\n", 0), 0u) << log;

  // A mutable image must get its Graphics without a single log line.
  testing::internal::CaptureStdout();
  Image::createImage(2, 2)->getGraphics();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ImageTest, PngBytesDecodeIntoTheirPixelTypeAndReadBack) {
  // RGBA without a transparency chunk: ARGB4444, every channel kept to its top nibble.
  Bytes rgba = encodePng(3, 2, true, {0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x80, 0xFF,
                                      0x00, 0x00, 0x00, 0x00, 0xA0, 0xB0, 0xC0, 0xD0,
                                      0x12, 0x34, 0x56, 0x78, 0xFE, 0xDC, 0xBA, 0x98});
  // The PNG starts behind five filler bytes, so decoding succeeds only if the offset is honoured.
  ByteArray* data = byteArrayOf(rgba, 5);
  Image* image = Image::createImage(data, 5, (jint)rgba.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_pixelType, PIXEL_TYPE_ARGB4444);
  EXPECT_EQ(image->m_mutable, 0);
  // ARGB4444 holds alpha in the top nibble: the sample 11 22 33 44 (red, green, blue, alpha)
  // becomes 4, 1, 2, 3.
  EXPECT_EQ(pixelAt(image, 0, 0), 0x4123);
  EXPECT_EQ(pixelAt(image, 3, 0), 0);  // the padding pixel of the odd row stays untouched
  EXPECT_EQ(readBack(image), (std::vector<uint32_t>{0x44112233, 0xFFFF0088, 0x00000000,
                                                    0xDDAABBCC, 0x77113355, 0x99FFDDBB}));

  // RGB: opaque RGB565; a magenta pixel makes it keyed and reads back as transparent.
  Bytes rgb = encodePng(2, 1, false, {0x08, 0x04, 0x08, 0xFF, 0x00, 0xFF});
  image = Image::createImage(byteArrayOf(rgb), 0, (jint)rgb.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_pixelType, PIXEL_TYPE_RGB565_KEYED);
  EXPECT_EQ(readBack(image), (std::vector<uint32_t>{0xFF080408, 0}));
}

TEST_F(ImageTest, DamagedOrOversizedPngIsNullWithALogLine) {
  Bytes good = encodePng(2, 2, false, std::vector<uint8_t>(12, 0x40));
  Bytes truncated(good.begin(), good.begin() + (long)good.size() / 2);
  Bytes badIdat = good;
  // The last 16 bytes are the IDAT's CRC (4) and the IEND chunk (12), so this byte is still
  // picture data and the chunk no longer matches its CRC.
  badIdat[good.size() - 20] ^= 0xFF;  // in the IDAT chunk, before its CRC and IEND
  Bytes notPng(40, 0x55);
  ByteArray* goodArray = byteArrayOf(good);
  // The first six entries reach the decoder, the sixth lacking only the last byte of the IEND
  // chunk. The rest are refused before decoding: offset 1 with the full length runs one byte past
  // the end, then come a negative offset, a negative length and a null array.
  const struct {
    ByteArray* data;
    jint offset, length;
  } cases[] = {
      {byteArrayOf(truncated), 0, (jint)truncated.size()},
      {byteArrayOf(badIdat), 0, (jint)badIdat.size()},
      {byteArrayOf(notPng), 0, 40},
      {byteArrayOf(pngClaimingSize(5000, 5000)), 0, 57},  // 50 MB of pixels
      {byteArrayOf(pngClaimingSize(0x7FFFFFFF, 0x7FFFFFFF)), 0, 57},
      {goodArray, 0, (jint)good.size() - 1},
      {goodArray, 1, (jint)good.size()},
      {goodArray, -1, 10},
      {goodArray, 0, -1},
      {nullptr, 0, 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    testing::internal::CaptureStdout();
    Image* image = Image::createImage(cases[i].data, cases[i].offset, cases[i].length);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image, nullptr) << "case " << i;
    EXPECT_FALSE(log.empty()) << "case " << i;
  }
  // The whole of the good one decodes.
  EXPECT_NE(Image::createImage(goodArray, 0, (jint)good.size()), nullptr);
}

// A resource archive in a folder of its own holding one PNG as "pic.png"; the program folder
// points there for the length of the test.
class ImageResourceTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    char folder[] = "/tmp/zt-image-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = std::string(folder) + "/";
    // Kept so that TearDown can put the program folder back for the tests that follow.
    m_oldFolder = programFolder();
    setProgramFolder(m_folder);
  }
  void TearDown() override {
    setProgramFolder(m_oldFolder);
    // The archive goes first, because rmdir removes only an empty folder.
    std::remove((m_folder + "data.bar").c_str());
    rmdir(m_folder.c_str());
    RuntimeFixture::TearDown();
  }
  // Writes data.bar with big-endian numbers: a 16-bit 1, the name's length in 16 bits, the name,
  // the entry's position and size in 32 bits each, then the entry's bytes.
  void writeArchive(const std::string& name, const Bytes& entry) {
    Bytes bar;
    auto put = [&bar](uint32_t v, int bytes) {
      for (int s = 8 * (bytes - 1); s >= 0; s -= 8) bar.push_back((uint8_t)(v >> s));
    };
    put(1, 2);
    put((uint32_t)name.size(), 2);
    bar.insert(bar.end(), name.begin(), name.end());
    // The position counts from the start of the file, and the 8 covers this field and the size
    // after it. For "pic.png" 2 + 2 + 7 bytes are written so far, so the entry starts at 19.
    put((uint32_t)(bar.size() + 8), 4);
    put((uint32_t)entry.size(), 4);
    bar.insert(bar.end(), entry.begin(), entry.end());
    FILE* f = std::fopen((m_folder + "data.bar").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bar.data(), 1, bar.size(), f), bar.size());
    std::fclose(f);
  }
  std::string m_folder, m_oldFolder;
};

TEST_F(ImageResourceTest, CreateImageFromANamedResourceReadsTheWholeEntry) {
  // Larger than one read block, so that the bytes arrive in several pieces.
  std::vector<uint8_t> samples;
  // A pattern that compresses badly, so the encoded PNG stays above the 1024 bytes asserted below.
  for (int i = 0; i < 40 * 40 * 3; ++i) samples.push_back((uint8_t)(i * 131 + i / 7));
  Bytes png = encodePng(40, 40, false, samples);
  ASSERT_GT(png.size(), 1024u);
  writeArchive("pic.png", png);

  // The resource is asked for with a leading slash, while the archive stores the name without one.
  Image* image = Image::createImage(newStringFromCString("/pic.png"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_width, 40);
  EXPECT_EQ(image->m_height, 40);
  // The last pixel is number 39 * 40 + 39 = 1599, so its samples start at 4797. It can be right
  // only if the entry was read to its end.
  EXPECT_EQ(pixelAt(image, 39, 39), argbToRgb565(0xFF000000u | samples[4797] << 16 |
                                                 samples[4798] << 8 | samples[4799]));

  testing::internal::CaptureStdout();
  Image* missing = Image::createImage(newStringFromCString("/other.png"));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(log.find("no such resource"), std::string::npos) << log;
}

// Here the resource is found and read, and it is the decoder that refuses it.
TEST_F(ImageResourceTest, ANamedResourceThatIsNoPngIsNullWithALogLine) {
  writeArchive("pic.png", Bytes(300, 0x42));
  testing::internal::CaptureStdout();
  Image* image = Image::createImage(newStringFromCString("/pic.png"));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(image, nullptr);
  EXPECT_FALSE(log.empty());
}

// The host's pixel memory outlives the runtime, so the shut-down collection that frees the
// screen image runs while it is still there; it must leave it as it was.
class ImageScreenTest : public RuntimeFixture {
 protected:
  static constexpr jint kWidth = 5, kHeight = 3;
  // The base TearDown comes first, so the comparison sees the memory after the runtime has shut
  // down. Each test must leave m_expected filled to the size of m_host, since the loop indexes
  // both.
  void TearDown() override {
    RuntimeFixture::TearDown();
    for (size_t i = 0; i < m_host.size(); ++i) EXPECT_EQ(m_host[i], m_expected[i]) << i;
  }
  // Five pixels round up to six per row, so this holds 18 pixels. The 0x1234 filler makes a stray
  // write visible.
  std::vector<uint16_t> m_host = std::vector<uint16_t>(rowPixels(kWidth) * kHeight, 0x1234);
  std::vector<uint16_t> m_expected;
};

TEST_F(ImageScreenTest, WrapsTheHostPixelsAndReleasesNothing) {
  ScreenImage* screen = newScreenImage(kWidth, kHeight, m_host.data());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->m_stride, 12);
  EXPECT_EQ(screen->m_mutable, 1);
  EXPECT_EQ(screen->m_pixelType, PIXEL_TYPE_RGB565);
  javax_microedition_lcdui_Graphics* g = screen->getGraphics();
  g->setColor(0xFFFFFF);
  // Rows 1 to 5 are asked for, but the image ends after row 2, so only a 2 x 2 block is painted.
  g->fillRect(1, 1, 2, 5);
  m_expected = std::vector<uint16_t>(m_host.size(), 0x1234);
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) m_expected[y * 6 + x] = 0xFFFF;
  EXPECT_EQ(m_host, m_expected);

  // Finalizing the pixel array only forgets the memory.
  ScreenImage* second = newScreenImage(kWidth, kHeight, m_host.data());
  second->m_pixels->finalize();
  EXPECT_EQ(second->m_pixels->m_body, nullptr);
  EXPECT_EQ(m_host, m_expected);

  testing::internal::CaptureStdout();
  EXPECT_EQ(newScreenImage(0, 3, m_host.data()), nullptr);
  EXPECT_EQ(newScreenImage(kWidth, kHeight, nullptr), nullptr);
  // A row of five pixels needs 12 bytes, so 10 is too short; the 13 below is long enough but odd.
  EXPECT_EQ(newScreenImage(kWidth, kHeight, m_host.data(), 10), nullptr);  // shorter than a row
  EXPECT_EQ(newScreenImage(kWidth, kHeight, m_host.data(), 13), nullptr);  // half a pixel
  EXPECT_NE(testing::internal::GetCapturedStdout().find("initOnPixels"), std::string::npos);
}

// Rows of the host's memory may be longer than the image's own: the image steps by them.
TEST_F(ImageScreenTest, DrawsAtTheRowLengthOfTheHostMemory) {
  // Eight pixels per row instead of the image's own six. Resizing may move the vector's storage,
  // so it has to happen before data() is handed to the screen image.
  m_host.assign(8 * kHeight, 0x1234);
  ScreenImage* screen = newScreenImage(kWidth, kHeight, m_host.data(), 16);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->m_stride, 16);
  javax_microedition_lcdui_Graphics* g = screen->getGraphics();
  g->setColor(0xFFFFFF);
  g->fillRect(3, 0, 10, 10);  // clipped to the image's 5 x 3: never into a row's padding
  m_expected.assign(m_host.size(), 0x1234);
  // Rows step by 8 elements, so row 1 starts at element 8, and only columns 3 and 4 change in
  // each.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 3; x < kWidth; ++x) m_expected[y * 8 + x] = 0xFFFF;
  EXPECT_EQ(m_host, m_expected);
}

}  // namespace
