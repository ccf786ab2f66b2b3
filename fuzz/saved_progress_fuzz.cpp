// Fuzz target: the saved progress and the options as the game reads them at start-up, from the
// records of their two stores in the program folder. The input is the progress record, then the
// options record (see kPartSeparator in fuzz_runtime.h); each is written through the store as a
// save would write it, read back by loadProgress (which reads the options after it), and saved
// again as the game saves on leaving a screen.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/progress.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

void writeRecord(jint store, const fuzz::Bytes& bytes) {
  ByteArray* record = fuzz::newByteArrayOf(bytes.data(), bytes.size());
  if (!record) return;
  cGameProgress::writeStoreRecord(getConstString(store), record, 0, record->m_length);
  if (getPendingException()) clearPendingException();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  cGameProgress::createProgressTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<fuzz::Bytes> parts = fuzz::splitParts(data, size, 2);
  writeRecord(kConstProgressStore, parts[0]);
  writeRecord(kConstOptionsStore, parts.size() > 1 ? parts[1] : fuzz::Bytes{});
  cGameProgress::loadProgress();
  if (getPendingException()) clearPendingException();
  cGameProgress::saveProgress();
  if (getPendingException()) clearPendingException();
  fuzz::endInput();
  return 0;
}
