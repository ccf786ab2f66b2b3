// The level entry's reader: the header, the scan of bunch types, the first load and the reload
// of a later wave.
#include "game/framework/data_cursor.h"
#include "game/framework/pack_reader.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

using levelread::put;

namespace {

using R = cGameDataCursor;

constexpr jint kMessageRecordBytes = 9;
constexpr jint kHeaderRecordsAfterIntro = 9;
// A header with no parameters and no messages (82 bytes), a grid of no bunches (1), an empty
// colour script and no trigger rules (4 each).
constexpr jint kEmptyLevelBytes = 82 + 1 + 4 + 4;

// count message records: the first ones that fit go into texts and kinds, the rest are read and
// dropped. Answers the count kept.
template <class A>
jint readMessages(ByteArray* data, A* texts, A* kinds, const char* what) {
  const jint n = levelread::recordCount(data, R::readInt(data), kMessageRecordBytes, what);
  const jint kept = levelread::keptCount(n, kLevelMessageCapacity, what);
  for (jint i = 0; i < n; ++i) {
    const jint text = R::readShort(data);
    const jint kind = R::readShort(data);
    if (i < kept) {
      put(texts, i, text);
      put(kinds, i, kind);
    }
    levelread::skip(kMessageRecordBytes - 4);
  }
  return kept;
}

// The optional sprites that a bunch type needs (entries of s_levelOptionalSprites).
void markOptionalSprites(jint bunchType) {
  BoolArray* marks = getStatics()->s_levelOptionalSprites;
  auto mark = [&](jint k) { put(marks, k, 1); };
  switch (bunchType) {
    case 1: case 6: case 9: case 11: mark(0); break;
    case 2: mark(1); mark(2); break;
    case 3: mark(3); break;
    case 5: mark(6); break;
    case 7: mark(4); mark(5); break;
    default: break;
  }
}

// Where the header's first count (the level parameters) is, and the highest level type.
constexpr jint kParamCountAt = 57;
constexpr jint kLastLevelType = kLevelTypeTrack;

}  // namespace

bool cGameLevels::headerIsPlayable(ByteArray* data, jint level, jint world) {
  if (!data) return false;
  auto refuse = [&](const char* why, jint value) {
    logMessage("level data: level %d of world %d cannot be played: %s (%d)", level, world, why,
               value);
    return false;
  };
  const jint length = data->m_length;
  if (length < kEmptyLevelBytes) return refuse("its entry is shorter than a header, bytes", length);
  const jbyte* b = data->data();
  const jint type = b[0];
  if (type < kLevelTypeGrid || type > kLastLevelType) return refuse("no such level type", type);
  auto intAt = [&](jint at) {
    uint32_t v = 0;
    for (jint i = 0; i < 4; ++i) v |= (uint32_t)(uint8_t)b[at + i] << (8 * i);
    return (jint)v;
  };
  // The parameter count, then the three message lists with 9 bytes between the first two.
  int64_t at = kParamCountAt;
  const struct { const char* what; jint recordBytes; jint gapAfter; } counts[] = {
      {"a negative or oversized parameter count", 4, 0},
      {"a negative or oversized intro message count", kMessageRecordBytes, kHeaderRecordsAfterIntro},
      {"a negative or oversized won-round message count", kMessageRecordBytes, 0},
      {"a negative or oversized lost-round message count", kMessageRecordBytes, 0},
  };
  for (const auto& c : counts) {
    if (at + 4 > length) return refuse("its header ends early, bytes", length);
    const jint n = intAt((jint)at);
    at += 4;
    if (n < 0 || at + (int64_t)n * c.recordBytes + c.gapAfter > length) return refuse(c.what, n);
    at += (int64_t)n * c.recordBytes + c.gapAfter;
  }
  return true;
}

namespace {

// The entry of level in world, read from its level pack; null (logged) when there is none.
ByteArray* readLevelEntry(jint level, jint world) {
  StaticClass* s = getStatics();
  String* pack = levelread::row<String>(s->s_levelPackNames, world);
  if (!pack) {
    logMessage("level data: no level pack for world %d", world);
    return nullptr;
  }
  cGamePacks::openPack(pack);
  ByteArray* data = cGamePacks::readPackEntry(level);
  cGamePacks::closeResourceStream();
  if (!data) logMessage("level data: world %d has no level %d", world, level);
  return data;
}

}  // namespace

void cGameLevels::parseLevelHeader(ByteArray* data) {
  StaticClass* s = getStatics();
  s->s_levelType = R::readByte(data);
  s->s_levelFlags = R::readByte(data);
  s->s_levelTheme = R::readShort(data);
  for (jint record = 0; record < 2; ++record) {
    R::readByte(data);
    R::readByte(data);
    R::readShort(data);
  }
  s->s_colourScriptRepeats = R::readByte(data);
  s->s_hudCountdown = R::readByte(data) != 0;
  R::readByte(data);
  s->s_levelCollectible = R::readByte(data);

  R::readInt(data);
  s->s_gradeTime2 = R::readInt(data);
  s->s_timeBonus = R::readInt(data);
  s->s_gradeTime1 = s->s_gradeTime2 + R::readInt(data);

  s->s_pickRollChance = R::readByte(data);
  s->s_pickRollChanceStart = R::readByte(data);
  s->s_pickRollChanceStep = R::readByte(data);
  for (jint i = 0; i < kColourWeightCount; ++i) put(s->s_pickColourWeights, i, R::readByte(data));

  // Every parameter the count announces is read, so that what follows is read from its place;
  // the table keeps 13 and a shorter list leaves the rest 0.
  const jint n = levelread::recordCount(data, R::readInt(data), 4, "level parameter");
  for (jint i = 0; i < n || i < kLevelParamCount; ++i) {
    const jint value = i < n ? R::readInt(data) : 0;
    if (i < kLevelParamCount) put(s->s_levelParams, i, value);
  }
  if (n > kLevelParamCount) {
    logMessage("level data: %d level parameters, the first %d kept", n, kLevelParamCount);
  }
  s->s_levelSpecialKind = levelread::get(s->s_levelParams, 6);

  s->s_tutorialMessageCount =
      readMessages(data, s->s_tutorialMessageTexts, s->s_tutorialMessageKinds, "intro message");
  levelread::skip(kHeaderRecordsAfterIntro);
  s->s_wonMessageCount =
      readMessages(data, s->s_wonMessageTexts, s->s_wonMessageKinds, "won-round message");
  s->s_lostMessageCount =
      readMessages(data, s->s_lostMessageTexts, s->s_lostMessageKinds, "lost-round message");
}

void cGameLevels::readLevelMode0Data() {
  StaticClass* s = getStatics();
  s->s_dataCursor = s->s_levelDataBodyPos;
  if (s->s_levelType == kLevelTypeGrid) readLevelObjectTypes(s->s_levelData);
}

void cGameLevels::readLevelObjectTypes(ByteArray* data) {
  const jint bunches = R::readByte(data);
  if (bunches <= 0) return;
  // A bunch record is at least 16 bytes; the scan stops where the entry ends.
  const jint n = levelread::recordCount(data, bunches, 16, "bunch");
  for (jint b = 0; b < n; ++b) {
    levelread::skip(5);  // position and wave
    const jint type = R::readByte(data);
    levelread::skip(6);  // the parameters
    const jint bubbles = levelread::recordCount(data, R::readInt(data), 7, "bubble");
    markOptionalSprites(type);
    levelread::skip(bubbles * 7);
  }
}

void cGameLevels::loadLevelData() {
  StaticClass* s = getStatics();
  ByteArray* data = readLevelEntry(s->s_levelIndex, s->s_worldIndex);
  if (!data) return;
  s->s_dataCursor = 0;
  parseLevelHeader(data);
  if (s->s_levelType == kLevelTypeGrid) {
    parseLevelGrid(data);
  } else if (s->s_levelType == kLevelTypeDescending) {
    parseLevelType3(data);
  }
}

void cGameLevels::loadLevel(jint level, jint world) {
  StaticClass* s = getStatics();
  ByteArray* data = readLevelEntry(level, world);
  if (data && !headerIsPlayable(data, level, world)) data = nullptr;
  // A level without a usable entry is refused: the play state sees s_levelUnplayable and leaves
  // it unplayed. Until then it is an empty one (a header of zeros, a grid of no bunches, no
  // colour script and no trigger rules), which the loading chain reads through without a fault.
  s->s_levelUnplayable = data ? 0 : 1;
  if (!data) data = newByteArray(kEmptyLevelBytes);
  s->s_levelData = data;
  s->s_dataCursor = 0;
  s->s_gridWave = 0;
  s->s_gridWaveCount = 1;
  parseLevelHeader(s->s_levelData);
  s->s_levelDataBodyPos = s->s_dataCursor;
}
