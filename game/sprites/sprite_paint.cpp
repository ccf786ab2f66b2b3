// Sprite painting: modules (Images drawn through drawImage or drawRegion, decoded pixels through
// drawRGB, shapes through the Graphics), frame modules and frames with the composed transforms,
// animation frames, the measuring mode, frame rectangles, tiling and pixel-block transforms.
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The composition tables replace the low three bits of a flags value; without a table (the
// class initialiser has not run) the flags pass unchanged.
jint compose(IntArray* table, jint flags) {
  if (!table || table->m_length < 8) return flags;
  // Bits above the low three are carried over: flags 9 looks up entry 1 and puts bit 8 back.
  return (*table)[flags & 7] | (flags & ~7);
}

// Turns the low three flag bits into the transform number drawRegion takes; without a table the
// answer is 0, which draws the Image as it is.
jint drawRegionTransform(jint flags) {
  IntArray* table = getStatics()->s_transformTable;
  if (!table || table->m_length < 8) return 0;
  return (*table)[flags & 7];
}

void widenBounds(jint x, jint y, jint w, jint h) {
  StaticClass* s = getStatics();
  if (x < s->s_boundsMinX) s->s_boundsMinX = x;
  if (y < s->s_boundsMinY) s->s_boundsMinY = y;
  if (jadd(x, w) > s->s_boundsMaxX) s->s_boundsMaxX = jadd(x, w);
  if (jadd(y, h) > s->s_boundsMaxY) s->s_boundsMaxY = jadd(y, h);
}

// The limits start inside out, so the first module measured sets all four. If no module is
// measured, these extreme values are what endMeasuring hands out.
void beginMeasuring() {
  StaticClass* s = getStatics();
  s->s_computeBoundsMode = 1;
  s->s_boundsMinX = s->s_boundsMinY = 0x7FFFFFFF;
  s->s_boundsMaxX = s->s_boundsMaxY = (jint)0x80000000;
}

void endMeasuring(IntArray* out) {
  StaticClass* s = getStatics();
  // The mode is cleared before out is checked: left on, it would make image modules widen the
  // bounds instead of being drawn.
  s->s_computeBoundsMode = 0;
  if (!out || out->m_length < 4) return;
  (*out)[0] = s->s_boundsMinX;
  (*out)[1] = s->s_boundsMinY;
  (*out)[2] = s->s_boundsMaxX;
  (*out)[3] = s->s_boundsMaxY;
}

}  // namespace

// The index holds pairs of module number and start position in m_shapeParams. -1 means the module
// has no entry, and the callers then skip the shape.
jint ASprite::findShapeParams(jint module) const {
  if (!m_shapeParamIndex) return -1;
  for (jint i = 0; i + 1 < m_shapeParamIndex->m_length; i += 2) {
    if ((*m_shapeParamIndex)[i] == module) return (*m_shapeParamIndex)[i + 1];
  }
  return -1;
}

// Shapes are drawn straight away when there is a Graphics. Other modules pass the measuring mode,
// the blend rebuild and the clip test in turn, and are then drawn from the palette's Image if
// there is one, or else from decoded pixels. Either source goes through the pixel effects when a
// module effect is on.
void ASprite::paintModule(javax_microedition_lcdui_Graphics* g, jint m, jint x, jint y,
                          jint flags) {
  if (!hasModule(m)) {
    logMessage("ASprite: paint of module %d of %d", m, m_moduleCount);
    return;
  }
  StaticClass* s = getStatics();
  const jint w = moduleWidth(m);
  const jint h = moduleHeight(m);
  const bool turned = (flags & 4) != 0;
  const jint w2 = turned ? h : w;
  const jint h2 = turned ? w : h;
  const jint type = (*m_moduleType)[m];

  // Measuring passes no Graphics, so a shape then skips this block and reaches the bounds code
  // below, just as an image does.
  if (type != MODULE_IMAGE && g) {
    const jint colour = (*m_moduleColour)[m];
    g->setColor(colour);
    switch (type) {
      case MODULE_RECT:
        g->drawRect(x, y, w2, h2);
        break;
      case MODULE_FILLED_RECT: {
        const uint32_t alpha = (uint32_t)colour >> 24;
        if (alpha != 0 && alpha != 0xFF && s->s_drawGraphics) s->s_drawGraphics->setColor(colour);
        g->fillRect(x, y, w2, h2);
        break;
      }
      case MODULE_ARC:
      case MODULE_FILLED_ARC: {
        const jint p = findShapeParams(m);
        if (p < 0 || !m_shapeParams || p + 2 > m_shapeParams->m_length) break;
        const jint start = (*m_shapeParams)[p];
        const jint arc = (*m_shapeParams)[p + 1];
        if (type == MODULE_ARC) {
          g->drawArc(x, y, w, h, start, arc);
        } else {
          g->fillArc(x, y, w, h, start, arc);
        }
        break;
      }
      case MODULE_TRIANGLE:
      case MODULE_FILLED_TRIANGLE: {
        const jint p = findShapeParams(m);
        if (p < 0 || !m_shapeParams || p + 4 > m_shapeParams->m_length) break;
        // The first corner is (x, y) itself and the parameters are offsets from it: 10, 0, 5, 8 at
        // (20, 30) give the corners (20, 30), (30, 30) and (25, 38).
        const jint x1 = jadd(x, (*m_shapeParams)[p]);
        const jint y1 = jadd(y, (*m_shapeParams)[p + 1]);
        const jint x2 = jadd(x, (*m_shapeParams)[p + 2]);
        const jint y2 = jadd(y, (*m_shapeParams)[p + 3]);
        if (type == MODULE_TRIANGLE) {
          g->drawLine(x, y, x1, y1);
          g->drawLine(x1, y1, x2, y2);
          g->drawLine(x, y, x2, y2);
        } else {
          g->fillTriangle(x, y, x1, y1, x2, y2);
        }
        break;
      }
      default:  // empty
        break;
    }
    return;
  }

  // Comes before the clip test and the blend rebuild, so modules outside the clip are measured too
  // and no Images are built for it.
  if (s->s_computeBoundsMode) {
    widenBounds(x, y, w2, h2);
    return;
  }
  if (!g) return;  // only measuring paints without a Graphics

  // Images of the blend palette are rebuilt one module at a time, when a module is painted whose
  // recorded amount differs from the current one. The amount is narrowed to jbyte because the
  // table holds bytes: 200 is stored as -56, and an unnarrowed comparison would rebuild at each
  // paint.
  if (m_currentPalette == m_blendPalette && m_blendAmountByModule &&
      m < m_blendAmountByModule->m_length &&
      (*m_blendAmountByModule)[m] != (jbyte)m_blendAmount) {
    const jboolean collect = s->s_gcDuringSpriteLoad;
    s->s_gcDuringSpriteLoad = false;
    buildModuleImages(m_currentPalette, m, m);
    s->s_gcDuringSpriteLoad = collect;
    if (m_blendAmountByModule) (*m_blendAmountByModule)[m] = (jbyte)m_blendAmount;
  }

  if (w2 < 1 || h2 < 1) return;
  const bool scaling = cGamePixelEffects::scaleEffectOn();
  jint drawnW = w2, drawnH = h2;
  if (scaling) {
    // This size serves only the clip test below. Scaled drawing covers one pixel more: at 150
    // percent a width of 400 gives 600 here but 601 columns on the canvas. The strict comparison
    // with the left and top clip edges keeps that last column or row from being lost.
    const jint p = cGamePixelEffects::scalePercent();
    drawnW = jdiv(jmul(w2, p), 100);
    drawnH = jdiv(jmul(h2, p), 100);
  }
  const int64_t cx = g->getClipX(), cy = g->getClipY();
  if ((int64_t)x + drawnW < cx || (int64_t)y + drawnH < cy || x >= cx + g->getClipWidth() ||
      y >= cy + g->getClipHeight()) {
    return;
  }
  if (!(m_flags & (SPRITE_FLAG_IMAGES | SPRITE_FLAG_PIXEL_DATA))) return;

  javax_microedition_lcdui_Image* img = nullptr;
  if (m_moduleImages && m_currentPalette >= 0 && m_currentPalette < m_moduleImages->m_length) {
    ObjectArray* images = static_cast<ObjectArray*>((*m_moduleImages)[m_currentPalette]);
    if (images && m < images->m_length) {
      img = static_cast<javax_microedition_lcdui_Image*>((*images)[m]);
    }
  }
  const bool effects =
      s->s_pixelEffectsAllowed && (s->s_pixelEffects & PIXEL_EFFECTS_MODULE_MASK) != 0;
  // The size and alpha are read from the statics after the effect has run, since it may change the
  // size of the block. A null result leaves nothing to draw here.
  auto drawResult = [&](IntArray* pixels) {
    if (!pixels) return;
    g->drawRGB(pixels, 0, s->s_effectWidth, x, y, s->s_effectWidth, s->s_effectHeight,
               s->s_effectAlpha);
  };
  if (img) {
    if (effects) {
      drawResult(cGamePixelEffects::getImageEffectPixels(g, img, x, y, w, h, flags,
                                                          m_hasTransparency));
      return;
    }
    const jint t = drawRegionTransform(flags);
    if (t != 0) {
      g->drawRegion(img, 0, 0, img->getWidth(), img->getHeight(), t, x, y, 0);
    } else {
      g->drawImage(img, x, y, 0);
    }
    return;
  }
  IntArray* pixels = getModulePixels(m);
  if (!pixels) return;
  if (effects) {
    drawResult(cGamePixelEffects::applyPixelEffects(g, pixels, x, y, w, h, flags,
                                                     m_hasTransparency));
    return;
  }
  // w2 and h2 are the size after the transform, which is also the row length drawRGB needs. The
  // result may be one of the two shared buffers, so it is drawn at once.
  if (flags & 7) pixels = transformPixels(pixels, w2, h2, flags);
  if (!pixels) return;
  g->drawRGB(pixels, 0, w2, x, y, w2, h2, m_hasTransparency);
}

void ASprite::paintFrameModule(javax_microedition_lcdui_Graphics* g, jint frame, jint index,
                               jint x, jint y, jint flags) {
  if (!hasFrame(frame) || index < 0 || index >= frameModuleCount(frame)) {
    logMessage("ASprite: paint of frame module %d of frame %d", index, frame);
    return;
  }
  StaticClass* s = getStatics();
  const jint k = (*m_frameFirstModule)[frame] + index;
  const jint m = (uint8_t)(*m_fmModule)[k];
  jint f = (uint8_t)(*m_fmFlags)[k];
  jint ox = (*m_fmX)[k];
  jint oy = (*m_fmY)[k];
  const bool turned = (f & 4) != 0;
  const jint w2 = turned ? moduleHeight(m) : moduleWidth(m);
  const jint h2 = turned ? moduleWidth(m) : moduleHeight(m);
  if (flags & 1) {
    // Mirrors the module's box about the frame's origin, which needs its width: offset 3 and width
    // 10 cover 3 to 13, and mirrored -13 to -3, so the offset becomes -13.
    ox = -(w2 + ox);
    f = compose(s->s_flipXTransform, f);
  }
  if (flags & 2) {
    oy = -(h2 + oy);
    f = compose(s->s_flipYTransform, f);
  }
  if (flags & 4) {
    // A quarter turn clockwise, applied after the flips because it works on their offsets. A 10 x
    // 6 box at (3, 2) becomes 6 x 10 at (-8, 3). The new x is kept aside because oy is overwritten
    // first.
    const jint turnedX = -(h2 + oy);
    oy = ox;
    ox = turnedX;
    f = compose(s->s_rotateTransform, f);
  }
  // The offsets shrink or grow by the same percentage as the modules, so the parts of a frame stay
  // together.
  if (cGamePixelEffects::scaleEffectOn()) {
    const jint p = cGamePixelEffects::scalePercent();
    ox = jdiv(jmul(ox, p), 100);
    oy = jdiv(jmul(oy, p), 100);
  }
  paintModule(g, m, jadd(x, ox), jadd(y, oy), f & 15);
}

void ASprite::paintFrame(javax_microedition_lcdui_Graphics* g, jint frame, jint x, jint y,
                         jint flags, jint, jint) {
  if (!hasFrame(frame)) {
    logMessage("ASprite: paint of frame %d of %d", frame, getFrameCount());
    return;
  }
  const jint count = frameModuleCount(frame);
  // Modules are painted in index order, so a later one covers an earlier one where they overlap.
  for (jint i = 0; i < count; ++i) paintFrameModule(g, frame, i, x, y, flags);
}

void ASprite::paintAFrame(javax_microedition_lcdui_Graphics* g, jint anim, jint aframe, jint x,
                          jint y, jint flags, jint hx, jint hy) {
  if (aframe < 0 || aframe >= getAFrameCount(anim)) {
    logMessage("ASprite: paint of animation frame %d of animation %d", aframe, anim);
    return;
  }
  StaticClass* s = getStatics();
  const jint k = (*m_animFirstFrame)[anim] + aframe;
  const jint frame = (uint8_t)(*m_afFrame)[k];
  jint ox = (*m_afX)[k];
  jint oy = (*m_afY)[k];
  jint f = (*m_afFlags)[k] & 15;
  if (flags & 1) {
    // Unlike in paintFrameModule no width enters here: this offset places the frame's origin, and
    // the modules are mirrored about that origin when the frame is painted with the composed
    // flags.
    ox = -ox;
    f = compose(s->s_flipXTransform, f);
  }
  if (flags & 2) {
    oy = -oy;
    f = compose(s->s_flipYTransform, f);
  }
  if (flags & 4) {
    const jint turnedX = -oy;
    oy = ox;
    ox = turnedX;
    f = compose(s->s_rotateTransform, f);
  }
  paintFrame(g, frame, jadd(x, ox), jadd(y, oy), f, hx, hy);
}

void ASprite::getFrameRect(jint frame, jint index, IntArray* out, jint flags) {
  if (!m_frameRectStart || !out || out->m_length < 4 || !hasFrame(frame)) return;
  const jint start = (*m_frameRectStart)[frame];
  // A frame's rectangles run up to the start of the next frame's. With starts 0, 2, 5, frame 1 has
  // three, and its index 1 begins at value 4 x (2 + 1) = 12.
  const jint n = (*m_frameRectStart)[frame + 1] - start;
  if (n <= 0 || index < 0 || index >= n || !m_frameRectList) {
    for (jint i = 0; i < 4; ++i) (*out)[i] = 0;
    return;
  }
  const jint at = 4 * (start + index);
  const jint x = rectValue(m_frameRectList, at);
  const jint y = rectValue(m_frameRectList, at + 1);
  const jint w = rectValue(m_frameRectList, at + 2);
  const jint h = rectValue(m_frameRectList, at + 3);
  (*out)[0] = (flags & 1) ? -(x + w) : x;
  (*out)[1] = (flags & 2) ? -(y + h) : y;
  (*out)[2] = w;
  (*out)[3] = h;
}

void ASprite::getAFrameRect(jint anim, jint aframe, jint index, IntArray* out, jint flags,
                            jboolean addOffset) {
  if (aframe < 0 || aframe >= getAFrameCount(anim)) return;
  const jint k = (*m_animFirstFrame)[anim] + aframe;
  const jint frame = (uint8_t)(*m_afFrame)[k];
  // A flip in the animation frame and the same flip asked for by the caller cancel out: 1 ^ 1 is
  // 0.
  getFrameRect(frame, index, out, ((*m_afFlags)[k] & 15) ^ flags);
  if (addOffset && out && out->m_length >= 4) {
    (*out)[0] = jadd((*out)[0], (*m_afX)[k]);
    (*out)[1] = jadd((*out)[1], (*m_afY)[k]);
  }
}

// Paints without a Graphics so that the modules only widen the shared bounds. The frame is checked
// here because paintFrame would log a bad one; out then receives the starting extremes.
void ASprite::measureFrame(IntArray* out, jint frame, jint x, jint y, jint flags) {
  beginMeasuring();
  if (hasFrame(frame)) paintFrame(nullptr, frame, x, y, flags);
  endMeasuring(out);
}

void ASprite::getAFrameBounds(IntArray* out, jint anim, jint aframe, jint x, jint y, jint flags) {
  beginMeasuring();
  if (aframe >= 0 && aframe < getAFrameCount(anim)) paintAFrame(nullptr, anim, aframe, x, y, flags);
  endMeasuring(out);
}

void ASprite::tileFrameVertical(jint frame, jint x, jint yFrom, jint yTo, jint offset) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  const jint h = getFrameHeight(frame);
  if (!g || h < 1) return;  // a frame of no height would never advance
  g->setClip(0, yFrom, s->s_screenWidth, jadd(jsub(yTo, yFrom), 1));
  // Finds a tile position in step with yFrom + offset, then moves it up if it lies below yFrom.
  // With height 10, yFrom 5 and offset 3 this gives 8, then -2, so tiles go at -2, 8, 18. The
  // 64-bit y keeps the loop from overflowing when yTo is near the largest int.
  int64_t y = jrem(jadd(yFrom, offset), h);
  if (y > yFrom) y -= h;
  for (; y <= yTo; y += h) paintFrame(g, frame, x, (jint)y, 0);
  // The clip is reset to the whole screen, not to what it was before, so a caller with a clip of
  // its own must set it again.
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
}

void ASprite::tileFrameHorizontal(jint frame, jint xFrom, jint y, jint xTo, jint offset) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  const jint w = getFrameWidth(frame);
  if (!g || w < 1) return;
  g->setClip(xFrom, 0, jadd(jsub(xTo, xFrom), 1), s->s_screenHeight);
  int64_t x = jrem(jadd(xFrom, offset), w);
  // With width 8, xFrom 4 and offset 2 the first tile moves from 6 to -2, so the strip is covered
  // from its left edge.
  if (x > xFrom) x -= w;
  for (; x <= xTo; x += w) paintFrame(g, frame, (jint)x, y, 0);
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
}

// w and h are the size of the result. It is written to whichever shared buffer does not hold src,
// and stays valid only until that buffer is used again; with no transform bits src itself comes
// back.
IntArray* ASprite::transformPixels(IntArray* src, jint w, jint h, jint flags) {
  if ((flags & 7) == 0) return src;
  if (!src || w < 0 || h < 0) return nullptr;
  const int64_t n = (int64_t)w * h;
  IntArray* decode = decodeBuffer();
  IntArray* transform = transformBuffer();
  IntArray* dst = src == decode ? transform : decode;
  if (!dst || n > dst->m_length || n > src->m_length || dst == src) return nullptr;
  const jint* in = src->data();
  jint* out = dst->data();
  // With bit 2 the source block is h wide and w high.
  for (jint dy = 0; dy < h; ++dy) {
    for (jint dx = 0; dx < w; ++dx) {
      jint si;
      switch (flags & 7) {
        case 1: si = dy * w + (w - 1 - dx); break;
        case 2: si = (h - 1 - dy) * w + dx; break;
        case 3: si = (h - 1 - dy) * w + (w - 1 - dx); break;
        // Turns clockwise. For a 2 x 3 result the source is 3 wide and 2 high, and pixel (0, 0)
        // reads index (2 - 1 - 0) x 3 + 0 = 3, the source's bottom left corner.
        case 4: si = (w - 1 - dx) * h + dy; break;
        case 5: si = (w - 1 - dx) * h + (h - 1 - dy); break;
        case 6: si = dx * h + dy; break;
        default: si = dx * h + (h - 1 - dy); break;  // 7
      }
      out[dy * w + dx] = in[si];
    }
  }
  return dst;
}

jint cGameSprites::getLayoutRectX(jint i) { return layoutRectValue(i, 0); }

jint cGameSprites::getLayoutRectY(jint i) { return layoutRectValue(i, 1); }

jint cGameSprites::layoutRectValue(jint i, jint element) {
  StaticClass* s = getStatics();
  ASprite* sprite = spriteAt(kLayoutSprite);
  IntArray* out = s->s_rectScratch;
  if (!sprite || !out || out->m_length < 4) return 0;
  // Layout rectangles start at number 8 of frame 0, so i = 2 reads rectangle 10. The scratch array
  // is shared and overwritten by each call, which is why a single value is returned.
  sprite->getFrameRect(0, jadd(i, 8), out, 0);
  return (*out)[element];
}

ASprite* cGameSprites::spriteAt(jint slot) {
  ObjectArray* table = getStatics()->s_sprites;
  if (!table || slot < 0 || slot >= table->m_length) return nullptr;
  Object* o = (*table)[slot];
  // The class is compared before the cast, so a slot that holds another kind of object counts as
  // empty.
  return o && o->m_classId == kClass_ASprite ? static_cast<ASprite*>(o) : nullptr;
}
