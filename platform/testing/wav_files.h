// Test support for the sound tests: canonical 44-byte PCM WAV files made from samples.
#pragma once

#include <cstdint>
#include <vector>

namespace wavtest {

using Bytes = std::vector<uint8_t>;

struct Format {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
};

inline void put16(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The header for the format and a data size (which may claim more or less than follows).
inline Bytes header(const Format& f, uint32_t dataSize) {
  Bytes b = {'R', 'I', 'F', 'F'};
  put32(b, 36 + dataSize);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) b.push_back((uint8_t)c);
  put32(b, 16);
  put16(b, f.tag);
  put16(b, f.channels);
  put32(b, f.rate);
  const uint32_t block = f.channels * f.bits / 8;
  put32(b, f.rate * block);
  put16(b, block);
  put16(b, f.bits);
  for (char c : {'d', 'a', 't', 'a'}) b.push_back((uint8_t)c);
  put32(b, dataSize);
  return b;
}

// A 16-bit file of the samples (interleaved when stereo).
inline Bytes wav16(const std::vector<int16_t>& samples, uint16_t channels = 1,
                   uint32_t rate = 22050) {
  Bytes b = header({1, channels, rate, 16}, (uint32_t)samples.size() * 2);
  for (int16_t s : samples) put16(b, (uint16_t)s);
  return b;
}

// A file whose data is raw bytes.
inline Bytes wavBytes(const Format& f, const Bytes& data) {
  Bytes b = header(f, (uint32_t)data.size());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace wavtest
