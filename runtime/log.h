// The runtime's log: printf-style lines on standard output, no levels, no time stamps.
#pragma once

#include <cstddef>

// Size of the formatting buffer; a longer message is cut at this size (minus the terminator).
inline constexpr size_t kLogBufferSize = 1024;
// Size of the buffer a stack trace is built in; longer traces are cut.
inline constexpr size_t kStackTraceBufferSize = 512;

// Formats into a 1,024-byte buffer and prints it with "%s\n" to standard output.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes "stacktrace:\n" and one line per entry of the current method-name stack, most recent
// first, into buffer (always terminated, cut when too long). Answers the length written.
size_t formatStackTrace(char* buffer, size_t size);

// Logs the current stack trace (the text of formatStackTrace, then the log's own newline).
void logStackTrace();
