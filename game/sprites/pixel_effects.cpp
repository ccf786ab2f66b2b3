// Pixel effects: the effect bits and parameters, and the scaled drawing of module pixels.
#include "game/sprites/pixel_effects.h"

#include "game/sprites/asprite.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The start values for both initialization and reset; 100 per cent means that a scale just
// switched on changes nothing. Null when the array could not be made.
IntArray* newScaleParams() {
  IntArray* params = newIntArray(3);
  if (!params || params->m_length != 3) return nullptr;
  (*params)[0] = -1;
  (*params)[1] = 100;
  (*params)[2] = -1;
  return params;
}

// Answers null unless the table, its slot, the slot's class and the length all fit. This lets
// scalePercent read element 1 without a check of its own and fall back to 100.
IntArray* scaleParams() {
  ObjectArray* table = getStatics()->s_pixelEffectParams;
  if (!table || table->m_length <= PIXEL_EFFECT_SCALE) return nullptr;
  Object* params = (*table)[PIXEL_EFFECT_SCALE];
  if (!params || params->m_classId != kClass_IntArray) return nullptr;
  IntArray* ints = static_cast<IntArray*>(params);
  return ints->m_length >= 2 ? ints : nullptr;
}

// Effect 11 gives 0x800. Numbers outside 0..31 give 0, so setting them changes nothing and asking
// for them answers false.
jint effectBit(jint effect) { return effect >= 0 && effect < 32 ? jshl(1, effect) : 0; }

}  // namespace

void cGamePixelEffects::initPixelEffects() {
  StaticClass* s = getStatics();
  s->s_pixelEffects = 0;
  s->s_pixelEffectTime = 0;
  s->s_pixelEffectParams = newObjectArray(0, kPixelEffectCount);
  IntArray* params = newScaleParams();
  if (s->s_pixelEffectParams && s->s_pixelEffectParams->m_length == kPixelEffectCount) {
    (*s->s_pixelEffectParams)[PIXEL_EFFECT_SCALE] = params;
  }
  if (s->s_fullScreenEffectsAllowed) {
    s->s_backBufferImage =
        javax_microedition_lcdui_Image::createImage(s->s_screenWidth, s->s_screenHeight);
    // If the image could not be made, this is null and updatePixelEffects leaves the frame's
    // Graphics as they are.
    s->s_backBufferGraphics = s->s_backBufferImage ? s->s_backBufferImage->getGraphics() : nullptr;
  }
  s->s_backBufferEffects = 0;
  s->s_pixelEffectsReady = 1;
}

void cGamePixelEffects::setPixelEffect(jint effect, jboolean reset) {
  StaticClass* s = getStatics();
  const jint bit = effectBit(effect);
  s->s_pixelEffects |= bit;
  // The bit is set first and then taken out with the whole full-screen group. Effect 3 (0x8) lies
  // in that mask and goes again; effect 11 (0x800) does not and stays.
  if (!s->s_fullScreenEffectsAllowed && (bit & PIXEL_EFFECTS_FULL_SCREEN_MASK)) {
    s->s_pixelEffects &= ~PIXEL_EFFECTS_FULL_SCREEN_MASK;
  }
  // Recorded whether or not full-screen effects are allowed, which is why updatePixelEffects asks
  // for the permission as well.
  if (bit & PIXEL_EFFECTS_BACK_BUFFER_MASK) s->s_backBufferEffects |= bit;
  if (reset) resetPixelEffectParams(effect);
}

jboolean cGamePixelEffects::isPixelEffectSet(jint effect) {
  return (getStatics()->s_pixelEffects & effectBit(effect)) != 0;
}

// Only the scale has parameters to restore. It gets a new array, so one that a caller still holds
// is not changed.
void cGamePixelEffects::resetPixelEffectParams(jint effect) {
  if (effect != PIXEL_EFFECT_SCALE) return;
  ObjectArray* table = getStatics()->s_pixelEffectParams;
  if (!table || table->m_length <= PIXEL_EFFECT_SCALE) return;
  IntArray* params = newScaleParams();
  // Read again after the allocation, so the store goes into the table that the statics hold at
  // that moment.
  table = getStatics()->s_pixelEffectParams;
  if (params && table) (*table)[PIXEL_EFFECT_SCALE] = params;
}

jboolean cGamePixelEffects::isBackBufferNeeded() { return getStatics()->s_backBufferEffects != 0; }

void cGamePixelEffects::updatePixelEffects(jint dt) {
  StaticClass* s = getStatics();
  // All three conditions are needed: a recorded effect alone may come without permission or
  // without a buffer.
  if (isBackBufferNeeded() && s->s_fullScreenEffectsAllowed && s->s_backBufferGraphics) {
    s->s_frameGraphics = s->s_backBufferGraphics;
    s->s_drawGraphics = s->s_backBufferGraphics;
  }
  s->s_pixelEffectTime = jadd(s->s_pixelEffectTime, dt);
}

jint cGamePixelEffects::scalePercent() {
  IntArray* params = scaleParams();
  return params ? (*params)[1] : 100;
}

bool cGamePixelEffects::scaleEffectOn() {
  return (getStatics()->s_pixelEffects & effectBit(PIXEL_EFFECT_SCALE)) != 0;
}

IntArray* cGamePixelEffects::getImageEffectPixels(javax_microedition_lcdui_Graphics* g,
                                                  javax_microedition_lcdui_Image* img, jint x,
                                                  jint y, jint w, jint h, jint flags,
                                                  jboolean transparency) {
  IntArray* buffer = ASprite::decodeBuffer();
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass as fitting.
  if (!buffer || !img || w < 1 || h < 1 || (int64_t)w * h > buffer->m_length) return nullptr;
  img->getRGB(buffer, 0, w, 0, 0, w, h);
  return applyPixelEffects(g, buffer, x, y, w, h, flags, transparency);
}

IntArray* cGamePixelEffects::applyPixelEffects(javax_microedition_lcdui_Graphics* g,
                                               IntArray* pixels, jint x, jint y, jint w, jint h,
                                               jint flags, jboolean transparency) {
  StaticClass* s = getStatics();
  // Set before any early return; the sizes matter to the caller only when pixels come back.
  s->s_effectAlpha = transparency;
  s->s_effectWidth = w;
  s->s_effectHeight = h;
  // The mask contains the scale bit (0x800), so a scaled module is transformed here first and
  // scaled afterwards.
  if (s->s_pixelEffects & PIXEL_EFFECTS_TRANSFORM_MASK) {
    // With flag value 4 width and height change places: a 16 x 24 module goes on as 24 x 16, in
    // the transform, in the drawing and in the sizes left for the caller.
    if (flags & 4) {
      const jint t = w;
      w = h;
      h = t;
      s->s_effectWidth = w;
      s->s_effectHeight = h;
    }
    pixels = ASprite::transformPixels(pixels, w, h, flags);
    if (!pixels) return nullptr;
  }
  // Picks whichever shared buffer does not hold the pixels, because the strips are built while the
  // source is still being read; drawScaledRGB refuses to work on one and the same array.
  IntArray* buf =
      pixels == s->s_decodeBuffer ? ASprite::transformBuffer() : ASprite::decodeBuffer();
  if (scaleEffectOn()) {
    const jint p = scalePercent();
    // At full size the caller draws the pixels itself. Going through drawScaledRGB would make the
    // block one pixel larger each way.
    if (p == 100) return pixels;
    drawScaledRGB(g, pixels, buf, x, y, w, h, p, transparency);
  }
  return nullptr;
}

IntArray* cGamePixelEffects::drawScaledRGB(javax_microedition_lcdui_Graphics* g, IntArray* src,
                                           IntArray* buf, jint x, jint y, jint w, jint h,
                                           jint percent, jboolean processAlpha) {
  if (!g || !src || !buf || buf == src || w < 1 || h < 1) return nullptr;
  // 64-bit arithmetic keeps large sizes from overflowing. A width of 32 at 50 per cent gives 17,
  // and at 0 per cent still 1.
  const int64_t dw = (int64_t)w * percent / 100 + 1;
  const int64_t dh = (int64_t)h * percent / 100 + 1;
  // Only a negative per cent can lead here, since 0 already gives 1.
  if (dw < 1 || dh < 1) return nullptr;
  if (dw > buf->m_length) {
    logMessage("drawScaledRGB: a row of %lld pixels does not fit the strip buffer", (long long)dw);
    return nullptr;
  }
  // At least 1, because a row longer than the buffer was turned away above. A buffer of 1000
  // pixels holds 58 rows of 17.
  const jint rowsPerStrip = (jint)(buf->m_length / dw);
  jint rows = 0;
  int64_t stripY = y;
  for (int64_t r = 0; r < dh; ++r) {
    // Bodies read again for every row: the draw of the previous strip may have logged.
    const jint* in = src->data();
    jint* out = buf->data();
    // Nearest source row, rounded down: with h 32 and dh 17, row 16 reads source row 30. As r
    // stays below dh, the result stays below h.
    const int64_t sy = r * h / dh;
    jint* row = out + rows * dw;
    for (int64_t c = 0; c < dw; ++c) {
      const int64_t index = sy * w + c * w / dw;
      // A source array shorter than w x h yields 0 for the missing pixels instead of a read past
      // its end.
      row[c] = index < src->m_length ? in[index] : 0;
    }
    // The strip is full: draw it, move down by its rows and fill the buffer from the top again.
    if (++rows == rowsPerStrip) {
      g->drawRGB(buf, 0, (jint)dw, x, (jint)stripY, (jint)dw, rows, processAlpha);
      stripY += rows;
      rows = 0;
    }
  }
  // The last strip is usually only partly filled and has not been drawn by the loop; when the rows
  // came out even, none is left.
  if (rows > 0) g->drawRGB(buf, 0, (jint)dw, x, (jint)stripY, (jint)dw, rows, processAlpha);
  return nullptr;
}
