// Saves cut short: the game is run as a child process under ptrace and killed at each of its
// file-changing system calls (every open for writing, write, sync and rename) and at seeded random
// system calls in between, while it saves the result of a won level. The next run of the game
// must always find the progress of before the save or of after it, whole; never a fresh start and
// never a complaint. Damaged or missing progress and options files read as a fresh start in the
// real start-up, and the game plays on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/framework/progress.h"
#include "game/playtest/testing/playtest_fixture.h"
#include "runtime/array.h"
#include "runtime/statics.h"

namespace {

namespace fs = std::filesystem;
using namespace playtest;
using Bytes = std::vector<uint8_t>;


#if defined(__x86_64__)
// Whether the system call at this stop changes a file: an open for writing, a write to a file
// (not to the log's standard streams), a sync, a rename, an unlink or a truncation.
bool changesAFile(const user_regs_struct& r) {
  switch (r.orig_rax) {
    case SYS_open: return (r.rsi & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    case SYS_openat: return (r.rdx & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    case SYS_creat: return true;
    case SYS_write: case SYS_pwrite64: case SYS_writev: case SYS_pwritev:
      return r.rdi > 2;
    case SYS_fsync: case SYS_fdatasync: case SYS_ftruncate:
    case SYS_rename: case SYS_renameat: case SYS_renameat2:
    case SYS_unlink: case SYS_unlinkat:
      return true;
    default: return false;
  }
}
#endif

struct TracedRun {
  int fileCalls = 0;        // file-changing calls seen
  std::vector<long> fileCallNumbers;  // their system call numbers, in order
  int callsFromFirst = 0;   // every call from the first file-changing one on
  bool killed = false;
  bool exited = false;
};

class InterruptedSaveTest : public GameFixture {
 protected:
  // The program folder's files, by name.
  std::vector<std::pair<std::string, Bytes>> snapshot() const {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& e : fs::directory_iterator(m_folder)) {
      if (!e.is_regular_file() || e.path().filename() == "data.bar") continue;
      std::ifstream in(e.path(), std::ios::binary);
      files.push_back({e.path().filename().string(), Bytes(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
  }
  void restore(const std::vector<std::pair<std::string, Bytes>>& files) const {
    for (const auto& e : fs::directory_iterator(m_folder)) {
      if (e.path().filename() != "data.bar") fs::remove_all(e.path());
    }
    for (const auto& [name, bytes] : files) writeFile(name, bytes);
  }
  void writeFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream(m_folder + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  }

  // Plays plan in a child process traced system call by system call; kills it at the
  // killAtFileCall-th file-changing call (from 1), or at the killAtCall-th call counted from the
  // first file-changing one, or lets it end (both 0).
  TracedRun playTraced(const std::vector<LevelRef>& plan, int killAtFileCall, int killAtCall) {
    TracedRun result;
#if defined(__x86_64__)
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      raise(SIGSTOP);
      testing::internal::CaptureStdout();
      BotSettings settings;
      settings.seed = 5;
      ScriptedDesktop desktop;
      PlayerBot bot(desktop, plan, settings);
      play(desktop, bot);
      _exit(bot.finished() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, (void*)(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool entry = true;
    int signal = 0;
    while (true) {
      if (ptrace(PTRACE_SYSCALL, child, nullptr, (void*)(intptr_t)signal) != 0) break;
      signal = 0;
      if (waitpid(child, &status, 0) < 0) break;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return result;
      }
      if (!WIFSTOPPED(status)) continue;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        signal = WSTOPSIG(status);  // a signal of the child's own: passed on
        continue;
      }
      if (entry) {
        user_regs_struct regs{};
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        const bool fileCall = changesAFile(regs);
        if (fileCall) {
          ++result.fileCalls;
          result.fileCallNumbers.push_back((long)regs.orig_rax);
        }
        if (result.fileCalls > 0) ++result.callsFromFirst;
        if ((fileCall && result.fileCalls == killAtFileCall) ||
            (killAtCall > 0 && result.callsFromFirst == killAtCall)) {
          kill(child, SIGKILL);
          waitpid(child, &status, 0);
          result.killed = true;
          return result;
        }
      }
      entry = !entry;
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
#endif
    return result;
  }
};

TEST_F(InterruptedSaveTest, AGameKilledAtAnyPointOfItsSaveKeepsTheOldProgressOrTheNew) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system-call tracing is written for x86-64";
#endif
  // Before: a first level won and saved. After: the next one won too.
  const Bytes fresh = progressSeen();
  ASSERT_TRUE(playPlan({{0, 2}}));
  const Bytes before = progressSeen();
  const auto beforeFiles = snapshot();
  ASSERT_FALSE(before.empty());
  ASSERT_NE(before, fresh);
  const std::vector<LevelRef> next = {{0, 3}};
  TracedRun whole = playTraced(next, 0, 0);
  ASSERT_TRUE(whole.exited);
  ASSERT_GT(whole.fileCalls, 0);
  const Bytes after = progressSeen();
  ASSERT_NE(after, before);
  std::printf("the save takes %d file-changing calls among %d calls\n", whole.fileCalls,
              whole.callsFromFirst);

  auto check = [&](const std::string& what) {
    std::string log;
    const Bytes seen = progressSeen(&log);
    EXPECT_TRUE(seen == before || seen == after) << what << ": the progress is neither";
    EXPECT_EQ(log.find("wrong length"), std::string::npos) << what;
    restore(beforeFiles);
  };
  // Every file-changing call of the run: killed just before it. The sanitizer build, ten times
  // slower, takes the renames (where a save becomes the saved file) and the call before each.
  std::vector<int> points;
  for (int n = 1; n <= whole.fileCalls; ++n) {
#if defined(ZT_SANITIZE) && defined(__x86_64__)
    const long nr = whole.fileCallNumbers[(size_t)n - 1];
    const bool renameNext = n < whole.fileCalls && (whole.fileCallNumbers[(size_t)n] == SYS_rename ||
                                                    whole.fileCallNumbers[(size_t)n] == SYS_renameat ||
                                                    whole.fileCallNumbers[(size_t)n] == SYS_renameat2);
    if (nr != SYS_rename && nr != SYS_renameat && nr != SYS_renameat2 && !renameNext) continue;
#endif
    points.push_back(n);
  }
  for (int n : points) {
    restore(beforeFiles);
    TracedRun cut = playTraced(next, n, 0);
    ASSERT_TRUE(cut.killed) << "call " << n;
    check("killed at file call " + std::to_string(n) + " of " + std::to_string(whole.fileCalls));
  }
  // Seeded moments between the first file-changing call and the end of the run.
  std::mt19937 random(20261219);
#if defined(ZT_SANITIZE)
  const int moments = 2;
#else
  const int moments = 8;
#endif
  for (int k = 0; k < moments; ++k) {
    restore(beforeFiles);
    const int at = 1 + (int)(random() % (uint32_t)whole.callsFromFirst);
    playTraced(next, 0, at);
    check("killed at call " + std::to_string(at) + " of " + std::to_string(whole.callsFromFirst));
  }
}

TEST_F(InterruptedSaveTest, DamagedOrMissingRecordsStartAFreshGameThatPlaysOn) {
  const Bytes fresh = progressSeen();
  ASSERT_TRUE(playPlan({{0, 2}}));
  const Bytes saved = progressSeen();
  ASSERT_NE(saved, fresh);
  const auto savedFiles = snapshot();
  Bytes record;
  for (const auto& [name, bytes] : savedFiles) if (name == kProgressFile) record = bytes;
  ASSERT_EQ(record.size(), (size_t)kProgressRecordLength);
  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  Bytes outOfRange = record;
  outOfRange[13] = 99;  // a highest world no game reaches
  const Damage damages[] = {
      {"no progress record", [&] { fs::remove(m_folder + kProgressFile); }},
      {"a short record", [&] { writeFile(kProgressFile, Bytes(record.begin(), record.begin() + 100)); }},
      {"an empty record", [&] { writeFile(kProgressFile, {}); }},
      {"a long record", [&] { Bytes b = record; b.resize(70000, 0xAB); writeFile(kProgressFile, b); }},
      {"a value out of range", [&] { writeFile(kProgressFile, outOfRange); }},
      {"random bytes", [&] {
         std::mt19937 r(3);
         Bytes b(record.size());
         for (auto& v : b) v = (uint8_t)r();
         writeFile(kProgressFile, b);
       }},
      {"a folder in the record's place", [&] {
         fs::remove(m_folder + kProgressFile);
         fs::create_directory(m_folder + kProgressFile);
       }},
      {"no store files at all", [&] { restore({}); }},
      {"a damaged options record", [&] { writeFile(kOptionsFile, Bytes(5000, 7)); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    restore(savedFiles);
    d.apply();
    std::string log;
    const Bytes seen = progressSeen(&log);
    if (std::string(d.name) == "a damaged options record") {
      EXPECT_EQ(seen, saved);  // the progress stays; the option takes its default
    } else {
      EXPECT_EQ(seen, fresh);
    }
    // And the game plays on from there: a level won and saved over the damage (where a folder
    // stands in the record's place, the save fails with a log line and play goes on).
    restore(savedFiles);
    d.apply();
    EXPECT_TRUE(playPlan({{0, 2}}));
    const std::string name = d.name;
    if (name != "a folder in the record's place" && name != "a damaged options record") {
      EXPECT_EQ(progressSeen(), saved);
    }
  }
}

}  // namespace
