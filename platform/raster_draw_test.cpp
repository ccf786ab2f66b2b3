/*
 * Draws shapes into small canvases and compares the resulting pixels with pictures made of '#' and
 * '.', or with a rule worked out from the geometry. Fixed cases sit in tables of a name, a draw
 * function and an expected picture, while the loops over sizes, corner orders and random segments
 * work out what to expect as they run. A visible draw needs a GraphicsState that has had init and
 * setColor, with clip and translation changed afterwards. The target is a view into the Canvas's
 * own buffer, so the canvas has to outlive it. Guard pixels around the image reveal writes that a
 * picture cannot show.
 */
#include "platform/raster_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/raster_test_canvas.h"

namespace {

using raster::GraphicsState;
using raster::ImageView;
using raster_test::Canvas;
using Picture = std::vector<std::string>;

constexpr uint16_t kInk = 0xFFFF;  // what setColor(0xFFFFFF) writes

using DrawFn = void (*)(GraphicsState&, const ImageView&);

// The expected picture also fixes the size of the target, so it needs at least one row, and its
// rows need equal lengths. DrawFn is a plain function pointer, so a case's lambda cannot capture
// anything and does its set-up on the state it is handed.
struct PictureCase {
  const char* what;
  DrawFn draw;  // runs on a fresh white-ink Graphics over the whole canvas
  Picture expected;
};

// Draws on a canvas the size of the expected picture and answers what it shows.
Picture render(const PictureCase& c, bool* guardsIntact) {
  // The first row's length is the width and the number of rows is the height: five strings of
  // seven characters make a 7 x 5 canvas. An empty picture would make expected[0] an out-of-range
  // access.
  Canvas canvas((int)c.expected[0].size(), (int)c.expected.size());
  ImageView target = canvas.view();
  GraphicsState g;
  g.init(target.width, target.height);
  g.setColor(0xFFFFFF);
  c.draw(g, target);
  *guardsIntact = canvas.guardsIntact();
  // The comparison is with the exact value 0xFFFF, so a pixel written in another colour reads as
  // '.' and fails the case just as a missing pixel does.
  return canvas.picture(kInk);
}

const PictureCase kPrimitives[] = {
    {"fillRect", [](GraphicsState& g, const ImageView& t) { raster::fillRect(g, t, 1, 1, 3, 2); },
     {"......",
      ".###..",
      ".###..",
      "......"}},
    {"fillRect cut to the clip on every side",
     [](GraphicsState& g, const ImageView& t) {
       // The clip covers columns 1 to 4 and rows 1 to 2. The rectangle runs from -5 up to 95
       // (exclusive) both ways, so it passes the clip on all four sides and the picture shows the
       // clip itself.
       g.setClip(1, 1, 4, 2, t.width, t.height);
       raster::fillRect(g, t, -5, -5, 100, 100);
     },
     {"......",
      ".####.",
      ".####.",
      "......"}},
    {"fillRect translated",
     [](GraphicsState& g, const ImageView& t) {
       // With (2, 1) added, the first square lands on columns 2 to 3 of rows 1 to 2. The second
       // starts at user column -2 and lands on column 0, row 3: a negative user coordinate is
       // still visible when the translation brings it into the target.
       g.translate(2, 1);
       raster::fillRect(g, t, 0, 0, 2, 2);
       raster::fillRect(g, t, -2, 2, 1, 1);
     },
     {"......",
      "..##..",
      "..##..",
      "#....."}},
    {"fillRect of zero and negative sizes",
     [](GraphicsState& g, const ImageView& t) {
       raster::fillRect(g, t, 1, 1, 0, 2);
       raster::fillRect(g, t, 1, 1, 2, 0);
       // The negative sizes start at (3, 3), so turning them into positive ones would paint
       // columns 1 to 2 of row 3, or rows 1 to 2 of column 3. Both places are inside the picture
       // and would show.
       raster::fillRect(g, t, 3, 3, -2, 1);
       raster::fillRect(g, t, 3, 3, 1, -2);
     },
     {"....",
      "....",
      "....",
      "...."}},
    {"drawRect covers w + 1 by h + 1",
     [](GraphicsState& g, const ImageView& t) { raster::drawRect(g, t, 1, 1, 3, 2); },
     {"......",
      ".####.",
      ".#..#.",
      ".####.",
      "......"}},
    {"drawRect of a negative size",
     [](GraphicsState& g, const ImageView& t) { raster::drawRect(g, t, 3, 3, -2, 1); },
     {"....",
      "....",
      "....",
      "...."}},
    {"drawLine cut at the left edge",
     [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, -10, 1, 4, 1); },
     {"........",
      "#####...",
      "........"}},
    {"drawLine shallow", [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 0, 0, 7, 3); },
     {"##......",
      "..##....",
      "....##..",
      "......##"}},
    {"drawLine shallow backwards",
     [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 7, 3, 0, 0); },
     {"##......",
      "..##....",
      "....##..",
      "......##"}},
    {"drawLine steep", [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 1, 0, 2, 5); },
     {".#..",
      ".#..",
      ".#..",
      "..#.",
      "..#.",
      "..#."}},
    {"drawLine cut at the top and bottom, then the left and right",
     [](GraphicsState& g, const ImageView& t) {
       // The clip leaves columns 1 to 6 and rows 1 to 4. Both lines run past it at either end, so
       // the vertical one keeps rows 1 to 4 and the horizontal one columns 1 to 6, with a free
       // border of target pixels around them.
       g.setClip(1, 1, 6, 4, t.width, t.height);
       raster::drawLine(g, t, 3, -10, 3, 20);
       raster::drawLine(g, t, -10, 2, 20, 2);
     },
     {"........",
      "...#....",
      ".######.",
      "...#....",
      "...#....",
      "........"}},
    // A segment cut at the bottom or right edge keeps the pixels it has without the cut there
    // (rows 0..1 and 8.. of row 2 here; column 0 rows 0..1, column 1 from row 2 below).
    {"drawLine cut at the bottom keeps to the segment",
     [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 0, 0, 20, 4); },
     {"###..................",
      "...#####.............",
      "........###.........."}},
    {"drawLine cut at the right keeps to the segment",
     [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 0, 0, 2, 8); },
     {"#.", "#.", ".#", ".#", ".#", "..", "..", "..", ".."}},
    {"drawLine outside the clip",
     [](GraphicsState& g, const ImageView& t) {
       // The first two lines run through row 0 and column 3, inside the target but just outside
       // the clip of columns and rows 1 to 2, so it is the clip that has to stop them. The third
       // follows x + y = -1 and has no point with both coordinates at 0 or above.
       g.setClip(1, 1, 2, 2, t.width, t.height);
       raster::drawLine(g, t, 0, 0, 3, 0);
       raster::drawLine(g, t, 3, 0, 3, 3);
       raster::drawLine(g, t, -5, 4, 0, -1);
     },
     {"....",
      "....",
      "....",
      "...."}},
    {"drawLine of one point", [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 2, 1, 2, 1); },
     {"....",
      "..#.",
      "...."}},
    // Semi-axes 3 and 2 around (3, 2): the midpoint walk visits (0,2) (1,2) (2,1) (3,0).
    {"drawArc full ellipse",
     [](GraphicsState& g, const ImageView& t) { raster::drawArc(g, t, 0, 0, 6, 4, 0, 360); },
     {"..###..",
      ".#...#.",
      "#.....#",
      ".#...#.",
      "..###.."}},
    {"fillArc full ellipse",
     [](GraphicsState& g, const ImageView& t) { raster::fillArc(g, t, 0, 0, 6, 4, 0, 360); },
     {"..###..",
      ".#####.",
      "#######",
      ".#####.",
      "..###.."}},
    {"drawArc 90 to 180 is the upper left quarter",
     [](GraphicsState& g, const ImageView& t) { raster::drawArc(g, t, 0, 0, 6, 4, 90, 90); },
     {"..##...",
      ".#.....",
      "#......",
      ".......",
      "......."}},
    {"fillArc 180 to 360 is the lower half",
     [](GraphicsState& g, const ImageView& t) { raster::fillArc(g, t, 0, 0, 6, 4, 180, 180); },
     {".......",
      ".......",
      "#######",
      ".#####.",
      "..###.."}},
    {"fillArc 0 to 90 ending past 360 wraps to the upper right quarter",
     [](GraphicsState& g, const ImageView& t) { raster::fillArc(g, t, 0, 0, 6, 4, 0, 450); },
     {"...##..",
      "...###.",
      "...####",
      ".......",
      "......."}},
    {"fillArc 0 to 300 leaves out the lower right quarter",
     [](GraphicsState& g, const ImageView& t) { raster::fillArc(g, t, 0, 0, 6, 4, 0, 300); },
     {"..###..",
      ".#####.",
      "#######",
      ".###...",
      "..##..."}},
    {"arcs of part of a quarter draw nothing",
     [](GraphicsState& g, const ImageView& t) {
       // From 45 to 135 degrees the arc touches two quadrants and covers neither; 0 to 89 stops
       // one degree short of a whole one. The last call has a full sweep, so its negative width
       // alone must stop it.
       raster::drawArc(g, t, 0, 0, 6, 4, 45, 90);
       raster::fillArc(g, t, 0, 0, 6, 4, 0, 89);
       raster::fillArc(g, t, 0, 0, -6, 4, 0, 360);
     },
     {".......",
      ".......",
      ".......",
      ".......",
      "......."}},
    {"fillArc translated and cut by the clip",
     [](GraphicsState& g, const ImageView& t) {
       // The translation comes first, so it applies to the clip as well: user columns 0 to 5
       // become target columns -3 to 2. The ellipse's middle row would reach column 3, and the
       // clip cuts it at 2; the ellipse's last row, 4, lies below the clip's rows 0 to 3.
       g.translate(-3, 0);
       g.setClip(0, 0, 6, 4, t.width, t.height);
       raster::fillArc(g, t, 0, 0, 6, 4, 0, 360);
     },
     {"##.....",
      "###....",
      "###....",
      "###....",
      "......."}},
    {"fillTriangle flat top",
     [](GraphicsState& g, const ImageView& t) { raster::fillTriangle(g, t, 0, 0, 8, 0, 0, 8); },
     {"########.",
      "#######..",
      "######...",
      "#####....",
      "####.....",
      "###......",
      "##.......",
      "#........",
      "........."}},
    {"fillTriangle flat bottom",
     [](GraphicsState& g, const ImageView& t) { raster::fillTriangle(g, t, 0, 4, 4, 0, 8, 4); },
     {".........",
      "...##....",
      "..####...",
      ".######..",
      "########."}},
    {"fillTriangle on one row spans its leftmost to its rightmost corner",
     [](GraphicsState& g, const ImageView& t) { raster::fillTriangle(g, t, 5, 1, 1, 1, 8, 1); },
     {".........",
      ".#######.",
      "........."}},
};

TEST(RasterDrawTest, PrimitivesDrawTheirPixels) {
  for (const PictureCase& c : kPrimitives) {
    SCOPED_TRACE(c.what);
    bool guards = false;
    // render sets guards while this statement runs, so the check of guards has to follow it. Both
    // checks are EXPECT, which lets the remaining cases run after a failure.
    EXPECT_EQ(render(c, &guards), c.expected);
    EXPECT_TRUE(guards);
  }
}

// Rows are filled in wide stores with a pixel-by-pixel rest: every start and width writes
// exactly its span.
TEST(RasterDrawTest, FillRectOfEveryWidthAndStart) {
  // Eight 16-bit pixels fill 16 bytes, so nine starts in a row meet each pixel offset within a
  // block of that size at least once. Widths run from 0 up to the image's right edge.
  for (int x = 0; x < 9; ++x) {
    for (int w = 0; w <= 40 - x; ++w) {
      Canvas canvas(40, 2);
      ImageView t = canvas.view();
      GraphicsState g;
      g.init(40, 2);
      g.setColor(0xFFFFFF);
      raster::fillRect(g, t, x, 1, w, 1);
      std::string row(40, '.');
      // The replacement is as long as what it replaces, so the row stays 40 characters: x = 2 and
      // w = 3 give two dots, three '#' and 35 dots. A width of 0 leaves only dots.
      row.replace(x, w, std::string(w, '#'));
      ASSERT_EQ(canvas.picture(kInk), (Picture{std::string(40, '.'), row})) << x << " " << w;
      ASSERT_TRUE(canvas.guardsIntact());
    }
  }
}

TEST(RasterDrawTest, SpecificPixelsOnAFullSizeTarget) {
  Canvas canvas(16, 16);
  ImageView t = canvas.view();
  GraphicsState g;
  g.init(16, 16);
  // The pixel takes its channels from the low three bytes: 0x34 >> 3 = 6, 0x56 >> 2 = 21 and 0x78
  // >> 3 = 15, and 6 << 11 | 21 << 5 | 15 is 0x32AF. The top byte 0x12 leaves no trace.
  g.setColor(0x12345678);
  // Width and height 5 put the far edges at 15, the last column and row of the target.
  raster::drawRect(g, t, 10, 10, 5, 5);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Being on one of the four edge lines is not enough: (10, 0) is on column 10 but outside the
      // box, so the range tests have to exclude it.
      bool edge = (x == 10 || x == 15 || y == 10 || y == 15) && x >= 10 && x <= 15 && y >= 10 &&
                  y <= 15;
      ASSERT_EQ(canvas.at(x, y), edge ? 0x32AF : 0) << x << "," << y;
    }
  }
}

// The operations a Graphics without a colour must leave the target untouched in.
const std::function<void(GraphicsState&, const ImageView&)> kEveryShape[] = {
    [](GraphicsState& g, const ImageView& t) { raster::fillRect(g, t, 0, 0, 8, 8); },
    [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, 0, 0, 7, 5); },
    [](GraphicsState& g, const ImageView& t) { raster::drawRect(g, t, 1, 1, 4, 4); },
    [](GraphicsState& g, const ImageView& t) { raster::drawArc(g, t, 0, 0, 8, 8, 0, 360); },
    [](GraphicsState& g, const ImageView& t) { raster::fillArc(g, t, 0, 0, 8, 8, 0, 360); },
    [](GraphicsState& g, const ImageView& t) { raster::fillTriangle(g, t, 0, 0, 7, 0, 3, 7); },
};

TEST(RasterDrawTest, NoColourSetDrawsNothing) {
  for (const auto& draw : kEveryShape) {
    // The background is neither 0 nor white, so a shape painted in black would show up too.
    Canvas canvas(8, 8, 0x1234);
    ImageView t = canvas.view();
    GraphicsState g;
    g.init(8, 8);
    draw(g, t);
    // The background value plays the ink here, so '#' means an untouched pixel and the whole
    // picture must be '#'.
    EXPECT_EQ(canvas.picture(0x1234), Picture(8, "########"));
  }
}

TEST(RasterDrawTest, EmptyClipAndUnusableTargetDrawNothing) {
  for (const auto& draw : kEveryShape) {
    Canvas canvas(8, 8);
    ImageView t = canvas.view();
    GraphicsState g;
    g.init(8, 8);
    g.setColor(0xFFFFFF);
    g.setClip(4, 4, -2, 3, 8, 8);
    draw(g, t);
    // Size, row length and pixel type are ordinary; the null pixel pointer is what makes this
    // target unusable.
    ImageView none{PIXEL_TYPE_RGB565, 8, 8, 8, nullptr};
    // The state still has the empty clip from above, which could stop the draw before the target
    // matters. It is set up again so that the null pointer is what gets tested.
    g.init(8, 8);
    g.setColor(0xFFFFFF);
    draw(g, none);
    EXPECT_EQ(canvas.picture(0), Picture(8, "########"));
    EXPECT_TRUE(canvas.guardsIntact());
  }
}

// Shapes far outside the 32-bit range of their sums: only pixels inside the clip change, and
// the pixels that do change are the ones the geometry gives.
TEST(RasterDrawTest, HugeAndNegativeCoordinates) {
  struct HugeCase {
    const char* what;
    DrawFn draw;
    Picture expected;  // inside the clip (2, 2, 6, 5) of an 10 x 9 canvas
  };
  // In the first case INT_MIN + INT_MAX is -1, so the rectangle ends before column 0 and its
  // picture stays empty.
  const HugeCase cases[] = {
      {"fillRect from far left to far right",
       [](GraphicsState& g, const ImageView& t) { raster::fillRect(g, t, INT_MIN, 3, INT_MAX, 1); },
       {"..........", "..........", "..........", "..........", "..........", "..........",
        "..........", "..........", ".........."}},
      {"fillRect translated past the 32-bit range stays out of sight",
       [](GraphicsState& g, const ImageView& t) {
         g.translate(INT_MAX, 0);
         // The true left edge is 2 * INT_MAX = 4294967294. Wrapped to 32 bits it would be -2, and
         // a width of 10 would then paint columns -2 to 7, right across the clip.
         raster::fillRect(g, t, INT_MAX, 0, 10, 10);
         g.translate(INT_MIN, 0);  // back to -1
         g.translate(1, 0);
         raster::fillRect(g, t, INT_MIN, 4, INT_MAX, 1);
         // The translation is back to 0, so this covers columns -1 to 4, of which the clip keeps 2
         // to 4. It shows that the large translations before it cancelled out exactly.
         raster::fillRect(g, t, -1, 4, 6, 1);
       },
       {"..........", "..........", "..........", "..........", "..###.....", "..........",
        "..........", "..........", ".........."}},
      {"diagonal line from corner to corner of the 32-bit plane",
       [](GraphicsState& g, const ImageView& t) {
         // Each difference is 4294967295, too large for a signed 32-bit value. The two are equal,
         // so the line is x = y and crosses the clip at (2, 2) to (6, 6).
         raster::drawLine(g, t, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
       },
       {"..........", "..........", "..#.......", "...#......", "....#.....", ".....#....",
        "......#...", "..........", ".........."}},
      {"line from one far end to another, through the clip",
       [](GraphicsState& g, const ImageView& t) { raster::drawLine(g, t, INT_MIN, 4, INT_MAX, 4); },
       {"..........", "..........", "..........", "..........", "..######..", "..........",
        "..........", "..........", ".........."}},
      {"rectangles reaching past the 32-bit range",
       [](GraphicsState& g, const ImageView& t) {
         // The right and bottom edges of this one fall on -1, just outside the target.
         raster::drawRect(g, t, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
         raster::drawRect(g, t, 10, -5, INT_MAX, 10);  // would wrap back over the clip
         // The left edge is at -100, the right one at 2147483547 and the top at -5, so only the
         // bottom edge, on row 5, crosses the clip.
         raster::drawRect(g, t, -100, -5, INT_MAX, 10);
       },
       {"..........", "..........", "..........", "..........", "..........", "..######..",
        "..........", "..........", ".........."}},
      {"triangle with far corners covers the clip",
       [](GraphicsState& g, const ImageView& t) {
         // The top edge is about 2^32 columns wide and the triangle narrows by about 2 columns per
         // row. Row 6 is 16 rows below the top, so the span has lost only some 32 columns and
         // still covers the clip.
         raster::fillTriangle(g, t, INT_MIN, -10, INT_MAX, -10, 0, INT_MAX);
       },
       {"..........", "..........", "..######..", "..######..", "..######..", "..######..",
        "..######..", "..........", ".........."}},
      {"far-away shapes draw nothing",
       [](GraphicsState& g, const ImageView& t) {
         // The rows of this triangle pass through the clip's, but its columns stay within 5 of
         // INT_MIN.
         raster::fillTriangle(g, t, INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN, INT_MIN, INT_MAX);
         // The box would end at INT_MAX + 4, which wraps to a negative column in 32 bits.
         raster::fillArc(g, t, INT_MAX - 4, INT_MAX - 4, 8, 8, 0, 360);
         raster::drawArc(g, t, INT_MIN, INT_MIN, 8, 8, 0, 360);
         raster::drawLine(g, t, INT_MAX, INT_MIN, INT_MAX, INT_MAX);
       },
       {"..........", "..........", "..........", "..........", "..........", "..........",
        "..........", "..........", ".........."}},
  };
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(10, 9);
    ImageView t = canvas.view();
    GraphicsState g;
    g.init(10, 9);
    g.setColor(0xFFFFFF);
    // The clip leaves a border of target pixels on each side, so a draw that strays past it shows
    // in the picture before it reaches the guards.
    g.setClip(2, 2, 6, 5, 10, 9);
    c.draw(g, t);
    EXPECT_EQ(canvas.picture(kInk), c.expected);
    EXPECT_TRUE(canvas.guardsIntact());
  }
}

// A circle of radius 2^21 whose top touches row 2: its decision steps (2 r^3) need more than 64
// bits. Near the top the circle is flat for about sqrt(r) = 1448 columns either side, so the fill
// covers rows 2 and below of a 16-column target and the outline only row 2.
TEST(RasterDrawTest, LargeEllipsesKeepTheirShape) {
  // The box starts at column 8 - r and is 2r wide, which puts the centre on column 8. At 8 columns
  // from there the circle has dropped 64 / (2r), about 0.000015 of a row, so the outline stays on
  // row 2 across the canvas.
  const jint r = 1 << 21;
  for (bool fill : {false, true}) {
    Canvas canvas(16, 8);
    ImageView t = canvas.view();
    GraphicsState g;
    g.init(16, 8);
    g.setColor(0xFFFFFF);
    if (fill)
      raster::fillArc(g, t, 8 - r, 2, 2 * r, 2 * r, 0, 360);
    else
      raster::drawArc(g, t, 8 - r, 2, 2 * r, 2 * r, 0, 360);
    Picture expected(8, "................");
    for (int y = 2; y < 8; ++y)
      if (fill || y == 2) expected[y] = "################";
    EXPECT_EQ(canvas.picture(kInk), expected) << (fill ? "fillArc" : "drawArc");
  }
}

// fillArc (x, y, 20, 10, 0, 360): the ellipse with semi-axes 10 and 5 around (x + 10, y + 5).
TEST(RasterDrawTest, FilledEllipseIsSymmetricAndInsideItsBox) {
  Canvas canvas(24, 14);
  ImageView t = canvas.view();
  GraphicsState g;
  g.init(24, 14);
  g.setColor(0xFFFFFF);
  raster::fillArc(g, t, 1, 2, 20, 10, 0, 360);
  Picture p = canvas.picture(kInk);
  // The box (1, 2, 20, 10) spans columns 1 to 21 and rows 2 to 12 around this centre, so rows 1
  // and 13 are the first that must stay empty.
  const int cx = 11, cy = 7;
  EXPECT_EQ(p[cy], ".#####################..");  // the full width 2a + 1
  EXPECT_EQ(p[cy - 5], p[cy + 5]);
  EXPECT_NE(p[cy - 5].find('#'), std::string::npos);  // top and bottom rows hold pixels
  EXPECT_EQ(p[cy - 6], std::string(24, '.'));
  EXPECT_EQ(p[cy + 6], std::string(24, '.'));
  for (int y = 0; y < 14; ++y) {
    std::string mirrored(p[y].rbegin(), p[y].rend());
    // Mirror about column cx: reversing 24 columns maps x to 23 - x; cx maps to 12, one off.
    EXPECT_EQ(p[y].substr(1, 21), std::string(mirrored.begin() + 2, mirrored.begin() + 23))
        << "row " << y;
    for (int x = 0; x < 24; ++x) {
      // Half a pixel is added to each semi-axis to allow for rounding to whole pixels: the tip at
      // column 21 gives (10 / 10.5)^2, about 0.91, and passes.
      double ex = (x - cx) / 10.5, ey = (y - cy) / 5.5;
      // Pixels below 0.8 of the true ellipse must be filled: on the middle row an offset of 8
      // gives 0.64 and is required, while 9 gives 0.81 and is left to the rounding.
      bool wellInside = (x - cx) * (x - cx) / 100.0 + (y - cy) * (y - cy) / 25.0 < 0.8;
      if (p[y][x] == '#') {
        EXPECT_LE(ex * ex + ey * ey, 1.0) << x << "," << y;
      }
      if (wellInside) {
        EXPECT_EQ(p[y][x], '#') << x << "," << y;
      }
    }
  }
}

TEST(RasterDrawTest, TriangleDoesNotDependOnCornerOrder) {
  const jint corners[3][2] = {{2, 1}, {13, 6}, {5, 11}};
  // next_permutation returns false after the last ordering, so the loop has to start from the
  // sorted one to visit all six.
  int order[3] = {0, 1, 2};
  Picture first;
  do {
    Canvas canvas(16, 14);
    ImageView t = canvas.view();
    GraphicsState g;
    g.init(16, 14);
    g.setColor(0xFFFFFF);
    const jint* a = corners[order[0]];
    const jint* b = corners[order[1]];
    const jint* c = corners[order[2]];
    raster::fillTriangle(g, t, a[0], a[1], b[0], b[1], c[0], c[1]);
    Picture p = canvas.picture(kInk);
    // A picture has 14 rows and is not empty, so this branch is taken on the first pass alone;
    // later orders are compared with that picture.
    if (first.empty())
      first = p;
    else
      EXPECT_EQ(p, first);
  } while (std::next_permutation(order, order + 3));
  // The rows of the top corner (its span is empty) to the bottom corner's, included.
  EXPECT_EQ(first[1], std::string(16, '.'));
  EXPECT_NE(first[2].find('#'), std::string::npos);
  EXPECT_NE(first[11].find('#'), std::string::npos);
  EXPECT_EQ(first[12], std::string(16, '.'));
}

// Random segments against a small clip: whatever the ends, only clip pixels change; a segment
// with both ends inside draws both ends and one pixel per step along its major axis.
TEST(RasterDrawTest, RandomLinesStayInsideTheClip) {
  // The fixed seed makes the sequence the same in each run, so a failing segment can be
  // reproduced.
  uint32_t seed = 12345;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    // The shift drops the low bits, which repeat after short periods in a generator modulo 2^32.
    // For a range of 20 the remainder modulo 41 is 0 to 40, which becomes -20 to 20.
    return (int)((seed >> 8) % (uint32_t)(2 * range + 1)) - range;
  };
  for (int i = 0; i < 2000; ++i) {
    Canvas canvas(12, 10);
    ImageView t = canvas.view();
    GraphicsState g;
    g.init(12, 10);
    g.setColor(0xFFFFFF);
    g.setClip(2, 3, 7, 5, 12, 10);
    int range = i % 3 == 0 ? 1000000000 : 20;
    // The initialisers run from left to right, so the four coordinates take successive values of
    // the sequence in a fixed order.
    jint x1 = next(range), y1 = next(range), x2 = next(range), y2 = next(range);
    raster::drawLine(g, t, x1, y1, x2, y2);
    SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
    ASSERT_TRUE(canvas.guardsIntact());
    int count = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x)
        if (canvas.at(x, y) == kInk) {
          ++count;
          ASSERT_TRUE(x >= 2 && x < 9 && y >= 3 && y < 8) << x << "," << y;
        }
    auto inside = [](jint x, jint y) { return x >= 2 && x < 9 && y >= 3 && y < 8; };
    // With both ends inside, the clip cuts nothing and the count is exact: (2, 3) to (8, 5) has
    // steps of 6 and 2, so 7 pixels. For other segments the test checks just that nothing outside
    // the clip changes.
    if (inside(x1, y1) && inside(x2, y2)) {
      EXPECT_EQ(canvas.at(x1, y1), kInk);
      EXPECT_EQ(canvas.at(x2, y2), kInk);
      EXPECT_EQ(count, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
    }
  }
}

}  // namespace
