// LZMA entry contents made by liblzma.
#include "fuzz/lzma_entry.h"

#include <lzma.h>

namespace fuzz {

Bytes compressedEntry(const uint8_t* data, size_t size) {
  // Small and fast settings: the inputs are small, and the decoder keeps the whole output anyway.
  constexpr uint32_t kDictionary = 1 << 12;
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, 0)) return {};
  options.dict_size = kDictionary;
  options.ext_flags = 0;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) return {};
  Bytes stream(size + size / 2 + 1024);
  strm.next_in = data;
  strm.avail_in = size;
  strm.next_out = stream.data();
  strm.avail_out = stream.size();
  lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
  stream.resize(strm.total_out);
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) return {};

  const uint32_t properties = (options.pb * 5 + options.lp) * 9 + options.lc;
  Bytes entry = {0x80, (uint8_t)properties};
  for (uint32_t v : {kDictionary, (uint32_t)size, 0u}) {
    for (int shift = 0; shift < 32; shift += 8) entry.push_back((uint8_t)(v >> shift));
  }
  entry.insert(entry.end(), stream.begin(), stream.end());
  return entry;
}

}  // namespace fuzz
