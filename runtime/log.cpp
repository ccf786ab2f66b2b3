// The runtime's log and the text of stack traces.
#include "runtime/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "runtime/runtime_context.h"

namespace {

// The lines printed last, newest first: when each was printed and last met, and the repeats
// counted since it was printed.
struct RecentLine {
  std::string text;
  uint64_t printedFrame = 0;
  uint64_t lastFrame = 0;
  uint64_t repeats = 0;
};

class RepeatFilter {
 public:
  ~RepeatFilter() { flush(); }

  void newFrame() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_frame;
  }

  // Prints text unless it repeats a recent line from an earlier frame; that repeat is counted.
  void log(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    endQuietLines();
    for (size_t i = 0; i < m_used; ++i) {
      RecentLine& line = m_lines[i];
      if (line.text != text) continue;
      if (m_frame == line.printedFrame) break;  // again in the frame it was printed in: printed
      line.repeats++;
      line.lastFrame = m_frame;
      return;
    }
    drop(text);
    if (m_used == kLogRecentLines) {
      printRepeats(m_lines[m_used - 1]);
      --m_used;
    }
    for (size_t j = m_used; j > 0; --j) m_lines[j] = std::move(m_lines[j - 1]);
    m_lines[0] = RecentLine{text, m_frame, m_frame, 0};
    ++m_used;
    printf("%s\n", text);
    // Flushed at once so that the last lines before a fault are never lost in the buffer.
    fflush(stdout);
  }

  void flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_used; i > 0; --i) printRepeats(m_lines[i - 1]);
    m_used = 0;
  }

 private:
  static void printRepeats(RecentLine& line) {
    if (line.repeats == 0) return;
    printf("(repeated %llu more times) %s\n", (unsigned long long)line.repeats,
           line.text.c_str());
    fflush(stdout);
    line.repeats = 0;
  }

  // A line not met for kLogRepeatFrames frames has stopped repeating: its count is printed and
  // it is forgotten, so that it is printed again when it comes back.
  void endQuietLines() {
    size_t kept = 0;
    for (size_t i = 0; i < m_used; ++i) {
      if (m_frame - m_lines[i].lastFrame > kLogRepeatFrames) {
        printRepeats(m_lines[i]);
        continue;
      }
      if (kept != i) m_lines[kept] = std::move(m_lines[i]);
      ++kept;
    }
    m_used = kept;
  }

  // Forgets an earlier entry of text (one printed again in its own frame).
  void drop(const char* text) {
    for (size_t i = 0; i < m_used; ++i) {
      if (m_lines[i].text != text) continue;
      printRepeats(m_lines[i]);
      for (size_t j = i; j + 1 < m_used; ++j) m_lines[j] = std::move(m_lines[j + 1]);
      --m_used;
      return;
    }
  }

  std::mutex m_mutex;
  RecentLine m_lines[kLogRecentLines];
  size_t m_used = 0;
  uint64_t m_frame = 0;
};

LogObserver g_logObserver = nullptr;

RepeatFilter& repeatFilter() {
  static RepeatFilter filter;
  return filter;
}

}  // namespace

LogObserver setLogObserver(LogObserver observer) {
  LogObserver previous = g_logObserver;
  g_logObserver = observer;
  return previous;
}

void logMessage(const char* format, ...) {
  char buffer[kLogBufferSize];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) buffer[0] = '\0';
  repeatFilter().log(buffer);
  if (g_logObserver) g_logObserver(buffer);
}

void logFlushRepeats() { repeatFilter().flush(); }

void logNewFrame() { repeatFilter().newFrame(); }

size_t formatStackTrace(char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t used = 0;
  auto put = [&](const char* text) {
    while (*text && used + 1 < size) buffer[used++] = *text++;
  };
  put("stacktrace:\n");
  if (RuntimeContext* rt = getRuntime()) {
    // Pushes beyond the stack's size are counted but not stored.
    jint depth = rt->m_methodNameDepth < kMethodNameStackSize ? rt->m_methodNameDepth : kMethodNameStackSize;
    for (jint i = depth - 1; i >= 0; --i) {
      const char* name = rt->m_methodNames[i];
      put(name ? name : "?");
      put("\n");
    }
  }
  buffer[used] = '\0';
  return used;
}

void logStackTrace() {
  char buffer[kStackTraceBufferSize];
  formatStackTrace(buffer, sizeof buffer);
  logMessage("%s", buffer);
}
