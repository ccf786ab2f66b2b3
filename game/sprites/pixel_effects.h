// Pixel effects: a set of effect bits that change how sprite modules reach the screen for the
// paints that follow, one parameter array per effect, and the drawing path that transforms a
// module's ARGB pixels and draws them scaled by a per cent with nearest-neighbour sampling.
//
// The game uses effect 11, the scale (PIXEL_EFFECT_SCALE): its parameters are an int[3] whose
// element 1 is the scale in per cent (100 draws at the module's size). A scaled block is drawn in
// horizontal strips through drawRGB from one of the two shared pixel buffers, so painting with
// an effect allocates nothing. Full-screen effects (bits 0-6 and 9, with a screen-size back
// buffer) exist behind s_fullScreenEffectsAllowed, which the game leaves off.
//
// The effect state is statics of the game (s_pixelEffects, s_pixelEffectParams, ...), which
// belong to the class QXPixEffects; the operations are the game canvas class's (see the note in
// game/framework/pack_reader.h).
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"

class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

inline constexpr jint PIXEL_EFFECT_SCALE = 11;
// Effects that module painting sends down the effect path.
inline constexpr jint PIXEL_EFFECTS_MODULE_MASK = 0xDE0;
// Effects that first transform the module's pixels themselves.
inline constexpr jint PIXEL_EFFECTS_TRANSFORM_MASK = 0xD80;
// Effects that need full-screen effects, and those that ask for the back buffer.
inline constexpr jint PIXEL_EFFECTS_FULL_SCREEN_MASK = 0x27F;
inline constexpr jint PIXEL_EFFECTS_BACK_BUFFER_MASK = 0x1F;
inline constexpr jint kPixelEffectCount = 12;

// The owner of the effect statics; it has no instances.
class QXPixEffects : public Object {
 public:
  static constexpr jint kClassId = kClass_QXPixEffects;
  explicit QXPixEffects(jint classId = kClassId) : Object(classId) {}
};

struct cGamePixelEffects {
  // No effect on, the time at 0, the parameter table with effect 11 at {-1, 100, -1}, the back
  // buffer when full-screen effects are allowed; s_pixelEffectsReady = 1.
  static void initPixelEffects();
  // Turns effect on (effects of 32 and above set no bit); full-screen effects are dropped while
  // they are not allowed. reset restores the effect's parameters.
  static void setPixelEffect(jint effect, jboolean reset);
  static jboolean isPixelEffectSet(jint effect);
  static void resetPixelEffectParams(jint effect);
  static jboolean isBackBufferNeeded();
  // Advances s_pixelEffectTime by dt; with the back buffer in use, points the frame's Graphics at
  // it.
  static void updatePixelEffects(jint dt);

  // The effect path of an image module: the Image's w x h pixels read into s_decodeBuffer, then
  // applyPixelEffects.
  static IntArray* getImageEffectPixels(javax_microedition_lcdui_Graphics* g,
                                        javax_microedition_lcdui_Image* img, jint x, jint y,
                                        jint w, jint h, jint flags, jboolean transparency);
  // The effect path of decoded pixels: answers pixels for the caller to draw (s_effectWidth x
  // s_effectHeight, processAlpha s_effectAlpha), or null when it has drawn them itself or draws
  // nothing.
  static IntArray* applyPixelEffects(javax_microedition_lcdui_Graphics* g, IntArray* pixels,
                                     jint x, jint y, jint w, jint h, jint flags,
                                     jboolean transparency);
  // Draws the w x h block src scaled by percent (one pixel more than the scaled size in each
  // direction) in strips built in buf; answers null. A block whose size cannot be drawn from the
  // buffers draws nothing (logged).
  static IntArray* drawScaledRGB(javax_microedition_lcdui_Graphics* g, IntArray* src,
                                 IntArray* buf, jint x, jint y, jint w, jint h, jint percent,
                                 jboolean processAlpha);

  // The per cent of the scale effect (element 1 of its parameters), 100 when it has none.
  static jint scalePercent();
  // Whether the scale effect's bit is on.
  static bool scaleEffectOn();
};
