// Effect groups: sparkles, bursts, trails and swirls. A group is an emitter at a point that,
// following one effect definition, emits entries (particles) for a while; each entry moves, ages
// and is painted as one frame of a small particle animation. There are 50 groups of 60 entry
// slots (the slots of group g are g x 60 .. g x 60 + 59), all fixed storage made by the class
// initialiser; emission reuses dead slots and allocates nothing.
//
// Units: positions in 24.8 fixed point (256 = a pixel), times in ms of frame time (s_frameMs),
// angles in 256 steps per turn unless given in degrees, velocities in 24.8 pixels per ms.
//
// Group definition (a row of s_effectGroupDefs, tag-1 record of the effect data):
//   0 emission angle (degrees)   1 angle spread   2 gravity (px/s^2)   3 horizontal drag (px/s^2)
//   4 speed (px/s; orbit: degrees/s)   5 speed spread   6 entries per emission
//   7 emission interval (ms)   8 entry slots used (<= 60)   9 emission duration (ms)
//   10 mode   11 random spread of the emission x (px)
// Entry definition (the row of s_effectEntryDefs with the same index, tag-2 record):
//   0 particle sprite slot 0..2 (s_effectAnimPlayers)   1 its animation   2 life (ms)
//   3 life spread (per cent in the data, ms once loaded)   4, 5 a value and its spread
// Modes: 0, 2 (first emission one interval late), 3 (a random palette 0..2 per entry), 5 and any
// other: ballistic, entries age and fall; 1 homing: entries chase the group's point and never
// age; 4 orbit: entries circle the point on a radius growing to 20..29 px and never age, and fly
// straight out once the group is released (word 8).
//
// Group words (s_effectGroups rows): 0, 1 the point (px)   2 emission timer   3 emission time left
//   4 active   5 definition   6 the starter's parameter   7 palettes of mode 3   8 released flag
//   9 entry slots used (scalable)   10 owner (-1 none; otherwise reserved while inactive)
// Entry words (s_effectEntries rows): 0, 1 position   2, 3 velocity (orbit: maximum radius and
//   angular speed)   4 life left (negative: dead)   5 animation   6 (0)   7 ms per animation frame
//   8 angle   9 palette   10 orbit radius
//
// Effect data (loadEffectDefinitions), read through the data cursor: records of u8 tag, then for
// tags 1 and 2 a u8 count and count little-endian s16 values; any other tag is one byte. The
// data is untrusted: a record running past the end ends the data, and a record longer than the
// last record of its tag (which sizes the rows) or an entry definition before any group
// definition is refused with a log line. Bad group or definition indices are ignored (start
// refuses them), and every word of a definition the data leaves out reads as 0.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;

inline constexpr jint kEffectGroupCount = 50;
inline constexpr jint kEffectSlotsPerGroup = 60;
// More live entries than this in one frame share the work out equally between the groups.
inline constexpr jint kEffectEntryLimit = 1000;
inline constexpr jint kParticleSprites = 3;
// The particle sprites are sprite-table slots 6, 7 and 8.
inline constexpr jint kFirstParticleSprite = 6;

// Effect modes (group definition word 10).
inline constexpr jint EFFECT_MODE_BALLISTIC = 0;
inline constexpr jint EFFECT_MODE_HOMING = 1;
inline constexpr jint EFFECT_MODE_DELAYED = 2;
inline constexpr jint EFFECT_MODE_PALETTES = 3;
inline constexpr jint EFFECT_MODE_ORBIT = 4;

// Words of a group row.
inline constexpr jint EFFECT_GROUP_X = 0;
inline constexpr jint EFFECT_GROUP_Y = 1;
inline constexpr jint EFFECT_GROUP_TIMER = 2;
inline constexpr jint EFFECT_GROUP_TIME_LEFT = 3;
inline constexpr jint EFFECT_GROUP_ACTIVE = 4;
inline constexpr jint EFFECT_GROUP_DEF = 5;
inline constexpr jint EFFECT_GROUP_PARAM = 6;
inline constexpr jint EFFECT_GROUP_PALETTES = 7;
inline constexpr jint EFFECT_GROUP_RELEASED = 8;
inline constexpr jint EFFECT_GROUP_SLOTS = 9;
inline constexpr jint EFFECT_GROUP_OWNER = 10;

struct cGameEffects {
  // Builds s_effectGroupDefs and s_effectEntryDefs from the effect data.
  static void loadEffectDefinitions(ByteArray* data);
  // The first free group started at (x, y) with definition def; -1 when none is free or there
  // is no such definition. param < 0 takes the definition's angle.
  static jint startEffectGroup(jint x, jint y, jint def, jint param, jint owner);
  // Ends emission and kills the group's entries; the group ends at its next step.
  static void stopEffectGroup(jint group);
  // Stops the group and gives up its owner's reservation, so it can be started again.
  static void giveBackEffectGroup(jint group);
  static jboolean isEffectGroupActive(jint group);
  // Adds the group's live entries to s_liveEffectEntries.
  static void countEffectGroupEntries(jint group);
  // Slots used := the definition's slots x num / den.
  static void scaleEffectGroupEntries(jint group, jint num, jint den);
  // One frame of every active group.
  static void updateEffectGroups();
  static void updateEffectGroup(jint group);
  // One emission of the group.
  static void emitTweenParticles(jint group);
  // Paints the group's live entries in palette (mode 3: each entry's own).
  static void paintEffectGroup(jint group, jint palette);
  // Once the particle sprites are loaded: one looping player per animation of each (made once),
  // then every group reset (inactive, no owner, entries dead).
  static void createSpriteAnimPlayers();
};
