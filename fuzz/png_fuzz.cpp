// Fuzz target: PNG pictures, made into images from the bytes of a resource as the game makes
// them, then read back. The input is the PNG file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "platform/image.h"
#include "runtime/array.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteArray* bytes = fuzz::newByteArrayOf(data, size);
  if (bytes) {
    javax_microedition_lcdui_Image* image =
        javax_microedition_lcdui_Image::createImage(bytes, 0, bytes->m_length);
    if (image) {
      // The pixels of the top-left corner, in the image's own pixel type.
      jint w = image->getWidth() < 8 ? image->getWidth() : 8;
      jint h = image->getHeight() < 8 ? image->getHeight() : 8;
      IntArray* argb = newIntArray(64);
      if (argb && w > 0 && h > 0) image->getRGB(argb, 0, w, 0, 0, w, h);
    }
  }
  fuzz::endInput();
  return 0;
}
