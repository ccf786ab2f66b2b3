// Vector drawing into a 16-bit target: rectangles, lines, elliptic arcs and triangles.
//
// Every operation takes user coordinates (the Graphics' translation is added first), draws in
// the Graphics' colour, writes only inside its clip and the target, and leaves the state alone.
// A colour that was never set (alpha 0) draws nothing; a negative width or height draws nothing.
#pragma once

#include "platform/graphics_state.h"

namespace raster {

// Every pixel of (x, y, w, h) gets the colour.
void fillRect(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h);

// The segment from (x1, y1) to (x2, y2), both ends drawn, cut to the clip before it is walked.
void drawLine(const GraphicsState& g, const ImageView& target, jint x1, jint y1, jint x2,
              jint y2);

// The outline of (x, y, w, h): it covers w + 1 by h + 1 pixels.
void drawRect(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h);

// The ellipse inscribed in (x, y, w, h) with semi-axes w >> 1 and h >> 1, in whole quadrants
// only: from startAngle over arcAngle degrees (counter-clockwise from 3 o'clock), a quadrant is
// drawn when the arc covers it entirely (0, 360 is the full ellipse; 45, 90 draws nothing).
void drawArc(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h,
             jint startAngle, jint arcAngle);
void fillArc(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h,
             jint startAngle, jint arcAngle);

// The triangle filled span by span from the top vertex's row to the bottom vertex's row
// (included), each span's right end exclusive.
void fillTriangle(const GraphicsState& g, const ImageView& target, jint x1, jint y1, jint x2,
                  jint y2, jint x3, jint y3);

}  // namespace raster
