// Fuzz target: sprites, created from a stored and from a compressed pack entry as the game
// creates them, with the options of the creation calls (palette alpha modes, module Images of
// every palette, Images of listed frames only, raw data dropped, modules skipped), then painted
// frame by frame and animation frame by animation frame under several transforms onto a small
// canvas, measured, tiled, drawn scaled and through a blended palette. The input is the entry's
// content (without its flag byte).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "fuzz/lzma_entry.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/asprite.h"
#include "game/sprites/pixel_effects.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

const char* const kPackName = "sprites";
constexpr jint kCanvasWidth = 64;
constexpr jint kCanvasHeight = 48;
// Painted at both ends of the canvas and in its middle, so that modules are clipped every way.
constexpr jint kPlaces[][2] = {{kCanvasWidth / 2, kCanvasHeight / 2}, {-3, 5}, {60, 44}};
constexpr jint kTransforms[] = {0, 1, 6, 7};
// Frames and animations past these are painted the same way as the first ones.
constexpr jint kMostFrames = 48;
constexpr jint kMostAnims = 8;
constexpr jint kMostAFrames = 16;
// Frame modules painted per sprite: one paint may decode a whole 40,000-pixel module, and a
// small entry can place the same big module 255 times in each of its frames. Past the budget a
// sprite paints no more, so that a valid but costly sprite is not taken for a hang.
constexpr jint kPaintBudget = 2000;

struct Painter {
  javax_microedition_lcdui_Graphics* g;
  IntArray* box;  // int[4] for the measurements and rectangles
  jint budget = kPaintBudget;

  // Takes n frame-module paints off the budget; false (nothing taken) when they do not fit.
  bool spend(jint n) {
    if (n > budget) return false;
    budget -= n;
    return true;
  }

  jint mostFrameModules(ASprite* s) const {
    jint most = 0;
    for (jint f = 0; f < s->getFrameCount(); ++f) {
      if (s->frameModuleCount(f) > most) most = s->frameModuleCount(f);
    }
    return most;
  }

  void paintFrames(ASprite* s) {
    const jint frames = s->getFrameCount();
    for (jint f = 0; f < frames && f < kMostFrames; ++f) {
      const jint cost = s->frameModuleCount(f);
      for (jint t : kTransforms) {
        if (!spend(cost * 3)) return;
        for (const auto& at : kPlaces) s->paintFrame(g, f, at[0], at[1], t);
        s->measureFrame(box, f, 5, -5, t);
        s->getFrameRect(f, 0, box, t);
        s->getFrameRect(f, 1, box, t);
      }
      s->getFrameWidth(f);
      s->getFrameHeight(f);
    }
    // Indices the sprite does not have.
    s->paintFrame(g, frames, 0, 0, 0);
    s->paintFrame(g, -1, 0, 0, 0);
    s->measureFrame(box, frames, 0, 0, 0);
  }

  void paintAnimations(ASprite* s) {
    const jint cost = mostFrameModules(s);
    for (jint a = 0; a < s->getAnimCount() && a < kMostAnims; ++a) {
      const jint aframes = s->getAFrameCount(a);
      for (jint af = 0; af < aframes && af < kMostAFrames; ++af) {
        for (jint t : kTransforms) {
          if (!spend(cost)) return;
          s->paintAFrame(g, a, af, kPlaces[0][0], kPlaces[0][1], t);
          s->getAFrameBounds(box, a, af, 0, 0, t);
          s->getAFrameRect(a, af, 0, box, t, true);
        }
      }
      s->paintAFrame(g, a, aframes, 0, 0, 0);
    }
    s->paintAFrame(g, s->getAnimCount(), 0, 0, 0, 0);
  }

  // Frame 0 repeated across the canvas both ways, as backgrounds are drawn.
  void tile(ASprite* s) {
    if (s->getFrameCount() < 1) return;
    const jint w = s->getFrameWidth(0), h = s->getFrameHeight(0);
    const jint cost = s->frameModuleCount(0);
    if (h > 0 && spend(cost * (kCanvasHeight / h + 2))) {
      s->tileFrameVertical(0, 3, 0, kCanvasHeight - 1, 7);
    }
    if (w > 0 && spend(cost * (kCanvasWidth / w + 2))) {
      s->tileFrameHorizontal(0, 0, 9, kCanvasWidth - 1, -5);
    }
  }

  // Frame 0 and the first animation frame with the scale effect at percent.
  void paintScaled(ASprite* s, jint percent) {
    StaticClass* st = getStatics();
    cGamePixelEffects::setPixelEffect(PIXEL_EFFECT_SCALE, false);
    ObjectArray* table = st->s_pixelEffectParams;
    if (table && table->m_length > PIXEL_EFFECT_SCALE) {
      auto* params = static_cast<IntArray*>((*table)[PIXEL_EFFECT_SCALE]);
      if (params && params->m_length >= 2) (*params)[1] = percent;
    }
    if (s->getFrameCount() > 0 && spend(s->frameModuleCount(0) * 2)) {
      s->paintFrame(g, 0, 10, 10, 0);
      s->paintFrame(g, 0, 10, 10, 5);
    }
    if (s->getAFrameCount(0) > 0 && spend(mostFrameModules(s))) {
      s->paintAFrame(g, 0, 0, 20, 20, 2);
    }
    st->s_pixelEffects &= ~(1 << PIXEL_EFFECT_SCALE);
  }

  void paintAll(ASprite* s) {
    if (!s) return;
    paintFrames(s);
    paintAnimations(s);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cGamePixelEffects::initPixelEffects();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes entry = {0};
  entry.insert(entry.end(), data, data + size);
  fuzz::installArchive({{kPackName, fuzz::buildPack({entry, fuzz::compressedEntry(data, size)})}});
  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's pack had the same name
  cGamePacks::openPack(fuzz::newString(kPackName));

  javax_microedition_lcdui_Image* canvas =
      javax_microedition_lcdui_Image::createImage(kCanvasWidth, kCanvasHeight);
  javax_microedition_lcdui_Graphics* g = canvas ? newGraphics(canvas) : nullptr;
  IntArray* box = newIntArray(4);
  s->s_drawGraphics = g;
  if (g && box) {
    // Module Images for every palette, painted in the first and the last palette, then through
    // a palette blended between them and at another blend amount.
    Painter painter{g, box};
    ASprite* sprite = ASprite::createFromPackEntry(0, 0xFFFF, 0, 0, true, false, nullptr);
    if (sprite) {
      painter.paintAll(sprite);
      painter.tile(sprite);
      if (sprite->m_paletteCount > 1) {
        sprite->m_currentPalette = sprite->m_paletteCount - 1;
        painter.paintFrames(sprite);
      }
      const jint blended =
          sprite->makeBlendedPalette(0, sprite->m_paletteCount - 1, 96, true, false);
      if (blended >= 0) {
        sprite->m_currentPalette = blended;
        painter.paintFrames(sprite);
        sprite->setBlendAmount(200);  // each module's Image is built again at its next paint
        painter.paintFrames(sprite);
      }
      sprite->m_currentPalette = 0;
      painter.paintScaled(sprite, 100);
      painter.paintScaled(sprite, 175);
    }

    // From the compressed entry, with the palettes' alpha set and no Images: every paint
    // decodes the module's pixels into the shared buffers (and transforms them there).
    Painter decoded{g, box};
    sprite = ASprite::createFromPackEntry(1, 0xFFFF, 1, 0x80, false, false, nullptr);
    if (sprite) {
      decoded.paintAll(sprite);
      decoded.paintScaled(sprite, 250);
      decoded.paintScaled(sprite, 30);
      sprite->makeBlendedPalette(0, (jint)0xFF336699, 128, false, true);
      sprite->m_currentPalette = sprite->m_blendPalette;
      decoded.paintFrames(sprite);
    }

    // Images of the listed frames only, alpha from the last palette, the raw data dropped.
    Painter listed{g, box};
    IntArray* frames = newIntArray(5);
    if (frames) {
      const jint wanted[] = {0, 1, 2, 255, -1};
      for (jint i = 0; i < 5; ++i) (*frames)[i] = wanted[i];
      listed.paintAll(ASprite::createFromPackEntryFrames(0, 3, 2, 0, true, true, frames));
    }

    // Images of the modules that the skip list leaves (it is shorter than some sprites).
    Painter skipped{g, box};
    ByteArray* skip = newByteArray(6);
    if (skip) {
      for (jint i = 0; i < skip->m_length; ++i) (*skip)[i] = (jbyte)(i & 1);
      skipped.paintAll(ASprite::createFromPackEntry(0, 1, 0, 0, true, false, skip));
    }
  }
  s->s_drawGraphics = nullptr;
  cGamePacks::closeResourceStream();
  fuzz::endInput();
  return 0;
}
