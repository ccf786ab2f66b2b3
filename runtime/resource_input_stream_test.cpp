// Tests of the stream over one archive entry: reads bounded by the entry, and a position that only
// moves by what was really read.
#include "runtime/resource_input_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

class StreamResourceTest : public RuntimeFixture {
 protected:
  // An "archive" of n bytes valued 100, 101, ... positioned at offset.
  static java_io_ByteArrayInputStream* archive(jint n, jint offset) {
    ByteArray* b = newByteArray(n);
    for (jint i = 0; i < n; ++i) (*b)[i] = (jbyte)(100 + i);
    java_io_ByteArrayInputStream* in = newByteArrayInputStream(b);
    in->skip(offset);
    return in;
  }
  static jint takePending() {
    Object* e = getPendingException();
    clearPendingException();
    return e ? e->m_classId : -1;
  }
};

TEST_F(StreamResourceTest, ReadsStayInsideTheEntry) {
  javax_microedition_io_ResourceInputStream* in = newResourceInputStream(archive(20, 5), 6);
  EXPECT_EQ(in->available(), 6);
  EXPECT_EQ(in->read(), 105);
  ByteArray* b = newByteArray(10);
  EXPECT_EQ(in->read(b, 0, 3), 3);
  EXPECT_EQ((*b)[0], 106);
  EXPECT_EQ(in->m_position, 4);
  EXPECT_EQ(in->read(b, 0, 10), 2);  // cut to the entry
  EXPECT_EQ((*b)[1], 110);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(in->read(b), 0);  // a range read at the end throws
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);
  EXPECT_EQ(in->m_position, 6);
}

TEST_F(StreamResourceTest, SkipIsCutToTheEntryAndNeverGoesBack) {
  javax_microedition_io_ResourceInputStream* in = newResourceInputStream(archive(20, 2), 8);
  EXPECT_EQ(in->skip(-5), 0);
  EXPECT_EQ(in->m_position, 0);
  EXPECT_EQ(in->skip(3), 3);
  EXPECT_EQ(in->read(), 105);
  EXPECT_EQ(in->skip(100), 4);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->skip(1), 0);
  EXPECT_EQ(in->markSupported(), 1);
}

TEST_F(StreamResourceTest, ATruncatedArchiveEndsWithEOFAndKeepsThePosition) {
  // The index promises 10 bytes but the archive ends after 3 of them.
  javax_microedition_io_ResourceInputStream* in = newResourceInputStream(archive(8, 5), 10);
  ByteArray* b = newByteArray(10);
  EXPECT_EQ(in->read(b, 0, 10), 3);
  EXPECT_EQ(in->m_position, 3);
  EXPECT_EQ(in->read(b, 0, 7), -1);
  EXPECT_EQ(in->m_position, 3);  // -1 is not a count
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->m_position, 3);
  EXPECT_EQ(in->available(), 7);

  java_io_DataInputStream* data = newDataInputStream(newResourceInputStream(archive(8, 5), 10));
  data->readFully(newByteArray(10));
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);
  data->readInt();
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);
}

TEST_F(StreamResourceTest, ANegativeEntrySizeIsLoggedAndReadsAsEmpty) {
  testing::internal::CaptureStdout();
  javax_microedition_io_ResourceInputStream* in = newResourceInputStream(archive(4, 0), -3);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "resource entry size -3\nstacktrace:\n\n");
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
}

}  // namespace
