// Fuzz target: the text pack, loaded from a stored and from a compressed pack entry as the game
// loads its texts, then read text by text; and the UTF-8 text decoder over the same bytes. The
// input is the entry's content (without its flag byte).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "fuzz/lzma_entry.h"
#include "game/framework/pack_reader.h"
#include "game/framework/text_pack.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

const char* const kPackName = "texts";
// Texts read back by id; a pack may hold far more, all read the same way.
constexpr jint kMostTexts = 256;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes entry = {0};
  entry.insert(entry.end(), data, data + size);
  fuzz::installArchive(
      {{kPackName, fuzz::buildPack({{}, entry, fuzz::compressedEntry(data, size)})}});
  StaticClass* s = getStatics();
  s->s_packName = nullptr;  // the previous input's pack had the same name
  // Stored, then compressed, as the bundled texts are.
  for (jint index : {1, 2}) {
    cGameTexts::loadTextPack(fuzz::newString(kPackName), index);
    const jint count = s->s_textCount;
    for (jint id = -1; id <= count && id < kMostTexts; ++id) {
      String* text = cGameTexts::getString(id);
      for (jint k = 0; text && k < text->length(); ++k) text->charAt(k);
    }
  }
  cGameTexts::clearTexts();
  cGamePacks::closeResourceStream();

  ByteArray* bytes = fuzz::newByteArrayOf(data, size);
  if (bytes) {
    cGameTexts::decodeUtf8(bytes, 0, bytes->m_length);
    cGameTexts::decodeUtf8(bytes, 1, bytes->m_length - 2);  // a range that may cut a sequence
  }
  fuzz::endInput();
  return 0;
}
