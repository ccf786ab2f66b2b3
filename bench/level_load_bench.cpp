// Loading a level from the bundled archive (data.bar beside the program) through the loading
// chain: the level load's 21 steps, one per frame as the loading state runs them, then the
// release that leaves the level, which gives the sprites back. The time of the load alone is
// reported as a ratio to the 40 ms frame ("frames"): the goal is a level load below 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>

#include "game/framework/static_init.h"
#include "game/play/loading_chain.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/lang.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

std::string programFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string p(path, (size_t)n);
  return p.substr(0, p.rfind('/') + 1);
}

void runTarget(jint target) {
  StaticClass* s = getStatics();
  s->s_loadTarget = target;
  s->s_textScrollY = 0;
  s->s_loadingDone = 0;
  s->s_loadStepCount = cGameLoading::getLoadStepCount(target);
  for (int frame = 0; frame < 64 && !getStatics()->s_loadingDone; ++frame) {
    cGameLoading::runLoadingStep();
  }
}

void BM_LevelLoad(benchmark::State& state) {
  setProgramFolder(programFolder());
  setResourceOpener(getResourceAsStream);
  setSleepHook([](jlong) {});
  setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                            runGameStaticInitializersAfterLibrary);
  auto* rt = new RuntimeContext();
  setRuntime(rt);
  RuntimeContext::init(rt);
  StaticClass* s = getStatics();
  s->s_worldIndex = 2;
  s->s_levelIndex = 3;
  s->s_levelType = 3;  // the type that loads the most level sprites
  s->s_levelCollectible = 5;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    runTarget(LOAD_LEVEL);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    runTarget(LOAD_LEAVE_LEVEL);
    state.ResumeTiming();
  }
  const double ms = 1000.0 * seconds / (double)state.iterations();
  state.counters["ms"] = ms;
  state.counters["frames"] = ms / 40.0;
  RuntimeContext::destroy(rt);
  setRuntime(nullptr);
  delete rt;
  setSleepHook(nullptr);
  setResourceOpener(nullptr);
  setGameStaticInitializers(nullptr, nullptr);
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
