// LZMA entry contents for the fuzz targets, made by liblzma (an encoder independent of the
// game's decoder), so that a target can hand its input to a reader through a compressed entry.
#pragma once

#include "fuzz/fuzz_runtime.h"

namespace fuzz {

// The encoded entry: the flag byte 0x80, the 13-byte header with the real size, then a stream
// without an end marker. Empty when liblzma fails (it does not on a sound build).
Bytes compressedEntry(const uint8_t* data, size_t size);

}  // namespace fuzz
