// The drawing state of a Graphics and the view of the 16-bit image it draws into.
//
// Drawing is split in three: this file holds the state (colour, clip, translation) and the
// rectangle every write is confined to; raster_draw.h draws the vector shapes and blit.h copies
// images and ARGB arrays. None of it knows the object runtime: the Graphics and Image objects
// build an ImageView over their pixel body for the length of one call (nothing here allocates,
// so the body cannot move meanwhile) and embed a GraphicsState as their fields.
//
// Coordinates handed in are the game's 32-bit ints; every sum of a coordinate, the translation
// and a size is formed in 64 bits (and the products of the clipping and ellipse formulas in 128),
// so large or far-away shapes come out as the geometry says instead of wrapping around.
#pragma once

#include <cstdint>

#include "platform/pixel_format.h"
#include "runtime/jtypes.h"

namespace raster {

// A rectangle of 16-bit pixels: row r starts at pixels + r * rowPixels, and the first width
// pixels of each row are the picture (the rest is row padding). The owner guarantees that pixels
// holds rowPixels * height elements; a view with no pixels, a size below 1 or rowPixels below
// width is drawn into and read from as an empty image.
struct ImageView {
  jint pixelType = PIXEL_TYPE_RGB565;
  jint width = 0;
  jint height = 0;
  jint rowPixels = 0;
  uint16_t* pixels = nullptr;
};

inline bool isDrawable(const ImageView& image) {
  return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
         image.rowPixels >= image.width;
}

// Half-open rectangle [x1, x2) x [y1, y2) in target pixels.
struct PixelBox {
  int64_t x1, y1, x2, y2;
  bool empty() const { return x2 <= x1 || y2 <= y1; }
};

// The colour as it is written into RGB565 targets: the top 5, 6 and 5 bits of red, green, blue.
inline constexpr uint16_t colorToRgb565(jint color) { return argbToRgb565((uint32_t)color); }

// The state of one Graphics. The clip is kept in target pixels with the translation already
// applied, left and top inclusive, right and bottom exclusive, never outside the target; a clip
// with m_clipX2 <= m_clipX1 or m_clipY2 <= m_clipY1 is empty and nothing is drawn into it.
// All zero is the state of a Graphics that init has not reached yet.
struct GraphicsState {
  jint m_color{};  // 0xAARRGGBB; alpha is 0xFF once setColor ran, 0 before (draws nothing)
  jint m_clipX1{};
  jint m_clipY1{};
  jint m_clipX2{};
  jint m_clipY2{};
  jint m_translateX{};
  jint m_translateY{};

  // Colour 0, no translation, the clip the whole target.
  void init(jint targetWidth, jint targetHeight);

  // The alpha byte of rgb is always replaced by 0xFF: a colour once set is opaque.
  void setColor(jint rgb) { m_color = (jint)((uint32_t)rgb | 0xFF000000u); }
  bool colorIsOpaque() const { return ((uint32_t)m_color >> 24) == 0xFF; }

  // Replaces the clip by (x, y, w, h) of user space, cut to the target.
  void setClip(jint x, jint y, jint w, jint h, jint targetWidth, jint targetHeight);
  // Intersects the clip with (x, y, w, h) of user space, then cuts it to the target.
  void clipRect(jint x, jint y, jint w, jint h, jint targetWidth, jint targetHeight);

  jint getClipX() const { return jsub(m_clipX1, m_translateX); }
  jint getClipY() const { return jsub(m_clipY1, m_translateY); }
  // Negative for an inverted (empty) clip.
  jint getClipWidth() const { return jsub(m_clipX2, m_clipX1); }
  jint getClipHeight() const { return jsub(m_clipY2, m_clipY1); }

  void translate(jint dx, jint dy) {
    m_translateX = jadd(m_translateX, dx);
    m_translateY = jadd(m_translateY, dy);
  }
  jint getTranslateX() const { return m_translateX; }
  jint getTranslateY() const { return m_translateY; }

  // The rectangle that writes into target are confined to: the clip, cut once more to the
  // target's own size so that no state, however it was set, can reach outside the pixels.
  PixelBox drawingBox(const ImageView& target) const;
};

}  // namespace raster
