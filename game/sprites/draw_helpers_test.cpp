// Tests of the drawing helpers, each drawn to pixels on a small canvas.
#include "game/sprites/draw_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sprites/testing/sprite_fixture.h"
#include "platform/pixel_format.h"

namespace {

// Draws each helper's shape on a small canvas and compares single pixels or a text picture of a
// region with values worked out by hand. The fixture makes the screen size in the statics equal to
// the canvas size, so clip and dialog results can be read directly as canvas pixels. Tests that
// draw several shapes clear the canvas in between, while colour, clip and fill row are set by the
// test or by the helper it calls.
class DrawHelpersTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_screenWidth = kCanvasWidth;
    s->s_screenHeight = kCanvasHeight;
  }
  // Fully opaque, so spans blended by drawRGB leave exactly this colour and ink can match it.
  static constexpr uint32_t kInk = 0xFFFFFF00;
  std::vector<std::string> ink(jint x, jint y, jint w, jint h) const {
    return picture(x, y, w, h, {{'#', kInk}});
  }
};

TEST_F(DrawHelpersTest, GradientStepsEachChannelFromAToB) {
  cGameDrawing::fillGradientRect(0, 0, 4, 10, 0x000000, 0xFF0000, GRADIENT_A_LEFT);
  // The step is 255 / 4 = 63.75 and the fraction is cut off at each column; 255 would belong to a
  // fifth column that is not drawn.
  const jint reds[] = {0, 63, 127, 191};
  for (jint c = 0; c < 4; ++c) {
    // Row 10 is y + h: the lines include both ends, so a height of 10 covers 11 rows and row 11 is
    // the first one left alone.
    for (jint y : {0, 5, 10}) EXPECT_EQ(at(c, y), argbToRgb565(0xFF000000u | reds[c] << 16)) << c;
    EXPECT_EQ(at(c, 11), kBackground);
  }
  EXPECT_EQ(at(4, 0), kBackground);

  // A at the bottom: the rows run from y + h - 1 up, each one pixel wider than w.
  clearCanvas();
  cGameDrawing::fillGradientRect(10, 20, 3, 4, 0x0000FF, 0x00FF00, GRADIENT_A_BOTTOM);
  EXPECT_EQ(at(10, 23), argbToRgb565(0xFF0000FF));
  EXPECT_EQ(at(13, 23), argbToRgb565(0xFF0000FF));
  // Row 20 is the fourth line, three steps from A: green is 191.25, cut to 0xBF, and blue is 255 -
  // 191.25 = 63.75, cut to 0x3F.
  EXPECT_EQ(at(10, 20), argbToRgb565(0xFF00BF3F));
  EXPECT_EQ(at(10, 19), kBackground);
  EXPECT_EQ(at(14, 23), kBackground);
}

// Nothing to divide the colour steps by, or no such direction: nothing is drawn.
TEST_F(DrawHelpersTest, GradientWithoutLinesDrawsNothing) {
  struct Case {
    jint w, h, direction;
  } cases[] = {{0, 10, GRADIENT_A_RIGHT}, {0, 10, GRADIENT_A_LEFT}, {10, 0, GRADIENT_A_TOP},
               {10, 0, GRADIENT_A_BOTTOM}, {-3, 10, GRADIENT_A_LEFT}, {10, 10, 5}};
  // The canvas is not cleared between cases, so each check also depends on the earlier cases
  // having drawn nothing.
  for (const Case& c : cases) {
    cGameDrawing::fillGradientRect(5, 5, c.w, c.h, 0xFF0000, 0x00FF00, c.direction);
    EXPECT_TRUE(canvasUntouched()) << c.w << " " << c.h << " " << c.direction;
  }
}

TEST_F(DrawHelpersTest, ArrowHeadsPointEachWay) {
  // fillArrow sets no colour of its own; this one serves all four arrows.
  g()->setColor(kInk);
  cGameDrawing::fillArrow(3, 3, ARROW_UP, 3);
  EXPECT_EQ(ink(0, 0, 7, 4),
            (std::vector<std::string>{"...#...", "..###..", ".#####.", "#######"}));
  clearCanvas();
  cGameDrawing::fillArrow(3, 0, ARROW_DOWN, 2);
  EXPECT_EQ(ink(1, 0, 5, 3), (std::vector<std::string>{"#####", ".###.", "..#.."}));
  clearCanvas();
  cGameDrawing::fillArrow(2, 2, ARROW_LEFT, 2);
  EXPECT_EQ(ink(0, 0, 3, 5), (std::vector<std::string>{"..#", ".##", "###", ".##", "..#"}));
  clearCanvas();
  cGameDrawing::fillArrow(0, 2, ARROW_RIGHT, 2);
  EXPECT_EQ(ink(0, 0, 3, 5), (std::vector<std::string>{"#..", "##.", "###", "##.", "#.."}));
}

TEST_F(DrawHelpersTest, BezierCurveEndsOnItsEndPoint) {
  StaticClass* s = getStatics();
  // With the control point in the corner, t = 64 gives x = (4096 * 40 + 24576 * 40) / 65536 =
  // 17.5, cut to 17, and y = 2.5, cut to 2.
  cGameDrawing::drawBezierCurve(0, 0, 40, 0, 40, 40, 4, true, (jint)kInk, (jint)0xFF00FFFF);
  EXPECT_EQ(s->s_curveX, 40);
  EXPECT_EQ(s->s_curveY, 40);
  // The points at t = 64, 128, 192, 256: (17, 2), (30, 10), (37, 22), (40, 40).
  for (auto [x, y] : std::vector<std::pair<jint, jint>>{{0, 0}, {17, 2}, {30, 10}, {37, 22}}) {
    EXPECT_EQ(at(x, y), argbToRgb565(kInk)) << x << "," << y;
  }
  EXPECT_EQ(at(40, 39), argbToRgb565(kInk));
  // The doubled line in the second colour ends one pixel to the right of the end point.
  EXPECT_EQ(at(41, 40), argbToRgb565(0xFF00FFFF));
  // No segments: no line and no point.
  s->s_curveX = -7;
  clearCanvas();
  // The loop body is not entered, so there is no division by the 0 segments and the -7 stays in
  // place.
  cGameDrawing::drawBezierCurve(0, 0, 40, 0, 40, 40, 0, false, (jint)kInk, 0);
  EXPECT_TRUE(canvasUntouched());
  EXPECT_EQ(s->s_curveX, -7);
}

TEST_F(DrawHelpersTest, DialogFrameIsRevealedFromTheCentre) {
  StaticClass* s = getStatics();
  s->s_dialogX = 4, s->s_dialogY = 20, s->s_dialogWidth = 88, s->s_dialogHeight = 40;
  s->s_topBarY = 2;
  struct Case {
    jlong time;
    jint clipX, clipW;
  } cases[] = {{0, 48, 0}, {100, 24, 48}, {200, 0, 96}, {1000, 0, 96}};
  // At 100 ms the clip covers columns 24 to 71, which contains the centre column 48 but not the
  // left border at 4. At 1000 ms the requested clip is 480 wide from x -192, and the Graphics
  // reports it cut to the canvas.
  for (const Case& c : cases) {
    clearCanvas();
    s->s_transitionTime = c.time;
    cGameDrawing::paintDialogFrame((jint)kInk, (jint)0xFFFF0000);
    EXPECT_EQ(g()->getClipX(), c.clipX) << c.time;
    EXPECT_EQ(g()->getClipWidth(), c.clipW) << c.time;
    const bool full = c.clipW == 96;
    EXPECT_EQ(at(4, 30) == argbToRgb565(0xFFFF0000), full) << c.time;  // the left border
    EXPECT_EQ(at(48, 30) == argbToRgb565(kInk), c.clipW > 0) << c.time;
    EXPECT_EQ(at(48, 2) == argbToRgb565(0xFFFF0000), c.clipW > 0) << c.time;  // the bar's top
    EXPECT_EQ(at(48, 10), c.clipW > 0 ? argbToRgb565(kInk) : kBackground) << c.time;
  }
}

TEST_F(DrawHelpersTest, FillRowIsRewrittenOnlyForANewColour) {
  StaticClass* s = getStatics();
  cGameDrawing::setFillRowColour((jint)0x80FF0000);
  ASSERT_NE(s->s_fillRow, nullptr);
  ASSERT_EQ(s->s_fillRow->m_length, kFillRowLength);
  (*s->s_fillRow)[7] = 1;
  // The 1 written into entry 7 is a marker: it survives only if the same colour does not refill
  // the row.
  cGameDrawing::setFillRowColour((jint)0x80FF0000);
  EXPECT_EQ((*s->s_fillRow)[7], 1);
  cGameDrawing::setFillRowColour(0x12345678);
  EXPECT_EQ((*s->s_fillRow)[7], 0x12345678);
  EXPECT_EQ((*s->s_fillRow)[255], 0x12345678);
}

TEST_F(DrawHelpersTest, RowSpansRoundAndRunEitherWay) {
  cGameDrawing::setFillRowColour((jint)kInk);
  cGameDrawing::fillRowSpan(2 * 256 + 100, 6 * 256 + 100, 1 * 256 + 127);  // 4 from x 2, row 1
  // The length is (-768 + 128) >> 8 = -3, since the shift rounds down, and y 896 rounds up to row
  // 4.
  cGameDrawing::fillRowSpan(10 * 256, 7 * 256, 3 * 256 + 128);  // 3 ending at x 9, row 4
  EXPECT_EQ(ink(0, 0, 12, 5), (std::vector<std::string>{"............", "..####......",
                                                        "............", "............",
                                                        ".......###.."}));
  // A span of 600 pixels (two full pieces and the rest) on a wide canvas.
  newCanvas(640, 2);
  // The pieces are 256, 256 and 88 pixels long; columns 255 and 256 check the first seam, 599 and
  // 600 the end.
  cGameDrawing::fillRowSpan(0, 600 * 256, 256);
  EXPECT_EQ(at(0, 1), argbToRgb565(kInk));
  EXPECT_EQ(at(255, 1), argbToRgb565(kInk));
  EXPECT_EQ(at(256, 1), argbToRgb565(kInk));
  EXPECT_EQ(at(599, 1), argbToRgb565(kInk));
  EXPECT_EQ(at(600, 1), kBackground);
  EXPECT_EQ(at(300, 0), kBackground);
}

TEST_F(DrawHelpersTest, TranslucentSpansBlendByTheirAlpha) {
  cGameDrawing::setFillRowColour((jint)0x80FFFFFF);
  cGameDrawing::fillRowSpan(0, 4 * 256, 0);
  const uint16_t blended = at(0, 0);
  // The exact blend is left open: it only has to differ from both the background and opaque white.
  EXPECT_NE(blended, kBackground);
  EXPECT_NE(blended, argbToRgb565(0xFFFFFFFF));
}

TEST_F(DrawHelpersTest, TriangleFillsOneSpanPerRow) {
  cGameDrawing::setFillRowColour((jint)kInk);
  // On row 4 the long edge has reached 1024 + 4 * 171 = 1708, pixel 7, and the upper edge is at 0,
  // so the span runs left over pixels 0 to 6. On row 6 the edges meet within half a pixel and
  // nothing is drawn.
  cGameDrawing::fillTriangleRgb(4, 0, 0, 4, 8, 6);
  // Each row runs from the long edge (top to bottom) to the short edge of that row, the
  // short edge switching at the middle vertex's row.
  EXPECT_EQ(ink(0, 0, 10, 8), (std::vector<std::string>{"..........", "...##.....", "..###.....",
                                                        ".#####....", "#######...", "....###...",
                                                        "..........", ".........."}));
}

}  // namespace
