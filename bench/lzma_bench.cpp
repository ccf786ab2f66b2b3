// Decoding speed of the game's LZMA decoder next to liblzma's, on the same compressed data.
//
// The data is about 4 MB of text-like and binary content in interleaved 64 KB pieces, compressed
// once by liblzma with the properties the game's entries use (lc 3, lp 0, pb 2) and no end marker.
// Both decoders produce the same bytes, checked before timing. liblzma's decoder is set up once
// and re-initialised for every round, which reuses its dictionary buffer, as the game's decoder
// writes into an output buffer that is made once.
#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/framework/lzma_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPieceSize = 64 * 1024;
constexpr size_t kDataSize = 64 * kPieceSize;
constexpr uint32_t kDictionarySize = 1 << 22;

void appendText(Bytes& data, std::mt19937& rng, size_t size) {
  static const char* const words[] = {
      "the",   "bubble", "of",    "shooter", "and",   "level", "a",     "world",  "to",
      "score", "in",     "bonus", "aim",     "is",    "chain", "drop",  "launch", "combo",
      "star",  "puzzle", "Press", "FIRE",    "again", "time",  "left",  "stage",  "colour",
      "match", "three",  "more",  "points",  "board", "clear", "ready", "go",     "Level"};
  constexpr size_t count = sizeof words / sizeof *words;
  size_t end = data.size() + size;
  while (data.size() < end) {
    // Skewed towards the first words, as word frequencies in real text are.
    uint32_t r = rng() % (count * count);
    const char* w = words[count - 1 - (size_t)std::sqrt((double)r)];
    data.insert(data.end(), w, w + std::strlen(w));
    uint32_t p = rng() % 20;
    data.push_back(p == 0 ? '\n' : p == 1 ? '.' : p == 2 ? ',' : ' ');
  }
  data.resize(end);
}

void appendBinary(Bytes& data, std::mt19937& rng, size_t size) {
  // Records of small little-endian numbers with some noise, like tables, level grids and sprite
  // frame data; a few raw pixel-like stretches in between.
  size_t end = data.size() + size;
  uint32_t v = 0;
  while (data.size() < end) {
    if (rng() % 64 == 0) {
      for (int i = 0; i < 256; ++i) data.push_back((uint8_t)rng());
      continue;
    }
    v = (v + 1 + rng() % 3) & 0xFFF;
    data.push_back((uint8_t)v);
    data.push_back((uint8_t)(v >> 8));
    data.push_back((uint8_t)(rng() % 8));
    data.push_back(0);
    uint8_t run = (uint8_t)(rng() % 6);
    for (uint32_t i = rng() % 12; i > 0; --i) data.push_back(run);
  }
  data.resize(end);
}

struct Fixture {
  Bytes data;
  Bytes entry;   // header and stream, as a pack entry's content holds them
  Bytes stream;  // the stream alone, for liblzma's raw decoder
  lzma_options_lzma options;

  Fixture() {
    std::mt19937 rng(42);
    data.reserve(kDataSize + 512);
    for (size_t piece = 0; data.size() < kDataSize; ++piece)
      piece % 3 == 2 ? appendBinary(data, rng, kPieceSize) : appendText(data, rng, kPieceSize);
    data.resize(kDataSize);

    lzma_lzma_preset(&options, 6);
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.dict_size = kDictionarySize;
    options.ext_flags = 0;
    lzma_set_ext_size(options, data.size());
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    stream.resize(data.size() + data.size() / 2);
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) fail("encoder setup");
    strm.next_in = data.data();
    strm.avail_in = data.size();
    strm.next_out = stream.data();
    strm.avail_out = stream.size();
    if (lzma_code(&strm, LZMA_FINISH) != LZMA_STREAM_END) fail("encoding");
    stream.resize(strm.total_out);
    lzma_end(&strm);

    entry.assign(kLzmaHeaderSize, 0);
    entry[0] = 93;
    putU32(1, kDictionarySize);
    putU32(5, (uint32_t)data.size());
    entry.insert(entry.end(), stream.begin(), stream.end());
  }

  void putU32(size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) entry[at + b] = (uint8_t)(v >> (8 * b));
  }

  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "lzma_bench: %s failed\n", what);
    std::exit(1);
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

bool decodeOurs(const Fixture& f, Bytes& out) {
  LzmaHeader header;
  if (!lzmaParseHeader(f.entry.data(), (jint)f.entry.size(), &header)) return false;
  if ((size_t)header.outSize != out.size()) return false;
  return lzmaDecode(header, f.entry.data() + kLzmaHeaderSize,
                    (jint)(f.entry.size() - kLzmaHeaderSize), out.data(), header.outSize);
}

bool decodeLiblzma(const Fixture& f, lzma_stream* strm, Bytes& out) {
  lzma_options_lzma options = f.options;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_raw_decoder(strm, filters) != LZMA_OK) return false;
  strm->next_in = f.stream.data();
  strm->avail_in = f.stream.size();
  strm->next_out = out.data();
  strm->avail_out = out.size();
  return lzma_code(strm, LZMA_FINISH) == LZMA_STREAM_END && strm->total_out == out.size();
}

void BM_LzmaDecodeOurs(benchmark::State& state) {
  const Fixture& f = fixture();
  Bytes out(f.data.size());
  if (!decodeOurs(f, out) || out != f.data) Fixture::fail("our decoder's check");
  for (auto _ : state) {
    bool ok = decodeOurs(f, out);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.data.size());
  state.counters["compression"] = (double)f.data.size() / (double)f.stream.size();
}

void BM_LzmaDecodeLiblzma(benchmark::State& state) {
  const Fixture& f = fixture();
  Bytes out(f.data.size());
  lzma_stream strm = LZMA_STREAM_INIT;
  if (!decodeLiblzma(f, &strm, out) || out != f.data) Fixture::fail("liblzma's check");
  for (auto _ : state) {
    bool ok = decodeLiblzma(f, &strm, out);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
  }
  lzma_end(&strm);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.data.size());
  state.counters["compression"] = (double)f.data.size() / (double)f.stream.size();
}

}  // namespace

BENCHMARK(BM_LzmaDecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaDecodeLiblzma)->Unit(benchmark::kMillisecond);
