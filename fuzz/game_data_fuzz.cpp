// Fuzz target: the game data loaders and the level effects. The input is up to nine pack entry
// contents, each ended by the part separator: the two game-table entries, the ramp, the world
// music, the boss table, the two tutorial entries, the world hints and one theme's level
// effects. Each is served as a stored entry of its pack, named as the game names it, and every
// loader runs over them, then the look-ups and the tutorial scripts 0 to 2 of every world.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/game_data.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/actors.h"
#include "game/sprites/level_effects.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

using fuzz::constantText;
const auto& stored = fuzz::storedEntry;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cActor::createPool();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<fuzz::Bytes> parts = fuzz::splitParts(data, size, 9);
  parts.resize(9);
  fuzz::installArchive({
      {constantText(kGameTablePackConstant), fuzz::buildPack({stored(parts[0]), stored(parts[1])})},
      {constantText(kRampPackConstant), fuzz::buildPack({stored(parts[2])})},
      {constantText(kWorldMusicPackConstant), fuzz::buildPack({stored(parts[3])})},
      {constantText(kBossPackConstant), fuzz::buildPack({stored(parts[4])})},
      {constantText(kTutorialPackConstant), fuzz::buildPack({stored(parts[5]), stored(parts[6])})},
      {constantText(kHintPackConstant), fuzz::buildPack({{}, stored(parts[7])})},
      {constantText(kLevelEffectPackConstant), fuzz::buildPack({stored(parts[8])})},
  });
  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's packs had the same names

  cGameData::loadGameTables();
  cGameData::loadLevelRamp();
  cGameData::loadWorldMusicTables();
  cGameData::loadBossTable();
  cGameData::loadTutorialTables();
  for (jint t = -1; t <= 2; ++t) cGameData::loadTutorial(t);
  cGamePacks::openPack(fuzz::newString(constantText(kHintPackConstant)));
  for (jint world = -1; world <= 8; ++world) {
    s->s_worldIndex = world;
    s->s_mapWorld = world;
    cGameData::loadHintMessages();
    for (jint level = 0; level < 13; ++level) {
      cGameData::findTable2664Value(world, level);
      cGameData::findTable3572Value(world, level);
    }
  }
  cGamePacks::closeResourceStream();
  for (jboolean reuse : {false, true}) {
    cActor::releaseAll();
    cGameLevelEffects::initLevelEffects(reuse, 0);
    cActor::updateAll();
  }
  cActor::releaseAll();
  cGamePacks::closeResourceStream();
  fuzz::endInput();
  return 0;
}
