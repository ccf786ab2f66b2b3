// The game data loaders: the tables of the board, the levels, the menus and the tutorials, each
// read from an entry of a resource pack named by a string constant and parsed through the data
// cursor (data_cursor.h) into statics. The loading chain runs them in its steps; the init state
// (handleInitState) loads the math tables and makes the tables of the start-up.
//
//   game tables (#115)  entry 0: eight big-endian arrays: a dropped short[] (the colour kinds are
//                       always 7..28), short[] event codes and short[] the bubble kinds they
//                       give the loaded bubble, byte[] hex dx, dy and opposite direction, a
//                       spare byte[], short[] combo thresholds; entry 1: int[] sine quarter,
//                       byte[] arc tangent
//   ramp (#132), bosses (#202)  i32 n, n x 3 signed bytes (world, level, value)
//   world music (#136)  i32 n, n x (world, level-map music, play music, final-level music), the
//                       sound ids less 4, kept at the world's index
//   tutorials (#229)    entry 0: i32 n, n x (world, level, tutorial); i32 m, m x (s8 tutorial,
//                       s8 step, s16 ray angle, s16 ray angle); entry 1: i32 scripts, per script
//                       i32 m and m (s16 text + 1, s16 centre y) pairs: the steps' pairs (two a
//                       step), then the end message
//   hints (entry 1 of the open pack)  per world 0, 1, ...: i32 n, n x (s16 text, s16 icon kind)
// All numbers but the game tables' arrays are little-endian.
//
// Pack data is untrusted: a count that is negative or asks for more records than the entry
// still holds is cut to what is there (logged), a record whose index lies outside its table is
// skipped (logged), and a block longer than the table it fills is cut without moving the blocks
// after it. A missing entry leaves empty tables, never null ones.
#pragma once
#include "runtime/jtypes.h"

class ByteArray;
class IntArray;
class javax_microedition_lcdui_Graphics;

// Pack string constants of the loaders.
inline constexpr jint kHintPackConstant = 67;
inline constexpr jint kGameTablePackConstant = 115;
inline constexpr jint kRampPackConstant = 132;
inline constexpr jint kWorldMusicPackConstant = 136;
inline constexpr jint kBossPackConstant = 202;
inline constexpr jint kTutorialPackConstant = 229;
inline constexpr jint kMathPackConstant = 264;
inline constexpr jint kTextEncodingConstant = 265;
inline constexpr jint kSoundTypeOtherConstant = 111;
inline constexpr jint kSoundWaveTagConstant = 112;
inline constexpr jint kSoundTypeWaveConstant = 113;
// The sounds: ids below kMusicSoundCount are music; each sound's head is its first bytes.
inline constexpr jint kMusicSoundCount = 13;
inline constexpr jint kSoundHeadSize = 24;
// The sprite table of the game, and the worlds whose maps carry hints.
inline constexpr jint kSpriteTableSize = 63;
inline constexpr jint kHintWorlds = 8;
// The colour kinds of the special bubbles, 7..28.
inline constexpr jint kFirstSpecialKind = 7;
inline constexpr jint kSpecialKindCount = 22;
inline constexpr jint kHexDirections = 6;

struct cGameData {
  static void loadGameTables();
  static void loadLevelRamp();
  static void loadWorldMusicTables();
  // Also clears the level's boss (s_bossType -1).
  static void loadBossTable();
  // The tutorials' levels and aim guides; clears the board's look flag and sets every goal flag.
  static void loadTutorialTables();
  // Tutorial script t; nothing (logged) when there is no script t, leaving the previous one.
  static void loadTutorial(jint t);
  // The hints of the current world (world 0 while no world is chosen on the map) from entry 1
  // of the pack the caller opened; none for a world outside 0..7.
  static void loadHintMessages();
  // The 38 sound players from entries 0..37 of the pack the caller opened, each realized and
  // prefetched; ids below 13 are music. A sound that cannot be read or played is logged and
  // leaves its player null, and the game goes on without it.
  static void loadSounds();
  // The boss type of (world, level), or -1 when it has none.
  static jint findTable2664Value(jint world, jint level);
  // The tutorial index of (world, level), or -1 when it has none.
  static jint findTable3572Value(jint world, jint level);
  // Handler of STATE_INIT: MSG_ENTER loads the math tables and makes the start-up's tables,
  // MSG_UPDATE asks for the splash.
  static void handleInitState(jint msg);
  // Graphics::drawRGB on g (nothing without g).
  static void drawRGB(javax_microedition_lcdui_Graphics* g, IntArray* rgb, jint offset,
                      jint scanLength, jint x, jint y, jint w, jint h, jboolean processAlpha);
  // Entry entry of the pack named by string constant packConstant, the stream closed after it;
  // null (logged) when it cannot be read.
  static ByteArray* readEntryOfPack(jint packConstant, jint entry);
  // The cursor's count of records of recordSize bytes, cut to the records the data still holds
  // (0 for a negative count); both logged with what.
  static jint readRecordCount(ByteArray* data, jint recordSize, const char* what);
};

// Installs handleInitState as the handler of STATE_INIT.
void installInitStateHandler();
