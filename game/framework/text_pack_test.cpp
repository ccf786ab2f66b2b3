// Tests of the text pack: the UTF-8 decoder, loading stored and compressed text packs, damaged
// tables, text ids outside the pack, and the bundled text pack read back from data.bar.
#include "game/framework/text_pack.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/framework/pack_reader.h"
#include "game/framework/testing/pack_files.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/byte_array_stream.h"
#include "runtime/constants.h"
#include "runtime/statics.h"

using namespace packtest;

namespace {

using Units = std::u16string;

// A null String gives an empty result, because the loop condition tests s first. An empty result
// therefore cannot tell null from an empty String, and the tests check for null separately where
// the difference matters.
Units unitsOf(String* s) {
  Units u;
  for (jint i = 0; s && i < s->length(); ++i) u += (char16_t)s->charAt(i);
  return u;
}

// A text-pack entry of the given UTF-8 texts.
Bytes textEntry(const std::vector<std::string>& texts) {
  // The end offset of a text is the body size right after it is appended. For "a", "", "" the
  // three ends are 1, 1, 1, so texts 1 and 2 end where they start.
  Bytes head, body;
  putU32(head, (uint32_t)texts.size());
  for (const std::string& t : texts) {
    body.insert(body.end(), t.begin(), t.end());
    putU32(head, (uint32_t)body.size());
  }
  return cat(head, body);
}

class TextPackTest : public PackFixture {
 protected:
  StaticClass* s() { return getStatics(); }
  void load(const char* pack, jint index) { cGameTexts::loadTextPack(str(pack), index); }
};

// When malformed is set, expected is not compared. The result is then recognised only by being the
// constant's own String object.
struct Utf8Case {
  const char* name;
  Bytes bytes;
  Units expected;
  bool malformed;
};

// The truncated three-byte lead is expected to go through the two-byte formula: (0xE2 & 0x1F) << 6
// | (0x82 & 0x3F) is 2 * 64 + 2 = 0x82. The overlong case needs Units(1, 0), because a literal
// holding only a zero unit would be read as an empty string.
const Utf8Case kUtf8Cases[] = {
    {"ascii", {'A', 'b', ' ', '1'}, u"Ab 1", false},
    {"two bytes", {0xC3, 0xA9}, u"\u00E9", false},
    {"three bytes", {0xE2, 0x82, 0xAC}, u"\u20AC", false},
    {"mixed", {'5', 0xE2, 0x82, 0xAC, '!', 0xC3, 0xBC}, u"5\u20AC!\u00FC", false},
    {"three-byte lead at the end reads as two", {'x', 0xE2, 0x82}, u"x\u0082", false},
    {"byte-order sign kept", {0xEF, 0xBB, 0xBF, 'a'}, u"\uFEFFa", false},
    {"overlong form accepted", {0xC0, 0x80}, Units(1, 0), false},
    {"empty", {}, u"", false},
    {"lone continuation byte", {'a', 0x80}, u"", true},
    {"two-byte lead cut off", {0xC3}, u"", true},
    {"three-byte lead without continuations", {0xE2, 0x28, 0xA1}, u"", true},
    {"four-byte sequence", {0xF0, 0x9F, 0x98, 0x80}, u"", true},
};

TEST_F(TextPackTest, DecodesUtf8AsTheGameDoes) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    // Framed by bytes that are not part of the range.
    Bytes framed = cat(cat({0xFF, 0xFF}, c.bytes), {0xFF});
    // The offset 2 skips the leading filler. 0xFF occurs in no valid UTF-8 sequence, so a decoder
    // that strayed out of the range would turn a well-formed case into a malformed one.
    String* got = cGameTexts::decodeUtf8(byteArrayOf(framed), 2, (jint)c.bytes.size());
    // This holds for the zero-length range too: the decoder gives an empty String there, whereas
    // getString answers null for an empty text.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got == getConstString(kMalformedTextConstant), c.malformed);
    if (!c.malformed) {
      EXPECT_EQ(unitsOf(got), c.expected);
    }
  }
  // A range outside the array decodes nothing.
  std::string log = logged([] {
    // The range starts at 1 and ends at 3 in an array of two bytes. The null array in the next
    // check is refused even though its range is empty.
    EXPECT_EQ(cGameTexts::decodeUtf8(byteArrayOf({'a', 'b'}), 1, 2), getConstString(46));
    EXPECT_EQ(cGameTexts::decodeUtf8(nullptr, 0, 0), getConstString(46));
  });
  EXPECT_NE(log.find("outside"), std::string::npos) << log;
}

// The euro sign and the "5" are separate literals because a hex escape takes in every hex digit
// that follows, so "\xAC5" would be one escape. Text 1 is empty and text 5 has a lone continuation
// byte.
const std::vector<std::string> kTexts = {"Hello", "", "Caf\xC3\xA9", "\xE2\x82\xAC" "5", "two\nlines",
                                         "bad \x80 byte"};

TEST_F(TextPackTest, LoadsStoredAndCompressedPacks) {
  // Both entries hold the same texts, so one set of expectations covers the unpacking path at
  // index 0 and the direct path at index 1.
  addPack("t", {compressed(textEntry(kTexts)), stored(textEntry(kTexts))});
  for (jint index : {0, 1}) {
    SCOPED_TRACE(index);
    load("t", index);
    ASSERT_EQ(s()->s_textCount, (jint)kTexts.size());
    ASSERT_NE(s()->s_texts, nullptr);
    // Once every text is decoded the raw table must be gone. The null pack stream shows that
    // loading also leaves no file open.
    EXPECT_EQ(s()->s_textOffsets, nullptr);
    EXPECT_EQ(s()->s_textBytes, nullptr);
    EXPECT_EQ(s()->s_packStream, nullptr);
    EXPECT_EQ(unitsOf(cGameTexts::getString(0)), u"Hello");
    EXPECT_EQ(cGameTexts::getString(1), nullptr);
    EXPECT_EQ(unitsOf(cGameTexts::getString(2)), u"Caf\u00E9");
    EXPECT_EQ(unitsOf(cGameTexts::getString(3)), u"\u20AC5");
    EXPECT_EQ(unitsOf(cGameTexts::getString(4)), u"two\nlines");
    // A malformed text is replaced on its own; its neighbours still decode normally.
    EXPECT_EQ(cGameTexts::getString(5), getConstString(kMalformedTextConstant));
    EXPECT_EQ(cGameTexts::getString(2), cGameTexts::getString(2));
  }
}

TEST_F(TextPackTest, IdsOutsideTheTextsAnswerNull) {
  // Before any pack is loaded, and after.
  std::string log = logged([] { EXPECT_EQ(cGameTexts::getString(0), nullptr); });
  EXPECT_NE(log.find("text id 0 is outside the 0 loaded texts"), std::string::npos) << log;
  addPack("t", {stored(textEntry(kTexts))});
  load("t", 0);
  // With six texts the valid ids are 0 to 5, so these are the id just below the range, the id just
  // above it and one far outside.
  for (jint id : {-1, 6, 425}) {
    log = logged([&] { EXPECT_EQ(cGameTexts::getString(id), nullptr); });
    EXPECT_NE(log.find("is outside the 6 loaded texts"), std::string::npos) << log;
  }
  // Asked again (as a painter does every frame), a bad id is not logged again.
  log = logged([] { EXPECT_EQ(cGameTexts::getString(6), nullptr); });
  // Id 6 was logged in the loop and 425 was asked after it, so staying silent here takes more than
  // remembering the latest bad id.
  EXPECT_EQ(log, "");
  EXPECT_EQ(cGameTexts::getString(0x7FFFFFFF), nullptr);
}

TEST_F(TextPackTest, EmptyPacksAndTextsAndReplacingThePack) {
  addPack("t", {stored(textEntry({})), stored(textEntry({"a", "", ""})), stored(textEntry({"b"}))});
  load("t", 0);
  EXPECT_EQ(s()->s_textCount, 0);
  // A loaded pack without texts has an array of length 0. That differs from the cleared state
  // checked at the end of this test, where s_texts is null.
  ASSERT_NE(s()->s_texts, nullptr);
  EXPECT_EQ(s()->s_texts->m_length, 0);
  load("t", 1);
  EXPECT_EQ(unitsOf(cGameTexts::getString(0)), u"a");
  EXPECT_EQ(cGameTexts::getString(1), nullptr);
  EXPECT_EQ(cGameTexts::getString(2), nullptr);
  load("t", 2);
  EXPECT_EQ(s()->s_textCount, 1);
  EXPECT_EQ(unitsOf(cGameTexts::getString(0)), u"b");
  cGameTexts::clearTexts();
  EXPECT_EQ(s()->s_texts, nullptr);
  EXPECT_EQ(s()->s_textCount, 0);
}

TEST_F(TextPackTest, ATableNotYetDecodedDecodesOnEveryCall) {
  addPack("t", {stored(textEntry(kTexts))});
  cGamePacks::openPack(str("t"));
  // Seeking has to come before the table is read: it places the pack stream at the entry and
  // supplies the size that readTextTable checks against.
  jint size = cGamePacks::seekPackEntry(0);
  Bytes entry = textEntry(kTexts);
  // The whole entry is consumed: 4 bytes of count, 6 * 4 bytes of offsets and 33 bytes of text, 61
  // in all.
  EXPECT_EQ(cGameTexts::readTextTable(s()->s_packStream, size), (jint)entry.size());
  ASSERT_EQ(s()->s_texts, nullptr);
  String* first = cGameTexts::getString(2);
  String* second = cGameTexts::getString(2);
  // Nothing is cached before decodeAllTexts runs, so two calls give equal texts in different
  // String objects.
  EXPECT_NE(first, second);
  EXPECT_EQ(unitsOf(first), unitsOf(second));
  EXPECT_EQ(cGameTexts::getString(1), nullptr);
}

struct DamagedTableCase {
  const char* name;
  Bytes entry;
  bool compress;
  const char* logged;
};

TEST_F(TextPackTest, DamagedTablesLoadNoTexts) {
  // The ends are written exactly as given, with no check against the text, which is what lets a
  // case contradict itself.
  auto entry = [](uint32_t count, std::vector<uint32_t> ends, const char* text) {
    Bytes b;
    putU32(b, count);
    for (uint32_t e : ends) putU32(b, e);
    return cat(b, Bytes(text, text + strlen(text)));
  };
  // Counts and ends are signed when read, so 0xFFFFFFFF is -1. In the unpacked case a count of 3
  // needs 4 + 12 bytes before any text, but the entry has only 11. In the falling case text 1
  // would run from 3 back to 2.
  const DamagedTableCase cases[] = {
      {"negative count", entry(0xFFFFFFFFu, {}, ""), false, "do not fit"},
      {"count beyond the entry", entry(0x10000000u, {1, 2}, "ab"), false, "do not fit"},
      {"count beyond the unpacked entry", entry(3, {1}, "abc"), true, "do not fit"},
      {"ends fall", entry(2, {3, 2}, "abc"), false, "outside"},
      {"end beyond the entry", entry(1, {50}, "abc"), false, "outside"},
      {"negative end", entry(1, {0xFFFFFFFFu}, "abc"), true, "outside"},
      {"count cut short", {1, 0}, false, "cut short"},
      {"count cut short, unpacked", {1, 0, 0}, true, "cut short"},
  };
  for (const DamagedTableCase& c : cases) {
    SCOPED_TRACE(c.name);
    addPack("t", {stored(textEntry({"kept?"})), c.compress ? compressed(c.entry) : stored(c.entry)});
    // Each case writes pack t anew, so another name is opened in between before load asks for t
    // again.
    logged([&] { cGamePacks::openPack(str("none")); });
    load("t", 0);
    // A good table is loaded first, so the checks below prove that a failed load clears the
    // earlier texts instead of keeping them.
    ASSERT_EQ(s()->s_textCount, 1);
    std::string log = logged([&] { load("t", 1); });
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(s()->s_textCount, 0);
    EXPECT_EQ(s()->s_texts, nullptr);
    EXPECT_EQ(s()->s_textOffsets, nullptr);
    EXPECT_EQ(s()->s_textBytes, nullptr);
    logged([] { EXPECT_EQ(cGameTexts::getString(0), nullptr); });
  }
  // A missing entry or pack loads nothing either.
  std::string log = logged([&] { load("t", 7); });
  EXPECT_NE(log.find("not loaded"), std::string::npos) << log;
  log = logged([&] { load("missing", 0); });
  EXPECT_NE(log.find("not loaded"), std::string::npos) << log;
}

// ---- the bundled text pack ----

// An independent reading of the bundled pack's entry 0: the part-0 file parsed here, the entry
// unpacked by liblzma when compressed, and the UTF-8 decoded by the standard rules.
std::vector<Units> independentTexts(const Bytes& file) {
  auto u16 = [&](size_t at) { return (uint32_t)(file[at] | file[at + 1] << 8); };
  auto u32 = [&](const Bytes& b, size_t at) {
    // The top byte is cast before the shift, since a value of 0x80 or more shifted by 24 would
    // reach the sign bit of int.
    return (uint32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
  };
  // The offset table follows a 4-byte head and a run of 16-bit values whose number is stored at
  // byte 2; with one such value it starts at byte 6. Entry 0 lies between the first two offsets.
  size_t table = 4 + 2 * u16(2);
  uint32_t begin = u32(file, table), end = u32(file, table + 4);
  Bytes entry(file.begin() + begin, file.begin() + end);
  Bytes content(entry.begin() + 1, entry.end());
  // The first byte of an entry is a marker, not content, and values from 127 up mean that the rest
  // is compressed.
  if (entry[0] >= 127) content = liblzmaDecode(content);
  uint32_t count = u32(content, 0);
  std::vector<Units> texts;
  uint32_t start = 0;
  const size_t base = 4 + 4 * (size_t)count;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t stop = u32(content, 4 + 4 * i);
    Units u;
    // p advances by the length of each sequence. Lead bytes from 0xE0 up count as three-byte ones
    // and continuations are not checked, so this reading relies on well-formed texts.
    for (size_t p = base + start; p < base + stop;) {
      uint8_t c = content[p];
      int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
      uint32_t v = n == 1 ? c : n == 2 ? c & 0x1F : c & 0x0F;
      for (int k = 1; k < n; ++k) v = v << 6 | (content[p + k] & 0x3F);
      u += (char16_t)v;
      p += n;
    }
    texts.push_back(u);
    start = stop;
  }
  return texts;
}

class TextPackBundledTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before the runtime exists. GoogleTest still calls TearDown after a
    // skip, which is why that method checks context() first.
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    RuntimeFixture::SetUp();
    // The archive is read only once the runtime is up, when the statics it fills are roots.
    setResourceOpener(getResourceAsStream);
    // The output of loading the constants is captured only to discard it. The capture must end
    // before another begins, as GoogleTest allows one stdout capture at a time.
    testing::internal::CaptureStdout();
    loadConstants(getStatics());
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    if (!context()) return;
    RuntimeFixture::TearDown();
    setResourceOpener(nullptr);
  }
};

TEST_F(TextPackBundledTest, TheBundledTextPackLoads) {
  String* name = getConstString(268);
  ASSERT_GT(name->length(), 0);
  ByteArray* raw = readAllBytes(getResourceAsStream(name));
  ASSERT_NE(raw, nullptr);
  std::vector<Units> expected = independentTexts(bytesOf(raw));
  ASSERT_FALSE(expected.empty());

  std::string log = logged([&] { cGameTexts::loadTextPack(name, 0); });
  EXPECT_EQ(log, "");
  ASSERT_EQ(getStatics()->s_textCount, (jint)expected.size());
  jint shown = 0;
  for (jint id = 0; id < (jint)expected.size(); ++id) {
    String* text = cGameTexts::getString(id);
    if (expected[id].empty()) {
      EXPECT_EQ(text, nullptr) << id;
      continue;
    }
    ASSERT_NE(text, nullptr) << id;
    EXPECT_NE(text, getConstString(kMalformedTextConstant)) << id;
    EXPECT_EQ(unitsOf(text), expected[id]) << id;
    shown++;
  }
  // Without this a pack of nothing but empty texts would pass, since the loop accepts null for
  // each of them.
  EXPECT_GT(shown, 0);
}

}  // namespace
