// Data streams: big-endian numbers and modified UTF-8 text over another stream.
//
// Modified UTF-8 is a 16-bit byte length followed by the units, each as one byte (0x01..0x7F),
// two bytes (0 and 0x80..0x7FF, so a text never holds a 0 byte) or three bytes (the rest).
#pragma once

#include "runtime/stream.h"

class String;

class java_io_DataInputStream : public java_io_InputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_DataInputStream;
  explicit java_io_DataInputStream(jint classId = kClassId) : java_io_InputStream(classId) {}

  static void init(java_io_DataInputStream* self, java_io_InputStream* in);

  // Slots 6 to 14 pass to m_in (a stream without m_in is at its end).
  jint read(ByteArray* b, jint off, jint len) override;
  jint read(ByteArray* b) override;
  jint read() override;
  jlong skip(jlong n) override;
  jint available() override;
  void close() override;
  void mark(jint readlimit) override;
  void reset() override;
  jboolean markSupported() override;

  // The typed reads throw java_io_EOFException when the data ends first and answer 0 (or null)
  // whenever they leave an exception pending.
  jbyte readByte();
  jint readUnsignedShort();
  jshort readShort();
  jint readInt();
  // A 16-bit length, then that many bytes of modified UTF-8; a continuation byte not of the form
  // 10xxxxxx, a sequence running past the length, or a lead byte 0x80..0xBF or 0xF0..0xFF throws
  // java_io_UTFDataFormatException.
  String* readUTF();
  // Reads exactly len bytes into b from off. The data ending first (a read answering -1, or 0
  // although bytes were asked for) throws java_io_EOFException, with the bytes had so far in b.
  void readFully(ByteArray* b, jint off, jint len);
  void readFully(ByteArray* b);

  java_io_InputStream* m_in{};
};

class java_io_DataOutputStream : public java_io_OutputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_DataOutputStream;
  explicit java_io_DataOutputStream(jint classId = kClassId) : java_io_OutputStream(classId) {}

  static void init(java_io_DataOutputStream* self, java_io_OutputStream* out);

  // Slots 6 to 9 pass to m_out; write(b) is m_out's write(b, 0, b's length).
  void close() override;
  void flush() override;
  void write(jint b) override;
  void write(ByteArray* b, jint off, jint len) override;
  void write(ByteArray* b) override;

  // Big-endian through this stream's own write(int), stopping at the first pending exception.
  void writeByte(jint v);
  void writeShort(jint v);
  void writeInt(jint v);
  // The text in modified UTF-8 after its 16-bit byte length; a text longer than 65535 bytes
  // throws java_io_UTFDataFormatException and writes nothing.
  void writeUTF(String* s);

  java_io_OutputStream* m_out{};
};

// New streams over the given ones (null when the heap is exhausted).
java_io_DataInputStream* newDataInputStream(java_io_InputStream* in);
java_io_DataOutputStream* newDataOutputStream(java_io_OutputStream* out);
