// Saved progress and options, the progress tables and the recording of a won level.
#include "game/framework/progress.h"

#include "platform/file.h"
#include "platform/record_store.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/print_stream.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"
#include "runtime/vector.h"

using RecordStore = javax_microedition_rms_RecordStore;

namespace {

// Positions handed to the pending-exception calls. The catch tables below name start and End
// values as a pair, so keep each End directly after its start.
enum : jint {
  kPosOpen = 1,
  kPosClose,
  kPosCloseEnd,
  kPosWrite,
  kPosWriteEnd,
  kPosRead,
  kPosReadEnd,
  kPosAfterWrite,
  kPosAfterRead,
  kPosSave,
  kPosLoad,
};

// The table has a single row, so catchPendingException answers 0 for a record-store exception; the
// switches' default branch is left for any other exception.
constexpr CatchTableRow kCloseCatches[] = {
    {kClass_javax_microedition_rms_RecordStoreException, kPosClose, kPosCloseEnd}, kCatchTableEnd};
constexpr CatchTableRow kWriteCatches[] = {
    {kClass_javax_microedition_rms_RecordStoreException, kPosWrite, kPosWriteEnd}, kCatchTableEnd};
constexpr CatchTableRow kReadCatches[] = {
    {kClass_javax_microedition_rms_RecordStoreException, kPosRead, kPosReadEnd}, kCatchTableEnd};

// The sizes of the record's 32-bit fields and where the part after the collectibles begins.
constexpr jint kCollectiblesAt = 213;
// Follows from the sizes before it: 16 + 25 awards = 41, and 41 + 12 * 14 statuses = 209, where
// the total score starts.
constexpr jint kLevelStatusAt = 41;
constexpr jint kAwardsAt = 16;

// A negative count is taken as 0, so record lengths and offsets computed from it never shrink
// below the fixed part.
jint collectibleCount() {
  jint n = getStatics()->s_collectibleCount;
  return n > 0 ? n : 0;
}

// Looks at the outer arrays only. A null or short row inside s_levelStatus is dealt with by
// elementOr and setElement.
bool tablesPresent() {
  StaticClass* s = getStatics();
  return s->s_worldProgress && s->s_levelStatus && s->s_awards && s->s_collectibles;
}

jint elementOr(IntArray* a, jint i, jint fallback) {
  return a && i >= 0 && i < a->m_length ? (*a)[i] : fallback;
}

void setElement(IntArray* a, jint i, jint v) {
  if (a && i >= 0 && i < a->m_length) (*a)[i] = v;
}

// Byte and little-endian 32-bit access to a record's body (nothing allocates meanwhile).
struct RecordBytes {
  jbyte* body;
  void putByte(jint at, jint v) { body[at] = (jbyte)v; }
  void putInt(jint at, jint v) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (jint i = 0; i < 4; ++i) body[at + i] = (jbyte)(v >> (8 * i));
  }
  // jbyte is signed, so a stored 0xFE comes back as -2. The range checks and the status values
  // rely on this.
  jint byteAt(jint at) const { return body[at]; }
  jint intAt(jint at) const {
    uint32_t v = 0;
    // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended over the higher
    // bytes already gathered in v.
    for (jint i = 0; i < 4; ++i) v |= (uint32_t)(uint8_t)body[at + i] << (8 * i);
    return (jint)v;
  }
};

// The 32-bit fields after the collectibles, in record order.
jint* statFields(StaticClass* s, jint i) {
  // This order is the file format, and it does not follow the numbers in the names. Building and
  // applying both go through it, so reordering would misread records already saved.
  jint* fields[] = {&s->s_stat0, &s->s_stat4, &s->s_stat1, &s->s_stat2,
                    &s->s_stat3, &s->s_stat10, &s->s_stat9, &s->s_stat13};
  return fields[i];
}
// Must match the array in statFields. The 213 leading bytes, 8 * 4 here and 4 tail bytes add up to
// kProgressFixedBytes, 249.
constexpr jint kStatFieldCount = 8;
// The byte fields at the end, in record order.
jint* tailFields(StaticClass* s, jint i) {
  jint* fields[] = {&s->s_stat14, &s->s_characterChoice, &s->s_characterVariant,
                    &s->s_world0EndNoticeShown};
  return fields[i];
}
constexpr jint kTailFieldCount = 4;

// A run of byte fields whose values a game can hold.
struct ByteRange {
  const char* what;
  // Position of the first byte, number of bytes, and the lowest and highest value allowed, both
  // inclusive.
  jint at, count, low, high;
};

// Logs a failed write of the record once, until a write of it succeeds again.
void noteWrite(bool written, jboolean* failureLogged, const char* what) {
  if (written) {
    *failureLogged = 0;
    return;
  }
  if (*failureLogged) return;
  *failureLogged = 1;
  logMessage("the %s could not be saved: the record store failed; play goes on", what);
}

}  // namespace

// ---- the record-store helpers ----

void cGameProgress::openStore(String* name) {
  RecordStore* store = RecordStore::openRecordStore(name, 1);
  // Returning before the assignment keeps the previous s_recordStore when the open fails.
  ZT_RETURN_IF_PENDING(kPosOpen, );
  getStatics()->s_recordStore = store;
}

void cGameProgress::closeStore() {
  StaticClass* s = getStatics();
  if (!s->s_recordStore) return;
  s->s_recordStore->saveIndex();
  // A record-store exception from saving the index is swallowed and the reference is still dropped
  // below. Any other exception leaves through default with s_recordStore still set.
  switch (catchPendingException(kPosClose, kCloseCatches)) {
    case kNothingPending:
    case 0:
      break;
    default:
      return;
  }
  s->s_recordStore = nullptr;
}

bool cGameProgress::writeStoreRecord(String* name, ByteArray* data, jint offset, jint length) {
  StaticClass* s = getStatics();
  bool written = false;
  openStore(name);
  // An exception left pending by openStore skips the write and is sorted out by the same switch as
  // one raised by the write itself.
  if (!checkPendingException(kPosWrite) && s->s_recordStore) {
    RecordStore* store = s->s_recordStore;
    // addRecord is used only when it will hand out id 1. An index with no ids but a last id of 1
    // would give 2 next, so that case goes to putRecord.
    if (store->m_recordIds->m_elementCount <= 0 && store->getNextRecordID() == 1) {
      store->addRecord(data, offset, length);
    } else {
      // Record 1 even where the index lists other records or has handed out 1 before without
      // listing it now: the game reads record 1 only, so every save must land there.
      store->putRecord(1, data, offset, length);
    }
    // Settled before the store is closed: a record-store exception swallowed by closeStore does
    // not turn a written record into a failure.
    written = !checkPendingException(kPosWrite);
  }
  switch (catchPendingException(kPosWrite, kWriteCatches)) {
    case kNothingPending:
    case 0:
      break;
    default:
      return false;
  }
  // Also reached after a caught failure, so s_recordStore does not stay set for the next open.
  closeStore();
  ZT_RETURN_IF_PENDING(kPosAfterWrite, false);
  return written;
}

ByteArray* cGameProgress::readStoreRecord(String* name, const char* what) {
  StaticClass* s = getStatics();
  ByteArray* result = nullptr;
  openStore(name);
  if (!checkPendingException(kPosRead) && s->s_recordStore) {
    RecordStore* store = s->s_recordStore;
    if (store->hasRecord(1)) {
      result = store->getRecord(1);
      // With an exception pending this message is held back, because case 0 of the switch below
      // logs that failure itself.
      if (!result && what && !getPendingException()) {
        logMessage("the saved %s, record 1 of %s, is missing or cannot be read: the game starts "
                   "anew", what, nativeText(store->m_fileName).c_str());
      }
    } else if (what) {
      logMessage("no saved %s found in %s: nothing was saved yet, so the game starts anew", what,
                 nativeText(store->m_fileName).c_str());
    }
  }
  switch (catchPendingException(kPosRead, kReadCatches)) {
    case kNothingPending:
      break;
    case 0:
      logMessage("record store %s cannot be read: no saved record", nativeText(name).c_str());
      // Falls through to closeStore like a normal read, so the caller sees the same null as for a
      // store without record 1.
      result = nullptr;
      break;
    default:
      return nullptr;
  }
  closeStore();
  ZT_RETURN_IF_PENDING(kPosAfterRead, nullptr);
  return result;
}

// ---- the progress record ----

jint cGameProgress::progressRecordLength() {
  // With 15 collectibles 249 + 15 gives exactly 264. With 10 the fields end at 259 and the record
  // is padded to 264; with 20 it grows to 269.
  jint filled = kProgressFixedBytes + collectibleCount();
  return filled > kProgressRecordLength ? filled : kProgressRecordLength;
}

IntArray* cGameProgress::levelStatusRow(jint world) {
  ObjectArray* table = getStatics()->s_levelStatus;
  // Callers pass the null straight on to elementOr or setElement, which then yield the fallback or
  // do nothing.
  if (!table || world < 0 || world >= table->m_length) return nullptr;
  return static_cast<IntArray*>((*table)[world]);
}

ByteArray* cGameProgress::buildProgressRecord() {
  if (!tablesPresent()) {
    logMessage("saved progress: the progress tables are not made; nothing is saved");
    return nullptr;
  }
  const jint length = progressRecordLength();
  ByteArray* record = newByteArray(length);
  if (!record || record->m_length != length) {
    logMessage("saved progress: no room for a record of %d bytes; nothing is saved", length);
    return nullptr;
  }
  StaticClass* s = getStatics();
  const jint n = collectibleCount();
  // Holds a raw pointer into the array, so the allocation and its checks come first and nothing
  // below allocates.
  RecordBytes r{record->data()};
  r.putByte(0, s->s_mapWorld);
  // A missing element is written as -2, the value of a new game, which applyProgressRecord
  // accepts.
  for (jint w = 0; w < kProgressWorlds; ++w) r.putByte(1 + w, elementOr(s->s_worldProgress, w, -2));
  r.putByte(13, s->s_highestWorld);
  r.putByte(14, s->s_progressReserved);
  r.putByte(15, s->s_menuHintPending);
  for (jint a = 0; a < kAwardCount; ++a) r.putByte(kAwardsAt + a, elementOr(s->s_awards, a, 0));
  for (jint w = 0; w < kProgressWorlds; ++w) {
    IntArray* row = levelStatusRow(w);
    for (jint k = 0; k < kLevelStatusColumns; ++k) {
      // Column 0 is the start node, which counts as finished (0) from the beginning; the level
      // columns fall back to locked (-2).
      r.putByte(kLevelStatusAt + kLevelStatusColumns * w + k, elementOr(row, k, k == 0 ? 0 : -2));
    }
  }
  r.putInt(209, s->s_totalScore);
  for (jint i = 0; i < n; ++i) r.putByte(kCollectiblesAt + i, elementOr(s->s_collectibles, i, 0));
  // From here the offsets move with n. For n = 15 the 32-bit fields run from 228 to 259 and the
  // four tail bytes from 260 to 263.
  jint at = kCollectiblesAt + n;
  for (jint i = 0; i < kStatFieldCount; ++i, at += 4) r.putInt(at, *statFields(s, i));
  for (jint i = 0; i < kTailFieldCount; ++i, ++at) r.putByte(at, *tailFields(s, i));
  return record;
}

// Works in two passes: the length and every listed range are checked first, and only then are
// statics written. Keep new checks ahead of the first assignment, or a rejected record would leave
// the game half loaded.
bool cGameProgress::applyProgressRecord(ByteArray* data) {
  StaticClass* s = getStatics();
  const jint length = progressRecordLength();
  if (!tablesPresent()) {
    logMessage("saved progress: the progress tables are not made; the record is not read");
    return false;
  }
  if (!data || data->m_length != length) {
    logMessage("saved progress: the record has %d bytes, not %d: it is taken as missing and a "
               "new game starts (the saved file stays until the next save)",
               data ? data->m_length : 0, length);
    return false;
  }
  // Must equal the count the record was saved with, because every field after the collectibles is
  // located through it.
  const jint n = collectibleCount();
  // Byte 14, the 32-bit fields and s_stat14 are not listed, so any value is accepted there. The
  // last three rows sit at +33 to +35 because 32 bytes of 32-bit fields and s_stat14 come before
  // them.
  const ByteRange ranges[] = {
      {"the map world", 0, 1, -1, kProgressWorlds - 1},
      {"a world's progress", 1, kProgressWorlds, -2, kLevelStatusColumns - 1},
      {"the highest world", 13, 1, -1, kLastUnlockingWorld},
      {"the menu hint flag", 15, 1, 0, 1},
      {"an award", kAwardsAt, kAwardCount, 0, 1},
      {"a level status", kLevelStatusAt, kProgressWorlds * kLevelStatusColumns, -2, 2},
      {"a collectible", kCollectiblesAt, n, 0, 1},
      {"the character choice", kCollectiblesAt + n + 33, 1, 0, 1},
      {"the character variant", kCollectiblesAt + n + 34, 1, 0, 1},
      {"the end-of-world-0 notice flag", kCollectiblesAt + n + 35, 1, 0, 1},
  };
  RecordBytes r{data->data()};
  for (const ByteRange& range : ranges) {
    for (jint i = 0; i < range.count; ++i) {
      // The value is signed here, so 0xFF in a 0..1 field reads as -1 and fails the lower bound.
      jint v = r.byteAt(range.at + i);
      if (v < range.low || v > range.high) {
        logMessage("saved progress: %s holds %d at byte %d, outside %d..%d: the record is taken "
                   "as missing and a new game starts (the saved file stays until the next save)",
                   range.what, v, range.at + i, range.low, range.high);
        return false;
      }
    }
  }
  s->s_mapWorld = r.byteAt(0);
  for (jint w = 0; w < kProgressWorlds; ++w) setElement(s->s_worldProgress, w, r.byteAt(1 + w));
  s->s_highestWorld = r.byteAt(13);
  s->s_progressReserved = r.byteAt(14);
  s->s_menuHintPending = r.byteAt(15);
  for (jint a = 0; a < kAwardCount; ++a) setElement(s->s_awards, a, r.byteAt(kAwardsAt + a));
  for (jint w = 0; w < kProgressWorlds; ++w) {
    IntArray* row = levelStatusRow(w);
    for (jint k = 0; k < kLevelStatusColumns; ++k) {
      setElement(row, k, r.byteAt(kLevelStatusAt + kLevelStatusColumns * w + k));
    }
  }
  s->s_totalScore = r.intAt(209);
  for (jint i = 0; i < n; ++i) setElement(s->s_collectibles, i, r.byteAt(kCollectiblesAt + i));
  jint at = kCollectiblesAt + n;
  // Must walk the same fields in the same order and step as buildProgressRecord.
  for (jint i = 0; i < kStatFieldCount; ++i, at += 4) *statFields(s, i) = r.intAt(at);
  for (jint i = 0; i < kTailFieldCount; ++i, ++at) *tailFields(s, i) = r.byteAt(at);
  return true;
}

void cGameProgress::saveProgress() {
  StaticClass* s = getStatics();
  ByteArray* record = buildProgressRecord();
  // Without a record only the progress part is skipped; the options are still saved at the end.
  if (record) {
    const jint filled = kProgressFixedBytes + collectibleCount();
    // Only a report: a count other than 15 is announced on every save, and the record is written
    // all the same.
    if (filled != kProgressRecordLength) {
      StringBuffer* line = newStringBuffer(48);
      if (line) {
        line->appendString(getConstString(kConstProgressLengthMessage));
        line->appendInt(filled);
        String* text = line->toString();
        if (s->s_systemOut) s->s_systemOut->println(text);
        logMessage("%s", nativeText(text).c_str());
      }
    }
    bool written = writeStoreRecord(getConstString(kConstProgressStore), record, 0, record->m_length);
    // An exception other than a record-store one ends the save here, before the failure flag is
    // updated and before the options are written.
    ZT_RETURN_IF_PENDING(kPosSave, );
    noteWrite(written, &s->s_progressSaveFailed, "progress");
  }
  saveOptions();
}

void cGameProgress::loadProgress() {
  ByteArray* data = readStoreRecord(getConstString(kConstProgressStore), "game");
  ZT_RETURN_IF_PENDING(kPosLoad, );
  // The answer can be ignored because a rejected record changes nothing. The tables must already
  // exist with a new game's values, since those are what the game then plays with.
  if (data) applyProgressRecord(data);
  loadOptions();
}

void cGameProgress::saveOptions() {
  StaticClass* s = getStatics();
  ByteArray* record = newByteArray(1);
  if (!record || record->m_length != 1) {
    logMessage("options: no room for the record; nothing is saved");
    return;
  }
  (*record)[0] = s->s_optionFlag ? 1 : 0;
  bool written = writeStoreRecord(getConstString(kConstOptionsStore), record, 0, 1);
  ZT_RETURN_IF_PENDING(kPosSave, );
  // The options have a failure flag of their own, so a logged progress failure does not silence
  // the first options failure.
  noteWrite(written, &s->s_optionsSaveFailed, "options");
}

void cGameProgress::loadOptions() {
  ByteArray* data = readStoreRecord(getConstString(kConstOptionsStore), "options");
  ZT_RETURN_IF_PENDING(kPosLoad, );
  if (!data) return;
  if (data->m_length != 1) {
    logMessage("options: the record has %d bytes, not 1: the option keeps its value", data->m_length);
    return;
  }
  // Signed as well: a stored 0xFF is logged as -1 and turns the option off.
  const jint stored = (*data)[0];
  if (stored != 0 && stored != 1) {
    logMessage("options: the record holds %d, not 0 or 1: the hints option is taken as off",
               stored);
  }
  getStatics()->s_optionFlag = stored == 1 ? 1 : 0;
}

// ---- a won level ----

void cGameProgress::recordLevelResult(jint level, jint world) {
  StaticClass* s = getStatics();
  s->s_lastResultLevel = level;
  // -1 (open) and -2 (locked) both mean the level had not been finished before this win; a grade
  // of 0 or more means a replay.
  const bool firstWin = s->s_previousLevelResult == -1 || s->s_previousLevelResult == -2;
  // Inner levels pass in any world, but a last level passes only while the map world is below 7.
  // Level 12 on map world 7 therefore leaves s_levelResultPending as it was.
  if (firstWin && (level < kLastLevel || s->s_mapWorld < kLastUnlockingWorld)) {
    s->s_levelResultPending = 1;
    unlockNextLevels(level, world);
  }
  // Independent of firstWin. Winning level 12 of world 6 with s_highestWorld at 6 raises it to 7;
  // winning it again changes nothing, as 6 no longer equals 7.
  if (level >= kLastLevel && world < kLastUnlockingWorld && world == s->s_highestWorld) {
    s->s_highestWorld += 1;
  }
  saveProgress();
}

void cGameProgress::unlockNextLevels(jint level, jint world) {
  StaticClass* s = getStatics();
  if (!s->s_newlyOpenedNodes || s->s_newlyOpenedNodes->m_length < 4) {
    s->s_newlyOpenedNodes = newIntArray(4);
  }
  IntArray* row = levelStatusRow(world);
  // Node 0 is the start node, so level 3 sits at node 4. Its links to nodes 1 to 3 are skipped as
  // leading back, while node 5 is opened if its status is -2.
  const jint node = level + 1;
  for (jint k = 0; k < 4; ++k) {
    // Every slot is cleared first, so nothing from an earlier win survives. Worlds without a map
    // get -1 from levelNodeLink and end with all four slots at -1.
    setElement(s->s_newlyOpenedNodes, k, -1);
    const jint v = levelNodeLink(world, node, k);
    if (v < 1 || v >= kLevelStatusColumns || v <= level) continue;
    // The fallback 0 makes a missing row open nothing. If two directions lead to the same node,
    // the second finds it already at -1 and keeps its slot at -1.
    if (elementOr(row, v, 0) != -2) continue;
    setElement(s->s_newlyOpenedNodes, k, v);
    setElement(row, v, -1);
  }
}

// ---- the level map's links and the queries over the level status ----

jint cGameProgress::levelNodeLink(jint world, jint node, jint k) {
  StaticClass* s = getStatics();
  ObjectArray* screens = s->s_screenLayouts;
  const jint screen = world + kFirstLevelMapScreen;
  // The world is tested by itself because a negative one could still give a valid screen: world -1
  // would be screen 1.
  if (!screens || world < 0 || world >= kLevelMapWorlds || screen >= screens->m_length) return -1;
  ObjectArray* sc = static_cast<ObjectArray*>((*screens)[screen]);
  if (!sc || sc->m_length < 1 || node < 0 || node >= kLevelStatusColumns || k < 0 || k > 3) return -1;
  ShortArray* header = static_cast<ShortArray*>((*sc)[0]);
  // The third short of item 0 is the index of the first node item. It must be positive, since
  // index 0 is this header.
  if (!header || header->m_length < 3 || (*header)[2] <= 0) return -1;
  // The nodes lie one after another in the list: with a first index of 5, node 3 is item 8.
  const jint index = (*header)[2] + node;
  if (index >= sc->m_length) return -1;
  ShortArray* e = static_cast<ShortArray*>((*sc)[index]);
  if (!e || e->m_length <= kNodeLinkUp + k || (*e)[0] != kNodeElementType) return -1;
  // Returned as stored, so it may be a value that names no node. Callers test it before using it
  // as an index.
  return (*e)[kNodeLinkUp + k];
}

namespace {

// A link value that names a level node of the map (0..13).
bool isNode(jint v) { return v >= 0 && v < kLevelStatusColumns; }

// A missing row or element reads as locked.
jint statusAt(IntArray* row, jint node) { return elementOr(row, node, -2); }

// The count rises even when out is null or full: a third value for an array of two is not stored,
// yet the answer is 3. Callers must not read past the array on the strength of the count.
jint appendTo(IntArray* out, jint count, jint v) {
  if (out && count < out->m_length) (*out)[count] = v;
  return count + 1;
}

}  // namespace

jint cGameProgress::getOpenLinkedLevels(jint n, IntArray* out) {
  StaticClass* s = getStatics();
  IntArray* row = levelStatusRow(s->s_mapWorld);
  jint count = 0;
  if (statusAt(row, n) < 0) return 0;
  for (jint k = 0; k < 4; ++k) {
    const jint v = levelNodeLink(s->s_mapWorld, n, k);
    // Taking only higher neighbours means a path is listed from its lower end and not a second
    // time from the other.
    if (isNode(v) && v > n && statusAt(row, v) >= -1) count = appendTo(out, count, v);
  }
  return count;
}

jint cGameProgress::listRevealTargets(jint n, IntArray* out) {
  StaticClass* s = getStatics();
  IntArray* row = levelStatusRow(s->s_mapWorld);
  IntArray* opened = s->s_newlyOpenedNodes;
  jint count = 0;
  // At most four opened nodes and four neighbours are appended, so an out array of 8 holds every
  // answer.
  for (jint k = 0; opened && k < opened->m_length && k < 4; ++k) {
    if ((*opened)[k] != -1) count = appendTo(out, count, (*opened)[k]);
  }
  for (jint k = 0; k < 4; ++k) {
    const jint v = levelNodeLink(s->s_mapWorld, n, k);
    // Requires a finished node (0 or more). A node just opened stands at -1, so it is not listed
    // again here.
    if (isNode(v) && v > n && statusAt(row, v) >= 0) count = appendTo(out, count, v);
  }
  return count;
}

jboolean cGameProgress::allLevelsAtLeast(jint minGrade, jboolean withExtraWorlds) {
  const jint worlds = withExtraWorlds ? kExtraWorldsEnd : kLevelMapWorlds;
  for (jint w = 0; w < worlds; ++w) {
    IntArray* row = levelStatusRow(w);
    // Worlds 0 to 7 have 13 levels each, the extra worlds 10.
    const jint levels = w < kLevelMapWorlds ? kLastLevel + 1 : kExtraWorldLevels;
    for (jint level = 0; level < levels; ++level) {
      // Level 0 is in column 1, after the start node. A missing row reads as -2 and so fails any
      // grade from -1 up.
      if (statusAt(row, level + 1) < minGrade) return 0;
    }
  }
  return 1;
}

// ---- the progress tables ----

void cGameProgress::createProgressTables() {
  StaticClass* s = getStatics();
  s->s_worldProgress = newIntArray(kProgressWorlds);
  const jint shape[] = {kProgressWorlds, kLevelStatusColumns};
  s->s_levelStatus = static_cast<ObjectArray*>(::multianewarray("[[I", shape, 2));
  s->s_awards = newIntArray(kAwardCount);
  // s_collectibleCount must be set before this call, as it fixes the size of the table.
  s->s_collectibles = newIntArray(collectibleCount());
  resetProgress();
}

// Fills the existing tables in place and skips missing ones. s_optionFlag, s_newlyOpenedNodes and
// s_levelResultPending are not touched.
void cGameProgress::resetProgress() {
  StaticClass* s = getStatics();
  for (jint w = 0; w < kProgressWorlds; ++w) {
    setElement(s->s_worldProgress, w, -2);
    IntArray* row = levelStatusRow(w);
    // The start node must be finished, or getOpenLinkedLevels would answer 0 for it in a new game.
    for (jint k = 0; k < kLevelStatusColumns; ++k) setElement(row, k, k == 0 ? 0 : -2);
  }
  s->s_highestWorld = 0;
  s->s_lastResultLevel = 0;
  s->s_progressReserved = 0;
  for (jint a = 0; a < kAwardCount; ++a) setElement(s->s_awards, a, 0);
  for (jint i = 0; i < collectibleCount(); ++i) setElement(s->s_collectibles, i, 0);
  s->s_menuHintPending = 1;
  s->s_mapSelectedLevel = -1;
  s->s_mapWorld = -1;
  // These two start at -1, unlike the other s_stat fields, which start at 0.
  s->s_stat10 = -1;
  s->s_stat9 = -1;
  s->s_totalScore = 0;
  s->s_characterChoice = 0;
  s->s_characterVariant = 0;
  s->s_stat0 = s->s_stat4 = s->s_stat1 = s->s_stat2 = s->s_stat3 = s->s_stat13 = s->s_stat14 = 0;
  s->s_world0EndNoticeShown = 0;
  s->s_levelChosenFlag = 0;
}
