// Fuzz target: the LZMA decoder alone. The input is an LZMA entry's content: the 13-byte header,
// then the stream. The output goes to a buffer of exactly the header's size on the system heap
// (the pack reader hands over an array body of that size), where the address sanitizer sees any
// byte written past it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/lzma_decoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const jint contentSize = size > 0x7FFFFFFF ? 0x7FFFFFFF : (jint)size;
  LzmaHeader header;
  if (lzmaParseHeader(data, contentSize, &header)) {
    std::unique_ptr<uint8_t[]> out(new uint8_t[header.outSize > 0 ? header.outSize : 1]);
    lzmaDecode(header, data + kLzmaHeaderSize, contentSize - kLzmaHeaderSize, out.get(),
               header.outSize);
  }
  fuzz::endInput();
  return 0;
}
