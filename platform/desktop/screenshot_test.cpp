/*
 * Writes small RGB565 frames with writeRgb565Png and reads them back through libpng, so the result
 * is checked by a separate decoder. The fixture gives a path in the temporary folder and removes
 * the file after each test. A second test passes bad paths and sizes and expects false with no
 * file left.
 */
#include "platform/desktop/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

// Reads an 8-bit RGB PNG with libpng's simplified API.
bool readRgbPng(const std::string& path, RgbImage& out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = (int)image.width;
  out.height = (int)image.height;
  // PNG_IMAGE_SIZE depends on the format, so image.format must be set before this; for RGB it
  // gives width * height * 3 bytes.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time from sharing a file.
    path = (std::filesystem::temp_directory_path() /
            ("zt-shot-" + std::to_string(getpid()) + ".png"))
               .string();
  }
  void TearDown() override { std::filesystem::remove(path); }
  std::string path;
};

TEST_F(ScreenshotTest, Rgb565RoundTripsThroughPng) {
  // Three columns of known colours on rows of a 3x2 frame stored with a pitch of 4.
  const int width = 3;
  const int height = 2;
  const int pitch = 4;
  const uint16_t frame[pitch * height] = {
      0xF800, 0x07E0, 0x001F, 0x1234,  // red, green, blue, padding
      0x0000, 0xFFFF, 0x8410, 0x1234,  // black, white, mid grey, padding
  };
  ASSERT_TRUE(writeRgb565Png(path.c_str(), frame, width, height, pitch));

  RgbImage image;
  ASSERT_TRUE(readRgbPng(path, image));
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  // The padding value 0x1234 must not show up here. Mid grey 0x8410 has channels 16, 32 and 16:
  // red and blue give 128 | 4 = 0x84, green gives 128 | 2 = 0x82.
  const uint8_t expected[] = {
      0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,
      0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x84, 0x82, 0x84,
  };
  ASSERT_EQ(image.rgb.size(), sizeof expected);
  for (size_t i = 0; i < sizeof expected; i++) EXPECT_EQ(image.rgb[i], expected[i]) << "byte " << i;
}

TEST_F(ScreenshotTest, BadFramesAndPathsFailCleanly) {
  const uint16_t frame[4] = {};
  EXPECT_FALSE(writeRgb565Png("/nonexistent-folder/shot.png", frame, 2, 2, 2));
  EXPECT_FALSE(writeRgb565Png(path.c_str(), nullptr, 2, 2, 2));
  EXPECT_FALSE(writeRgb565Png(path.c_str(), frame, 0, 2, 2));
  EXPECT_FALSE(writeRgb565Png(path.c_str(), frame, 2, -1, 2));
  EXPECT_FALSE(writeRgb565Png(path.c_str(), frame, 2, 2, 1));
  // The bad sizes and the null frame are refused before the file is opened.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
