// The bundled levels whose hanging bunch carries hangers, each played for a round by the bot:
// at every frame of play every bubble of such a bunch stands at its cell. When the anchor goes,
// a hanger's bubble becomes the bunch's origin with every row kept, so a hanger anywhere but the
// top row would throw the whole bunch off its cells by that row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "game/board/board.h"
#include "game/board/bubble.h"
#include "game/play/play_phases.h"
#include "game/playtest/testing/playtest_fixture.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

void PrintTo(const LevelRef& r, std::ostream* os);

namespace {

using namespace playtest;

struct HangingWatch {
  uint32_t framesChecked = 0;    // play frames with a bunch that carries hangers
  int promotions = 0;            // times a hanger's bubble became the anchor
  int worstDistance = 0;         // px, the farthest a bubble stood from its cell
  std::string worst;             // where that was
  bool hookHit = false;
  Bubble* anchors[BUNCH_COUNT] = {};
};
HangingWatch g_watch;

// Every bubble of bunch i measured against its cell.
void checkCells(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (!b || b->m_bunch != i || b->isPopping()) continue;
    cGameBoard::cellToPos(i, b->m_col, b->m_row, true, true);
    const int dx = std::abs(jshr(b->m_x, 16) - jshr(s->s_cellPosX, 16));
    const int dy = std::abs(jshr(b->m_y, 16) - jshr(s->s_cellPosY, 16));
    if (dx + dy > g_watch.worstDistance) {
      g_watch.worstDistance = dx + dy;
      char line[160];
      std::snprintf(line, sizeof line, "bunch %d cell %d,%d off by %d,%d px at play frame %u", i,
                    b->m_col, b->m_row, dx, dy, g_watch.framesChecked);
      g_watch.worst = line;
    }
  }
}

void watchHangingBunches(jint state) {
  StaticClass* s = getStatics();
  if (state != STATE_PLAY) return;
  // cellToPos answers in the game's scratch statics: keep what the game left there.
  const jint keptX = s->s_cellPosX, keptY = s->s_cellPosY;
  bool any = false;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    if (!c || !c->m_active || c->m_type != 0 || !c->m_hasHangers || c->m_count == 0) {
      g_watch.anchors[i] = nullptr;
      continue;
    }
    any = true;
    // The shots of the bot do not always take the anchor while a hanger is left: after the
    // first shot a bomb hits the hook above the anchor, which hands the bunch to a hanger.
    if (g_watch.promotions == 0 && !g_watch.hookHit && s->s_shotsFired >= 1 && c->m_hangerCount > 0 &&
        s->s_playPhase == PHASE_PLAY) {
      g_watch.hookHit = true;
      cGameBoard::hitHanger(i, -1, BUBBLE_KIND_BOMB);
      checkCells(i, c);  // the hand-over moves no bubble
    }
    // A new anchor that had been one of the bunch's bubbles all along: a promotion.
    if (g_watch.anchors[i] && c->m_anchor && c->m_anchor != g_watch.anchors[i]) ++g_watch.promotions;
    g_watch.anchors[i] = c->m_anchor;
    checkCells(i, c);
  }
  if (any) ++g_watch.framesChecked;
  s->s_cellPosX = keptX;
  s->s_cellPosY = keptY;
}

class HangingBunchPlayTest : public GameFixture, public ::testing::WithParamInterface<LevelRef> {};

TEST_P(HangingBunchPlayTest, EveryBubbleStandsAtItsCellThroughARound) {
  g_watch = HangingWatch{};
  BotSettings settings;
  settings.seed = 11;
  settings.attempts = 1;
  settings.attemptBudgetMs = 240000;
  settings.everyFrame = watchHangingBunches;
  ScriptedDesktop desktop;
  PlayerBot bot(desktop, {GetParam()}, settings);
  HostRun run = play(desktop, bot);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(bot.outcomes().size(), 1u) << bot.journal();
  EXPECT_GT(g_watch.framesChecked, 100u) << "no bunch with hangers was seen in play";
  // The anchor went while a hanger was left, by the bot's shots or by the bomb at the hook.
  EXPECT_GE(g_watch.promotions, 1) << bot.journal();
  // A bubble follows its cell at every update; what is left is the bunch's own sway in the
  // frame (a few px), far below a row (33 px).
  EXPECT_LE(g_watch.worstDistance, 6) << g_watch.worst;
  std::printf("worst %d px off its cell (%s), %d promotions%s\n", g_watch.worstDistance,
              g_watch.worst.c_str(), g_watch.promotions, g_watch.hookHit ? " (the hook hit)" : "");
}

INSTANTIATE_TEST_SUITE_P(LevelsWithHangers, HangingBunchPlayTest,
                         ::testing::Values(LevelRef{2, 1}, LevelRef{2, 3}, LevelRef{2, 6},
                                           LevelRef{2, 9}, LevelRef{4, 9}, LevelRef{5, 3},
                                           LevelRef{6, 9}, LevelRef{7, 6}, LevelRef{8, 5},
                                           LevelRef{10, 5}),
                         [](const ::testing::TestParamInfo<LevelRef>& param) {
                           return "Level" + std::to_string(param.param.world) + "_" +
                                  std::to_string(param.param.level);
                         });

}  // namespace
