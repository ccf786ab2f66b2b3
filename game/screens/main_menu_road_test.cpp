// The main menu played on the real host, headless: from the title into the carousel, the
// selection moved by keys and by taps, and each road's item chosen until its state is entered.
// The screens along the way are written to PNGs in the working folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/testing/host_harness.h"
#include "runtime/array.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kUp = -1;
constexpr jint kDown = -2;
constexpr jint kFire = -5;
// The sound question opens after the splash; the title is up well before kTitle.
constexpr uint32_t kPrompt = 110;
constexpr uint32_t kTitle = kPrompt + 70;
// The main menu opens one frame after the title's key; its swing-in lasts 1000 ms (25 frames).
constexpr uint32_t kMenu = kTitle + 40;

struct Snapshot {
  uint32_t update;   // main-menu updates counted from its entry
  const char* png;
};

ScriptedDesktop* g_desktop = nullptr;
std::vector<jint> g_entered;
std::vector<jint> g_selections;       // the selection after each main-menu update
std::vector<Snapshot> g_snapshots;
jint g_leftFrom = -1;                 // the selection when the main menu was left
jint g_mapWorld = -1;                 // the saved map world the main menu opens with
StateHandler g_real[kStateCount + 1] = {};

template <jint State>
void recording(jint msg) {
  if (msg == MSG_ENTER) g_entered.push_back(State);
  if (State == STATE_MAIN_MENU && msg == MSG_ENTER) getStatics()->s_mapWorld = g_mapWorld;
  if (State == STATE_MAIN_MENU && msg == MSG_LEAVE) g_leftFrom = getStatics()->s_menuSelection;
  if (g_real[State]) g_real[State](msg);
  if (State == STATE_MAIN_MENU && msg == MSG_UPDATE) {
    g_selections.push_back(getStatics()->s_menuSelection);
    for (const Snapshot& shot : g_snapshots) {
      // The frame presented last is the one painted after the previous update.
      if (shot.update == g_selections.size() && g_desktop) g_desktop->writeLastFrame(shot.png);
    }
  }
}

template <jint... States>
void recordStates() {
  ((g_real[States] = stateHandler(States), setStateHandler(States, recording<States>)), ...);
}

// Sound off, then the title's select key.
void toMainMenu(ScriptedDesktop& d) {
  d.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire);
  d.injectKeyTap(kTitle, kTitle + 2, kFire);
}

class MainMenuRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    cGameSounds::installFrameworkHooks();
    cGameScreens::installScreens();
    recordStates<STATE_TITLE, STATE_MAIN_MENU, STATE_EXTRA_MENU, STATE_OPTIONS,
                 STATE_CHARACTER_CHOICE, STATE_WORLD_MAP>();
    g_entered.clear();
    g_leftFrom = -1;
    g_mapWorld = -1;
    g_selections.clear();
    g_snapshots.clear();
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
    g_desktop = nullptr;
  }
  HostRun run(ScriptedDesktop& desktop, uint32_t frames, const char* png) {
    g_desktop = &desktop;
    return runHost(desktop, newGameMIDlet, frames, png);
  }
};

bool entered(jint state) {
  for (jint s : g_entered) if (s == state) return true;
  return false;
}

}  // namespace

TEST_F(MainMenuRoadTest, KeysAndTapsMoveTheSelection) {
  ScriptedDesktop desktop;
  toMainMenu(desktop);
  // Down twice, up once, each after the carousel has settled from the last move.
  desktop.injectKeyTap(kMenu, kMenu + 2, kDown);
  desktop.injectKeyTap(kMenu + 30, kMenu + 32, kDown);
  desktop.injectKeyTap(kMenu + 60, kMenu + 62, kUp);
  g_snapshots = {{3, "main_menu_opening.png"}, {36, "main_menu_open.png"},
                 {50, "main_menu_turning.png"}, {125, "main_menu_moved.png"}};
  HostRun r = run(desktop, kMenu + 90, "main_menu_keys.png");
  ASSERT_TRUE(r.started);
  ASSERT_TRUE(entered(STATE_MAIN_MENU));
  ASSERT_GT(g_selections.size(), 80u);
  const jint first = g_selections[30];
  std::vector<jint> moves;
  for (size_t i = 1; i < g_selections.size(); ++i) {
    if (g_selections[i] != g_selections[i - 1]) moves.push_back(g_selections[i] - g_selections[i - 1]);
  }
  // Items disabled on a fresh start are skipped, so a step may jump over one.
  ASSERT_EQ(moves.size(), 3u) << "first selection " << first;
  EXPECT_GT(moves[0], 0);
  EXPECT_GT(moves[1], 0);
  EXPECT_LT(moves[2], 0);
  EXPECT_EQ(g_selections.back(), first + moves[0]);
}

TEST_F(MainMenuRoadTest, EachRoadEntersItsState) {
  struct Road {
    const char* name;
    jint mapWorld;      // -1: a fresh start, without Continue
    void (*script)(ScriptedDesktop&);
    jint left;          // the item selected when the menu was left
    jint state;         // the state entered
  };
  // The rows of the fresh start's four items are centred near y 197, 271, 345 and 419.
  const Road roads[] = {
      {"new_game_by_key", -1, [](ScriptedDesktop& d) { d.injectKeyTap(kMenu, kMenu + 2, kFire); },
       0, STATE_CHARACTER_CHOICE},
      {"extras_by_key", -1,
       [](ScriptedDesktop& d) { d.injectKeyTap(kMenu, kMenu + 2, kDown);
                                d.injectKeyTap(kMenu + 30, kMenu + 32, kFire); },
       1, STATE_EXTRA_MENU},
      {"options_by_tap", -1, [](ScriptedDesktop& d) { d.injectPenTap(kMenu, kMenu + 2, 240, 345); },
       2, STATE_OPTIONS},
      {"extras_by_tap", -1, [](ScriptedDesktop& d) { d.injectPenTap(kMenu, kMenu + 2, 300, 271); },
       1, STATE_EXTRA_MENU},
      // With a saved map Continue comes first and loads the world map.
      // The load's tip waits for a key before the map.
      {"continue_by_key", 0,
       [](ScriptedDesktop& d) { d.injectKeyTap(kMenu, kMenu + 2, kFire);
                                d.injectKeyTap(kMenu + 100, kMenu + 102, kFire); },
       0, STATE_WORLD_MAP},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    g_entered.clear();
    g_selections.clear();
    g_leftFrom = -1;
    g_mapWorld = road.mapWorld;
    ScriptedDesktop desktop;
    toMainMenu(desktop);
    road.script(desktop);
    const std::string png = std::string("main_menu_") + road.name + ".png";
    HostRun r = run(desktop, kMenu + 150, png.c_str());
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.pngWritten);
    EXPECT_TRUE(entered(road.state));
    EXPECT_EQ(g_leftFrom, road.left);
  }
}

TEST_F(MainMenuRoadTest, QuitAskedAndAnsweredEndsTheProgram) {
  // Quit tapped: the carousel swings out and the question opens over the menu, no chosen.
  {
    ScriptedDesktop desktop;
    toMainMenu(desktop);
    desktop.injectPenTap(kMenu, kMenu + 2, 240, 419);
    HostRun r = run(desktop, kMenu + 60, "main_menu_quit_question.png");
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.quitEvent);
    EXPECT_EQ(g_leftFrom, -1);  // the menu stays open under the question
  }
  // Yes taken (up, then select): the options are saved and the program ends by itself.
  ScriptedDesktop desktop;
  toMainMenu(desktop);
  desktop.injectPenTap(kMenu, kMenu + 2, 240, 419);
  desktop.injectKeyTap(kMenu + 60, kMenu + 62, kUp);
  desktop.injectKeyTap(kMenu + 64, kMenu + 66, kFire);
  HostRun r = run(desktop, kMenu + 200, nullptr);
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.quitEvent);
  EXPECT_LT(r.framesPresented, kMenu + 200);
}
