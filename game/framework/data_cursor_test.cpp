// Tests of the data cursor's readers: byte order and signs, the cursor's advance, and short or
// damaged data.
#include "game/framework/data_cursor.h"

#include <gtest/gtest.h>

#include "game/framework/testing/pack_files.h"
#include "runtime/statics.h"

using namespace packtest;

namespace {

class DataCursorTest : public PackFixture {
 protected:
  jint& cursor() { return getStatics()->s_dataCursor; }
};

TEST_F(DataCursorTest, ScalarsAreLittleEndianAndSigned) {
  ByteArray* d =
      byteArrayOf({0x34, 0xF2, 0x34, 0xF2, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x7F});
  cursor() = 0;
  EXPECT_EQ(cGameDataCursor::readShort(d), -3532);
  EXPECT_EQ(cGameDataCursor::readByte(d), 52);
  EXPECT_EQ(cGameDataCursor::readByte(d), -14);
  EXPECT_EQ(cGameDataCursor::readInt(d), 33554432);
  EXPECT_EQ(cGameDataCursor::readInt(d), 0x7FFFFFFF);
  EXPECT_EQ(cursor(), 12);
}

TEST_F(DataCursorTest, ArraysAreBigEndianWithTheirCount) {
  ByteArray* d = byteArrayOf({0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0xFF,  // int[2]
                              0, 0, 0, 2, 0x80, 0x01, 0x00, 0x05,      // short[2]
                              0, 0, 0, 3, 0xFE, 7, 8,                  // byte[3]
                              0, 0, 0, 0});                            // byte[0]
  cursor() = 0;
  IntArray* ints = cGameDataCursor::readIntArray(d);
  ASSERT_EQ(ints->m_length, 2);
  EXPECT_EQ((*ints)[0], 16777216);
  EXPECT_EQ((*ints)[1], 255);
  EXPECT_EQ(cursor(), 12);
  ShortArray* shorts = cGameDataCursor::readShortArray(d);
  ASSERT_EQ(shorts->m_length, 2);
  EXPECT_EQ((*shorts)[0], -32767);
  EXPECT_EQ((*shorts)[1], 5);
  ByteArray* bytes = cGameDataCursor::readByteArray(d);
  EXPECT_EQ(bytesOf(bytes), (Bytes{0xFE, 7, 8}));
  EXPECT_EQ(cGameDataCursor::readByteArray(d)->m_length, 0);
  EXPECT_EQ(cursor(), d->m_length);
}

// Reads past the end or without data give 0 for the missing bytes and move on; the log says so.
TEST_F(DataCursorTest, ScalarsPastTheEndReadZeros) {
  ByteArray* d = byteArrayOf({0x11, 0x22, 0x33});
  testing::internal::CaptureStdout();
  cursor() = 2;
  EXPECT_EQ(cGameDataCursor::readInt(d), 0x33);
  EXPECT_EQ(cursor(), 6);
  EXPECT_EQ(cGameDataCursor::readShort(d), 0);
  cursor() = -1;
  EXPECT_EQ(cGameDataCursor::readShort(d), 0x1100);
  EXPECT_EQ(cGameDataCursor::readByte(nullptr), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("readInt: no data at position 2"), std::string::npos) << log;
  EXPECT_NE(log.find("readByte: no data"), std::string::npos) << log;
}

// A count the data cannot hold (too large, negative, or the count itself cut short) gives an
// empty array, a log line, and the cursor at the end of the data.
TEST_F(DataCursorTest, DamagedCountsGiveEmptyArrays) {
  struct Case {
    Bytes data;
    int reader;  // 0 int[], 1 short[], 2 byte[]
  } cases[] = {
      {{0, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7}, 0},  // one int short
      {{0, 0, 0, 2, 1, 2, 3}, 1},              // one byte short
      {{0x7F, 0xFF, 0xFF, 0xFF, 1}, 2},        // far beyond the data
      {{0x80, 0, 0, 0, 1, 2}, 0},              // negative
      {{0x40, 0, 0, 0, 1, 2}, 0},              // count x 4 overflows 32 bits
      {{0, 0}, 1},                             // the count itself cut short
  };
  for (const Case& c : cases) {
    ByteArray* d = byteArrayOf(c.data);
    cursor() = 0;
    testing::internal::CaptureStdout();
    Array* out = c.reader == 0   ? (Array*)cGameDataCursor::readIntArray(d)
                 : c.reader == 1 ? (Array*)cGameDataCursor::readShortArray(d)
                                 : (Array*)cGameDataCursor::readByteArray(d);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_length, 0) << c.data.size();
    EXPECT_NE(log.find("does not fit"), std::string::npos) << log;
    EXPECT_GE(cursor(), d->m_length);
  }
}

}  // namespace
