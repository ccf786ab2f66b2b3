// Fuzz target: a record store's index file and record files in the program folder, opened, read
// and saved as the game loads and saves its progress. The input is the index file, then the
// files of records 1, 2, ... (see kPartSeparator in fuzz_runtime.h).
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_runtime.h"
#include "platform/file.h"
#include "platform/record_store.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"

namespace {

using Store = javax_microedition_rms_RecordStore;

constexpr size_t kMostParts = 9;  // the index and records 1..8
const char* const kStoreName = "save";

// The names the store gives its files: the index, then record id's (see record_store.h).
std::string indexFileName() {
  return nativeText(getConstString(50)) + kStoreName + nativeText(getConstString(51));
}
std::string recordFileName(int id) {
  return indexFileName() + nativeText(getConstString(53)) + std::to_string(id) +
         nativeText(getConstString(51));
}

// Removes every file the previous input's store left.
void removeStoreFiles() {
  const std::string prefix = nativeText(getConstString(50));
  DIR* dir = opendir(fuzz::folder().c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) == 0) unlink((fuzz::folder() + name).c_str());
  }
  closedir(dir);
}

void dropException() {
  if (getPendingException()) clearPendingException();
}

// Everything the game asks of an open store, each call on its own.
void readStore(Store* store) {
  store->getNumRecords();
  store->getNextRecordID();
  store->getSize();
  dropException();
  javax_microedition_rms_RecordEnumerationImpl* records = store->enumerateRecords();
  while (records && records->hasNextElement()) {
    records->nextRecord();
    dropException();
  }
  const jint probes[] = {0, 1, 2, store->getNextRecordID() - 1, store->getNextRecordID()};
  ByteArray* buffer = newByteArray(64);
  for (jint id : probes) {
    store->getRecord(id);
    dropException();
    store->getRecordSize(id);
    dropException();
    if (buffer) store->getRecordInto(id, buffer, 0);
    dropException();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  removeStoreFiles();
  std::vector<fuzz::Bytes> parts = fuzz::splitParts(data, size, kMostParts);
  fuzz::writeProgramFile(indexFileName(), parts[0]);
  for (size_t k = 1; k < parts.size(); ++k) fuzz::writeProgramFile(recordFileName((int)k), parts[k]);

  String* name = fuzz::newString(kStoreName);
  Store* store = Store::openRecordStore(name, 1);
  dropException();
  if (store) {
    readStore(store);
    // A save: one record replaced, one added, record 1 put, the store closed (its index written).
    ByteArray* record = fuzz::newByteArrayOf(data, size < 16 ? size : 16);
    if (store->getNumRecords() > 0) {
      javax_microedition_rms_RecordEnumerationImpl* records = store->enumerateRecords();
      jint first = records ? records->nextRecordId() : 0;
      dropException();
      store->setRecord(first, record, 0, record ? record->m_length : 0);
      dropException();
    }
    store->addRecord(record, 0, record ? record->m_length : 0);
    dropException();
    // The game's save: record 1, whether the index lists it or not.
    store->putRecord(1, record, 0, record ? record->m_length : 0);
    dropException();
    store->closeRecordStore();
    dropException();
    // The next run reads back what was saved.
    Store* again = Store::openRecordStore(name, 0);
    dropException();
    if (again) {
      readStore(again);
      again->closeRecordStore();
      dropException();
    }
  }
  fuzz::endInput();
  return 0;
}
