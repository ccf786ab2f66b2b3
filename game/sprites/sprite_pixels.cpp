// Palettes and module pixels: decoding the nine pixel formats into the shared decode buffer,
// the module Images built per palette, and the palette changes made at run time (alpha, alpha
// from another palette, blending toward a palette or a colour).
#include <cstring>

#include "game/sprites/asprite.h"
#include "platform/image.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The slot is a pointer to a StaticClass member, so the decode and transform buffers share this
// code. Each is allocated on first use and then reused, so a caller's pixels last only until the
// next user of the same buffer. Callers must expect null.
IntArray* sharedBuffer(IntArray* StaticClass::*slot) {
  StaticClass* s = getStatics();
  if (!(s->*slot)) s->*slot = newIntArray(kSpritePixelBufferSize);
  IntArray* buffer = s->*slot;
  if (buffer && buffer->m_length != kSpritePixelBufferSize) {
    // An empty array that the heap could not fill: try again at the next use.
    s->*slot = nullptr;
    return nullptr;
  }
  return buffer;
}

// Writes colours into the decode buffer: pixel k of a module, never beyond the buffer, since the
// formats may finish a byte or a run past the module's last pixel.
struct PixelSink {
  // The count goes on rising past the end of the buffer although nothing is stored there, because
  // the decoding loops compare it with the pixel count to know when to stop.
  jint* out;
  const jint* palette;
  jint colours;
  jint written = 0;

  void put(jint index) {
    // An index beyond the palette gives 0, a fully transparent pixel, instead of reading outside
    // the colours.
    if (written < kSpritePixelBufferSize) out[written] = index < colours ? palette[index] : 0;
    written++;
  }
  void run(jint count, jint index) {
    const jint colour = index < colours ? palette[index] : 0;
    for (jint i = 0; i < count; ++i) {
      if (written < kSpritePixelBufferSize) out[written] = colour;
      written++;
    }
  }
};

// Reads the bytes of a module's data; past the end of the array it answers -1, which ends the
// format's loop (the loader has checked that every image module's data is complete).
struct ByteSource {
  const uint8_t* data;
  jint pos;
  jint end;
  jint next() { return pos < end ? data[pos++] : -1; }
};

// Unpacks indices of 1, 2, 4 or 8 bits, the leftmost pixel in the highest bits. The byte count is
// rounded up: 6 pixels at 1 bit take (6 + 7) / 8 = 1 byte, which puts 8 pixels, the last two
// beyond the module.
void decodeFixed(ByteSource& in, PixelSink& sink, jint bits, int64_t n) {
  const int64_t bytes = (n * bits + 7) / 8;
  const jint mask = (1 << bits) - 1;
  for (int64_t i = 0; i < bytes; ++i) {
    const jint b = in.next();
    if (b < 0) return;
    for (jint shift = 8 - bits; shift >= 0; shift -= bits) sink.put((b >> shift) & mask);
  }
}

// The run stream whose bytes below 128 start a run and above it a span of literal indices.
void decodeRunsLiterals(ByteSource& in, PixelSink& sink, int64_t n) {
  // The bytes 3, 7 give three pixels of index 7; the bytes 130, 4, 9 give two pixels, of index 4
  // and then 9. A run is not cut at n, so it may end past the module.
  while (sink.written < n) {
    const jint b = in.next();
    if (b < 0) return;
    if (b < 128) {
      const jint c = in.next();
      if (c < 0) return;
      sink.run(b, c);
    } else {
      for (jint i = 0; i < b - 128; ++i) {
        const jint c = in.next();
        if (c < 0) return;
        sink.put(c);
      }
    }
  }
}

// The shift is done unsigned, so that an alpha of 128 or more comes out as 128 to 255 and not as a
// negative number.
jint alphaOf(jint argb) { return (jint)((uint32_t)argb >> 24); }
jint rgbOf(jint argb) { return argb & 0xFFFFFF; }

}  // namespace

IntArray* ASprite::decodeBuffer() { return sharedBuffer(&StaticClass::s_decodeBuffer); }

IntArray* ASprite::transformBuffer() { return sharedBuffer(&StaticClass::s_transformBuffer); }

// Decodes one module through the palette m_currentPalette, so a caller that wants another palette
// has to switch that field first. The result is left in the shared decode buffer.
bool ASprite::decodeModulePixels(ByteArray* data, jint offset, jint w, jint h) {
  IntArray* pal = palette(m_currentPalette);
  if (!pal || !data || w < 0 || h < 0) return false;
  IntArray* buffer = decodeBuffer();
  if (!buffer) return false;
  // The product is taken in 64 bits, so that large sizes cannot wrap round and slip under the
  // buffer limit.
  const int64_t n = (int64_t)w * h;
  if (n > kSpritePixelBufferSize || offset < 0 || offset > data->m_length) return false;
  // Nothing below allocates, so the bodies stay where they are for the whole decode.
  ByteSource in{static_cast<const uint8_t*>(data->m_body), offset, data->m_length};
  PixelSink sink{buffer->data(), pal->data(), pal->m_length};
  switch ((uint16_t)m_pixelFormat) {
    case PIXELS_1BPP: decodeFixed(in, sink, 1, n); break;
    case PIXELS_2BPP: decodeFixed(in, sink, 2, n); break;
    case PIXELS_4BPP: decodeFixed(in, sink, 4, n); break;
    case PIXELS_8BPP: decodeFixed(in, sink, 8, n); break;
    case PIXELS_RUNS:
      while (sink.written < n) {
        const jint b = in.next();
        if (b < 0) break;
        // Here a low byte is itself a pixel and a high one starts a run, the reverse of the
        // literal format: 5 is one pixel of index 5, while 131, 5 is three of them.
        if (b < 128) {
          sink.put(b);
        } else {
          const jint c = in.next();
          if (c < 0) break;
          sink.run(b - 128, c);
        }
      }
      break;
    case PIXELS_RUNS_LITERALS: decodeRunsLiterals(in, sink, n); break;
    case PIXELS_PACKED_RUNS:
      while (sink.written < n) {
        const jint b = in.next();
        if (b < 0) break;
        // Length and index share one byte. With m_runBits 5 and m_runMask 31, byte 67 has 2 above
        // the split and 3 below it: three pixels of index 3.
        sink.run((b >> m_runBits) + 1, b & m_runMask);
      }
      break;
    case PIXELS_RUNS_ALPHA: {
      // The alpha stream has no offset of its own; it begins at the byte where the colour runs
      // stopped, so both must be read through the same source.
      decodeRunsLiterals(in, sink, n);
      // The alpha stream replaces the alpha byte of the next n pixels; the key colour stays
      // transparent.
      jint* out = buffer->data();
      int64_t k = 0;
      auto setAlpha = [&](jint a) {
        if (k < kSpritePixelBufferSize && rgbOf(out[k]) != SPRITE_KEY_RGB) {
          out[k] = rgbOf(out[k]) | (jint)((uint32_t)a << 24);
        }
        // Key-coloured pixels use up an alpha value too, which keeps the stream in step with the
        // pixels.
        k++;
      };
      while (k < n) {
        const jint a = in.next();
        if (a < 0) break;
        // 254 marks a run: 254, 4, 128 gives four pixels alpha 128. An alpha of 254 itself
        // therefore has to be written as a run, such as 254, 1, 254.
        if (a != 254) {
          setAlpha(a);
        } else {
          const jint count = in.next();
          const jint value = in.next();
          // Testing the value alone is enough: if the count was already past the end, the value is
          // -1 as well.
          if (value < 0) break;
          for (jint i = 0; i < count; ++i) setAlpha(value);
        }
      }
      break;
    }
    default:
      return false;
  }
  return true;
}

// Returns the shared decode buffer itself, not a copy, in the colours of m_currentPalette. The
// next decode overwrites it, and entries beyond width times height do not belong to the module.
IntArray* ASprite::getModulePixels(jint module) {
  if (!m_moduleDataOffset || !m_pixelData || !hasModule(module) ||
      module >= m_moduleDataOffset->m_length) {
    return nullptr;
  }
  if (!decodeModulePixels(m_pixelData, (*m_moduleDataOffset)[module], moduleWidth(module),
                          moduleHeight(module))) {
    return nullptr;
  }
  return getStatics()->s_decodeBuffer;
}

// Appends a palette of m_colourCount entries and returns its index, or -1. The count rises only
// once the arrays are known to have their full length, so a failure leaves the number of palettes
// as it was. Filling in the colours is left to the caller.
jint ASprite::addPalette() {
  if (m_paletteCount >= kSpriteMaxPalettes || m_paletteCount < 0) {
    logMessage("ASprite: no palette can be added to the %d there are", m_paletteCount);
    return -1;
  }
  if (!m_palettes) m_palettes = newObjectArray(0, kSpriteMaxPalettes);
  IntArray* pal = newIntArray(m_colourCount);
  if (!m_palettes || m_palettes->m_length != kSpriteMaxPalettes || !pal ||
      pal->m_length != m_colourCount) {
    logMessage("ASprite: no room for a new palette");
    return -1;
  }
  (*m_palettes)[m_paletteCount] = pal;
  const jint index = m_paletteCount++;
  // The table of Images is indexed by palette and needs a slot for the new one. If it cannot grow,
  // the old table stays and buildModuleImages passes over the new index.
  if (m_moduleImages) {
    ObjectArray* longer = newObjectArray(0, m_moduleImages->m_length + 1);
    if (longer && longer->m_length == m_moduleImages->m_length + 1) {
      for (jint i = 0; i < m_moduleImages->m_length; ++i) (*longer)[i] = (*m_moduleImages)[i];
      m_moduleImages = longer;
    }
  }
  return index;
}

// Changes the palette entries in place and does not touch module Images; those already built have
// to be built again to show the new alpha. When multiply is set, onlyVisible has no effect.
void ASprite::setPaletteAlpha(jint palette, jint alpha, jboolean onlyVisible, jboolean multiply) {
  IntArray* pal = this->palette(palette);
  if (!pal) return;
  for (jint i = 0; i < pal->m_length; ++i) {
    const jint colour = (*pal)[i];
    jint a;
    if (multiply) {
      // The factor is in 256ths: 256 keeps an alpha of 255, since 65280 >> 8 is 255, whereas 255
      // lowers it to 254 and 128 to 127.
      a = jshr(jmul(alphaOf(colour), alpha), 8) & 0xFF;
    } else if (onlyVisible && (rgbOf(colour) == SPRITE_KEY_RGB || alphaOf(colour) == 0)) {
      continue;
    } else {
      a = alpha & 0xFF;
    }
    (*pal)[i] = rgbOf(colour) | (jint)((uint32_t)a << 24);
  }
}

// Takes the red channel of the second palette as the alpha of the first: a source entry 0xFF804020
// gives alpha 0x80. Key-coloured and fully transparent entries keep what they have.
void ASprite::alphaFromPalette(jint palette, jint alphaPalette) {
  m_hasTransparency = true;
  m_hasPartialAlpha = true;
  IntArray* pal = this->palette(palette);
  IntArray* source = this->palette(alphaPalette);
  if (!pal || !source) return;
  for (jint i = 0; i < pal->m_length && i < source->m_length; ++i) {
    const jint colour = (*pal)[i];
    if (rgbOf(colour) == SPRITE_KEY_RGB || alphaOf(colour) == 0) continue;
    const jint red = ((*source)[i] >> 16) & 0xFF;
    (*pal)[i] = rgbOf(colour) | (jint)((uint32_t)red << 24);
  }
}

// Writes source moved toward target into destination, entry by entry. The target is a palette
// index, or an ARGB colour if targetIsColour is set. The answer tells whether the result needs
// transparency; it stays true if the sprite already had some.
jboolean ASprite::blendPalette(jint amount, jint sourcePalette, jint target,
                               jint destinationPalette, jboolean targetIsColour) {
  IntArray* source = palette(sourcePalette);
  IntArray* destination = palette(destinationPalette);
  IntArray* targets = targetIsColour ? nullptr : palette(target);
  if (!source || !destination || (!targetIsColour && !targets)) {
    logMessage("ASprite: blend of palettes %d and %d into %d: no such palette", sourcePalette,
               target, destinationPalette);
    return m_hasTransparency;
  }
  bool transparent = false;
  for (jint i = 0; i < source->m_length && i < destination->m_length; ++i) {
    const jint s = (*source)[i];
    // The key colour is not blended, since a tint would turn the transparent parts of a module
    // visible.
    if (rgbOf(s) == SPRITE_KEY_RGB) {
      (*destination)[i] = SPRITE_KEY_TRANSPARENT;
      transparent = true;
      continue;
    }
    // Where the target palette is shorter than the source, the source colour serves as its own
    // target and so comes out unchanged.
    const jint t = targetIsColour ? target : (i < targets->m_length ? (*targets)[i] : s);
    jint result = 0;
    // The fourth step, shift 24, blends alpha as well, so a target colour given without an alpha
    // byte also fades the entry out.
    for (jint shift = 0; shift < 32; shift += 8) {
      const jint sc = (s >> shift) & 0xFF;
      const jint tc = (t >> shift) & 0xFF;
      // Amount is in 256ths: from 200 toward 100 at 128, -12800 >> 8 is -50, giving 150. At 255 a
      // channel going from 0 to 255 reaches 254.
      const jint c = sc + jshr(jmul(tc - sc, amount), 8);
      result |= (jint)((uint32_t)(c & 0xFF) << shift);
    }
    if (alphaOf(result) != 0xFF) transparent = true;
    (*destination)[i] = result;
  }
  return transparent || m_hasTransparency;
}

void ASprite::setBlendAmount(jint amount) {
  if (amount < 0) amount = 0;
  if (amount > 255) amount = 255;
  if (amount == m_blendAmount) return;
  // Each step starts again from the source palette rather than from the last result, so repeated
  // changes do not add up rounding errors.
  blendPalette(amount, m_blendSource, m_blendTarget, m_blendPalette, m_blendTargetIsColour);
  m_blendAmount = amount;
}

jint ASprite::makeBlendedPalette(jint sourcePalette, jint target, jint amount,
                                 jboolean buildImages, jboolean targetIsColour) {
  // The blend settings are stored before setBlendAmount is called, because it reads them from
  // these fields.
  m_blendSource = sourcePalette;
  m_blendTargetIsColour = targetIsColour;
  m_blendTarget = target;
  m_blendPalette = addPalette();
  if (m_blendPalette < 0) return -1;
  setBlendAmount(amount);
  if (buildImages) buildModuleImages(m_blendPalette, 0, -1);
  ByteArray* amounts = newByteArray(m_moduleCount);
  if (amounts && amounts->m_length == m_moduleCount) {
    if (buildImages) {
      // Records the amount at which each module's Images were built. The byte is signed, so 200 is
      // stored as -56 and needs masking when read back.
      for (jint m = 0; m < m_moduleCount; ++m) (*amounts)[m] = (jbyte)m_blendAmount;
    }
    m_blendAmountByModule = amounts;
  }
  return m_blendPalette;
}

// Builds the Images of modules first to last, both included, for one palette; a last of -1 means
// up to the final module. Images already there are replaced, while shapes, empty modules and
// modules that fail to decode are passed over.
void ASprite::buildModuleImages(jint palette, jint first, jint last) {
  StaticClass* s = getStatics();
  if (!m_moduleImages) m_moduleImages = newObjectArray(0, m_paletteCount);
  if (m_moduleCount > 0 && (m_flags & (SPRITE_FLAG_IMAGES | SPRITE_FLAG_PIXEL_DATA)) &&
      m_moduleImages && palette >= 0 && palette < m_moduleImages->m_length &&
      this->palette(palette)) {
    if (last == -1 || last >= m_moduleCount) last = m_moduleCount - 1;
    if (first < 0) first = 0;
    ObjectArray* images = static_cast<ObjectArray*>((*m_moduleImages)[palette]);
    if (!images) {
      images = newObjectArray(0, m_moduleCount);
      if (images && images->m_length == m_moduleCount) (*m_moduleImages)[palette] = images;
    }
    if (images && images->m_length == m_moduleCount) {
      const jint saved = m_currentPalette;
      // Decoding reads the current palette, so it is switched for the loop and put back
      // afterwards; leaving the loop early would have to restore it too.
      m_currentPalette = palette;
      if (s->s_gcDuringSpriteLoad) java_lang_System::gc();
      for (jint m = first; m <= last; ++m) {
        const jint w = moduleWidth(m);
        const jint h = moduleHeight(m);
        if ((*m_moduleType)[m] != MODULE_IMAGE || w < 1 || h < 1) continue;
        IntArray* pixels = getModulePixels(m);
        if (!pixels) continue;
        // This cannot overflow: getModulePixels has already refused any module larger than the
        // buffer.
        const jint n = w * h;
        jint* p = pixels->data();
        bool processAlpha = false;
        // One pixel below full alpha is enough to ask for an Image with alpha; otherwise
        // createRGBImage treats all pixels as opaque.
        for (jint i = 0; i < n && !processAlpha; ++i) processAlpha = alphaOf(p[i]) < 0xFF;
        // The Image's pixel type follows from this module's pixels only: what earlier modules
        // (or the formats' last byte) left beyond them is cleared.
        if (processAlpha) std::memset(p + n, 0, sizeof(jint) * (size_t)(pixels->m_length - n));
        javax_microedition_lcdui_Image* image =
            javax_microedition_lcdui_Image::createRGBImage(pixels, w, h, processAlpha);
        (*images)[m] = image;
      }
      if (s->s_gcDuringSpriteLoad) java_lang_System::gc();
      m_currentPalette = saved;
    }
  }
  if (s->s_gcDuringSpriteLoad) java_lang_System::gc();
}

// Builds only the Images this frame still lacks, one module at a time. A module placed twice is
// normally built once, as the second pass finds its Image.
void ASprite::buildFrameImages(jint palette, jint frame) {
  if (!hasFrame(frame)) return;
  const jint first = (*m_frameFirstModule)[frame];
  const jint count = frameModuleCount(frame);
  for (jint i = 0; i < count; ++i) {
    // Module numbers are stored in signed bytes; the cast turns -56 back into 200.
    const jint m = (uint8_t)(*m_fmModule)[first + i];
    // Checked anew for each module, because the first call of buildModuleImages may be what
    // creates the table.
    if (m_moduleImages && palette >= 0 && palette < m_moduleImages->m_length) {
      ObjectArray* images = static_cast<ObjectArray*>((*m_moduleImages)[palette]);
      if (images && m < images->m_length && (*images)[m]) continue;
    }
    buildModuleImages(palette, m, m);
  }
}
