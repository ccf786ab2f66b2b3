// The road from a fresh start into the first level, played on the real host headless with the
// bundled content: the main menu, the character choice, the world map and the level map by keys
// alone, then by the pen alone; the level lost, then won, the next level opened on the map and
// still open after the program is started again; and every world's level map, entered from the
// world map with its first levels finished. The screens along the way are written to PNGs in
// the working folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/play/play_phases.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "platform/file.h"
#include "platform/testing/host_harness.h"
#include "runtime/array.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kUp = -1;
constexpr jint kDown = -2;
constexpr jint kLeft = -3;
constexpr jint kFire = -5;
constexpr jint kSoftRight = -7;
constexpr uint32_t kPrompt = 110;
constexpr uint32_t kTitle = kPrompt + 70;

// How the player moves: by keys alone or by the pen alone.
enum class Input { Keys, Pen };

struct Driver {
  Input input = Input::Keys;
  bool loseFirst = false;         // lose the first round before winning
  bool continueGame = false;      // a saved game: Continue on the main menu
  bool visitHub = false;          // walk back to node 0, into the hub and out again
  bool hubSeen = false;
  bool visitMenu = false;         // after the win: back into the level-map menu and out again
  bool menuSeen = false;
  std::vector<jint> entered;
  std::map<jint, int> updates;    // updates since the state was entered
  int roundsLost = 0;
  int roundsWon = 0;
  int levelMapEntries = 0;
  bool done = false;              // the level map is at rest after the round that was won
  jint statusAfterWin[3] = {-9, -9, -9};
  jint selectedAfterWin = -9;     // the node the figure stands on then
  std::vector<std::pair<jint, std::string>> shots;  // (state, png) written once
  // Looking at one world's level map: levels 1 to 3 finished, the figure on node 3.
  jint lookWorld = -1;
  bool lookFired = false;         // the world map's select key is on its way
  double mapMean[3] = {0, 0, 0};  // the map's mean colour above the play button
};

Driver* g_driver = nullptr;
ScriptedDesktop* g_desktop = nullptr;
StateHandler g_real[kStateCount + 1] = {};

uint32_t now() { return g_desktop ? g_desktop->presentedFrames() : 0; }

void key(jint code) { g_desktop->injectKeyTap(now() + 1, now() + 3, code); }
void tap(jint x, jint y) { g_desktop->injectPenTap(now() + 1, now() + 3, x, y); }

jint status(jint world, jint node) {
  IntArray* row = cGame::levelStatusRow(world);
  return row && node < row->m_length ? (*row)[node] : -9;
}

void shoot() {
  if (g_driver->input == Input::Keys) key(kFire);
  else tap(240, 200);  // a tap above the launcher aims and fires straight up
}

void snapshot(jint state, const std::string& png) {
  for (auto& shot : g_driver->shots) {
    if (shot.first == state && shot.second == png) return;
  }
  g_driver->shots.push_back({state, png});
  g_desktop->writeLastFrame(png.c_str());
}

// What the player does in each state, a frame at a time.
void drive(jint state) {
  StaticClass* s = getStatics();
  Driver& d = *g_driver;
  const int n = ++d.updates[state];
  if (getenv("ZT_ROAD_TRACE") && (n == 1 || n % 50 == 0)) fprintf(stderr, "ROAD state %d update %d frame %u phase %d q %d e %d pend %d tr %d sel %d step %d turn %d popup %d\n", state, n, now(), getStatics()->s_playPhase, getStatics()->s_tutorialMessagesQueued, getStatics()->s_tutorialEndRequested, getStatics()->s_pendingTransition, getStatics()->s_transitionPhase, getStatics()->s_menuSelection, getStatics()->s_hintStep, getStatics()->s_carouselTurnTime, getStatics()->s_popupOpen);
  const bool keys = d.input == Input::Keys;
  switch (state) {
    case STATE_LOADING:
      // A load that shows a tip waits for a key or a tap once it is done.
      if (n % 30 == 0) keys ? key(kFire) : tap(240, 400);
      break;
    case STATE_MAIN_MENU:
      // The carousel swings in for a second; the first item is New game (Continue on a saved
      // game), in the carousel's middle row.
      if (n == 40) keys ? key(kFire) : tap(240, 197);
      break;
    case STATE_CHARACTER_CHOICE:
      if (n == 10) snapshot(state, keys ? "map_road_choice.png" : "map_road_choice_pen.png");
      // The pen taps the cursor's cell, which chooses it at once.
      if (n == 15) keys ? key(kFire) : tap(141, 219);
      break;
    case STATE_WORLD_MAP:
      // The hints option off: the world's hint boxes are skipped (they are the world map's own
      // tests' business); at rest the island the figure stands on is chosen.
      s->s_optionFlag = 0;
      if (d.lookWorld >= 0 && n > 10 && n % 30 == 0 && s->s_worldMapMarkerState == WORLDMAP_AT_REST &&
          !s->s_popupOpen) {
        // Every world open and the looked-at one's first levels finished; the load the select
        // key starts is turned to that world (see recording).
        s->s_highestWorld = 7;
        (*s->s_worldProgress)[d.lookWorld] = 3;
        IntArray* row = cGame::levelStatusRow(d.lookWorld);
        for (jint k = 1; k < row->m_length; ++k) (*row)[k] = k <= 3 ? 2 : (k == 4 ? -1 : -2);
        key(kFire);
        d.lookFired = true;
        break;
      }
      if (n > 10 && n % 30 == 0 && s->s_worldMapMarkerState == WORLDMAP_AT_REST && !s->s_popupOpen) {
        snapshot(state, keys ? "map_road_world_map.png" : "map_road_world_map_pen.png");
        keys ? key(kFire) : tap(320, 590);
      }
      break;
    case STATE_LEVEL_MAP:
      if (n == 1) ++d.levelMapEntries;
      if (d.lookWorld >= 0) {
        if (s->s_mapCursorMove != MAP_AT_REST || n < 30 || d.done) break;
        snapshot(state, "level_map_world_" + std::to_string(d.lookWorld) + ".png");
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = 100; y < 640; y += 4) {
          for (int x = 0; x < 480; x += 4, ++count) {
            const uint16_t p = g_desktop->pixel(x, y);
            sum[0] += (p >> 11) * 255.0 / 31;
            sum[1] += (p >> 5 & 63) * 255.0 / 63;
            sum[2] += (p & 31) * 255.0 / 31;
          }
        }
        for (int c = 0; c < 3; ++c) d.mapMean[c] = sum[c] / count;
        d.done = true;
        g_desktop->quitAtFrame(now() + 2);
        break;
      }
      if (s->s_mapCursorMove != MAP_AT_REST || n < 10 || n % 20 != 0) break;
      if (d.visitHub && !d.hubSeen) {
        // Back along the path to node 0, the way to the hub.
        const jint node = s->s_mapSelectedLevel;
        key(node == 2 ? kLeft : node == 1 ? kDown : kFire);
        break;
      }
      if (d.roundsWon > 0 && d.visitMenu && !d.menuSeen) {
        tap(440, 760);  // the back corner
        break;
      }
      if (d.roundsWon > 0) {
        snapshot(state, d.visitHub ? "map_road_level_map_from_hub.png" : "map_road_level_map_after_win.png");
        for (jint k = 0; k < 3; ++k) d.statusAfterWin[k] = status(0, k + 1);
        d.selectedAfterWin = s->s_mapSelectedLevel;
        if (!d.done) g_desktop->quitAtFrame(now() + 2);  // the run ends once the map is seen
        d.done = true;
        break;
      }
      snapshot(state, keys ? "map_road_level_map.png" : "map_road_level_map_pen.png");
      keys ? key(kFire) : tap(240, 745);  // the play panel
      break;
    case STATE_LEVEL_MAP_MENU:
      if (n == 30) snapshot(state, "map_road_level_map_menu.png");
      if (n == 35) {
        d.menuSeen = true;
        tap(440, 760);  // back, to the map
      }
      break;
    case STATE_HUB:
      // The camp's hints after a new game run first (their boxes are answered); then back, to
      // the level map the hub was reached from.
      if (s->s_tutorialMessagesQueued || s->s_tutorialEndRequested || n < 20) break;
      snapshot(state, "map_road_hub.png");
      if (n % 20 == 0) {
        d.hubSeen = true;
        key(kSoftRight);
      }
      break;
    case STATE_PLAY:
      if (s->s_playPhase == PHASE_PLAY && n % 40 == 0) {
        snapshot(state, "map_road_play.png");
        if (d.loseFirst && d.roundsLost == 0) {
          cGameEvents::pushEvent(EVENT_LEVEL_LOST);
        } else {
          shoot();
        }
      }
      if (s->s_playPhase >= PHASE_ROUND_END && n % 10 == 0) key(kFire);
      break;
    default:
      break;
  }
}

// While a box is up the states get no updates: the box's own update is watched instead, and
// the box is answered (Enter, or a tap) every 15 frames.
int g_boxFrames = 0;
void watchingBox() {
  cGameScreens::updateMessageBox();
  if (++g_boxFrames % 15 == 0 && g_driver) g_driver->input == Input::Keys ? key(kFire) : tap(240, 400);
}

template <jint State>
void recording(jint msg) {
  if (msg == MSG_ENTER) {
    g_driver->entered.push_back(State);
    g_driver->updates[State] = 0;
  }
  if (State == STATE_PLAY && msg == MSG_LEAVE) {
    if (getStatics()->s_roundWon) ++g_driver->roundsWon;
    else ++g_driver->roundsLost;
  }
  if (State == STATE_LOADING && msg == MSG_ENTER && g_driver->lookFired) {
    getStatics()->s_worldIndex = g_driver->lookWorld;
    g_driver->lookFired = false;
  }
  if (g_real[State]) g_real[State](msg);
  if (msg == MSG_UPDATE) drive(State);
}

template <jint... States>
void recordStates() {
  ((g_real[States] = stateHandler(States), setStateHandler(States, recording<States>)), ...);
}

class MapRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    // A folder of its own, so the saved progress starts fresh and stays out of the others' way.
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-maproad-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    m_oldFolder = programFolder();
    std::filesystem::create_symlink(std::filesystem::absolute("data.bar"), m_folder + "data.bar");
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
    g_desktop = nullptr;
    g_driver = nullptr;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    setProgramFolder(m_oldFolder);
  }
  // One run of the program until the driver is done (or frames have passed).
  HostRun play(Driver& driver, uint32_t frames) {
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
    recordStates<STATE_LOADING, STATE_MAIN_MENU, STATE_CHARACTER_CHOICE, STATE_WORLD_MAP, STATE_LEVEL_MAP,
                 STATE_HUB, STATE_LEVEL_MAP_MENU, STATE_PLAY>();
    ScriptedDesktop desktop;
    desktop.setProgramFolder(m_folder);
    desktop.injectKeyTap(kPrompt + 4, kPrompt + 6, kFire);  // sound off
    desktop.injectKeyTap(kTitle, kTitle + 2, kFire);
    g_desktop = &desktop;
    g_driver = &driver;
    HostRun r = runHost(desktop, newGameMIDlet, frames, nullptr);
    if (getenv("ZT_ROAD_TRACE")) fprintf(stderr, "ROAD run ended: %u frames, quit %d\n", r.framesPresented, r.quitEvent);
    g_desktop = nullptr;
    return r;
  }
  std::string m_folder;
  std::string m_oldFolder;
};

bool contains(const std::vector<jint>& v, jint x) {
  for (jint e : v) if (e == x) return true;
  return false;
}

}  // namespace

TEST_F(MapRoadTest, KeysLeadIntoTheFirstLevelWhoseWinOpensTheNextAndIsSaved) {
  Driver driver;
  driver.loseFirst = true;
  HostRun r = play(driver, 6000);
  ASSERT_TRUE(r.started);
  for (jint state : {STATE_CHARACTER_CHOICE, STATE_WORLD_MAP, STATE_LEVEL_MAP, STATE_PLAY}) {
    EXPECT_TRUE(contains(driver.entered, state)) << state;
  }
  EXPECT_EQ(driver.roundsLost, 1);
  EXPECT_EQ(driver.roundsWon, 1);
  ASSERT_TRUE(driver.done);
  // Level 0 finished with a grade, level 1 opened, level 2 still locked.
  EXPECT_GE(driver.statusAfterWin[0], 0);
  EXPECT_EQ(driver.statusAfterWin[1], -1);
  EXPECT_EQ(driver.statusAfterWin[2], -2);
  // The figure walked on to the opened level by itself.
  EXPECT_EQ(driver.selectedAfterWin, 2);

  // The program started again: Continue, the world map, the level map with level 1 open.
  // The figure then walks back to node 0 and into the hub, whose back leads to the map again.
  Driver again;
  again.continueGame = true;
  again.visitHub = true;
  again.roundsWon = 1;  // nothing more to play: the map is looked at once it is at rest
  HostRun r2 = play(again, 4000);
  ASSERT_TRUE(r2.started);
  ASSERT_TRUE(again.done);
  EXPECT_FALSE(contains(again.entered, STATE_CHARACTER_CHOICE));
  EXPECT_TRUE(contains(again.entered, STATE_HUB));
  EXPECT_EQ(again.levelMapEntries, 2);
  EXPECT_GE(again.statusAfterWin[0], 0);
  EXPECT_EQ(again.statusAfterWin[1], -1);
  EXPECT_EQ(again.selectedAfterWin, 0);
}

TEST_F(MapRoadTest, ThePenAloneLeadsIntoTheFirstLevelAndWinsIt) {
  Driver driver;
  driver.input = Input::Pen;
  driver.visitMenu = true;
  HostRun r = play(driver, 6000);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(driver.roundsWon, 1);
  // The back corner led into the level-map menu and back to the map.
  EXPECT_TRUE(driver.menuSeen);
  EXPECT_TRUE(contains(driver.entered, STATE_LEVEL_MAP_MENU));
  ASSERT_TRUE(driver.done);
  EXPECT_EQ(driver.statusAfterWin[1], -1);
}

TEST_F(MapRoadTest, EachWorldShowsALevelMapOfItsOwn) {
  Driver looks[8];
  for (jint w = 0; w < 8; ++w) {
    looks[w].lookWorld = w;
    HostRun r = play(looks[w], 4000);
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(looks[w].done) << "world " << w << "'s level map was not reached";
  }
  // The maps' colours differ world from world: no two show one picture in one palette.
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < a; ++b) {
      double gap = 0;
      for (int c = 0; c < 3; ++c) gap += std::abs(looks[a].mapMean[c] - looks[b].mapMean[c]);
      EXPECT_GT(gap, 20) << "worlds " << b << " and " << a << " look alike";
    }
  }
}
