// The level start: the field built from the level body, then the walls, the boss, the round's
// counters and the play screen's actors. Both run at the first load and at every restart.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/data_cursor.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/levels/level_rules.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::put;

namespace {

using R = cGameDataCursor;

// Sprite-table slots the level start takes the board's sprites and the field's frame from.
constexpr jint kBubbleSprite = 25;
constexpr jint kWallHitSprite = 38;
constexpr jint kBubbleOverlaySprite = 39;
constexpr jint kFieldFrameSprite = 56;
constexpr jint kFieldFrame = 1;
constexpr jint kLeftMarginRect = 5;
constexpr jint kRightMarginRect = 6;
// The wall stands this far inside the frame's margin.
constexpr jint kWallInset = 18;
constexpr jint kTriggerRecordInts = 7;

// The width of rectangle rect of the field frame (0 without the sprite).
jint fieldMargin(jint rect) {
  StaticClass* s = getStatics();
  ASprite* frame = cGameSprites::spriteAt(kFieldFrameSprite);
  IntArray* out = s->s_rectScratch;
  if (!frame || !out || out->m_length < 4) {
    logMessage("level start: no field frame sprite, margin %d is 0", rect);
    return 0;
  }
  for (jint i = 0; i < 4; ++i) (*out)[i] = 0;
  frame->getFrameRect(kFieldFrame, rect, out, 0);
  return (*out)[2];
}

// Releases actor to the pool and answers null, for the static that held it.
cActor* released(cActor* actor) {
  cActor::release(actor);
  return nullptr;
}

}  // namespace

void cGameLevels::loadTriggers(ByteArray* data) {
  StaticClass* s = getStatics();
  jint n = R::readInt(data);
  if (n > kTriggerRuleCapacity) n = kTriggerRuleCapacity;
  n = levelread::recordCount(data, n, kTriggerRecordInts * 4, "trigger rule");
  s->s_triggerCount = 0;
  for (jint i = 0; i < n; ++i) {
    const jint flags = R::readInt(data);
    const jint repeat = R::readInt(data);
    const jint set = R::readInt(data);
    const jint clear = R::readInt(data);
    const jint rising = R::readInt(data);
    const jint falling = R::readInt(data);
    const jint code = R::readInt(data);
    // Copies past the table's end would be dropped anyway: stop at its end.
    for (jint copy = 0; copy < repeat && s->s_triggerCount < kTriggerRuleCapacity; ++copy) {
      const jint k = s->s_triggerCount;
      put(s->s_triggerFlags, k, flags);
      put(s->s_triggerRequireSet, k, set);
      put(s->s_triggerRequireClear, k, clear);
      put(s->s_triggerRequireRising, k, rising);
      put(s->s_triggerRequireFalling, k, falling);
      put(s->s_triggerCode, k, code);
      s->s_triggerCount = k + 1;
    }
  }
  cGameTriggers::computeConditionFlags();
}

void cGameLevels::startLevel() {
  StaticClass* s = getStatics();
  ByteArray* data = s->s_levelData;
  s->s_dataCursor = s->s_levelDataBodyPos;

  // The board's field update builds a level's next wave by re-reading the entry.
  BoardHooks hooks = boardHooks();
  hooks.loadNextWave = cGameLevels::loadLevelData;
  setBoardHooks(hooks);
  cGameMechanics::installMechanicsHooks();

  // No reference to a bubble of the previous level survives: the trigger rules read the last
  // contact as soon as they are loaded, and the mechanics' slots are made afresh.
  cGameMechanics::clearBubbleReferences();
  cGameMechanics::releaseIncomingProjectiles();
  s->s_contactBubble = nullptr;
  s->s_lastContactBubble = nullptr;
  s->s_attachSpotBubble = nullptr;

  // The pool's 170 bubbles are made once and every one of them starts the level free, so a
  // restart starts exactly like the first round.
  cGameBoard::createBubblePool();
  for (jint i = 0; i < kBubblePoolSize; ++i) {
    if (Bubble* b = cGameBoard::poolBubble(i)) b->reset();
  }
  s->s_liveBubbleCount = 0;
  s->s_popBurstsActive = 0;
  createSpecialSlots();

  s->s_lastBubbleKind = -1;
  s->s_looseBubbleSeen = false;
  s->s_holdTimerMs = 0;
  s->s_bubbleEventFlag = 0;
  s->s_popStreak = 0;
  s->s_missStreak = 0;
  s->s_shotsSinceRow = 0;
  s->s_shotsLostCount = 0;

  cGameBoard::clearSpatialGrid();
  cGameBoard::createBunches();

  s->s_bubblePaintSprite = cGameSprites::spriteAt(kBubbleSprite);
  s->s_bubblePaintSprite2 = cGameSprites::spriteAt(kWallHitSprite);
  s->s_bubbleOverlaySprite = cGameSprites::spriteAt(kBubbleOverlaySprite);

  switch (s->s_levelType) {
    case kLevelTypeGrid: parseLevelGrid(data); break;
    case kLevelTypeBoss: break;
    case kLevelTypeStages: parseLevelParams(data); break;
    case kLevelTypeDescending: parseLevelType3(data); break;
    case kLevelTypePaths: parseLevelType4(data); break;
    case kLevelTypeScrolling: parseLevelType5(data); break;
    case kLevelTypeDrops: parseLevelType6(data); break;
    case kLevelTypeRows: parseLevelType7(data); break;
    case kLevelTypeTrack: parseLevelType8(data); break;
    default: logMessage("level data: level type %d has no block", s->s_levelType); break;
  }

  if (s->s_levelFlags & kLevelFlagColoursShown) {
    cGameBoard::setColoursHidden(false, true);
  }

  // The colour script, the first kind shot stored last; a script longer than the table keeps
  // its first kinds.
  const jint n = levelread::recordCount(data, R::readInt(data), 1, "colour script kind");
  const jint kept = levelread::keptCount(n, kColourScriptCapacity, "colour script kinds");
  s->s_colourScriptLeft = kept;
  s->s_colourScriptLength = kept;
  for (jint j = 0; j < n; ++j) {
    const jint kind = R::readByte(data);
    if (j < kept) put(s->s_colourScript, kept - 1 - j, kind);
  }

  loadTriggers(data);
  cGameBoard::computeFieldLines();
}

void cGameLevels::initLevelStage2() {
  StaticClass* s = getStatics();
  s->s_fieldMargin = fieldMargin(kLeftMarginRect);
  s->s_fieldMarginRight = fieldMargin(kRightMarginRect);
  s->s_fieldRightX = (s->s_screenWidth - (s->s_fieldMarginRight + kWallInset)) << 16;
  s->s_fieldLeftEdge = s->s_fieldMargin + kWallInset;
  s->s_fieldRightInset = s->s_fieldMarginRight + kWallInset;
  s->s_fieldLeftX = (s->s_fieldMargin + kWallInset) << 16;

  switch (s->s_bossType) {
    case -1: break;
    case 0: case 4: break;  // Scaffolding: the thrower boss's set-up comes with the bosses issue (33).
    case 1: break;          // Scaffolding: the cell-walking boss's set-up comes with the bosses issue (33).
    case 2: case 5: break;  // Scaffolding: the jumper boss's set-up comes with the bosses issue (33).
    case 3: break;          // Scaffolding: the orbiting boss's set-up comes with the bosses issue (33).
    default: logMessage("level start: boss type %d has no set-up", s->s_bossType); break;
  }

  s->s_eventCount = 0;
  cGameTriggers::resetTriggerState();

  s->s_statDropEvents = 0;
  s->s_statMatches = 0;
  s->s_statBubblesDropped = 0;
  s->s_statBubblesPopped = 0;
  s->s_bestGroupSize = 0;
  s->s_statItemBunchHits = 0;
  s->s_statBigMatches = 0;
  s->s_statSpecialPops = 0;
  s->s_statWallBounces = 0;
  s->s_targetsHit = 0;
  if (s->s_levelType == kLevelTypeStages) s->s_levelFailCount = 0;
  s->s_aimGuideLong = false;
  s->s_levelTime = 0;
  s->s_playFrames = 0;
  s->s_triggerTimerA = 0;
  s->s_triggerTimerB = 0;
  s->s_triggerTimerLatch = 0;
  s->s_roundOver = false;
  s->s_score = 0;

  // Both edge actors of the descending field go, so a restart never keeps actors that are back
  // in the pool.
  cGameDescent::releaseEdgeActors();
  s->s_type3WarnFrames = 0;
  s->s_introActor = released(s->s_introActor);

  cGameMechanics::createItemDropActors();
  cGameMechanics::createItemActorsC();
  // The level data gives no heights for the item drops that cross a level of type 5: they fly
  // between the middle of the play area and the launcher's reach above the dead line.
  s->s_type5ItemYMin = s->s_screenHeight / 2;
  s->s_type5ItemYMax = s->s_screenHeight * 11 / 16;

  ObjectArray* walkers = s->s_walkerActors;
  for (jint i = 0; walkers && i < walkers->m_length && i < kWalkerCount; ++i) {
    Object* walker = (*walkers)[i];
    if (!walker) continue;
    cActor::release(walker->m_classId == kClass_cActor ? static_cast<cActor*>(walker) : nullptr);
    (*walkers)[i] = nullptr;
  }

  // The loader's earlier steps gave the launcher its place and sprite and the figures theirs.
  cGameLauncher::initShooter();
  cGameSceneActors::createSceneActors();
  cGameHud::createHudActors();
  cGameMechanics::recreatePathMoverActors();

  s->s_popupActor = released(s->s_popupActor);
  s->s_playPhase = 0;
}
