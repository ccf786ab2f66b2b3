// Fuzz target: the saved progress and options records, read at start-up as the game reads them.
// The input is the progress record, then the options record (see kPartSeparator in
// fuzz_runtime.h). Each is written as record 1 of its store in the program folder, the game's
// load reads both, a save writes them back and a second load reads what was saved. Besides the
// sanitizers, the target checks the records' promise: a record the load takes is the record the
// statics then build again, byte for byte, and what a save writes is what the next load reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_runtime.h"
#include "game/framework/cgame.h"
#include "game/framework/progress.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/statics.h"

namespace {

fuzz::Bytes bytesOf(ByteArray* a) {
  if (!a) return {};
  return fuzz::Bytes((const uint8_t*)a->data(), (const uint8_t*)a->data() + a->m_length);
}

[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "progress fuzz: %s\n", what);
  abort();
}

void writeRecord(jint storeConstant, const fuzz::Bytes& bytes) {
  ByteArray* data = fuzz::newByteArrayOf(bytes.data(), bytes.size());
  if (!data && !bytes.empty()) return;
  cGameProgress::writeStoreRecord(getConstString(storeConstant), data, 0,
                                  data ? data->m_length : 0);
  if (getPendingException()) clearPendingException();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  getStatics()->s_collectibleCount = 15;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<fuzz::Bytes> parts = fuzz::splitParts(data, size, 2);
  parts.resize(2);
  StaticClass* s = getStatics();
  // A new game's tables, as the start-up makes them before it reads the records.
  cGameProgress::createProgressTables();
  const fuzz::Bytes fresh = bytesOf(cGameProgress::buildProgressRecord());
  writeRecord(kConstProgressStore, parts[0]);
  writeRecord(kConstOptionsStore, parts[1]);

  s->s_optionFlag = 0;
  cGameProgress::loadProgress();
  if (getPendingException()) clearPendingException();
  const fuzz::Bytes loaded = bytesOf(cGameProgress::buildProgressRecord());
  // Taken whole or not at all: the statics hold the record read, or a new game's values.
  if (loaded != parts[0] && loaded != fresh) fail("the load took part of a record");
  const bool optionOn = parts[1].size() == 1 && parts[1][0] == 1;
  if ((s->s_optionFlag != 0) != optionOn) fail("the options record read as the wrong option");

  // A save, and the next start reads it back.
  cGameProgress::saveProgress();
  if (getPendingException()) clearPendingException();
  const jint option = s->s_optionFlag;
  cGameProgress::createProgressTables();
  s->s_optionFlag = !option;
  cGameProgress::loadProgress();
  if (getPendingException()) clearPendingException();
  if (bytesOf(cGameProgress::buildProgressRecord()) != loaded) fail("a save did not read back");
  if (s->s_optionFlag != option) fail("the saved option did not read back");
  fuzz::endInput();
  return 0;
}
