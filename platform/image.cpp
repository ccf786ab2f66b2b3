// Images: storage, the ways an image is made, reading pixels back, and the screen image.
#include "platform/image.h"

#include <algorithm>
#include <cinttypes>

#include "platform/file.h"
#include "platform/graphics.h"
#include "platform/pixel_format.h"
#include "platform/png_decoder.h"
#include "platform/resource_archive.h"
#include "runtime/exception.h"
#include "runtime/log.h"

using Image = javax_microedition_lcdui_Image;

namespace {

void logCheck(const char* message) {
  logMessage("%s", message);
  logStackTrace();
}

// The largest pixel storage an image can ask for: one block of the buffer heap. A PNG whose
// image would need more is refused before it is decoded.
constexpr uint64_t kMaxImageBytes = kMaxArrayBodyBytes;

// Positions of the resource read, for the pending-exception checks.
enum : jint { kPosReadResource = 1, kPosCloseResource, kPosAfterClose };

}  // namespace

bool Image::init(Image* self, jint width, jint height, jint typeAndFlag) {
  registerRefFields(self, {&self->m_pixels});
  self->m_mutable = (typeAndFlag & IMAGE_MUTABLE_FLAG) != 0 ? 1 : 0;
  self->m_pixelType = typeAndFlag & ~IMAGE_MUTABLE_FLAG;
  if (width < 1 || height < 1) {
    logMessage("Image: size %d x %d out of range", width, height);
    logStackTrace();
    return false;
  }
  const uint64_t bytes = imageStorageBytes(width, height);
  if (bytes > kMaxImageBytes) {
    logMessage("Image: %d x %d pixels need %" PRIu64 " bytes, more than the heap holds", width,
               height, bytes);
    logStackTrace();
    return false;
  }
  const jint elements = (jint)(bytes / 2);
  self->m_pixels = newShortArray(elements);
  // An array whose body could not be had is left empty (and was logged): no image.
  if (!self->m_pixels || self->m_pixels->m_length != elements) {
    self->m_pixels = nullptr;
    return false;
  }
  self->m_width = width;
  self->m_height = height;
  self->m_stride = (jint)strideBytes(width);
  return true;
}

bool Image::pixelView(raster::ImageView* view) const {
  *view = raster::ImageView{};
  if (!m_pixels) {
    logCheck("");
    return false;
  }
  view->pixelType = m_pixelType;
  view->width = m_width;
  view->height = m_height;
  view->rowPixels = m_stride / 2;
  // A body shorter than the rows it must hold is never handed out: the view stays empty.
  if (m_pixels->m_body && (int64_t)view->rowPixels * m_height <= m_pixels->m_length)
    view->pixels = reinterpret_cast<uint16_t*>(m_pixels->data());
  return true;
}

javax_microedition_lcdui_Graphics* Image::getGraphics() {
  if (!m_mutable) logCheck("!mutable");
  return newGraphics(this);
}

jint Image::getWidth() { return m_width; }
jint Image::getHeight() { return m_height; }

Image* Image::createImage(jint width, jint height) {
  Image* image = newObject<Image>();
  if (!image) return nullptr;
  if (!init(image, width, height, PIXEL_TYPE_RGB565 | IMAGE_MUTABLE_FLAG)) return nullptr;
  return image;
}

// The decoder works on the system heap, so the bytes stay put while it reads them; the image is
// allocated only afterwards (which may move data's body, no longer needed by then).
Image* Image::createImage(ByteArray* data, jint offset, jint length) {
  if (!data || !data->m_body) {
    logCheck("createImage data");
    return nullptr;
  }
  if (offset < 0 || length < 0 || (int64_t)offset + length > data->m_length) {
    logMessage("createImage range %d, %d outside %d bytes", offset, length, data->m_length);
    logStackTrace();
    return nullptr;
  }
  std::optional<DecodedPng> png = decodePngImage(
      reinterpret_cast<const uint8_t*>(data->data()) + offset, (size_t)length, kMaxImageBytes);
  if (!png) {
    logCheck("createImage: not a usable PNG");
    return nullptr;
  }
  Image* image = newObject<Image>();
  if (!image) return nullptr;
  if (!init(image, png->width, png->height,
            choosePngPixelType(png->hasAlphaChannel, png->hasTransparency)))
    return nullptr;
  image->m_pixelType = convertPngPixels(png->argb.get(), png->width, png->height,
                                        png->hasAlphaChannel, png->hasTransparency,
                                        reinterpret_cast<uint16_t*>(image->m_pixels->data()));
  return image;
}

// An exception that the read leaves pending goes to the caller (the stream then closes when it
// is collected); a failure to close after a complete read loses nothing.
Image* Image::createImage(String* name) {
  static constexpr CatchTableRow kCloseCatches[] = {
      {kClass_java_io_IOException, kPosCloseResource, kPosAfterClose}, kCatchTableEnd};
  java_io_InputStream* in = getResourceAsStream(name);
  if (!in) {
    logCheck("createImage: no such resource");
    return nullptr;
  }
  ByteArray* bytes = readAllBytes(in);
  const bool readFailed = checkPendingException(kPosReadResource) != 0;
  if (readFailed) return nullptr;
  in->close();
  switch (catchPendingException(kPosCloseResource, kCloseCatches)) {
    case kNothingPending:
    case 0: break;
    default: return nullptr;
  }
  if (!bytes) return nullptr;
  return createImage(bytes, 0, bytes->m_length);
}

Image* Image::createRGBImage(IntArray* rgb, jint width, jint height, jboolean processAlpha) {
  if (!rgb) {
    logCheck("createRGBImage rgbData");
    return nullptr;
  }
  if (width <= 0 || height <= 0) {
    logCheck("createRGBImage width, height");
    return nullptr;
  }
  if (rgb->m_length < (int64_t)width * height || !rgb->m_body) {
    logCheck("createRGBImage length");
    return nullptr;
  }
  const jint type = chooseRgbImageType(rgb->data(), (size_t)rgb->m_length, processAlpha != 0);
  Image* image = newObject<Image>();
  if (!image) return nullptr;
  if (!init(image, width, height, type)) return nullptr;
  // Both bodies read again: the allocations above may have moved them.
  image->m_pixelType =
      convertRgbImage(rgb->data(), width, height, type, processAlpha != 0,
                      reinterpret_cast<uint16_t*>(image->m_pixels->data()));
  return image;
}

// The rows to be written are checked as a whole before any is: the first and the last row bound
// all others whatever the sign of scanlength.
void Image::getRGB(IntArray* argb, jint offset, jint scanlength, jint x, jint y, jint width,
                   jint height) {
  if (!argb) {
    logCheck("getRGB argb null");
    return;
  }
  if (width <= 0 || height <= 0) return;
  const int64_t first = offset;
  const int64_t last = first + (int64_t)(height - 1) * scanlength;
  const bool rowsOutside = std::min(first, last) < 0 || std::max(first, last) + width > argb->m_length;
  if (rowsOutside || (int64_t)argb->m_length < first + (int64_t)scanlength * height ||
      !argb->m_body) {
    logCheck("getRGB length");
    return;
  }
  if (x < 0 || y < 0) {
    logCheck("getRGB x,y outside");
    return;
  }
  if ((int64_t)x + width > m_width || (int64_t)y + height > m_height) {
    logCheck("getRGB width,height outside");
    return;
  }
  raster::ImageView view;
  if (!pixelView(&view) || !raster::isDrawable(view)) return;
  for (jint r = 0; r < height; ++r) {
    const uint16_t* row = view.pixels + (int64_t)(y + r) * view.rowPixels + x;
    readArgbPixels(row, width, m_pixelType, argb->data() + first + (int64_t)r * scanlength);
  }
}

bool Image::initOnPixels(Image* self, jint width, jint height, uint16_t* pixels,
                         jint rowBytes) {
  registerRefFields(self, {&self->m_pixels});
  const int64_t ownStride = width > 0 ? strideBytes(width) : 0;
  const int64_t stride = rowBytes == 0 ? ownStride : rowBytes;
  const uint64_t elements =
      width > 0 && height > 0 && stride >= ownStride && stride % 2 == 0
          ? (uint64_t)(stride / 2) * (uint64_t)height
          : 0;
  if (!pixels || elements == 0 || elements > (uint64_t)INT32_MAX) {
    logMessage("initOnPixels: no pixel memory of %d x %d with rows of %d bytes", width, height,
               rowBytes);
    logStackTrace();
    return false;
  }
  self->m_pixels = newWrappingShortArray(reinterpret_cast<jshort*>(pixels), (jint)elements);
  if (!self->m_pixels) return false;
  self->m_width = width;
  self->m_height = height;
  self->m_stride = (jint)stride;
  self->m_mutable = 1;
  self->m_pixelType = PIXEL_TYPE_RGB565;
  return true;
}

bool ScreenImage::initOnPixels(jint width, jint height, uint16_t* pixels, jint rowBytes) {
  return Image::initOnPixels(this, width, height, pixels, rowBytes);
}

ScreenImage* newScreenImage(jint width, jint height, uint16_t* pixels, jint rowBytes) {
  ScreenImage* image = newObject<ScreenImage>();
  if (!image) return nullptr;
  if (!image->initOnPixels(width, height, pixels, rowBytes)) return nullptr;
  return image;
}
