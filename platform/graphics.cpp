// Graphics: the drawing state of a target image and the operations that draw into it.
#include "platform/graphics.h"

#include "platform/blit.h"
#include "platform/image.h"
#include "platform/raster_draw.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// The target is the object's one reference field and is registered before it is stored.
void Graphics::init(Graphics* self, Image* target) {
  registerRefFields(self, {&self->m_target});
  self->m_target = target;
  // A null target gives a 0 by 0 clip. setClip and clipRect pass the same zeros, so the clip then
  // stays empty whatever rectangle they are given.
  self->m_state.init(target ? target->m_width : 0, target ? target->m_height : 0);
}

Graphics* newGraphics(Image* target) {
  Graphics* g = newObject<Graphics>();
  if (g) Graphics::init(g, target);
  return g;
}

// A null target is answered here with a reset view and false, and nothing is logged. For any other
// target both the view and the result come from Image::pixelView.
bool Graphics::targetView(raster::ImageView* view) const {
  if (!m_target) {
    *view = raster::ImageView{};
    return false;
  }
  return m_target->pixelView(view);
}

// The state does not store the target's size, so it is handed over on each call. With translation
// (5, 7) on a 100 x 80 target, (1, 2, 10, 10) is stored as the corners (6, 9) and (16, 19).
void Graphics::setClip(jint x, jint y, jint w, jint h) {
  m_state.setClip(x, y, w, h, m_target ? m_target->m_width : 0,
                  m_target ? m_target->m_height : 0);
}

void Graphics::clipRect(jint x, jint y, jint w, jint h) {
  m_state.clipRect(x, y, w, h, m_target ? m_target->m_width : 0,
                   m_target ? m_target->m_height : 0);
}

void Graphics::fillRect(jint x, jint y, jint w, jint h) {
  raster::ImageView target;
  // x and y are passed on in user space; adding the translation here as well would shift the shape
  // twice.
  if (targetView(&target)) raster::fillRect(m_state, target, x, y, w, h);
}

void Graphics::drawLine(jint x1, jint y1, jint x2, jint y2) {
  raster::ImageView target;
  if (targetView(&target)) raster::drawLine(m_state, target, x1, y1, x2, y2);
}

void Graphics::drawRect(jint x, jint y, jint w, jint h) {
  raster::ImageView target;
  if (targetView(&target)) raster::drawRect(m_state, target, x, y, w, h);
}

void Graphics::drawArc(jint x, jint y, jint w, jint h, jint startAngle, jint arcAngle) {
  raster::ImageView target;
  if (targetView(&target)) raster::drawArc(m_state, target, x, y, w, h, startAngle, arcAngle);
}

void Graphics::fillArc(jint x, jint y, jint w, jint h, jint startAngle, jint arcAngle) {
  raster::ImageView target;
  if (targetView(&target)) raster::fillArc(m_state, target, x, y, w, h, startAngle, arcAngle);
}

void Graphics::fillTriangle(jint x1, jint y1, jint x2, jint y2, jint x3, jint y3) {
  raster::ImageView target;
  if (targetView(&target)) raster::fillTriangle(m_state, target, x1, y1, x2, y2, x3, y3);
}

// A source without pixels reaches the core as a missing source, which the core reports as such
// once the transform has been checked and the region clipped.
void Graphics::drawRegion(Image* src, jint xSrc, jint ySrc, jint width, jint height,
                          jint transform, jint xDest, jint yDest, jint anchor) {
  raster::ImageView target;
  // Leaving here means that without a drawable target the source is not looked at.
  if (!targetView(&target)) return;
  raster::ImageView source;
  const bool haveSource = src && src->pixelView(&source);
  raster::drawRegion(m_state, target, haveSource ? &source : nullptr, xSrc, ySrc, width, height,
                     transform, xDest, yDest, anchor);
}

void Graphics::drawImage(Image* img, jint x, jint y, jint anchor) {
  raster::ImageView target;
  if (!targetView(&target)) return;
  raster::ImageView source;
  // A null img is not dereferenced, and the view is passed on only if pixelView filled it. A
  // missing image is reported under the same message as in drawRegion.
  const bool haveSource = img && img->pixelView(&source);
  raster::drawImage(m_state, target, haveSource ? &source : nullptr, x, y, anchor);
}

void Graphics::drawRGB(IntArray* rgbData, jint offset, jint scanlength, jint x, jint y,
                       jint width, jint height, jboolean processAlpha) {
  raster::ImageView target;
  if (!targetView(&target)) return;
  const jint* data = rgbData ? rgbData->data() : nullptr;
  // An array without a body (length 0 or below) has no element to read: an empty range.
  const jint length = (rgbData && data) ? rgbData->m_length : 0;
  // Keeps an array without a body distinct from a null array: the core gets a non-null pointer
  // with length 0 and refuses the rows by length, while a null rgbData stays null and is reported
  // as missing. The placeholder element is not part of the range.
  static const jint kNoElements[1] = {0};
  if (rgbData && !data) data = kNoElements;
  raster::drawRGB(m_state, target, data, length, offset, scanlength, x, y, width, height,
                  processAlpha != 0);
}
