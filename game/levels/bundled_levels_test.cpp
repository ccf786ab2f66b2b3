// Every level of the bundled level packs loads, and its body (the block of its level type, the
// colour script and the trigger rules) reads to the last byte of its entry without a complaint.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/framework/testing/pack_files.h"
#include "game/board/board.h"
#include "game/levels/level_data.h"
#include "game/sprites/actors.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

class BundledLevelsTest : public BundledGameFixture {};

TEST_F(BundledLevelsTest, EveryLevelReadsToTheEndOfItsEntry) {
  StaticClass* s = getStatics();
  s->s_screenWidth = 480;
  s->s_screenHeight = 640;
  s->s_ceilingY = 40;
  std::set<int> types;
  int levels = 0;
  for (jint world = 0; world < s->s_levelsPerWorld->m_length; ++world) {
    for (jint level = 0; level < (*s->s_levelsPerWorld)[world]; ++level) {
      const std::string where = "world " + std::to_string(world) + " level " + std::to_string(level);
      std::string log = packtest::logged([&] {
        // A fresh actor pool for each level, as the loading chain makes at every level load.
        cActor::createPool();
        cGameLevels::loadLevel(level, world);
        s->s_levelOptionalSprites = newBoolArray(kOptionalSpriteCount);
        cGameLevels::readLevelMode0Data();
        cGameLevels::startLevel();
      });
      ASSERT_NE(s->s_levelData, nullptr) << where;
      EXPECT_GT(s->s_levelData->m_length, 134) << where;
      EXPECT_EQ(s->s_dataCursor, s->s_levelData->m_length) << where;
      // The one line a level may log: the track's chain, which the level mechanics build.
      std::string rest = log;
      const std::string chain = "not built yet";
      if (s->s_levelType == kLevelTypeTrack && rest.find(chain) != std::string::npos) rest.clear();
      EXPECT_EQ(rest, "") << where;
      if (s->s_levelType == kLevelTypeGrid || s->s_levelType == kLevelTypeDescending) {
        EXPECT_GT(s->s_liveBubbleCount, 0) << where;
      }
      EXPECT_LE(s->s_colourScriptLength, 20) << where;
      types.insert(s->s_levelType);
      ++levels;
    }
  }
  EXPECT_EQ(levels, 135);
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
