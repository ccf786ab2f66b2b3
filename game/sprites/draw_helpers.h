// Drawing helpers of the game canvas class for the shapes the sprites do not provide, all on
// s_drawGraphics and in its current colour unless a colour is passed: clip shortcuts, a
// two-colour gradient box, a solid arrow head, a quadratic curve, the frame of the game's dialog
// boxes, and translucent fills made of one pre-filled row of ARGB pixels (s_fillRow) drawn with
// drawRGB and alpha, which is how the aim guide draws its translucent triangles.
//
// Coordinates are pixels except for fillRowSpan, which takes 24.8 fixed point (256 = one pixel).
// Nothing here checks its arguments beyond what Graphics does; a missing s_drawGraphics draws
// nothing.
#pragma once

#include "runtime/jtypes.h"

// Directions of fillGradientRect: colour A on the right, left, bottom or top.
inline constexpr jint GRADIENT_A_RIGHT = 4;
inline constexpr jint GRADIENT_A_LEFT = 8;
inline constexpr jint GRADIENT_A_BOTTOM = 16;
inline constexpr jint GRADIENT_A_TOP = 32;
// Directions of fillArrow.
inline constexpr jint ARROW_UP = 0;
inline constexpr jint ARROW_DOWN = 1;
inline constexpr jint ARROW_LEFT = 2;
inline constexpr jint ARROW_RIGHT = 3;
// Entries of s_fillRow: a span is drawn in pieces of this many pixels.
inline constexpr jint kFillRowLength = 256;

struct cGameDrawing {
  static void setClip(jint x, jint y, jint w, jint h);
  static void drawLine(jint x1, jint y1, jint x2, jint y2);
  // The clip (0, s_ceilingY, s_screenWidth, s_screenHeight).
  static void resetClip();
  // One line per column (directions 4, 8) or row (16, 32), from exactly A towards B in n equal
  // steps of each 8-bit channel (n the width or height); the lines include both ends, so the box
  // covers one row or column more across. A box with no width or height to divide draws nothing,
  // and so does any other direction.
  static void fillGradientRect(jint x, jint y, jint w, jint h, jint colourA, jint colourB,
                               jint direction);
  // A solid triangle whose base of 2 x size + 1 pixels lies on row y (or column x), its point
  // size pixels up, down, left or right.
  static void fillArrow(jint x, jint y, jint direction, jint size);
  // segments lines along the quadratic curve from (x0, y0) by (cx, cy) to (x1, y1) in colour;
  // with thick each is doubled one pixel to the right in colour2. The last point computed is in
  // s_curveX, s_curveY.
  static void drawBezierCurve(jint x0, jint y0, jint cx, jint cy, jint x1, jint y1,
                              jint segments, jboolean thick, jint colour, jint colour2);
  // The dialog box and its top bar, filled and framed, revealed from the centre outwards over the
  // 200 ms of a screen's opening (the clip is left set).
  static void paintDialogFrame(jint fillColour, jint borderColour);
  // Fills s_fillRow with argb, making it when missing; nothing when it already holds argb.
  static void setFillRowColour(jint argb);
  // The row (y + 128) >> 8 from (x1 + 128) >> 8 over (x2 - x1 + 128) >> 8 pixels (leftwards when
  // negative) in the fill row's colour, blended by its alpha.
  static void fillRowSpan(jint x1, jint x2, jint y);
  // The triangle in the fill row's colour, one span per pixel row.
  static void fillTriangleRgb(jint x1, jint y1, jint x2, jint y2, jint x3, jint y3);
};
