// The bunch grid of level types 0 and 3, and the grid's pool of bubbles and table of bunches.
#include "game/framework/data_cursor.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_grid.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

using R = cGameDataCursor;

constexpr jint kBunchRecordBytes = 16;
constexpr jint kBubbleRecordBytes = 7;
// The descending field's step in pixels.
constexpr jint kType3StepPixels = 26;
// The top line of the field lies this far below the anchor row of a level's first bunch.
constexpr jint kAnchorAboveCeiling = 15;

// Settings of bunch b as its record gives them: the type, the five parameters and the origin,
// which is also the start origin (16.16).
void setBunch(jint b, jint type, const jint (&params)[kBunchParamCount], jint x, jint y) {
  StaticClass* s = getStatics();
  put(s->s_gridBunchType, b, type);
  IntArray* p = levelread::row<IntArray>(s->s_gridBunchParams, b);
  for (jint i = 0; i < kBunchParamCount; ++i) put(p, i, params[i]);
  levelgrid::setBunchOrigin(b, x, y);
  put(s->s_gridBunchInitialCount, b, 0);
}

// Registers bubble slot in the next special-bubble slot, when one is left.
void registerSpecialBubble(jint slot) {
  StaticClass* s = getStatics();
  const jint k = s->s_specialCount;
  if (k >= kSpecialSlotCapacity || !levelread::has(s->s_specialState, k)) {
    logMessage("level data: more than %d special bubbles, this one has no slot",
               kSpecialSlotCapacity);
    return;
  }
  put(s->s_specialState, k, 0);
  put(s->s_specialSubState, k, 0);
  put(s->s_specialFlag, k, 1);
  put(s->s_specialGroup, k, -1);
  put(s->s_specialProgress, k, 0);
  put(s->s_gridBubbleSpecialSlot, slot, k);
  s->s_specialCount = k + 1;
}

}  // namespace

namespace levelgrid {

void setBunchOrigin(jint b, jint x, jint y) {
  StaticClass* s = getStatics();
  put(s->s_gridBunchOriginX, b, x << 16);
  put(s->s_gridBunchOriginY, b, y << 16);
  put(s->s_gridBunchStartX, b, x << 16);
  put(s->s_gridBunchStartY, b, y << 16);
}

jint placeBubble(jint bunch, jint column, jint row, jint kind, jint flags) {
  const jint slot = cGameLevels::allocGridBubble();
  if (slot >= 0) fillBubble(slot, bunch, column, row, kind, flags);
  return slot;
}

void fillBubble(jint slot, jint bunch, jint column, jint row, jint kind, jint flags) {
  StaticClass* s = getStatics();
  put(s->s_gridBubbleBunch, slot, bunch);
  put(s->s_gridBubbleColumn, slot, column);
  put(s->s_gridBubbleRow, slot, row);
  put(s->s_gridBubbleKind, slot, kind);
  put(s->s_gridBubbleFlags, slot, flags);
  put(s->s_gridBubbleLookDelay, slot, -1);
  put(s->s_gridBubbleSpecialSlot, slot, -1);
  put(s->s_gridBunchInitialCount, bunch, get(s->s_gridBunchInitialCount, bunch) + 1);
  // Scaffolding: the bubble's cell, pixel position and spatial cell come with the bubble board (issue 24).
}

}  // namespace levelgrid

void cGameLevels::createGridBubbles() {
  StaticClass* s = getStatics();
  s->s_gridBubbleCount = 0;
  s->s_gridBubbleBunch = newByteArray(kBubblePoolSize);
  s->s_gridBubbleColumn = newByteArray(kBubblePoolSize);
  s->s_gridBubbleRow = newByteArray(kBubblePoolSize);
  s->s_gridBubbleKind = newIntArray(kBubblePoolSize);
  s->s_gridBubbleFlags = newIntArray(kBubblePoolSize);
  s->s_gridBubbleLookDelay = newIntArray(kBubblePoolSize);
  s->s_gridBubbleSpecialSlot = newIntArray(kBubblePoolSize);
}

void cGameLevels::createGridBunches() {
  StaticClass* s = getStatics();
  s->s_gridBunchType = newIntArray(kBunchCount);
  const jint counts[2] = {kBunchCount, kBunchParamCount};
  s->s_gridBunchParams = static_cast<ObjectArray*>(multianewarray("[[I", counts, 2));
  s->s_gridBunchOriginX = newIntArray(kBunchCount);
  s->s_gridBunchOriginY = newIntArray(kBunchCount);
  s->s_gridBunchStartX = newIntArray(kBunchCount);
  s->s_gridBunchStartY = newIntArray(kBunchCount);
  s->s_gridBunchInitialCount = newIntArray(kBunchCount);
}

jint cGameLevels::allocGridBubble() {
  StaticClass* s = getStatics();
  if (!s->s_gridBubbleFlags) createGridBubbles();
  const jint slot = s->s_gridBubbleCount;
  if (!levelread::has(s->s_gridBubbleFlags, slot)) return -1;
  s->s_gridBubbleCount = slot + 1;
  return slot;
}

void cGameLevels::createSpecialSlots() {
  StaticClass* s = getStatics();
  s->s_specialState = newIntArray(kSpecialSlotCapacity);
  s->s_specialSubState = newIntArray(kSpecialSlotCapacity);
  s->s_specialFlag = newBoolArray(kSpecialSlotCapacity);
  s->s_specialGroup = newIntArray(kSpecialSlotCapacity);
  s->s_specialProgress = newIntArray(kSpecialSlotCapacity);
  s->s_specialCount = 0;
  // Scaffolding: the slots' flight points and effects come with the special-bubble issue (32).
}

void cGameLevels::parseLevelGrid(ByteArray* data) {
  StaticClass* s = getStatics();
  // The wave is built on a field whose bubbles are gone: the grid's pool starts empty.
  s->s_gridBubbleCount = 0;
  if (!s->s_gridBunchType) createGridBunches();
  const bool laterWave = s->s_gridWave > 0 && s->s_levelScript != 2;

  const jint records = levelread::recordCount(data, R::readByte(data), kBunchRecordBytes, "bunch");
  const jint bunches = levelread::keptCount(records, kBunchCount, "bunches");
  jint incoming = 0;
  bool poolFullLogged = false;
  for (jint b = 0; b < records; ++b) {
    const jint x = R::readShort(data) * s->s_screenWidth / 1000;
    const jint y = R::readShort(data) * s->s_screenHeight / 1000;
    const jint wave = R::readByte(data);
    const jint type = R::readByte(data);
    jint params[kBunchParamCount];
    params[0] = R::readByte(data);
    params[1] = R::readByte(data);
    params[2] = R::readByte(data);
    params[3] = R::readShort(data);
    params[4] = R::readByte(data);
    const bool kept = b < bunches;
    if (kept) {
      setBunch(b, type, params, x, y);
      if (type == 7 || type == 5) ++incoming;
      if (wave >= s->s_gridWaveCount) s->s_gridWaveCount = wave + 1;
    }

    const jint n = levelread::recordCount(data, R::readInt(data), kBubbleRecordBytes, "bubble");
    const jint inBunch = levelread::keptCount(n, kBunchBubbleCapacity, "bubbles in one bunch");
    for (jint i = 0; i < n; ++i) {
      if (!kept || wave != s->s_gridWave || i >= inBunch) {
        levelread::skip(kBubbleRecordBytes);
        continue;
      }
      const jint slot = cGameLevels::allocGridBubble();
      if (slot < 0) {
        // The pool is full: the rest of the wave gets no bubbles, but every record is still read
        // so the colour script and the trigger rules after the grid are read from their place.
        if (!poolFullLogged) {
          logMessage("level data: the wave holds more than %d bubbles, the rest are left out",
                     kBubblePoolSize);
          poolFullLogged = true;
        }
        levelread::skip(kBubbleRecordBytes);
        continue;
      }
      const jint column = R::readByte(data);
      const jint row = R::readByte(data);
      jint kind = R::readByte(data);
      jint flags = R::readInt(data);

      if (flags & (kBubbleFlagCollectible | kBubbleFlagCollectible2)) {
        const jint c = s->s_levelCollectible;
        const bool foundBefore = c >= 0 && get(s->s_collectibles, c) == 1;
        if (!foundBefore) {
          kind = (flags & kBubbleFlagCollectible) ? kBubbleKindCollectible : kBubbleKindCollectible2;
        }
      }
      if (flags & kBubbleFlagGoal0) put(s->s_tutorialGoalReached, 0, 0);
      if (flags & kBubbleFlagGoal1) put(s->s_tutorialGoalReached, 1, 0);
      if (flags & kBubbleFlagGoal2) put(s->s_tutorialGoalReached, 2, 0);

      flags |= kBubbleFlagRing | kBubbleFlagDirty;
      levelgrid::fillBubble(slot, b, column, row, kind, flags);
      if (kind == kBubbleKindSpecial) registerSpecialBubble(slot);
      if (laterWave) {
        // The bubble shows the shell look first and turns into its kind after i updates.
        put(s->s_gridBubbleLookDelay, slot, i);
        s->s_boardLooksChanged = 1;
      }
    }
    // Scaffolding: big bubbles are linked in their bunch by the bubble board (issue 24).
  }
  if (incoming > 0) {
    // Scaffolding: the incoming-bubble slots themselves come with the incoming-bubbles issue (32).
    s->s_incomingSlotCount = incoming;
  }
  // Scaffolding: the bubbles' cell positions, the census and the shuffle come with the board (issues 24, 31).
  s->s_bubblesPast90 = 0;
  s->s_bubblesInQuarter4 = 0;
  s->s_bubblesInQuarter3 = 0;
  s->s_bubblesInQuarter2 = 0;
  s->s_bubblesInQuarter1 = 0;
}

void cGameLevels::parseLevelType3(ByteArray* data) {
  StaticClass* s = getStatics();
  const jint w = s->s_gridWave;
  parseLevelGrid(data);
  s->s_boardDirty = true;
  if (w >= 0 && w < kBunchCount) {
    levelgrid::setBunchOrigin(w, s->s_screenWidth >> 1, s->s_ceilingY - kAnchorAboveCeiling);
  } else {
    logMessage("level data: wave %d names no bunch to move to the top", w);
  }
  s->s_levelType3Value = kType3StepPixels;
  s->s_type3Offset = s->s_screenHeight;
  s->s_type3ShownOffset = s->s_screenHeight;
  s->s_type3DropPending = false;
  s->s_type3SparkTimer = 0;
  s->s_type3FlareTimer = 0;
}
