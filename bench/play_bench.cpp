// The whole game on the headless host, measured in one run: a frame of play on a full board
// (the real main loop: the play state's update, the board, the actors and the HUD painted, the
// frame presented), beside a full-screen copy of the same bytes; start-up to the first painted
// frame; and the peak memory of a play-through. Each benchmark is one whole run of the game per
// iteration, repeated; quote the medians.
//
//   build/bin/play_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/state_machine.h"
#include "game/framework/static_init.h"
#include "game/play/play_phases.h"
#include "game/playtest/player_bot.h"
#include "game/screens/screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/testing/host_harness.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 40.0;

// The game's log (standard output) sent to /dev/null while it runs, so that the figures stay
// readable; the benchmark's own report comes after.
struct QuietLog {
  int saved = -1;
  QuietLog() {
    fflush(stdout);
    saved = dup(1);
    if (FILE* null = fopen("/dev/null", "w")) {
      dup2(fileno(null), 1);
      fclose(null);
    }
  }
  ~QuietLog() {
    fflush(stdout);
    if (saved >= 0) {
      dup2(saved, 1);
      close(saved);
    }
  }
};

// The folder of the program, where data.bar lies; the runs save their progress in a folder of
// their own made from it.
std::string programFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string("./") : exe.parent_path().string() + "/";
}

std::string runFolder() {
  static std::string folder;
  if (folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return programFolder();
    folder = pattern + "/";
    std::filesystem::copy_file(programFolder() + "data.bar", folder + "data.bar");
  }
  return folder;
}

void installGame() {
  setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                            runGameStaticInitializersAfterLibrary);
  cGameSounds::installFrameworkHooks();
  cGameScreens::installScreens();
}

// Plays plan on the real host and main loop; everyFrame runs once per frame.
void playGame(const std::vector<LevelRef>& plan, std::function<void(jint)> everyFrame) {
  installGame();
  ScriptedDesktop desktop;
  desktop.setProgramFolder(runFolder());
  BotSettings settings;
  settings.seed = 11;
  settings.everyFrame = std::move(everyFrame);
  PlayerBot bot(desktop, plan, settings);
  bot.install();
  runHost(desktop, newGameMIDlet, bot.frameLimit());
  bot.uninstall();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A full-screen copy: the 480 x 800 screen of 16-bit pixels, the median of many.
double fullScreenCopyUs() {
  std::vector<uint16_t> from((size_t)480 * 800, 0x1234), to(from.size());
  std::vector<double> us;
  for (int i = 0; i < 400; ++i) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return median(us);
}

// A frame of play on the fullest board of the bundled grids: the time from one play update to
// the next over the first 200 frames of the round, while the board is at its fullest.
void BM_PlayFrameFullBoard(benchmark::State& state) {
  std::vector<double> frameUs;
  double bubbles = 0;
  for (auto _ : state) {
    QuietLog quiet;
    Clock::time_point last{};
    bool counting = false;
    int playFrames = 0;
    playGame({{7, 10}}, [&](jint s) {
      const auto now = Clock::now();
      StaticClass* st = getStatics();
      const bool play = s == STATE_PLAY && st->s_playPhase == PHASE_PLAY && !st->s_popupOpen &&
                        playFrames < 200;
      if (play) ++playFrames;
      if (play && counting) {
        frameUs.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        bubbles += st->s_liveBubbleCount;
      }
      counting = play;
      last = now;
    });
  }
  const double frame = median(frameUs), copy = fullScreenCopyUs();
  state.counters["frame_us"] = frame;
  state.counters["frames_measured"] = (double)frameUs.size();
  state.counters["bubbles"] = frameUs.empty() ? 0 : bubbles / (double)frameUs.size();
  state.counters["percent_of_40ms"] = frame / (kFrameMs * 10.0);
  state.counters["full_screen_copy_us"] = copy;
  state.counters["x_full_screen_copy"] = copy > 0 ? frame / copy : 0;
}
BENCHMARK(BM_PlayFrameFullBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

// Start-up to the first painted frame: the host started, the runtime, the MIDlet and the canvas
// made and the splash painted and presented once, then the run ended.
void BM_StartupToFirstFrame(benchmark::State& state) {
  installGame();
  std::vector<double> ms;
  for (auto _ : state) {
    QuietLog quiet;
    ScriptedDesktop desktop;
    desktop.setProgramFolder(runFolder());
    const auto start = Clock::now();
    runHost(desktop, newGameMIDlet, 1);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

// Start-up to the main menu: every load of the start-up (the runtime, the archive, the
// constants, texts, fonts, sprites, sounds, layouts and saved progress), the splash, the sound
// question and the title answered at once, until the main menu's first update. The scripted
// clock takes no time, so this is the work alone.
void BM_StartupToMainMenu(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    QuietLog quiet;
    const auto start = Clock::now();
    bool seen = false;
    playGame({}, [&](jint s) {
      if (s == STATE_MAIN_MENU && !seen) {
        seen = true;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    });
  }
  state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_StartupToMainMenu)->Iterations(5)->Unit(benchmark::kMillisecond);

// The peak memory of a play-through: the process's largest resident size after the bot has
// played a world of every kind of level there is, from the start-up on.
void BM_PlayThroughPeakMemory(benchmark::State& state) {
  std::vector<LevelRef> plan;
  for (jint world : {0, 7, 8, 10}) {
    for (jint level = 0; level < (world < 8 ? 13 : 10); ++level) plan.push_back({world, level});
  }
  for (auto _ : state) {
    QuietLog quiet;
    playGame(plan, nullptr);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_PlayThroughPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
