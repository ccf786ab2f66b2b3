// The runtime's log: printf-style lines on standard output, no levels, no time stamps.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the formatting buffer; a longer message is cut at this size (minus the terminator).
inline constexpr size_t kLogBufferSize = 1024;
// Size of the buffer a stack trace is built in; longer traces are cut.
inline constexpr size_t kStackTraceBufferSize = 512;

// Formats into a 1,024-byte buffer and prints it with "%s\n" to standard output; the line is
// also handed to the log observer, when one is set.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
