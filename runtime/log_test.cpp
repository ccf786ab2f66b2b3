// Tests of the log's handling of repeated lines: a line met frame after frame is printed once and
// its repeats counted, whatever comes between, until it stops coming, leaves the window of recent
// lines, the log is flushed, or the runtime starts again; lines of one frame are all printed.
#include "runtime/log.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/runtime_fixture.h"

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string logOf(void (*f)()) {
  logFlushRepeats();
  testing::internal::CaptureStdout();
  f();
  logFlushRepeats();
  return testing::internal::GetCapturedStdout();
}

TEST(LogRepeats, ALineOfEveryFrameIsPrintedOnceWithItsCount) {
  const std::string out = logOf([] {
    for (int frame = 0; frame < 1000; ++frame) {
      logMessage("ASprite: paint of frame %d of %d", 2, 0);
      // Other lines of the same frame, some of them repeating too, do not break the count.
      logMessage("frame line %d", frame % 3);
      logNewFrame();
    }
  });
  EXPECT_EQ(occurrences(out, "ASprite: paint of frame 2 of 0"), 2u) << out;
  EXPECT_NE(out.find("(repeated 999 more times) ASprite: paint of frame 2 of 0\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("(repeated 333 more times) frame line 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(repeated 332 more times) frame line 2\n"), std::string::npos) << out;
  EXPECT_LT(out.size(), 400u);
}

TEST(LogRepeats, LinesOfOneFrameOrCarryingDifferentNumbersAreAllPrinted) {
  const std::string out = logOf([] {
    for (int i = 0; i < 200; ++i) logMessage("record %d cannot be read", i);
    for (int i = 0; i < 5; ++i) logMessage("the same line in one frame");
  });
  EXPECT_EQ(occurrences(out, "cannot be read"), 200u);
  EXPECT_EQ(occurrences(out, "the same line in one frame"), 5u);
  EXPECT_EQ(out.find("repeated"), std::string::npos);
}

TEST(LogRepeats, ALineThatStopsOrLeavesTheWindowGivesItsCountAndIsPrintedWhenItComesBack) {
  struct Case {
    const char* name;
    void (*between)();
  };
  const Case cases[] = {
      {"quiet for longer than the repeat frames", [] {
         for (uint64_t i = 0; i <= kLogRepeatFrames; ++i) logNewFrame();
         logMessage("a line after the quiet frames");
       }},
      {"pushed out by other lines", [] {
         for (size_t i = 0; i < kLogRecentLines; ++i) logMessage("other line %zu", i);
         logNewFrame();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static void (*between)();
    between = c.between;
    const std::string out = logOf([] {
      for (int i = 0; i < 5; ++i) {
        logMessage("the repeated line");
        logNewFrame();
      }
      between();
      logMessage("the repeated line");
    });
    const size_t count = out.find("(repeated 4 more times) the repeated line\n");
    ASSERT_NE(count, std::string::npos) << out;
    // The count comes before what follows it, and the line is printed again after that.
    EXPECT_EQ(occurrences(out, "the repeated line\n"), 3u) << out;
    EXPECT_EQ(out.substr(out.size() - 18), "the repeated line\n");
    EXPECT_LT(count, out.size() - 18);
  }
}

class LogRepeatsAcrossRuns : public RuntimeFixture {};

TEST_F(LogRepeatsAcrossRuns, ANewRuntimeLogsItsLinesAgain) {
  logMessage("a line of the first run");
  logNewFrame();
  logMessage("a line of the first run");
  RuntimeFixture::TearDown();
  RuntimeFixture::SetUp();
  testing::internal::CaptureStdout();
  logMessage("a line of the first run");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "a line of the first run\n");
}

}  // namespace
