// The game's MIDlet on the real device host and main loop, headless: it starts the canvas, runs
// its loop at 25 frames per second of the desktop's clock and ends the application cleanly when
// the game quits.
#include "game/framework/game_midlet.h"

#include <gtest/gtest.h>

#include <string>

#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "platform/graphics.h"
#include "platform/testing/host_harness.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr int kFrames = 50;
int g_updates = 0;
bool g_entered = false;

// A start-up state that paints the screen blue, shows the touch bar and quits after kFrames.
void quittingInitState(jint msg) {
  StaticClass* s = getStatics();
  if (msg == MSG_ENTER) g_entered = true;
  if (msg == MSG_UPDATE && ++g_updates == kFrames) s->s_runState = -1;
  if (msg == MSG_PAINT) {
    s->s_touchBarForced = 1;
    s->s_drawGraphics->setColor(0x0000FF);
    s->s_drawGraphics->fillRect(0, 0, 480, 800);
  }
}

TEST(GameMidletHost, RunsTheGameLoopAt25FpsAndQuitsCleanly) {
  g_updates = 0;
  g_entered = false;
  setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                            runGameStaticInitializersAfterLibrary);
  setStateHandler(STATE_INIT, quittingInitState);
  ScriptedDesktop desktop;
  std::string png = std::string(harnessProgramFolder()) + "game_midlet_last_frame.png";
  uint32_t before = desktop.ticks();
  testing::internal::CaptureStdout();
  HostRun run = runHost(desktop, newGameMIDlet, 1000, png.c_str());
  std::string log = testing::internal::GetCapturedStdout();
  uint32_t elapsed = desktop.ticks() - before;
  setStateHandler(STATE_INIT, nullptr);
  setGameStaticInitializers(nullptr, nullptr);

  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.quitEvent) << "the game, not the window, ended the run";
  EXPECT_TRUE(g_entered);
  EXPECT_EQ(g_updates, kFrames);
  EXPECT_EQ(run.framesPresented, (uint32_t)kFrames);
  // Each frame sleeps the rest of its 40 ms; the host's last pump adds its 5 ms pause.
  EXPECT_GE(elapsed, kFrames * 40u);
  EXPECT_LE(elapsed, kFrames * 40u + 20u);
  double fps = run.framesPresented * 1000.0 / elapsed;
  EXPECT_NEAR(fps, 25.0, 0.5);
  EXPECT_NE(log.find("startApp"), std::string::npos);
  EXPECT_NE(log.find("WARNING: multithread not supported"), std::string::npos);
  // The run was taken down: no runtime left, the desktop shut down.
  EXPECT_EQ(getRuntime(), nullptr);
  EXPECT_TRUE(desktop.isShutDown());
  EXPECT_TRUE(run.pngWritten);
  EXPECT_EQ(desktop.pixel(10, 10), 0x001F);   // the state's blue screen
  EXPECT_EQ(desktop.pixel(10, 700), 0x0000);  // under the touch bar
  if (HasFailure()) printf("%s", log.c_str());
}

}  // namespace
