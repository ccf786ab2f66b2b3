// What the play-through, soak and save tests share: the game's pieces installed as the program
// entry installs them, a program folder of the test's own (the bundled archive copied in, so the
// saved progress of one test never meets another's), and the list of what cannot be played yet.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/playtest/player_bot.h"
#include "game/screens/screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/testing/host_harness.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/resources.h"

namespace playtest {

// The files of the saved progress and options in the program folder: the progress store's index
// and record 1 of each store.
inline constexpr char kProgressIndex[] = "rms_progress.rms";
inline constexpr char kProgressFile[] = "rms_progress.rms_r1.rms";
inline constexpr char kOptionsFile[] = "rms_options.rms_r1.rms";

// The levels of each world in the bundled content.
inline constexpr jint kLevelsPerWorld[kWorldCount] = {13, 13, 13, 13, 13, 13, 13, 13, 10, 10, 10, 1};

inline std::vector<LevelRef> wholeWorld(jint world) {
  std::vector<LevelRef> plan;
  for (jint level = 0; level < kLevelsPerWorld[world]; ++level) plan.push_back({world, level});
  return plan;
}

// The worlds an environment variable names ("3" or "0-11"); every world when it is not set.
inline void namedWorlds(const char* variable, int& first, int& last) {
  first = 0;
  last = kWorldCount - 1;
  if (const char* w = getenv(variable)) {
    if (std::sscanf(w, "%d-%d", &first, &last) == 1) last = first;
  }
}

// Whether a log line reports bundled content that is missing or damaged: a sprite, animation,
// effect, pack, text, level, layout or table the game asked for and did not find whole. Lines
// about the host (sound device, saved records, the window) are not content.
inline bool reportsContentFault(const std::string& line) {
  static const char* const kStarts[] = {
      "ASprite: ", "QXLibPlayer: ", "startEffectGroup: ", "effect data: ", "effect: ",
      "level data: ", "level effects ", "layout", "pack ", "text pack", "text id ", "text bytes ",
      "typed array", "LZMA ", "PNG", "string constant ", "/constants.bin", "game tables: ",
      "math tables: ", "tutorial script ", "cutscene: ", "loading: no ", "level start: ",
      "splash: ", "world hints: ", "world music: ", "message box: icon ", "scene actors: ",
      "menu screen: ", "option list: ", "level map: ", "colour sets: ", "next colour: ",
      "launcher: ", "Player: the sound is not a WAV", "Player: the WAV header",
  };
  for (const char* start : kStarts) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return line.find(" asked for while no pack is open") != std::string::npos;
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-playtest-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    std::filesystem::copy_file("data.bar", m_folder + "data.bar");
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    cGameSounds::installFrameworkHooks();
    cGameScreens::installScreens();
  }
  void TearDown() override {
    if (m_folder.empty()) return;
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
    if (!keepFolder()) std::filesystem::remove_all(m_folder);
  }
  static bool keepFolder() { return getenv("ZT_KEEP_PLAYTEST") != nullptr; }

 public:
  // A host run of the game in the test's folder, driven by bot until its plan is done.
  // The content faults logged meanwhile are kept in contentFaults().
  HostRun play(ScriptedDesktop& desktop, PlayerBot& bot) {
    desktop.setProgramFolder(m_folder);
    contentFaults().clear();
    LogObserver previous = setLogObserver([](const char* line) {
      if (reportsContentFault(line)) contentFaults().emplace_back(line);
    });
    bot.install();
    HostRun run = runHost(desktop, newGameMIDlet, bot.frameLimit());
    bot.uninstall();
    setLogObserver(previous);
    return run;
  }
  static std::vector<std::string>& contentFaults() {
    static std::vector<std::string> faults;
    return faults;
  }

  // Runs the game to the main menu and answers the progress it loaded, as the record's bytes;
  // the run's log in *log.
  std::vector<uint8_t> progressSeen(std::string* log = nullptr) {
    std::vector<uint8_t> seen;
    BotSettings settings;
    settings.atMainMenu = [&](size_t) {
      ByteArray* a = cGameProgress::buildProgressRecord();
      seen = a ? std::vector<uint8_t>((const uint8_t*)a->data(), (const uint8_t*)a->data() + a->m_length)
               : std::vector<uint8_t>{};
    };
    ScriptedDesktop desktop;
    PlayerBot bot(desktop, {}, settings);
    testing::internal::CaptureStdout();
    play(desktop, bot);
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    return seen;
  }
  // Plays plan on the game (the saves happen at the ends of its rounds); false when the bot did
  // not finish it or did not win its first level. The run's log in *log.
  bool playPlan(const std::vector<LevelRef>& plan, std::string* log = nullptr) {
    BotSettings settings;
    settings.seed = 5;
    ScriptedDesktop desktop;
    PlayerBot bot(desktop, plan, settings);
    testing::internal::CaptureStdout();
    play(desktop, bot);
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    return bot.finished() && !bot.outcomes().empty() && bot.outcomes()[0].won;
  }

  std::string m_folder;
};

}  // namespace playtest
