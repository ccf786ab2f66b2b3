// The canvas's drawing helpers.
#include "game/sprites/draw_helpers.h"

#include <algorithm>
#include <utility>

#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Turns gradients, arrows, curves and triangles into single Graphics lines or one-pixel-high blits
// on the canvas held in the statics. Two fixed-point scales are in use: 16.16 for the gradient
// channels, 24.8 for triangle edges and spans. A triangle is walked row by row and fillRowSpan
// paints each row from the shared s_fillRow, so setFillRowColour has to choose the colour
// beforehand. Arrows and plain lines take whatever colour the Graphics holds, while the gradient,
// curve and dialog helpers change that colour and leave it changed.
javax_microedition_lcdui_Graphics* graphics() { return getStatics()->s_drawGraphics; }

// The transition time at which a dialog frame is fully revealed.
constexpr jlong kRevealMs = 200;
// Height of the dialog's top bar.
constexpr jint kTopBarHeight = 40;

// One channel's 16.16 accumulator of the gradient.
struct Channel {
  jint value, step;
  // n must not be 0. From 0 to 255 over 4 lines the step is 63.75, so take returns 0, 63, 127 and
  // 191 and B itself is not reached.
  Channel(jint a, jint b, jint shift, jint n)
      : value(((a >> shift) & 0xFF) << 16),
        step(jdiv((((b >> shift) & 0xFF) - ((a >> shift) & 0xFF)) << 16, n)) {}
  jint take() {
    const jint v = (value >> 16) & 0xFF;
    value += step;
    return v;
  }
};

jint pixel(jint fixed) { return jshr(jadd(fixed, 128), 8); }

// (dx x 256) / dy rounded to the nearest, halves away from zero; 0 for no height.
jint slope(jint dx, jint dy) {
  if (dy == 0) return 0;
  // dx is already 24.8, so the product is formed in 64 bits. The rounding below relies on a
  // positive dy, which the sorted vertices give: dx -1024 over dy 1024 is (-262144 - 512) / 1024 =
  // -256, one pixel left per row.
  const jlong num = (jlong)dx * 256;
  const jlong half = dy / 2;
  return (jint)(num >= 0 ? (num + half) / dy : (num - half) / dy);
}

}  // namespace

void cGameDrawing::setClip(jint x, jint y, jint w, jint h) {
  if (graphics()) graphics()->setClip(x, y, w, h);
}

void cGameDrawing::drawLine(jint x1, jint y1, jint x2, jint y2) {
  if (graphics()) graphics()->drawLine(x1, y1, x2, y2);
}

void cGameDrawing::resetClip() {
  StaticClass* s = getStatics();
  setClip(0, s->s_ceilingY, s->s_screenWidth, s->s_screenHeight);
}

void cGameDrawing::fillGradientRect(jint x, jint y, jint w, jint h, jint colourA, jint colourB,
                                    jint direction) {
  javax_microedition_lcdui_Graphics* g = graphics();
  const bool columns = direction == GRADIENT_A_RIGHT || direction == GRADIENT_A_LEFT;
  const bool rows = direction == GRADIENT_A_BOTTOM || direction == GRADIENT_A_TOP;
  const jint n = columns ? w : h;
  // No lines to step over (and nothing to divide by): nothing is drawn.
  if (!g || (!columns && !rows) || n <= 0) return;
  Channel r(colourA, colourB, 16, n), gr(colourA, colourB, 8, n), b(colourA, colourB, 0, n);
  const bool fromEnd = direction == GRADIENT_A_RIGHT || direction == GRADIENT_A_BOTTOM;
  for (jint i = 0; i < n; ++i) {
    g->setColor((jint)0xFF000000 | r.take() << 16 | gr.take() << 8 | b.take());
    // The first colour taken is A, so for right and bottom the lines are laid from the far edge
    // back.
    const jint at = fromEnd ? (columns ? x : y) + n - 1 - i : (columns ? x : y) + i;
    if (columns) {
      g->drawLine(at, y, at, y + h);
    } else {
      g->drawLine(x, at, x + w, at);
    }
  }
}

void cGameDrawing::fillArrow(jint x, jint y, jint direction, jint size) {
  javax_microedition_lcdui_Graphics* g = graphics();
  if (!g) return;
  const bool horizontalLines = direction == ARROW_UP || direction == ARROW_DOWN;
  // Each line is one pixel shorter at both ends than the one before: size 3 gives 7, 5, 3 and 1
  // pixels. A negative size ends the loop at once.
  for (jint k = 0; -size + k <= size - k; ++k) {
    if (horizontalLines) {
      const jint row = direction == ARROW_UP ? y - k : y + k;
      g->drawLine(x - size + k, row, x + size - k, row);
    } else {
      const jint column = direction == ARROW_LEFT ? x - k : x + k;
      g->drawLine(column, y - size + k, column, y + size - k);
    }
  }
}

void cGameDrawing::drawBezierCurve(jint x0, jint y0, jint cx, jint cy, jint x1, jint y1,
                                   jint segments, jboolean thick, jint colour, jint colour2) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = graphics();
  jint prevX = x0, prevY = y0;
  for (jint i = 1; i <= segments; ++i) {
    const jint t = jdiv(256 * i, segments);
    const jint u = 256 - t;
    // The weights t*t, 2*t*u and u*u add up to 65536, so t = 256 lands exactly on the end point.
    // Coordinates have to stay below 32768 in size for the int products to fit.
    const jint px = (t * t * x1 + u * u * x0 + 2 * t * u * cx) / 65536;
    const jint py = (t * t * y1 + u * u * y0 + 2 * t * u * cy) / 65536;
    s->s_curveX = px;
    s->s_curveY = py;
    if (g) {
      g->setColor(colour);
      g->drawLine(prevX, prevY, px, py);
      if (thick) {
        g->setColor(colour2);
        g->drawLine(prevX + 1, prevY, px + 1, py);
      }
    }
    prevX = px;
    prevY = py;
  }
}

void cGameDrawing::paintDialogFrame(jint fillColour, jint borderColour) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = graphics();
  if (!g) return;
  const jint w = s->s_screenWidth;
  // On a 96 pixel screen, 100 ms shows 48 pixels from x 24. After 200 ms the width passes the
  // screen's and x turns negative, which still covers the whole screen.
  const jint shown = (jint)((jlong)w * s->s_transitionTime / kRevealMs);
  g->setClip(jshr(w - shown, 1), 0, shown, s->s_screenHeight);
  g->setColor(fillColour);
  g->fillRect(s->s_dialogX, s->s_dialogY, s->s_dialogWidth, s->s_dialogHeight);
  g->fillRect(s->s_dialogX, s->s_topBarY, s->s_dialogWidth, kTopBarHeight);
  g->setColor(borderColour);
  g->drawRect(s->s_dialogX, s->s_dialogY, s->s_dialogWidth, s->s_dialogHeight);
  g->drawRect(s->s_dialogX, s->s_topBarY, s->s_dialogWidth, kTopBarHeight);
}

void cGameDrawing::setFillRowColour(jint argb) {
  StaticClass* s = getStatics();
  // The row is tested as well as the colour, because the stored colour can equal argb before a row
  // exists.
  if (s->s_fillRow && s->s_fillRowColour == argb) return;
  s->s_fillRowColour = argb;
  if (!s->s_fillRow) s->s_fillRow = newIntArray(kFillRowLength);
  IntArray* row = s->s_fillRow;
  for (jint i = 0; row && i < row->m_length; ++i) (*row)[i] = argb;
}

void cGameDrawing::fillRowSpan(jint x1, jint x2, jint y) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = graphics();
  if (!g) return;
  if (!s->s_fillRow) setFillRowColour(s->s_fillRowColour);
  IntArray* row = s->s_fillRow;
  if (!row || row->m_length < kFillRowLength) return;
  const jint py = pixel(y);
  jint start = pixel(x1);
  // The length is rounded on its own, not as the difference of two rounded ends: 127 to 384 is
  // 257, hence 1 pixel, though the ends round to 0 and 2.
  jint count = jshr(jadd(jsub(x2, x1), 128), 8);
  // A leftward span leaves out its starting pixel: start 10 with count -3 becomes pixels 7, 8 and
  // 9.
  if (count < 0) {
    start += count;
    count = -count;
  }
  // Only the part inside the clip can show; every piece is of one colour, so cutting the span
  // to the clip changes no pixel and bounds the work for any span.
  const jint clipLeft = g->getClipX();
  const jint clipRight = clipLeft + g->getClipWidth();
  if (py < g->getClipY() || py >= g->getClipY() + g->getClipHeight()) return;
  // end is computed before start moves to the clip's edge; in the other order a span cut on the
  // left would reach too far right. The sum is 64-bit so that a huge span cannot wrap.
  jint end = (jint)std::min<jlong>((jlong)start + count, clipRight);
  start = std::max(start, clipLeft);
  for (jint x = start; x < end; x += kFillRowLength) {
    g->drawRGB(row, 0, kFillRowLength, x, py, std::min(kFillRowLength, end - x), 1, true);
  }
}

void cGameDrawing::fillTriangleRgb(jint x1, jint y1, jint x2, jint y2, jint x3, jint y3) {
  struct Vertex {
    jint x, y;
  } v[3] = {{jshl(x1, 8), jshl(y1, 8)}, {jshl(x2, 8), jshl(y2, 8)}, {jshl(x3, 8), jshl(y3, 8)}};
  // The long edge, top to bottom, then crosses every row, and the two short edges meet at mid.
  // Stability keeps vertices of equal height in the order they were passed.
  std::stable_sort(v, v + 3, [](const Vertex& a, const Vertex& b) { return a.y < b.y; });
  const Vertex& top = v[0];
  const Vertex& mid = v[1];
  const Vertex& bottom = v[2];
  const jint longSlope = slope(bottom.x - top.x, bottom.y - top.y);
  const jint upperSlope = slope(mid.x - top.x, mid.y - top.y);
  const jint lowerSlope = slope(bottom.x - mid.x, bottom.y - mid.y);
  const jint topRow = pixel(top.y), midRow = pixel(mid.y), bottomRow = pixel(bottom.y);
  jint longX = top.x;
  jint upperX = top.x;
  jint lowerX = mid.x;
  for (jint r = topRow; r <= bottomRow; ++r) {
    // The upper edge runs down to the middle vertex's row; an upper edge without height has its
    // end at the middle vertex.
    const bool upper = r < midRow || (r == midRow && mid.y != top.y);
    fillRowSpan(longX, upper ? upperX : lowerX, jshl(r, 8));
    longX += longSlope;
    if (upper) {
      upperX += upperSlope;
    }
    // The lower edge starts at the middle vertex and steps from that row on, so the next row
    // already lies one slope further.
    if (r >= midRow) lowerX += lowerSlope;
  }
}
