// The soak: the game played for a long stretch of game time on the scripted clock, in cycles of
// menus and rounds (a round won, one lost, a pause, a restart, a leave to the main menu). At the
// start of every cycle, on the main menu, a collection is forced and the live bytes of both
// heaps, the live actors, the active effect groups and the live players are counted: none of them
// may grow from one cycle to the next. ZT_SOAK_MINUTES sets the game time (the test command runs
// a short slice; scripts/soak.sh runs the two hours); one cycle also runs under the collector's
// stress mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/playtest/testing/playtest_fixture.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/effect_groups.h"
#include "platform/player.h"
#include "runtime/array.h"
#include "runtime/heap.h"
#include "runtime/lang.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using namespace playtest;

struct Census {
  jint objectBytes = 0;
  jint bufferBytes = 0;
  int actors = 0;
  int effectGroups = 0;
  int players = 0;      // animation and sound players
  int objects = 0;
};

Census takeCensus() {
  java_lang_System::gc();
  Census c;
  RuntimeContext* rt = getRuntime();
  c.objectBytes = rt->m_objectHeap->m_heapUsed;
  c.bufferBytes = rt->m_bufferHeap->m_heapUsed;
  StaticClass* s = getStatics();
  if (ObjectArray* pool = s->s_actorPool) {
    for (jint i = 0; i < pool->m_length; ++i) {
      auto* a = static_cast<cActor*>((*pool)[i]);
      c.actors += a && a->m_kind != ACTOR_KIND_FREE;
    }
  }
  if (ObjectArray* groups = s->s_effectGroups) {
    for (jint i = 0; i < groups->m_length; ++i) {
      auto* row = static_cast<IntArray*>((*groups)[i]);
      c.effectGroups += row && row->m_length > EFFECT_GROUP_ACTIVE && (*row)[EFFECT_GROUP_ACTIVE];
    }
  }
  ObjectManager* om = getObjectManager();
  for (jint i = 0; i < om->m_count; ++i) {
    Object* o = om->m_objects[i];
    if (!o) continue;
    ++c.objects;
    c.players += o->m_classId == kClass_QXLibPlayer || o->m_classId == kClass_javax_microedition_media_Player;
  }
  return c;
}

std::string show(const Census& c) {
  char line[200];
  std::snprintf(line, sizeof line, "objects %d B, bodies %d B, %d objects, %d actors, %d effect groups, %d players",
                c.objectBytes, c.bufferBytes, c.objects, c.actors, c.effectGroups, c.players);
  return line;
}

// One cycle of the soak: menus and rounds of every kind.
std::vector<LevelRef> cycle() {
  return {{0, 2, Intent::Win},        {0, 3, Intent::Lose}, {0, 4, Intent::PauseAndWin},
          {0, 5, Intent::RestartAndWin}, {8, 0, Intent::Win},  {0, 6, Intent::LeaveToMenu}};
}

class SoakTest : public GameFixture {
 protected:
  void SetUp() override {
#if defined(ZT_SANITIZE)
    if (!getenv("ZT_SOAK_UNDER_LEAK_CHECK")) {
      GTEST_SKIP() << "in this build the soak runs as SoakTest.*.LeakCheck, with the leak checker on";
    }
#endif
    GameFixture::SetUp();
  }
  // Plays cycles until minutes of game time have passed; the census of each cycle's start.
  std::vector<Census> soak(double minutes, bool stressOneCycle, std::string* journal) {
    std::vector<LevelRef> plan;
    const size_t perCycle = cycle().size();
    // A cycle takes about a minute and a half of game time.
    const size_t cycles = std::max<size_t>(3, (size_t)(minutes / 1.5));
    for (size_t k = 0; k < cycles; ++k) for (const LevelRef& r : cycle()) plan.push_back(r);
    std::vector<Census> census;
    BotSettings settings;
    settings.seed = 99;
    settings.atMainMenu = [&](size_t started) {
      if (started % perCycle != 0) return;
      census.push_back(takeCensus());
      // The stress mode for the second cycle only (the first warms the caches up).
      setGcStressMode(stressOneCycle && started == perCycle);
    };
    ScriptedDesktop desktop;
    PlayerBot bot(desktop, plan, settings);
    HostRun run = play(desktop, bot);
    setGcStressMode(false);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(bot.finished()) << bot.journal();
    int won = 0, lost = 0;
    for (const LevelOutcome& o : bot.outcomes()) {
      if (o.ref.intent == Intent::Win || o.ref.intent == Intent::PauseAndWin ||
          o.ref.intent == Intent::RestartAndWin) {
        EXPECT_TRUE(o.won) << "level " << o.ref.world << "-" << o.ref.level << ": " << o.note;
        won += o.won;
      }
      lost += o.ref.intent == Intent::Lose && o.attempts > 0 && !o.won;
    }
    EXPECT_GT(lost, 0) << "no round was lost";
    std::printf("%zu cycles, %d rounds won, %d lost, %u frames (%.1f min of game time)\n", cycles,
                won, lost, desktop.presentedFrames(), desktop.presentedFrames() * 0.04 / 60);
    *journal = bot.journal();
    return census;
  }
};

void expectNoGrowth(const std::vector<Census>& census) {
  for (size_t k = 0; k < census.size(); ++k) std::printf("cycle %zu: %s\n", k, show(census[k]).c_str());
  // The first two cycles load what stays for the session (the second meets a few paths the
  // first did not, a retried round among them); from the third on nothing may grow. The bytes
  // move by a few hundred with the lengths of the texts built in a round (scores, times); a leak
  // of one object a cycle shows in the count of objects.
  ASSERT_GE(census.size(), 4u);
  Census base = census[1];
  const Census& second = census[2];
  base.objectBytes = std::max(base.objectBytes, second.objectBytes);
  base.bufferBytes = std::max(base.bufferBytes, second.bufferBytes);
  base.objects = std::max(base.objects, second.objects);
  base.actors = std::max(base.actors, second.actors);
  base.players = std::max(base.players, second.players);
  for (size_t k = 3; k < census.size(); ++k) {
    SCOPED_TRACE("cycle " + std::to_string(k));
    EXPECT_LE(census[k].objectBytes, base.objectBytes + 2048);
    EXPECT_LE(census[k].bufferBytes, base.bufferBytes + 8192);
    EXPECT_LE(census[k].objects, base.objects);
    EXPECT_LE(census[k].actors, base.actors);
    EXPECT_LE(census[k].players, base.players);
    // The effect groups still active on the main menu are the last round's last effects (the
    // menus do not step them; the next round does): their number varies with how the round
    // ended, but the pool of 50 never fills.
    EXPECT_LT(census[k].effectGroups, kEffectGroupCount);
  }
  // Nor do the effect groups creep up over a long soak: the later half of the cycles holds no
  // more of them on average than the earlier half, give or take a few.
  if (census.size() >= 8) {
    const size_t half = census.size() / 2;
    double early = 0, late = 0;
    for (size_t k = 1; k < half; ++k) early += census[k].effectGroups;
    for (size_t k = half; k < census.size(); ++k) late += census[k].effectGroups;
    EXPECT_LE(late / (double)(census.size() - half), early / (double)(half - 1) + 4);
  }
}

TEST_F(SoakTest, CyclesOfMenusAndRoundsLeaveNothingBehind) {
  const char* minutes = getenv("ZT_SOAK_MINUTES");
#if defined(ZT_SANITIZE)
  const double defaultMinutes = 5;
#else
  const double defaultMinutes = 10;
#endif
  std::string journal;
  std::vector<Census> census = soak(minutes ? atof(minutes) : defaultMinutes, false, &journal);
  expectNoGrowth(census);
  if (HasFailure()) std::printf("%s", journal.c_str());
}

TEST_F(SoakTest, ACycleUnderTheCollectorsStressMode) {
  std::string journal;
  std::vector<Census> census = soak(0, true, &journal);
  expectNoGrowth(census);
  if (HasFailure()) std::printf("%s", journal.c_str());
}

}  // namespace
