// Streams over byte arrays: reading a ByteArray, and writing into one that grows.
#pragma once

#include "runtime/stream.h"

class String;

// Reads m_buf from m_pos up to (not including) m_count.
class java_io_ByteArrayInputStream : public java_io_InputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_ByteArrayInputStream;
  explicit java_io_ByteArrayInputStream(jint classId = kClassId) : java_io_InputStream(classId) {}

  // The whole array (a null array gives an empty stream).
  static void init(java_io_ByteArrayInputStream* self, ByteArray* buf);
  // length bytes from offset, cut to the array: a negative offset counts as 0, and the end is
  // at most the array's length and never before the start.
  static void initWithRange(java_io_ByteArrayInputStream* self, ByteArray* buf, jint offset,
                            jint length);

  jint read(ByteArray* b, jint off, jint len) override;
  jint read(ByteArray* b) override;
  jint read() override;
  jlong skip(jlong n) override;
  jint available() override;
  void close() override;
  void mark(jint readlimit) override;
  void reset() override;
  jboolean markSupported() override;

  ByteArray* m_buf{};
  jint m_pos{};
  jint m_mark{};
  jint m_count{};
};

// Collects written bytes in m_buf (32 bytes at first, then doubling, at least to what is needed).
class java_io_ByteArrayOutputStream : public java_io_OutputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_ByteArrayOutputStream;
  explicit java_io_ByteArrayOutputStream(jint classId = kClassId) : java_io_OutputStream(classId) {}

  static void init(java_io_ByteArrayOutputStream* self);

  // slot 3: a new String of the m_count bytes, Latin-1.
  String* toString() override;

  void close() override;
  void flush() override;
  // When the buffer cannot grow (the heaps are exhausted) these throw java_io_IOException and
  // write nothing, so that a lost byte is never taken for a written one.
  void write(jint b) override;
  void write(ByteArray* b, jint off, jint len) override;
  void write(ByteArray* b) override;
  // slot 11
  virtual void reset();
  // slot 12
  virtual jint size();

  // The buffer itself when the stream is closed and the buffer is exactly full; otherwise a new
  // array holding a copy of the m_count bytes.
  ByteArray* toByteArray();

  ByteArray* m_buf{};
  jint m_count{};
  uint8_t m_closed{};

 private:
  bool ensureCapacity(int64_t needed);
};

// New streams (null when the heap is exhausted).
java_io_ByteArrayInputStream* newByteArrayInputStream(ByteArray* buf);
java_io_ByteArrayOutputStream* newByteArrayOutputStream();
