// The contact sheet: a picture of every screen the game has, written through the headless host
// for a person to look at (scripts/contact_sheet.sh runs it and tiles the pictures). It is a
// tool for looking, not a check: it runs only with ZT_CONTACT_SHEET=<folder>, where it writes
// one PNG per screen.
//
// Runs of the game: the first walks the start-up screens, the menus and the side screens by
// the roads their own items take (a director acts on each screen once it has settled); the second
// lets the player bot play one level of every world, every boss and the last level into the
// closing story, and keeps a picture of the screens it passes (the loading tips of a level, play,
// the results and the story's scenes). Two more directed runs take the character choice, the
// world map and every level map, and the pause menu with its options.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/framework/game_statics.h"
#include "game/framework/state_machine.h"
#include "game/play/loading_chain.h"
#include "game/playtest/testing/playtest_fixture.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "runtime/lang.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using namespace playtest;

constexpr jint kFire = -5;
constexpr jint kBack = -7;
// Load targets of the side screens' roads (the loading chain's list).
constexpr jint kLoadLeaveMenus = 25;
constexpr jint kLoadExtraGrid = 8;
constexpr jint kLoadTextPages = 9;
constexpr jint kLoadAwards = 13;
constexpr jint kLoadStatistics = 14;
constexpr jint kLoadHub = 5;
constexpr jint kLoadLevelMap = 6;
constexpr jint kLoadWorldMap = 10;
constexpr jint kLoadLeaveLevelMap = 18;
constexpr jint kLoadLeaveWorldMap = 21;
// The carousel's rows (a four-item menu): the first row's centre and the pitch.
constexpr jint kFirstRowY = 197;
constexpr jint kRowPitch = 74;
// Frames a loading screen with a tip is shown before it is tapped on.
constexpr uint32_t kTipFrames = 60;

const char* sheetFolder() { return getenv("ZT_CONTACT_SHEET"); }

// ---- the first run: a director of the menus ----

// One step: once the state has been shown for settle frames, the picture named shot is kept
// (none when empty) and act runs (it asks for the next screen).
struct Step {
  jint state;
  uint32_t settle;
  const char* shot;
  std::function<void()> act;
};

struct Director {
  ScriptedDesktop* desktop = nullptr;
  std::vector<Step> steps;
  size_t next = 0;
  jint state = 0;
  uint32_t enteredAt = 0;
  uint32_t lastFrame = 0;
  bool tipShot = false;
  bool promptShot = false;
  bool hintShot = false;
  bool boxOpen = false;
  uint32_t boxAt = 0;
  std::vector<std::string> written;

  uint32_t now() const { return desktop->presentedFrames(); }
  void keep(const std::string& name) {
    const std::string path = std::string(sheetFolder()) + "/" + name + ".png";
    if (desktop->writeLastFrame(path.c_str())) written.push_back(name);
  }
  void tapKey(jint key) { desktop->injectKeyTap(now() + 1, now() + 3, key); }
  // An action: a tap of the pen at (x, y).
  std::function<void()> tapAt(jint x, jint y) {
    return [this, x, y] { desktop->injectPenTap(now() + 1, now() + 3, x, y); };
  }

  // Once a frame, from the state's update or the open box's input.
  void frame(jint current, bool box) {
    if (now() == lastFrame) return;
    lastFrame = now();
    if (current != state) state = current, enteredAt = now();
    const uint32_t shown = now() - enteredAt;
    if (box) {
      // The sound question of the start-up is kept; the camp's first visit explains its spots in
      // a row of boxes: the first is kept, each is closed after a while.
      if (!boxOpen) boxOpen = true, boxAt = now();
      const uint32_t up = now() - boxAt;
      if (current == STATE_SOUND_PROMPT && !promptShot && up >= 20) {
        promptShot = true;
        keep("02_sound_question");
        tapKey(kFire);
      } else if (current != STATE_SOUND_PROMPT && up >= 40 && up % 40 == 0) {
        if (!hintShot && current == STATE_HUB) keep("13_camp_hint"), hintShot = true;
        tapKey(kFire);
      }
      return;
    }
    boxOpen = false;
    // A load with a tip waits for a tap.
    if (current == STATE_LOADING && shown >= kTipFrames && shown % kTipFrames == 0) {
      if (!tipShot) keep("00_loading_tip_general"), tipShot = true;
      tapKey(kFire);
      return;
    }
    if (next >= steps.size()) return;
    const Step& step = steps[next];
    if (current != step.state || shown < step.settle) return;
    ++next;
    if (step.shot && *step.shot) keep(step.shot);
    if (step.act) step.act();
  }
};

Director* g_director = nullptr;
StateHandler g_real[kStateCount + 1] = {};

template <jint State>
void directed(jint msg) {
  if (msg == MSG_UPDATE && g_director) g_director->frame(State, false);
  if (g_real[State]) g_real[State](msg);
}

template <jint... States>
void directAll(std::integer_sequence<jint, States...>) {
  auto one = [](jint state, StateHandler wrapper) {
    if (state < 1 || !stateHasHandlerSlot(state)) return;
    g_real[state] = stateHandler(state);
    setStateHandler(state, wrapper);
  };
  (one(States, directed<(States < 1 ? 1 : States)>), ...);
}

ScreenServices directedServices() {
  ScreenServices services;
  services.updateMessageBox = [] {
    if (g_director) g_director->frame(getStatics()->s_gameState, true);
    cGameScreens::updateMessageBox();
  };
  services.paintMessageBoxContent = cGameScreens::paintMessageBoxContent;
  services.paintMessageBoxFrame = cGameScreens::paintMessageBoxFrame;
  services.updateMessageBoxSoftKeys = cGameMenus::updateMessageBoxSoftKeys;
  services.updateSoftKeys = cGameMenus::updateSoftKeys;
  return services;
}

class ContactSheetTest : public GameFixture {
 protected:
  void SetUp() override {
    if (!sheetFolder()) GTEST_SKIP() << "writes the contact sheet with ZT_CONTACT_SHEET=<folder>";
    GameFixture::SetUp();
    desktop.setProgramFolder(m_folder);
    director.desktop = &desktop;
  }
  ScriptedDesktop desktop;
  Director director;
};

void returnTo(jint state) { getStatics()->s_returnState = state; }

// Runs the game under the director until limit frames; every step must have been taken.
void runDirected(ScriptedDesktop& desktop, Director& director, uint32_t limit) {
  g_director = &director;
  directAll(std::make_integer_sequence<jint, kStateCount + 1>{});
  setScreenServices(directedServices());
  HostRun run = runHost(desktop, newGameMIDlet, limit);
  g_director = nullptr;
  ASSERT_TRUE(run.started);
  for (const std::string& name : director.written) std::printf("kept %s\n", name.c_str());
  EXPECT_EQ(director.next, director.steps.size())
      << "stopped before step " << director.next << " on state " << director.state;
}

// The start-up screens and the main menu, the director's first steps of every run.
std::vector<Step> toMainMenu(Director& director, bool keep) {
  return {
      {STATE_SPLASH, 30, keep ? "01_splash" : nullptr, nullptr},
      {STATE_TITLE, 40, keep ? "03_title" : nullptr, [&director] { director.tapKey(kFire); }},
  };
}

}  // namespace

TEST_F(ContactSheetTest, MenusAndSideScreens) {
  auto back = [this] { director.tapKey(kBack); };
  director.steps = toMainMenu(director, true);
  director.steps.insert(director.steps.end(), {
      {STATE_MAIN_MENU, 45, "04_main_menu", [] { cGameScreens::closeToState(STATE_OPTIONS); }},
      {STATE_OPTIONS, 40, "05_options", [] { cGameScreens::closeToState(STATE_TEXT_SCROLL); }},
      {STATE_TEXT_SCROLL, 60, "06_credits_start", nullptr},
      {STATE_TEXT_SCROLL, 400, "07_credits_scrolled", back},
      {STATE_OPTIONS, 30, nullptr, [] {
         returnTo(STATE_OPTIONS);
         cGameScreens::loadRoad(kLoadLeaveMenus, kLoadTextPages, STATE_PAGED_SCREEN_29);
       }},
      {STATE_PAGED_SCREEN_29, 40, "08_help_pages", back},
      {STATE_OPTIONS, 30, nullptr, [] { cGameScreens::closeToState(STATE_MAIN_MENU); }},
      {STATE_MAIN_MENU, 45, nullptr, [] { cGameScreens::closeToState(STATE_EXTRA_MENU); }},
      {STATE_EXTRA_MENU, 45, "09_extra_menu", [] {
         cGameScreens::loadRoad(kLoadLeaveMenus, kLoadExtraGrid, STATE_EXTRA_LEVELS);
       }},
      {STATE_EXTRA_LEVELS, 45, "10_extra_level_grid", back},
      {STATE_EXTRA_MENU, 30, nullptr, [] {
         cGameScreens::loadRoad(kLoadLeaveMenus, kLoadStatistics, STATE_PAGED_SCREEN_26);
       }},
      {STATE_PAGED_SCREEN_26, 40, "11_statistics", back},
      {STATE_EXTRA_MENU, 30, nullptr, [] {
         cGameScreens::loadRoad(kLoadLeaveMenus, kLoadAwards, STATE_PAGED_SCREEN_24);
       }},
      {STATE_PAGED_SCREEN_24, 40, "12_awards", back},
      {STATE_EXTRA_MENU, 30, nullptr, [] { cGameScreens::closeToState(STATE_MAIN_MENU); }},
      // The camp, entered as the level map's tent enters it but with the menus kept.
      {STATE_MAIN_MENU, 45, nullptr, [] {
         returnTo(STATE_MAIN_MENU);
         cGameScreens::loadRoad(kLoadHub, -1, STATE_HUB);
       }},
      {STATE_HUB, 60, "13_camp", [] { cGameScreens::closeToState(STATE_PAGED_SCREEN_25); }},
      {STATE_PAGED_SCREEN_25, 40, "14_treasures", nullptr},
  });
  runDirected(desktop, director, 6000);
}

TEST_F(ContactSheetTest, TheChoiceAndTheMaps) {
  // New game: the character choice, the world map, then each world's level map in turn (the
  // level map's own road into another world, as when the figure walks off its edge).
  auto fire = [this] { director.tapKey(kFire); };
  director.steps = toMainMenu(director, false);
  director.steps.insert(director.steps.end(), {
      {STATE_MAIN_MENU, 45, nullptr, director.tapAt(240, kFirstRowY)},
      {STATE_CHARACTER_CHOICE, 40, "20_character_choice", fire},
  });
  // The world map's road into world w's level map, as the bot takes it.
  auto intoWorld = [](jint world) {
    return [world] {
      StaticClass* s = getStatics();
      s->s_worldIndex = world;
      s->s_mapWorld = world;
      s->s_returnState = STATE_WORLD_MAP;
      cGameScreens::loadRoad(kLoadLeaveWorldMap, kLoadLevelMap, STATE_LEVEL_MAP);
    };
  };
  director.steps.push_back({STATE_WORLD_MAP, 60, "21_world_map", intoWorld(0)});
  static char names[kMapWorldCount][32];
  for (jint world = 0; world < kMapWorldCount; ++world) {
    std::snprintf(names[world], sizeof names[world], "22_level_map_world_%d", world);
    if (world + 1 == kMapWorldCount) {
      director.steps.push_back({STATE_LEVEL_MAP, 60, names[world], nullptr});
      break;
    }
    // Back to the world map by the level map's road, then into the next world.
    director.steps.push_back({STATE_LEVEL_MAP, 60, names[world], [] {
      cGameScreens::goLoading(kLoadLeaveLevelMap, kLoadWorldMap, STATE_WORLD_MAP);
    }});
    director.steps.push_back({STATE_WORLD_MAP, 30, nullptr, intoWorld(world + 1)});
  }
  runDirected(desktop, director, 4000);
}

TEST_F(ContactSheetTest, PauseMenuAndItsOptions) {
  // Extras, the bonus level; in play, back pauses; the pause menu's options, then their help
  // (the level tips of play).
  auto tapRow = [this](jint row) { return director.tapAt(240, kFirstRowY + row * kRowPitch); };
  director.steps = toMainMenu(director, false);
  director.steps.insert(director.steps.end(), {
      {STATE_MAIN_MENU, 45, nullptr, [] { cGameScreens::closeToState(STATE_EXTRA_MENU); }},
      {STATE_EXTRA_MENU, 45, nullptr, tapRow(0)},
      {STATE_PLAY, 400, "24_play_bonus_level", [this] { director.tapKey(kBack); }},
      {STATE_PAUSE, 40, "25_pause_menu", tapRow(2)},
      {STATE_INGAME_OPTIONS, 40, "25_pause_options", tapRow(3)},
      {STATE_PAGED_SCREEN_30, 40, "25_pause_level_tips", nullptr},
  });
  runDirected(desktop, director, 3000);
}

namespace {

// ---- the second run: the bot plays, the sheet keeps what it passes ----

struct Keeper {
  ScriptedDesktop* desktop = nullptr;
  std::set<std::string> kept;
  jint state = 0;
  uint32_t enteredAt = 0;
  uint32_t lastFrame = 0;
  jint phase = -1;
  uint32_t phaseAt = 0;
  jint boxText = -1;
  uint32_t boxAt = 0;

  uint32_t now() const { return desktop->presentedFrames(); }
  void keepOnce(const std::string& name) {
    if (kept.count(name)) return;
    const std::string path = std::string(sheetFolder()) + "/" + name + ".png";
    if (desktop->writeLastFrame(path.c_str())) kept.insert(name);
  }
  void frame(jint current) {
    if (now() == lastFrame) return;
    lastFrame = now();
    StaticClass* s = getStatics();
    if (current != state) state = current, enteredAt = now();
    const uint32_t shown = now() - enteredAt;
    char name[64];
    switch (current) {
      case STATE_LOADING:
        // The tip once loaded, while the prompt to go on shows (it blinks: on for 512 ms of
        // every 1024, the picture is the frame before).
        if (s->s_levelTipsShown && s->s_loadingDone) {
          const jlong t = java_lang_System::currentTimeMillis();
          if ((t & 0x200) && ((t - s->s_frameMs) & 0x200)) keepOnce("23_loading_tip_level");
        }
        break;
      case STATE_CUTSCENE:
        // Each line of the story's dialogue with its speaker, once its box has opened.
        if (s->s_popupOpen) {
          if (s->s_msgTextId != boxText) boxText = s->s_msgTextId, boxAt = 0;
          // The frame after the box's band has opened to the screen's width.
          if (boxAt == 0 && s->s_transitionTime >= kBoxBandFullMs) boxAt = now();
          if (boxAt != 0 && now() == boxAt + 1) {
            std::snprintf(name, sizeof name, "27_cutscene_line_%d", boxText);
            keepOnce(name);
          }
          break;
        }
        // A picture every few seconds of the story, as its scenes change.
        if (shown % 200 == 100) {
          std::snprintf(name, sizeof name, "27_cutscene_scene_%d_%04u", s->s_cutsceneScene, shown);
          keepOnce(name);
        }
        break;
      case STATE_PLAY: {
        // The bot writes the frame after a round's fourth shot to this file.
        std::snprintf(name, sizeof name, "%s/24_play_world_%02d_level_%02d.png", sheetFolder(),
                      s->s_worldIndex, s->s_levelIndex);
        setenv("ZT_BOT_PLAY_PNG", name, 1);
        // And a picture of the round's start (the intro done), for a round of fewer shots.
        if (shown == 200) {
          std::snprintf(name, sizeof name, "24_play_world_%02d_level_%02d_start", s->s_worldIndex,
                        s->s_levelIndex);
          keepOnce(name);
        }
        if (s->s_playPhase != phase) phase = s->s_playPhase, phaseAt = now();
        if (phase == kResultsPhase && now() - phaseAt == 60) keepOnce("26_results");
        break;
      }
      default:
        break;
    }
  }
  static constexpr jint kResultsPhase = 21;
};

}  // namespace

TEST_F(ContactSheetTest, PlayAndItsScreens) {
  // A level of every world with its theme, each world's boss (the last level), and the last
  // world's boss won into the closing story.
  std::vector<LevelRef> plan;
  for (jint world = 0; world < kWorldCount; ++world) {
    plan.push_back({world, world == 11 ? 0 : 1, Intent::Win});
  }
  for (jint world = 0; world < kMapWorldCount; ++world) plan.push_back({world, kLevelsPerWorld[world] - 1});
  Keeper keeper;
  keeper.desktop = &desktop;
  BotSettings settings;
  settings.everyFrame = [&keeper](jint state) { keeper.frame(state); };
  PlayerBot bot(desktop, plan, settings);
  HostRun run = play(desktop, bot);
  unsetenv("ZT_BOT_PLAY_PNG");
  ASSERT_TRUE(run.started);
  for (const std::string& name : keeper.kept) std::printf("kept %s\n", name.c_str());
  EXPECT_TRUE(bot.finished()) << bot.journal();
}
