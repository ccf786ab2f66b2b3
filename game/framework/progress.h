// Saved progress and options: the two records the game keeps across runs, the progress tables
// they hold, and the recording of a won level.
//
// Each record is alone in a record store of its own, as record 1: the progress record in the
// store named by string constant #157, the options record in the one named by #160. Both are
// rewritten whole at every save (the store writes a temporary file and renames it into place, so
// a save cut short leaves the old record whole) and read once, by the start-up load.
//
// The progress record, n = s_collectibleCount (15 with the game's data). Byte fields hold the low
// 8 bits of their static and read back sign-extended (so -2 and -1 survive); 32-bit fields are
// little-endian and signed. There is no version or magic field.
//
//   0        s_mapWorld (-1 none)                 213        s_collectibles[0..n-1]
//   1..12    s_worldProgress[0..11]               213+n      s_stat0  (i32, bubbles popped)
//   13       s_highestWorld                       217+n      s_stat4  (i32, ms played)
//   14       s_progressReserved                   221+n      s_stat1  (i32, bubbles dropped)
//   15       s_menuHintPending                    225+n      s_stat2  (i32, scoring drops)
//   16..40   s_awards[0..24]                      229+n      s_stat3  (i32, targets hit)
//   41..208  s_levelStatus[w][k] at 41 + 14w + k  233+n      s_stat10 (i32, best boss-level time)
//   209      s_totalScore (i32)                   237+n      s_stat9  (i32, best other time)
//                                                 241+n      s_stat13 (i32, longest type-2 time)
//                                                 245+n..248+n  s_stat14, s_characterChoice,
//                                                            s_characterVariant,
//                                                            s_world0EndNoticeShown
//
// The fields end at byte 249 + n; the record is 264 bytes (249 + 15), or 249 + n when more
// collectibles are defined, so the buffer always holds every field. A length other than 264 is
// reported (string constant #156 and the length).
//
// The options record is one byte: 1 when the hints option (s_optionFlag) is on, 0 when it is
// off; any other value reads as off, with a log line.
//
// Saved files are untrusted. A progress record of any other length, or one holding a value that
// no game can have written (a world, map world, world progress, level status, character choice
// or flag outside its range), reads as missing: the load logs it and leaves the fresh game's
// values, and the file on the disk stays as it is until the next save writes over it. An empty
// or longer options record reads as missing too. Store errors never reach the game: a failed read
// reads as no record, and a failed write is logged (once until a write of that record succeeds
// again) and play goes on.
//
// The operations are the game canvas class's; see the note in pack_reader.h.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;
class IntArray;
class String;

// The layout's sizes: fixed bytes besides the collectibles, the record's usual length, the
// tables' shapes.
inline constexpr jint kProgressFixedBytes = 249;
inline constexpr jint kProgressRecordLength = 264;
inline constexpr jint kProgressWorlds = 12;
inline constexpr jint kLevelStatusColumns = 14;  // the start node, then levels 0..12
inline constexpr jint kAwardCount = 25;
inline constexpr jint kLastLevel = 12;           // a world's last level
inline constexpr jint kLastUnlockingWorld = 7;   // worlds from here on unlock no further world
// The level maps: world w's map is layout screen w + 2 (worlds 0..7); its 14 nodes are list
// items (element type 4) whose shorts 7..10 are the links up, down, left and right. The extra
// worlds 8..10 have 10 levels each and no map.
inline constexpr jint kFirstLevelMapScreen = 2;
inline constexpr jint kLevelMapWorlds = 8;
inline constexpr jint kExtraWorldsEnd = 11;
inline constexpr jint kExtraWorldLevels = 10;
inline constexpr jint kNodeElementType = 4;
inline constexpr jint kNodeLinkUp = 7;

// String constants of the records.
inline constexpr jint kConstProgressLengthMessage = 156;
inline constexpr jint kConstProgressStore = 157;
inline constexpr jint kConstOptionsStore = 160;

struct cGameProgress {
  // s_recordStore := the store name, created when missing. An exception raised by the open stays
  // pending for the caller and leaves s_recordStore as it was.
  static void openStore(String* name);
  // Writes s_recordStore's index and drops it (nothing when there is none). A record-store
  // exception raised there is dropped; any other stays pending and keeps s_recordStore.
  static void closeStore();
  // Writes length bytes of data from offset as record 1 of the store name (added when the store
  // has no records, else replaced). True when written; a record-store exception is caught.
  static bool writeStoreRecord(String* name, ByteArray* data, jint offset, jint length);
  // Record 1 of the store name, or null (no record, or a record-store exception). With what, a
  // store without record 1 is logged in plain words as no saved what found (a first start).
  static ByteArray* readStoreRecord(String* name, const char* what = nullptr);

  // Builds and writes the progress record, then saves the options. Without the progress tables
  // nothing is written (logged), so saved progress is never replaced by an empty one.
  static void saveProgress();
  // Reads the progress record into the statics (a missing or damaged one leaves them), then
  // loads the options.
  static void loadProgress();
  static void saveOptions();
  // s_optionFlag := the stored byte is 1; without a usable record the option keeps its value.
  static void loadOptions();

  // The progress record's length for the current collectible count: at least 264 bytes.
  static jint progressRecordLength();
  // The record of the statics, of progressRecordLength() bytes; null (logged) when the tables
  // are missing or the buffer cannot be had.
  static ByteArray* buildProgressRecord();
  // Copies a record into the statics when it is whole and every value is in range; false
  // (logged, statics untouched) otherwise.
  static bool applyProgressRecord(ByteArray* data);

  // A won level of the level map: notes the level, unlocks its successors on a first win (and
  // marks the result for the level map), moves the highest world on after a world's last level
  // (worlds below 7 only), and saves.
  static void recordLevelResult(jint level, jint world);
  // The level's locked successors on the world's level map become open: for each direction k
  // s_newlyOpenedNodes[k] is the node this opened, or -1. Open and finished nodes keep their
  // status; a link that is no level node (-2, -1, 14, or out of range) opens nothing.
  static void unlockNextLevels(jint level, jint world);
  // Link k (0 up, 1 down, 2 left, 3 right) of node of world's level map, read from the layout
  // tables; -1 when the map, the node or the link is not there.
  static jint levelNodeLink(jint world, jint node, jint k);
  // The nodes of s_mapWorld's map to which a finished path from node n is drawn: the higher
  // open or finished neighbours of a finished node. Written into out (as far as it holds);
  // answers the count.
  static jint getOpenLinkedLevels(jint n, IntArray* out);
  // The nodes whose paths from node n are revealed: those the last win opened, then n's higher
  // neighbours that are finished already.
  static jint listRevealTargets(jint n, IntArray* out);
  // Every level of worlds 0..7 (0..10 with the extra worlds) has at least the grade.
  static jboolean allLevelsAtLeast(jint minGrade, jboolean withExtraWorlds);

  // Allocates the progress tables (s_worldProgress int[12], s_levelStatus int[12][14], s_awards
  // int[25], s_collectibles int[s_collectibleCount]) and gives them a new game's values.
  static void createProgressTables();
  // A new game's values of the progress statics (memory only; the caller saves).
  static void resetProgress();

  // Row w of s_levelStatus, or null when there is no such row.
  static IntArray* levelStatusRow(jint world);
};
