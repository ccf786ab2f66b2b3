// Fuzz target: one level entry, read as the game reads a level: the header's check, the header,
// the scan of its bunch types, the level start (the block of its level type, the colour script
// and the trigger rules, then the walls, the counters and the actors), 20 frames of its trigger
// rules and of the updates of level types 2 and 3, and, when the grid has more waves, the grid
// built again for the second wave. The input is the entry.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "game/sprites/actors.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cActor::createPool();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StaticClass* s = getStatics();
  // A level is loaded and started in the 480 x 640 play area.
  s->s_screenWidth = 480;
  s->s_screenHeight = 640;
  s->s_ceilingY = 40;
  s->s_levelData = fuzz::newByteArrayOf(data, size);
  // The check the level load makes first; the parsers below still read whatever it refuses.
  cGameLevels::headerIsPlayable(s->s_levelData, 0, 0);
  s = getStatics();
  s->s_dataCursor = 0;
  s->s_gridWave = 0;
  s->s_gridWaveCount = 1;
  cGameLevels::parseLevelHeader(s->s_levelData);
  s->s_levelDataBodyPos = s->s_dataCursor;

  s->s_levelOptionalSprites = newBoolArray(kOptionalSpriteCount);
  cGameLevels::readLevelMode0Data();
  cGameLevels::startLevel();
  cGameLevels::initLevelStage2();
  s = getStatics();
  s->s_frameMs = 40;
  for (jint frame = 1; frame <= 20; ++frame) {
    s = getStatics();
    s->s_playFrames = frame;
    s->s_triggerTimerA += 40;
    s->s_triggerTimerB += 40;
    s->s_shotsSinceRow = frame % 4;
    cGameStages::updateLevelType2();
    cGameDescent::updateLevelType3();
    cGameTriggers::evalTriggers();
  }
  s = getStatics();

  const jint type = s->s_levelType;
  if ((type == kLevelTypeGrid || type == kLevelTypeDescending) && s->s_gridWaveCount > 1) {
    s->s_gridWave = 1;
    s->s_dataCursor = 0;
    cGameLevels::parseLevelHeader(s->s_levelData);
    if (type == kLevelTypeGrid) {
      cGameLevels::parseLevelGrid(s->s_levelData);
    } else {
      cGameLevels::parseLevelType3(s->s_levelData);
    }
  }
  cGameDescent::releaseEdgeActors();
  cActor::releaseAll();
  s = getStatics();
  s->s_levelData = nullptr;
  fuzz::endInput();
  return 0;
}
