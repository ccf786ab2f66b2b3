// The level effects: the decorations a level's theme paints behind the board, and the thin
// sprite loaders of the game canvas class.
//
// Entry theme of the level-effect pack (string constant #259) is a list of records, read until
// the end of the entry and numbered from 1 (the number is the record's depth):
//
//   u8 kind, s16 x, s16 y, then
//   kind 1  s16 sprite entry, s16 animation, s16 palette: a looping actor on its own sprite,
//           entry s of the backdrop pack (#84) with palette p alone
//   kind 2  s16 slot, s16 animation, s16 palette: a looping actor on the shared sprite of #260
//   kind 3  the same on the shared sprite of #261 (slot 0 is the only slot of both)
//   kind 4  s16 width, s16 height, s16 colour index, s16 colour index: a gradient between two
//           of the screen colours
//   any other kind has no further fields.
//
// The shared sprites are loaded with every palette their records name. A retry of the level
// (reuse) loads no sprite: it keeps the shared sprites and the own sprite of the last load and
// spawns every actor again on them.
//
// The records are untrusted: a palette outside 0..31, a slot other than 0, a colour index
// outside the screen colours or a record cut short by the end of the entry is logged and
// skipped, and an actor is never given a missing sprite. A theme names at most one own-sprite
// actor; a second one replaces the first, which goes back to the pool.
#pragma once

#include "runtime/jtypes.h"

class ASprite;
class IntArray;

inline constexpr jint kLevelEffectPackConstant = 259;
inline constexpr jint kBackdropPackConstant = 84;
inline constexpr jint kGlimmerPackConstant = 260;
inline constexpr jint kSceneryPackConstant = 261;
inline constexpr jint kLevelEffectList = 4;

struct cGameLevelEffects {
  static void initLevelEffects(jboolean reuse, jint theme);
  // ASprite::createFromPackEntry (entry, paletteMask, 0, 0, ...) on the open pack.
  static ASprite* loadSprite(jint entry, jint paletteMask, jint buildImages, jint freeData);
  static ASprite* loadSpriteFrames(jint entry, jint paletteMask, jint buildImages, jint freeData,
                                   IntArray* frames);
};
