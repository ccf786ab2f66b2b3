// The roads from the main menu into the options, the help pages, the extra menu's galleries,
// statistics and extra-level grid, played on the real host, headless, by taps and keys; and the
// options flag changed in one run of the program and read back by the next.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/testing/host_harness.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kFire = -5;
constexpr jint kBack = -7;
// The sound question opens after the splash, the title well before kTitle, the main menu one
// frame after the title's key (its swing-in lasts 25 frames).
constexpr uint32_t kPrompt = 110;
constexpr uint32_t kTitle = kPrompt + 70;
constexpr uint32_t kMenu = kTitle + 40;
// The rows of a four-item carousel are centred near y 197, 271, 345 and 419.
constexpr jint kRowY[4] = {197, 271, 345, 419};

std::vector<jint> g_entered;
jint g_flagAtTitle = -1;     // s_optionFlag when the title opened (after the start-up load)
jint g_flagWhenLeft = -1;    // s_optionFlag when the options were left
StateHandler g_real[kStateCount + 1] = {};
// A test's reaction to a state entered (the script's next events), and its desktop.
void (*g_onEnter)(jint state) = nullptr;
ScriptedDesktop* g_desktop = nullptr;

template <jint State>
void recording(jint msg) {
  if (msg == MSG_ENTER) g_entered.push_back(State);
  if (msg == MSG_ENTER && g_onEnter) g_onEnter(State);
  if (State == STATE_TITLE && msg == MSG_ENTER) g_flagAtTitle = getStatics()->s_optionFlag;
  if (g_real[State]) g_real[State](msg);
  if (State == STATE_OPTIONS && msg == MSG_LEAVE) g_flagWhenLeft = getStatics()->s_optionFlag;
}

template <jint... States>
void recordStates() {
  ((g_real[States] = stateHandler(States), setStateHandler(States, recording<States>)), ...);
}

class SideScreensRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    cGameSounds::installFrameworkHooks();
    cGameScreens::installScreens();
    recordStates<STATE_TITLE, STATE_OPTIONS, STATE_EXTRA_MENU, STATE_PAGED_SCREEN_24,
                 STATE_PAGED_SCREEN_26, STATE_PAGED_SCREEN_29, STATE_EXTRA_LEVELS,
                 STATE_TEXT_SCROLL, STATE_LOADING, STATE_PLAY, STATE_PAUSE, STATE_INGAME_OPTIONS,
                 STATE_PAGED_SCREEN_30>();
    g_entered.clear();
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
  }
  static void toMainMenu(ScriptedDesktop& d) {
    d.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire);
    d.injectKeyTap(kTitle, kTitle + 2, kFire);
  }
  static bool entered(jint state) {
    for (jint s : g_entered) if (s == state) return true;
    return false;
  }
};

}  // namespace

TEST_F(SideScreensRoadTest, EachRoadFromTheMenusEntersItsScreen) {
  struct Road {
    const char* name;
    jint menuRow;   // the main menu's row: 1 extras, 2 options
    jint itemRow;   // the row of the next menu
    jint state;
  };
  // The extra menu holds the bonus level, the extra levels, the statistics and the awards; the
  // options hold sound, music, hints, help, credits and the reset (the first four shown).
  const Road roads[] = {
      {"extra_levels", 1, 1, STATE_EXTRA_LEVELS},
      {"statistics", 1, 2, STATE_PAGED_SCREEN_26},
      {"awards", 1, 3, STATE_PAGED_SCREEN_24},
      {"help", 2, 3, STATE_PAGED_SCREEN_29},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    g_entered.clear();
    ScriptedDesktop desktop;
    toMainMenu(desktop);
    desktop.injectPenTap(kMenu, kMenu + 2, 240, kRowY[road.menuRow]);
    desktop.injectPenTap(kMenu + 60, kMenu + 62, 240, kRowY[road.itemRow]);
    // A load's tip waits for a key before the screen.
    desktop.injectKeyTap(kMenu + 150, kMenu + 152, kFire);
    desktop.injectKeyTap(kMenu + 200, kMenu + 202, kFire);
    const std::string png = std::string("side_road_") + road.name + ".png";
    HostRun r = runHost(desktop, newGameMIDlet, kMenu + 260, png.c_str());
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(entered(road.state));
  }
}

TEST_F(SideScreensRoadTest, TheOptionFlagIsReadBackAfterARestart) {
  // Both runs play in a program folder of their own, so that no other test's saved options,
  // written beside the shared data.bar meanwhile, come between the save and the read.
  std::string folder = (std::filesystem::temp_directory_path() / "zt-options-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  folder += "/";
  std::filesystem::copy_file("data.bar", folder + "data.bar");
  struct Cleanup {
    std::string path;
    ~Cleanup() { std::filesystem::remove_all(path); }
  } cleanup{folder};
  // First run: options, the hints item (the third row) toggled, back to the main menu.
  jint first = -1;
  {
    ScriptedDesktop desktop;
    desktop.setProgramFolder(folder);
    toMainMenu(desktop);
    desktop.injectPenTap(kMenu, kMenu + 2, 240, kRowY[2]);
    desktop.injectPenTap(kMenu + 60, kMenu + 62, 240, kRowY[2]);
    desktop.injectKeyTap(kMenu + 100, kMenu + 102, kBack);
    HostRun r = runHost(desktop, newGameMIDlet, kMenu + 160, "side_road_options.png");
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(entered(STATE_OPTIONS));
    first = g_flagAtTitle;
    ASSERT_NE(g_flagWhenLeft, -1);
    EXPECT_NE(g_flagWhenLeft, first);
  }
  // Second run: the start-up reads the flag as the options left it; the options open again, with
  // the hints item as the first run left it.
  const jint left = g_flagWhenLeft;
  g_flagAtTitle = -1;
  {
    ScriptedDesktop desktop;
    desktop.setProgramFolder(folder);
    toMainMenu(desktop);
    desktop.injectPenTap(kMenu, kMenu + 2, 240, kRowY[2]);
    HostRun r = runHost(desktop, newGameMIDlet, kMenu + 60, "side_road_options_again.png");
    ASSERT_TRUE(r.started);
  }
  EXPECT_EQ(g_flagAtTitle, left);
}

TEST_F(SideScreensRoadTest, TheLevelTipsAreReachedFromPlayThroughThePauseMenu) {
  // Extras, the bonus level; its loads' tips and its intro tapped away; in play, back pauses; the
  // pause menu's options (its third row), then their help (the fourth): the level tips.
  ScriptedDesktop desktop;
  g_desktop = &desktop;
  g_onEnter = [](jint state) {
    const uint32_t now = g_desktop->presentedFrames();
    if (state == STATE_LOADING && entered(STATE_EXTRA_MENU)) {
      g_desktop->injectPenTap(now + 30, now + 32, 240, 300);
    }
    // The round's intro messages are tapped away, then back pauses (once).
    if (state == STATE_PLAY && !entered(STATE_PAUSE)) {
      for (uint32_t f = now + 30; f <= now + 150; f += 30) g_desktop->injectPenTap(f, f + 2, 240, 480);
      g_desktop->injectKeyTap(now + 200, now + 202, kBack);
    }
    if (state == STATE_PAUSE && !entered(STATE_INGAME_OPTIONS)) g_desktop->injectPenTap(now + 40, now + 42, 240, kRowY[2]);
    if (state == STATE_INGAME_OPTIONS) g_desktop->injectPenTap(now + 40, now + 42, 240, kRowY[3]);
  };
  toMainMenu(desktop);
  desktop.injectPenTap(kMenu, kMenu + 2, 240, kRowY[1]);
  desktop.injectPenTap(kMenu + 60, kMenu + 62, 240, kRowY[0]);
  HostRun r = runHost(desktop, newGameMIDlet, kMenu + 900, "side_road_level_tips.png");
  g_onEnter = nullptr;
  g_desktop = nullptr;
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(entered(STATE_PLAY));
  EXPECT_TRUE(entered(STATE_PAUSE));
  EXPECT_TRUE(entered(STATE_INGAME_OPTIONS));
  EXPECT_TRUE(entered(STATE_PAGED_SCREEN_30));
}

TEST_F(SideScreensRoadTest, TheCreditsScrollAboveTheSoftKeys) {
  // Options, the credits (the fifth row); while the lines scroll up from the
  // screen's foot, nothing of them is drawn in the soft keys' row, beside the back key or under
  // it: the band there stays black but for the key itself.
  ScriptedDesktop desktop;
  g_desktop = &desktop;
  static uint32_t litFrames = 0, scrolledFrames = 0;
  litFrames = scrolledFrames = 0;
  static StateHandler realScroll = nullptr;
  realScroll = stateHandler(STATE_TEXT_SCROLL);
  setStateHandler(STATE_TEXT_SCROLL, [](jint msg) {
    realScroll(msg);
    // The first update still sees the options' last picture.
    if (msg != MSG_UPDATE || ++scrolledFrames == 1) return;
    bool lit = false;
    for (int y = 800 - 78; y < 800 && !lit; ++y) {
      for (int x = 0; x < 404 && !lit; ++x) lit = g_desktop->pixel(x, y) != 0;
    }
    if (lit) ++litFrames;
  });
  toMainMenu(desktop);
  desktop.injectPenTap(kMenu, kMenu + 2, 240, kRowY[2]);
  desktop.injectPenTap(kMenu + 60, kMenu + 62, 240, kRowY[3] + (kRowY[3] - kRowY[2]));
  HostRun r = runHost(desktop, newGameMIDlet, kMenu + 600);
  g_desktop = nullptr;
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(entered(STATE_TEXT_SCROLL));
  EXPECT_GT(scrolledFrames, 300u);
  EXPECT_EQ(litFrames, 0u);
}
