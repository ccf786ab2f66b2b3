// The rounds behind the difficulty table (scripts/difficulty.sh writes docs/DIFFICULTY.md): the
// bot with a person's aim error plays each level of the worlds named by ZT_DIFFICULTY_WORLDS
// ("3" or "0-11") a few times, one round each time and no second try, and one line per round
// goes to the file ZT_DIFFICULTY_OUT: "world level round won shots". ZT_DIFFICULTY_ROUNDS (5)
// sets the rounds per level, ZT_DIFFICULTY_AIM (4) the spread of the aim error in degrees.
// Every round runs on the scripted clock with its own seeds for the game and for the aim.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "game/playtest/testing/playtest_fixture.h"

namespace {

using namespace playtest;

class DifficultyTest : public GameFixture {};

TEST_F(DifficultyTest, RoundsWithAPersonsAimAreWritten) {
  const char* out = getenv("ZT_DIFFICULTY_OUT");
  if (!out) GTEST_SKIP() << "the rounds run with ZT_DIFFICULTY_OUT=<file>";
  int first = 0, last = 0;
  playtest::namedWorlds("ZT_DIFFICULTY_WORLDS", first, last);
  const int rounds = getenv("ZT_DIFFICULTY_ROUNDS") ? std::atoi(getenv("ZT_DIFFICULTY_ROUNDS")) : 5;
  const double aim = getenv("ZT_DIFFICULTY_AIM") ? std::atof(getenv("ZT_DIFFICULTY_AIM")) : 4;
  ASSERT_TRUE(first >= 0 && last < kWorldCount && first <= last && rounds > 0 && aim > 0);
  for (jint world = first; world <= last; ++world) {
    for (int round = 0; round < rounds; ++round) {
      // One pass over the world per round: each level once, a lost round is not played again.
      BotSettings settings;
      settings.seed = 5000 + 97 * world + round;
      settings.aimSeed = 9000 + 131 * world + round;
      settings.aimErrorDegrees = aim;
      settings.attempts = 1;
      settings.attemptBudgetMs = 240000;
      ScriptedDesktop desktop;
      PlayerBot bot(desktop, wholeWorld(world), settings);
      HostRun run = play(desktop, bot);
      ASSERT_TRUE(run.started);
      EXPECT_EQ(bot.outcomes().size(), (size_t)kLevelsPerWorld[world]) << bot.journal();
      FILE* f = std::fopen(out, "a");
      ASSERT_NE(f, nullptr) << out;
      for (const LevelOutcome& o : bot.outcomes()) {
        std::fprintf(f, "%d %d %d %d %d\n", o.ref.world, o.ref.level, round, o.won ? 1 : 0, o.shots);
      }
      std::fclose(f);
    }
  }
}

}  // namespace
