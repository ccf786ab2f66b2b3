// Tests of the byte-array streams.
#include "runtime/byte_array_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Each test builds streams through the runtime's own allocation functions and checks return
// values, the public fields and, for bad ranges, the log text on standard output. The two helpers
// make the input arrays and turn results into vectors that can be compared in one expectation.
class StreamByteArrayTest : public RuntimeFixture {
 protected:
  // The values count up from first and wrap at 8 bits, so a start of 0xFE gives FE FF 00 01 and so
  // on.
  static ByteArray* bytes(jint n, jint first = 0) {
    ByteArray* b = newByteArray(n);
    for (jint i = 0; i < n; ++i) (*b)[i] = (jbyte)(first + i);
    return b;
  }
  // The elements are read as signed jbyte values, so a stored 0xFF would appear here as -1, unlike
  // the 255 that read() gives.
  static std::vector<jint> content(ByteArray* b, jint n) {
    std::vector<jint> out;
    for (jint i = 0; i < n; ++i) out.push_back((*b)[i]);
    return out;
  }
};

TEST_F(StreamByteArrayTest, InputReadsSkipsMarksAndEnds) {
  java_io_ByteArrayInputStream* in = newByteArrayInputStream(bytes(6, 0xFE));  // FE FF 00 01 02 03
  EXPECT_EQ(in->markSupported(), 1);
  EXPECT_EQ(in->read(), 0xFE);
  EXPECT_EQ(in->read(), 0xFF);
  EXPECT_EQ(in->available(), 4);
  // The mark is set at position 2 with a limit of 0. All four remaining bytes are read before the
  // reset, which shows that the limit has no effect.
  in->mark(0);
  ByteArray* b = newByteArray(8);
  // The bytes 00 01 02 land at indexes 2 to 4, so the first two zeros in the expected content are
  // untouched elements of b and the third is a byte that was read.
  EXPECT_EQ(in->read(b, 2, 3), 3);
  EXPECT_EQ(content(b, 5), (std::vector<jint>{0, 0, 0, 1, 2}));
  // One byte is still left here, so a zero length answers 0. The same call at the end of the
  // stream, further down, answers -1.
  EXPECT_EQ(in->read(b, 0, 0), 0);
  EXPECT_EQ(in->read(b, 0, 8), 1);  // cut to what is left
  EXPECT_EQ(in->read(b, 0, 8), -1);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->read(b, 0, 0), -1);  // at the end even a read of nothing answers -1
  in->reset();
  EXPECT_EQ(in->available(), 4);
  // A negative skip reports 0 and leaves the position alone, so the next skip still has all four
  // bytes before it.
  EXPECT_EQ(in->skip(-3), 0);
  EXPECT_EQ(in->skip(3), 3);
  EXPECT_EQ(in->skip(100), 1);
  EXPECT_EQ(in->available(), 0);
  in->close();
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_F(StreamByteArrayTest, RangeIsCutToTheArray) {
  // Each case gives the arguments and then the expected m_pos and m_count over an array of 10
  // bytes. For example, offset 12 is cut to 10, which leaves an empty range, and offset 4 with
  // length -2 has its end raised from 2 to 4.
  struct Case {
    jint offset, length;
    jint pos, count;
  } cases[] = {
      {2, 3, 2, 5},     {0, 10, 0, 10},
      {2, 100, 2, 10},  {-3, 5, 0, 2},  // a negative offset counts as 0
      {-3, 100, 0, 10}, {12, 5, 10, 10},
      {4, -2, 4, 4},    {5, 2147483647, 5, 10},
  };
  for (const Case& c : cases) {
    // The object is made by hand because newByteArrayInputStream takes only a whole array.
    java_io_ByteArrayInputStream* in = newObject<java_io_ByteArrayInputStream>();
    java_io_ByteArrayInputStream::initWithRange(in, bytes(10, 0x10), c.offset, c.length);
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
    EXPECT_EQ(in->m_pos, c.pos);
    EXPECT_EQ(in->m_mark, c.pos);
    EXPECT_EQ(in->m_count, c.count);
    EXPECT_EQ(in->available(), c.count - c.pos);
    jint n = 0;
    // The array holds 0x10 to 0x19, so each value tells which index it came from, and the loop
    // ends on the -1 of the end.
    for (jint v = in->read(); v >= 0; v = in->read(), ++n) EXPECT_EQ(v, 0x10 + c.pos + n);
    EXPECT_EQ(n, c.count - c.pos);
  }
  java_io_ByteArrayInputStream* empty = newByteArrayInputStream(nullptr);
  EXPECT_EQ(empty->read(), -1);
  EXPECT_EQ(empty->available(), 0);
}

TEST_F(StreamByteArrayTest, InputReadIntoABadRangeIsLoggedAndMovesNothing) {
  java_io_ByteArrayInputStream* in = newByteArrayInputStream(bytes(4));
  testing::internal::CaptureStdout();
  // Offset 1 plus length 2 passes the end of a 2-byte array. The answer is 0 and not -1, since the
  // stream itself is not at its end.
  EXPECT_EQ(in->read(newByteArray(2), 1, 2), 0);
  EXPECT_EQ(in->read(nullptr, 0, 1), 0);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(in->m_pos, 0);
  EXPECT_EQ(log,
            "ByteArrayInputStream read range\nstacktrace:\n\n"
            "ByteArrayInputStream read range\nstacktrace:\n\n");
}

TEST_F(StreamByteArrayTest, OutputGrowsByDoublingOrToWhatIsNeeded) {
  java_io_ByteArrayOutputStream* out = newByteArrayOutputStream();
  EXPECT_EQ(out->m_buf->m_length, 32);
  // The values 256 to 287 are stored as 0 to 31. Exactly 32 writes fill the first buffer without
  // growing it.
  for (jint i = 0; i < 32; ++i) out->write(i + 256);  // the low 8 bits count
  EXPECT_EQ(out->m_buf->m_length, 32);
  // The 33rd byte needs more than 32, and doubling to 64 is enough.
  out->write(32);
  EXPECT_EQ(out->m_buf->m_length, 64);
  EXPECT_EQ(out->size(), 33);
  out->write(bytes(100, 1), 0, 100);  // 133 > 2 x 64
  EXPECT_EQ(out->m_buf->m_length, 133);
  // This stores 10, 11, 12 and 13, the elements 3 to 6 of the source. The count goes from 133 to
  // 137, and the buffer doubles from 133 to 266.
  out->write(bytes(10, 7), 3, 4);
  EXPECT_EQ(out->m_buf->m_length, 266);
  out->write(bytes(3), 0, 0);
  EXPECT_EQ(out->size(), 137);

  ByteArray* all = out->toByteArray();
  ASSERT_EQ(all->m_length, 137);
  for (jint i = 0; i < 33; ++i) EXPECT_EQ((*all)[i], (jbyte)i);
  for (jint i = 0; i < 100; ++i) EXPECT_EQ((*all)[33 + i], (jbyte)(1 + i));
  EXPECT_EQ(content(all, 137).back(), 13);
  EXPECT_NE(all, out->m_buf);

  // After the reset, the two new bytes must be the whole result, although the old bytes are still
  // in the buffer behind them.
  out->reset();
  EXPECT_EQ(out->size(), 0);
  out->write(bytes(2, 'a'));
  EXPECT_EQ(out->toByteArray()->m_length, 2);

  testing::internal::CaptureStdout();
  // Neither bad write may change the count: the first range runs past its array, and the second
  // has a null array with a length above 0.
  out->write(bytes(2), 1, 5);
  out->write(nullptr, 0, 1);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out->size(), 2);
  EXPECT_EQ(log,
            "ByteArrayOutputStream write range\nstacktrace:\n\n"
            "ByteArrayOutputStream write range\nstacktrace:\n\n");
}

TEST_F(StreamByteArrayTest, ClosedAndExactlyFullGivesTheBufferItself) {
  java_io_ByteArrayOutputStream* out = newByteArrayOutputStream();
  out->write(bytes(32, 0), 0, 32);
  EXPECT_NE(out->toByteArray(), out->m_buf);  // open: a copy
  out->close();
  EXPECT_EQ(out->toByteArray(), out->m_buf);
  // A write after close still works and grows the buffer to 64. With 33 bytes in it the buffer is
  // no longer full, so a closed stream hands out a copy again.
  out->write(1);
  ByteArray* copy = out->toByteArray();  // no longer exactly full
  EXPECT_NE(copy, out->m_buf);
  EXPECT_EQ(copy->m_length, 33);
}

TEST_F(StreamByteArrayTest, ToStringIsLatin1OfTheWrittenBytes) {
  java_io_ByteArrayOutputStream* out = newByteArrayOutputStream();
  // The bytes 0xE9 and 0xFF are negative as jbyte and must come back as the characters 0xE9 and
  // 0xFF, not sign-extended. The final 0 checks that the length comes from the count and not from
  // a terminator.
  for (jint b : {(jint)'h', 0xE9, (jint)'l', 0xFF, 0}) out->write(b);
  String* s = out->toString();
  ASSERT_EQ(s->length(), 5);
  const jchar expected[] = {'h', 0xE9, 'l', 0xFF, 0};
  for (jint i = 0; i < 5; ++i) EXPECT_EQ(s->charAt(i), expected[i]);
  EXPECT_EQ(newByteArrayOutputStream()->toString()->length(), 0);
}

}  // namespace
