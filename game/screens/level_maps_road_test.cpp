// Every world's level map opened from the world map on the real host, headless, with the
// bundled content: the figure rests on a finished level, so the play button and its grade are
// up. Each map is written to a PNG in the working folder (level_map_world_<w>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/file.h"
#include "platform/testing/host_harness.h"
#include "runtime/array.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kFire = -5;
constexpr uint32_t kPrompt = 110;
constexpr uint32_t kTitle = kPrompt + 70;
constexpr jint kRestNode = 3;  // the node the figure rests on: levels 1 to 3 finished

struct Look {
  jint world = 0;
  bool fired = false;   // the world map's select key is on its way
  bool seen = false;
  double mean[3] = {0, 0, 0};  // the map's mean colour above the play button
};

Look* g_look = nullptr;
ScriptedDesktop* g_desktop = nullptr;
StateHandler g_real[kStateCount + 1] = {};

uint32_t now() { return g_desktop->presentedFrames(); }

void drive(jint state, int n) {
  StaticClass* s = getStatics();
  Look& look = *g_look;
  switch (state) {
    case STATE_LOADING:
      if (n % 30 == 0) g_desktop->injectKeyTap(now() + 1, now() + 3, kFire);
      break;
    case STATE_MAIN_MENU:
      if (n == 40) g_desktop->injectKeyTap(now() + 1, now() + 3, kFire);
      break;
    case STATE_CHARACTER_CHOICE:
      if (n == 15) g_desktop->injectKeyTap(now() + 1, now() + 3, kFire);
      break;
    case STATE_WORLD_MAP:
      // Every world open, its first levels finished; the select key enters the world the
      // figure stands on, and the load it starts is turned to ours (see recording).
      s->s_optionFlag = 0;
      if (n > 10 && n % 30 == 0 && s->s_worldMapMarkerState == WORLDMAP_AT_REST && !s->s_popupOpen) {
        s->s_highestWorld = 7;
        (*s->s_worldProgress)[look.world] = kRestNode;
        IntArray* row = cGame::levelStatusRow(look.world);
        for (jint k = 1; k < row->m_length; ++k) (*row)[k] = k <= kRestNode ? 2 : (k == kRestNode + 1 ? -1 : -2);
        g_desktop->injectKeyTap(now() + 1, now() + 3, kFire);
        look.fired = true;
      }
      break;
    case STATE_LEVEL_MAP:
      if (s->s_mapCursorMove != MAP_AT_REST || n < 30 || look.seen) break;
      look.seen = true;
      {
        const std::string png = "level_map_world_" + std::to_string(look.world) + ".png";
        g_desktop->writeLastFrame(png.c_str());
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = 100; y < 680; y += 4) {
          for (int x = 0; x < 480; x += 4) {
            const uint16_t p = g_desktop->pixel(x, y);
            sum[0] += (p >> 11) * 255.0 / 31;
            sum[1] += (p >> 5 & 63) * 255.0 / 63;
            sum[2] += (p & 31) * 255.0 / 31;
            ++count;
          }
        }
        for (int c = 0; c < 3; ++c) look.mean[c] = sum[c] / count;
      }
      g_desktop->quitAtFrame(now() + 2);
      break;
    default:
      break;
  }
}

// While a box is up the states get no updates: the box is answered every 15 frames.
int g_boxFrames = 0;
void watchingBox() {
  cGameScreens::updateMessageBox();
  if (++g_boxFrames % 15 == 0 && g_desktop) g_desktop->injectKeyTap(now() + 1, now() + 3, kFire);
}

int g_updates[kStateCount + 1] = {};

template <jint State>
void recording(jint msg) {
  if (msg == MSG_ENTER) g_updates[State] = 0;
  // The world map chooses the world its figure stands on: the load it starts is for ours.
  if (State == STATE_LOADING && msg == MSG_ENTER && g_look && g_look->fired) {
    getStatics()->s_worldIndex = g_look->world;
    g_look->fired = false;
  }
  if (g_real[State]) g_real[State](msg);
  if (msg == MSG_UPDATE) drive(State, ++g_updates[State]);
}

template <jint... States>
void recordStates() {
  ((g_real[States] = stateHandler(States), setStateHandler(States, recording<States>)), ...);
}

class LevelMapsRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
    g_desktop = nullptr;
    g_look = nullptr;
  }
  // A fresh start in a folder of its own, through the world map into world's level map.
  void look(Look& look) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-levelmaps-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern + "/";
    std::filesystem::create_symlink(std::filesystem::absolute("data.bar"), folder + "data.bar");
    const std::string oldFolder = programFolder();
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    cGameSounds::installFrameworkHooks();
    cGameScreens::installScreens();
    ScreenServices services;
    services.updateMessageBox = watchingBox;
    services.paintMessageBoxContent = cGameScreens::paintMessageBoxContent;
    services.paintMessageBoxFrame = cGameScreens::paintMessageBoxFrame;
    services.updateMessageBoxSoftKeys = cGameMenus::updateMessageBoxSoftKeys;
    services.updateSoftKeys = cGameMenus::updateSoftKeys;
    setScreenServices(services);
    recordStates<STATE_LOADING, STATE_MAIN_MENU, STATE_CHARACTER_CHOICE, STATE_WORLD_MAP,
                 STATE_LEVEL_MAP>();
    ScriptedDesktop desktop;
    desktop.setProgramFolder(folder);
    desktop.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire);  // sound off
    desktop.injectKeyTap(kTitle, kTitle + 2, kFire);
    g_desktop = &desktop;
    g_look = &look;
    HostRun r = runHost(desktop, newGameMIDlet, 4000, nullptr);
    EXPECT_TRUE(r.started);
    g_desktop = nullptr;
    std::filesystem::remove_all(folder);
    setProgramFolder(oldFolder);
  }
};

}  // namespace

TEST_F(LevelMapsRoadTest, EachWorldShowsAMapOfItsOwn) {
  Look looks[8];
  for (jint w = 0; w < 8; ++w) {
    looks[w].world = w;
    look(looks[w]);
    ASSERT_TRUE(looks[w].seen) << "world " << w << "'s level map was not reached";
  }
  // The maps' colours differ world from world: no two show one picture in one palette.
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < a; ++b) {
      double gap = 0;
      for (int c = 0; c < 3; ++c) gap += std::abs(looks[a].mean[c] - looks[b].mean[c]);
      EXPECT_GT(gap, 20) << "worlds " << b << " and " << a << " look alike";
    }
  }
}
