// Sprite data: the parser of the six sections, the checks that keep a damaged entry from
// reaching outside any array, and the creation of sprites from pack entries.
#include "game/sprites/asprite.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/framework/pack_reader.h"
#include "runtime/exception.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Shape values and their index pairs are held and addressed as 16-bit values.
constexpr jint kMaxShapeValues = 32767;

// Reads little-endian values from a byte array through its owner (the body is read again at
// every access, so allocations between reads are harmless). A read past the end marks the
// cursor bad and answers 0.
struct ByteCursor {
  ByteArray* data;
  jint pos;
  // Sticky: once set, take fails and the reads answer 0, so a parser may do several reads in a row
  // and test bad once afterwards.
  bool bad = false;

  jint remaining() const { return bad ? 0 : data->m_length - pos; }
  bool take(jint n) {
    // The sum is made in 64 bits so that a large n cannot wrap past the check. On failure pos
    // stays where it was.
    if (bad || n < 0 || (int64_t)pos + n > data->m_length) {
      bad = true;
      return false;
    }
    pos += n;
    return true;
  }
  jint byteAt(jint i) const { return (uint8_t)(*data)[i]; }
  jint u8() { return take(1) ? byteAt(pos - 1) : 0; }
  // The narrowing cast extends the sign: the byte 0xFE reads as -2. s16 does the same for two
  // bytes.
  jint s8() { return (jbyte)u8(); }
  jint u16() { return take(2) ? byteAt(pos - 2) | byteAt(pos - 1) << 8 : 0; }
  jint s16() { return (jshort)u16(); }
  jint u32() {
    if (!take(4)) return 0;
    return (jint)((uint32_t)byteAt(pos - 4) | (uint32_t)byteAt(pos - 3) << 8 |
                  (uint32_t)byteAt(pos - 2) << 16 | (uint32_t)byteAt(pos - 1) << 24);
  }
  // An s8 or an s16 as the flag chooses.
  jint offset(bool wide) { return wide ? s16() : s8(); }
};

// Logs the reason and answers -1, the cursor value that stands for failure, so a reader can end
// with "return reject(...)". The format in what may use at most the two integers a and b.
jint reject(const char* what, jint a = 0, jint b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, what, a, b);
  logMessage("ASprite: %s", text);
  return -1;
}

// Bytes of a run-free module of n pixels at the given bits per pixel.
jint fixedFormatBytes(jint format, int64_t n) {
  // The pixels of a module are packed without padding between rows, so only the total is rounded
  // up: 10 pixels at one bit take (10 + 7) / 8 = 2 bytes. The run formats answer -1, which sends
  // the caller to runStreamEnd.
  switch (format) {
    case PIXELS_1BPP: return (jint)((n + 7) / 8);
    case PIXELS_2BPP: return (jint)((n + 3) / 4);
    case PIXELS_4BPP: return (jint)((n + 1) / 2);
    case PIXELS_8BPP: return (jint)n;
    default: return -1;
  }
}

// Whether the run stream at data[at, at + length) yields n pixels before it ends; answers the
// position after the byte that completed the n-th pixel, or -1.
jint runStreamEnd(const uint8_t* data, jint at, jint length, jint format, jint runBits,
                  int64_t n) {
  const jint end = at + length;
  int64_t written = 0;
  jint p = at;
  while (written < n) {
    if (p >= end) return -1;
    jint b = data[p++];
    if (format == PIXELS_RUNS) {
      // Below 128 the byte is one pixel by itself; from 128 on it is a run of b - 128 pixels whose
      // value is the next byte, so 0x85 and one more byte make 5 pixels.
      if (b < 128) {
        written += 1;
      } else {
        if (p >= end) return -1;
        p++;
        written += b - 128;
      }
    } else if (format == PIXELS_PACKED_RUNS) {
      // The bits above runBits hold the run length less one: with runBits 4 the byte 0x3A yields 3
      // + 1 = 4 pixels.
      written += (b >> runBits) + 1;
    } else {  // PIXELS_RUNS_LITERALS and the colour stream of PIXELS_RUNS_ALPHA
      // The meaning of the top bit is the reverse of PIXELS_RUNS: below 128 one following byte is
      // repeated b times, from 128 on b - 128 literal bytes follow. So 0x03 needs 1 more byte and
      // 0x83 needs 3.
      if (b < 128) {
        if (p >= end) return -1;
        p++;
        written += b;
      } else {
        if ((int64_t)p + (b - 128) > end) return -1;
        p += b - 128;
        written += b - 128;
      }
    }
  }
  // The last run may overshoot n, which is accepted. For PIXELS_RUNS_ALPHA this position is where
  // the alpha stream begins.
  return p;
}

// Whether the alpha stream at data[at, end) covers n pixels.
bool alphaStreamComplete(const uint8_t* data, jint at, jint end, int64_t n) {
  int64_t done = 0;
  jint p = at;
  while (done < n) {
    if (p >= end) return false;
    jint a = data[p++];
    // 254 is a marker, not an alpha value: it is followed by a count and one more byte, so the
    // three bytes 254, 10, x cover 10 pixels. Any other byte covers one pixel.
    if (a != 254) {
      done += 1;
    } else {
      if (p + 2 > end) return false;
      done += data[p];
      p += 2;
    }
  }
  return true;
}

// The bits needed for colour indices 0..colours-1.
jint indexBits(jint colours) {
  // Rounds up to whole bits: 16 colours need 4, 17 need 5, and a single colour needs 0.
  jint bits = 0;
  while ((1 << bits) < colours) bits++;
  return bits;
}

bool knownPixelFormat(jint format) {
  switch (format) {
    case PIXELS_1BPP: case PIXELS_2BPP: case PIXELS_4BPP: case PIXELS_8BPP:
    case PIXELS_RUNS: case PIXELS_RUNS_LITERALS: case PIXELS_PACKED_RUNS: case PIXELS_RUNS_ALPHA:
      return true;
    default:
      return false;
  }
}

// Converts one stored palette entry to 0xAARRGGBB and raises the sprite's alpha flags.
jint convertColour(jint format, uint32_t v, ASprite* sprite) {
  uint32_t argb = 0;
  switch (format) {
    case PALETTE_8888: {
      argb = v;
      uint32_t a = argb >> 24;
      // The alpha flags are only raised here, not lowered, so after all palettes are converted
      // they describe the sprite as a whole: one transparent entry in one palette is enough.
      if (a != 0xFF) sprite->m_hasTransparency = true;
      if (a != 0 && a != 0xFF) sprite->m_hasPartialAlpha = true;
      break;
    }
    case PALETTE_4444: {
      uint32_t a = (v >> 12) & 0xF;
      // Multiplying by 17 repeats the four bits in both halves of the byte: 0x8 becomes 136 (0x88)
      // and 0xF becomes 255, so the full range is reached.
      argb = (a * 17) << 24 | ((v >> 8) & 0xF) * 17 << 16 | ((v >> 4) & 0xF) * 17 << 8 |
             (v & 0xF) * 17;
      if (a != 0xF) sprite->m_hasTransparency = true;
      if (a != 0 && a != 0xF) sprite->m_hasPartialAlpha = true;
      break;
    }
    case PALETTE_5515:
      // Bit 15 is the alpha, all or nothing. The five-bit channels go to the top of their bytes
      // with the low three bits left 0, so the largest value 31 becomes 248.
      argb = ((v & 0x8000) ? 0xFF000000u : 0u) | ((v >> 10) & 0x1F) << 19 |
             ((v >> 5) & 0x1F) << 11 | (v & 0x1F) << 3;
      if (!(v & 0x8000)) sprite->m_hasTransparency = true;
      break;
    case PALETTE_6505:
      // There is no alpha bit; the one value 0xF81F stands for transparent. Green has six bits and
      // is shifted so that 63 becomes 252, while red and blue reach 248.
      argb = (v == 0xF81F ? 0u : 0xFF000000u) | ((v >> 11) & 0x1F) << 19 |
             ((v >> 5) & 0x3F) << 10 | (v & 0x1F) << 3;
      if (v == 0xF81F) sprite->m_hasTransparency = true;
      break;
    default:
      break;
  }
  // The key colour is transparent however it was stored.
  if ((argb & 0xFFFFFF) == (uint32_t)SPRITE_KEY_RGB && (argb >> 24) != 0) {
    argb = (uint32_t)SPRITE_KEY_TRANSPARENT;
    sprite->m_hasTransparency = true;
  }
  return (jint)argb;
}

// Catch table of the entry read: a resource read that fails goes on with no data.
enum { kPosReadEntry = 1, kPosAfterReadEntry = 2 };
constexpr CatchTableRow kReadEntryCatches[] = {
    {kClass_java_lang_Exception, kPosReadEntry, kPosAfterReadEntry}, kCatchTableEnd};

ByteArray* readEntry(jint entry) {
  ByteArray* data = cGamePacks::readPackEntry(entry);
  // Asked straight after the read, before anything else can run with an exception pending. Both
  // failure branches answer null, which load takes as having nothing to parse.
  switch (catchPendingException(kPosReadEntry, kReadEntryCatches)) {
    case kNothingPending:
      return data;
    case 0:
      logMessage("ASprite: entry %d could not be read", entry);
      return nullptr;
    default:
      return nullptr;
  }
}

void collectIfLoading() {
  if (getStatics()->s_gcDuringSpriteLoad) java_lang_System::gc();
}

// The common part of both create operations: the object, its start values and its data.
ASprite* newSpriteFromEntry(jint entry) {
  ASprite* sprite = newObject<ASprite>();
  if (!sprite) return nullptr;
  ASprite::init(sprite);
  sprite->m_blendSource = -1;
  sprite->m_blendTarget = -1;
  sprite->m_blendPalette = -1;
  sprite->m_blendAmount = -1;
  sprite->m_blendTargetIsColour = false;
  sprite->m_underline = false;
  sprite->m_bold = false;
  sprite->m_fontScale = -1;
  ByteArray* data = readEntry(entry);
  // The outcome is not reported: with unreadable or rejected data the caller still gets a sprite,
  // one with no modules, frames or animations. Null comes back only when the object itself could
  // not be made.
  sprite->load(data, 0);
  return sprite;
}

// Palette mode 1 or 2 on palette p.
void applyPaletteMode(ASprite* sprite, jint p, jint paletteMode, jint paletteParam) {
  // A mask may name more palettes than the sprite has; the surplus ones are passed over.
  if (p >= sprite->m_paletteCount) return;
  if (paletteMode == 1) {
    sprite->setPaletteAlpha(p, paletteParam, sprite->m_hasTransparency, sprite->m_hasPartialAlpha);
  } else if (paletteMode == 2) {
    // The sprite's last palette is handed over as the second one, so in this mode it serves the
    // others rather than being an ordinary colour set.
    sprite->alphaFromPalette(p, sprite->m_paletteCount - 1);
  }
}

// Sizes, frames and animations stay, so the sprite can still be laid out and played.
// m_paletteCount also stays, but palette() answers null from here on because the table is gone.
void dropRawData(ASprite* sprite) {
  sprite->m_pixelData = nullptr;
  sprite->m_moduleDataOffset = nullptr;
  sprite->m_palettes = nullptr;
  collectIfLoading();
}

}  // namespace

void ASprite::init(ASprite* self) {
  // Holds each array field that clearSections sets to null, and m_charBuckets besides, which
  // clearSections leaves alone. An array field added to the class has to be considered in both
  // places.
  registerRefFields(self, {&self->m_blendAmountByModule, &self->m_charBuckets,
                           &self->m_moduleWidth, &self->m_moduleHeight, &self->m_shapeParams,
                           &self->m_shapeParamIndex, &self->m_frameModuleCount,
                           &self->m_frameFirstModule, &self->m_frameRects, &self->m_frameRectList,
                           &self->m_frameRectStart, &self->m_fmModule, &self->m_fmX, &self->m_fmY,
                           &self->m_fmFlags, &self->m_animFrameCount, &self->m_animFirstFrame,
                           &self->m_afFrame, &self->m_afTime, &self->m_afX, &self->m_afY,
                           &self->m_afFlags, &self->m_pixelData, &self->m_moduleDataOffset,
                           &self->m_palettes, &self->m_moduleImages, &self->m_moduleType,
                           &self->m_moduleColour});
}

// With the count arrays null, getFrameCount and getAnimCount answer 0, so a QXLibPlayer on this
// sprite neither advances nor paints. m_flags, the pixel format and the alpha flags are not reset.
void ASprite::clearSections() {
  m_moduleCount = 0;
  m_moduleWidth = m_moduleHeight = nullptr;
  m_shapeParams = m_shapeParamIndex = nullptr;
  m_frameModuleCount = nullptr;
  m_frameFirstModule = nullptr;
  m_frameRects = m_frameRectList = nullptr;
  m_frameRectStart = nullptr;
  m_fmModule = m_fmFlags = nullptr;
  m_fmX = m_fmY = nullptr;
  m_animFrameCount = nullptr;
  m_animFirstFrame = nullptr;
  m_afFrame = m_afTime = m_afFlags = nullptr;
  m_afX = m_afY = nullptr;
  m_pixelData = nullptr;
  m_moduleDataOffset = nullptr;
  m_palettes = nullptr;
  m_paletteCount = 0;
  m_colourCount = 0;
  m_currentPalette = 0;
  m_moduleImages = nullptr;
  m_moduleType = nullptr;
  m_moduleColour = nullptr;
  m_blendAmountByModule = nullptr;
}

void ASprite::load(ByteArray* data, jint offset) {
  collectIfLoading();
  // Null data leaves the sprite as it is; the sections are not cleared.
  if (!data) return;
  // The header is 6 bytes: two that are skipped and the four of m_flags.
  if (offset < 0 || (int64_t)offset + 6 > data->m_length) {
    reject("sprite data of %d bytes has no header at %d", data->m_length, offset);
    clearSections();
    return;
  }
  ByteCursor header{data, offset + 2};
  m_flags = header.u32();
  jint cursor = header.pos;
  // The sections carry no directory: each reader starts where the one before it stopped, and a
  // cursor of -1 passes through the remaining readers untouched. The order also matters for the
  // checks, since each section's indices are tested against the arrays of an earlier one: frame
  // modules against modules, frames against frame modules, animation frames against frames,
  // animations against animation frames.
  cursor = readModules(cursor, data);
  cursor = readFrameModules(cursor, data);
  cursor = readFrames(cursor, data);
  cursor = readAFrames(cursor, data);
  cursor = readAnims(cursor, data);
  if (cursor >= 0 && m_moduleCount > 0) {
    // Data that ends right after the animations is accepted; the sprite then has no palettes and
    // no pixel data.
    if ((m_flags & SPRITE_FLAG_PIXEL_DATA) && cursor < data->m_length) {
      cursor = readPalettesAndImages(cursor, data);
    }
    // With this flag the data holds no frame rectangles and readFrames has left m_frameRects null,
    // so they are computed here, once modules and frames are known.
    if (cursor >= 0 && (m_flags & SPRITE_FLAG_MEASURE_FRAMES) && getFrameCount() > 0) {
      const bool wide = (m_flags & SPRITE_FLAG_WIDE_FRAMES) != 0;
      const jint frames = getFrameCount();
      m_frameRects = wide ? static_cast<Array*>(newShortArray(4 * frames))
                          : static_cast<Array*>(newByteArray(4 * frames));
      StaticClass* s = getStatics();
      // Made on first use and shared by later loads through the statics; measureFrame overwrites
      // it for each frame.
      if (!s->s_boundsScratch) s->s_boundsScratch = newIntArray(4);
      if (!m_frameRects || m_frameRects->m_length != 4 * frames || !s->s_boundsScratch ||
          s->s_boundsScratch->m_length < 4) {
        cursor = reject("no room to measure %d frames", frames);
      } else {
        for (jint f = 0; f < frames; ++f) {
          IntArray* box = s->s_boundsScratch;
          measureFrame(box, f, 0, 0, 0);
          // The box holds two corners, the stored form is position and size: (-3, 2, 13, 10)
          // becomes (-3, 2, 16, 8).
          const jint v[4] = {(*box)[0], (*box)[1], jsub((*box)[2], (*box)[0]),
                             jsub((*box)[3], (*box)[1])};
          for (jint i = 0; i < 4; ++i) {
            // Same element type as readFrames picks for stored rectangles, since rectValue tells
            // the two apart by the array's class. A width of 200 goes into a byte as -56 and is
            // read back as 200.
            if (wide) {
              (*static_cast<ShortArray*>(m_frameRects))[4 * f + i] = (jshort)v[i];
            } else {
              (*static_cast<ByteArray*>(m_frameRects))[4 * f + i] = (jbyte)v[i];
            }
          }
        }
      }
    }
  }
  // A reader that fails has often assigned some of its arrays already. Dropping all of them keeps
  // a half-read sprite from being used.
  if (cursor < 0) {
    logMessage("ASprite: sprite data rejected; the sprite is left empty");
    clearSections();
  }
  collectIfLoading();
}

jint ASprite::readShorts(ByteArray* data, jint cursor, ShortArray* dst, jint dstOffset, jint n,
                         jboolean asBytes) {
  if (cursor < 0 || !data || !dst || n < 0 || dstOffset < 0 ||
      (int64_t)dstOffset + n > dst->m_length) {
    return -1;
  }
  ByteCursor c{data, cursor};
  // The whole length is tested before the first write, so on short data dst is unchanged. A cursor
  // past the end makes remaining negative and fails here too, even for n 0.
  if ((int64_t)n * (asBytes ? 1 : 2) > c.remaining()) return -1;
  for (jint i = 0; i < n; ++i) (*dst)[dstOffset + i] = (jshort)(asBytes ? c.s8() : c.s16());
  return c.bad ? -1 : c.pos;
}

jint ASprite::readModules(jint cursor, ByteArray* data) {
  if (cursor < 0) return -1;
  ByteCursor c{data, cursor};
  const jint count = c.s16();
  if (c.bad) return reject("module count cut off");
  // Stays 0 until the last module is read, so a failure on the way leaves no count that promises
  // more than the arrays hold.
  m_moduleCount = 0;
  // Zero or a negative count is a valid empty section: its arrays stay null and the next section
  // starts right after the count. The other readers do the same.
  if (count <= 0) return c.pos;
  const bool wide = (m_flags & SPRITE_FLAG_WIDE_MODULE_SIZE) != 0;
  const jint sizeBytes = wide ? 4 : 2;
  // Uses the smallest possible module, a type byte and a size, to refuse an absurd count before
  // allocating. Larger modules are caught by the cursor as they are read.
  if ((int64_t)count * (1 + sizeBytes) > c.remaining()) {
    return reject("%d modules do not fit in %d bytes", count, c.remaining());
  }
  m_moduleType = newByteArray(count);
  m_moduleWidth = newShortArray(count);
  m_moduleHeight = newShortArray(count);
  m_moduleColour = newIntArray(count);
  if (!m_moduleType || m_moduleType->m_length != count || !m_moduleWidth ||
      m_moduleWidth->m_length != count || !m_moduleHeight || m_moduleHeight->m_length != count ||
      !m_moduleColour || m_moduleColour->m_length != count) {
    return reject("no room for %d modules", count);
  }
  std::vector<jshort> params;
  std::vector<jshort> paramIndex;
  for (jint m = 0; m < count; ++m) {
    const jint typeByte = c.u8();
    jint type;
    switch (typeByte) {
      case 0x00: type = MODULE_IMAGE; break;
      case 0xFF: type = MODULE_RECT; break;
      case 0xFE: type = MODULE_FILLED_RECT; break;
      case 0xFD: type = MODULE_EMPTY; break;
      case 0xFC: type = MODULE_ARC; break;
      case 0xFB: type = MODULE_FILLED_ARC; break;
      case 0xFA: type = MODULE_TRIANGLE; break;
      case 0xF9: type = MODULE_FILLED_TRIANGLE; break;
      default:
        if (c.bad) return reject("module %d cut off", m);
        return reject("module %d has the unknown type byte 0x%02X", m, typeByte);
    }
    jint colour = 0;
    if (type != MODULE_IMAGE && type != MODULE_EMPTY) colour = c.u32();
    // The four position bytes of an image are stepped over and not kept.
    if (type == MODULE_IMAGE && (m_flags & SPRITE_FLAG_MODULE_POSITION)) c.take(4);
    jint w = 0, h = 0;
    if (type == MODULE_TRIANGLE || type == MODULE_FILLED_TRIANGLE) {
      // Each shape with extra values adds a pair: its module number and where its values begin in
      // m_shapeParams. If module 2 is a triangle and module 5 an arc, the pairs are (2, 0) and (5,
      // 4), as a triangle has four values and an arc two. Triangles keep width and height 0.
      paramIndex.push_back((jshort)m);
      paramIndex.push_back((jshort)params.size());
      for (int i = 0; i < 4; ++i) params.push_back((jshort)c.s16());
    } else {
      // Sizes are unsigned in both widths; without the cast a wide size of 40000 would come out of
      // s16 as -25536.
      w = (uint16_t)(wide ? c.s16() : c.u8());
      h = (uint16_t)(wide ? c.s16() : c.u8());
      if (type == MODULE_ARC || type == MODULE_FILLED_ARC) {
        paramIndex.push_back((jshort)m);
        paramIndex.push_back((jshort)params.size());
        for (int i = 0; i < 2; ++i) params.push_back((jshort)c.s16());
      }
    }
    if (c.bad) return reject("module %d cut off", m);
    // The product needs 64 bits, as 65535 x 65535 does not fit in 32. The limit also keeps the
    // pixel counts small enough for the narrowing in fixedFormatBytes.
    if (type == MODULE_IMAGE && (int64_t)w * h > kSpritePixelBufferSize) {
      return reject("image module %d of %d pixels is larger than the pixel buffers", m,
                    (jint)((int64_t)w * h > 0x7FFFFFFF ? 0x7FFFFFFF : (int64_t)w * h));
    }
    // The starts in the index pairs are 16-bit, so values beyond this number could not be
    // addressed.
    if (params.size() > (size_t)kMaxShapeValues)
      return reject("too many shape values at module %d", m);
    (*m_moduleType)[m] = (jbyte)type;
    (*m_moduleWidth)[m] = (jshort)w;
    (*m_moduleHeight)[m] = (jshort)h;
    (*m_moduleColour)[m] = colour;
  }
  // The number of shape values is known only after all modules are read, hence the copy from the
  // vectors. A sprite without shapes keeps both arrays null.
  if (!params.empty()) {
    m_shapeParams = newShortArray((jint)params.size());
    m_shapeParamIndex = newShortArray((jint)paramIndex.size());
    if (!m_shapeParams || m_shapeParams->m_length != (jint)params.size() || !m_shapeParamIndex ||
        m_shapeParamIndex->m_length != (jint)paramIndex.size()) {
      return reject("no room for the shape values");
    }
    for (size_t i = 0; i < params.size(); ++i) (*m_shapeParams)[(jint)i] = params[i];
    for (size_t i = 0; i < paramIndex.size(); ++i) (*m_shapeParamIndex)[(jint)i] = paramIndex[i];
  }
  m_moduleCount = count;
  return c.pos;
}

jint ASprite::readFrameModules(jint cursor, ByteArray* data) {
  if (cursor < 0) return -1;
  ByteCursor c{data, cursor};
  const jint count = c.s16();
  if (c.bad) return reject("frame-module count cut off");
  if (count <= 0) return c.pos;
  const bool wide = (m_flags & SPRITE_FLAG_WIDE_FRAMES) != 0;
  // One record is module, x, y and flags: 1 + 2 + 2 + 1 bytes when wide, else 4.
  if ((int64_t)count * (wide ? 6 : 4) > c.remaining()) {
    return reject("%d frame modules do not fit in %d bytes", count, c.remaining());
  }
  m_fmModule = newByteArray(count);
  m_fmX = newShortArray(count);
  m_fmY = newShortArray(count);
  m_fmFlags = newByteArray(count);
  if (!m_fmModule || m_fmModule->m_length != count || !m_fmX || m_fmX->m_length != count ||
      !m_fmY || m_fmY->m_length != count || !m_fmFlags || m_fmFlags->m_length != count) {
    return reject("no room for %d frame modules", count);
  }
  for (jint i = 0; i < count; ++i) {
    const jint module = c.u8();
    const jint x = c.offset(wide);
    const jint y = c.offset(wide);
    const jint flags = c.u8();
    // The module number is one unsigned byte, so frames can reach modules 0 to 255 only. After an
    // empty module section any frame module is refused.
    if (module >= m_moduleCount) {
      return reject("frame module %d names module %d", i, module);
    }
    (*m_fmModule)[i] = (jbyte)module;
    (*m_fmX)[i] = (jshort)x;
    (*m_fmY)[i] = (jshort)y;
    (*m_fmFlags)[i] = (jbyte)flags;
  }
  return c.bad ? reject("frame modules cut off") : c.pos;
}

jint ASprite::readFrames(jint cursor, ByteArray* data) {
  if (cursor < 0) return -1;
  ByteCursor c{data, cursor};
  const bool wide = (m_flags & SPRITE_FLAG_WIDE_FRAMES) != 0;
  const bool lists = (m_flags & SPRITE_FLAG_RECT_LISTS) != 0;
  const jint rectBytes = wide ? 8 : 4;
  jint listRects = 0;
  auto newRects = [wide](jint n) -> Array* {
    return wide ? static_cast<Array*>(newShortArray(n)) : static_cast<Array*>(newByteArray(n));
  };
  auto readRects = [&](Array* rects, jint n) {
    for (jint i = 0; i < 4 * n; ++i) {
      if (wide) {
        (*static_cast<ShortArray*>(rects))[i] = (jshort)c.s16();
      } else {
        (*static_cast<ByteArray*>(rects))[i] = (jbyte)c.u8();
      }
    }
  };
  if (lists) {
    const jint n = c.s16();
    if (c.bad) return reject("rectangle count cut off");
    if (n > 0) {
      if ((int64_t)n * rectBytes > c.remaining()) {
        return reject("%d rectangles do not fit in %d bytes", n, c.remaining());
      }
      m_frameRectList = newRects(4 * n);
      if (!m_frameRectList || m_frameRectList->m_length != 4 * n) {
        return reject("no room for %d rectangles", n);
      }
      readRects(m_frameRectList, n);
      listRects = n;
    }
  }
  const jint count = c.s16();
  if (c.bad) return reject("frame count cut off");
  if (count <= 0) return c.pos;
  const bool stored = !(m_flags & SPRITE_FLAG_MEASURE_FRAMES);
  // A frame record is 4 bytes, or 5 with the rectangle count. The stored rectangles come after all
  // records, not inside them, but are included so that one test covers both.
  if ((int64_t)count * ((lists ? 5 : 4) + (stored ? rectBytes : 0)) > c.remaining()) {
    return reject("%d frames do not fit in %d bytes", count, c.remaining());
  }
  m_frameModuleCount = newByteArray(count);
  m_frameFirstModule = newShortArray(count);
  // One entry more than there are frames: entry f is where frame f's rectangles start and entry f
  // + 1 where they end. Counts 2, 0, 3 give 0, 2, 2, 5, and the last frame needs no special case.
  if (lists) m_frameRectStart = newShortArray(count + 1);
  if (!m_frameModuleCount || m_frameModuleCount->m_length != count || !m_frameFirstModule ||
      m_frameFirstModule->m_length != count ||
      (lists && (!m_frameRectStart || m_frameRectStart->m_length != count + 1))) {
    return reject("no room for %d frames", count);
  }
  const jint frameModules = m_fmModule ? m_fmModule->m_length : 0;
  jint rectSum = 0;
  for (jint f = 0; f < count; ++f) {
    const jint modules = c.u8();
    c.take(1);
    const jint first = c.s16();
    // The sum cannot overflow: first is at most 32767 and modules at most 255. A frame without
    // modules passes as long as first is not beyond the end.
    if (first < 0 || first + modules > frameModules) {
      return reject("frame %d uses frame modules beyond the %d there are", f, frameModules);
    }
    (*m_frameModuleCount)[f] = (jbyte)modules;
    (*m_frameFirstModule)[f] = (jshort)first;
    if (lists) {
      // Read as signed, so a frame has at most 127 rectangles; a byte from 128 up turns negative
      // and is refused.
      const jint rects = c.s8();
      if (rects < 0 || rectSum + rects > listRects) {
        return reject("frame %d names rectangles beyond the %d in the list", f, listRects);
      }
      (*m_frameRectStart)[f] = (jshort)rectSum;
      rectSum += rects;
    }
  }
  if (lists) (*m_frameRectStart)[count] = (jshort)rectSum;
  if (stored) {
    m_frameRects = newRects(4 * count);
    if (!m_frameRects || m_frameRects->m_length != 4 * count) {
      return reject("no room for %d frame rectangles", count);
    }
    readRects(m_frameRects, count);
  }
  return c.bad ? reject("frames cut off") : c.pos;
}

jint ASprite::readAFrames(jint cursor, ByteArray* data) {
  if (cursor < 0) return -1;
  ByteCursor c{data, cursor};
  const jint count = c.s16();
  if (c.bad) return reject("animation-frame count cut off");
  if (count <= 0) return c.pos;
  const bool wide = (m_flags & SPRITE_FLAG_WIDE_AFRAMES) != 0;
  if ((int64_t)count * (wide ? 7 : 5) > c.remaining()) {
    return reject("%d animation frames do not fit in %d bytes", count, c.remaining());
  }
  m_afFrame = newByteArray(count);
  m_afTime = newByteArray(count);
  m_afX = newShortArray(count);
  m_afY = newShortArray(count);
  m_afFlags = newByteArray(count);
  if (!m_afFrame || m_afFrame->m_length != count || !m_afTime || m_afTime->m_length != count ||
      !m_afX || m_afX->m_length != count || !m_afY || m_afY->m_length != count || !m_afFlags ||
      m_afFlags->m_length != count) {
    return reject("no room for %d animation frames", count);
  }
  const jint frames = getFrameCount();
  for (jint i = 0; i < count; ++i) {
    const jint frame = c.u8();
    // Counted in units of s_animTimeUnit; QXLibPlayer::getFrameDuration reads the byte as unsigned
    // and multiplies.
    const jint time = c.u8();
    const jint x = c.offset(wide);
    const jint y = c.offset(wide);
    const jint flags = c.u8();
    // The entries already written are not undone here; the -1 makes load clear the whole sprite.
    if (frame >= frames) return reject("animation frame %d names frame %d", i, frame);
    (*m_afFrame)[i] = (jbyte)frame;
    (*m_afTime)[i] = (jbyte)time;
    (*m_afX)[i] = (jshort)x;
    (*m_afY)[i] = (jshort)y;
    (*m_afFlags)[i] = (jbyte)flags;
  }
  return c.bad ? reject("animation frames cut off") : c.pos;
}

jint ASprite::readAnims(jint cursor, ByteArray* data) {
  if (cursor < 0) return -1;
  ByteCursor c{data, cursor};
  const jint count = c.s16();
  if (c.bad) return reject("animation count cut off");
  if (count <= 0) return c.pos;
  if ((int64_t)count * 4 > c.remaining()) {
    return reject("%d animations do not fit in %d bytes", count, c.remaining());
  }
  m_animFrameCount = newByteArray(count);
  m_animFirstFrame = newShortArray(count);
  if (!m_animFrameCount || m_animFrameCount->m_length != count || !m_animFirstFrame ||
      m_animFirstFrame->m_length != count) {
    return reject("no room for %d animations", count);
  }
  const jint aframes = m_afFrame ? m_afFrame->m_length : 0;
  for (jint a = 0; a < count; ++a) {
    const jint frames = c.u8();
    c.take(1);
    const jint first = c.s16();
    // This is the check that lets the player index the animation-frame arrays by first frame plus
    // m_frame. An animation of 0 frames is accepted and simply does not play.
    if (first < 0 || first + frames > aframes) {
      return reject("animation %d uses animation frames beyond the %d there are", a, aframes);
    }
    (*m_animFrameCount)[a] = (jbyte)frames;
    (*m_animFirstFrame)[a] = (jshort)first;
  }
  return c.bad ? reject("animations cut off") : c.pos;
}

jint ASprite::readPalettesAndImages(jint cursor, ByteArray* data) {
  if (cursor < 0) return -1;
  ByteCursor c{data, cursor};
  const jint format = c.u16();
  const jint count = c.u8();
  jint colours = c.u8();
  // The byte cannot hold 256, so 0 stands for it.
  if (colours == 0) colours = 256;
  if (c.bad) return reject("palette header cut off");
  if (count > kSpriteMaxPalettes) {
    return reject("%d palettes, at most %d are possible", count, kSpriteMaxPalettes);
  }
  // With an unknown format no entry bytes are consumed: the palettes are made but not filled, and
  // the pixel format is read from the very next bytes.
  const bool known = format == PALETTE_8888 || format == PALETTE_4444 ||
                     format == PALETTE_5515 || format == PALETTE_6505;
  const jint entryBytes = format == PALETTE_8888 ? 4 : 2;
  if (known && (int64_t)count * colours * entryBytes > c.remaining()) {
    return reject("%d palettes of %d colours do not fit in the entry", count, colours);
  }
  if (!m_palettes) m_palettes = newObjectArray(0, kSpriteMaxPalettes);
  if (!m_palettes || m_palettes->m_length != kSpriteMaxPalettes) {
    return reject("no room for the palette table");
  }
  // Set before the palettes exist; if one of them fails, load resets both the count and the table.
  m_paletteCount = count;
  m_colourCount = colours;
  for (jint p = 0; p < count; ++p) {
    IntArray* pal = newIntArray(colours);
    if (!pal || pal->m_length != colours) return reject("no room for palette %d", p);
    (*m_palettes)[p] = pal;
    if (!known) continue;
    for (jint i = 0; i < colours; ++i) {
      const uint32_t v = (uint32_t)(format == PALETTE_8888 ? c.u32() : c.u16());
      (*pal)[i] = convertColour(format, v, this);
    }
  }
  const jint pixelFormat = c.u16();
  if (c.bad) return reject("pixel format cut off");
  if (pixelFormat == PIXELS_UNDEFINED) return reject("pixel format 0xA640 cannot be decoded");
  if (!knownPixelFormat(pixelFormat)) return reject("unknown pixel format 0x%04X", pixelFormat);
  m_pixelFormat = (jshort)pixelFormat;
  // The alpha of this format lies in the pixel data, so the palette entries cannot show it and the
  // flags are set outright.
  if (pixelFormat == PIXELS_RUNS_ALPHA) {
    m_hasTransparency = true;
    m_hasPartialAlpha = true;
  }
  if (pixelFormat == PIXELS_PACKED_RUNS) {
    // The index takes the low bits of each byte and the run length the rest: 16 colours give 4
    // bits, mask 15 and runs of up to 16 pixels. With 256 colours no bits remain and each byte is
    // one pixel.
    m_runBits = indexBits(colours);
    m_runMask = (1 << m_runBits) - 1;
  }

  // First pass: the length of each module's data and its offset in the concatenation.
  m_moduleDataOffset = newIntArray(m_moduleCount);
  if (!m_moduleDataOffset || m_moduleDataOffset->m_length != m_moduleCount) {
    return reject("no room for %d module offsets", m_moduleCount);
  }
  const bool longLengths = (m_flags & SPRITE_FLAG_LONG_DATA_LENGTH) != 0;
  std::vector<jint> lengths((size_t)m_moduleCount);
  std::vector<jint> starts((size_t)m_moduleCount);
  jint total = 0;
  for (jint m = 0; m < m_moduleCount; ++m) {
    const jint length = longLengths ? c.u32() : c.s16();
    if (c.bad) return reject("length of module %d's data cut off", m);
    // A long length of 2 GB or more arrives as a negative number and is refused here. As each
    // length fits in what is left of the data, total cannot exceed the data's own length and
    // cannot overflow.
    if (length < 0 || length > c.remaining()) {
      return reject("module %d's data of %d bytes runs past the entry", m, length);
    }
    // Kept as an index, not a pointer, because the allocation of m_pixelData comes in between.
    starts[(size_t)m] = c.pos;
    lengths[(size_t)m] = length;
    (*m_moduleDataOffset)[m] = total;
    total += length;
    c.take(length);
  }
  // Second pass: the bytes, copied once the array exists (its allocation may move data's body).
  m_pixelData = newByteArray(total);
  if (!m_pixelData || m_pixelData->m_length != total) {
    return reject("no room for %d bytes of pixel data", total);
  }
  if (total > 0) {
    // Both pointers are taken after that allocation and are used to the end of this block, so
    // nothing in between may allocate.
    uint8_t* to = static_cast<uint8_t*>(m_pixelData->m_body);
    const uint8_t* from = static_cast<const uint8_t*>(data->m_body);
    for (jint m = 0; m < m_moduleCount; ++m) {
      std::memcpy(to + (*m_moduleDataOffset)[m], from + starts[(size_t)m],
                  (size_t)lengths[(size_t)m]);
    }
    // Every image module's data must hold all of its pixels.
    for (jint m = 0; m < m_moduleCount; ++m) {
      const int64_t n = (int64_t)moduleWidth(m) * moduleHeight(m);
      if ((*m_moduleType)[m] != MODULE_IMAGE || n == 0) continue;
      const jint at = (*m_moduleDataOffset)[m];
      const jint length = lengths[(size_t)m];
      bool complete;
      const jint fixed = fixedFormatBytes(pixelFormat, n);
      if (fixed >= 0) {
        // Surplus bytes are accepted; only too few are an error.
        complete = length >= fixed;
      } else {
        const jint colourEnd = runStreamEnd(to, at, length, pixelFormat, m_runBits, n);
        // The alpha stream follows the colours in the same block of data and must cover all n
        // pixels within what the colours left over.
        complete = colourEnd >= 0 && (pixelFormat != PIXELS_RUNS_ALPHA ||
                                      alphaStreamComplete(to, colourEnd, at + length, n));
      }
      if (!complete) return reject("module %d's %d bytes do not hold its pixels", m, length);
    }
  } else {
    // No bytes at all is fine for a sprite made of shapes, empty modules or images of size 0.
    for (jint m = 0; m < m_moduleCount; ++m) {
      if ((*m_moduleType)[m] == MODULE_IMAGE && moduleWidth(m) * moduleHeight(m) > 0) {
        return reject("image module %d has no pixel data", m);
      }
    }
  }
  return c.pos;
}

ASprite* ASprite::createFromPackEntry(jint entry, jint paletteMask, jint paletteMode,
                                      jint paletteParam, jboolean buildImages, jboolean freeData,
                                      ByteArray* skipModules) {
  ASprite* sprite = newSpriteFromEntry(entry);
  if (!sprite) return nullptr;
  // Each set bit selects a palette: mask 5 handles palettes 0 and 2 and stops once the remaining
  // bits are 0. The limit of 32 ends the loop for a mask with bit 31 set.
  for (jint p = 0; p < 32 && jushr(paletteMask, p) != 0; ++p) {
    if (!((paletteMask >> p) & 1)) continue;
    // The palette is changed before the images for it are built, not after.
    applyPaletteMode(sprite, p, paletteMode, paletteParam);
    if (!buildImages) continue;
    if (!skipModules) {
      sprite->buildModuleImages(p, 0, -1);
    } else {
      for (jint m = 0; m < sprite->m_moduleCount; ++m) {
        // A non-zero entry skips its module. skipModules may be shorter than the module count;
        // modules past its end are built.
        if (m >= skipModules->m_length || (*skipModules)[m] == 0)
          sprite->buildModuleImages(p, m, m);
      }
    }
  }
  // The raw data goes only when images were asked for; otherwise it is kept for building them
  // later.
  if (buildImages && freeData) dropRawData(sprite);
  return sprite;
}

ASprite* ASprite::createFromPackEntryFrames(jint entry, jint paletteMask, jint paletteMode,
                                            jint paletteParam, jboolean buildImages,
                                            jboolean freeData, IntArray* frames) {
  ASprite* sprite = newSpriteFromEntry(entry);
  if (!sprite) return nullptr;
  for (jint p = 0; p < 32 && jushr(paletteMask, p) != 0; ++p) {
    if (!((paletteMask >> p) & 1)) continue;
    applyPaletteMode(sprite, p, paletteMode, paletteParam);
    // Unlike the variant for whole sprites, which builds all modules when it gets no skip list, a
    // null frames builds no images.
    if (!buildImages || !frames) continue;
    for (jint i = 0; i < frames->m_length; ++i) sprite->buildFrameImages(p, (*frames)[i]);
  }
  if (buildImages && freeData) dropRawData(sprite);
  return sprite;
}

jint ASprite::getFrameCount() const {
  return m_frameModuleCount ? m_frameModuleCount->m_length : 0;
}

jint ASprite::getAnimCount() const { return m_animFrameCount ? m_animFrameCount->m_length : 0; }

jint ASprite::getAFrameCount(jint anim) const {
  // Answering 0 for a number out of range is what QXLibPlayer::frameCount relies on to stand still
  // on an animation the sprite lacks.
  if (anim < 0 || anim >= getAnimCount()) return 0;
  return (uint8_t)(*m_animFrameCount)[anim];
}

jint ASprite::rectValue(Array* rects, jint i) {
  if (rects->m_classId == kClass_ShortArray) {
    const jshort v = (*static_cast<ShortArray*>(rects))[i];
    // Elements 0 and 1 of a rectangle are the signed position, 2 and 3 the unsigned size, so i
    // must count from a rectangle's start. The byte 0xF0 is -16 as an x but 240 as a width.
    return (i & 3) >= 2 ? (jint)(uint16_t)v : (jint)v;
  }
  const jbyte v = (*static_cast<ByteArray*>(rects))[i];
  return (i & 3) >= 2 ? (jint)(uint8_t)v : (jint)v;
}

jint ASprite::getFrameHeight(jint frame) const {
  // The length is tested as well because m_frameRects is a separate array from the one that gives
  // the frame count, and it can be null while frames exist.
  if (!hasFrame(frame) || !m_frameRects || m_frameRects->m_length < 4 * (frame + 1)) return 0;
  return rectValue(m_frameRects, 4 * frame + 3);
}

jint ASprite::getFrameWidth(jint frame) const {
  if (!hasFrame(frame) || !m_frameRects || m_frameRects->m_length < 4 * (frame + 1)) return 0;
  return rectValue(m_frameRects, 4 * frame + 2);
}

IntArray* ASprite::palette(jint p) const {
  // Checks the table as well as the count, since dropRawData removes the table and leaves the
  // count.
  if (!m_palettes || p < 0 || p >= m_paletteCount || p >= m_palettes->m_length) return nullptr;
  Object* pal = (*m_palettes)[p];
  return pal && pal->m_classId == kClass_IntArray ? static_cast<IntArray*>(pal) : nullptr;
}

// m_fontScale is a factor in 256ths: 384 turns 10 into 3840 >> 8 = 15, and 256 changes nothing.
// The shift rounds down, so at 128 a v of -1 stays -1. A negative scale, as set at creation, means
// unscaled.
jint ASprite::scaled(jint v) const { return m_fontScale >= 0 ? jshr(jmul(v, m_fontScale), 8) : v; }
