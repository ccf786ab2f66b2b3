// Graphics: drawing into an RGB565 image (the screen image or a mutable image).
//
// A Graphics holds its target, a colour, a clip and a translation (raster::GraphicsState) and
// hands every operation to the raster cores: raster_draw.h for the vector shapes, blit.h for
// images and ARGB arrays. Each call builds the views of its target and source afresh from their
// pixel arrays, since a pixel body may have moved at the last allocation; the cores allocate
// nothing, so the views hold for the call.
//
// Coordinates are user space: the translation is added before clipping. Nothing draws before
// setColor has been called once (the colour starts fully transparent), and negative sizes or an
// empty clip draw nothing. Only setColor, setClip, clipRect and translate change the state.
#pragma once

#include "platform/graphics_state.h"
#include "runtime/array.h"
#include "runtime/object.h"

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_Graphics : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_lcdui_Graphics;
  explicit javax_microedition_lcdui_Graphics(jint classId = kClassId) : Object(classId) {}

  // Colour 0, no translation, the clip the whole target.
  static void init(javax_microedition_lcdui_Graphics* self,
                   javax_microedition_lcdui_Image* target);

  // The alpha byte of rgb is replaced by 0xFF.
  void setColor(jint rgb) { m_state.setColor(rgb); }
  // The clip (x, y, w, h) in user space, cut to the target.
  void setClip(jint x, jint y, jint w, jint h);
  // The clip intersected with (x, y, w, h) in user space, cut to the target.
  void clipRect(jint x, jint y, jint w, jint h);
  jint getClipX() const { return m_state.getClipX(); }
  jint getClipY() const { return m_state.getClipY(); }
  jint getClipWidth() const { return m_state.getClipWidth(); }
  jint getClipHeight() const { return m_state.getClipHeight(); }
  void translate(jint dx, jint dy) { m_state.translate(dx, dy); }
  jint getTranslateX() const { return m_state.getTranslateX(); }
  jint getTranslateY() const { return m_state.getTranslateY(); }

  void fillRect(jint x, jint y, jint w, jint h);
  // Both ends drawn.
  void drawLine(jint x1, jint y1, jint x2, jint y2);
  // The outline covers w + 1 by h + 1 pixels.
  void drawRect(jint x, jint y, jint w, jint h);
  // The ellipse inscribed in (x, y, w, h), in the whole quadrants that the arc covers.
  void drawArc(jint x, jint y, jint w, jint h, jint startAngle, jint arcAngle);
  void fillArc(jint x, jint y, jint w, jint h, jint startAngle, jint arcAngle);
  void fillTriangle(jint x1, jint y1, jint x2, jint y2, jint x3, jint y3);

  // The region (xSrc, ySrc, width, height) of src under one of the eight transforms
  // (raster::TRANS_*), its anchor point (raster::HCENTER, VCENTER, RIGHT, BOTTOM) at
  // (xDest, yDest). The checks of raster::drawRegion apply and draw nothing.
  void drawRegion(javax_microedition_lcdui_Image* src, jint xSrc, jint ySrc, jint width,
                  jint height, jint transform, jint xDest, jint yDest, jint anchor);
  // The whole of img, untransformed.
  void drawImage(javax_microedition_lcdui_Image* img, jint x, jint y, jint anchor);
  // width x height colours of rgbData, row r from offset + r * scanlength, at (x, y); rows that
  // reach outside the array are refused ("drawRGB length"), a null array logs "drawRGB rgbData".
  void drawRGB(IntArray* rgbData, jint offset, jint scanlength, jint x, jint y, jint width,
               jint height, jboolean processAlpha);

  javax_microedition_lcdui_Image* m_target{};
  raster::GraphicsState m_state{};

 private:
  // The target's current pixels, or false (logged) when there are none to draw into.
  bool targetView(raster::ImageView* view) const;
};

// A new Graphics on target (init above), or null when the heap is exhausted.
javax_microedition_lcdui_Graphics* newGraphics(javax_microedition_lcdui_Image* target);
