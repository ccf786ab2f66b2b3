// Which levels one shot wins from their opening board: every launcher angle the aim allows is
// fired once, each from a fresh load of the level at the first moment the launcher is ready,
// and the round is watched until it ends or the shot's effect is over. The sweep writes one
// line per level to the file ZT_ONE_SHOT_OUT ("world level angles-that-win first-angle"), for
// the difficulty table of scripts/difficulty.sh; ZT_ONE_SHOT_WORLDS names the worlds ("3" or
// "0-11", all by default), ZT_ONE_SHOT_LEVELS a list of levels ("2-5,0-7"). The test after the
// fixture checks the sweep itself on levels whose answer is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/play/testing/bundled_round_fixture.h"
#include "game/playtest/testing/playtest_fixture.h"

namespace {

using playtest::runTarget;

class OneShotTest : public BundledRoundFixture {
 protected:
  // Bubbles a cluster still holds that are not on their way out.
  static jint heldBubbles() {
    jint n = 0;
    for (jint i = 0; i < st()->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->inBunch() && !b->isPopping() && b->m_popTimer <= 0 && !b->isHolder()) ++n;
    }
    return n;
  }
  // Whether a pop or a fall of the shot is still under way.
  static bool busy() {
    if (st()->s_looseBubbleSeen || st()->s_popBurstsActive) return true;
    for (jint i = 0; i < st()->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && (!b->inBunch() || b->isPopping() || b->m_popTimer > 0)) return true;
    }
    return false;
  }

 public:
  // Whether the shot at angle (launcher steps) wins world's level from its opening board.
  static bool oneShotWins(jint world, jint level, jint angle) {
    StaticClass* s = st();
    loadLevel(world, level);
    if (!playUntil([] {
          return st()->s_playPhase == PHASE_PLAY && st()->s_shooterState == SHOOTER_READY &&
                 st()->s_cooldownMs <= 0;
        })) {
      return false;
    }
    watchRoundEnd();
    s->s_aimAngle = angle << 16;
    cGameEvents::pushEvent(EVENT_FIRE);
    const jint before = s->s_shotsFired;
    // The grids are won by clearing them: once the shot has landed and some bubble is still
    // held, the shot did not win. Other levels are watched for a while (their rules may win).
    const bool clears = s->s_levelType == 0 || s->s_levelType == 3;
    int calm = 0;
    for (int f = 0; f < 250 && !roundOver(); ++f) {
      frame();
      if (s->s_shotsFired == before) continue;
      calm = busy() ? 0 : calm + 1;
      if (calm > 3 && clears && heldBubbles() > 0) {
        return false;
      }
      if (calm > 30) break;
    }
    frame();
    // The round's win is its event (the won flag of the round before stays set until this
    // round ends).
    return g_won;
  }
};

jint angleLimit() { return getStatics()->s_aimLimit >> 16; }

// Whether ZT_ONE_SHOT_LEVELS ("2-5,0-7") names the level; every level when it is not set.
bool named(jint world, jint level) {
  const char* list = getenv("ZT_ONE_SHOT_LEVELS");
  if (!list) return true;
  const std::string want = "," + std::to_string(world) + "-" + std::to_string(level) + ",";
  return ("," + std::string(list) + ",").find(want) != std::string::npos;
}

// The sweep's own check: the first level, a red top row holding everything, is won by the red
// shot straight up; a shot that lands among the green and blue rows does not, nor one at the
// boss, whom one hit never beats, nor one at the track level after a won round.
TEST_F(OneShotTest, AShotThatClearsTheBoardWinsAndOtherShotsDoNot) {
  struct Case {
    jint world, level, angle;
    bool wins;
  } cases[] = {{0, 0, 0, true}, {1, 4, 0, false}, {0, 0, -60, false}, {0, 12, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.level) + " at " +
                 std::to_string(c.angle));
    EXPECT_EQ(oneShotWins(c.world, c.level, c.angle), c.wins);
    runTarget(LOAD_LEAVE_LEVEL);
  }
}

TEST_F(OneShotTest, TheSweepWritesWhichLevelsOneShotWins) {
  const char* out = getenv("ZT_ONE_SHOT_OUT");
  if (!out) GTEST_SKIP() << "the sweep runs with ZT_ONE_SHOT_OUT=<file>";
  int first = 0, last = 0;
  playtest::namedWorlds("ZT_ONE_SHOT_WORLDS", first, last);
  // ZT_ONE_SHOT_STEP: every how many launcher steps an angle is fired (1: all of them).
  const jint step = getenv("ZT_ONE_SHOT_STEP") ? std::max(1, std::atoi(getenv("ZT_ONE_SHOT_STEP"))) : 1;
  FILE* f = std::fopen(out, "a");
  ASSERT_NE(f, nullptr) << out;
  for (jint world = first; world <= last; ++world) {
    for (jint level = 0; level < playtest::kLevelsPerWorld[world]; ++level) {
      if (!named(world, level)) continue;
      loadLevel(world, level);
      const jint limit = angleLimit();
      int wins = 0, firstAngle = 9999;
      for (jint a = -limit; a <= limit; a += step) {
        if (oneShotWins(world, level, a)) {
          ++wins;
          if (firstAngle == 9999) firstAngle = a;
        }
      }
      std::fprintf(f, "%d %d %d %d\n", world, level, wins, firstAngle);
      std::fflush(f);
      runTarget(LOAD_LEAVE_LEVEL);
    }
  }
  std::fclose(f);
}

}  // namespace
