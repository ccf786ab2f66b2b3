// Fuzz target: typed-array trees, read from stored and compressed pack entries as the game reads
// its tables, and straight from a byte stream. The input is the entry's content (without its flag byte).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "fuzz/lzma_entry.h"
#include "game/framework/pack_reader.h"
#include "game/framework/typed_array.h"
#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

const char* const kPackName = "tables";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The tree stored twice, then a stored entry that follows it (reading one tree must leave the
  // stream where the next entry can still be found), then the tree compressed.
  fuzz::Bytes entry = {0};
  entry.insert(entry.end(), data, data + size);
  fuzz::installArchive({{kPackName, fuzz::buildPack({entry, entry, {0, 0x02, 0x01, 0x05},
                                                     fuzz::compressedEntry(data, size)})}});
  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's pack had the same name
  cGamePacks::openPack(fuzz::newString(kPackName));
  for (jint index : {0, 1, 2, 3, 0}) cGameTypedArrays::readPackEntryArrays(index);
  cGamePacks::closeResourceStream();

  java_io_ByteArrayInputStream* in = newByteArrayInputStream(fuzz::newByteArrayOf(data, size));
  if (in) cGameTypedArrays::readTypedArray(in);
  fuzz::endInput();
  return 0;
}
