// Tests of the data streams: big-endian numbers, modified UTF-8, reading exactly n bytes, and the
// end of data everywhere.
#include "runtime/data_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/exception.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// A stream that is never at its end but has nothing to give: every range read answers 0.
class StalledInput : public java_io_InputStream {
 public:
  using java_io_InputStream::read;
  // A 0 for a non-empty request is neither data nor the -1 of an ended stream, which is the case
  // readFully has to stop on.
  jint read(ByteArray*, jint, jint) override { return 0; }
  jint read() override { return 0; }
};

class StreamDataTest : public RuntimeFixture {
 protected:
  // Cases can list bytes as 0..255; the cast stores 0xFF as -1, as a byte array holds it.
  static ByteArray* bytes(const std::vector<int>& values) {
    ByteArray* b = newByteArray((jint)values.size());
    for (size_t i = 0; i < values.size(); ++i) (*b)[(jint)i] = (jbyte)values[i];
    return b;
  }
  static java_io_DataInputStream* reader(const std::vector<int>& values) {
    return newDataInputStream(newByteArrayInputStream(bytes(values)));
  }
  // Goes through uint8_t so that the result compares with 0..255 values rather than signed bytes.
  static std::vector<int> written(java_io_ByteArrayOutputStream* out) {
    std::vector<int> v;
    ByteArray* b = out->toByteArray();
    for (jint i = 0; i < b->m_length; ++i) v.push_back((uint8_t)(*b)[i]);
    return v;
  }
  // A null string gives an empty text here, so tests that care about null check the pointer
  // separately.
  static std::u16string text(String* s) {
    std::u16string out;
    for (jint i = 0; s && i < s->length(); ++i) out += (char16_t)s->charAt(i);
    return out;
  }
  // The length is passed explicitly, so texts with U+0000 inside keep their full size.
  static String* str(const std::u16string& t) {
    return newStringFromUnits(reinterpret_cast<const jchar*>(t.data()), (jint)t.size());
  }
  // The class of the pending exception (-1 for none), which is cleared.
  static jint takePending() {
    // Clearing matters between cases: an exception left pending would make the next typed read
    // return at its first check, whatever its data.
    Object* e = getPendingException();
    clearPendingException();
    return e ? e->m_classId : -1;
  }
};

// The table pairs the sign limits of each width with inputs one or more bytes short. The short
// ones must give both the value 0 and the EOF exception, since 0 alone could be real data.
TEST_F(StreamDataTest, TypedReadsAreBigEndianAndEndWithEOF) {
  enum Op { kByte, kUnsignedShort, kShort, kInt };
  struct Case {
    Op op;
    std::vector<int> input;
    jint value;
    bool eof;
  } cases[] = {
      {kInt, {0x12, 0x34, 0x56, 0x78}, 0x12345678, false},
      {kInt, {0xFF, 0xFF, 0xFF, 0xFE}, -2, false},
      {kInt, {0x80, 0, 0, 0}, -2147483647 - 1, false},
      {kInt, {0x7F, 0xFF, 0xFF, 0xFF}, 2147483647, false},
      {kShort, {0xFF, 0xFE}, -2, false},
      {kShort, {0x80, 0x00}, -32768, false},
      {kShort, {0x7F, 0xFF}, 32767, false},
      {kUnsignedShort, {0xFF, 0xFE}, 65534, false},
      {kUnsignedShort, {0x01, 0x02}, 258, false},
      {kByte, {0xFF}, -1, false},
      {kByte, {0x7F}, 127, false},
      {kByte, {0x80}, -128, false},
      {kInt, {0x12, 0x34, 0x56}, 0, true},
      {kInt, {}, 0, true},
      {kShort, {0x12}, 0, true},
      {kUnsignedShort, {}, 0, true},
      {kByte, {}, 0, true},
  };
  for (const Case& c : cases) {
    // Each case gets its own reader, so bytes left by one cannot feed the next.
    java_io_DataInputStream* in = reader(c.input);
    jint got = 0;
    switch (c.op) {
      case kByte: got = in->readByte(); break;
      case kUnsignedShort: got = in->readUnsignedShort(); break;
      case kShort: got = in->readShort(); break;
      case kInt: got = in->readInt(); break;
    }
    SCOPED_TRACE(testing::Message() << "op " << c.op << ", " << c.input.size() << " bytes");
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(takePending(), c.eof ? kClass_java_io_EOFException : -1);
  }
}

TEST_F(StreamDataTest, NumbersRoundTripThroughTheOutputStream) {
  // Several values do not fit a byte or a short on purpose: 0x12345678 must go out as 78, then 56
  // 78, then all four bytes.
  const jint values[] = {0, 1, -1, 127, -128, 255, 0x7FFF, -0x8000, 0xFFFF, 0x12345678,
                         2147483647, -2147483647 - 1};
  java_io_ByteArrayOutputStream* sink = newByteArrayOutputStream();
  java_io_DataOutputStream* out = newDataOutputStream(sink);
  for (jint v : values) {
    out->writeByte(v);
    out->writeShort(v);
    out->writeInt(v);
  }
  // Each value takes 1 + 2 + 4 = 7 bytes, so the 12 values make 84.
  EXPECT_EQ(sink->size(), 7 * (jint)(sizeof values / sizeof values[0]));
  java_io_DataInputStream* in = newDataInputStream(newByteArrayInputStream(sink->toByteArray()));
  for (jint v : values) {
    // The expected value is cut the same way as the written one: 255 comes back as -1.
    EXPECT_EQ(in->readByte(), (jbyte)v) << v;
    EXPECT_EQ(in->readShort(), (jshort)v) << v;
    EXPECT_EQ(in->readInt(), v) << v;
  }
  // One read past the last value proves that the loop used up exactly what was written.
  in->readByte();
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);

  java_io_ByteArrayOutputStream* exact = newByteArrayOutputStream();
  // The round trip would also pass if both sides swapped the byte order in the same way; this
  // fixes the order itself.
  newDataOutputStream(exact)->writeInt(0x12345678);
  EXPECT_EQ(written(exact), (std::vector<int>{0x12, 0x34, 0x56, 0x78}));
}

// Covers one-, two- and three-byte forms at their edges, then each way to fail. Malformed text
// whose bytes are all there gives the format exception, while a stream ending inside the length or
// the text gives EOF, because readFully fails before decoding starts.
TEST_F(StreamDataTest, ReadUtfDecodesStrictlyAndEndsWithEOF) {
  struct Case {
    std::vector<int> input;
    std::u16string text;
    jint exception;  // -1: none
  } cases[] = {
      {{0x00, 0x03, 0x41, 0xC3, 0xA9}, u"A\u00e9", -1},
      {{0x00, 0x00}, u"", -1},
      {{0x00, 0x02, 0xC0, 0x80}, std::u16string(1, u'\0'), -1},
      {{0x00, 0x03, 0xE2, 0x82, 0xAC}, u"\u20ac", -1},
      {{0x00, 0x06, 0xEF, 0xBF, 0xBF, 0xE0, 0xA0, 0x80}, u"\uffff\u0800", -1},
      {{0x00, 0x02, 0x41, 0x42, 0x43}, u"AB", -1},  // the length bounds the text
      {{0x00, 0x02, 0xE0, 0x80}, u"", kClass_java_io_UTFDataFormatException},  // runs past
      {{0x00, 0x01, 0xC3}, u"", kClass_java_io_UTFDataFormatException},
      {{0x00, 0x01, 0x80}, u"", kClass_java_io_UTFDataFormatException},
      {{0x00, 0x02, 0xC3, 0x41}, u"", kClass_java_io_UTFDataFormatException},
      {{0x00, 0x03, 0xE2, 0x82, 0x41}, u"", kClass_java_io_UTFDataFormatException},
      {{0x00, 0x04, 0xF0, 0x9F, 0x98, 0x80}, u"", kClass_java_io_UTFDataFormatException},
      {{0x00, 0x05, 0x41}, u"", kClass_java_io_EOFException},  // truncated text
      {{0x00}, u"", kClass_java_io_EOFException},              // truncated length
      {{}, u"", kClass_java_io_EOFException},
  };
  for (const Case& c : cases) {
    String* s = reader(c.input)->readUTF();
    SCOPED_TRACE(testing::Message() << c.input.size() << " bytes");
    // Taken before the assertions, so that an assertion leaving the test early does not leave the
    // exception pending.
    jint pending = takePending();
    EXPECT_EQ(pending, c.exception);
    if (c.exception < 0) {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(text(s), c.text);
    } else {
      // A failed read gives no partial text, even where some units had been decoded.
      EXPECT_EQ(s, nullptr);
    }
  }
}

TEST_F(StreamDataTest, WriteUtfRoundTripsModifiedUtf8) {
  // The third text holds the last unit of the one-byte form, both ends of the two-byte form from
  // 0x80 up, and both ends of the three-byte form.
  const std::u16string texts[] = {
      u"",
      std::u16string(u"a\0b", 3),
      u"\u007f\u0080\u07ff\u0800\uffff",
      u"fourteen chars",
      u"fifteen chars!!",
      u"\u3053\u3093\u306b\u3061\u306f",
  };
  java_io_ByteArrayOutputStream* sink = newByteArrayOutputStream();
  java_io_DataOutputStream* out = newDataOutputStream(sink);
  // The texts are written back to back, so reading them again works only if every length prefix is
  // exact.
  for (const std::u16string& t : texts) out->writeUTF(str(t));
  EXPECT_EQ(takePending(), -1);
  java_io_DataInputStream* in = newDataInputStream(newByteArrayInputStream(sink->toByteArray()));
  for (const std::u16string& t : texts) {
    String* s = in->readUTF();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s), t);
  }
  // Nothing may be left over after the last text.
  EXPECT_EQ(in->available(), 0);

  // The byte forms: U+0000 takes two bytes, so no text holds a 0 byte.
  java_io_ByteArrayOutputStream* exact = newByteArrayOutputStream();
  // The length 4 is needed because the literal starts with a zero unit. The four units take 2 + 1
  // + 2 + 3 = 8 bytes, hence the prefix 00 08.
  newDataOutputStream(exact)->writeUTF(str(std::u16string(u"\0A\u00e9\u20ac", 4)));
  EXPECT_EQ(written(exact),
            (std::vector<int>{0x00, 0x08, 0xC0, 0x80, 0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));

  // 21,846 three-byte characters need 65,538 bytes: too long for the 16-bit length.
  java_io_ByteArrayOutputStream* none = newByteArrayOutputStream();
  newDataOutputStream(none)->writeUTF(str(std::u16string(21846, u'\u20ac')));
  EXPECT_EQ(takePending(), kClass_java_io_UTFDataFormatException);
  // Not even the two length bytes may have been written.
  EXPECT_EQ(none->size(), 0);
  java_io_ByteArrayOutputStream* longest = newByteArrayOutputStream();
  // One character fewer is the exact limit: 21,845 * 3 = 65,535 bytes, and with the prefix 65,537.
  newDataOutputStream(longest)->writeUTF(str(std::u16string(21845, u'\u20ac')));
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(longest->size(), 65537);
}

TEST_F(StreamDataTest, ReadFullyEndsWithEOFInsteadOfWaitingForever) {
  // Ten bytes asked from a stream of four: the four are copied, then the end is reported.
  java_io_DataInputStream* in = reader({1, 2, 3, 4});
  // The range 1..10 fits in twelve places, so only the data can run out, not the array.
  ByteArray* b = newByteArray(12);
  in->readFully(b, 1, 10);
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);
  for (jint i = 0; i < 4; ++i) EXPECT_EQ((*b)[1 + i], i + 1);
  // The place after the four copied bytes still has its initial 0.
  EXPECT_EQ((*b)[5], 0);

  // A stream that answers 0 forever.
  java_io_DataInputStream* stalled = newDataInputStream(newObject<StalledInput>());
  // The first answer of 0 must end the call; a loop that stopped only on -1 would spin here.
  stalled->readFully(newByteArray(3));
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);

  java_io_DataInputStream* exact = reader({9, 8, 7});
  ByteArray* three = newByteArray(3);
  exact->readFully(three);
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ((*three)[2], 7);
  // The stream is already at its end, but with len 0 the loop is not entered and no read is made.
  exact->readFully(three, 0, 0);  // nothing asked: nothing to fail
  EXPECT_EQ(takePending(), -1);
}

TEST_F(StreamDataTest, SlotsPassToTheWrappedStreams) {
  java_io_DataInputStream* in = reader({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(in->markSupported(), 1);
  EXPECT_EQ(in->skip(2), 2);
  // The mark is set after two skipped bytes. Three bytes are read before the reset, so the limit
  // of 0 does not bind this source.
  in->mark(0);
  EXPECT_EQ(in->read(), 3);
  ByteArray* b = newByteArray(2);
  EXPECT_EQ(in->read(b), 2);
  // The reads took 3, then 4 and 5, which leaves only the 6; b now holds {4, 5} and is reused for
  // the writes below.
  EXPECT_EQ(in->available(), 1);
  in->reset();
  // Reading 3 again shows that the reset reached the wrapped stream, as this class keeps no
  // position of its own.
  EXPECT_EQ(in->readByte(), 3);
  in->close();

  java_io_DataInputStream* nothing = newDataInputStream(nullptr);
  EXPECT_EQ(nothing->read(), -1);
  // All four reads answer -1, so a missing source looks like an ended one.
  nothing->readInt();
  EXPECT_EQ(takePending(), kClass_java_io_EOFException);

  java_io_ByteArrayOutputStream* sink = newByteArrayOutputStream();
  java_io_DataOutputStream* out = newDataOutputStream(sink);
  // The sink keeps the low byte only, so 0x141 arrives as 0x41.
  out->write(0x141);
  out->write(b);
  // One byte from index 1 of {4, 5}, which is the second 5 in the expected output.
  out->write(b, 1, 1);
  out->flush();
  out->close();
  EXPECT_EQ(written(sink), (std::vector<int>{0x41, 4, 5, 5}));
  EXPECT_EQ(sink->m_closed, 1);

  // The first of the four byte writes throws and the loop in writeInt stops there.
  newDataOutputStream(nullptr)->writeInt(1);  // nowhere to write: reported, not lost silently
  EXPECT_EQ(takePending(), kClass_java_io_IOException);
}

}  // namespace
