// The game data loaders and the init state.
#include "game/framework/game_data.h"

#include "game/framework/data_cursor.h"
#include "game/framework/pack_reader.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/framework/typed_array.h"
#include "platform/graphics.h"
#include "platform/player.h"
#include "runtime/byte_array_stream.h"
#include "runtime/lang.h"
#include "runtime/string.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Both pack readers that use this table sort failures the same way. An Exception matches row 0, so
// catchPendingException answers 0 and the reader goes on with no data; anything else pending takes
// the default branch and ends the reader at once.
enum : jint { kPosRead = 1, kPosReadEnd };
constexpr CatchTableRow kReadCatches[] = {
    {kClass_java_lang_Exception, kPosRead, kPosReadEnd}, kCatchTableEnd};

// Bytes left after the cursor.
jint bytesLeft(ByteArray* data) {
  // The cursor can stand past the end, because a scalar read advances even when its bytes are
  // missing. With 10 bytes, cursor 4 leaves 6 and cursor 12 leaves 0, not -2; a negative cursor
  // counts as 0.
  const jint cursor = getStatics()->s_dataCursor;
  if (!data || cursor >= data->m_length) return 0;
  return data->m_length - (cursor < 0 ? 0 : cursor);
}

// Reads n records of three signed bytes at the cursor into three new byte[n] tables.
void readByteTriples(ByteArray* data, jint n, ByteArray** a, ByteArray** b, ByteArray** c) {
  *a = newByteArray(n);
  *b = newByteArray(n);
  *c = newByteArray(n);
  // The three bytes of a record lie side by side, so record i fills index i of all three tables.
  // The reads do not depend on the tables, so the cursor moves 3 * n bytes even if one could not
  // be made. The callers pass an n already limited by readRecordCount.
  for (jint i = 0; i < n; ++i) {
    const jint va = cGameDataCursor::readByte(data);
    const jint vb = cGameDataCursor::readByte(data);
    const jint vc = cGameDataCursor::readByte(data);
    if (*a && i < (*a)->m_length) (**a)[i] = (jbyte)va;
    if (*b && i < (*b)->m_length) (**b)[i] = (jbyte)vb;
    if (*c && i < (*c)->m_length) (**c)[i] = (jbyte)vc;
  }
}

// The first record i of the tables whose world and level match; -1 when none does.
jint findWorldLevel(ByteArray* worlds, ByteArray* levels, jint world, jint level) {
  if (!worlds || !levels) return -1;
  // Only indices present in both tables are compared, so tables of unequal length cannot lead the
  // search past the shorter one. With duplicate records the lowest index wins.
  const jint n = worlds->m_length < levels->m_length ? worlds->m_length : levels->m_length;
  for (jint i = 0; i < n; ++i) {
    if ((*worlds)[i] == world && (*levels)[i] == level) return i;
  }
  return -1;
}

// A byte table of the six hex directions: the loaded one when it has all six with values in
// lo..hi, else (logged) the board's own.
ByteArray* directionTable(ByteArray* loaded, const jbyte (&standard)[kHexDirections], jint lo,
                          jint hi, const char* what) {
  // A table longer than six is accepted and returned whole, though only its first six values are
  // checked. One bad value refuses it all: a 2 in the dx table, whose range is -1..1, brings in
  // the standard six.
  bool ok = loaded && loaded->m_length >= kHexDirections;
  for (jint i = 0; ok && i < kHexDirections; ++i) ok = (*loaded)[i] >= lo && (*loaded)[i] <= hi;
  if (ok) return loaded;
  logMessage("game tables: %s is not six directions; the board's own are used", what);
  ByteArray* table = newByteArray(kHexDirections);
  for (jint i = 0; table && i < table->m_length; ++i) (*table)[i] = standard[i];
  return table;
}

constexpr jbyte kStandardDx[kHexDirections] = {1, 1, 0, -1, -1, 0};
constexpr jbyte kStandardDy[kHexDirections] = {0, -1, -1, 0, 1, 1};
// The opposite of direction d is (d + 3) % 6, and the steps agree: direction 1 is (1, -1) and
// direction 4 is (-1, 1), which add up to (0, 0). Keep the three tables in the same order when
// changing one.
constexpr jbyte kStandardOpposite[kHexDirections] = {3, 4, 5, 0, 1, 2};

}  // namespace

// Opens the pack, reads one entry, closes the stream and rewinds the shared cursor, so a caller
// can parse at once. A missing entry comes back as null, which the cursor readers take as zeros:
// the count then reads as 0 and the loaders end up with empty tables instead of failing.
ByteArray* cGameData::readEntryOfPack(jint packConstant, jint entry) {
  cGamePacks::openPack(getConstString(packConstant));
  ByteArray* bytes = cGamePacks::readPackEntry(entry);
  switch (catchPendingException(kPosRead, kReadCatches)) {
    case kNothingPending:
      break;
    case 0:
      bytes = nullptr;
      break;
    default:
      return nullptr;
  }
  cGamePacks::closeResourceStream();
  if (!bytes) logMessage("pack #%d entry %d is not there; its table stays empty", packConstant, entry);
  // The cursor still stands where the last parser left it. It is rewound for a null entry too.
  getStatics()->s_dataCursor = 0;
  return bytes;
}

// Reads the 32-bit little-endian count at the cursor and limits it to the whole records that
// follow, so the callers' loops stay inside the data. For 3-byte records, a 14-byte entry with
// count 5 has 10 bytes left after the count, which gives room for 3, and 3 is returned. recordSize
// must not be 0, as it is the divisor.
jint cGameData::readRecordCount(ByteArray* data, jint recordSize, const char* what) {
  const jint n = cGameDataCursor::readInt(data);
  // Measured after the count is read, so that its own four bytes are not taken for record data.
  const jint room = bytesLeft(data) / recordSize;
  if (n < 0) {
    logMessage("%s: count %d is negative; no records", what, n);
    return 0;
  }
  if (n > room) {
    logMessage("%s: %d records of %d bytes do not fit; the %d there are read", what, n, recordSize, room);
    return room;
  }
  return n;
}

// Entry 0 is a run of arrays without names or offsets, so the order of the reads is the format:
// leaving one out or swapping two would give every later table the wrong data. Entry 1 holds the
// two trigonometry tables and is parsed afterwards from its own start.
void cGameData::loadGameTables() {
  StaticClass* s = getStatics();
  cGamePacks::openPack(getConstString(kGameTablePackConstant));
  ByteArray* tables = cGamePacks::readPackEntry(0);
  ByteArray* trig = cGamePacks::readPackEntry(1);
  cGamePacks::closeResourceStream();
  if (!tables || !trig) logMessage("game tables: an entry is not there; its tables stay empty");

  s->s_dataCursor = 0;
  // Still has to be read, since that is what moves the cursor on to the event codes.
  cGameDataCursor::readShortArray(tables);  // replaced by the fixed colour kinds below
  ShortArray* codes = cGameDataCursor::readShortArray(tables);
  ShortArray* kinds = cGameDataCursor::readShortArray(tables);
  if (codes && kinds && codes->m_length != kinds->m_length) {
    // The pairs are looked up by index in both tables: cut them to the pairs there are.
    const jint n = codes->m_length < kinds->m_length ? codes->m_length : kinds->m_length;
    logMessage("game tables: %d event codes and %d kinds; %d pairs are kept", codes->m_length,
               kinds->m_length, n);
    ShortArray* a = newShortArray(n);
    ShortArray* b = newShortArray(n);
    for (jint i = 0; a && b && i < n && i < a->m_length && i < b->m_length; ++i) {
      (*a)[i] = (*codes)[i];
      (*b)[i] = (*kinds)[i];
    }
    codes = a;
    kinds = b;
  }
  // Stored only after the cut, so both tables reach their users with equal lengths; 5 codes and 3
  // kinds become 3 of each.
  s->s_effectEventCodes = codes;
  s->s_effectEventValues = kinds;
  ByteArray* dx = cGameDataCursor::readByteArray(tables);
  ByteArray* dy = cGameDataCursor::readByteArray(tables);
  ByteArray* opposite = cGameDataCursor::readByteArray(tables);
  s->s_hexDirDx = directionTable(dx, kStandardDx, -1, 1, "the dx table");
  s->s_hexDirDy = directionTable(dy, kStandardDy, -1, 1, "the dy table");
  // These values are themselves direction numbers used as indices, hence the range 0..5 instead of
  // the -1..1 of the steps.
  s->s_hexOppositeDir = directionTable(opposite, kStandardOpposite, 0, kHexDirections - 1, "the opposite table");
  // Read only to bring the cursor to the thresholds that follow.
  cGameDataCursor::readByteArray(tables);  // read by nothing
  s->s_comboThresholds = cGameDataCursor::readShortArray(tables);

  // The second array shares the same cursor, which now stands somewhere in or after the first one.
  s->s_dataCursor = 0;
  s->s_sinTable1024 = cGameDataCursor::readIntArray(trig);
  s->s_atanTable1024 = cGameDataCursor::readByteArray(trig);

  ShortArray* colourKinds = newShortArray(kSpecialKindCount);
  for (jint i = 0; colourKinds && i < colourKinds->m_length; ++i) {
    (*colourKinds)[i] = (jshort)(kFirstSpecialKind + i);
  }
  s->s_colourKindTable = colourKinds;
}

void cGameData::loadLevelRamp() {
  StaticClass* s = getStatics();
  ByteArray* data = readEntryOfPack(kRampPackConstant, 0);
  // A record is three bytes, one for each table, and an index names the same record in all three.
  const jint n = readRecordCount(data, 3, "level ramp");
  ByteArray *a, *b, *c;
  readByteTriples(data, n, &a, &b, &c);
  s->s_rampPack = a;
  s->s_rampLevel = b;
  s->s_rampValue = c;
}

void cGameData::loadWorldMusicTables() {
  StaticClass* s = getStatics();
  ByteArray* data = readEntryOfPack(kWorldMusicPackConstant, 0);
  const jint n = readRecordCount(data, 4, "world music");
  // The tables are read at the index of the world being played (0..11), so they hold every
  // world even when the data has fewer records; a world without a record has 0 (sound 4).
  const jint size = n > kWorldCount ? n : kWorldCount;
  ByteArray* levelMap = newByteArray(size);
  ByteArray* play = newByteArray(size);
  ByteArray* final = newByteArray(size);
  for (jint i = 0; i < n; ++i) {
    // All four bytes are taken before the world is checked, so a skipped record still leaves the
    // cursor at the start of the next one.
    const jint w = cGameDataCursor::readByte(data);
    const jint a = cGameDataCursor::readByte(data);
    const jint b = cGameDataCursor::readByte(data);
    const jint c = cGameDataCursor::readByte(data);
    // The limit is the number of records, not the size of the tables: with 5 records, world 5 is
    // skipped although the tables have a slot for it. When two records name the same world, the
    // later one replaces the earlier.
    if (w < 0 || w >= n) {
      logMessage("world music: record %d names world %d outside 0..%d; skipped", i, w, n - 1);
      continue;
    }
    if (levelMap && w < levelMap->m_length) (*levelMap)[w] = (jbyte)a;
    if (play && w < play->m_length) (*play)[w] = (jbyte)b;
    if (final && w < final->m_length) (*final)[w] = (jbyte)c;
  }
  s->s_worldMusicTable = levelMap;
  s->s_worldMusic = play;
  s->s_worldFinalMusic = final;
}

void cGameData::loadBossTable() {
  StaticClass* s = getStatics();
  ByteArray* data = readEntryOfPack(kBossPackConstant, 0);
  const jint n = readRecordCount(data, 3, "boss table");
  ByteArray *a, *b, *c;
  readByteTriples(data, n, &a, &b, &c);
  s->s_table2664 = a;
  s->s_bossTableLevel = b;
  s->s_bossTableType = c;
  // The same value that findTable2664Value answers when no record matches.
  s->s_bossType = -1;
}

void cGameData::loadTutorialTables() {
  StaticClass* s = getStatics();
  ByteArray* data = readEntryOfPack(kTutorialPackConstant, 0);
  const jint n = readRecordCount(data, 3, "tutorial table");
  ByteArray *a, *b, *c;
  readByteTriples(data, n, &a, &b, &c);
  s->s_table3572 = a;
  s->s_tutorialTableLevel = b;
  s->s_tutorialTableIndex = c;
  // The second block has no offset of its own; it starts where the triples ended, so it must be
  // read after them and without a rewind.
  const jint m = readRecordCount(data, 6, "aim guides");
  ObjectArray* guides = newObjectArray(0, m);
  s->s_aimGuideRules = guides;
  for (jint i = 0; i < m; ++i) {
    IntArray* rule = newIntArray(4);
    // One byte, one byte and two shorts make the 6 bytes given to readRecordCount; change both
    // together. The reads come before the check of the new array, so a rule that could not be made
    // does not shift the ones after it.
    const jint ka = cGameDataCursor::readByte(data);
    const jint kb = cGameDataCursor::readByte(data);
    const jint angle1 = cGameDataCursor::readShort(data);
    const jint angle2 = cGameDataCursor::readShort(data);
    if (!rule || rule->m_length != 4) continue;
    (*rule)[0] = ka;
    (*rule)[1] = kb;
    (*rule)[2] = angle1;
    (*rule)[3] = angle2;
    ObjectArray* table = getStatics()->s_aimGuideRules;
    if (table && i < table->m_length) (*table)[i] = rule;
  }
  s->s_boardLooksChanged = 0;
  BoolArray* goals = s->s_tutorialGoalReached;
  for (jint i = 0; goals && i < goals->m_length; ++i) (*goals)[i] = 1;
}

// Entry 1 holds the number of scripts, then for each script a pair count and that many pairs of
// shorts. There is no index, so script t is reached by stepping over the t scripts before it. Its
// last pair is the end text and argument, the others are step entries. Each early return comes
// before the first store, so the script loaded earlier stays as it was.
void cGameData::loadTutorial(jint t) {
  StaticClass* s = getStatics();
  ByteArray* data = readEntryOfPack(kTutorialPackConstant, 1);
  const jint scripts = cGameDataCursor::readInt(data);
  // A missing entry reads as 0 scripts, so every t is refused here.
  if (t < 0 || t >= scripts) {
    logMessage("tutorial script %d is not among the %d scripts; none is loaded", t, scripts);
    return;
  }
  for (jint k = 0; k < t; ++k) {
    const jint m = cGameDataCursor::readInt(data);
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the test.
    if (m < 0 || (jlong)m * 4 > bytesLeft(data)) {
      logMessage("tutorial script %d has %d pairs, more than the entry holds; script %d is not loaded", k, m, t);
      return;
    }
    s->s_dataCursor += 4 * m;
  }
  const jint m = cGameDataCursor::readInt(data);
  // At least one pair is needed, because the last one is always taken as the end pair.
  if (m < 1 || (jlong)m * 4 > bytesLeft(data)) {
    logMessage("tutorial script %d has %d pairs, which the entry cannot hold; it is not loaded", t, m);
    return;
  }
  IntArray* texts = s->s_tutorialStepText;
  IntArray* args = s->s_tutorialStepArg;
  // The two step tables are filled at the same index, so the shorter one sets the limit.
  jint capacity = texts ? texts->m_length : 0;
  if (args && args->m_length < capacity) capacity = args->m_length;
  jint pairs = m - 1;
  if (pairs > capacity) {
    logMessage("tutorial script %d has %d step entries; the first %d are kept", t, pairs, capacity);
    pairs = capacity;
  }
  // The text number is stored less one, so 1 becomes 0 and 0 becomes -1; the argument is kept as
  // read.
  for (jint i = 0; i < pairs; ++i) {
    (*texts)[i] = cGameDataCursor::readShort(data) - 1;
    (*args)[i] = cGameDataCursor::readShort(data);
  }
  // Passes over the step entries that found no room, so that the end pair is read from its own
  // place. With m = 10 and room for 6, that is 4 * (10 - 1 - 6) = 12 bytes; when everything fits
  // it is 0.
  s->s_dataCursor += 4 * (m - 1 - pairs);
  // Two entries make one step: 6 pairs are 3 steps, and a seventh pair would not add one.
  s->s_tutorialStepCount = pairs >> 1;
  s->s_tutorialEndText = cGameDataCursor::readShort(data) - 1;
  s->s_tutorialEndArg = cGameDataCursor::readShort(data);
  s->s_tutorialStep = 0;
  s->s_tutorialState = 0;
  s->s_tutorialAimGuide = 0;
}

// Reads from the pack that is already open and does not close it, unlike the loaders built on
// readEntryOfPack; opening and closing are left to the caller.
void cGameData::loadHintMessages() {
  StaticClass* s = getStatics();
  ByteArray* data = cGamePacks::readPackEntry(1);
  switch (catchPendingException(kPosRead, kReadCatches)) {
    case kNothingPending:
      break;
    case 0:
      data = nullptr;
      break;
    default:
      return;
  }
  s->s_dataCursor = 0;
  // Cleared before the world is checked, so a world out of range ends with no messages and not
  // with those of the world before.
  s->s_tutorialMessageCount = 0;
  jint world = s->s_worldIndex;
  // Here the first block is used whatever s_worldIndex holds, so the range check is not needed.
  if (s->s_mapWorld == -1) {
    world = 0;
  } else if (world < 0 || world >= kHintWorlds) {
    return;
  }
  IntArray* texts = s->s_tutorialMessageTexts;
  IntArray* kinds = s->s_tutorialMessageKinds;
  jint capacity = texts ? texts->m_length : 0;
  if (kinds && kinds->m_length < capacity) capacity = kinds->m_length;
  // The blocks follow one another without offsets, so those of the earlier worlds must be read to
  // find the wanted one. Each block overwrites the tables from index 0 and the last count stands.
  // After blocks of 5 and 3 messages the count is 3, while slots 3 and 4 still hold texts of the
  // first block: read no further than the count.
  for (jint k = 0; k <= world; ++k) {
    const jint n = readRecordCount(data, 4, "world hints");
    // A block longer than the tables keeps its first messages; the rest is passed over, so
    // the blocks of the later worlds are still read from their own place.
    const jint kept = n > capacity ? capacity : n;
    if (n > capacity) logMessage("world hints: world %d has %d messages; %d are kept", k, n, capacity);
    s->s_tutorialMessageCount = kept;
    for (jint i = 0; i < kept; ++i) {
      (*texts)[i] = cGameDataCursor::readShort(data);
      (*kinds)[i] = cGameDataCursor::readShort(data);
    }
    s->s_dataCursor += 4 * (n - kept);
  }
}

namespace {

enum : jint { kPosSound = 1, kPosSoundEnd };
constexpr CatchTableRow kSoundCatches[] = {
    {kClass_java_lang_Exception, kPosSound, kPosSoundEnd}, kCatchTableEnd};

// The content type of a sound from its head: a WAV when the head holds the WAVE tag.
String* soundType(ByteArray* bytes) {
  // Only the first bytes are examined. A sound shorter than the head is copied whole, and the copy
  // must not ask for more bytes than it has.
  const jint size = bytes->m_length < kSoundHeadSize ? bytes->m_length : kSoundHeadSize;
  ByteArray* head = newByteArray(kSoundHeadSize);
  String* text = newObject<String>();
  if (!head || head->m_length != kSoundHeadSize || !text) return getConstString(kSoundTypeOtherConstant);
  java_lang_System::arraycopy(bytes, 0, head, 0, size);
  String::initFromBytes(text, head);
  return text->indexOfString(getConstString(kSoundWaveTagConstant)) != -1
             ? getConstString(kSoundTypeWaveConstant)
             : getConstString(kSoundTypeOtherConstant);
}

// Sound id's player, realized and prefetched; null when its entry is missing.
MediaPlayer* makeSoundPlayer(jint id) {
  // The sound's id is also its entry number in the pack, which must already be open. Failures are
  // left pending and not handled here, so that loadSounds can decide for each sound whether to go
  // on.
  ByteArray* bytes = cGamePacks::readPackEntry(id);
  if (getPendingException() || !bytes) return nullptr;
  String* type = soundType(bytes);
  java_io_ByteArrayInputStream* in = newByteArrayInputStream(bytes);
  if (!in) return nullptr;
  MediaPlayer* player = javax_microedition_media_Manager::createPlayer(in, type);
  if (getPendingException() || !player) return nullptr;
  ObjectArray* players = getStatics()->s_soundPlayers;
  // The player is in the table before it is realized. If realizing or prefetching then throws an
  // Exception, loadSounds puts null over this slot.
  if (players && id < players->m_length) (*players)[id] = player;
  player->realize();
  if (getPendingException()) return player;
  player->prefetch();
  return player;
}

}  // namespace

void cGameData::loadSounds() {
  StaticClass* s = getStatics();
  for (jint id = 0; id < kSoundCount; ++id) {
    MediaPlayer* player = makeSoundPlayer(id);
    // Settles each sound's failure before the next begins, so one bad sound costs only itself.
    // Something pending that is not an Exception ends the whole load, and the later ids are not
    // tried.
    switch (catchPendingException(kPosSound, kSoundCatches)) {
      case kNothingPending:
        break;
      case 0:
        logMessage("sound %d cannot be played; the game goes on without it", id);
        player = nullptr;
        break;
      default:
        return;
    }
    if (!player) logMessage("sound %d has no player", id);
    ObjectArray* players = s->s_soundPlayers;
    if (players && id < players->m_length) (*players)[id] = player;
    ByteArray* music = s->s_soundIsMusic;
    // The music sounds come first in the numbering, so the id alone decides the flag, even for a
    // sound without a player.
    if (music && id < music->m_length) (*music)[id] = id < kMusicSoundCount ? 1 : 0;
  }
}

jint cGameData::findTable2664Value(jint world, jint level) {
  StaticClass* s = getStatics();
  const jint i = findWorldLevel(s->s_table2664, s->s_bossTableLevel, world, level);
  ByteArray* types = s->s_bossTableType;
  // The result is a signed byte, so a stored -1 looks the same as no matching record.
  return i >= 0 && types && i < types->m_length ? (*types)[i] : -1;
}

jint cGameData::findTable3572Value(jint world, jint level) {
  StaticClass* s = getStatics();
  const jint i = findWorldLevel(s->s_table3572, s->s_tutorialTableLevel, world, level);
  ByteArray* index = s->s_tutorialTableIndex;
  // The -1 for no match is a number loadTutorial refuses, as it does every negative one.
  return i >= 0 && index && i < index->m_length ? (*index)[i] : -1;
}

namespace {

// A math table from a typed-array entry of the open pack: the int[] it holds, or null (logged)
// when the entry holds something else.
IntArray* readMathTable(jint entry) {
  Object* node = cGameTypedArrays::readPackEntryArrays(entry);
  // The entry's data decides which kind of array comes back, so the class is checked before the
  // cast.
  if (node && node->m_classId == kClass_IntArray) return static_cast<IntArray*>(node);
  logMessage("math tables: entry %d is not an int array", entry);
  return nullptr;
}

}  // namespace

void cGameData::handleInitState(jint msg) {
  StaticClass* s = getStatics();
  // The tables are loaded once, on entry; the first update then asks for the next state. Other
  // messages are ignored.
  if (msg == MSG_ENTER) {
    cGamePacks::openPack(getConstString(kMathPackConstant));
    s->s_cosTable = readMathTable(0);
    s->s_sqrtTable = readMathTable(1);
    cGamePacks::closeResourceStream();
    // With an exception pending, the fields below keep their old values.
    if (getPendingException()) return;
    s->s_textEncoding = getConstString(kTextEncodingConstant);
    s->s_backgroundImage = newObjectArray(0, 1);
    s->s_sprites = newObjectArray(0, kSpriteTableSize);
    s->s_soundChoice = 0;
    s->s_pauseTouchArmed = false;
    IntArray* first = s->s_firstTable;
    s->s_firstTableValue = first && first->m_length > 0 ? (*first)[0] : 0;
  } else if (msg == MSG_UPDATE) {
    // This is only a request. The loop carries it out at the start of the next frame, so this
    // state still gets its paint, and then its leave message, first.
    s->s_nextState = STATE_SPLASH;
    s->s_stateChangePending = true;
  }
}

void cGameData::drawRGB(javax_microedition_lcdui_Graphics* g, IntArray* rgb, jint offset,
                        jint scanLength, jint x, jint y, jint w, jint h, jboolean processAlpha) {
  if (!g) {
    logMessage("drawRGB: no Graphics");
    return;
  }
  g->drawRGB(rgb, offset, scanLength, x, y, w, h, processAlpha);
}

// Must run before the game loop does: the game starts in STATE_INIT, and its enter message is what
// loads the math tables.
void installInitStateHandler() { setStateHandler(STATE_INIT, cGameData::handleInitState); }
