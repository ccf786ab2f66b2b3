// Level data: the reader of a level entry, its header, the bunch grid, the blocks of the level
// types and the level start.
//
// Every level is one entry of its world's level pack (s_levelPackNames[world], entry = the
// level's index in the world). The entry is parsed front to back through the shared data cursor
// (game/framework/data_cursor.h), little-endian and signed, in passes made at different moments:
//
//   loadLevel         reads the entry into s_levelData and parses the header; the body starts at
//                     s_levelDataBodyPos
//   readLevelMode0Data  scans the bunch types of a grid level for the optional sprites
//   startLevel        parses the block of the level type, the colour script and the trigger rules
//   loadLevelData     re-reads the entry and its grid for a later wave
//
// The entry, in order:
//
//   header  s8 level type 0..8, s8 flags (bit 0: every colour shown from the start), s16 theme,
//           2 x (s8, s8, s16) not used, s8 colour-script repeats (-1 for ever), s8 HUD countdown,
//           s8 not used, s8 collectible index (-1 none), i32 not used, i32 grade-2 time ms,
//           i32 time bonus, i32 d (grade-1 time = grade-2 time + d), s8 weighted-pick chance,
//           s8 its restart value, s8 its step, 22 x s8 pick weights, i32 n, n x i32 level
//           parameters (13 are kept), i32 m intro messages, m x message, 9 bytes not used,
//           i32 k won-round messages, k x message, i32 j lost-round messages, j x message
//   message s16 text (game text 480 + value), s16 icon kind + 1, 4 x s8 not used, 1 byte skipped
//   block   by the level type:
//     0, 3  grid: s8 B bunches; per bunch s16 x, s16 y (thousandths of the play area), s8 wave,
//           s8 bunch type, s8 p1, s8 p2, s8 p3, s16 p4, s8 p5, i32 n, n x bubble
//           bubble: s8 column, s8 row, s8 kind, i32 flags
//     1     none
//     2     stages: s8 rows made at the start, i32 S, S x 25-byte stage record
//     4     paths: i32 W, W x (s16 x, s16 y); i32 P, per path i32 L, L x (s8 waypoint, s16 ms);
//           s8 movers, s8 targets, i32 Q, Q x s8 mover sequence
//     5     templates; i32 N, N x s16 row y; i32 targets, i32 speed, i32 spacing, i32 shortest
//           and i32 longest item delay
//     6     templates; i32 D, D x (s8 template, i32 ms, s16 x, s8 speed); s8 penalty, s8 targets
//     7     templates; i32 interval, i32 delay, s16 speed, i32 R, R x s8 template
//     8     track: s16 x, s16 y, s16 speed, i32 M, M x s8 move, i32 K, K x (s8 kind, s16 flags)
//     templates: s8 T, per template i32 n, n x bubble
//   colour script  i32 n, n x s8 kinds, the first shot first
//   trigger rules  i32 N, N x 7 i32 (flags, repeat, set, clear, rising, falling, event code)
//
// Level entries are untrusted. Every count is checked: a count that asks for more bytes than the
// entry still holds is cut to what is there, and a count above the capacity of its table reads
// all of its records and keeps those that fit; both are logged. A parameter count above 13 is
// read whole (the values past the thirteenth are dropped), so what follows is read from its own
// place. When the wave holds more bubbles than the pool, the grid stops placing bubbles, logs
// once and reads on to the end of its records. A divisor from the data that is 0 is refused
// (logged, taken as 1). An index that the data gives into a table is checked before it is used.
//
// The grid's bunches are the board's clusters and its bubbles come from the board's pool; the
// operations of the level rules, the bosses and the HUD that these parsers call stand as one-line
// scaffolding that names the issue that builds each.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;

// Level types (the first byte of the header).
inline constexpr jint kLevelTypeGrid = 0;
inline constexpr jint kLevelTypeBoss = 1;
inline constexpr jint kLevelTypeStages = 2;
inline constexpr jint kLevelTypeDescending = 3;
inline constexpr jint kLevelTypePaths = 4;
inline constexpr jint kLevelTypeScrolling = 5;
inline constexpr jint kLevelTypeDrops = 6;
inline constexpr jint kLevelTypeRows = 7;
inline constexpr jint kLevelTypeTrack = 8;

// Bit 0 of the level flags: every colour is shown from the start.
inline constexpr jint kLevelFlagColoursShown = 0x01;

// Bubble kinds and flag bits the level parsers act on.
inline constexpr jint kBubbleKindSpecial = 36;
inline constexpr jint kBubbleKindCollectible = 37;
inline constexpr jint kBubbleKindCollectible2 = 38;
inline constexpr jint kBubbleKindShell = 39;
inline constexpr jint kBubbleFlagGoal0 = 0x20;
inline constexpr jint kBubbleFlagGoal1 = 0x40;
inline constexpr jint kBubbleFlagGoal2 = 0x80;
inline constexpr jint kBubbleFlagCollectible = 0x800;
inline constexpr jint kBubbleFlagCollectible2 = 0x1000;
inline constexpr jint kBubbleFlagDirty = 0x40000;
inline constexpr jint kBubbleFlagRing = 0x400000;

// Capacities of the level tables.
inline constexpr jint kOptionalSpriteCount = 7;
inline constexpr jint kBunchParamCount = 5;
inline constexpr jint kBunchBubbleCapacity = 180;
inline constexpr jint kSpecialSlotCapacity = 5;
inline constexpr jint kStageCapacity = 20;
inline constexpr jint kTimedRowCapacity = 12;
inline constexpr jint kChainCapacity = 10;
inline constexpr jint kWalkerCount = 3;
inline constexpr jint kType2RowWidth = 11;

// The look that a later wave's bubbles start with, and its transition state.
inline constexpr jint kLaterWaveLookState = 9;

struct cGameLevels {
  // ---- reader and header ----

  // Parses the header at the cursor into the header's statics; leaves the cursor after it.
  static void parseLevelHeader(ByteArray* data);
  // The cursor to the body; for a level of type 0 the scan of its bunch types.
  static void readLevelMode0Data();
  // Scans the bunch grid at the cursor and marks the optional sprites its bunch types need.
  static void readLevelObjectTypes(ByteArray* data);
  // Re-reads the current level's entry, its header and, for types 0 and 3, its grid for the wave
  // s_gridWave. s_levelData and s_levelDataBodyPos stay as they are.
  static void loadLevelData();
  // The first-time load of level in world: the entry into s_levelData, the waves reset, the
  // header parsed and the body's position kept. An entry that is missing, cannot be read or
  // whose header cannot be a level's (shorter than a header without parameters or messages, a
  // level type outside 0..8, a negative count or one whose records pass the entry's end) is
  // logged and refused: s_levelUnplayable is raised and an empty level is loaded in its place.
  static void loadLevel(jint level, jint world);
  // Whether data's header can be a level's (see loadLevel); logs why not, naming level and world.
  static bool headerIsPlayable(ByteArray* data, jint level, jint world);

  // ---- grid ----

  // Builds the bunches of the grid at the cursor for the wave s_gridWave.
  static void parseLevelGrid(ByteArray* data);
  // The grid, then the start state of the descending field.
  static void parseLevelType3(ByteArray* data);

  // ---- blocks of the other level types ----

  static void readRowTemplates(ByteArray* data);
  static void parseLevelParams(ByteArray* data);
  static void parseLevelType4(ByteArray* data);
  static void parseLevelType5(ByteArray* data);
  static void parseLevelType6(ByteArray* data);
  static void parseLevelType7(ByteArray* data);
  // Reads the track block into the track's statics; the chain of bunches on it is not built yet.
  static void parseLevelType8(ByteArray* data);

  // ---- level start ----

  // Builds the field from the level body: the pool and the bunches, the block of the level type,
  // the colour script and the trigger rules.
  static void startLevel();
  // The field's walls, the boss, the round's counters and the actors of the play screen; ends in
  // play phase 0.
  static void initLevelStage2();
  // The trigger rules at the cursor: each record stored repeat times while the table has room.
  static void loadTriggers(ByteArray* data);

  // ---- special-bubble slots ----

  // Five empty special-bubble slots.
  static void createSpecialSlots();
};
