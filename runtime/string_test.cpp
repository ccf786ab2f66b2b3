// Tests of String: both storage forms, every constructor, the operations, the byte decoders and
// copying from a source that a compaction moves.
#include "runtime/string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/heap.h"
#include "runtime/string_buffer.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Runs String through tables of fixed cases: construction, comparison and search, the operations
// that give new strings, and the text encodings. The helpers build runtime strings and byte arrays
// from C++ values, and expectWellFormed checks the stored form of a result as well as its text.
// Faulty arguments and malformed bytes are judged by the result and by how often a message occurs
// in the captured stdout. At the end a fixture with a small buffer heap, filled in a fixed order,
// makes a decoder's source move while it is being read.
class StringTest : public RuntimeFixture {
 protected:
  static String* str(const std::u16string& text) {
    return newStringFromUnits(reinterpret_cast<const jchar*>(text.data()), (jint)text.size());
  }
  static std::u16string text(String* s) {
    std::u16string out;
    for (jint i = 0; s && i < s->length(); ++i) out += (char16_t)s->charAt(i);
    return out;
  }
  // Takes ints so that byte values from 0x80 up can be written plainly; the cast folds them into
  // the signed jbyte, 0xE9 becoming -23.
  static ByteArray* bytes(const std::vector<int>& values) {
    ByteArray* b = newByteArray((jint)values.size());
    for (size_t i = 0; i < values.size(); ++i) (*b)[(jint)i] = (jbyte)values[i];
    return b;
  }
  // Resumes the search one character after each hit. The text looked for may span lines, which
  // lets a message be matched together with the stack trace heading that follows it.
  static int occurrences(const std::string& log, const std::string& line) {
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) n++;
    return n;
  }
  // Checks the storage invariants: inline up to 14 characters, otherwise a buffer-heap block; the
  // terminator; the length.
  void expectWellFormed(String* s, const std::u16string& expected) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s), expected);
    // The stored count includes the terminator, so "ab" is kept as 3.
    EXPECT_EQ(s->m_countPlusOne, (jint)expected.size() + 1);
    EXPECT_EQ(s->m_chars[expected.size()], 0);
    EXPECT_EQ(s->isInline(), expected.size() <= 14) << expected.size();
    if (!s->isInline()) {
      EXPECT_TRUE(context()->m_bufferHeap->contains(s->m_chars));
    }
  }
};

// Plain lowercase ASCII, so the same text can be given as UTF-16 units or as Latin-1, UTF-8 or
// Shift JIS bytes and must come out equal.
std::u16string letters(int n) {
  std::u16string t;
  for (int i = 0; i < n; ++i) t += (char16_t)('a' + i % 26);
  return t;
}

// Pairs twelve ways of making a String with six lengths, 14 and 15 being the two sides of the
// inline limit. Several range sources carry extra characters next to the text, so a wrong offset
// or count changes the result.
TEST_F(StringTest, EverySourceGivesBothStorageFormsAtTheEdge) {
  enum Source {
    kCString,
    kUnits,
    kCharArray,
    kCharArraySecond,
    kString,
    kWide,
    kLatin1,
    kLatin1Range,
    kUtf8,
    kShiftJis,
    kBuffer,
    kSubstring
  };
  for (int n : {0, 1, 13, 14, 15, 40}) {
    const std::u16string expected = letters(n);
    const std::string narrow(expected.begin(), expected.end());
    for (int source = kCString; source <= kSubstring; ++source) {
      String* s = newObject<String>();
      switch (source) {
        case kCString:
          String::initFromCString(s, narrow.c_str());
          break;
        case kUnits: {
          std::u16string padded = u"##" + expected;
          String::initFromUnits(s, reinterpret_cast<const jchar*>(padded.data()), 2, n);
          break;
        }
        case kCharArray:
        case kCharArraySecond: {
          CharArray* ca = newCharArray(n + 3);
          for (int i = 0; i < n; ++i) (*ca)[i + 3] = expected[i];
          if (source == kCharArray)
            String::init(s, ca, 3, n);
          else
            String::initFromCharArray(s, ca, 3, n);
          break;
        }
        case kString:
          String::initFromString(s, str(u"<" + expected + u">"), 1, n);
          break;
        case kWide:
          String::initFromWideCString(s, reinterpret_cast<const jchar*>(expected.c_str()));
          break;
        case kLatin1:
          String::initFromBytes(s, bytes(std::vector<int>(narrow.begin(), narrow.end())));
          break;
        case kLatin1Range: {
          std::vector<int> b = {'x'};
          b.insert(b.end(), narrow.begin(), narrow.end());
          b.push_back('y');
          String::initFromBytesRange(s, bytes(b), 1, n);
          break;
        }
        case kUtf8:
          String::initFromBytesEnc(s, bytes(std::vector<int>(narrow.begin(), narrow.end())),
                                   str(u"UTF-8"));
          break;
        case kShiftJis:
          String::initFromBytesRangeEnc(s, bytes(std::vector<int>(narrow.begin(), narrow.end())), 0,
                                        n, str(u"SJIS"));
          break;
        case kBuffer: {
          StringBuffer* sb = newStringBuffer(4);
          sb->appendString(str(expected));
          s = sb->toString();
          break;
        }
        case kSubstring:
          s = str(u"[" + expected + u"]")->substring(1, n + 1);
          break;
      }
      SCOPED_TRACE(testing::Message() << "source " << source << ", " << n << " characters");
      expectWellFormed(s, expected);
    }
  }
}

// Ranges are cut to the part that exists: offset 2 with count 10 in "ABCD" gives "CD", and offset
// -1 with count 2 covers positions -1 and 0, of which "A" remains. A null array with count 3 gives
// three zero units. A count of 2147483647 leaves no room for the terminator in a jint, and the
// result is empty.
TEST_F(StringTest, BadConstructorArgumentsAreLoggedAndGiveValidStrings) {
  testing::internal::CaptureStdout();
  String* fromNull = newObject<String>();
  String::init(fromNull, nullptr, 0, 3);
  CharArray* ca = newCharArray(4);
  for (int i = 0; i < 4; ++i) (*ca)[i] = (jchar)('A' + i);
  String* cut = newObject<String>();
  String::init(cut, ca, 2, 10);
  String* negative = newObject<String>();
  String::init(negative, ca, -1, 2);
  String* bytesCut = newObject<String>();
  String::initFromBytesRange(bytesCut, bytes({'x', 'y'}), 1, 5);
  String* noBytes = newObject<String>();
  String::initFromBytes(noBytes, nullptr);
  String* huge = newObject<String>();
  String::init(huge, nullptr, 0, 2147483647);
  std::string log = testing::internal::GetCapturedStdout();

  // Checked after the capture has ended, because gtest prints failures to stdout and they would
  // otherwise vanish into the log.
  expectWellFormed(fromNull, std::u16string(3, u'\0'));
  expectWellFormed(cut, u"CD");
  expectWellFormed(negative, u"A");
  expectWellFormed(bytesCut, u"y");
  expectWellFormed(noBytes, u"");
  expectWellFormed(huge, u"");
  EXPECT_EQ(occurrences(log, "String::init ca=null\nstacktrace:\n"), 2);
  EXPECT_EQ(occurrences(log, "String length\nstacktrace:\n"), 1);
  EXPECT_EQ(occurrences(log, "String::init range\n"), 3);
}

// The hash multiplies by 31 and adds the next unit, and goes one step further for the terminator
// 0. So "ab" gives (97 * 31 + 98) * 31 = 3105 * 31 = 96255. For "hello" 99162322 * 31 = 3074031982
// passes the jint range and wraps by 2^32 to -1220935314.
TEST_F(StringTest, HashCodeRunsOverTheTerminatorToo) {
  struct Case {
    std::u16string text;
    jint hash;
  } cases[] = {
      {u"", 0},
      {u"a", 3007},             // 31 * 97 + 0
      {u"ab", 96255},           // (31 * 97 + 98) * 31
      {u"hello", -1220935314},  // wraps around 32 bits
      {u"\u00e9\uffff", (0xE9 * 31 + 0xFFFF) * 31},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.text)->hashCode(), c.hash) << (int)c.text.size();
  EXPECT_EQ(str(letters(40))->hashCode(), str(letters(40))->hashCode());
}

// compareTo answers the difference of the first two units that differ, not just a sign: "B"
// against "a" is 66 - 97 = -31. Where one text begins the other, the terminator supplies the 0 in
// the subtraction. The searches count their answer from the start of the string, even when from is
// above 0.
TEST_F(StringTest, IntegerOperationsGiveTheirExactResults) {
  enum Op { kCompareTo, kIndexOfChar, kIndexOf };
  struct Case {
    Op op;
    std::u16string a, b;
    jint from;
    jint expected;
  } cases[] = {
      {kCompareTo, u"ab", u"abc", 0, -99},  // the terminator 0 against 'c'
      {kCompareTo, u"abc", u"ab", 0, 99},
      {kCompareTo, u"abc", u"abc", 0, 0},
      {kCompareTo, u"abd", u"abc", 0, 1},
      {kCompareTo, u"", u"", 0, 0},
      {kCompareTo, u"B", u"a", 0, -31},
      {kIndexOfChar, u"hello", u"l", 0, 2},
      {kIndexOfChar, u"hello", u"l", 3, 3},
      {kIndexOfChar, u"hello", u"l", 4, -1},
      {kIndexOfChar, u"hello", u"h", -3, 0},  // a negative start counts as 0
      {kIndexOfChar, u"hello", u"h", 5, -1},
      {kIndexOfChar, u"hello", u"z", 0, -1},
      {kIndexOf, u"hello", u"ll", 0, 2},
      {kIndexOf, u"hello", u"lo", 0, 3},  // a match that ends with the string
      {kIndexOf, u"hello", u"lo", 4, -1},
      {kIndexOf, u"hello", u"hello", 0, 0},
      {kIndexOf, u"hello", u"helloo", 0, -1},
      {kIndexOf, u"hello", u"e", 0, 1},  // one character: searched as a character
      {kIndexOf, u"hello", u"el", -7, 1},
      {kIndexOf, u"abab", u"ab", 1, 2},
      {kIndexOf, u"hello", u"", 2, 2},
      {kIndexOf, u"aaa", u"aaaa", 0, -1},
  };
  for (const Case& c : cases) {
    String* a = str(c.a);
    String* b = str(c.b);
    jint got = c.op == kCompareTo     ? a->compareTo(b)
               : c.op == kIndexOfChar ? a->indexOfChar(b->charAt(0), c.from)
                                      : a->indexOf(b, c.from);
    EXPECT_EQ(got, c.expected) << "op " << c.op << " from " << c.from << " b " << (int)c.b.size();
  }
  EXPECT_EQ(str(u"hello")->indexOfString(str(u"llo")), 2);
  EXPECT_EQ(str(u"hello")->indexOf(nullptr, 0), -1);
  // Null compares like an empty string: 'a' - 0.
  EXPECT_EQ(str(u"a")->compareTo(nullptr), 'a');
}

// Fields an operation does not use stay 0. startsWith accepts an empty prefix up to offset 5, the
// length of "hello", but not at 6. regionMatches may compare the terminator as one more unit:
// "abc" from 1 and "bc" from 0 agree over 3 units, b, c and 0, while starting at 2 would need
// index 4, past the terminator at 3.
TEST_F(StringTest, BooleanOperationsGiveTheirExactResults) {
  enum Op { kEquals, kStartsWith, kEndsWith, kRegion, kRegionIgnoreCase };
  struct Case {
    Op op;
    std::u16string a, b;
    jint offset, otherOffset, len;
    bool expected;
  } cases[] = {
      {kEquals, u"abc", u"abc", 0, 0, 0, true},
      {kEquals, u"abc", u"abd", 0, 0, 0, false},
      {kEquals, u"abc", u"ab", 0, 0, 0, false},
      {kEquals, u"", u"", 0, 0, 0, true},
      {kStartsWith, u"hello", u"he", 0, 0, 0, true},
      {kStartsWith, u"hello", u"el", 1, 0, 0, true},
      {kStartsWith, u"hello", u"", 5, 0, 0, true},
      {kStartsWith, u"hello", u"", 6, 0, 0, false},
      {kStartsWith, u"hello", u"he", -1, 0, 0, false},
      {kStartsWith, u"hello", u"lop", 3, 0, 0, false},  // does not fit
      {kStartsWith, u"hello", u"hello!", 0, 0, 0, false},
      {kEndsWith, u"hello", u"llo", 0, 0, 0, true},
      {kEndsWith, u"hello", u"", 0, 0, 0, true},
      {kEndsWith, u"hello", u"hell", 0, 0, 0, false},
      {kEndsWith, u"lo", u"hello", 0, 0, 0, false},
      {kRegion, u"xABC", u"ABCy", 1, 0, 3, true},
      {kRegion, u"xABC", u"abc", 1, 0, 3, false},
      {kRegionIgnoreCase, u"ABC", u"abc", 0, 0, 3, true},
      {kRegionIgnoreCase, u"\u00c0", u"\u00e0", 0, 0, 1, false},  // only ASCII letters fold
      {kRegionIgnoreCase, u"a[", u"A{", 0, 0, 2, false},
      {kRegion, u"abc", u"abc", -1, 0, 1, false},
      {kRegion, u"abc", u"abc", 0, -1, 1, false},
      {kRegion, u"abc", u"bc", 1, 0, 3, true},   // the terminators take part
      {kRegion, u"abc", u"bc", 2, 0, 3, false},  // reaches past the terminator
      {kRegion, u"abc", u"abc", 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    String* a = str(c.a);
    String* b = str(c.b);
    bool got = false;
    switch (c.op) {
      case kEquals:
        got = a->equals(b);
        break;
      case kStartsWith:
        got = a->startsWith(b, c.offset);
        break;
      case kEndsWith:
        got = a->endsWith(b);
        break;
      case kRegion:
        got = a->regionMatches(0, c.offset, b, c.otherOffset, c.len);
        break;
      case kRegionIgnoreCase:
        // The first argument selects the folding of ASCII case. '[' and '{' differ by 32 just as
        // 'A' and 'a' do, so the fold has to test for letters and not only for that distance.
        got = a->regionMatches(1, c.offset, b, c.otherOffset, c.len);
        break;
    }
    EXPECT_EQ(got, c.expected) << "op " << c.op << " offset " << c.offset << " len " << c.len;
  }
  String* s = str(u"same");
  EXPECT_TRUE(s->equals(s));
  EXPECT_FALSE(s->equals(nullptr));
  // A StringBuffer is an Object too, so equals must answer false for an argument of another class.
  EXPECT_FALSE(s->equals(newStringBuffer(4)));
  EXPECT_FALSE(s->startsWith(nullptr, 0));
}

// The fields a and b are indexes for the substring forms and character codes for replace. A range
// that runs outside is logged once and cut: -2 to 2 becomes 0 to 2, 3 to 99 becomes 3 to 5. If
// nothing remains, as for 3 to 1 or 7 to 9, the result is an empty string and not null.
TEST_F(StringTest, StringOperationsGiveNewStringsWithTheirExactResults) {
  enum Op { kSubstring, kSubstringFrom, kReplace, kToLowerCase, kTrim };
  struct Case {
    Op op;
    std::u16string input;
    jint a, b;
    std::u16string expected;
    bool logged;
  } cases[] = {
      {kSubstring, u"hello world", 6, 11, u"world", false},
      {kSubstring, u"hello", 0, 0, u"", false},
      {kSubstring, u"hello", 5, 5, u"", false},
      {kSubstring, u"hello", 3, 1, u"", true},  // begin > end
      {kSubstring, u"hello", -2, 2, u"he", true},
      {kSubstring, u"hello", 3, 99, u"lo", true},
      {kSubstring, u"hello", 7, 9, u"", true},
      {kSubstringFrom, u"hello", 2, 0, u"llo", false},
      {kSubstringFrom, u"hello", 9, 0, u"", true},
      {kReplace, u"banana", 'a', 'o', u"bonono", false},
      {kToLowerCase, u"MiXeD 123 \u00c0\u0042", 0, 0, u"mixed 123 \u00c0b", false},
      {kToLowerCase, u"", 0, 0, u"", false},
      {kTrim, u"  x  ", 0, 0, u"x", false},
      {kTrim, u"   ", 0, 0, u"", false},
      {kTrim, u"\t\n\u0001a b\u0020", 0, 0, u"a b", false},
      {kTrim, u"\u00a0a", 0, 0, u"\u00a0a", false},  // only units up to ' ' are blank
  };
  for (const Case& c : cases) {
    String* in = str(c.input);
    testing::internal::CaptureStdout();
    String* out = nullptr;
    switch (c.op) {
      case kSubstring:
        out = in->substring(c.a, c.b);
        break;
      case kSubstringFrom:
        out = in->substringFrom(c.a);
        break;
      case kReplace:
        out = in->replace((jchar)c.a, (jchar)c.b);
        break;
      case kToLowerCase:
        out = in->toLowerCase();
        break;
      case kTrim:
        out = in->trim();
        break;
    }
    std::string log = testing::internal::GetCapturedStdout();
    SCOPED_TRACE(testing::Message() << "op " << c.op << " " << c.a << " " << c.b);
    expectWellFormed(out, c.expected);
    // The cases in the table must give a new object even when the text comes out the same, as for
    // the one that trim leaves whole.
    EXPECT_NE(out, in);
    EXPECT_EQ(occurrences(log, "substring index\nstacktrace:\n"), c.logged ? 1 : 0);
    EXPECT_EQ(text(in), c.input);  // strings never change
  }
  String* s = str(u"banana");
  EXPECT_EQ(s->replace('x', 'y'), s);  // no occurrence: the string itself
  EXPECT_EQ(s->replace('a', 'a'), s);
}

// One byte per unit, with the high byte dropped: 0x0141 becomes 0x41, the same byte as 'A', and
// 0xFFFF becomes 0xFF, which reads as -1 in a signed jbyte.
TEST_F(StringTest, GetBytesKeepsTheLowByteOfEachCharacter) {
  ByteArray* b = str(u"A\u00e9\u0141\uffff")->getBytes();
  ASSERT_EQ(b->m_length, 4);
  EXPECT_EQ((*b)[0], 0x41);
  EXPECT_EQ((*b)[1], (jbyte)0xE9);
  EXPECT_EQ((*b)[2], 0x41);
  EXPECT_EQ((*b)[3], -1);
  EXPECT_EQ(str(u"")->getBytes()->m_length, 0);
}

TEST_F(StringTest, ValueOfWritesDecimal) {
  struct Case {
    jint value;
    std::u16string text;
  } cases[] = {
      {0, u"0"}, {-5, u"-5"}, {2147483647, u"2147483647"}, {-2147483647 - 1, u"-2147483648"}};
  for (const Case& c : cases) expectWellFormed(String::valueOf(c.value), c.text);
}

// A name is accepted when it is the beginning of a known one, so "U" and "UTF-" select UTF-8,
// "ISO" Latin-1 and "SJ" Shift JIS. A longer name such as "UTF-8X" fails. Case is ignored for the
// UTF names alone: "utf-8" works, "sjis" does not. A null name means Latin-1, without a log line.
TEST_F(StringTest, EncodingNamesSelectByTheirLeadingPart) {
  struct Case {
    const char16_t* name;  // null: no name
    TextEncoding encoding;
  } cases[] = {
      {nullptr, TextEncoding::kLatin1},
      {u"UTF-8", TextEncoding::kUtf8},
      {u"utf-8", TextEncoding::kUtf8},
      {u"UTF8", TextEncoding::kUtf8},
      {u"uTf8", TextEncoding::kUtf8},
      {u"U", TextEncoding::kUtf8},
      {u"", TextEncoding::kUtf8},
      {u"UTF-", TextEncoding::kUtf8},
      {u"UTF-8X", TextEncoding::kUnsupported},
      {u"ISO-8859-1", TextEncoding::kLatin1},
      {u"ISO", TextEncoding::kLatin1},
      {u"iso-8859-1", TextEncoding::kUnsupported},
      {u"SJIS", TextEncoding::kShiftJis},
      {u"SJ", TextEncoding::kShiftJis},
      {u"sjis", TextEncoding::kUnsupported},
      {u"ASCII", TextEncoding::kUnsupported},
  };
  for (const Case& c : cases) {
    String* name = c.name ? str(c.name) : nullptr;
    testing::internal::CaptureStdout();
    TextEncoding got = encodingByName(name);
    std::string log = testing::internal::GetCapturedStdout();
    std::u16string shown = c.name ? c.name : u"(null)";
    EXPECT_EQ(got, c.encoding) << std::string(shown.begin(), shown.end());
    EXPECT_EQ(occurrences(log, "encoding not supported\nstacktrace:\n"),
              c.encoding == TextEncoding::kUnsupported ? 1 : 0);
  }
  String* s = newObject<String>();
  testing::internal::CaptureStdout();
  String::initFromBytesEnc(s, bytes({'a'}), str(u"EBCDIC"));
  testing::internal::GetCapturedStdout();
  expectWellFormed(s, u"");
}

struct DecodeCase {
  std::vector<int> bytes;
  jint offset, count;  // count -1: all the bytes from offset
  std::u16string expected;
  int logged;  // lines of the encoding's format message
};

// A bad continuation byte is logged, but its low six bits are still used: C3 41 gives (3 << 6) | 1
// = 0xC1, and E2 28 A1 gives 0x2000 + 0xA00 + 0x21 = 0x2A21. A sequence cut off by the end of the
// range gives no unit, even if its other bytes stand right behind the range. The form C0 80 is
// taken as the unit 0 without a log line. For F0 9F 98 80 the four bytes are logged one by one and
// skipped.
TEST_F(StringTest, Utf8DecodesAndLogsMalformedInputWithoutReadingPastTheRange) {
  const DecodeCase cases[] = {
      {{0x41, 0x7F}, 0, -1, u"A\u007f", 0},
      {{0xC3, 0xA9}, 0, -1, u"\u00e9", 0},
      {{0xC0, 0x80}, 0, -1, std::u16string(1, u'\0'), 0},
      {{0xE2, 0x82, 0xAC, 0x21}, 0, -1, u"\u20ac!", 0},
      {{0xEF, 0xBF, 0xBF}, 0, -1, u"\uffff", 0},
      {{0x80, 0x41}, 0, -1, u"A", 1},  // a lone continuation byte is skipped
      {{0x41, 0xC3}, 0, -1, u"A", 1},  // cut off at the end: dropped
      {{0x41, 0xE2, 0x82}, 0, -1, u"A", 1},
      {{0xC3, 0x41}, 0, -1, u"\u00c1", 1},  // a bad continuation keeps its unit
      {{0xE2, 0x28, 0xA1}, 0, -1, u"\u2a21", 1},
      {{0xF0, 0x9F, 0x98, 0x80}, 0, -1, u"", 4},  // four-byte forms are not read
      {{0xFF, 0x41}, 0, -1, u"A", 1},
      {{0x78, 0xC3, 0xA9, 0x79}, 1, 2, u"\u00e9", 0},
      {{0x78, 0xC3, 0xA9, 0x79}, 1, 1, u"", 1},  // the continuation lies beyond the range
      {{0x78, 0xE2, 0x82, 0xAC}, 1, 2, u"", 1},
  };
  for (const DecodeCase& c : cases) {
    ByteArray* b = bytes(c.bytes);
    testing::internal::CaptureStdout();
    String* s = newStringFromBytes(b, c.offset, c.count < 0 ? b->m_length - c.offset : c.count,
                                   TextEncoding::kUtf8);
    std::string log = testing::internal::GetCapturedStdout();
    SCOPED_TRACE(testing::Message()
                 << "first byte " << c.bytes[0] << ", " << c.bytes.size() << " bytes");
    expectWellFormed(s, c.expected);
    EXPECT_EQ(occurrences(log, "UTFDataFormatException\nstacktrace:\n"), c.logged);
  }
}

// The two bytes of a double-byte character become one unit, lead byte high, with no mapping to
// Unicode: 82 A0 gives 0x82A0. In these rows 81, 82, 9F, E0 and FF act as lead bytes, while A0, A1
// and DF stand alone.
TEST_F(StringTest, ShiftJisKeepsDoubleByteCodesAndDropsACutOffLead) {
  const DecodeCase cases[] = {
      {{0x41, 0x7F}, 0, -1, u"A\u007f", 0},
      {{0x82, 0xA0}, 0, -1, u"\u82a0", 0},
      {{0x81, 0x40, 0x41}, 0, -1, u"\u8140A", 0},
      {{0x9F, 0xFC}, 0, -1, u"\u9ffc", 0},
      {{0xE0, 0x40}, 0, -1, u"\ue040", 0},
      {{0xFF, 0x00}, 0, -1, u"\uff00", 0},
      {{0xA0, 0xA1, 0xDF}, 0, -1, u"\u00a0\u00a1\u00df", 0},  // single-byte kana
      {{0x41, 0x82}, 0, -1, u"A", 1},
      {{0x82, 0xA0, 0x41}, 0, 1, u"", 1},  // the trail byte lies beyond the range
  };
  for (const DecodeCase& c : cases) {
    ByteArray* b = bytes(c.bytes);
    testing::internal::CaptureStdout();
    String* s = newStringFromBytes(b, c.offset, c.count < 0 ? b->m_length - c.offset : c.count,
                                   TextEncoding::kShiftJis);
    std::string log = testing::internal::GetCapturedStdout();
    SCOPED_TRACE(testing::Message()
                 << "first byte " << c.bytes[0] << ", " << c.bytes.size() << " bytes");
    expectWellFormed(s, c.expected);
    EXPECT_EQ(occurrences(log, "SJISDataFormatException\nstacktrace:\n"), c.logged);
  }
}

TEST_F(StringTest, EncodingsRoundTrip) {
  // Latin-1: every byte value through a string and back.
  ByteArray* all = newByteArray(256);
  for (int i = 0; i < 256; ++i) (*all)[i] = (jbyte)i;
  String* latin = newStringFromBytes(all, 0, 256, TextEncoding::kLatin1);
  ByteArray* back = latin->getBytes();
  ASSERT_EQ(back->m_length, 256);
  // Units must come out as 0 to 255: a byte such as 0xE9 that kept its sign would give 0xFFE9.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(latin->charAt(i), i);
  for (int i = 0; i < 256; ++i) ASSERT_EQ((*back)[i], (*all)[i]);

  // UTF-8: every unit from 1 to 0xFFFF in its one-, two- or three-byte form, far beyond the
  // decoders' first buffer.
  std::vector<int> encoded;
  // Runs over units and not code points, so 0xD800 to 0xDFFF are encoded as three bytes like their
  // neighbours and expected back unchanged. The input comes to 127 + 1920 * 2 + 63488 * 3 = 194431
  // bytes.
  for (int c = 1; c <= 0xFFFF; ++c) {
    if (c < 0x80) {
      encoded.push_back(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
      encoded.push_back(0xC0 | (c >> 6));
      encoded.push_back(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC.
      encoded.push_back(0xE0 | (c >> 12));
      encoded.push_back(0x80 | ((c >> 6) & 0x3F));
      encoded.push_back(0x80 | (c & 0x3F));
    }
  }
  ByteArray* utf8 = bytes(encoded);
  String* s = newStringFromBytes(utf8, 0, utf8->m_length, TextEncoding::kUtf8);
  ASSERT_EQ(s->length(), 0xFFFF);
  // The encoding loop started at 1, so unit c stands at index c - 1. ASSERT stops at the first
  // mismatch, where EXPECT could print thousands.
  for (int c = 1; c <= 0xFFFF; ++c) ASSERT_EQ(s->charAt(c - 1), c);
  EXPECT_EQ(s->m_chars[0xFFFF], 0);
}

// Lays the buffer heap out so that the next allocation of more than 200 bytes must compact it,
// moving the block of the object made by makeMoved into the spare fragment:
//   [made first][gap 96][moved block][gap 96][pinned][spare 120][pinned rest]
// makeFirst runs before the layout is built (its blocks come first); both answer the object.
template <class First, class Moved>
void layOutForOneMove(VirtualMemoryManager* heap, First makeFirst, Moved makeMoved) {
  // The order of the calls fixes the layout, so makeMoved has to take its block between the two
  // gaps.
  makeFirst();
  void* gap1 = qxl_malloc(80);
  makeMoved();
  void* gap2 = qxl_malloc(80);
  // Stays allocated between the second gap and the spare block. Without it the two would merge
  // when freed into 96 + 120 = 216 bytes, and the pieces would no longer have the intended sizes.
  qxl_malloc(8);
  void* spare = qxl_malloc(104);
  ASSERT_NE(heap->m_head, nullptr);
  // Takes the free block at the head whole, header included, so that the space freed below is what
  // the next allocation has to work with.
  qxl_malloc((size_t)(heap->m_head->m_size - kBufferHeapHeader));
  ASSERT_EQ(heap->m_head, nullptr) << "the buffer heap is full";
  // These frees give back 312 bytes, but in pieces of 96, 96 and 120. Moving the block between the
  // gaps into the piece of 120 joins the gaps and its old place into one run.
  qxl_free(gap1);
  qxl_free(gap2);
  qxl_free(spare);
}

class StringCompactionTest : public StringTest {
 protected:
  void SetUp() override {
    StringTest::SetUp();
    // A small buffer heap makes the layout exact; the stress mode would rearrange it.
    m_stress = gcStressMode();
    setGcStressMode(false);
    replaceBufferHeap(1024);
  }
  // Puts the saved mode back, so the setting does not carry over to tests run later in the same
  // process.
  void TearDown() override {
    StringTest::TearDown();
    setGcStressMode(m_stress);
  }
  bool m_stress = false;
};

TEST_F(StringCompactionTest, DecodingReadsTheBytesWhereTheCompactionPutThem) {
  // The scratch buffer (64 units) must grow to 128 units in the middle of decoding 96 bytes;
  // no free fragment holds that, so the growth compacts the heap and moves the array's body.
  std::u16string expected;
  for (int i = 0; i < 96; ++i) expected += (char16_t)('A' + i % 26);
  ByteArray* source = nullptr;
  // The first block's 64 units take 63 characters and the terminator, too few for 96. The text
  // needs 97 units, so doubling gives 128; those 256 bytes are more than any single free piece
  // holds.
  layOutForOneMove(
      context()->m_bufferHeap, [&] { context()->m_extraRoot = newStringBuffer(64); },
      [&] {
        // The body of 96 bytes and its header fit the spare piece of 120. The array is handed out
        // through the captured source so that the test can look at it after the move.
        source = newByteArray(96);
        for (int i = 0; i < 96; ++i) (*source)[i] = (jbyte)expected[i];
      });
  void* before = source->m_body;
  testing::internal::CaptureStdout();
  String* s = newStringFromBytes(source, 0, 96, TextEncoding::kUtf8);
  testing::internal::GetCapturedStdout();
  // If nothing moved, a decoder that kept an old address would pass as well, so the move itself is
  // checked.
  EXPECT_NE(source->m_body, before) << "the layout did not force a move";
  EXPECT_EQ(text(s), expected);
}

}  // namespace
