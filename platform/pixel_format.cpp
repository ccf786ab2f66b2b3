// Conversions between 0xAARRGGBB colours and the stored pixel types of images.
#include "platform/pixel_format.h"

namespace {

inline uint32_t alphaOf(uint32_t argb) { return argb >> 24; }

// Type of a converted RGB565 image after the colour-key scan of all its pixels, padding included.
jint keyedOrPlain(const uint16_t* pixels, int32_t width, int32_t height) {
  return containsColorKey(pixels, (size_t)imageStorageBytes(width, height) / 2)
             ? PIXEL_TYPE_RGB565_KEYED
             : PIXEL_TYPE_RGB565;
}

}  // namespace

void readArgbPixels(const uint16_t* pixels, int32_t count, jint pixelType, jint* argb) {
  for (int32_t i = 0; i < count; ++i) argb[i] = (jint)pixelToArgb(pixels[i], pixelType);
}

bool containsColorKey(const uint16_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (pixels[i] == COLOR_KEY_RGB565) return true;
  }
  return false;
}

jint chooseRgbImageType(const jint* rgb, size_t length, bool processAlpha) {
  if (!processAlpha) return PIXEL_TYPE_RGB565;
  for (size_t i = 0; i < length; ++i) {
    uint32_t c = (uint32_t)rgb[i];
    uint32_t a = alphaOf(c);
    if (a != 0 && a != 255 && (c & 0xFFFFFF) != 0xFF00FF) return PIXEL_TYPE_ARGB4444;
  }
  return PIXEL_TYPE_RGB565;
}

jint convertRgbImage(const jint* rgb, int32_t width, int32_t height, jint pixelType,
                     bool processAlpha, uint16_t* pixels) {
  const int64_t stride = rowPixels(width);
  for (int32_t y = 0; y < height; ++y) {
    const jint* src = rgb + (int64_t)y * width;
    uint16_t* dst = pixels + (int64_t)y * stride;
    if (pixelType == PIXEL_TYPE_ARGB4444) {
      for (int32_t x = 0; x < width; ++x) dst[x] = argbToArgb4444((uint32_t)src[x]);
    } else if (!processAlpha) {
      for (int32_t x = 0; x < width; ++x) dst[x] = argbToRgb565((uint32_t)src[x]);
    } else {
      // Over a key-filled image, an opaque colour is copied and a fully transparent one leaves
      // the key; a partly transparent one can only be magenta here, whose blend over the key is
      // the key again.
      for (int32_t x = 0; x < width; ++x) {
        uint32_t c = (uint32_t)src[x];
        dst[x] = alphaOf(c) == 255 ? argbToRgb565(c) : COLOR_KEY_RGB565;
      }
    }
  }
  if (pixelType == PIXEL_TYPE_ARGB4444) return PIXEL_TYPE_ARGB4444;
  if (!processAlpha) return PIXEL_TYPE_RGB565;
  return keyedOrPlain(pixels, width, height);
}

jint choosePngPixelType(bool hasAlphaChannel, bool hasTransparency) {
  return hasAlphaChannel && !hasTransparency ? PIXEL_TYPE_ARGB4444 : PIXEL_TYPE_RGB565;
}

jint convertPngPixels(const uint32_t* argb, int32_t width, int32_t height, bool hasAlphaChannel,
                      bool hasTransparency, uint16_t* pixels) {
  const jint type = choosePngPixelType(hasAlphaChannel, hasTransparency);
  const int64_t stride = rowPixels(width);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* src = argb + (int64_t)y * width;
    uint16_t* dst = pixels + (int64_t)y * stride;
    if (hasTransparency) {
      for (int32_t x = 0; x < width; ++x) dst[x] = argbToKeyedRgb565(src[x]);
    } else if (type == PIXEL_TYPE_ARGB4444) {
      for (int32_t x = 0; x < width; ++x) dst[x] = argbToArgb4444(src[x]);
    } else {
      for (int32_t x = 0; x < width; ++x) dst[x] = argbToRgb565(src[x]);
    }
  }
  if (type == PIXEL_TYPE_ARGB4444) return PIXEL_TYPE_ARGB4444;
  return keyedOrPlain(pixels, width, height);
}
