// The runtime's log and the text of stack traces.
#include "runtime/log.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/runtime_context.h"

namespace {
LogObserver g_logObserver = nullptr;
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
  printf("%s\n", buffer);
  // Flushed at once so that the last lines before a fault are never lost in the buffer.
  fflush(stdout);
  if (g_logObserver) g_logObserver(buffer);
}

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
