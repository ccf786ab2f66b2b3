/*
 * Checks the instance lock, the folder helpers and the rotation setting against the real file
 * system. The lock tests share a fixture that gives each test a fresh temporary folder, so locks
 * of different tests or of a running game never meet. Contention is tried both between objects of
 * one process and across a fork. The rotation test rewrites one settings file for each row of a
 * table and compares the angle read back.
 */
#include "platform/desktop/os_services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and is copied to
    // dir only afterwards.
    char pattern[] = "/tmp/zt-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(InstanceLockTest, SecondAcquireFailsUntilTheFirstIsReleased) {
  InstanceLock first;
  InstanceLock second;
  ASSERT_EQ(first.acquire("Pemrock - Zintara 2", dir), InstanceLock::Result::Acquired);
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(std::filesystem::exists(dir + "/Pemrock_-_Zintara_2.lock"));

  // flock ties a lock to the opened file description, so a second open conflicts even within one
  // process.
  EXPECT_EQ(second.acquire("Pemrock - Zintara 2", dir), InstanceLock::Result::AlreadyRunning);
  EXPECT_FALSE(second.held());
  // Another title is another program.
  InstanceLock other;
  EXPECT_EQ(other.acquire("Another game", dir), InstanceLock::Result::Acquired);

  first.release();
  EXPECT_FALSE(first.held());
  EXPECT_EQ(second.acquire("Pemrock - Zintara 2", dir), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, DestructionReleasesAndAMissingFolderFails) {
  {
    InstanceLock scoped;
    ASSERT_EQ(scoped.acquire("game", dir), InstanceLock::Result::Acquired);
  }
  // The lock file is still there from the scoped object; only the lock on it decides.
  InstanceLock next;
  EXPECT_EQ(next.acquire("game", dir), InstanceLock::Result::Acquired);

  InstanceLock nowhere;
  // O_CREAT makes the file but not a missing folder, so open fails.
  EXPECT_EQ(nowhere.acquire("game", dir + "/missing"), InstanceLock::Result::Failed);
  EXPECT_FALSE(nowhere.held());
}

TEST_F(InstanceLockTest, LockIsHeldAgainstAnotherProcess) {
  InstanceLock first;
  ASSERT_EQ(first.acquire("game", dir), InstanceLock::Result::Acquired);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock second;
    // The child reports through its exit code, since a failed expectation there would not reach
    // the parent's results. _exit also skips destructors and exit handlers copied from the parent.
    _exit(second.acquire("game", dir) == InstanceLock::Result::AlreadyRunning ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceLockName, TitleBecomesAPlainFileName) {
  EXPECT_EQ(InstanceLock::fileNameFor("Pemrock - Zintara 2"), "Pemrock_-_Zintara_2.lock");
  // The slashes are replaced, so the name cannot lead to another folder; the dots stay.
  EXPECT_EQ(InstanceLock::fileNameFor("../a/b.c"), ".._a_b.c.lock");
  EXPECT_EQ(InstanceLock::fileNameFor(""), ".lock");
}

TEST(ProgramFolder, FolderOfAPath) {
  EXPECT_EQ(folderOf("/opt/game/zintara2"), "/opt/game/");
  EXPECT_EQ(folderOf("/zintara2"), "/");
  EXPECT_EQ(folderOf("zintara2"), "");
  EXPECT_EQ(folderOf("/opt/game/"), "/opt/game/");

  const std::string folder = executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/", folder);
}

}  // namespace

TEST(RotationSetting, ReadsAValidAngleOrAnswersAbsent) {
  struct Case {
    const char* contents;  // null: no file
    int angle;
  } cases[] = {
      {nullptr, -1}, {"", -1}, {"Angle=90\n", 90}, {"Other=1\nAngle=270\r\n", 270},
      {"Angle=45\n", -1}, {"Angle=\n", -1}, {"Angle=90x\n", -1}, {"Angle=180\nAngle=oops\n", 180},
  };
  char dir[] = "/tmp/zt-rotation-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string folder = std::string(dir) + "/";
  for (const Case& c : cases) {
    std::string path = folder + "settings.txt";
    // Removes the previous case's file, so that a null case really meets no file.
    unlink(path.c_str());
    if (c.contents) {
      FILE* f = fopen(path.c_str(), "w");
      ASSERT_NE(f, nullptr);
      fputs(c.contents, f);
      fclose(f);
    }
    EXPECT_EQ(readRotationSetting(folder), c.angle) << (c.contents ? c.contents : "(no file)");
  }
  unlink((folder + "settings.txt").c_str());
  rmdir(dir);
}
