/*
 * Checks the colour, clip and translation arithmetic of GraphicsState directly, with no Graphics
 * or Image object involved. The tests that use setters start from init on a given target size,
 * then compare the stored corners, which are target pixels, and the getters, which answer in user
 * space. A table drives setClip and clipRect through cut, inverted, disjoint and very large
 * rectangles. The last test fills the fields by hand to show that drawingBox does its own cut to
 * the target.
 */
#include "platform/graphics_state.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using raster::GraphicsState;

struct Clip {
  jint x1, y1, x2, y2;
  bool operator==(const Clip&) const = default;
};

Clip clipOf(const GraphicsState& g) { return {g.m_clipX1, g.m_clipY1, g.m_clipX2, g.m_clipY2}; }

GraphicsState onTarget(jint w, jint h) {
  GraphicsState g;
  g.init(w, h);
  return g;
}

TEST(GraphicsStateTest, InitCoversTheTargetWithNoColour) {
  GraphicsState g = onTarget(480, 800);
  EXPECT_EQ(g.m_color, 0);
  EXPECT_FALSE(g.colorIsOpaque());
  EXPECT_EQ(clipOf(g), (Clip{0, 0, 480, 800}));
  EXPECT_EQ(g.getTranslateX(), 0);
  EXPECT_EQ(g.getTranslateY(), 0);
}

TEST(GraphicsStateTest, SetColorForcesOpaqueAlpha) {
  GraphicsState g = onTarget(16, 16);
  g.setColor(0x12345678);
  EXPECT_EQ((uint32_t)g.m_color, 0xFF345678u);
  // 0x34, 0x56 and 0x78 keep their top 5, 6 and 5 bits: 6, 21 and 15, which pack to 0x3000 +
  // 0x02A0 + 0x000F.
  EXPECT_EQ(raster::colorToRgb565(g.m_color), 0x32AF);
  // Black is opaque once set, unlike the initial colour 0.
  g.setColor(0);
  EXPECT_EQ((uint32_t)g.m_color, 0xFF000000u);
  EXPECT_TRUE(g.colorIsOpaque());
}

// The table rows fill these fields by position, so a new field must keep the order in step with
// them.
struct ClipCase {
  const char* what;
  jint tx, ty;               // translation before the call
  bool intersect;            // clipRect after setClip(0, 0, 100, 100), else setClip
  jint x, y, w, h;
  Clip expected;             // in target pixels
  jint clipX, clipY, clipW, clipH;  // the getters
};

// A 100 x 80 target throughout.
const ClipCase kClipCases[] = {
    {"cut at the top left", 0, 0, false, -10, -10, 50, 50, {0, 0, 40, 40}, 0, 0, 40, 40},
    {"cut at the bottom right", 0, 0, false, 90, 70, 50, 50, {90, 70, 100, 80}, 90, 70, 10, 10},
    {"translation applied", 5, 7, false, 1, 2, 10, 10, {6, 9, 16, 19}, 1, 2, 10, 10},
    {"inverted empty clip", 0, 0, false, 50, 50, -20, 10, {50, 50, 30, 60}, 50, 50, -20, 10},
    {"intersection", 0, 0, true, 20, 30, 100, 10, {20, 30, 100, 40}, 20, 30, 80, 10},
    {"disjoint intersection", 0, 0, true, 150, 0, 10, 10, {150, 0, 100, 10}, 150, 0, -50, 10},
    {"intersection translated", 10, 10, true, -20, -20, 30, 30, {0, 0, 20, 20}, -10, -10, 20, 20},
    // Sums past 32 bits still describe the rectangle they describe: the whole target here,
    // where wrapping would have made the clip empty.
    {"wide size", 10, 0, false, 0, 0, INT_MAX, INT_MAX, {10, 0, 100, 80}, 0, 0, 90, 80},
    // (With 32-bit sums this clip would wrap round to the visible rows 0..9.)
    {"wide position", 0, INT_MIN, false, 0, INT_MIN, 10, 10, {0, 0, 10, INT_MIN}, 0, INT_MIN, 10,
     INT_MIN},
};

TEST(GraphicsStateTest, SetClipAndClipRect) {
  for (const ClipCase& c : kClipCases) {
    SCOPED_TRACE(c.what);
    GraphicsState g = onTarget(100, 80);
    // Runs before translate, so this starting clip is (0, 0) to (100, 80) in target pixels
    // whatever tx and ty are.
    if (c.intersect) g.setClip(0, 0, 100, 100, 100, 80);
    g.translate(c.tx, c.ty);
    if (c.intersect)
      g.clipRect(c.x, c.y, c.w, c.h, 100, 80);
    else
      g.setClip(c.x, c.y, c.w, c.h, 100, 80);
    EXPECT_EQ(clipOf(g), c.expected);
    // The getter subtracts the translation with wraparound. In the "wide position" row the top
    // edge is -2^32, cut to 0, and 0 - INT_MIN wraps back to INT_MIN.
    EXPECT_EQ(g.getClipX(), c.clipX);
    EXPECT_EQ(g.getClipY(), c.clipY);
    EXPECT_EQ(g.getClipWidth(), c.clipW);
    EXPECT_EQ(g.getClipHeight(), c.clipH);
  }
}

TEST(GraphicsStateTest, TranslateAccumulatesAndWraps) {
  GraphicsState g = onTarget(16, 16);
  g.translate(3, -4);
  g.translate(2, 1);
  EXPECT_EQ(g.getTranslateX(), 5);
  EXPECT_EQ(g.getTranslateY(), -3);
  g.translate(INT_MAX, 0);
  // 5 + INT_MAX is 2^31 + 4, which wraps to INT_MIN + 4.
  EXPECT_EQ(g.getTranslateX(), INT_MIN + 4);
}

TEST(GraphicsStateTest, DrawingBoxStaysInsideTheTarget) {
  uint16_t pixels[4 * 3] = {};
  raster::ImageView target{PIXEL_TYPE_RGB565, 4, 3, 4, pixels};
  GraphicsState g;  // fields set by hand, as no setter would leave them
  g.m_clipX1 = -5;
  g.m_clipY1 = 1;
  g.m_clipX2 = 50;
  g.m_clipY2 = 2;
  raster::PixelBox box = g.drawingBox(target);
  // Columns -5 to 50 are cut to 0 to 4; rows 1 to 2 already lie inside the height of 3.
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(box.y1, 1);
  EXPECT_EQ(box.x2, 4);
  EXPECT_EQ(box.y2, 2);

  raster::ImageView noPixels{PIXEL_TYPE_RGB565, 4, 3, 4, nullptr};
  EXPECT_TRUE(g.drawingBox(noPixels).empty());
  // A row length of 2 is below the width of 4, so the view counts as empty although it has pixels.
  raster::ImageView badStride{PIXEL_TYPE_RGB565, 4, 3, 2, pixels};
  EXPECT_TRUE(g.drawingBox(badStride).empty());
}

}  // namespace
