// The game canvas class's operations over the sprite table: text in one of the game's fonts and
// the screen positions that a layout sprite's rectangles give (see the note in
// game/framework/pack_reader.h on cGame's operations).
#pragma once

#include "runtime/jtypes.h"

class ASprite;
class String;

// Sprite-table slots named here.
inline constexpr jint kLayoutSprite = 13;

struct cGameSprites {
  // text in font s_sprites[font] on s_drawGraphics, after selecting palette when the font has
  // it; the palette stays selected. Nothing when the slot holds no sprite.
  static void drawFontString(jint font, jint palette, String* text, jint x, jint y, jint anchor);
  // x and y of rectangle i + 8 of frame 0 of the layout sprite (0 without it).
  static jint getLayoutRectX(jint i);
  static jint getLayoutRectY(jint i);

  // The sprite in table slot slot, or null.
  static ASprite* spriteAt(jint slot);
  static jint layoutRectValue(jint i, jint element);
};
