// The bot's aim at a boss: once the thrower's wheel has gone (every bubble of it popped or
// dropped), the boss stands in the air where it last stood and hits are the only way left to win
// the round. The bot has to see the boss as a target of its own, or it fires at nothing until the
// round's budget runs out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/board/board.h"
#include "game/framework/cgame.h"
#include "game/levels/boss.h"
#include "game/play/play_phases.h"
#include "game/playtest/testing/playtest_fixture.h"
#include "game/sprites/actors.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

// A level of the parameter lists, as "world-level".
void PrintTo(const LevelRef& r, std::ostream* os) { *os << r.world << "-" << r.level; }

namespace {

using namespace playtest;

class PlayerBotBossTest : public GameFixture, public ::testing::WithParamInterface<LevelRef> {};

TEST_P(PlayerBotBossTest, HitsTheThrowerOnceItsWheelHasFallen) {
  const LevelRef level = GetParam();
  struct Seen {
    bool wheelDropped = false;
    jint bossType = -1;
    jint hitPointsAtEnd = -1;
  };
  static Seen seen;
  seen = Seen{};
  BotSettings settings;
  settings.seed = 3;
  settings.attempts = 1;
  settings.attemptBudgetMs = 90000;
  settings.everyFrame = [](jint state) {
    StaticClass* s = getStatics();
    if (state != STATE_PLAY || s->s_levelScript != 3) return;
    seen.bossType = s->s_bossType;
    seen.hitPointsAtEnd = s->s_bossHitPoints;
    // The wheel falls as soon as the boss has taken its place on it in play.
    if (!seen.wheelDropped && s->s_playPhase == PHASE_PLAY && s->s_opponentBunch >= 0 &&
        s->s_bossActor && (s->s_bossActor->m_x != 0 || s->s_bossActor->m_y != 0)) {
      seen.wheelDropped = true;
      cGameBoard::dropBunch(s->s_opponentBunch, true);
    }
  };
  ScriptedDesktop desktop;
  PlayerBot bot(desktop, {level}, settings);
  HostRun run = play(desktop, bot);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(bot.outcomes().size(), 1u) << bot.journal();
  const LevelOutcome& o = bot.outcomes()[0];
  EXPECT_TRUE(seen.wheelDropped) << bot.journal();
  EXPECT_TRUE(seen.bossType == BOSS_THROWER || seen.bossType == BOSS_THROWER_ALT) << seen.bossType;
  EXPECT_TRUE(o.won) << o.note << "\n" << bot.journal();
  EXPECT_EQ(seen.hitPointsAtEnd, 0) << "the round did not end by hits on the boss";
}

INSTANTIATE_TEST_SUITE_P(Throwers, PlayerBotBossTest,
                         ::testing::Values(LevelRef{0, 12}, LevelRef{4, 12}),
                         [](const ::testing::TestParamInfo<LevelRef>& param) {
                           return "Level" + std::to_string(param.param.world) + "_" +
                                  std::to_string(param.param.level);
                         });

}  // namespace
