// The runtime's log: printf-style lines on standard output, no levels, no time stamps.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the formatting buffer; a longer message is cut at this size (minus the terminator).
inline constexpr size_t kLogBufferSize = 1024;
// Size of the buffer a stack trace is built in; longer traces are cut.
inline constexpr size_t kStackTraceBufferSize = 512;

// How many of the lines printed last a new line is compared with, and for how many frames a line
// not met again still counts as repeating.
inline constexpr size_t kLogRecentLines = 64;
inline constexpr uint64_t kLogRepeatFrames = 100;

// Formats into a 1,024-byte buffer and prints it with "%s\n" to standard output, and hands
// every line (a counted repeat too) to the log observer, when one is set. A fault met
// every frame gives one line: a line equal to one printed in an earlier frame, among the last 64
// different lines and met within the last 100 frames, is not printed again but counted. Its count
// is printed as "(repeated N more times) <line>" once it has not come for 100 frames, when 64
// other lines have come since, at logFlushRepeats, and at the program's exit; after that the line
// is printed again when it comes. Lines of one frame (and every line where no frames are painted)
// are all printed.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints the counts of the repeated lines and forgets the recent lines: the next line of any
// text is printed. The runtime's start and tear-down call it, so each run logs on its own.
void logFlushRepeats();

// Marks the end of a painted frame (the display calls it after each paint of the screen).
void logNewFrame();

// Sees every line logged, after it is printed (tests watch the log with it; the game sets none).
using LogObserver = void (*)(const char* line);
// Sets the observer (null for none) and answers the one it replaces.
LogObserver setLogObserver(LogObserver observer);

// Writes "stacktrace:\n" and one line per entry of the current method-name stack, most recent
// first, into buffer (always terminated, cut when too long). Answers the length written.
size_t formatStackTrace(char* buffer, size_t size);

// Logs the current stack trace (the text of formatStackTrace, then the log's own newline).
void logStackTrace();

// Remembers which numbers (ids, indices) a repeated fault was already logged for, so that a bad id
// asked for every frame gives one line: each of 0..4095 is logged once, all others once together.
class LoggedOnce {
 public:
  bool first(int32_t n) {
    if (n < 0 || n >= 4096) {
      bool was = m_beyond;
      m_beyond = true;
      return !was;
    }
    uint64_t bit = 1ull << (n & 63);
    bool was = (m_bits[n >> 6] & bit) != 0;
    m_bits[n >> 6] |= bit;
    return !was;
  }

 private:
  uint64_t m_bits[64] = {};
  bool m_beyond = false;
};
