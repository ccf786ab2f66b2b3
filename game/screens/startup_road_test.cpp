// The start-up road played on the real host, headless: splash, the sound question answered with
// injected keys or a tap, the start-up load and the title, each frame counted on the scripted
// clock; every run writes the screen it ends on to a PNG in the working folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/screens/screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/testing/host_harness.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

struct Entered {
  jint state;
  jboolean soundOn;
};
std::vector<Entered> g_entered;
StateHandler g_real[kStateCount + 1] = {};

// Records each state entered, then hands the message to the screens' own handler.
template <jint State>
void recording(jint msg) {
  if (msg == MSG_ENTER) g_entered.push_back({State, getStatics()->s_soundOn});
  if (g_real[State]) g_real[State](msg);
}

template <jint... States>
void recordStates() {
  ((g_real[States] = stateHandler(States), setStateHandler(States, recording<States>)), ...);
}

struct Road {
  const char* name;
  uint32_t frames;
  void (*script)(ScriptedDesktop&);
  std::vector<jint> states;  // the states entered, in order
  bool soundOn;              // at the title
};

constexpr jint kUp = -1;
constexpr jint kFire = -5;
// The splash lasts a little over 4000 ms: 101 frames of 40 ms, the box opens in the next.
constexpr uint32_t kPrompt = 110;

class StartupRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    cGameSounds::installFrameworkHooks();
    cGameScreens::installScreens();
    recordStates<STATE_SPLASH, STATE_SOUND_PROMPT, STATE_LOADING, STATE_TITLE>();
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
};

}  // namespace

TEST_F(StartupRoadTest, SplashSoundPromptLoadingAndTitle) {
  const Road roads[] = {
      {"splash", 60, [](ScriptedDesktop&) {}, {STATE_SPLASH}, false},
      {"sound_prompt", kPrompt, [](ScriptedDesktop&) {}, {STATE_SPLASH, STATE_SOUND_PROMPT}, false},
      {"loading", kPrompt + 12,
       [](ScriptedDesktop& d) { d.injectKeyTap(kPrompt, kPrompt + 2, kUp);
                                d.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire); },
       {STATE_SPLASH, STATE_SOUND_PROMPT, STATE_LOADING}, false},
      {"title_sound_on", kPrompt + 60,
       [](ScriptedDesktop& d) { d.injectKeyTap(kPrompt, kPrompt + 2, kUp);
                                d.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire); },
       {STATE_SPLASH, STATE_SOUND_PROMPT, STATE_LOADING, STATE_TITLE}, true},
      {"title_sound_off", kPrompt + 60,
       [](ScriptedDesktop& d) { d.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire); },
       {STATE_SPLASH, STATE_SOUND_PROMPT, STATE_LOADING, STATE_TITLE}, false},
      // The no button tapped: its rectangle lies 58 pixels under the yes button, near y 480.
      {"title_by_tap", kPrompt + 60,
       [](ScriptedDesktop& d) { d.injectPenTap(kPrompt + 2, kPrompt + 4, 240, 488); },
       {STATE_SPLASH, STATE_SOUND_PROMPT, STATE_LOADING, STATE_TITLE}, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    g_entered.clear();
    ScriptedDesktop desktop;
    road.script(desktop);
    const std::string png = std::string("startup_") + road.name + ".png";
    HostRun run = runHost(desktop, newGameMIDlet, road.frames, png.c_str());
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.pngWritten);
    std::vector<jint> states;
    for (const Entered& e : g_entered) states.push_back(e.state);
    EXPECT_EQ(states, road.states);
    if (!g_entered.empty() && g_entered.back().state == STATE_TITLE) {
      EXPECT_EQ(g_entered.back().soundOn, road.soundOn);
    }
  }
}

TEST_F(StartupRoadTest, TheSplashNeverEndsBeforeItsTime) {
  ScriptedDesktop desktop;
  desktop.injectKeyTap(5, 7, kFire);
  desktop.injectPenTap(20, 22, 240, 400);
  HostRun run = runHost(desktop, newGameMIDlet, 100);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(g_entered.size(), 1u);
  EXPECT_EQ(g_entered[0].state, STATE_SPLASH);
}
