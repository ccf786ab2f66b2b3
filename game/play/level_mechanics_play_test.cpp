// The level mechanics in headless rounds of bundled levels, through the real loading chain on
// the bundled archive: a level of each of the types 4 to 8 played to a win and, where its rules
// can lose it, to a loss (types 4 and 8 by their time-limit rule); and the grid levels whose special bubbles, walkers, item figures and
// incoming bubbles are played.
#include <gtest/gtest.h>

#include <string>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/cgame.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/play/play_phases.h"
#include "game/play/play_tick.h"
#include "game/play/testing/bundled_play_fixture.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "platform/desktop/screenshot.h"

namespace {

using playtest::runTarget;
using levelread::get;

class MechanicsRoundTest : public BundledPlayFixture {
 protected:
  void SetUp() override {
    startGame(480, 640);
    if (IsSkipped()) return;
    runTarget(LOAD_STARTUP);
  }
  void TearDown() override {
    setTickObserver(nullptr);
    BundledPlayFixture::TearDown();
  }

  static StaticClass* st() { return getStatics(); }
  // Loads the level and plays up to its play phase, watching for the round's end.
  static void start(jint world, jint level, jint type) {
    StaticClass* s = st();
    s->s_shotSpeed = SHOT_SPEED;
    loadLevel(world, level);
    ASSERT_EQ(s->s_levelType, type);
    for (int i = 0; i < 500 && s->s_playPhase != PHASE_PLAY; ++i) frame();
    ASSERT_EQ(s->s_playPhase, PHASE_PLAY);
    g_won = g_lost = false;
    setTickObserver([](jint) {
      g_won |= cGameEvents::isEventQueued(EVENT_LEVEL_WON) != 0;
      g_lost |= cGameEvents::isEventQueued(EVENT_LEVEL_LOST) != 0;
    });
  }
  static void frame() {
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
    cGameLauncher::updateAiming();
  }
  static bool over() { return g_won || g_lost || st()->s_playPhase >= PHASE_ROUND_END; }
  static void expectEnd(bool won) {
    EXPECT_EQ(g_won, won);
    EXPECT_EQ(g_lost, !won);
    frame();
    EXPECT_GE(st()->s_playPhase, PHASE_ROUND_END);
    EXPECT_EQ(st()->s_roundWon, won ? 1 : 0);
  }
  // A shot of kind from the pool at (x, y) flying straight up.
  static Bubble* shootUp(jint kind, jint x, jint y) {
    Bubble* b = cGameBoard::allocBubble();
    if (!b) return nullptr;
    b->m_kind = kind;
    b->m_x = x << 16;
    b->m_y = y << 16;
    b->m_vx = 0;
    b->m_vy = -SHOT_SPEED << 16;
    b->syncPixelPos();
    b->updateMoveDir();
    return b;
  }
  static void settle() {
    for (int i = 0; i < 75; ++i) {
      frame();
      if (!st()->s_looseBubbleSeen) return;
    }
  }
  // The lowest plain cluster bubble that is not popping (any cluster bubble when none is plain).
  static Bubble* lowest() {
    Bubble* best = nullptr;
    for (jint i = 0; i < st()->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (!b || !b->inBunch() || b->isPopping() || b->m_py < 0) continue;
      if (!best || (b->isPlain() && !best->isPlain()) ||
          (b->isPlain() == best->isPlain() && b->m_py > best->m_py)) {
        best = b;
      }
    }
    return best;
  }
  // The anchor of the lowest cluster on the field (the bubble its cluster hangs on), else the
  // lowest bubble.
  static Bubble* target() {
    Bubble* best = nullptr;
    for (jint i = 0; i < BUNCH_COUNT; ++i) {
      cGame_CBubbleBunch* c = cGameBoard::bunch(i);
      Bubble* a = c && c->m_active ? c->m_anchor : nullptr;
      if (!a || !a->inBunch() || a->isPopping() || !a->isPlain() || a->m_py < 40 ||
          a->m_px < 40 || a->m_px > 440) {
        continue;
      }
      if (!best || a->m_py > best->m_py) best = a;
    }
    return best ? best : lowest();
  }
  // Shots of the target's colour fired from just below it until the round ends.
  static void playToWin(int shots) {
    for (int n = 0; n < shots && !over(); ++n) {
      Bubble* low = target();
      if (!low) {
        frame();
        continue;
      }
      shootUp(low->isPlain() ? low->m_kind : jrem(n, 5), low->m_px, low->m_py + 45);
      settle();
    }
  }
  // Shots of two colours the field does not hold, taken in turn so that they never make a
  // group of three, under the lowest bubble until the pile passes the dead line.
  static void playToLose(int shots) {
    cGameCensus::countBoardBubbles();
    jint kinds[2] = {5, 6};
    for (jint k = 0, found = 0; k < 7 && found < 2; ++k) {
      if (!(st()->s_colourMask & (1 << k))) kinds[found++] = k;
    }
    for (int n = 0; n < shots && !over(); ++n) {
      Bubble* low = lowest();
      if (!low || low->m_px < 40 || low->m_px > 440) {
        frame();
        continue;
      }
      shootUp(kinds[n % 2], low->m_px, low->m_py + 45);
      settle();
    }
  }

  // The play screen over a plain sky, in the field's frame, written to a picture.
  void paintScreen(const std::string& name) {
    javax_microedition_lcdui_Graphics* g = st()->s_drawGraphics;
    g->setColor(0x203050);
    g->fillRect(0, 0, 480, 640);
    cGamePlayServices::paintPlayfield(0, 0, 0);
    if (ASprite* frame = cGameSprites::spriteAt(56)) frame->paintFrame(g, 1, 0, 0, 0);
    javax_microedition_lcdui_Image* image = canvas();
    ASSERT_TRUE(writeRgb565Png((testing::TempDir() + name).c_str(),
                               reinterpret_cast<uint16_t*>(image->m_pixels->m_body), image->m_width,
                               image->m_height, image->m_stride / 2));
  }

  static inline bool g_won = false, g_lost = false;
};

TEST_F(MechanicsRoundTest, PathMoversAreShotUntilEveryItemHasFallen) {
  start(4, 1, kLevelTypePaths);
  StaticClass* s = st();
  const jint targets = s->s_targetsLeft;
  ASSERT_GT(targets, 0);
  for (int f = 0; f < 3000 && !over(); ++f) {
    frame();
    // A shot just under every mover that carries an item.
    for (jint i = 0; i < s->s_moverCount; ++i) {
      if (get(s->s_moverState, i, -1) >= 0 && get(s->s_moverItem, i, -1) >= 0) {
        shootUp(0, get(s->s_moverX, i), get(s->s_moverY, i) + 20);
      }
    }
  }
  EXPECT_EQ(s->s_targetsLeft, 0);
  EXPECT_GE(s->s_targetsHit, targets);
  EXPECT_GE(s->s_moversLaunched, targets);
  expectEnd(true);
  runTarget(LOAD_LEAVE_LEVEL);
  // Left alone, the level's time limit (its trigger rule on timer A) loses it.
  start(4, 1, kLevelTypePaths);
  const jint limit = get(s->s_levelParams, 3);
  ASSERT_GT(limit, 0);
  int frames = 0;
  for (; frames < limit / 40 + 100 && !over(); ++frames) frame();
  EXPECT_GE(frames, limit / 40 - 2);
  expectEnd(false);
}

TEST_F(MechanicsRoundTest, SlidingLinesAreWonAndLost) {
  start(6, 1, kLevelTypeScrolling);
  // The crossing item drops come on their own timer while the lines slide.
  bool crossed = false;
  for (int n = 0; n < 3000 && !over(); ++n) {
    playToWin(1);
    crossed |= st()->s_itemDropState == 4;
  }
  EXPECT_TRUE(crossed);
  expectEnd(true);
  runTarget(LOAD_LEAVE_LEVEL);
  start(6, 1, kLevelTypeScrolling);
  playToLose(3000);
  expectEnd(false);
}

// Whether the clusters with a fall speed come down over 100 frames: the cluster motion moves
// them (a line of type 6 starts above the screen, a row of type 7 sinks).
bool clustersFall() {
  auto step = [] {
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
  };
  auto anyFalling = [] {
    for (jint i = 0; i < BUNCH_COUNT; ++i) {
      cGame_CBubbleBunch* c = cGameBoard::bunch(i);
      if (c && c->m_active && c->m_fallSpeed != 0) return true;
    }
    return false;
  };
  for (int f = 0; f < 500 && !anyFalling(); ++f) step();
  jint y[BUNCH_COUNT];
  bool falling[BUNCH_COUNT];
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    falling[i] = c && c->m_active && c->m_fallSpeed != 0;
    y[i] = c ? c->m_y : 0;
  }
  for (int f = 0; f < 100; ++f) step();
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    if (falling[i] && cGameBoard::bunch(i)->m_y != y[i]) return true;
  }
  return false;
}

TEST_F(MechanicsRoundTest, TimedLinesStartOnTimeAndAreWonAndLostByTheirHealth) {
  start(5, 1, kLevelTypeDrops);
  StaticClass* s = st();
  // The board is empty at the start: the first line comes at once, the next at its time.
  frame();
  frame();
  EXPECT_EQ(s->s_type6NextLine, 1);
  EXPECT_EQ(cGameBoard::countNonEmptyBunches(false), 1);
  ASSERT_TRUE(clustersFall());
  playToWin(400);
  expectEnd(true);
  runTarget(LOAD_LEAVE_LEVEL);
  // Left alone, the lines reach the bottom one after another until the health is used up.
  start(5, 1, kLevelTypeDrops);
  for (int f = 0; f < 5000 && !over(); ++f) frame();
  EXPECT_LT(s->s_type6Health, 1);
  expectEnd(false);
}

TEST_F(MechanicsRoundTest, AnnouncedRowsAreWonAndLost) {
  start(2, 4, kLevelTypeRows);
  StaticClass* s = st();
  playToWin(2000);
  EXPECT_EQ(s->s_rowsLaunched, s->s_rowTableCount);
  expectEnd(true);
  runTarget(LOAD_LEAVE_LEVEL);
  start(2, 4, kLevelTypeRows);
  ASSERT_TRUE(clustersFall());
  for (int f = 0; f < 5000 && !over(); ++f) frame();
  expectEnd(false);
}

TEST_F(MechanicsRoundTest, TheChainOnTheTrackIsShotAway) {
  start(1, 4, kLevelTypeTrack);
  StaticClass* s = st();
  const jint length = s->s_chainLength;
  ASSERT_GT(length, 0);
  const jint scroll = s->s_trackScroll;
  frame();
  EXPECT_NE(s->s_trackScroll, scroll);
  playToWin(200);
  expectEnd(true);
  runTarget(LOAD_LEAVE_LEVEL);
  // The chain goes round for ever; the level's time limit loses it.
  start(1, 4, kLevelTypeTrack);
  const jint limit = get(s->s_levelParams, 3);
  ASSERT_GT(limit, 0);
  for (int f = 0; f < limit / 40 + 100 && !over(); ++f) frame();
  expectEnd(false);
}

TEST_F(MechanicsRoundTest, ChargedSpecialBubblesFlyOffAndLoseTheLevel) {
  start(3, 2, kLevelTypeDescending);
  StaticClass* s = st();
  ASSERT_EQ(s->s_specialCount, 2);
  Object* special = (*s->s_specialBubble)[0];
  ASSERT_NE(special, nullptr);
  auto* b = static_cast<Bubble*>(special);
  // Shots fired one after another into the free cells beside it, each charging it once.
  const jint offsets[] = {-18, 18, -37, 37, -55, 55};
  for (int n = 0; n < 6 && get(s->s_specialState, 0) < 3; ++n) {
    cGameMechanics::markSpecialSlots();
    shootUp(6, b->m_px + offsets[n], b->m_py + 45);
    settle();
  }
  EXPECT_TRUE(cGameMechanics::isAnySpecialSlotFlying());
  for (int f = 0; f < 200 && !over(); ++f) frame();
  expectEnd(false);
}

TEST_F(MechanicsRoundTest, AWalkerReleasedByAShotPaintsTheBoard) {
  start(3, 3, kLevelTypeDescending);
  StaticClass* s = st();
  Bubble* walker = nullptr;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b && b->inBunch() && b->m_kind >= BUBBLE_KIND_WALKER && b->m_kind < KIND_SPECIAL &&
        (!walker || b->m_py > walker->m_py)) {
      walker = b;
    }
  }
  ASSERT_NE(walker, nullptr);
  const jint colour = walker->m_kind - BUBBLE_KIND_WALKER;
  int before = 0;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    before += b && b->inBunch() && b->m_kind == colour;
  }
  shootUp(6, walker->m_px, walker->m_py + 45);
  settle();
  ASSERT_NE(s->s_walkerActors, nullptr);
  ASSERT_NE((*s->s_walkerActors)[0], nullptr);
  for (int f = 0; f < 200 && !over(); ++f) frame();
  int after = 0;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    after += b && b->inBunch() && b->m_kind == colour;
  }
  EXPECT_GT(after, before);
}

TEST_F(MechanicsRoundTest, TheItemFiguresAndIncomingBubblesBringBubblesToTheBoard) {
  start(3, 4, kLevelTypeDescending);
  StaticClass* s = st();
  auto cellBubbles = [&] {
    int n = 0;
    for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      n += b && b->inBunch();
    }
    return n;
  };
  // The level's trigger rules start the carrier on timer A and the thrower on timer B.
  int before = cellBubbles();
  int f = 0;
  for (; f < 400 && s->s_itemDropState == 0 && !over(); ++f) frame();
  EXPECT_NEAR(f, get(s->s_levelParams, 3) / 40, 2);
  for (; f < 800 && cGameMechanics::isItemActive(); ++f) frame();
  EXPECT_EQ(cellBubbles(), before + 1);
  for (; f < 800 && s->s_itemCPhase == 0 && !over(); ++f) frame();
  EXPECT_NEAR(f, get(s->s_levelParams, 4) / 40, 2);
  for (; f < 1200 && cGameMechanics::isItemActive(); ++f) frame();
  EXPECT_EQ(cellBubbles(), before + 2);
  // A start asked for while a figure is busy waits for it.
  cGameEvents::pushEvent(EVENT_ITEM_DROP_START);
  cGameEvents::pushEvent(EVENT_ITEM_THROWER_START);
  bool both = false;
  for (int k = 0; k < 400 && !over(); ++k) {
    frame();
    both |= s->s_itemDropState != 0 && s->s_itemCPending == 1;
    if (k > 10 && !cGameMechanics::isItemActive() && s->s_itemCPending == 0) break;
  }
  EXPECT_TRUE(both);
  EXPECT_FALSE(cGameMechanics::isItemActive());
  EXPECT_EQ(cellBubbles(), before + 4);
  runTarget(LOAD_LEAVE_LEVEL);

  // A sign cluster's level has incoming-bubble slots; a throw lands under a bubble of the board.
  start(2, 8, kLevelTypeGrid);
  ASSERT_TRUE(cGameMechanics::hasIncomingSlots());
  before = cellBubbles();
  boardHooks().launchIncomingBubble(0, 2);
  for (int f = 0; f < 30; ++f) frame();
  EXPECT_EQ(cellBubbles(), before + 1);
}

TEST_F(MechanicsRoundTest, TheMechanicsPaintTheirFigures) {
  // The movers on their paths with the items they carry.
  start(4, 1, kLevelTypePaths);
  for (int f = 0; f < 30; ++f) frame();
  ASSERT_NE(cGameSprites::spriteAt(SPRITE_FLYERS), nullptr);
  paintScreen("mechanics_path_movers.png");
  const jint x = get(st()->s_moverX, 0), y = get(st()->s_moverY, 0);
  EXPECT_NE(at(x, y), argbToRgb565(0xFF203050));
  runTarget(LOAD_LEAVE_LEVEL);
  // The announced rows' previews, the carrier and the thrower over a grid.
  start(2, 4, kLevelTypeRows);
  StaticClass* s = st();
  while (s->s_rowClock < s->s_rowInterval + s->s_rowLaunchDelay / 2) frame();
  ASSERT_NE(cGameSprites::spriteAt(SPRITE_ROW_PREVIEWS), nullptr);
  paintScreen("mechanics_row_previews.png");
  runTarget(LOAD_LEAVE_LEVEL);
  start(3, 4, kLevelTypeDescending);
  cGameEvents::pushEvent(EVENT_ITEM_THROWER_START);
  for (int f = 0; f < 3; ++f) frame();
  cGameEvents::pushEvent(EVENT_ITEM_DROP_START);
  paintScreen("mechanics_thrower.png");
}

}  // namespace
