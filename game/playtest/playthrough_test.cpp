// The game played through by the bot on the real host and main loop, headless, on the scripted
// clock: each world's levels, one test per world, every playable level won within a few seeded
// attempts and the level map's next level opened by the win, with no log line that reports
// missing or damaged bundled content.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/framework/progress.h"
#include "game/playtest/testing/playtest_fixture.h"

namespace {

using namespace playtest;

class PlayThroughTest : public GameFixture, public ::testing::WithParamInterface<jint> {};

std::string describe(const LevelOutcome& o) {
  char line[256];
  std::snprintf(line, sizeof line, "level %d-%d type %d script %d boss %d: %s in %d rounds, %d shots, %lld ms%s%s",
                o.ref.world, o.ref.level, o.levelType, o.levelScript, o.bossType,
                o.won ? "won" : "NOT WON", o.attempts, o.shots,
                (long long)o.gameMs, o.note.empty() ? "" : ": ", o.note.c_str());
  return line;
}

bool entered(const PlayerBot& bot, jint state) {
  for (jint s : bot.statesEntered()) if (s == state) return true;
  return false;
}

// Runs the plan and checks every outcome; the journal and the outcomes go to the test's output.
void playAndCheck(GameFixture& fixture, HostRun (GameFixture::*play)(ScriptedDesktop&, PlayerBot&),
                  const std::vector<LevelRef>& plan, BotSettings settings) {
  ScriptedDesktop desktop;
  PlayerBot bot(desktop, plan, settings);
  HostRun run = (fixture.*play)(desktop, bot);
  ASSERT_TRUE(run.started);
  int won = 0;
  for (const LevelOutcome& o : bot.outcomes()) {
    std::printf("%s\n", describe(o).c_str());
    EXPECT_TRUE(o.won) << describe(o);
    if (!o.won) continue;
    ++won;
    // A win on the level map records the level and opens the next one.
    if (o.ref.world < 8 && o.ref.level < kLastLevel) {
      EXPECT_GE(o.nextStatusAfter, -1) << describe(o) << ": the next level stayed locked";
    }
    // The last level of the last world ends in the closing cutscene.
    if (o.ref.world == 7 && o.ref.level == kLastLevel) {
      EXPECT_TRUE(entered(bot, STATE_CUTSCENE)) << "the ending cutscene was not reached";
    }
  }
  // Missing or damaged bundled content is a fault of the build even where play goes on.
  std::string faults;
  for (const std::string& line : GameFixture::contentFaults()) faults += line + "\n";
  EXPECT_EQ(faults, "") << "content faults logged in play";
  EXPECT_TRUE(bot.finished()) << bot.journal();
  EXPECT_EQ(bot.outcomes().size(), plan.size()) << bot.journal();
  std::printf("%d won of %zu\n", won, plan.size());
  if (::testing::Test::HasFailure() || getenv("ZT_BOT_JOURNAL")) std::printf("%s", bot.journal().c_str());
}

TEST_P(PlayThroughTest, EveryPlayableLevelOfTheWorldIsWon) {
  const jint world = GetParam();
  // The full run plays every world here; the test command's sample is below.
  if (!getenv("ZT_PLAYTHROUGH")) GTEST_SKIP() << "the whole play-through runs with ZT_PLAYTHROUGH=1";
  BotSettings settings;
  settings.seed = 20261219 + world;
  playAndCheck(*this, &GameFixture::play, wholeWorld(world), settings);
}

INSTANTIATE_TEST_SUITE_P(Worlds, PlayThroughTest, ::testing::Range<jint>(0, kWorldCount),
                         [](const ::testing::TestParamInfo<jint>& param) {
                           return "World" + std::to_string(param.param);
                         });

// The levels named by ZT_PLAYTHROUGH_LEVELS ("2-4,9-6"), for a look at a few of them (with
// ZT_BOT_JOURNAL and the bot's pictures); ZT_PLAYTHROUGH_SEED sets the seed.
class PlayThroughLevelsTest : public GameFixture {};

TEST_F(PlayThroughLevelsTest, TheNamedLevelsAreWon) {
  const char* named = getenv("ZT_PLAYTHROUGH_LEVELS");
  if (!named) GTEST_SKIP() << "names levels with ZT_PLAYTHROUGH_LEVELS=world-level,...";
  std::vector<LevelRef> plan;
  for (const char* p = named; *p;) {
    int world = -1, level = -1, used = 0;
    if (std::sscanf(p, "%d-%d%n", &world, &level, &used) != 2 || world < 0 ||
        world >= kWorldCount || level < 0 || level >= kLevelsPerWorld[world]) {
      FAIL() << "not a level of the game: " << p;
    }
    plan.push_back({world, level});
    p += used;
    if (*p == ',') ++p;
  }
  BotSettings settings;
  if (const char* seed = getenv("ZT_PLAYTHROUGH_SEED")) settings.seed = (uint32_t)std::atol(seed);
  playAndCheck(*this, &GameFixture::play, plan, settings);
}

class PlayThroughSampleTest : public GameFixture {};

// A level of each level type (grids from the level map and from the main menu), the tutorial,
// every boss and the last level with the ending cutscene, in both builds.
TEST_F(PlayThroughSampleTest, ALevelOfEachKindAndEveryBossIsWon) {
  BotSettings settings;
  settings.seed = 7;
  const std::vector<LevelRef> sample = {
      {0, 2}, {8, 0}, {0, 1},                                    // grids, the tutorial
      {3, 1}, {7, 2}, {4, 1}, {6, 1}, {5, 1}, {2, 7}, {1, 4},    // level types 3, 2, 4 to 8
      {0, 12}, {2, 12}, {1, 12}, {3, 12}, {4, 12}, {5, 12},      // boss types 0 to 5
      {11, 0}, {7, 12},                                          // the bonus boss, the last level
  };
  playAndCheck(*this, &GameFixture::play, sample, settings);
}

}  // namespace
