// The byte streams' two base classes and the fixed order of their operations.
//
// Input streams, after Object's six slots:
//    6 read(b, off, len) -> count, or -1 at the end     11 close
//    7 read(b)           -> read(b, 0, b's length)      12 mark(readlimit)
//    8 read()            -> byte 0..255, or -1          13 reset
//    9 skip(n)           -> bytes skipped               14 markSupported
//   10 available         -> bytes readable now
// Output streams, after Object's six slots:
//    6 close   7 flush   8 write(int b), low 8 bits   9 write(b, off, len)   10 write(b)
//
// Errors travel as pending exceptions (java_io_IOException and its subclasses): a method that
// calls another stream checks for one right after and returns at once (0, -1 or nothing) when one
// is pending. A byte range that does not lie inside its array is a caller's error: it is logged
// and nothing is read or written.
//
// In C++ the overloads of read and write share one name; a subclass that overrides some of them
// brings the others back into scope with a using-declaration.
#pragma once

#include "runtime/object.h"

class ByteArray;

class java_io_InputStream : public Object {
 public:
  static constexpr jint kClassId = kClass_java_io_InputStream;
  explicit java_io_InputStream(jint classId = kClassId) : Object(classId) {}

  // slot 6: reads up to len bytes with read() until the end of data; a java_io_IOException
  // raised after the first byte is dropped and ends the read with the bytes had so far.
  virtual jint read(ByteArray* b, jint off, jint len);
  // slot 7
  virtual jint read(ByteArray* b);
  // slot 8
  virtual jint read() = 0;
  // slot 9: reads and drops up to n bytes; a negative n skips nothing.
  virtual jlong skip(jlong n);
  // slot 10: 0 unless a stream knows better.
  virtual jint available();
  // slot 11
  virtual void close();
  // slot 12
  virtual void mark(jint readlimit);
  // slot 13: throws java_io_IOException unless a stream supports marks.
  virtual void reset();
  // slot 14
  virtual jboolean markSupported();
};

class java_io_OutputStream : public Object {
 public:
  static constexpr jint kClassId = kClass_java_io_OutputStream;
  explicit java_io_OutputStream(jint classId = kClassId) : Object(classId) {}

  // slot 6
  virtual void close();
  // slot 7
  virtual void flush();
  // slot 8: writes the low 8 bits of b.
  virtual void write(jint b) = 0;
  // slot 9: writes the bytes one by one with write(int), stopping at a pending exception.
  virtual void write(ByteArray* b, jint off, jint len);
  // slot 10
  virtual void write(ByteArray* b);
};

// True when b is an array and [off, off + len) lies inside it (len >= 0). Otherwise logs the
// message with a stack trace and answers false.
bool streamRangeIsValid(ByteArray* b, jint off, jint len, const char* message);
