// Fuzz target: the tutorial scripts entry (pack #229 entry 1), read as the loading chain reads a
// level's tutorial record, and each of scripts 0 to 2 then run by the tutorial script for 150
// frames on an empty board, with the board's observations (a shot seen, settled, a goal
// reached) turned by the input's bytes, so that every state, step and table of the script is
// reached with whatever counts the record holds. The input is the entry's content; entry 0 (the
// tutorial table and the aim guides) is a fixed small one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_runtime.h"
#include "game/board/board.h"
#include "game/framework/game_data.h"
#include "game/play/tutorial_script.h"
#include "game/sprites/actors.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

using fuzz::constantText;
const auto& stored = fuzz::storedEntry;

// One tutorial row (world 0, level 0, record 0) and aim guides for steps 0 to 2 of record 0.
const fuzz::Bytes kTable = {1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,
                            0, 0, 0xE8, 0xFF, 0x18, 0,
                            0, 1, 0x28, 0, 0x60, 0,
                            0, 2, 0x38, 0xFF, 0x6A, 0xFF};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cActor::createPool();
  cGameBoard::createBubblePool();
  cGameBoard::createBunches();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes entry(data, data + size);
  fuzz::installArchive({{constantText(kTutorialPackConstant), fuzz::buildPack({stored(kTable), stored(entry)})}});
  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's pack had the same name
  cGameData::loadTutorialTables();
  for (jint t = 0; t <= 2; ++t) {
    s = getStatics();
    s->s_tutorialStepCount = 0;
    s->s_tutorialState = 4;
    cGameData::loadTutorial(t);
    s = getStatics();
    s->s_levelScript = 2;
    s->s_tutorialIndex = t;
    s->s_gridWave = 0;
    s->s_gridWaveCount = 1;
    for (jint frame = 0; frame < 150 && getStatics()->s_levelScript == 2; ++frame) {
      const uint8_t bits = size ? data[(frame + t) % size] : 0;
      s = getStatics();
      s->s_popupOpen = 0;
      s->s_looseBubbleSeenInTutorial = bits & 1;
      s->s_looseBubbleSeen = (bits >> 1) & 1;
      s->s_bubblesPopping = (bits >> 2) & 1;
      BoolArray* goals = s->s_tutorialGoalReached;
      const jint step = s->s_tutorialStep;
      if ((bits & 0x18) == 0x18 && goals && step >= 0 && step < goals->m_length) (*goals)[step] = 1;
      cGameTutorial::updateTutorialScript();
    }
  }
  getStatics()->s_levelScript = 1;
  fuzz::endInput();
  return 0;
}
