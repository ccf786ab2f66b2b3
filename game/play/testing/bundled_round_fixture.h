// Test support for rounds played on the bundled archive: the game started as BundledPlayFixture
// starts it on the 480 x 640 play area, the start-up target run (its log kept), and helpers to
// load a level, to run frames of the play state, to fire shots from the pool, to watch for the
// round's end and to write the screen to a picture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/cgame.h"
#include "game/framework/game_data.h"
#include "game/framework/game_math.h"
#include "game/framework/state_machine.h"
#include "game/play/loading_chain.h"
#include "game/play/play_phases.h"
#include "game/play/play_services.h"
#include "game/play/play_tick.h"
#include "game/play/testing/bundled_play_fixture.h"
#include "game/play/testing/play_fixture.h"
#include "game/sprites/event_queue.h"
#include "platform/desktop/screenshot.h"

class BundledRoundFixture : public BundledPlayFixture {
 protected:
  void SetUp() override {
    startGame(480, 640);
    if (IsSkipped() || HasFatalFailure()) return;
    StaticClass* s = getStatics();
    s->s_shotSpeed = SHOT_SPEED;
    setPlayScreenHooks(screenHooks());
    m_startupLog = packtest::logged([] { playtest::runTarget(LOAD_STARTUP); });
  }
  void TearDown() override {
    setTickObserver(nullptr);
    BundledPlayFixture::TearDown();
  }
  // The screens' hooks the rounds run with (none by default).
  virtual PlayScreenHooks screenHooks() { return {}; }

  static StaticClass* st() { return getStatics(); }
  // Loads level of world as a level open on the map that was never played (a tutorial level
  // then runs its script).
  static int loadOpenLevel(jint world, jint level) {
    StaticClass* s = getStatics();
    (*static_cast<IntArray*>((*s->s_levelStatus)[world]))[level + 1] = -1;
    return loadLevel(world, level);
  }
  // One frame of the play state (the phase, the game's systems, the launcher); a box that the
  // frame before opened is closed by the player first.
  static void frame() {
    getStatics()->s_popupOpen = 0;
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
    cGameLauncher::updateAiming();
  }
  static bool playUntil(bool (*done)(), int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) frame();
    return done();
  }
  static bool playTo(jint phase) {
    for (int i = 0; i < 500 && getStatics()->s_playPhase != phase; ++i) frame();
    return getStatics()->s_playPhase == phase;
  }
  // A shot of kind from the pool at pixel (x, y), flying at angle (the launcher's 1024 steps
  // per turn, 0 straight up, positive to the left) at the shot speed.
  static Bubble* shoot(jint kind, jint x, jint y, jint angle = 0) {
    Bubble* b = cGameBoard::allocBubble();
    if (!b) return nullptr;
    b->m_kind = kind;
    b->m_x = x << 16;
    b->m_y = y << 16;
    b->m_vx = cGameMath::sin1024(angle + 512) * SHOT_SPEED;
    b->m_vy = cGameMath::sin1024(angle + 768) * SHOT_SPEED;
    b->syncPixelPos();
    b->updateMoveDir();
    return b;
  }
  // The lowest bubble held by a cluster.
  static Bubble* lowestBubble() {
    Bubble* best = nullptr;
    for (jint i = 0; i < getStatics()->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->inBunch() && !b->isPopping() && (!best || b->m_py > best->m_py)) best = b;
    }
    return best;
  }
  // Frames until no shot is in flight (at most 3 s).
  static void settle() {
    for (int i = 0; i < 75; ++i) {
      frame();
      if (!getStatics()->s_looseBubbleSeen) return;
    }
  }

  // The round-ending events seen queued between the game's systems since the last call.
  static void watchRoundEnd() {
    g_won = g_lost = false;
    setTickObserver([](jint) {
      g_won |= cGameEvents::isEventQueued(EVENT_LEVEL_WON) != 0;
      g_lost |= cGameEvents::isEventQueued(EVENT_LEVEL_LOST) != 0;
    });
  }
  static bool roundOver() { return g_won || g_lost || getStatics()->s_playPhase >= PHASE_ROUND_END; }
  // Only the event of the outcome was queued, and the next frame ends the round with it.
  static void expectRoundEnd(bool won) {
    EXPECT_EQ(g_won, won);
    EXPECT_EQ(g_lost, !won);
    frame();
    EXPECT_GE(getStatics()->s_playPhase, PHASE_ROUND_END);
    EXPECT_EQ(getStatics()->s_roundWon, won ? 1 : 0);
  }
  static inline bool g_won = false, g_lost = false;

  // The canvas written to a picture in the test folder.
  void writePicture(const std::string& name) {
    javax_microedition_lcdui_Image* image = canvas();
    ASSERT_TRUE(writeRgb565Png((testing::TempDir() + name).c_str(),
                               reinterpret_cast<uint16_t*>(image->m_pixels->m_body), image->m_width,
                               image->m_height, image->m_stride / 2));
  }

  std::string m_startupLog;
};
