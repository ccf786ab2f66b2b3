// The bunch grid of level types 0 and 3: the wave's bunches set up on the board's clusters and
// their bubbles taken from the board's pool.
#include "game/board/board.h"
#include "game/framework/data_cursor.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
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

// Settings of cluster c as its record gives them: the type, the five parameters (the cluster's
// next five fields in order) and the origin, which is also the start origin.
void setBunch(jint b, jint type, const jint (&params)[kBunchParamCount], jint x, jint y) {
  cGame_CBubbleBunch* c = cGameBoard::bunch(b);
  if (!c) {
    logMessage("level data: no cluster %d for a bunch record", b);
    return;
  }
  c->m_type = type;
  c->m_partner = params[0];
  c->m_colourA = params[1];
  c->m_colourB = params[2];
  c->m_period = params[3];
  c->m_variant = params[4];
  cGameBoard::setBunchOrigin(b, jshl(x, 16), jshl(y, 16));
}

// Registers bubble b in the next special-bubble slot, when one is left.
void registerSpecialBubble(Bubble* b) {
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
  b->m_specialSlot = k;
  put(s->s_specialBubble, k, static_cast<Object*>(b));
  s->s_specialCount = k + 1;
}

// A later wave's bubble shows the shell look first and turns into its kind after delay updates.
void startLaterWaveLook(Bubble* b, jint delay) {
  StaticClass* s = getStatics();
  b->m_shownFrame = kBubbleKindShell;
  if (b->m_parent) {
    b->m_parent->restartLookTransition(delay);
    return;
  }
  b->m_lookFrom = kBubbleKindShell;
  b->m_lookStep = kLaterWaveLookState;
  b->m_lookDelay = delay;
  s->s_boardLooksChanged = 1;
}

}  // namespace

void cGameLevels::createSpecialSlots() {
  StaticClass* s = getStatics();
  s->s_specialState = newIntArray(kSpecialSlotCapacity);
  s->s_specialSubState = newIntArray(kSpecialSlotCapacity);
  s->s_specialFlag = newBoolArray(kSpecialSlotCapacity);
  s->s_specialGroup = newIntArray(kSpecialSlotCapacity);
  s->s_specialProgress = newIntArray(kSpecialSlotCapacity);
  s->s_specialCount = 0;
  cGameMechanics::createSpecialSlotTables();
}

void cGameLevels::parseLevelGrid(ByteArray* data) {
  StaticClass* s = getStatics();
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
      Bubble* bubble = s->s_liveBubbleCount < kBubblePoolSize ? cGameBoard::allocBubble() : nullptr;
      if (!bubble) {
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
      const jint flags = R::readInt(data);

      if (flags & (kBubbleFlagCollectible | kBubbleFlagCollectible2)) {
        const jint c = s->s_levelCollectible;
        const bool foundBefore = c >= 0 && get(s->s_collectibles, c) == 1;
        if (!foundBefore) {
          kind = (flags & kBubbleFlagCollectible) ? kBubbleKindCollectible : kBubbleKindCollectible2;
        }
      }
      bubble->m_kind = kind;
      bubble->m_flags |= flags;
      if (flags & kBubbleFlagGoal0) put(s->s_tutorialGoalReached, 0, 0);
      if (flags & kBubbleFlagGoal1) put(s->s_tutorialGoalReached, 1, 0);
      if (flags & kBubbleFlagGoal2) put(s->s_tutorialGoalReached, 2, 0);
      if (kind == kBubbleKindSpecial) registerSpecialBubble(bubble);

      cGameBoard::putBubbleInCell(bubble, b, column, row);
      bubble->m_flags |= kBubbleFlagRing;
      bubble->syncPixelPos();
      bubble->updateSpatialCell();
      if (laterWave) startLaterWaveLook(bubble, i);
    }
    if (kept) {
      cGameBoard::linkBigBubbles(b);
      if (cGame_CBubbleBunch* c = cGameBoard::bunch(b)) {
        c->m_prevCount = c->m_count;
        c->m_placedCount = c->m_missCount = 0;
      }
    }
  }
  if (incoming > 0) {
    s->s_incomingSlotCount = incoming;
    cGameMechanics::createIncomingSlots(incoming);
  }
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    if (Bubble* b = cGameBoard::liveBubble(i)) b->updateCellPosition();
  }
  cGameCensus::countBoardBubbles();
  s->s_bubblesPast90 = 0;
  s->s_bubblesInQuarter4 = 0;
  s->s_bubblesInQuarter3 = 0;
  s->s_bubblesInQuarter2 = 0;
  s->s_bubblesInQuarter1 = 0;
  cGameBoard::shuffleLiveBubbles();
}

void cGameLevels::parseLevelType3(ByteArray* data) {
  StaticClass* s = getStatics();
  const jint w = s->s_gridWave;
  parseLevelGrid(data);
  s->s_boardDirty = true;
  if (w >= 0 && w < kBunchCount) {
    cGameBoard::setBunchOrigin(w, jshl(s->s_screenWidth >> 1, 16),
                               jshl(s->s_ceilingY - kAnchorAboveCeiling, 16));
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
