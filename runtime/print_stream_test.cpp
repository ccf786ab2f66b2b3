// Tests of the print stream, the silent console stream, and the exception texts that use them.
#include "runtime/print_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/exception.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// A target whose every write throws: java_io_IOException, or java_lang_Error with failWithError.
class FailingOutput : public java_io_OutputStream {
 public:
  using java_io_OutputStream::write;
  // The using declaration above keeps the base's other write overloads visible; declaring this one
  // would otherwise hide them.
  void write(jint) override {
    if (m_failWithError)
      throwNew<java_lang_Error>();
    else
      throwNew<java_io_IOException>();
  }
  // Starts false, so a new target throws java_io_IOException until a test sets the flag on the
  // live object.
  bool m_failWithError{};
};

class StreamPrintTest : public RuntimeFixture {
 protected:
  static String* str(const std::u16string& t) {
    // The length is passed explicitly, so the units need no terminator and an empty text arrives
    // as length 0.
    return newStringFromUnits(reinterpret_cast<const jchar*>(t.data()), (jint)t.size());
  }
  static std::string written(java_io_ByteArrayOutputStream* out) {
    std::string s;
    ByteArray* b = out->toByteArray();
    // Appends by count, not up to a terminator, so zero bytes and bytes above 0x7F reach the
    // comparison.
    for (jint i = 0; i < b->m_length; ++i) s += (char)(*b)[i];
    return s;
  }
  // Clears as it reads, so each call reports only what was raised since the last one; -1 means
  // nothing was pending.
  static jint takePending() {
    Object* e = getPendingException();
    clearPendingException();
    return e ? e->m_classId : -1;
  }
};

// Only the low byte of each unit survives: U+00E9 becomes E9, and U+0141 becomes 41, the letter A.
// A null text prints as null, and an empty println gives just the newline.
TEST_F(StreamPrintTest, PrintWritesTheLowBytesOfTheText) {
  java_io_ByteArrayOutputStream* sink = newByteArrayOutputStream();
  java_io_PrintStream* ps = newPrintStream(sink);
  ps->print(str(u"h\u00e9"));
  ps->println(str(u"\u0141!"));
  ps->print(nullptr);
  ps->println(str(u""));
  ps->write('x');
  ByteArray* b = newByteArray(3);
  (*b)[0] = 'a';
  (*b)[1] = 'b';
  (*b)[2] = 'c';
  // Offset 1 and length 2 give "bc"; the whole-array write after it gives "abc".
  ps->write(b, 1, 2);
  ps->write(b);
  ps->flush();
  // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
  // and A is one.
  EXPECT_EQ(written(sink),
            "h\xe9"
            "A!\nnull\nxbcabc");
  ps->close();
  EXPECT_EQ(sink->m_closed, 1);
  EXPECT_EQ(takePending(), -1);
}

TEST_F(StreamPrintTest, IOExceptionsOfTheTargetAreDroppedOthersStayPending) {
  FailingOutput* target = newObject<FailingOutput>();
  java_io_PrintStream* ps = newPrintStream(target);
  ps->println(str(u"lost"));
  ps->write(1);
  ps->write(newByteArray(2));
  ps->close();
  EXPECT_EQ(takePending(), -1);

  target->m_failWithError = true;
  ps->print(str(u"x"));
  EXPECT_EQ(takePending(), kClass_java_lang_Error);
  // takePending has cleared the error from print, so the one found next can only come from this
  // write.
  ps->write(1);
  EXPECT_EQ(takePending(), kClass_java_lang_Error);
}

TEST_F(StreamPrintTest, TheConsoleOutputsNothingAndRaisesNothing) {
  java_io_PrintStream* out = newPrintStream(newConsoleOutputStream());
  testing::internal::CaptureStdout();
  out->println(str(u"nothing to see"));
  out->print(nullptr);
  out->write(newByteArray(4), 0, 4);
  out->write(10);
  out->flush();
  out->close();
  std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(takePending(), -1);
}

TEST_F(StreamPrintTest, PrintStackTraceWritesTheTraceAndANewline) {
  // This first capture only swallows what the throw logs; its text is discarded.
  testing::internal::CaptureStdout();
  java_lang_Throwable* e = newObject<java_io_IOException>();
  java_lang_Throwable::init(e);
  throwException(e);
  clearPendingException();
  testing::internal::GetCapturedStdout();

  java_io_ByteArrayOutputStream* sink = newByteArrayOutputStream();
  java_lang_Throwable::printStackTrace(e, newPrintStream(sink));
  // The first newline ends the trace's heading, the second is the one println adds.
  EXPECT_EQ(written(sink), "stacktrace:\n\n");

  testing::internal::CaptureStdout();
  java_lang_Throwable::printStackTrace(e);  // the system error stream: nothing shown
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  java_lang_Throwable::printStackTrace(e, newPrintStream(newObject<FailingOutput>()));
  EXPECT_EQ(takePending(), -1);
}

TEST_F(StreamPrintTest, ArrayIndexMessageIsTheConstantAndTheIndex) {
  // Constant #342 is the message's lead text.
  ObjectArray* constants = newObjectArray(0, 343);
  (*constants)[342] = newStringFromCString("Array index out of range: ");
  context()->m_statics->s_constants = constants;
  // The lowest jint is written as a subtraction because 2147483648 does not fit an int. It has no
  // positive counterpart, so it tests the digit conversion at its limit.
  struct Case {
    jint index;
    const char* message;
  } cases[] = {{7, "Array index out of range: 7"},
               {-1, "Array index out of range: -1"},
               {-2147483647 - 1, "Array index out of range: -2147483648"}};
  for (const Case& c : cases) {
    auto* e = newObject<java_lang_ArrayIndexOutOfBoundsException>();
    java_lang_ArrayIndexOutOfBoundsException::initWithIndex(e, c.index);
    std::u16string expected(c.message, c.message + strlen(c.message));
    std::u16string got;
    // A null message leaves got empty, so the comparison fails instead of the loop dereferencing
    // null.
    for (jint i = 0; e->m_message && i < e->m_message->length(); ++i)
      got += e->m_message->charAt(i);
    EXPECT_EQ(got, expected);
    // The exception is initialised but not thrown, and so has no trace yet.
    EXPECT_EQ(e->m_stackTrace, nullptr);
    // Compares pointers: toString answers the message object itself, with no class name in front.
    EXPECT_EQ(e->toString(), e->m_message);
  }
  // Takes the test's table out of the statics again before the fixture tears down.
  context()->m_statics->s_constants = nullptr;
}

}  // namespace
