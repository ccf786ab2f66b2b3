// Tests of StringBuffer: growth, insertion at every boundary, the append forms, setLength and
// copying from a string that the growth's compaction moves.
#include "runtime/string_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/exception.h"
#include "runtime/heap.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Drives StringBuffer with fixed cases and compares text, capacity, terminator and logged lines
// with results worked out beforehand. The fixture's helpers turn literal text into runtime strings
// and read strings and buffers back as std::u16string, so expectations stay plain C++ values. Log
// lines are read by capturing stdout around the call under test. The second fixture swaps in a
// 1024-byte buffer heap, where a fixed sequence of allocations forces the source of an append to
// move during the growth.
class StringBufferTest : public RuntimeFixture {
 protected:
  static String* str(const std::u16string& text) {
    return newStringFromUnits(reinterpret_cast<const jchar*>(text.data()), (jint)text.size());
  }
  static std::u16string text(StringBuffer* sb) {
    std::u16string out;
    for (jint i = 0; i < sb->length(); ++i) out += (char16_t)sb->charAt(i);
    return out;
  }
  static std::u16string text(String* s) {
    std::u16string out;
    for (jint i = 0; s && i < s->length(); ++i) out += (char16_t)s->charAt(i);
    return out;
  }
  // Needs a buffer that has a block. The length must stay strictly below the capacity because the
  // terminator takes a unit of its own.
  static void expectTerminated(StringBuffer* sb) {
    ASSERT_NE(sb->m_chars, nullptr);
    EXPECT_LT(sb->m_length, sb->m_capacity);
    EXPECT_EQ(sb->m_chars[sb->m_length], 0);
  }
};

// The block must hold length + count + 1 units. From 16, appending 15 needs exactly 16 and keeps
// the block, 16 needs 17 and doubles it to 32, and 40 needs 41, more than 32, so it gets 41.
// Appending nothing returns before any growth, which leaves capacity 1 as it is.
TEST_F(StringBufferTest, GrowsToTwiceItsCapacityOrToWhatIsNeeded) {
  struct Case {
    jint capacity;
    jint appended;  // characters given in one append
    jint grownTo;
  } cases[] = {
      {16, 15, 16}, {16, 16, 32}, {16, 20, 32}, {16, 31, 32}, {16, 40, 41},
      {1, 1, 2},    {1, 0, 1},    {0, 5, 6},    {0, 1, 2},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    StringBuffer* sb = newStringBuffer(c.capacity);
    testing::internal::GetCapturedStdout();
    std::u16string added(c.appended, u'q');
    sb->appendString(str(added));
    EXPECT_EQ(sb->m_capacity, c.grownTo) << c.capacity << " + " << c.appended;
    EXPECT_EQ(text(sb), added);
    if (c.grownTo > 0 && c.appended > 0) expectTerminated(sb);
  }
  // One character at a time: 16 grows to 32 at the 16th character and stays there up to 31.
  StringBuffer* sb = newStringBuffer(16);
  for (int i = 0; i < 20; ++i) sb->append((jchar)('a' + i));
  EXPECT_EQ(sb->m_capacity, 32);
  EXPECT_EQ(text(sb), u"abcdefghijklmnopqrst");
  expectTerminated(sb);
}

TEST_F(StringBufferTest, ZeroCapacityLogsAndTakesABlockAtTheFirstInsertion) {
  testing::internal::CaptureStdout();
  StringBuffer* sb = newStringBuffer(0);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "setLength\nstacktrace:\n\n");
  EXPECT_EQ(sb->m_chars, nullptr);
  EXPECT_EQ(sb->m_capacity, 0);
  EXPECT_EQ(text(sb->toString()), u"");
  // Needs 2 + 1 = 3 units; twice the old capacity is 0, so the need decides the size.
  sb->appendInt(42);
  EXPECT_EQ(text(sb), u"42");
  expectTerminated(sb);
}

TEST_F(StringBufferTest, InsertionAtEveryBoundaryWithAndWithoutGrowth) {
  const std::u16string base = u"abcde";
  for (jint capacity : {16, 6}) {  // 6: "abcde" fits, the insertion must grow the block
    // Offsets -1 and 6 lie just outside 0..5. They are turned down before room is made, so the
    // capacity must stay as it was even when the block is full.
    for (jint offset = -1; offset <= 6; ++offset) {
      StringBuffer* sb = newStringBuffer(capacity);
      sb->appendString(str(base));
      testing::internal::CaptureStdout();
      StringBuffer* answered = sb->insert(offset, str(u"XY"));
      std::string log = testing::internal::GetCapturedStdout();
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", offset " << offset);
      EXPECT_EQ(answered, sb);
      bool valid = offset >= 0 && offset <= 5;
      std::u16string expected = base;
      // std::u16string::insert throws for a position past the end, so the expected text is changed
      // for valid offsets only.
      if (valid) expected.insert((size_t)offset, u"XY");
      EXPECT_EQ(text(sb), expected);
      EXPECT_EQ(log, valid ? "" : "StringBuffer insert offset\nstacktrace:\n\n");
      // With 16 units the 5 + 2 + 1 = 8 needed ones fit; with 6 they do not, and doubling gives
      // 12.
      EXPECT_EQ(sb->m_capacity, !valid ? capacity : (capacity == 16 ? 16 : 12));
      expectTerminated(sb);
    }
  }
  StringBuffer* sb = newStringBuffer(4);
  sb->appendString(str(u"ab"))->insert(1, nullptr);
  EXPECT_EQ(text(sb), u"anullb");
  sb->insert(6, str(u""));
  EXPECT_EQ(text(sb), u"anullb");
}

TEST_F(StringBufferTest, AppendFormsAnswerTheBufferAndWriteTheirText) {
  testing::internal::CaptureStdout();
  java_lang_Throwable* silent = newObject<java_lang_Exception>();
  java_lang_Throwable::initWithMessage(silent, nullptr);  // its toString answers null
  testing::internal::GetCapturedStdout();
  StringBuffer* other = newStringBuffer(8);
  other->appendString(str(u"buf"));

  StringBuffer* sb = newStringBuffer(2);
  EXPECT_EQ(sb->appendString(nullptr), sb);
  EXPECT_EQ(sb->appendObject(nullptr), sb);
  EXPECT_EQ(sb->appendObject(str(u"|s|")), sb);
  EXPECT_EQ(sb->appendObject(silent), sb);
  EXPECT_EQ(sb->appendObject(other), sb);
  EXPECT_EQ(sb->appendInt(-5), sb);
  EXPECT_EQ(sb->append(u'/'), sb);
  EXPECT_EQ(sb->appendInt(-2147483647 - 1), sb);
  EXPECT_EQ(sb->append(u'\u20ac'), sb);
  // The byte 0xE9 must become the unit 0x00E9; widened from a signed char it would turn into
  // 0xFFE9.
  EXPECT_EQ(sb->appendCString("\xe9!"), sb);
  EXPECT_EQ(text(sb), u"nullnull|s|nullbuf-5/-2147483648\u20ac\u00e9!");
  expectTerminated(sb);
}

TEST_F(StringBufferTest, SetLengthCutsPadsAndGrowsWithoutWritingOutside) {
  StringBuffer* sb = newStringBuffer(16);
  sb->appendString(str(u"abcdef"));
  sb->setLength(3);
  EXPECT_EQ(text(sb), u"abc");
  expectTerminated(sb);
  sb->setLength(5);  // the characters given up before come back as zeros
  EXPECT_EQ(text(sb), std::u16string(u"abc\0\0", 5));
  sb->setLength(0);
  EXPECT_EQ(text(sb), u"");
  expectTerminated(sb);

  struct Case {
    jint n;
    jint length, capacity;
    bool logged;
  } cases[] = {{15, 15, 16, false}, {16, 16, 32, true}, {40, 40, 41, true}, {-1, 3, 16, true}};
  // From length 3, n = 16 reaches the capacity: it logs, and the 3 + 13 + 1 = 17 units needed
  // double the block to 32. For 40 the need of 41 beats 32.
  for (const Case& c : cases) {
    StringBuffer* b = newStringBuffer(16);
    b->appendString(str(u"xyz"));
    testing::internal::CaptureStdout();
    b->setLength(c.n);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(b->m_length, c.length) << c.n;
    EXPECT_EQ(b->m_capacity, c.capacity) << c.n;
    EXPECT_EQ(log, c.logged ? "setLength\nstacktrace:\n\n" : "") << c.n;
    expectTerminated(b);
    for (jint i = 3; i < b->m_length; ++i) EXPECT_EQ(b->m_chars[i], 0);
  }

  testing::internal::CaptureStdout();
  StringBuffer* empty = newStringBuffer(0);
  empty->setLength(0);  // no block: nothing may be written
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(empty->m_chars, nullptr);
  EXPECT_EQ(empty->m_length, 0);
}

TEST_F(StringBufferTest, ToStringCopiesIntoEitherStorageForm) {
  for (int n : {0, 14, 15, 100}) {
    StringBuffer* sb = newStringBuffer(4);
    std::u16string expected;
    for (int i = 0; i < n; ++i) expected += (char16_t)('0' + i % 10);
    sb->appendString(str(expected));
    String* s = sb->toString();
    // Writes over the buffer's units after the copy; a String that shared the block would show the
    // new text.
    sb->setLength(0);
    sb->appendString(str(u"changed"));
    EXPECT_EQ(text(s), expected);
    EXPECT_EQ(s->isInline(), n <= 14);
    EXPECT_EQ(s->m_chars[n], 0);
  }
}

class StringBufferCompactionTest : public StringBufferTest {
 protected:
  void SetUp() override {
    StringBufferTest::SetUp();
    // A small buffer heap makes the layout exact; the stress mode would rearrange it.
    m_stress = gcStressMode();
    setGcStressMode(false);
    replaceBufferHeap(1024);
  }
  // The saved stress mode is put back so that tests run later in the same process do not inherit
  // the setting.
  void TearDown() override {
    StringBufferTest::TearDown();
    setGcStressMode(m_stress);
  }
  bool m_stress = false;
};

TEST_F(StringBufferCompactionTest, InsertionCopiesFromWhereTheGrowthMovedTheSource) {
  // Layout: [buffer 144][gap 96][source 104][gap 96][pinned][spare 120][pinned rest]. The growth
  // to 128 units (272 bytes) fits no free fragment, so the heap moves the source into the spare
  // fragment and serves the growth from the merged gaps.
  VirtualMemoryManager* heap = context()->m_bufferHeap;
  StringBuffer* sb = newStringBuffer(64);
  std::u16string start(60, u'-');
  sb->appendString(str(start));
  void* gap1 = qxl_malloc(80);
  std::u16string moved;
  for (int i = 0; i < 40; ++i) moved += (char16_t)('A' + i % 26);
  String* source = str(moved);
  void* gap2 = qxl_malloc(80);
  // This block stays allocated between the second gap and the spare one, which keeps the two from
  // merging once both are free.
  qxl_malloc(8);
  void* spare = qxl_malloc(104);
  ASSERT_NE(heap->m_head, nullptr);
  // Asks for the size of the free block at the head less the header, so that the allocation uses
  // it up whole.
  qxl_malloc((size_t)(heap->m_head->m_size - kBufferHeapHeader));
  ASSERT_EQ(heap->m_head, nullptr) << "the buffer heap is full";
  qxl_free(gap1);
  qxl_free(gap2);
  qxl_free(spare);

  jchar* before = source->m_chars;
  // Needs 60 + 40 + 1 = 101 units, so doubling to 128 applies. The units must be read through
  // source->m_chars after that allocation; an address taken earlier would point at the old place.
  sb->appendString(source);
  EXPECT_NE(source->m_chars, before) << "the layout did not force a move";
  EXPECT_EQ(sb->m_capacity, 128);
  EXPECT_EQ(text(sb), start + moved);
  EXPECT_EQ(text(source), moved);
}

}  // namespace
