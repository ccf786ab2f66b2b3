// Fuzz target: resource packs of one or more parts with stored and LZMA entries, read from the
// archive as the game reads them. The input is part 0, then parts 1, 2, ... (see kPartSeparator
// in fuzz_runtime.h); the harness puts them into a well-formed archive under the pack's names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/pack_reader.h"
#include "platform/file.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr size_t kMostParts = 6;
// Entries read in index order; a pack may claim 65,535, and past the first few a damaged
// pack's entries all fail the same way.
constexpr jint kMostEntries = 40;

const char* const kPackName = "pack";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<fuzz::Bytes> parts = fuzz::splitParts(data, size, kMostParts);
  std::vector<fuzz::NamedFile> files;
  const std::string suffix = nativeText(getConstString(301));
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string name = k == 0 ? kPackName : kPackName + suffix + std::to_string(k);
    files.emplace_back(name, parts[k]);
  }
  fuzz::installArchive(files);

  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's pack had the same name
  cGamePacks::openPack(fuzz::newString(kPackName));
  if (s->s_packName) {
    const jint count = s->s_packEntryCount;
    for (jint i = 0; i < count && i < kMostEntries; ++i) cGamePacks::readPackEntry(i);
    // Backwards (each entry behind the stream: a reopen), then outside the pack.
    for (jint i = count - 1; i >= 0 && i >= count - 3; --i) cGamePacks::readPackEntry(i);
    cGamePacks::readPackEntry(count);
    cGamePacks::readPackEntry(-1);
    // An entry's bytes through the stream, as the sound and sprite loaders take them.
    jint length = cGamePacks::seekPackEntry(count / 2);
    if (length > 0) {
      ByteArray* buffer = newByteArray(length < 4096 ? length : 4096);
      if (buffer) cGamePacks::readPackBytes(buffer, 0, buffer->m_length);
      cGamePacks::readPackByte();
    }
  }
  cGamePacks::closeResourceStream();
  fuzz::endInput();
  return 0;
}
