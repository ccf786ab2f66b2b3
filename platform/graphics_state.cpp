// The drawing state of a Graphics: colour, clip and translation.
#include "platform/graphics_state.h"

#include <algorithm>

namespace raster {

namespace {

jint saturateToJint(int64_t v) {
  return (jint)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

}  // namespace

void GraphicsState::init(jint targetWidth, jint targetHeight) {
  m_color = 0;
  m_translateX = 0;
  m_translateY = 0;
  m_clipX1 = 0;
  m_clipY1 = 0;
  m_clipX2 = targetWidth;
  m_clipY2 = targetHeight;
}

// The clip is computed in 64 bits: a rectangle that reaches past the 32-bit range still covers
// what it covers on the target instead of wrapping into an empty or a different clip. Only the
// stored corners are brought back into 32 bits; after the cut to the target they only leave the
// target's range for clips that are empty anyway.
static void storeClip(GraphicsState& g, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                      jint targetWidth, jint targetHeight) {
  g.m_clipX1 = saturateToJint(std::max<int64_t>(x1, 0));
  g.m_clipY1 = saturateToJint(std::max<int64_t>(y1, 0));
  g.m_clipX2 = saturateToJint(std::min<int64_t>(x2, targetWidth));
  g.m_clipY2 = saturateToJint(std::min<int64_t>(y2, targetHeight));
}

void GraphicsState::setClip(jint x, jint y, jint w, jint h, jint targetWidth, jint targetHeight) {
  int64_t x1 = (int64_t)x + m_translateX;
  int64_t y1 = (int64_t)y + m_translateY;
  storeClip(*this, x1, y1, x1 + w, y1 + h, targetWidth, targetHeight);
}

void GraphicsState::clipRect(jint x, jint y, jint w, jint h, jint targetWidth,
                             jint targetHeight) {
  int64_t X = (int64_t)x + m_translateX;
  int64_t Y = (int64_t)y + m_translateY;
  storeClip(*this, std::max<int64_t>(m_clipX1, X), std::max<int64_t>(m_clipY1, Y),
            std::min<int64_t>(m_clipX2, X + w), std::min<int64_t>(m_clipY2, Y + h), targetWidth,
            targetHeight);
}

PixelBox GraphicsState::drawingBox(const ImageView& target) const {
  if (!isDrawable(target)) return PixelBox{0, 0, 0, 0};
  return PixelBox{std::max<int64_t>(m_clipX1, 0), std::max<int64_t>(m_clipY1, 0),
                  std::min<int64_t>(m_clipX2, target.width),
                  std::min<int64_t>(m_clipY2, target.height)};
}

}  // namespace raster
