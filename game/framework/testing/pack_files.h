// Test support for the pack, typed-array and text-pack readers: resource packs written in the test
// itself, served by name from memory through the runtime's resource opener.
//
//   class MyTest : public PackFixture {};
//   TEST_F(MyTest, Reads) {
//     addPack("p", {stored({1, 2}), empty()}, {0});
//     cGamePacks::openPack(str("p"));
//   }
//
// The streams behave like the archive's entry streams: read() answers -1 at the end, a block read
// at the end throws java_io_EOFException, and a block read hands over at most kChunk bytes, so a
// reader must loop. A file can be made to throw java_io_IOException once, at one byte position.
// LZMA contents are made by liblzma, an encoder independent of the game's decoder.
#pragma once

#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/resources.h"
#include "runtime/stream.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"
#include "runtime/testing/test_text.h"

namespace packtest {

using Bytes = std::vector<uint8_t>;

inline void putU16(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
inline void putU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
inline void setU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
inline Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Encoded pack entries: the flag byte and the content (nothing at all for an empty entry).
inline Bytes empty() { return {}; }
inline Bytes stored(const Bytes& content, uint8_t flag = 0) { return cat({flag}, content); }

// The content of an LZMA entry: the 13-byte header with the real size, then a stream without an
// end marker, made by liblzma with the given settings.
inline Bytes lzmaContent(const Bytes& data, uint32_t lc = 3, uint32_t lp = 0, uint32_t pb = 2,
                         uint32_t dictionarySize = 1 << 16) {
  lzma_options_lzma options;
  EXPECT_FALSE(lzma_lzma_preset(&options, 6));
  options.lc = lc;
  options.lp = lp;
  options.pb = pb;
  options.dict_size = dictionarySize;
  options.ext_flags = 0;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_raw_encoder(&strm, filters), LZMA_OK);
  Bytes stream(data.size() + data.size() / 2 + 1024);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  strm.next_out = stream.data();
  strm.avail_out = stream.size();
  EXPECT_EQ(lzma_code(&strm, LZMA_FINISH), LZMA_STREAM_END);
  stream.resize(strm.total_out);
  lzma_end(&strm);
  Bytes content = {(uint8_t)((pb * 5 + lp) * 9 + lc)};
  putU32(content, dictionarySize);
  putU32(content, (uint32_t)data.size());
  putU32(content, 0);
  return cat(content, stream);
}
inline Bytes compressed(const Bytes& data, uint8_t flag = 0x80) {
  return stored(lzmaContent(data), flag);
}

// liblzma's decoding of an LZMA entry's content (header and stream), stopped at the header's size.
inline Bytes liblzmaDecode(const Bytes& content) {
  if (content.size() < 13) return {};
  uint32_t size = content[5] | content[6] << 8 | content[7] << 16 | (uint32_t)content[8] << 24;
  lzma_options_lzma options{};
  uint32_t d = content[0];
  options.lc = d % 9;
  options.lp = d / 9 % 5;
  options.pb = d / 45;
  options.dict_size = content[1] | content[2] << 8 | content[3] << 16 | (uint32_t)content[4] << 24;
  if (options.dict_size < 4096) options.dict_size = 4096;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_raw_decoder(&strm, filters), LZMA_OK);
  Bytes out(size);
  strm.next_in = content.data() + 13;
  strm.avail_in = content.size() - 13;
  strm.next_out = out.data();
  strm.avail_out = out.size();
  lzma_ret ret = lzma_code(&strm, LZMA_RUN);
  EXPECT_TRUE(ret == LZMA_OK || ret == LZMA_STREAM_END);
  EXPECT_EQ(strm.total_out, size);
  lzma_end(&strm);
  return out;
}

// The part files of a pack whose encoded entries are given, split at part_firsts (first entry
// index of each part), named name, name + "." + 1, ...
inline std::map<std::string, Bytes> buildPack(const std::string& name,
                                              const std::vector<Bytes>& entries,
                                              const std::vector<uint32_t>& firsts) {
  std::map<std::string, Bytes> files;
  for (size_t part = 0; part < firsts.size(); ++part) {
    uint32_t lo = firsts[part];
    uint32_t hi = part + 1 < firsts.size() ? firsts[part + 1] : (uint32_t)entries.size();
    Bytes file;
    if (part == 0) {
      putU16(file, (uint32_t)entries.size());
      putU16(file, (uint32_t)firsts.size());
      for (uint32_t f : firsts) putU16(file, f);
    }
    uint32_t position = (uint32_t)file.size() + 4 * (hi - lo + 1);
    for (uint32_t i = lo; i < hi; ++i) {
      putU32(file, position);
      position += (uint32_t)entries[i].size();
    }
    putU32(file, position);
    for (uint32_t i = lo; i < hi; ++i) file = cat(file, entries[i]);
    files[part == 0 ? name : name + "." + std::to_string(part)] = file;
  }
  return files;
}

// Runs f with the log captured and answers the log.
template <class F>
std::string logged(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// ---- the files served, and how often each was opened ----

struct ServedFiles {
  std::map<std::string, Bytes> files;
  std::map<std::string, int> opens;
  std::map<std::string, size_t> failOnceAt;  // a read of this byte throws, once
};
inline ServedFiles& served() {
  static ServedFiles s;
  return s;
}

inline std::string text(String* s) { return textOf(s); }
inline String* str(const char* s) { return newStringFromCString(s); }
inline Bytes bytesOf(ByteArray* a) {
  if (!a || a->m_length <= 0) return {};
  const uint8_t* p = static_cast<const uint8_t*>(a->m_body);
  return Bytes(p, p + a->m_length);
}
inline ByteArray* byteArrayOf(const Bytes& b) {
  ByteArray* a = newByteArray((jint)b.size());
  if (a && !b.empty()) std::memcpy(a->m_body, b.data(), b.size());
  return a;
}

// A stream over one served file; holds no references, only the file's name and a position.
class ServedFileStream : public java_io_InputStream {
 public:
  static constexpr jint kChunk = 100;
  using java_io_InputStream::read;

  jint read() override {
    const Bytes* file = data();
    if (!file || m_position >= file->size()) return -1;
    if (failsAt(m_position)) return 0;
    return (*file)[m_position++];
  }
  jint read(ByteArray* b, jint off, jint len) override {
    if (!streamRangeIsValid(b, off, len, "served read range")) return 0;
    const Bytes* file = data();
    if (!file || m_position >= file->size()) {
      throwNew<java_io_EOFException>();
      return 0;
    }
    size_t n = std::min({(size_t)len, file->size() - m_position, (size_t)kChunk});
    for (size_t i = 0; i < n; ++i) {
      if (failsAt(m_position)) return 0;
      (*b)[off + (jint)i] = (jbyte)(*file)[m_position++];
    }
    return (jint)n;
  }
  jint available() override {
    const Bytes* file = data();
    return file ? (jint)(file->size() - m_position) : 0;
  }
  void close() override { m_closed = true; }

  std::string* m_name{};
  size_t m_position{};
  bool m_closed{};

 private:
  const Bytes* data() const {
    auto it = served().files.find(*m_name);
    return m_closed || it == served().files.end() ? nullptr : &it->second;
  }
  bool failsAt(size_t position) {
    auto it = served().failOnceAt.find(*m_name);
    if (it == served().failOnceAt.end() || it->second != position) return false;
    served().failOnceAt.erase(it);
    throwNew<java_io_IOException>();
    return true;
  }
};

inline java_io_InputStream* openServed(String* name) {
  std::string n = text(name);
  if (!n.empty() && n[0] == '/') n.erase(0, 1);
  if (n == "constants.bin" || served().files.count(n)) served().opens[n]++;
  if (!served().files.count(n)) return nullptr;
  auto* s = newObject<ServedFileStream>();
  if (!s) return nullptr;
  // The names live as long as the test's files; the map node of the name does not move.
  s->m_name = const_cast<std::string*>(&served().files.find(n)->first);
  return s;
}

// "/constants.bin" with the constants these readers use: #46 the empty text, #268 the text pack's
// name, #301 the part suffix ".".
inline Bytes constantsFile() {
  std::vector<std::string> values(302);
  values[268] = "texts";
  values[301] = ".";
  Bytes out = {0, 0, (uint8_t)(values.size() >> 8), (uint8_t)values.size()};
  for (const std::string& v : values) {
    out.push_back((uint8_t)(v.size() >> 8));
    out.push_back((uint8_t)v.size());
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

}  // namespace packtest

// A fresh runtime whose resources are the served files.
class PackFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    packtest::served() = {};
    packtest::served().files["constants.bin"] = packtest::constantsFile();
    setResourceOpener(packtest::openServed);
    RuntimeFixture::SetUp();
  }
  void TearDown() override {
    RuntimeFixture::TearDown();
    setResourceOpener(nullptr);
    packtest::served() = {};
  }

  void addFiles(const std::map<std::string, packtest::Bytes>& files) {
    for (const auto& [name, bytes] : files) packtest::served().files[name] = bytes;
  }
  void addPack(const std::string& name, const std::vector<packtest::Bytes>& entries,
               const std::vector<uint32_t>& firsts = {0}) {
    addFiles(packtest::buildPack(name, entries, firsts));
  }
  int opens(const std::string& name) { return packtest::served().opens[name]; }
};
