// Tests of the base behaviour of input and output streams, over streams that only have their
// single-byte operation.
#include "runtime/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Answers the bytes of its script one by one, then -1; at failAt it throws java_io_IOException
// (or, with failWithError, a java_lang_Error) instead.
class ScriptedInput : public java_io_InputStream {
 public:
  using java_io_InputStream::read;
  // The failure position is compared with m_next before the end of the script is looked at. m_next
  // starts at 0 and only grows, so the default of -1 never matches.
  jint read() override {
    if (m_next == m_failAt) {
      // Stepping past the position makes the failure happen once; the next read goes on with the
      // byte after it.
      m_next++;
      if (m_failWithError) throwNew<java_lang_Error>(); else throwNew<java_io_IOException>();
      return 0;
    }
    // At the end m_next stays put, so further reads keep answering -1.
    return m_next < m_size ? m_script[m_next++] : -1;
  }
  jint m_script[16]{};
  jint m_size{};
  jint m_next{};
  jint m_failAt{-1};
  bool m_failWithError{};
};

// Records the bytes written one by one; at failAt it throws java_io_IOException instead.
class RecordingOutput : public java_io_OutputStream {
 public:
  using java_io_OutputStream::write;
  void write(jint b) override {
    if (m_size == m_failAt) {
      // A failed write leaves m_size unchanged, so without this the next write would fail at the
      // same position again.
      m_failAt = -1;
      throwNew<java_io_IOException>();
      return;
    }
    // The argument is kept whole, without masking to 8 bits, so a test can see exactly what the
    // base class passed.
    m_bytes[m_size++] = b;
  }
  // There is no bounds check in write, so one recorder can take at most 16 bytes.
  jint m_bytes[16]{};
  jint m_size{};
  jint m_failAt{-1};
};

class StreamBaseTest : public RuntimeFixture {
 protected:
  // Scripts hold at most 16 entries. They are jint so that a byte 0xFF is answered as 255 and
  // cannot be taken for the -1 that marks the end.
  static ScriptedInput* input(const std::vector<jint>& script, jint failAt = -1) {
    ScriptedInput* in = newObject<ScriptedInput>();
    for (jint b : script) in->m_script[in->m_size++] = b;
    in->m_failAt = failAt;
    return in;
  }
  // Looks at the pending exception without clearing it, so a test that expects one clears it
  // before going on.
  static jint pendingClass() {
    Object* e = getPendingException();
    return e ? e->m_classId : -1;
  }
};

TEST_F(StreamBaseTest, RangeReadCollectsSingleBytesUntilTheEnd) {
  struct Case {
    std::vector<jint> script;
    jint failAt;
    jint off, len;
    jint answer;
    std::vector<jint> stored;  // b[off...] afterwards
    jint pending;              // class of the exception left pending, -1 for none
  } cases[] = {
      {{1, 2, 3}, -1, 1, 3, 3, {1, 2, 3}, -1},
      {{1, 2, 3}, -1, 0, 2, 2, {1, 2}, -1},
      {{1, 2}, -1, 0, 5, 2, {1, 2}, -1},
      {{}, -1, 0, 5, -1, {}, -1},
      {{7}, -1, 0, 0, 0, {}, -1},
      {{0xFF, 0x80}, -1, 0, 2, 2, {-1, -128}, -1},
      {{1, 2, 3}, 0, 0, 3, 0, {}, kClass_java_io_IOException},  // fails at once: pending
      {{1, 2, 3}, 2, 0, 3, 2, {1, 2}, -1},                      // fails later: dropped
  };
  for (const Case& c : cases) {
    ScriptedInput* in = input(c.script, c.failAt);
    ByteArray* b = newByteArray(6);
    jint answer = in->read(b, c.off, c.len);
    SCOPED_TRACE(testing::Message() << c.script.size() << " bytes, fail at " << c.failAt);
    EXPECT_EQ(answer, c.answer);
    // Only the bytes read are compared, from c.off on: the first case reads 3 bytes at offset 1
    // and checks b[1] to b[3].
    for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ((*b)[c.off + (jint)i], c.stored[i]);
    EXPECT_EQ(pendingClass(), c.pending);
    // An exception left pending here would be reported by the next case as its own.
    clearPendingException();
  }
  // An Error after the first byte is not the read's to drop.
  ScriptedInput* in = input({1, 2, 3});
  in->m_failAt = 1;
  in->m_failWithError = true;
  // Byte 1 is stored, then the second read throws. The catch rows of the range read name only
  // java_io_IOException, so the Error ends the loop but stays pending, and the count of 1 is still
  // answered.
  EXPECT_EQ(in->read(newByteArray(3), 0, 3), 1);
  EXPECT_EQ(pendingClass(), kClass_java_lang_Error);
  clearPendingException();
}

TEST_F(StreamBaseTest, RangesOutsideTheArrayAreLoggedAndReadNothing) {
  struct Case {
    // An empty range is refused too when it starts past the end (5 + 0 > 4). The last case would
    // wrap to a negative sum in 32 bits; the check adds in 64.
    jint length, off, len;
  } cases[] = {{4, -1, 2}, {4, 3, 2}, {4, 0, -1}, {4, 5, 0}, {4, 2147483647, 2}};
  for (const Case& c : cases) {
    ScriptedInput* in = input({1, 2, 3});
    testing::internal::CaptureStdout();
    jint answer = in->read(newByteArray(c.length), c.off, c.len);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 0) << c.off << " " << c.len;
    EXPECT_EQ(in->m_next, 0) << "nothing was consumed";
    EXPECT_EQ(log, "InputStream read range\nstacktrace:\n\n");
  }
  testing::internal::CaptureStdout();
  // The one-argument read passes length 0 for a null array, and the range check refuses null
  // before it looks at the length, so the answer is 0 and not -1.
  EXPECT_EQ(input({1})->read(nullptr), 0);
  testing::internal::GetCapturedStdout();
}

TEST_F(StreamBaseTest, SkipResetMarkAndAvailableOfTheBase) {
  ScriptedInput* in = input({1, 2, 3, 4, 5});
  EXPECT_EQ(in->skip(2), 2);
  EXPECT_EQ(in->read(), 3);
  EXPECT_EQ(in->skip(-4), 0);
  // Two bytes went to the first skip and one to the read, so only 4 and 5 are left before the end
  // stops the loop.
  EXPECT_EQ(in->skip(10), 2);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->markSupported(), 0);
  in->mark(10);
  in->reset();
  EXPECT_EQ(pendingClass(), kClass_java_io_IOException);
  clearPendingException();

  ScriptedInput* failing = input({1, 2, 3}, 1);
  // Unlike the range read, skip does not drop an exception raised after the first byte: it answers
  // the 1 byte skipped and leaves the exception pending.
  EXPECT_EQ(failing->skip(3), 1);
  EXPECT_EQ(pendingClass(), kClass_java_io_IOException);
  clearPendingException();
}

TEST_F(StreamBaseTest, RangeWriteGoesByteByByteAndStopsAtAFailure) {
  ByteArray* b = newByteArray(5);
  for (jint i = 0; i < 5; ++i) (*b)[i] = (jbyte)(0x7E + i);  // 0x7E .. 0x82

  RecordingOutput* out = newObject<RecordingOutput>();
  out->write(b, 1, 3);
  EXPECT_EQ(out->m_size, 3);
  EXPECT_EQ(out->m_bytes[0], 0x7F);
  EXPECT_EQ(out->m_bytes[1], -128);  // the byte as stored: the target keeps its low 8 bits
  out->write(b);
  EXPECT_EQ(out->m_size, 8);

  RecordingOutput* failing = newObject<RecordingOutput>();
  failing->m_failAt = 2;
  failing->write(b);
  // The third byte throws. The recorder fails only once, so a loop that carried on would have
  // recorded the last two bytes and made the size 4.
  EXPECT_EQ(failing->m_size, 2);
  EXPECT_EQ(pendingClass(), kClass_java_io_IOException);
  clearPendingException();

  testing::internal::CaptureStdout();
  // 3 + 3 is past the length of 5, and the whole range is refused: the two bytes that do exist are
  // not written either.
  out->write(b, 3, 3);
  out->write(nullptr);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out->m_size, 8);
  EXPECT_EQ(log, "OutputStream write range\nstacktrace:\n\n"
                 "OutputStream write range\nstacktrace:\n\n");
}

}  // namespace
