// Tests of the LZMA decoder against streams made by an independent encoder (liblzma), streams
// built bit by bit for the faults a damaged entry can hold, and random damage.
#include "game/framework/lzma_decoder.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// ---- Test data ----

enum class Kind { kText, kRandom, kRuns, kBinary };

Bytes makeData(Kind kind, size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes data;
  data.reserve(size);
  switch (kind) {
    case Kind::kText: {
      static const char* const words[] = {
          "the",    "bubble", "shooter", "level",  "world", "score", "bonus",  "aim",
          "colour", "chain",  "drop",    "launch", "combo", "star",  "puzzle", "and",
          "of",     "a",      "to",      "in",     "Press", "FIRE",  "again!", "Level"};
      while (data.size() < size) {
        const char* w = words[rng() % (sizeof words / sizeof *words)];
        data.insert(data.end(), w, w + std::strlen(w));
        uint32_t r = rng() % 16;
        data.push_back(r == 0 ? '\n' : r == 1 ? ',' : r == 2 ? '.' : ' ');
      }
      break;
    }
    case Kind::kRandom:
      while (data.size() < size) data.push_back((uint8_t)rng());
      break;
    case Kind::kRuns:
      while (data.size() < size) {
        uint8_t value = (uint8_t)(rng() % 4 == 0 ? rng() : rng() % 3);
        data.insert(data.end(), 1 + rng() % 300, value);
      }
      break;
    case Kind::kBinary:
      // Records of little-endian words with small, slowly changing values, like level tables.
      for (uint32_t i = 0; data.size() < size; ++i) {
        uint32_t v = (i * 7 + rng() % 5) & 0x3FF;
        for (int b = 0; b < 4; ++b) data.push_back((uint8_t)(v >> (8 * b)));
        data.push_back((uint8_t)(i % 13));
        data.push_back(0);
      }
      break;
  }
  data.resize(size);
  return data;
}

// ---- Independent encoder ----

enum class Encoder {
  kAlone,  // the .lzma container: unknown size in its header and an end marker
  kExact,  // a raw stream without end marker, header written here
};

struct EncodeSettings {
  uint32_t lc = 3, lp = 0, pb = 2;
  uint32_t dictionarySize = 1 << 16;
  uint32_t preset = 6;
  Encoder encoder = Encoder::kAlone;
};

void putU32(Bytes& bytes, size_t at, uint32_t v) {
  for (int b = 0; b < 4; ++b) bytes[at + b] = (uint8_t)(v >> (8 * b));
}

Bytes runEncoder(lzma_stream* strm, const Bytes& data) {
  Bytes out(data.size() + data.size() / 2 + 1024);
  strm->next_in = data.data();
  strm->avail_in = data.size();
  strm->next_out = out.data();
  strm->avail_out = out.size();
  lzma_ret ret = lzma_code(strm, LZMA_FINISH);
  EXPECT_EQ(ret, LZMA_STREAM_END);
  out.resize(strm->total_out);
  lzma_end(strm);
  return out;
}

// An LZMA entry's content as the content tool writes it: the 13-byte header with the real output
// size in bytes 5..8 and zeros in 9..12, then the stream.
Bytes encodeEntry(const Bytes& data, const EncodeSettings& s) {
  lzma_options_lzma options;
  EXPECT_FALSE(lzma_lzma_preset(&options, s.preset));
  options.lc = s.lc;
  options.lp = s.lp;
  options.pb = s.pb;
  options.dict_size = s.dictionarySize;
  lzma_stream strm = LZMA_STREAM_INIT;
  Bytes entry;
  if (s.encoder == Encoder::kAlone) {
    EXPECT_EQ(lzma_alone_encoder(&strm, &options), LZMA_OK);
    entry = runEncoder(&strm, data);
    EXPECT_GE(entry.size(), (size_t)kLzmaHeaderSize);
  } else {
    options.ext_flags = 0;  // no end marker
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    EXPECT_EQ(lzma_raw_encoder(&strm, filters), LZMA_OK);
    Bytes stream = runEncoder(&strm, data);
    entry.assign(kLzmaHeaderSize, 0);
    entry[0] = (uint8_t)((s.pb * 5 + s.lp) * 9 + s.lc);
    putU32(entry, 1, s.dictionarySize);
    entry.insert(entry.end(), stream.begin(), stream.end());
  }
  putU32(entry, 5, (uint32_t)data.size());
  putU32(entry, 9, 0);
  return entry;
}

// ---- Decoding through the public interface ----

struct Decoded {
  bool ok = false;
  Bytes output;
  std::string log;
};

// Parses the header, makes an output buffer of exactly its size and decodes into it.
bool decodeInto(const Bytes& entry, Bytes* output) {
  LzmaHeader header;
  if (!lzmaParseHeader(entry.data(), (jint)entry.size(), &header)) return false;
  output->resize((size_t)header.outSize);
  return lzmaDecode(header, entry.data() + kLzmaHeaderSize, (jint)entry.size() - kLzmaHeaderSize,
                    output->data(), header.outSize);
}

Decoded decodeEntry(const Bytes& entry) {
  Decoded result;
  testing::internal::CaptureStdout();
  result.ok = decodeInto(entry, &result.output);
  result.log = testing::internal::GetCapturedStdout();
  return result;
}

void expectCleanFailure(const Decoded& d, const char* logged) {
  EXPECT_FALSE(d.ok);
  EXPECT_NE(d.log.find(logged), std::string::npos) << "log was: " << d.log;
}

// ---- Round trips ----

struct RoundTripCase {
  const char* name;
  Kind kind;
  size_t size;
  EncodeSettings settings;
};

const RoundTripCase kRoundTrips[] = {
    {"text_default", Kind::kText, 200000, {3, 0, 2, 1 << 20, 6, Encoder::kAlone}},
    {"text_exact", Kind::kText, 200000, {3, 0, 2, 1 << 20, 6, Encoder::kExact}},
    {"text_small_dictionary", Kind::kText, 100000, {3, 0, 2, 4096, 6, Encoder::kExact}},
    {"text_lc4", Kind::kText, 60000, {4, 0, 0, 1 << 16, 9, Encoder::kAlone}},
    {"text_lc0_lp4_pb4", Kind::kText, 60000, {0, 4, 4, 1 << 16, 6, Encoder::kExact}},
    {"random", Kind::kRandom, 30000, {3, 0, 2, 1 << 16, 6, Encoder::kAlone}},
    {"random_exact", Kind::kRandom, 30000, {0, 0, 0, 1 << 16, 1, Encoder::kExact}},
    {"runs", Kind::kRuns, 150000, {3, 0, 2, 1 << 16, 6, Encoder::kAlone}},
    {"runs_lp2_pb0", Kind::kRuns, 150000, {2, 2, 0, 1 << 23, 9, Encoder::kExact}},
    {"binary_pb1", Kind::kBinary, 80000, {1, 3, 1, 1 << 18, 6, Encoder::kAlone}},
    {"binary_pb3", Kind::kBinary, 80000, {2, 1, 3, 8192, 3, Encoder::kExact}},
    {"single_byte", Kind::kText, 1, {3, 0, 2, 4096, 6, Encoder::kAlone}},
    {"empty", Kind::kText, 0, {3, 0, 2, 4096, 6, Encoder::kAlone}},
    {"empty_exact", Kind::kText, 0, {3, 0, 2, 4096, 6, Encoder::kExact}},
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class LzmaRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(LzmaRoundTrip, DecodesToExactlyTheInput) {
  const RoundTripCase& c = GetParam();
  Bytes data = makeData(c.kind, c.size, 1234);
  Bytes entry = encodeEntry(data, c.settings);
  Decoded d = decodeEntry(entry);
  ASSERT_TRUE(d.ok) << d.log;
  EXPECT_EQ(d.log, "");
  ASSERT_EQ(d.output.size(), data.size());
  EXPECT_TRUE(d.output == data);
}

std::string roundTripName(const testing::TestParamInfo<RoundTripCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Settings, LzmaRoundTrip, testing::ValuesIn(kRoundTrips), roundTripName);

// The fields the decoder does not need change nothing: the high half of the size and a
// dictionary size smaller than the output.
TEST(LzmaDecoder, IgnoresDictionarySizeAndHighSizeHalf) {
  Bytes data = makeData(Kind::kText, 50000, 7);
  Bytes entry = encodeEntry(data, {3, 0, 2, 1 << 16, 6, Encoder::kAlone});
  for (uint32_t dictionary : {0u, 1u, 4096u}) {
    for (uint32_t high : {0u, 1u, 0xFFFFFFFFu}) {
      Bytes patched = entry;
      putU32(patched, 1, dictionary);
      putU32(patched, 9, high);
      Decoded d = decodeEntry(patched);
      ASSERT_TRUE(d.ok) << d.log;
      EXPECT_TRUE(d.output == data) << "dictionary " << dictionary << " high " << high;
    }
  }
}

// ---- Header ----

TEST(LzmaHeader, PropertiesAndModelLength) {
  struct Case {
    int properties;
    jint lc, lp, pb, modelLength;
  };
  const Case cases[] = {
      {93, 3, 0, 2, 7990}, {0, 0, 0, 0, 2614}, {224, 8, 4, 4, 1846 + (768 << 12)},
      {44, 8, 4, 0, 1846 + (768 << 12)}, {45, 0, 0, 1, 2614}, {9 * 4 + 2, 2, 4, 0, 1846 + (768 << 6)},
  };
  for (const Case& c : cases) {
    Bytes header(kLzmaHeaderSize, 0);
    header[0] = (uint8_t)c.properties;
    putU32(header, 1, 0x12345678);
    putU32(header, 5, 4321);
    LzmaHeader h;
    ASSERT_TRUE(lzmaParseHeader(header.data(), kLzmaHeaderSize, &h)) << c.properties;
    EXPECT_EQ(h.lc, c.lc) << c.properties;
    EXPECT_EQ(h.lp, c.lp) << c.properties;
    EXPECT_EQ(h.pb, c.pb) << c.properties;
    EXPECT_EQ(h.dictionarySize, 0x12345678u);
    EXPECT_EQ(h.outSize, 4321);
    EXPECT_EQ(lzmaModelLength(h.lc, h.lp), c.modelLength) << c.properties;
  }
}

TEST(LzmaHeader, RejectsBadHeaders) {
  struct Case {
    const char* name;
    int properties;
    uint32_t outSize;
    jint contentSize;
    bool ok;
    const char* logged;
  };
  const Case cases[] = {
      {"properties 225", 225, 10, 20, false, "properties byte 225"},
      {"properties 255", 255, 10, 20, false, "properties byte 255"},
      {"unknown size", 93, 0xFFFFFFFFu, 20, false, "output size -1 is negative"},
      {"size with the sign bit", 93, 0x80000000u, 20, false, "is negative"},
      {"size beyond the limit", 93, (uint32_t)kLzmaMaxOutputSize + 1, 20, false, "beyond"},
      {"size at the limit", 93, (uint32_t)kLzmaMaxOutputSize, 20, true, ""},
      {"size zero", 93, 0, 13, true, ""},
      {"no content", 93, 10, 0, false, "shorter than its 13-byte header"},
      {"12 bytes", 93, 10, 12, false, "shorter than its 13-byte header"},
      {"negative content", 93, 10, -5, false, "shorter"},
  };
  for (const Case& c : cases) {
    Bytes header(kLzmaHeaderSize, 0);
    header[0] = (uint8_t)c.properties;
    putU32(header, 5, c.outSize);
    testing::internal::CaptureStdout();
    LzmaHeader h;
    bool ok = lzmaParseHeader(header.data(), c.contentSize, &h);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.ok) << c.name;
    if (!c.ok) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
    }
  }
}

// ---- Streams built bit by bit ----

// A range encoder for hand-made streams whose every bit is coded with a probability the decoder
// has not used before, so each starts at one half and no model needs to be tracked here.
class FreshBitEncoder {
 public:
  void bit(uint32_t b) {
    uint32_t bound = (m_range >> 11) * 1024;
    if (b) {
      m_low += bound;
      m_range -= bound;
    } else {
      m_range = bound;
    }
    while (m_range < (1u << 24)) {
      m_range <<= 8;
      shiftLow();
    }
  }
  void bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  Bytes finish() {
    for (int i = 0; i < 5; ++i) shiftLow();
    return m_out;
  }

 private:
  void shiftLow() {
    if ((uint32_t)m_low < 0xFF000000u || (m_low >> 32) != 0) {
      uint8_t carry = (uint8_t)(m_low >> 32);
      uint8_t pending = m_cache;
      do {
        m_out.push_back((uint8_t)(pending + carry));
        pending = 0xFF;
      } while (--m_cacheSize != 0);
      m_cache = (uint8_t)(m_low >> 24);
    }
    ++m_cacheSize;
    m_low = (m_low & 0x00FFFFFF) << 8;
  }

  uint64_t m_low = 0;
  uint32_t m_range = 0xFFFFFFFFu;
  uint8_t m_cache = 0;
  uint64_t m_cacheSize = 1;
  Bytes m_out;
};

// Symbols of a hand-made stream with lc 3, lp 0, pb 2 (position state = position & 3). Each
// table row uses every model context at most once.
void literalAtStart(FreshBitEncoder& e, uint8_t value) {
  e.bit(0);  // is match, state 0, position state 0
  e.bits(value, 8);
}
void matchOfLength2(FreshBitEncoder& e, uint32_t slot) {
  e.bit(1);  // is match
  e.bit(0);  // not a repeat
  e.bit(0);  // length choice: low
  e.bits(0, 3);  // length 2
  e.bits(slot, 6);  // distance slot of length state 0; slots 0..3 are the distance minus one
}
void shortRepeat(FreshBitEncoder& e) {
  e.bit(1);  // is match
  e.bit(1);  // repeat
  e.bit(0);  // of the last distance
  e.bit(0);  // one byte only
}
void repeatOfLength2(FreshBitEncoder& e) {
  e.bit(1);
  e.bit(1);
  e.bit(0);
  e.bit(1);  // a full repeated match
  e.bit(0);  // length choice: low
  e.bits(0, 3);
}

Bytes handMadeEntry(const std::function<void(FreshBitEncoder&)>& symbols, uint32_t outSize) {
  FreshBitEncoder e;
  symbols(e);
  Bytes entry(kLzmaHeaderSize, 0);
  entry[0] = 93;
  putU32(entry, 5, outSize);
  Bytes stream = e.finish();
  entry.insert(entry.end(), stream.begin(), stream.end());
  return entry;
}

TEST(LzmaDecoder, HandMadeStreams) {
  struct Case {
    const char* name;
    std::function<void(FreshBitEncoder&)> symbols;
    uint32_t outSize;
    const char* expected;  // null: must fail with the logged text below
    const char* logged;
  };
  const Case cases[] = {
      {"literal and short repeat", [](auto& e) { literalAtStart(e, 'A'); shortRepeat(e); }, 2,
       "AA", ""},
      {"literal and match", [](auto& e) { literalAtStart(e, 'B'); matchOfLength2(e, 0); }, 3,
       "BBB", ""},
      {"match cut at the output size", [](auto& e) { literalAtStart(e, 'C'); matchOfLength2(e, 0); },
       2, "CC", ""},
      {"match at the start", [](auto& e) { matchOfLength2(e, 0); }, 4, nullptr,
       "distance 1 at output position 0"},
      {"repeat at the start", [](auto& e) { repeatOfLength2(e); }, 4, nullptr,
       "distance 1 at output position 0"},
      {"short repeat at the start", [](auto& e) { shortRepeat(e); }, 4, nullptr,
       "repeat of distance 1 at output position 0"},
      {"distance beyond the output", [](auto& e) { literalAtStart(e, 'D'); matchOfLength2(e, 3); },
       5, nullptr, "distance 4 at output position 1"},
  };
  for (const Case& c : cases) {
    Decoded d = decodeEntry(handMadeEntry(c.symbols, c.outSize));
    if (c.expected) {
      ASSERT_TRUE(d.ok) << c.name << ": " << d.log;
      EXPECT_EQ(std::string(d.output.begin(), d.output.end()), c.expected) << c.name;
    } else {
      SCOPED_TRACE(c.name);
      expectCleanFailure(d, c.logged);
    }
  }
}

// ---- Damaged and truncated streams ----

TEST(LzmaDecoder, DamagedStreamsFailCleanly) {
  Bytes text = makeData(Kind::kText, 40000, 3);
  Bytes random = makeData(Kind::kRandom, 5000, 4);
  const Bytes exactText = encodeEntry(text, {3, 0, 2, 1 << 16, 6, Encoder::kExact});
  const Bytes exactRandom = encodeEntry(random, {3, 0, 2, 1 << 16, 6, Encoder::kExact});
  const Bytes aloneText = encodeEntry(text, {3, 0, 2, 1 << 16, 6, Encoder::kAlone});
  const size_t textStream = exactText.size() - kLzmaHeaderSize;

  struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* logged;
  };
  const Case cases[] = {
      {"no stream", [&] { return Bytes(exactText.begin(), exactText.begin() + 13); },
       "does not start like a range-coded stream"},
      {"four stream bytes", [&] { return Bytes(exactText.begin(), exactText.begin() + 17); },
       "does not start like a range-coded stream"},
      {"first stream byte not zero",
       [&] {
         Bytes b = exactText;
         b[13] = 1;
         return b;
       },
       "does not start like a range-coded stream"},
      {"code at the top of the range",
       [&] {
         Bytes b = exactText;
         for (int i = 14; i < 18; ++i) b[i] = 0xFF;
         return b;
       },
       "does not start like a range-coded stream"},
      {"only the first stream bytes",
       [&] { return Bytes(exactText.begin(), exactText.begin() + 13 + 6); }, "ended early"},
      {"text cut in half",
       [&] { return Bytes(exactText.begin(), exactText.begin() + 13 + textStream / 2); },
       "ended early"},
      {"text missing its last byte", [&] { return Bytes(exactText.begin(), exactText.end() - 1); },
       "ended early"},
      {"random missing its last byte",
       [&] { return Bytes(exactRandom.begin(), exactRandom.end() - 1); }, "ended early"},
      {"random claiming more output",
       [&] {
         Bytes b = exactRandom;
         putU32(b, 5, (uint32_t)random.size() + 1000);
         return b;
       },
       "ended early"},
      {"end marker before the output is complete",
       [&] {
         Bytes b = aloneText;
         putU32(b, 5, (uint32_t)text.size() + 1);
         return b;
       },
       "distance 4294967296 at output position 40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectCleanFailure(decodeEntry(c.make()), c.logged);
  }
}

// A complete stream without end marker is consumed to its last byte, so any cut is noticed.
TEST(LzmaDecoder, EveryTruncationOfAnExactStreamFails) {
  Bytes data = makeData(Kind::kText, 3000, 9);
  Bytes entry = encodeEntry(data, {3, 0, 2, 4096, 6, Encoder::kExact});
  ASSERT_TRUE(decodeEntry(entry).ok);
  for (size_t length = kLzmaHeaderSize; length < entry.size(); ++length) {
    Decoded d = decodeEntry(Bytes(entry.begin(), entry.begin() + length));
    EXPECT_FALSE(d.ok) << "cut to " << length << " of " << entry.size();
  }
}

TEST(LzmaDecoder, RejectsAnOutputBufferOfTheWrongSize) {
  Bytes data = makeData(Kind::kText, 1000, 5);
  Bytes entry = encodeEntry(data, {});
  LzmaHeader header;
  ASSERT_TRUE(lzmaParseHeader(entry.data(), (jint)entry.size(), &header));
  Bytes out(data.size() + 1);
  testing::internal::CaptureStdout();
  bool ok = lzmaDecode(header, entry.data() + kLzmaHeaderSize,
                       (jint)entry.size() - kLzmaHeaderSize, out.data(), (jint)out.size() - 2);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find("LZMA decoding called with"), std::string::npos) << log;
}

// Random damage to the header and the stream must end every decoding within its buffers; the
// sanitizer builds turn any stray access into a failure.
TEST(LzmaDecoder, RandomDamageNeverEscapesTheBuffers) {
  const Bytes sources[] = {
      encodeEntry(makeData(Kind::kText, 6000, 11), {3, 0, 2, 1 << 16, 6, Encoder::kAlone}),
      encodeEntry(makeData(Kind::kRuns, 8000, 12), {0, 2, 1, 1 << 16, 6, Encoder::kExact}),
      encodeEntry(makeData(Kind::kBinary, 6000, 13), {1, 0, 4, 1 << 16, 6, Encoder::kAlone}),
      encodeEntry(makeData(Kind::kRandom, 2000, 14), {4, 0, 0, 1 << 16, 6, Encoder::kExact}),
  };
  std::mt19937 rng(2024);
  int failures = 0;
  const int kRounds = 3000;
  testing::internal::CaptureStdout();
  for (int round = 0; round < kRounds; ++round) {
    Bytes entry = sources[rng() % 4];
    size_t streamSize = entry.size() - kLzmaHeaderSize;
    switch (rng() % 6) {
      case 0:
      case 1:  // flip a few bits of the stream
        for (uint32_t n = 1 + rng() % 4; n > 0; --n)
          entry[kLzmaHeaderSize + rng() % streamSize] ^= (uint8_t)(1u << (rng() % 8));
        break;
      case 2:  // overwrite a run of the stream
        for (size_t at = kLzmaHeaderSize + rng() % streamSize, n = 1 + rng() % 16;
             n > 0 && at < entry.size(); --n, ++at)
          entry[at] = (uint8_t)rng();
        break;
      case 3:  // cut the entry anywhere, the header included
        entry.resize(rng() % entry.size());
        break;
      case 4:  // another properties byte
        entry[0] = (uint8_t)rng();
        entry[kLzmaHeaderSize + rng() % streamSize] ^= (uint8_t)rng();
        break;
      case 5:  // another output size, up to four times the real one
        putU32(entry, 5, (uint32_t)(rng() % 40000));
        break;
    }
    Bytes output;
    if (!decodeInto(entry, &output)) ++failures;
  }
  std::string log = testing::internal::GetCapturedStdout();
  // Most damage is noticed; a stream has no check sum, so some decodes to other bytes instead.
  EXPECT_GT(failures, kRounds / 2);
  EXPECT_NE(log.find("LZMA"), std::string::npos);
}

}  // namespace
