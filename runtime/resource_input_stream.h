// The stream over one entry of the resource archive: reads are bounded by the entry's size.
//
// m_in is a stream over the archive already positioned at the entry's first byte; the archive's
// index and the lookup that positions it (openEntry) sit with the file layer, which makes the
// stream with newResourceInputStream. m_position counts the bytes really consumed, so it only ever
// moves forward, and never beyond m_entrySize.
#pragma once

#include "runtime/stream.h"

class javax_microedition_io_ResourceInputStream : public java_io_InputStream {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_io_ResourceInputStream;
  explicit javax_microedition_io_ResourceInputStream(jint classId = kClassId)
      : java_io_InputStream(classId) {}

  // A negative entry size (a damaged index) is logged and read as an empty entry.
  static void init(javax_microedition_io_ResourceInputStream* self, java_io_InputStream* in,
                   jint entrySize);

  // -1 at the end of the entry.
  jint read() override;
  // At the end of the entry throws java_io_EOFException; otherwise reads at most what is left.
  jint read(ByteArray* b, jint off, jint len) override;
  jint read(ByteArray* b) override;
  // Skips at most what is left of the entry; a negative n skips nothing.
  jlong skip(jlong n) override;
  jint available() override;
  // These pass to m_in; mark and reset do not save or restore m_position.
  void close() override;
  void mark(jint readlimit) override;
  void reset() override;
  jboolean markSupported() override;

  java_io_InputStream* m_in{};
  jint m_entrySize{};
  jint m_position{};
};

// A new stream over the entry of entrySize bytes at which in is positioned, or null.
javax_microedition_io_ResourceInputStream* newResourceInputStream(java_io_InputStream* in,
                                                                  jint entrySize);
