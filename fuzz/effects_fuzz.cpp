// Fuzz target: the effect definitions, read from the input as the game reads pack #75's first
// entry, then every definition started at a few places, stepped over frames of several lengths
// and painted with the bundled particle sprites onto a small canvas. The input is the entry's
// content (the records, without the pack's flag byte).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/game_math.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/asprite.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/pixel_effects.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The string constant that names the effect pack of the bundled archive.
constexpr jint kEffectPackConstant = 75;
constexpr jint kCanvasWidth = 64;
constexpr jint kCanvasHeight = 48;
// Definitions past this many are read but not started: each is started the same way.
constexpr jint kMostDefinitions = 8;
// Frame times in ms: a still frame, the game's frame, a long one, the longest the game measures.
constexpr jint kFrameTimes[] = {0, 40, 40, 250, 1000, 40, 40, 40};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cGamePixelEffects::initPixelEffects();
  StaticClass* s = getStatics();
  // The particle sprites the definitions draw with, from the bundled archive (kept for every
  // input: the sprite table is a root).
  cGamePacks::openPack(getConstString(kEffectPackConstant));
  for (jint i = 0; i < kParticleSprites; ++i) {
    ASprite* sprite = ASprite::createFromPackEntry(1 + i, 0xFFFF, 0, 0, true, false, nullptr);
    if (s->s_sprites && kFirstParticleSprite + i < s->s_sprites->m_length) {
      (*s->s_sprites)[kFirstParticleSprite + i] = sprite;
    }
  }
  cGamePacks::closeResourceStream();
  cGameEffects::createSpriteAnimPlayers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StaticClass* s = getStatics();
  cGameMath::seedRandom(1);
  cGameEffects::loadEffectDefinitions(fuzz::newByteArrayOf(data, size));
  javax_microedition_lcdui_Image* canvas =
      javax_microedition_lcdui_Image::createImage(kCanvasWidth, kCanvasHeight);
  s->s_drawGraphics = canvas ? newGraphics(canvas) : nullptr;

  const jint definitions = s->s_effectGroupDefs ? s->s_effectGroupDefs->m_length : 0;
  for (jint def = -1; def <= definitions && def < kMostDefinitions; ++def) {
    cGameEffects::startEffectGroup(kCanvasWidth / 2, kCanvasHeight / 2, def, -1, -1);
    cGameEffects::startEffectGroup(-5, kCanvasHeight + 5, def, def * 45, -1);
  }
  for (jint dt : kFrameTimes) {
    s->s_frameMs = dt;
    cGameEffects::updateEffectGroups();
    if (!s->s_drawGraphics) continue;
    for (jint g = 0; g < kEffectGroupCount; ++g) {
      if (cGameEffects::isEffectGroupActive(g)) {
        cGameEffects::paintEffectGroup(g, g % 8);
        cGameEffects::countEffectGroupEntries(g);
      }
    }
  }
  for (jint g = 0; g < kEffectGroupCount; ++g) cGameEffects::giveBackEffectGroup(g);
  s->s_drawGraphics = nullptr;
  fuzz::endInput();
  return 0;
}
