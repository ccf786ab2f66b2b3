// Vector drawing into a 16-bit target: rectangles, lines, elliptic arcs and triangles.
#include "platform/raster_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace raster {

namespace {

using int128 = __int128;

// Cohen-Sutherland needs at most two moves per end point on exact arithmetic; the rounded
// intersections can cost a move more. A segment still outside after this many moves is dropped
// rather than looped on.
constexpr int kMaxLineClipMoves = 16;

// What one drawing call writes with: the target, the box writes stay in, the RGB565 colour.
struct Painter {
  uint16_t* pixels;
  ptrdiff_t stride;
  PixelBox box;
  uint16_t color;
};

// False when the call draws nothing at all: no colour set, or an empty clip.
bool makePainter(const GraphicsState& g, const ImageView& target, Painter* p) {
  if (!g.colorIsOpaque()) return false;
  p->box = g.drawingBox(target);
  if (p->box.empty()) return false;
  p->pixels = target.pixels;
  p->stride = target.rowPixels;
  p->color = colorToRgb565(g.m_color);
  return true;
}

// n pixels of one colour from p, sixteen bytes per store (the compiler maps the vector type onto
// the machine's vector registers), then the rest one by one.
using Pixels8 = uint16_t __attribute__((vector_size(16)));

void fillRow(uint16_t* p, size_t n, uint16_t color) {
  const Pixels8 eight = Pixels8{} + color;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    std::memcpy(p + i, &eight, 16);
    std::memcpy(p + i + 8, &eight, 16);
  }
  for (; i + 8 <= n; i += 8) std::memcpy(p + i, &eight, 16);
  for (; i < n; ++i) p[i] = color;
}

// The rectangle (X, Y, w, h) of target pixels cut to the box and filled.
void fillBox(const Painter& p, int64_t X, int64_t Y, int64_t w, int64_t h) {
  int64_t x1 = std::max(X, p.box.x1), x2 = std::min(X + w, p.box.x2);
  int64_t y1 = std::max(Y, p.box.y1), y2 = std::min(Y + h, p.box.y2);
  if (x2 <= x1 || y2 <= y1) return;
  for (int64_t y = y1; y < y2; ++y) fillRow(p.pixels + y * p.stride + x1, (size_t)(x2 - x1), p.color);
}

int outcode(int64_t x, int64_t y, int64_t W, int64_t H) {
  int code = 0;
  if (y < 0) code = 1;
  else if (y >= H) code = 2;
  if (x < 0) code |= 8;
  else if (x >= W) code |= 4;
  return code;
}

// The segment between two points of target pixels. It is clipped by Cohen-Sutherland in
// coordinates relative to the box's corner, moving the first end that lies outside (or else the
// second) onto the edge its code names: the first or last row or column inside the box, at the
// x or y the segment has there (truncated toward zero), so the part kept lies on the segment.
// The products of the intersection formulas need up to 68 bits. What remains has both ends
// inside the box, so Bresenham's walk stays inside too.
void lineBetween(const Painter& p, int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
  const int64_t W = p.box.x2 - p.box.x1, H = p.box.y2 - p.box.y1;
  int64_t x1 = X1 - p.box.x1, y1 = Y1 - p.box.y1, x2 = X2 - p.box.x1, y2 = Y2 - p.box.y1;
  for (int moves = 0;; ++moves) {
    int c1 = outcode(x1, y1, W, H), c2 = outcode(x2, y2, W, H);
    if ((c1 | c2) == 0) break;
    if ((c1 & c2) != 0 || moves == kMaxLineClipMoves) return;
    // The moved end lies on one side of the edge and the other end on the other side (else the
    // codes would share that bit), so no divisor below is 0 and every result lies between the
    // two ends.
    int code = c1 != 0 ? c1 : c2;
    int64_t x, y;
    if (code & 1) {
      x = x1 - (int64_t)((int128)(x2 - x1) * y1 / (y2 - y1));
      y = 0;
    } else if (code & 2) {
      x = x1 + (int64_t)((int128)(H - 1 - y1) * (x2 - x1) / (y2 - y1));
      y = H - 1;
    } else if (code & 4) {
      y = y1 + (int64_t)((int128)(W - 1 - x1) * (y2 - y1) / (x2 - x1));
      x = W - 1;
    } else {
      y = y1 - (int64_t)((int128)(y2 - y1) * x1 / (x2 - x1));
      x = 0;
    }
    if (code == c1) {
      x1 = x;
      y1 = y;
    } else {
      x2 = x;
      y2 = y;
    }
  }

  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const ptrdiff_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -p.stride : p.stride;
  int64_t major, minor;
  ptrdiff_t majorStep, minorStep;
  if (adx >= ady) {
    major = adx, minor = ady, majorStep = stepX, minorStep = stepY;
  } else {
    major = ady, minor = adx, majorStep = stepY, minorStep = stepX;
  }
  // Indices rather than pointers: the step after the last pixel may point outside the target.
  ptrdiff_t at = (p.box.y1 + y1) * p.stride + (p.box.x1 + x1);
  int64_t error = 2 * minor - major;
  for (int64_t i = 0; i <= major; ++i) {
    p.pixels[at] = p.color;
    if (error >= 0) {
      at += minorStep;
      error -= 2 * major;
    }
    error += 2 * minor;
    at += majorStep;
  }
}

// Quadrants of an arc, named for the part of the ellipse they hold on screen.
enum : unsigned { kUpperRight = 1, kUpperLeft = 2, kLowerLeft = 4, kLowerRight = 8 };

// Arcs are drawn in whole quadrants: a quadrant is in when the arc from startAngle to its end
// (brought into 1..360 when it passes 360) covers it entirely.
unsigned arcQuadrants(jint startAngle, jint arcAngle) {
  int64_t start = startAngle;
  int64_t end = start + arcAngle;
  if (end > 360) end -= ((end - 361) / 360 + 1) * 360;
  unsigned quadrants = 0;
  if (start == 0 && end >= 90) quadrants |= kUpperRight;
  if (start <= 90 && end >= 180) quadrants |= kUpperLeft;
  if (start <= 180 && end >= 270) quadrants |= kLowerLeft;
  if (start <= 270 && end == 360) quadrants |= kLowerRight;
  return quadrants;
}

// The ellipse with semi-axes a and b around (cx, cy) in target pixels, in the given quadrants,
// by the midpoint algorithm. Each point (dx, dy) found (dy counted upwards) is plotted once per
// quadrant: a pixel for the outline, or for the fill the span from the centre column out to it.
// The decision variables track the ellipse equation at the next midpoint exactly; with both
// semi-axes up to 2^30 their terms need up to 122 bits.
void ellipse(const Painter& p, int64_t cx, int64_t cy, int64_t a, int64_t b, unsigned quadrants,
             bool fill) {
  // Every point lies within a of the centre across and b up or down (a column more for the
  // rounding of the last steps), so an ellipse wholly outside the box needs no walk.
  if (cx + a + 2 <= p.box.x1 || cx - a - 2 >= p.box.x2 || cy + b + 2 <= p.box.y1 ||
      cy - b - 2 >= p.box.y2)
    return;

  auto plot = [&](int64_t dx, int64_t dy) {
    if (fill) {
      if (quadrants & kUpperRight) fillBox(p, cx, cy - dy, dx + 1, 1);
      if (quadrants & kUpperLeft) fillBox(p, cx - dx, cy - dy, dx + 1, 1);
      if (quadrants & kLowerLeft) fillBox(p, cx - dx, cy + dy, dx + 1, 1);
      if (quadrants & kLowerRight) fillBox(p, cx, cy + dy, dx + 1, 1);
    } else {
      if (quadrants & kUpperRight) fillBox(p, cx + dx, cy - dy, 1, 1);
      if (quadrants & kUpperLeft) fillBox(p, cx - dx, cy - dy, 1, 1);
      if (quadrants & kLowerLeft) fillBox(p, cx - dx, cy + dy, 1, 1);
      if (quadrants & kLowerRight) fillBox(p, cx + dx, cy + dy, 1, 1);
    }
  };

  const int128 a2 = (int128)a * a, b2 = (int128)b * b;
  int64_t x = 0, y = b;
  plot(x, y);
  int128 px = 0, py = 2 * a2 * b;

  // Region 1, where the curve is flatter than 45 degrees: x steps every time. d starts as
  // b^2 - a^2 b + a^2 / 4 rounded to the nearest integer (halves up).
  int128 d = b2 - a2 * b + ((a2 + 2) >> 2);
  while (px < py) {
    px += 2 * b2;
    x += 1;
    if (d >= 0) {
      py -= 2 * a2;
      y -= 1;
      d += px - py;
    } else {
      d += px;
    }
    d += b2;
    plot(x, y);
  }

  // Region 2, steeper: y steps every time. d starts as b^2 (x + 1/2)^2 + a^2 (y - 1)^2 - a^2 b^2
  // rounded the same way.
  if (y >= 1) {
    d = b2 * ((int128)x * x + x) + a2 * ((int128)(y - 1) * (y - 1)) - a2 * b2 + ((b2 + 2) >> 2);
    do {
      py -= 2 * a2;
      y -= 1;
      if (d <= 0) {
        x += 1;
        px += 2 * b2;
        d += px - py;
      } else {
        d -= py;
      }
      d += a2;
      plot(x, y);
    } while (y > 0);
  }
}

void arc(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h,
         jint startAngle, jint arcAngle, bool fill) {
  if (w < 0 || h < 0) return;
  Painter p;
  if (!makePainter(g, target, &p)) return;
  unsigned quadrants = arcQuadrants(startAngle, arcAngle);
  if (quadrants == 0) return;
  const int64_t a = w >> 1, b = h >> 1;
  const int64_t cx = (int64_t)x + g.m_translateX + a, cy = (int64_t)y + g.m_translateY + b;
  ellipse(p, cx, cy, a, b, quadrants, fill);
}

}  // namespace

void fillRect(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h) {
  Painter p;
  if (!makePainter(g, target, &p)) return;
  fillBox(p, (int64_t)x + g.m_translateX, (int64_t)y + g.m_translateY, w, h);
}

void drawLine(const GraphicsState& g, const ImageView& target, jint x1, jint y1, jint x2,
              jint y2) {
  Painter p;
  if (!makePainter(g, target, &p)) return;
  const int64_t tx = g.m_translateX, ty = g.m_translateY;
  lineBetween(p, x1 + tx, y1 + ty, x2 + tx, y2 + ty);
}

void drawRect(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h) {
  if (w < 0 || h < 0) return;
  Painter p;
  if (!makePainter(g, target, &p)) return;
  const int64_t x1 = (int64_t)x + g.m_translateX, y1 = (int64_t)y + g.m_translateY;
  const int64_t x2 = x1 + w, y2 = y1 + h;
  lineBetween(p, x1, y1, x2, y1);
  lineBetween(p, x1, y1, x1, y2);
  lineBetween(p, x2, y1, x2, y2);
  lineBetween(p, x1, y2, x2, y2);
}

void drawArc(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h,
             jint startAngle, jint arcAngle) {
  arc(g, target, x, y, w, h, startAngle, arcAngle, false);
}

void fillArc(const GraphicsState& g, const ImageView& target, jint x, jint y, jint w, jint h,
             jint startAngle, jint arcAngle) {
  arc(g, target, x, y, w, h, startAngle, arcAngle, true);
}

// Spans in 8.8 fixed point between the edges of the triangle sorted top to bottom (A, B, C):
// above B's row the left and right ends follow AB and AC, from B's row down BC and AC. The span
// ends of a row are closed forms of the row (start + rows * slope, the same sums the row-by-row
// steps give), so rows outside the clip are skipped without walking them; 64 bits hold every
// end, since an edge's slope times the rows it spans is its x extent times 256.
void fillTriangle(const GraphicsState& g, const ImageView& target, jint x1, jint y1, jint x2,
                  jint y2, jint x3, jint y3) {
  Painter p;
  if (!makePainter(g, target, &p)) return;

  int64_t xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
  for (int pass = 0; pass < 2; ++pass) {
    if (ys[0] > ys[1]) std::swap(xs[0], xs[1]), std::swap(ys[0], ys[1]);
    if (ys[1] > ys[2]) std::swap(xs[1], xs[2]), std::swap(ys[1], ys[2]);
  }
  const int64_t xA = xs[0], yA = ys[0], xB = xs[1], yB = ys[1], xC = xs[2], yC = ys[2];

  auto slope = [](int64_t xFrom, int64_t yFrom, int64_t xTo, int64_t yTo) -> int64_t {
    return yTo == yFrom ? 0 : ((xTo - xFrom) * 256) / (yTo - yFrom);
  };
  const int64_t sAB = slope(xA, yA, xB, yB), sAC = slope(xA, yA, xC, yC),
                sBC = slope(xB, yB, xC, yC);

  int64_t left0 = xA * 256, right0 = xA * 256;
  if (yA == yB) {
    // A flat top starts as the span between its two corners; when all three corners share the
    // row, that one span reaches from the leftmost corner to the rightmost.
    int64_t lo = std::min(xA, xB), hi = std::max(xA, xB);
    if (yB == yC) lo = std::min(lo, xC), hi = std::max(hi, xC);
    left0 = lo * 256;
    right0 = hi * 256;
  }

  const int64_t tx = g.m_translateX, ty = g.m_translateY;
  // Rows first..last of one part, with the ends at row `from` and their slopes.
  auto spans = [&](int64_t first, int64_t last, int64_t from, int64_t left, int64_t right,
                   int64_t leftSlope, int64_t rightSlope) {
    first = std::max(first, p.box.y1 - ty);
    last = std::min(last, p.box.y2 - 1 - ty);
    for (int64_t row = first; row <= last; ++row) {
      int64_t l = (left + (row - from) * leftSlope) >> 8;
      int64_t r = (right + (row - from) * rightSlope) >> 8;
      fillBox(p, l + tx, row + ty, r - l, 1);
    }
  };

  const int64_t upperLeft = std::min(sAB, sAC), upperRight = std::max(sAB, sAC);
  spans(yA, yB - 1, yA, left0, right0, upperLeft, upperRight);
  const int64_t leftB = left0 + (yB - yA) * upperLeft, rightB = right0 + (yB - yA) * upperRight;
  spans(yB, yC, yB, leftB, rightB, std::max(sBC, sAC), std::min(sBC, sAC));
}

}  // namespace raster
