// Tests of the Graphics class: its state, each family of drawing operations through it, the
// three source pixel types, and drawing while the collector moves the pixel bodies.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/blit.h"
#include "platform/image.h"
#include "platform/pixel_format.h"
#include "runtime/heap.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Takes unsigned values so that ARGB literals with the top bit set can be written as they are.
IntArray* intArrayOf(const std::vector<uint32_t>& values) {
  IntArray* a = newIntArray((jint)values.size());
  for (size_t i = 0; i < values.size(); ++i) (*a)[(jint)i] = (jint)values[i];
  return a;
}

// Halving the stride turns bytes into 16-bit pixels, so row padding is skipped. The result is
// unsigned so that it compares equal to literals such as 0xFFFF. x and y must lie inside the
// image.
uint16_t pixelAt(Image* image, int x, int y) {
  return (uint16_t)(*image->m_pixels)[y * (image->m_stride / 2) + x];
}

// The image as rows of characters: '#' where the pixel is ink, '.' elsewhere.
std::vector<std::string> picture(Image* image, uint16_t ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < image->m_height; ++y) {
    std::string row;
    for (int x = 0; x < image->m_width; ++x) row += pixelAt(image, x, y) == ink ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The inclusive bounding box of the ink, or {-1, -1, -1, -1} when there is none.
std::vector<int> inkBox(Image* image, uint16_t ink) {
  // -1 stands for "no ink yet": the first ink pixel replaces all four values, and the minimum
  // tests check for it explicitly because -1 would otherwise stay the smallest.
  std::vector<int> box = {-1, -1, -1, -1};
  for (int y = 0; y < image->m_height; ++y)
    for (int x = 0; x < image->m_width; ++x) {
      if (pixelAt(image, x, y) != ink) continue;
      if (box[0] < 0 || x < box[0]) box[0] = x;
      if (box[1] < 0 || y < box[1]) box[1] = y;
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  return box;
}

class GraphicsTest : public RuntimeFixture {
 protected:
  // Also runs when an ASSERT ends a test early, so stress mode and the extra root do not outlast
  // the test that set them. Both are reset before the base class tears the runtime down.
  void TearDown() override {
    setGcStressMode(false);
    context()->m_extraRoot = nullptr;
    RuntimeFixture::TearDown();
  }
};

TEST_F(GraphicsTest, InitCoversTheTargetAndClipsStayInsideIt) {
  Image* image = Image::createImage(20, 10);
  Graphics* g = image->getGraphics();
  EXPECT_EQ(g->m_target, image);
  EXPECT_EQ(g->m_state.m_color, 0);
  EXPECT_EQ(g->getClipWidth(), 20);
  EXPECT_EQ(g->getClipHeight(), 10);

  g->setColor(0x12345678);
  EXPECT_EQ((uint32_t)g->m_state.m_color, 0xFF345678u);

  // The rectangle spans -10 to 40 on both axes and is cut to the whole 20 x 10 target.
  g->setClip(-10, -10, 50, 50);
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipWidth(), 20);
  EXPECT_EQ(g->getClipHeight(), 10);

  g->translate(3, 2);
  g->clipRect(1, 1, 100, 4);  // target pixels (4, 3) to (20, 7)
  EXPECT_EQ(g->getTranslateX(), 3);
  EXPECT_EQ(g->getTranslateY(), 2);
  // Back in user space the left edge is 4 - 3 = 1. The width is 20 - 4 = 16, since the right edge
  // 104 was cut to the target.
  EXPECT_EQ(g->getClipX(), 1);
  EXPECT_EQ(g->getClipY(), 1);
  EXPECT_EQ(g->getClipWidth(), 16);
  EXPECT_EQ(g->getClipHeight(), 4);
}

TEST_F(GraphicsTest, FillRectDrawsOnlyOnceAColourIsSetAndHonoursTranslationAndClip) {
  Image* image = Image::createImage(6, 4);
  Graphics* white = image->getGraphics();
  white->setColor(0xFFFFFF);
  white->fillRect(0, 0, 6, 4);
  // A second Graphics on the same image, with its own state: its colour is still transparent. If
  // colour 0 were drawn as black, the white box checked below would be gone.
  Graphics* g = image->getGraphics();
  g->fillRect(0, 0, 6, 4);
  EXPECT_EQ(inkBox(image, 0xFFFF), (std::vector<int>{0, 0, 5, 3}));  // all still white

  g->setColor(0x12345678);
  g->translate(1, 1);
  g->setClip(0, 0, 3, 2);  // target pixels (1, 1) to (4, 3)
  // The fill spans -4 to 96 after translation, so the three by two pixels that appear are decided
  // by the clip alone.
  g->fillRect(-5, -5, 100, 100);
  EXPECT_EQ(picture(image, 0x32AF), (std::vector<std::string>{"......", ".###..", ".###..", "......"}));
}

TEST_F(GraphicsTest, LinesRectanglesArcsAndTrianglesReachTheTarget) {
  const uint16_t ink = 0xFFFF;
  // Gives each shape a new image, so ink from an earlier shape cannot widen a later box. The image
  // is reached again through m_target.
  auto fresh = []() {
    Image* image = Image::createImage(12, 8);
    Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    return g;
  };
  Graphics* g = fresh();
  // Starts left of the image; columns 0 to 4 remain, with the end point included.
  g->drawLine(-10, 2, 4, 2);
  EXPECT_EQ(inkBox(g->m_target, ink), (std::vector<int>{0, 2, 4, 2}));

  g = fresh();
  g->drawRect(1, 1, 5, 3);
  EXPECT_EQ(picture(g->m_target, ink),
            (std::vector<std::string>{"............", ".######.....", ".#....#.....", ".#....#.....",
                                      ".######.....", "............", "............",
                                      "............"}));

  g = fresh();
  // The box is inclusive and reaches column 8 and row 6, so a full ellipse of size 8 x 6 touches 9
  // by 7 pixels.
  g->fillArc(0, 0, 8, 6, 0, 360);
  EXPECT_EQ(inkBox(g->m_target, ink), (std::vector<int>{0, 0, 8, 6}));
  g = fresh();
  g->drawArc(0, 0, 8, 6, 90, 90);  // the upper-left quarter only
  EXPECT_EQ(inkBox(g->m_target, ink), (std::vector<int>{0, 0, 4, 3}));
  g = fresh();
  // The arc runs from 45 to 135 degrees. It spans 90 degrees but covers neither of the two
  // quadrants it touches completely, so nothing is drawn.
  g->drawArc(0, 0, 8, 6, 45, 90);
  EXPECT_EQ(inkBox(g->m_target, ink), (std::vector<int>{-1, -1, -1, -1}));

  g = fresh();
  g->fillTriangle(2, 5, 8, 5, 5, 5);  // all three y equal: one span, right end exclusive
  EXPECT_EQ(inkBox(g->m_target, ink), (std::vector<int>{2, 5, 7, 5}));
  g = fresh();
  g->fillTriangle(0, 0, 6, 0, 0, 6);
  EXPECT_EQ(pixelAt(g->m_target, 0, 0), ink);
  EXPECT_EQ(pixelAt(g->m_target, 5, 0), ink);
  EXPECT_EQ(pixelAt(g->m_target, 0, 5), ink);
  // (6, 6) lies beyond the slanted side from (6, 0) to (0, 6), so this tells a triangle from a
  // filled square.
  EXPECT_NE(pixelAt(g->m_target, 6, 6), ink);
}

// One source of each pixel type over a white target: copied, copied around its holes, blended.
TEST_F(GraphicsTest, EachSourcePixelTypeDrawsOntoAMutableImage) {
  Image* target = Image::createImage(6, 2);
  Graphics* g = target->getGraphics();
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 6, 2);

  // The three sources are chosen so that each ends up in a different pixel type: no alpha
  // processing gives plain RGB565, alphas of only 0 and 0xFF give the keyed type, and an alpha in
  // between gives ARGB4444. The assertions come first because the expected row depends on these
  // types.
  Image* opaque = Image::createRGBImage(intArrayOf({0xFFFF0000, 0xFF00FF00}), 2, 1, false);
  Image* keyed = Image::createRGBImage(intArrayOf({0x00000000, 0xFF0000FF}), 2, 1, true);
  // Four bits per channel remain, so alpha 0x0F becomes 0 and the second pixel is stored as
  // 0x0FFF.
  Image* alpha = Image::createRGBImage(intArrayOf({0xFF000000, 0x0FFFFFFF}), 2, 1, true);
  ASSERT_EQ(opaque->m_pixelType, PIXEL_TYPE_RGB565);
  ASSERT_EQ(keyed->m_pixelType, PIXEL_TYPE_RGB565_KEYED);
  ASSERT_EQ(alpha->m_pixelType, PIXEL_TYPE_ARGB4444);
  g->drawImage(opaque, 0, 0, 0);
  g->drawImage(keyed, 2, 0, 0);
  g->drawImage(alpha, 4, 0, 0);
  // The 4444 pixel 0x0FFF has alpha 0 and leaves white; 0xF000 blends to black.
  const std::vector<uint16_t> row0 = {0xF800, 0x07E0, 0xFFFF, 0x001F, 0x0000, 0xFFFF};
  // The sources are one row high, so row 1 must still be white.
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(pixelAt(target, x, 0), row0[(size_t)x]) << "x " << x;
    EXPECT_EQ(pixelAt(target, x, 1), 0xFFFF) << "x " << x;
  }
  // Half-transparent ARGB over RGB565: over white, and over black at half of full white.
  g->drawRGB(intArrayOf({0x80FFFFFF}), 0, 1, 0, 1, 1, 1, true);
  // The expected value comes from the blend function itself, so this line checks that drawRGB
  // reaches it with the right operands; the literal further down checks the arithmetic.
  EXPECT_EQ(pixelAt(target, 0, 1), raster::blendArgb(0xFFFF, 0x80FFFFFF));
  g->setColor(0);
  g->fillRect(1, 1, 1, 1);
  g->drawRGB(intArrayOf({0x80FFFFFF}), 0, 1, 1, 1, 1, 1, true);
  // Half of full white is 15, 31 and 15 in the three channels, packed as 0x7BEF.
  EXPECT_EQ(pixelAt(target, 1, 1), 0x7BEF);
}

TEST_F(GraphicsTest, DrawRegionPlacesByAnchorAndTransform) {
  const uint16_t ink = 0x07E0;
  Image* target = Image::createImage(120, 120);
  Graphics* g = target->getGraphics();
  std::vector<uint32_t> green(60, 0xFF00FF00);
  green[0] = 0xFFFF0000;  // the top-left source pixel is red
  Image* src = Image::createRGBImage(intArrayOf(green), 10, 6, false);

  // The 10 x 6 source is centred on (100, 100): columns 100 - 5 = 95 to 104, rows 100 - 3 = 97 to
  // 102. The red corner is not ink, but its green neighbours still carry the box to both edges.
  g->drawImage(src, 100, 100, raster::HCENTER | raster::VCENTER);
  EXPECT_EQ(inkBox(target, ink), (std::vector<int>{95, 97, 104, 102}));
  EXPECT_EQ(pixelAt(target, 95, 97), 0xF800);

  target = Image::createImage(120, 120);
  g = target->getGraphics();
  // The quarter turn makes the region 6 wide and 10 high. Its right and bottom edges sit at 100,
  // exclusive, giving columns 94 to 99 and rows 90 to 99. The source's top-left pixel lands at the
  // top right, which shows the turn is clockwise.
  g->drawRegion(src, 0, 0, 10, 6, raster::TRANS_ROT90, 100, 100, raster::RIGHT | raster::BOTTOM);
  EXPECT_EQ(inkBox(target, ink), (std::vector<int>{94, 90, 99, 99}));
  EXPECT_EQ(pixelAt(target, 99, 90), 0xF800);
}

TEST_F(GraphicsTest, ImageDrawingChecksLogAndDrawNothing) {
  Image* target = Image::createImage(8, 8);
  Graphics* g = target->getGraphics();
  Image* src = Image::createRGBImage(intArrayOf(std::vector<uint32_t>(4, 0xFFFFFFFF)), 2, 2, false);
  IntArray* rgb = intArrayOf(std::vector<uint32_t>(4, 0xFFFFFFFF));
  // Each row breaks one check. Transform 8 is past the eight valid values 0 to 7, and a region
  // from column 1 with width 2 ends at 3 in a source 2 wide. In the array of 4, offset 1 with
  // scanlength 2 and offset 0 with scanlength 3 both need element 4. The lambdas capture nothing,
  // so they convert to plain function pointers.
  const struct {
    void (*draw)(Graphics*, Image*, IntArray*);
    const char* message;
  } cases[] = {
      {[](Graphics* gr, Image* s, IntArray*) { gr->drawRegion(s, 0, 0, 2, 2, 8, 0, 0, 0); },
       "drawRegion transform"},
      {[](Graphics* gr, Image*, IntArray*) { gr->drawRegion(nullptr, 0, 0, 2, 2, 0, 0, 0, 0); },
       "drawRegion pSrc"},
      {[](Graphics* gr, Image*, IntArray*) { gr->drawImage(nullptr, 0, 0, 0); }, "drawRegion pSrc"},
      {[](Graphics* gr, Image* s, IntArray*) { gr->drawRegion(s, 1, 0, 2, 2, 0, 0, 0, 0); },
       "drawRegion x_src"},
      {[](Graphics* gr, Image* s, IntArray*) { gr->drawRegion(s, 0, -1, 2, 2, 0, 0, 0, 0); },
       "drawRegion y_src"},
      {[](Graphics* gr, Image*, IntArray*) { gr->drawRGB(nullptr, 0, 2, 0, 0, 2, 2, false); },
       "drawRGB rgbData"},
      {[](Graphics* gr, Image*, IntArray* a) { gr->drawRGB(a, 1, 2, 0, 0, 2, 2, false); },
       "drawRGB length"},
      {[](Graphics* gr, Image*, IntArray* a) { gr->drawRGB(a, 0, 3, 0, 0, 2, 2, false); },
       "drawRGB length"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    c.draw(g, src, rgb);
    std::string log = testing::internal::GetCapturedStdout();
    // rfind from position 0 is a "starts with" test: the first line must be exactly the message,
    // and more output may follow it.
    EXPECT_EQ(log.rfind(std::string(c.message) + "\n", 0), 0u) << log;
    // The target is shared by all the cases, so ink left by one would also show up in those after
    // it.
    EXPECT_EQ(inkBox(target, 0xFFFF), (std::vector<int>{-1, -1, -1, -1})) << c.message;
  }
  // Clipped away entirely: nothing drawn, nothing logged.
  testing::internal::CaptureStdout();
  // The source region (5, 5) also lies outside the 2 x 2 source, yet nothing is logged: the
  // destination is clipped away before the region is checked.
  g->drawRegion(src, 5, 5, 2, 2, 0, 100, 100, 0);
  g->drawRGB(rgb, 0, 2, -10, 0, 2, 2, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GraphicsTest, WithoutATargetNothingIsDrawnAndATargetWithoutPixelsLogsAnEmptyLine) {
  Graphics* g = newGraphics(nullptr);
  ASSERT_NE(g, nullptr);
  g->setColor(0xFFFFFF);
  testing::internal::CaptureStdout();
  // The null target ends the call in targetView, before the core or a log is reached.
  g->fillRect(0, 0, 4, 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  Image* broken = newObject<Image>();
  // Setting the size by hand gives this Graphics a 4 x 4 clip, so the missing pixels are what
  // stops the fill, not an empty clip.
  broken->m_width = broken->m_height = 4;
  g = newGraphics(broken);
  g->setColor(0xFFFFFF);
  testing::internal::CaptureStdout();
  g->fillRect(0, 0, 4, 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("\nstacktrace:", 0), 0u);
}

// Every allocation collects and compacts, so each body moves whenever garbage lies below it;
// the drawing between the allocations must follow the bodies.
TEST_F(GraphicsTest, DrawingBetweenAllocationsFollowsMovedBodies) {
  constexpr int kSteps = 6;
  ObjectArray* holder = newObjectArray(0, kSteps);
  // The holder is made a root so that the spacer arrays stay alive until the loop drops them one
  // by one.
  context()->m_extraRoot = holder;
  // The spacers are allocated before the images and before stress mode starts, so that freeing one
  // leaves a gap beneath the pixel bodies.
  for (jint i = 0; i < kSteps; ++i) (*holder)[i] = newIntArray(256);
  setGcStressMode(true);

  Image* target = Image::createImage(2 * kSteps, 8);
  Graphics* g = target->getGraphics();
  g->setColor(0x000000);
  g->fillRect(0, 0, 2 * kSteps, 8);
  std::vector<uint32_t> keyedColours(16, 0xFFFFFFFF);
  for (int i = 0; i < 8; ++i) keyedColours[(size_t)i] = 0;  // rows 0..3 are holes
  Image* keyed = Image::createRGBImage(intArrayOf(keyedColours), 2, 8, true);
  // Half-transparent black, stored as 0x8000 in ARGB4444.
  Image* alpha = Image::createRGBImage(intArrayOf(std::vector<uint32_t>(4, 0x80000000)), 2, 2, true);
  ASSERT_EQ(keyed->m_pixelType, PIXEL_TYPE_RGB565_KEYED);
  ASSERT_EQ(alpha->m_pixelType, PIXEL_TYPE_ARGB4444);

  // Collects the addresses the target's pixel body has had; more than one proves that it really
  // moved during the test.
  std::set<void*> targetBodies = {target->m_pixels->m_body};
  std::vector<uint32_t> colours;
  for (int k = 0; k < kSteps; ++k) {
    (*holder)[k] = nullptr;  // garbage below the images: the next allocation slides them down
    // % binds tighter than |, so the alpha byte is added last and stays 0xFF. Step 0 gives
    // 0xFF103050 and step 5 gives 0xFFE29103, so no step's colour is white.
    const uint32_t colour = 0xFF000000u | (uint32_t)(k * 0x2A1357 + 0x103050) % 0xFFFFFF;
    colours.push_back(colour);
    Image* opaque = Image::createRGBImage(intArrayOf(std::vector<uint32_t>(16, colour)), 2, 8, false);
    targetBodies.insert(target->m_pixels->m_body);
    // The order of the four draws matters, as each covers part of the one before in columns 2k and
    // 2k + 1: the colour fills rows 0 to 7, the keyed image whitens rows 4 to 7, a blue pixel goes
    // to row 5, and the alpha image darkens rows 6 and 7.
    g->drawImage(opaque, 2 * k, 0, 0);
    g->drawRegion(keyed, 0, 0, 2, 8, raster::TRANS_NONE, 2 * k, 0, 0);
    // Allocates between two draws through the same Graphics, so the next call has to find the
    // target's pixels at their new place.
    IntArray* corner = intArrayOf({0xFF0000FF});
    targetBodies.insert(target->m_pixels->m_body);
    g->drawRGB(corner, 0, 1, 2 * k, 5, 1, 1, false);
    g->drawRegion(alpha, 0, 0, 2, 2, raster::TRANS_NONE, 2 * k, 6, 0);
  }
  setGcStressMode(false);

  EXPECT_GT(targetBodies.size(), 1u) << "the target's body never moved";
  const uint16_t blended = raster::blendArgb4444(0xFFFF, 0x8000);
  for (int k = 0; k < kSteps; ++k)
    for (int x = 2 * k; x < 2 * k + 2; ++x)
      for (int y = 0; y < 8; ++y) {
        // Rows 0 to 3 show the step's colour through the keyed holes, rows 4 and 5 are white, and
        // rows 6 and 7 are half-transparent black over white.
        uint16_t expected = y < 4 ? argbToRgb565(colours[(size_t)k]) : y < 6 ? 0xFFFF : blended;
        if (x == 2 * k && y == 5) expected = 0x001F;
        EXPECT_EQ(pixelAt(target, x, y), expected) << "x " << x << " y " << y;
      }
}

}  // namespace
