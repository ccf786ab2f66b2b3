// The print stream behind System.out and System.err, and the console stream it writes to.
//
// The console stream discards every byte: the program's log goes through logMessage instead, so
// printing to the system streams outputs nothing and never fails.
#pragma once

#include "runtime/stream.h"

class String;

// Prints text as its low bytes (String::getBytes) to m_out and drops any java_io_IOException the
// target raises; other exceptions stay pending.
class java_io_PrintStream : public java_io_OutputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_PrintStream;
  explicit java_io_PrintStream(jint classId = kClassId) : java_io_OutputStream(classId) {}

  static void init(java_io_PrintStream* self, java_io_OutputStream* out);

  // Slots 6 to 9 pass to m_out; write(b) is this stream's own write(b, 0, b's length).
  void close() override;
  void flush() override;
  void write(jint b) override;
  void write(ByteArray* b, jint off, jint len) override;
  void write(ByteArray* b) override;

  // m_out's write(the bytes of s); a null s prints "null".
  void print(String* s);
  // print(s), then the byte 10 to m_out.
  void println(String* s);

  java_io_OutputStream* m_out{};
};

class java_io_ConsoleOutputStream : public java_io_OutputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_ConsoleOutputStream;
  explicit java_io_ConsoleOutputStream(jint classId = kClassId) : java_io_OutputStream(classId) {}

  static void init(java_io_ConsoleOutputStream* self);

  // Every operation consumes its bytes and outputs nothing.
  void close() override;
  void flush() override;
  void write(jint b) override;
  void write(ByteArray* b, jint off, jint len) override;
  void write(ByteArray* b) override;
};

// A new PrintStream over out, and a new console stream (null when the heap is exhausted).
java_io_PrintStream* newPrintStream(java_io_OutputStream* out);
java_io_ConsoleOutputStream* newConsoleOutputStream();
