// Images: rectangles of 16-bit pixels that Graphics draw into and draw from.
//
// An Image holds its pixels in a ShortArray, row after row, each row m_stride bytes: the width
// rounded up to an even number of pixels, so an odd-width row carries one extra pixel that is
// never drawn. The pixel type (pixel_format.h) says how the pixels are read: opaque RGB565,
// RGB565 whose colour key 0xF81F is a hole, or ARGB4444 with sixteen alpha levels.
//
// Images come from PNG bytes, from ARGB int arrays, as blank mutable images that a Graphics may
// draw into, and as the screen image over pixel memory the host owns. The pixel body of an
// ordinary image lives in the relocatable buffer heap (else the system heap) and may move at any
// allocation, so code that draws reads it again through m_pixels for every call (pixelView).
#pragma once

#include "platform/graphics_state.h"
#include "runtime/array.h"
#include "runtime/object.h"

class String;
class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Image : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_lcdui_Image;
  explicit javax_microedition_lcdui_Image(jint classId = kClassId) : Object(classId) {}

  // slot 6: a new Graphics on the image. An immutable image logs "!mutable" with a stack trace
  // and still gets one.
  virtual javax_microedition_lcdui_Graphics* getGraphics();
  // slot 7, slot 8
  virtual jint getWidth();
  virtual jint getHeight();

  // The constructor: a width x height image of the pixel type in the low bits of typeAndFlag
  // (IMAGE_MUTABLE_FLAG makes it mutable), all pixels 0. Answers false, after a log line, when
  // the size is not positive or its storage cannot be had; the image is then left empty.
  static bool init(javax_microedition_lcdui_Image* self, jint width, jint height,
                   jint typeAndFlag);

  // A mutable RGB565 image, all black; null (logged) for a size below 1 or one the heap cannot
  // hold.
  static javax_microedition_lcdui_Image* createImage(jint width, jint height);
  // The PNG in data[offset, offset + length), decoded into an immutable image: type 2 when the
  // picture has an alpha channel and no transparency chunk, else type 1 when a colour-key pixel
  // results, else type 0. A range outside the array or a damaged, truncated or oversized PNG
  // answers null after a log line.
  static javax_microedition_lcdui_Image* createImage(ByteArray* data, jint offset, jint length);
  // The PNG read whole from the named resource (getResourceAsStream of the resource archive);
  // null (logged) when the resource is missing or not a usable PNG.
  static javax_microedition_lcdui_Image* createImage(String* name);
  // An immutable image of the width x height colours of rgb (0xAARRGGBB, rows of width):
  // without processAlpha opaque RGB565; with it ARGB4444 when some colour is partly transparent
  // (and not magenta), else RGB565 whose fully transparent colours become the colour key (type 1
  // when any remains). Checks, each logged with a stack trace and answering null: rgb null
  // "createRGBImage rgbData", a size below 1 "createRGBImage width, height", fewer than
  // width x height elements "createRGBImage length".
  static javax_microedition_lcdui_Image* createRGBImage(IntArray* rgb, jint width, jint height,
                                                        jboolean processAlpha);

  // Reads the width x height pixels at (x, y) into argb as 0xAARRGGBB, row r starting at
  // offset + r * scanlength. Checks, each logged with a stack trace, after which nothing is
  // written: argb null "getRGB argb null"; rows that do not fit in argb "getRGB length"; x or y
  // negative "getRGB x,y outside"; the rectangle past the image's right or bottom edge
  // "getRGB width,height outside".
  void getRGB(IntArray* argb, jint offset, jint scanlength, jint x, jint y, jint width,
              jint height);

  // Makes self an RGB565 mutable image of width x height over pixels, memory the caller owns
  // and keeps alive as long as the image: height rows, each rowBytes bytes (0: an image's own
  // stride, rowPixels(width) pixels). The image's pixel array only borrows it, so collecting the
  // image frees nothing of it. Answers false (logged) for a missing memory, a size below 1 or a
  // stride that is odd or shorter than the image's own; the image is then left empty.
  static bool initOnPixels(javax_microedition_lcdui_Image* self, jint width, jint height,
                           uint16_t* pixels, jint rowBytes = 0);

  // A view of the current pixel body for one drawing call: valid until the next allocation.
  // False, after an empty log line and a stack trace, when the image has no pixel array.
  bool pixelView(raster::ImageView* view) const;

  ShortArray* m_pixels{};
  jint m_width{};
  jint m_height{};
  jint m_stride{};     // bytes per row
  uint8_t m_mutable{};
  jint m_pixelType{};  // PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED or PIXEL_TYPE_ARGB4444
};

// The screen image: an Image over the host's back buffer, with its own initialisation slot.
class ScreenImage : public javax_microedition_lcdui_Image {
 public:
  explicit ScreenImage(jint classId = kClassId) : javax_microedition_lcdui_Image(classId) {}

  // slot 9: javax_microedition_lcdui_Image::initOnPixels on this image.
  virtual bool initOnPixels(jint width, jint height, uint16_t* pixels, jint rowBytes);
};

// The screen image over the host's pixel memory (see initOnPixels; rowBytes is the pitch of
// the host's surface), or null (logged).
ScreenImage* newScreenImage(jint width, jint height, uint16_t* pixels, jint rowBytes = 0);
