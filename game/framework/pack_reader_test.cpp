// Tests of the pack reader: packs of one and several parts written here, entries stored and
// compressed by liblzma, the forward-only stream and its reopening, and damaged packs and entries.
#include "game/framework/pack_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "game/framework/testing/pack_files.h"
#include "runtime/byte_array_stream.h"
#include "runtime/statics.h"

using namespace packtest;

namespace {

// The three shapes of test data: kText repeats a few words, kRandom hardly compresses at all, and
// kRuns is long stretches of one byte value, so the decoder meets matches, plain literals and long
// repeats.
enum class Kind { kText, kRandom, kRuns };

// Builds size bytes from a generator seeded with seed, so a failing case can be run again with the
// same data. The loop adds whole words or runs and may overshoot; the final resize cuts the
// excess. For size 0 the loop never runs and the result is empty.
Bytes makeData(Kind kind, size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes data;
  static const char* const words[] = {"bubble ", "level ", "score ", "the ", "aim ", "combo\n"};
  while (data.size() < size) {
    if (kind == Kind::kText) {
      const char* w = words[rng() % 6];
      data.insert(data.end(), w, w + strlen(w));
    } else if (kind == Kind::kRandom) {
      data.push_back((uint8_t)rng());
    } else {
      data.insert(data.end(), 1 + rng() % 200, (uint8_t)(rng() % 3));
    }
  }
  data.resize(size);
  return data;
}

// Byte i is seed + 7 * i modulo 256, so pattern(40, 1) starts 1, 8, 15. As 7 is odd, the values
// repeat only after 256 bytes, and content read from a slightly wrong position differs from what
// is expected.
Bytes pattern(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = (uint8_t)(seed + i * 7);
  return b;
}

// The characters of s without the closing zero: "zero" gives 4 bytes, the size the positioning
// test expects for entry 0.
Bytes textBytes(const char* s) { return Bytes(s, s + strlen(s)); }

class PackReaderTest : public PackFixture {
 protected:
  StaticClass* s() { return getStatics(); }
  ByteArray* read(jint index) { return cGamePacks::readPackEntry(index); }
  void open(const char* name) { cGamePacks::openPack(str(name)); }
};

// Ten entries over three parts: stored, empty, flag 126 (stored), flag 127 (compressed), the
// first entry of part 1, flag 255, an empty entry, the first of part 2 (longer than the skip
// buffer), and two more.
struct MultiPart {
  // contents[i] is what reading entry i must give; entries[i] is the same data as it lies in the
  // pack, with its flag byte and, where chosen, compressed. The two lists must stay in step.
  std::vector<Bytes> contents;
  std::vector<Bytes> entries;
  MultiPart() {
    contents = {textBytes("zero"),     {},
                pattern(40, 1),        makeData(Kind::kText, 3000, 1),
                textBytes("part one"), makeData(Kind::kRuns, 5000, 2),
                {},                    pattern(700, 3),
                pattern(1, 4),         makeData(Kind::kRandom, 900, 5)};
    // The flags sit on the borders of the two ranges: 126 is the highest stored value, 127 the
    // lowest compressed one and 255 the highest. With the part firsts {0, 4, 7} used by the tests,
    // part 0 holds entries 0..3, part 1 holds 4..6 and part 2 holds 7..9.
    entries = {stored(contents[0]),       empty(),
               stored(contents[2], 126),  compressed(contents[3], 127),
               stored(contents[4], 5),    compressed(contents[5], 255),
               empty(),                   stored(contents[7]),
               stored(contents[8], 0x7E), compressed(contents[9])};
  }
};

struct OrderCase {
  const char* name;
  std::vector<jint> order;
};

// The hopping order changes part at every step (4 is in part 1, 0 in part 0, 7 in part 2 and so
// on). In the repeated order each second read finds the start of its entry already behind the
// stream.
const OrderCase kOrders[] = {
    {"forward", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"backward", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    {"hopping", {4, 0, 7, 3, 9, 5, 2, 8, 1, 6}},
    {"repeated", {3, 3, 7, 7, 0, 0, 5, 5}},
};

TEST_F(PackReaderTest, MultiPartPackReadsEveryEntryInAnyOrder) {
  MultiPart pack;
  addPack("p", pack.entries, {0, 4, 7});
  for (const OrderCase& c : kOrders) {
    SCOPED_TRACE(c.name);
    open("p");
    for (jint index : c.order) {
      ByteArray* got = read(index);
      ASSERT_NE(got, nullptr) << "entry " << index;
      EXPECT_EQ(bytesOf(got), pack.contents[index]) << "entry " << index;
    }
    // Closing drops only the stream. The next open("p") therefore changes nothing, and the next
    // order starts from the part and table where this one ended.
    cGamePacks::closeResourceStream();
  }
}

TEST_F(PackReaderTest, PositioningReportsSizeAndCompression) {
  MultiPart pack;
  addPack("p", pack.entries, {0, 4, 7});
  open("p");
  struct Row { jint index; jint size; bool compressed; };
  const Row rows[] = {{0, 4, false}, {1, 0, false}, {2, 40, false}, {4, 8, false},
                      {6, 0, false}, {8, 1, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(cGamePacks::seekPackEntry(r.index), r.size) << r.index;
    EXPECT_EQ(s()->s_packEntryCompressed != 0, r.compressed) << r.index;
  }
  // For a compressed entry the reported size is that of the packed content, 13-byte header
  // included, not the unpacked size. Only the flag byte is taken off.
  for (jint index : {3, 5, 9}) {
    EXPECT_EQ(cGamePacks::seekPackEntry(index), (jint)pack.entries[index].size() - 1);
    EXPECT_TRUE(s()->s_packEntryCompressed);
  }
  // An empty entry reads as an empty array, not as null.
  ByteArray* emptyEntry = read(1);
  // Entry 9 has just left s_packEntryCompressed set, so this also checks that an empty entry is
  // not handed to the LZMA decoder because of the entry before it.
  ASSERT_NE(emptyEntry, nullptr);
  EXPECT_EQ(emptyEntry->m_length, 0);
}

// Reads the entries in order from a freshly opened pack and states how often each part file must
// have been opened by then.
struct ReopenCase {
  const char* name;
  std::vector<jint> order;
  int part0Opens, part1Opens, part2Opens;
};

// Opening the pack already opens part 0 once for its header, so part0Opens is at least 1 even when
// only part 1 is read. {3, 2} needs a second opening because entry 2 lies behind the stream, and
// {2, 2} does too because the first read leaves the stream at the end of entry 2.
const ReopenCase kReopens[] = {
    {"forward in part 0", {0, 2, 3}, 1, 0, 0},
    {"backward in part 0", {3, 2}, 2, 0, 0},
    {"the same entry twice", {2, 2}, 2, 0, 0},
    {"first entry of part 1", {4}, 1, 1, 0},
    {"forward in part 1", {4, 5, 6}, 1, 1, 0},
    {"backward in part 1", {6, 5}, 1, 2, 0},
    {"back to part 0", {4, 0}, 2, 1, 0},
    {"across all parts", {0, 4, 7, 9}, 1, 1, 1},
};

TEST_F(PackReaderTest, ReopensAFileOnlyToGoBackOrToChangePart) {
  MultiPart pack;
  addPack("p", pack.entries, {0, 4, 7});
  for (const ReopenCase& c : kReopens) {
    SCOPED_TRACE(c.name);
    // The expected counts are per case, so the openings recorded for the case before must go
    // first.
    packtest::served().opens.clear();
    open("p");
    for (jint index : c.order) ASSERT_NE(read(index), nullptr) << index;
    EXPECT_EQ(opens("p"), c.part0Opens);
    EXPECT_EQ(opens("p.1"), c.part1Opens);
    EXPECT_EQ(opens("p.2"), c.part2Opens);
    // Forget the open pack, so the next case opens it afresh.
    logged([&] { open("other"); });
  }
}

TEST_F(PackReaderTest, ReopeningTheOpenPackKeepsItsTables) {
  MultiPart pack;
  addPack("p", pack.entries, {0, 4, 7});
  open("p");
  // Entry 5 lies in part 1, so the table and part number compared below are those of part 1, not
  // the ones openPack read.
  ASSERT_NE(read(5), nullptr);
  cGamePacks::closeResourceStream();
  EXPECT_EQ(s()->s_packStream, nullptr);
  EXPECT_EQ(s()->s_packStreamPos, 0);
  IntArray* table = s()->s_packOffsets;
  open("p");
  // The same array object, not just equal values, shows that the table was not read again.
  EXPECT_EQ(s()->s_packOffsets, table);
  EXPECT_EQ(s()->s_packPart, 1);
  EXPECT_EQ(opens("p"), 1);
  // The next read reopens the part last used, without reading its table again.
  EXPECT_EQ(bytesOf(read(6)), pack.contents[6]);
  // One opening for entry 5 and one for entry 6 after the close.
  EXPECT_EQ(opens("p.1"), 2);
  EXPECT_EQ(s()->s_packOffsets, table);
}

TEST_F(PackReaderTest, IndicesOutsideThePackGiveNoEntry) {
  addPack("p", {stored({1}), stored({2}), stored({3})}, {1, 2});  // entry 0 lies in no part
  open("p");
  // 3 is the first index past the end, and 0 lies before the first entry of part 0, which is 1.
  for (jint index : {-1, 3, 32767, 0}) {
    std::string log = logged([&] { EXPECT_EQ(read(index), nullptr) << index; });
    EXPECT_NE(log.find("has no entry"), std::string::npos) << log;
  }
  EXPECT_EQ(bytesOf(read(1)), Bytes{2});
  EXPECT_EQ(bytesOf(read(2)), Bytes{3});
  // With no pack open there is no entry either.
  logged([&] { open("missing"); });
  std::string log = logged([&] { EXPECT_EQ(read(0), nullptr); });
  EXPECT_NE(log.find("no pack is open"), std::string::npos) << log;
}

TEST_F(PackReaderTest, SkippingKeepsOneBuffer) {
  addPack("p", {stored(pattern(1000, 9)), stored({7}), stored(pattern(600, 1)), stored({8})});
  open("p");
  // Reaching entry 1 skips entry 0 with its flag byte, 1001 bytes: three full buffers of 256 and a
  // rest of 233. Reading entry 3 later skips 601 bytes, again more than one buffer.
  ASSERT_EQ(bytesOf(read(1)), Bytes{7});
  ByteArray* buffer = s()->s_packSkipBuffer;
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->m_length, 256);
  ASSERT_EQ(bytesOf(read(3)), Bytes{8});
  EXPECT_EQ(s()->s_packSkipBuffer, buffer);
}

// ---- LZMA entries made by liblzma ----

struct LzmaCase {
  const char* name;
  Kind kind;
  size_t size;
  uint32_t lc, lp, pb, dictionary;
};

// Each row keeps lc + lp at 4 or less, the most liblzma accepts. The 60000 bytes of runs against a
// dictionary of 4096 make the output many times longer than the window, and the last two rows
// cover the smallest outputs.
const LzmaCase kLzmaCases[] = {
    {"text_lc3_lp0_pb2", Kind::kText, 40000, 3, 0, 2, 1 << 16},
    {"text_lc0_lp2_pb0", Kind::kText, 20000, 0, 2, 0, 1 << 16},
    {"runs_lc1_lp1_pb1", Kind::kRuns, 60000, 1, 1, 1, 4096},
    {"random_lc4_lp0_pb4", Kind::kRandom, 5000, 4, 0, 4, 1 << 16},
    {"text_lc2_lp2_pb3", Kind::kText, 30000, 2, 2, 3, 1 << 20},
    {"one_byte", Kind::kText, 1, 3, 0, 2, 4096},
    {"no_bytes", Kind::kText, 0, 3, 0, 2, 4096},
};

TEST_F(PackReaderTest, LzmaEntriesDecodeToExactlyTheirInput) {
  std::vector<Bytes> data, entries;
  for (const LzmaCase& c : kLzmaCases) {
    data.push_back(makeData(c.kind, c.size, 77));
    // lzmaContent already gives the header and stream, so stored is used just to put a flag byte
    // in front; 0x80 lies in the compressed range.
    entries.push_back(stored(lzmaContent(data.back(), c.lc, c.lp, c.pb, c.dictionary), 0x80));
  }
  // Bytes 9..12 non-zero and a dictionary size below the output change nothing.
  Bytes odd = lzmaContent(data[0]);
  // In the 13-byte header, byte 0 holds the properties, 1..4 the dictionary size, 5..8 the low
  // half of the output size and 9..12 its high half. data[0] is 40000 bytes long, well above the
  // 4096 set here.
  setU32(odd, 9, 0x04030201u);
  setU32(odd, 1, 4096);
  data.push_back(data[0]);
  entries.push_back(stored(odd, 200));
  addPack("lz", entries, {0, 3});
  open("lz");
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i < std::size(kLzmaCases) ? kLzmaCases[i].name : "odd header");
    std::string log;
    ByteArray* got = nullptr;
    log = logged([&] { got = read((jint)i); });
    ASSERT_NE(got, nullptr) << log;
    EXPECT_EQ(log, "");
    // Compared inside EXPECT_TRUE so that a mismatch does not print tens of thousands of bytes.
    EXPECT_TRUE(bytesOf(got) == data[i]);
    // The statics must not keep the output or the input stream reachable once the entry has been
    // returned.
    EXPECT_EQ(s()->s_lzmaOut, nullptr);
    EXPECT_EQ(s()->s_lzmaIn, nullptr);
  }
}

// ---- damaged entries ----

struct DamagedEntryCase {
  const char* name;
  Bytes entry;
  const char* logged;
};

std::vector<DamagedEntryCase> damagedEntries() {
  Bytes data = makeData(Kind::kText, 8000, 3);
  Bytes good = lzmaContent(data);
  // Each change works on a fresh copy of the good content, so a row carries exactly one kind of
  // damage.
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return stored(b, 0x80);
  };
  // The properties byte is (pb * 5 + lp) * 9 + lc: 93 for lc 3, lp 0, pb 2, and at most 224, so
  // 225 is the first value out of range. An output size of 0xFFFFFFFF is -1 as a jint, while
  // 0x7FFFFFFF stays positive and must fail on the limit. Byte 13 is the first of the range-coded
  // stream, which is 0 in valid LZMA data.
  return {
      {"properties byte 225", with([](Bytes& b) { b[0] = 225; }), "properties byte 225"},
      {"shorter than the header", stored({93, 0, 0, 1, 0}, 0x80), "shorter than its 13-byte header"},
      {"only the flag byte", stored({}, 0xFF), "shorter than its 13-byte header"},
      {"negative output size", with([](Bytes& b) { setU32(b, 5, 0xFFFFFFFFu); }), "negative"},
      {"oversized output", with([](Bytes& b) { setU32(b, 5, 0x7FFFFFFFu); }), "beyond the limit"},
      {"stream cut short", with([](Bytes& b) { b.resize(b.size() / 2); }), "LZMA stream"},
      {"output beyond the stream", with([&](Bytes& b) { setU32(b, 5, (uint32_t)data.size() + 500); }),
       "LZMA stream"},
      {"bad first stream byte", with([](Bytes& b) { b[13] = 1; }), "does not start like"},
  };
}

TEST_F(PackReaderTest, DamagedLzmaEntriesGiveNullAndTheNextEntryStillReads) {
  for (const DamagedEntryCase& c : damagedEntries()) {
    SCOPED_TRACE(c.name);
    // The damaged entry appears twice, once with a good entry after it and once at the very end of
    // the file, where there are no further bytes to run into.
    addPack("d", {stored(textBytes("before")), c.entry, stored(textBytes("after")), c.entry});
    open("d");
    EXPECT_EQ(bytesOf(read(0)), textBytes("before"));
    std::string log = logged([&] { EXPECT_EQ(read(1), nullptr); });
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(bytesOf(read(2)), textBytes("after"));
    // The last entry of the file fails the same way.
    logged([&] { EXPECT_EQ(read(3), nullptr); });
    EXPECT_EQ(bytesOf(read(0)), textBytes("before"));
    EXPECT_EQ(s()->s_lzmaOut, nullptr);
    // openPack ignores the name of the pack already open. Without this switch the next case would
    // read its new file through the offset table of the old one.
    logged([&] { open("none"); });
  }
}

// ---- damaged and truncated packs ----

Bytes header(uint32_t entries, std::vector<uint32_t> firsts, std::vector<uint32_t> offsets) {
  // Writes the fields in file order without checking them, so the tables may contradict each
  // other. For one part and two entries the header takes 6 bytes and the offset table 12, which
  // makes 18 the lowest valid offset.
  Bytes b;
  putU16(b, entries);
  putU16(b, (uint32_t)firsts.size());
  for (uint32_t f : firsts) putU16(b, f);
  for (uint32_t o : offsets) putU32(b, o);
  return b;
}

struct DamagedPackCase {
  const char* name;
  Bytes file;  // empty: no such resource
  const char* logged;
};

// The part count bytes 0, 0x80 are -32768 as a signed 16-bit number. The offset 0x80000000 is
// likewise negative as a jint, so it is reported as falling. The zero bytes appended to some rows
// keep the file long enough for the intended check to fail, not an early end of file.
const DamagedPackCase kDamagedPacks[] = {
    {"missing", {}, "no such resource"},
    {"header cut short", {1, 0, 1}, "header is cut short"},
    {"no parts", header(1, {}, {}), "part count is below 1"},
    {"negative part count", {1, 0, 0, 0x80, 0, 0}, "part count is below 1"},
    {"part table cut short", {2, 0, 2, 0, 0, 0}, "part table is cut short"},
    {"part firsts fall", cat(header(4, {2, 1}, {}), Bytes(40)), "does not rise"},
    {"part first beyond the pack", cat(header(2, {0, 5}, {}), Bytes(40)), "does not rise"},
    {"offset table cut short", header(2, {0}, {18, 19}), "cut short"},
    {"offsets fall", cat(header(2, {0}, {18, 20, 19}), Bytes(4)), "before"},
    {"offset inside the table", cat(header(1, {0}, {10, 20}), Bytes(20)), "before"},
    {"offset beyond 2^31", cat(header(1, {0}, {14, 0x80000000u}), Bytes(4)), "before"},
};

TEST_F(PackReaderTest, DamagedPacksOpenNothing) {
  for (const DamagedPackCase& c : kDamagedPacks) {
    SCOPED_TRACE(c.name);
    // The served files outlast one round of the loop, so the file of the case before must be
    // removed or the "missing" row would find it.
    packtest::served().files.erase("bad");
    if (!c.file.empty()) packtest::served().files["bad"] = c.file;
    std::string log = logged([&] {
      open("bad");
      // The name has to be null after a failure; otherwise the next open("bad") would count as
      // already open and read nothing.
      EXPECT_EQ(s()->s_packName, nullptr);
      EXPECT_EQ(read(0), nullptr);
    });
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
  // A good pack opens after them.
  addPack("good", {stored({5})});
  open("good");
  EXPECT_EQ(bytesOf(read(0)), Bytes{5});
}

TEST_F(PackReaderTest, APartFileThatEndsEarlyIsDetected) {
  std::vector<Bytes> contents = {pattern(500, 1), pattern(500, 2), pattern(500, 3), pattern(5, 4)};
  auto files = buildPack("t", {stored(contents[0]), stored(contents[1]), stored(contents[2]),
                               stored(contents[3])},
                         {0, 3});
  // Part 0 ends in the middle of entry 1; part 1 is missing.
  files["t"].resize(files["t"].size() - 750);
  files.erase("t.1");
  addFiles(files);
  open("t");
  EXPECT_EQ(bytesOf(read(0)), contents[0]);
  std::string log = logged([&] { EXPECT_EQ(read(1), nullptr); });
  EXPECT_NE(log.find("ends early"), std::string::npos) << log;
  log = logged([&] { EXPECT_EQ(read(2), nullptr); });
  EXPECT_NE(log.find("cannot be reached"), std::string::npos) << log;
  log = logged([&] { EXPECT_EQ(read(3), nullptr); });
  EXPECT_NE(log.find("part 1 cannot be opened"), std::string::npos) << log;
  // Entry 0 must read again after part 1 failed to open, which means going back to part 0 and its
  // table.
  EXPECT_EQ(bytesOf(read(0)), contents[0]);
}

struct FailureCase {
  const char* name;
  size_t failAt;  // byte of part 0 whose read fails once
  jint firstRead;
};

TEST_F(PackReaderTest, AFailedReadGivesNoEntryAndLaterReadsRecover) {
  std::vector<Bytes> contents = {pattern(300, 1), makeData(Kind::kText, 2000, 8), pattern(40, 2)};
  std::vector<Bytes> entries = {stored(contents[0]), compressed(contents[1]), stored(contents[2])};
  addPack("f", entries);
  // The header takes 6 bytes and the table of four offsets 16, so entry 0 starts at 22 and entry 1
  // at 22 + 301 = 323.
  const size_t entry0 = 6 + 16, entry1 = entry0 + entries[0].size(), entry2 = entry1 + entries[1].size();
  // A failed read of one byte answers 0, which as a flag would mean a stored entry; the second row
  // makes sure that the packed bytes are not returned as content. In the third, 100 bytes in is
  // past the flag byte and the 13-byte header, so the failure comes during decoding.
  const FailureCase cases[] = {
      {"while skipping to entry 1", entry0 + 150, 1},
      {"at the flag byte of entry 1", entry1, 1},
      {"inside compressed entry 1", entry1 + 100, 1},
      {"inside stored entry 2", entry2 + 3, 2},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    open("f");
    packtest::served().failOnceAt["f"] = c.failAt;
    logged([&] { EXPECT_EQ(read(c.firstRead), nullptr); });
    // Starting again at entry 0 forces the stream back to the front of the file, and the failure
    // happens only once, so all three entries must now be right.
    for (jint i = 0; i < 3; ++i) EXPECT_EQ(bytesOf(read(i)), contents[i]) << i;
    logged([&] { open("none"); });
  }
}

// ---- the little-endian stream readers ----

TEST_F(PackReaderTest, StreamReadersDetectTheEndOfTheirStream) {
  struct Row { Bytes bytes; int width; jint value; bool ends; };
  // 0xFFFF must come out as 65535, without sign extension, while four 0xFF bytes are -1. In the
  // rows that end early the value is 0, which could also be real data, so only the pending
  // exception tells the two apart.
  const Row rows[] = {
      {{0x34, 0x12}, 2, 0x1234, false},      {{0xFF, 0xFF}, 2, 65535, false},
      {{0x78, 0x56, 0x34, 0x12}, 4, 0x12345678, false},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 4, -1, false}, {{0x34}, 2, 0, true},
      {{1, 2, 3}, 4, 0, true},               {{}, 1, 0, true},
  };
  for (const Row& r : rows) {
    java_io_ByteArrayInputStream* in = newByteArrayInputStream(byteArrayOf(r.bytes));
    s()->s_arrayBytesRead = 0;
    jint v = r.width == 1 ? cGamePacks::readStreamU8(in)
             : r.width == 2 ? cGamePacks::readStreamU16(in) : cGamePacks::readStreamI32(in);
    EXPECT_EQ(v, r.value);
    EXPECT_EQ(getPendingException() != nullptr, r.ends);
    if (r.ends) {
      EXPECT_TRUE(instanceOf(getPendingException(), kClass_java_io_EOFException));
    }
    // A pending exception would otherwise carry over into the next row and spoil its check.
    clearPendingException();
    // Bytes taken before the end count too: three bytes read for a four-byte value add 3.
    EXPECT_EQ(s()->s_arrayBytesRead, (jint)r.bytes.size());
  }
  // readStreamByte answers -1 at the end and counts only real bytes.
  java_io_ByteArrayInputStream* in = newByteArrayInputStream(byteArrayOf({200}));
  s()->s_arrayBytesRead = 0;
  EXPECT_EQ(cGamePacks::readStreamByte(in), 200);
  EXPECT_EQ(cGamePacks::readStreamByte(in), -1);
  EXPECT_EQ(s()->s_arrayBytesRead, 1);
}

TEST_F(PackReaderTest, ReadStreamFullyStopsAtTheEndOfTheStream) {
  // A byte-array stream answers -1 at its end; the loop must end there instead of going on.
  ByteArray* buffer = newByteArray(20);
  java_io_ByteArrayInputStream* in = newByteArrayInputStream(byteArrayOf(pattern(10, 5)));
  s()->s_arrayBytesRead = 0;
  // Asks for 15 bytes where 10 are left. They land in buffer[5..14], so buffer[15] below must
  // still hold its initial 0.
  EXPECT_EQ(cGamePacks::readStreamFully(in, buffer, 5, 15), 10);
  EXPECT_EQ(s()->s_arrayBytesRead, 10);
  EXPECT_EQ(bytesOf(buffer)[5], pattern(10, 5)[0]);
  EXPECT_EQ(bytesOf(buffer)[15], 0);
  // A range outside the buffer reads nothing.
  logged([&] { EXPECT_EQ(cGamePacks::readStreamFully(in, buffer, 15, 10), 0); });
  // Unlike the value readers above, readStreamFully catches a failure itself and leaves nothing
  // pending for its caller.
  EXPECT_EQ(getPendingException(), nullptr);
}

}  // namespace
