// Record stores over an index file and one file per record.
#include "platform/record_store.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "runtime/constants.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/heap.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"
#include "runtime/vector.h"

using RecordStore = javax_microedition_rms_RecordStore;

namespace {

// String constants of the store files and messages.
constexpr jint kConstStoreFull = 49;
constexpr jint kConstIndexPrefix = 50;
constexpr jint kConstFileSuffix = 51;
constexpr jint kConstNotWritten = 52;
constexpr jint kConstRecordInfix = 53;

// The index holds 8 bytes of header, then 4 per id.
constexpr jint kIndexHeaderSize = 8;
constexpr jint kIndexIdSize = 4;
// Each id of an open store takes an Integer object of at least 16 bytes: an index claiming more
// ids than the object heap could ever hold is not one this program wrote.
constexpr jint kMaxRecordIds = kObjectHeapSize / 16;

// Characters that cannot be in a file name on some system; a store name's are replaced by '_'.
constexpr char kUnsafeNameChars[] = "/:*?<>|";

// A temporary file is the final name with this added, in the same folder.
constexpr char kTemporarySuffix[] = ".tmp";
// How many temporary names a save tries before it gives up.
constexpr jint kTemporaryNames = 16;

enum : jint {
  kPosOpen = 1,
  kPosInit,
  kPosIndexHeader,
  kPosIndexIds,
  kPosIndexEnd,
  kPosRecordRead,
  kPosRecordReadEnd,
  kPosWriteIndex,
  kPosWriteIndexEnd,
  kPosSaveAfterAdd,
  kPosSaveAfterDelete,
  kPosClose,
  kPosSize,
  kPosSizeEnd,
  kPosNextRecord,
  kPosSaveAfterPut,
};

constexpr CatchTableRow kIndexCatches[] = {
    {kClass_java_lang_Exception, kPosIndexHeader, kPosIndexEnd}, kCatchTableEnd};
constexpr CatchTableRow kRecordReadCatches[] = {
    {kClass_java_lang_Exception, kPosRecordRead, kPosRecordReadEnd}, kCatchTableEnd};
constexpr CatchTableRow kWriteIndexCatches[] = {
    {kClass_java_lang_Exception, kPosWriteIndex, kPosWriteIndexEnd}, kCatchTableEnd};
constexpr CatchTableRow kSizeCatches[] = {
    {kClass_java_lang_Exception, kPosSize, kPosSizeEnd}, kCatchTableEnd};

void throwInvalidId(jint id) {
  throwNew<javax_microedition_rms_InvalidRecordIDException>(String::valueOf(id));
}

void throwNotWritten() {
  throwNew<javax_microedition_rms_RecordStoreException>(getConstString(kConstNotWritten));
}

// The index file's path of the store name: the program folder as it is, then the name part
// with its unsafe characters replaced.
String* indexPathFor(String* name) {
  String* folder = getProgramFolderString();
  StringBuffer* path = newStringBuffer(64);
  if (!folder || !path) return nullptr;
  path->appendString(folder);
  jint folderLength = path->length();
  path->appendString(getConstString(kConstIndexPrefix));
  path->appendString(name);
  path->appendString(getConstString(kConstFileSuffix));
  for (jint i = folderLength; i < path->length(); ++i) {
    jchar c = path->m_chars[i];
    if (c != 0 && c < 0x80 && strchr(kUnsafeNameChars, (char)c)) path->m_chars[i] = '_';
  }
  return path->toString();
}

// A temporary name beside path that nothing but a file (a leftover of an interrupted save, which
// is written over) occupies: path + ".tmp", else path + ".1.tmp", ".2.tmp", ...; null when
// every one is taken.
javax_microedition_io_File* freeTemporaryFile(String* path) {
  for (jint n = 0; n < kTemporaryNames; ++n) {
    StringBuffer* sb = newStringBuffer(path ? path->length() + 16 : 16);
    if (!sb) return nullptr;
    sb->appendString(path);
    if (n > 0) {
      sb->appendCString(".");
      sb->appendInt(n);
    }
    sb->appendCString(kTemporarySuffix);
    javax_microedition_io_File* temporary = newFile(sb->toString());
    if (!temporary) return nullptr;
    if (!temporary->isOtherThanFile()) return temporary;
  }
  logMessage("%s: no free temporary name beside it", nativeText(path).c_str());
  return nullptr;
}

// Replaces the file at path: fill writes the new content into a temporary file beside it, which
// is pushed to the disk, closed, and renamed over the old file. False, with the temporary file
// removed and the old file untouched, when any step fails.
template <class Fill>
bool replaceFile(String* path, Fill fill) {
  javax_microedition_io_File* target = newFile(path);
  javax_microedition_io_File* temporary = freeTemporaryFile(path);
  if (!target || !temporary) return false;
  FileOutputStream* out = temporary->openOutputStream();
  if (!out) {
    logMessage("%s cannot be written; the old file is kept", nativeText(target->m_path).c_str());
    return false;
  }
  bool ok = fill(out);
  ok = out->syncToDisk() && ok;
  out->close();
  ok = ok && !out->failed() && temporary->renameTo(target);
  if (!ok) {
    temporary->deleteFile();
    logMessage("%s could not be written; the old file is kept", nativeText(target->m_path).c_str());
  }
  return ok;
}

}  // namespace

// ---- opening ----

RecordStore* RecordStore::openRecordStore(String* name, jboolean createIfNecessary) {
  RecordStore* store = openRecordStore(name, createIfNecessary, 0, 1);
  ZT_RETURN_IF_PENDING(kPosOpen, nullptr);
  return store;
}

RecordStore* RecordStore::openRecordStore(String* name, jboolean createIfNecessary, jint,
                                          jboolean) {
  String* path = indexPathFor(name);
  if (!path) return nullptr;
  jboolean exists = fileExists(path);
  if (!exists && !createIfNecessary) {
    throwNew<javax_microedition_rms_RecordStoreNotFoundException>(path);
    return nullptr;
  }
  RecordStore* store = newObject<RecordStore>();
  if (!store) return nullptr;
  init(store, path, exists);
  ZT_RETURN_IF_PENDING(kPosInit, nullptr);
  return store->m_recordIds ? store : nullptr;  // no room for its id list (logged)
}

void RecordStore::init(RecordStore* self, String* path, jboolean exists) {
  registerRefFields(self, {&self->m_fileName, &self->m_recordIds});
  self->m_fileName = path;
  self->m_lastRecordId = 0;
  self->m_isOpen = 1;
  self->m_recordIds = newObject<java_util_Vector>();
  if (!self->m_recordIds) return;
  java_util_Vector::init(self->m_recordIds, 10, 0);
  jint indexLast = -1;
  if (exists && self->readIndex(&indexLast)) {
    // An index that reads well may still leave out a record whose file is there (a file put
    // back by hand, an index of another save): the record is listed again rather than hidden.
    self->listUnlistedRecordFiles();
    return;
  }
  // A damaged index, or none beside record files that a first save wrote before it was cut
  // short: the records are listed from their files.
  self->m_recordIds->removeAllElements();
  self->m_lastRecordId = 0;
  jint found = self->rebuildFromRecordFiles(indexLast);
  if (found < 0) {
    // Without the list an addRecord could hand out an id whose file holds a record.
    logMessage("record store %s cannot list its record files: the store is not opened",
               nativeText(path).c_str());
    self->m_recordIds = nullptr;
  } else if (exists) {
    logMessage("record store index %s is damaged: rebuilt from %d record files, last id %d",
               nativeText(path).c_str(), found, self->m_lastRecordId);
  } else if (found > 0) {
    logMessage("record store %s has no index: rebuilt from %d record files, last id %d",
               nativeText(path).c_str(), found, self->m_lastRecordId);
  }
}

// Reads the whole index or nothing: false when the file is short, longer than its count says,
// or holds ids that no sequence of saves can have written.
bool RecordStore::readIndex(jint* indexLast) {
  FileInputStream* in = openFileInput(m_fileName);
  if (!in) return false;
  const jint size = in->m_size;
  java_io_DataInputStream* data = newDataInputStream(in);
  if (!data) {
    in->close();
    return false;
  }
  jint last = data->readInt();
  if (catchPendingException(kPosIndexHeader, kIndexCatches) != kNothingPending) {
    in->close();
    return false;
  }
  *indexLast = last < 0 ? -1 : last;
  jint count = data->readInt();
  if (catchPendingException(kPosIndexHeader, kIndexCatches) != kNothingPending || last < 0 ||
      count < 0 || count > last || count > kMaxRecordIds ||
      (int64_t)kIndexHeaderSize + (int64_t)kIndexIdSize * count != size) {
    in->close();
    return false;
  }
  std::vector<jint> ids((size_t)count);
  for (jint& id : ids) {
    id = data->readInt();
    if (catchPendingException(kPosIndexIds, kIndexCatches) != kNothingPending || id < 1 ||
        id > last) {
      in->close();
      return false;
    }
  }
  in->close();
  std::vector<jint> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;

  for (jint id : ids) {
    java_lang_Integer* value = java_lang_Integer::valueOf(id);
    jint before = m_recordIds->m_elementCount;
    if (value) java_util_Vector::addElement(m_recordIds, value);
    if (m_recordIds->m_elementCount != before + 1) return false;
  }
  m_lastRecordId = last;
  return true;
}

bool RecordStore::listRecordFiles(std::vector<jint>* ids) {
  // A record file's name is the one of record 0 with the 0 replaced by the id in decimal.
  StringBuffer* sb = newStringBuffer(m_fileName ? m_fileName->length() + 16 : 32);
  if (!sb) return false;
  sb->appendString(m_fileName);
  sb->appendString(getConstString(kConstRecordInfix));
  javax_microedition_io_File* beforeId = newFile(sb->toString());
  javax_microedition_io_File* zero = recordFile(0);
  if (!beforeId || !zero) return false;
  const std::string prefix = nativeText(beforeId->m_path);
  const std::string whole = nativeText(zero->m_path);
  if (whole.size() <= prefix.size() || whole.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string suffix = whole.substr(prefix.size() + 1);
  const size_t slash = prefix.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
  const std::string start = prefix.substr(folder.size());

  ids->clear();
  for (const std::string& name : namesInFolder(folder)) {
    if (name.size() <= start.size() + suffix.size() || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string digits = name.substr(start.size(), name.size() - start.size() - suffix.size());
    // The decimal form of an id: no sign, no leading 0, at most 0x7FFFFFFF.
    if (digits.size() > 10 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const int64_t id = std::stoll(digits);
    if (id > INT_MAX) continue;
    javax_microedition_io_File* file = recordFile((jint)id);
    if (file && file->exists()) ids->push_back((jint)id);
  }
  std::sort(ids->begin(), ids->end());
  ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
  return true;
}

bool RecordStore::listId(jint id) {
  java_lang_Integer* value = java_lang_Integer::valueOf(id);
  jint before = m_recordIds->m_elementCount;
  if (value) java_util_Vector::addElement(m_recordIds, value);
  if (m_recordIds->m_elementCount == before + 1) return true;
  logMessage("record store %s: no room to list record %d", nativeText(m_fileName).c_str(), id);
  return false;
}

jint RecordStore::rebuildFromRecordFiles(jint indexLast) {
  std::vector<jint> ids;
  if (!listRecordFiles(&ids)) return -1;
  // Even a record that cannot be listed keeps its id from being handed out again.
  jint last = std::max(indexLast, ids.empty() ? 0 : ids.back());
  for (jint id : ids) listId(id);
  m_lastRecordId = last;
  return m_recordIds->m_elementCount;
}

void RecordStore::listUnlistedRecordFiles() {
  std::vector<jint> ids;
  if (!listRecordFiles(&ids)) return;
  jint added = 0;
  for (jint id : ids) {
    if (positionOf(id) >= 0) continue;
    if (listId(id)) ++added;
    if (id > m_lastRecordId) m_lastRecordId = id;
  }
  if (added > 0) {
    logMessage("record store index %s did not list %d of its record files: they are listed again, "
               "last id %d", nativeText(m_fileName).c_str(), added, m_lastRecordId);
  }
}

// ---- reading ----

jint RecordStore::positionOf(jint id) {
  for (jint i = 0; i < m_recordIds->m_elementCount; ++i) {
    auto* value = static_cast<java_lang_Integer*>((*m_recordIds->m_elementData)[i]);
    if (value && value->m_value == id) return i;
  }
  return -1;
}

jboolean RecordStore::hasRecord(jint id) { return positionOf(id) >= 0 ? 1 : 0; }

bool RecordStore::ensureOpen() {
  if (m_isOpen) return true;
  throwNew<javax_microedition_rms_RecordStoreNotOpenException>();
  return false;
}

String* RecordStore::recordPath(jint id) {
  StringBuffer* sb = newStringBuffer(m_fileName ? m_fileName->length() + 16 : 32);
  if (!sb) return nullptr;
  sb->appendString(m_fileName);
  sb->appendString(getConstString(kConstRecordInfix));
  sb->appendInt(id);
  sb->appendString(getConstString(kConstFileSuffix));
  return sb->toString();
}

javax_microedition_io_File* RecordStore::recordFile(jint id) { return newFile(recordPath(id)); }

jint RecordStore::getRecordSize(jint id) {
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return 0;
  }
  javax_microedition_io_File* file = recordFile(id);
  return file ? file->fileSize() : 0;
}

ByteArray* RecordStore::getRecord(jint id) {
  if (!ensureOpen()) return nullptr;
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return nullptr;
  }
  return getRecordBytes(id);
}

ByteArray* RecordStore::getRecordBytes(jint id) {
  javax_microedition_io_File* file = recordFile(id);
  if (!file || !file->exists()) return nullptr;
  jint size = file->fileSize();
  ByteArray* bytes = newByteArray(size);
  if (!bytes || bytes->m_length != size) {
    logMessage("record %d of %s: no room for its %d bytes", id, nativeText(m_fileName).c_str(),
               size);
    return nullptr;
  }
  if (size == 0) return bytes;
  // The file read must be the file measured: one that changed in between is not returned.
  return getRecordInto(id, bytes, 0) == size ? bytes : nullptr;
}

jint RecordStore::getRecordInto(jint id, ByteArray* buffer, jint offset) {
  javax_microedition_io_File* file = recordFile(id);
  if (!file || !file->exists()) return 0;
  FileInputStream* in = file->openInputStream();
  if (!in) return 0;
  jint size = in->m_size;
  if (!buffer || offset < 0 || (int64_t)offset + size > buffer->m_length) {
    logMessage("record %d of %s (%d bytes) does not fit into the buffer", id,
               nativeText(m_fileName).c_str(), size);
    in->close();
    return 0;
  }
  java_io_DataInputStream* data = newDataInputStream(in);
  if (!data) {
    in->close();
    return 0;
  }
  data->readFully(buffer, offset, size);
  if (catchPendingException(kPosRecordRead, kRecordReadCatches) != kNothingPending) {
    logMessage("record %d of %s cannot be read whole", id, nativeText(m_fileName).c_str());
    in->close();
    return 0;
  }
  in->close();
  return size;
}

jint RecordStore::getSize() {
  if (!ensureOpen()) return 0;
  jint total = 0;
  for (jint i = 0; i < m_recordIds->m_elementCount; ++i) {
    auto* value = static_cast<java_lang_Integer*>((*m_recordIds->m_elementData)[i]);
    if (!value) continue;
    jint size = getRecordSize(value->m_value);
    if (catchPendingException(kPosSize, kSizeCatches) != kNothingPending) continue;
    total = jadd(total, size);
  }
  return total;
}

jint RecordStore::getNumRecords() {
  if (!ensureOpen()) return 0;
  return m_recordIds->m_elementCount;
}

jint RecordStore::getNextRecordID() {
  if (!ensureOpen()) return 0;
  return jadd(m_lastRecordId, 1);
}

javax_microedition_rms_RecordEnumerationImpl* RecordStore::enumerateRecords() {
  if (!ensureOpen()) return nullptr;
  auto* e = newObject<javax_microedition_rms_RecordEnumerationImpl>();
  if (e) javax_microedition_rms_RecordEnumerationImpl::init(e, this);
  return e;
}

// ---- writing ----

bool RecordStore::writeRecord(jint id, ByteArray* data, jint offset, jint numBytes) {
  if (data && !streamRangeIsValid(data, offset, numBytes, "record range")) return false;
  return replaceFile(recordPath(id), [&](FileOutputStream* out) {
    if (data && numBytes > 0) out->write(data, offset, numBytes);
    return true;
  });
}

void RecordStore::writeIndex(java_io_DataOutputStream* out) {
  out->writeInt(m_lastRecordId);
  out->writeInt(m_recordIds->m_elementCount);
  for (jint i = 0; i < m_recordIds->m_elementCount; ++i) {
    auto* value = static_cast<java_lang_Integer*>((*m_recordIds->m_elementData)[i]);
    out->writeInt(value ? value->m_value : 0);
    ZT_RETURN_IF_PENDING(kPosWriteIndex, );
  }
}

void RecordStore::saveIndex() {
  bool ok = replaceFile(m_fileName, [this](FileOutputStream* out) {
    java_io_DataOutputStream* data = newDataOutputStream(out);
    if (!data) return false;
    writeIndex(data);
    return catchPendingException(kPosWriteIndex, kWriteIndexCatches) == kNothingPending;
  });
  if (!ok) throwNotWritten();
}

jint RecordStore::addRecord(ByteArray* data, jint offset, jint numBytes) {
  if (!ensureOpen()) return 0;
  if (getSizeAvailable() < numBytes || m_lastRecordId == INT_MAX) {
    throwNew<javax_microedition_rms_RecordStoreFullException>(getConstString(kConstStoreFull));
    return 0;
  }
  const jint id = m_lastRecordId + 1;
  java_lang_Integer* value = java_lang_Integer::valueOf(id);
  if (!value || !writeRecord(id, data, offset, numBytes)) {
    throwNotWritten();
    return 0;
  }
  const jint count = m_recordIds->m_elementCount;
  java_util_Vector::addElement(m_recordIds, value);
  if (m_recordIds->m_elementCount != count + 1) {
    throwNotWritten();
    return 0;
  }
  m_lastRecordId = id;
  saveIndex();
  if (checkPendingException(kPosSaveAfterAdd)) {
    // The index on the disk does not list the record: neither does the store.
    java_util_Vector::removeElementAt(m_recordIds, count);
    m_lastRecordId = id - 1;
    return 0;
  }
  return id;
}

void RecordStore::setRecord(jint id, ByteArray* data, jint offset, jint numBytes) {
  if (!ensureOpen()) return;
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return;
  }
  if (getSizeAvailable() < jsub(numBytes, getRecordSize(id))) {
    throwNew<javax_microedition_rms_RecordStoreFullException>(getConstString(kConstStoreFull));
    return;
  }
  if (!writeRecord(id, data, offset, numBytes)) {
    throwNotWritten();
    return;
  }
  saveIndex();
}

void RecordStore::putRecord(jint id, ByteArray* data, jint offset, jint numBytes) {
  if (!ensureOpen()) return;
  if (hasRecord(id)) {
    setRecord(id, data, offset, numBytes);
    return;
  }
  if (id < 1 || getSizeAvailable() < numBytes) {
    throwInvalidId(id);
    return;
  }
  if (!writeRecord(id, data, offset, numBytes)) {
    throwNotWritten();
    return;
  }
  const jint count = m_recordIds->m_elementCount;
  const jint lastBefore = m_lastRecordId;
  if (!listId(id)) {
    throwNotWritten();
    return;
  }
  if (id > m_lastRecordId) m_lastRecordId = id;
  saveIndex();
  if (checkPendingException(kPosSaveAfterPut)) {
    // The index on the disk does not list the record: neither does the store.
    java_util_Vector::removeElementAt(m_recordIds, count);
    m_lastRecordId = lastBefore;
  }
}

void RecordStore::deleteRecord(jint id) {
  if (!ensureOpen()) return;
  jint position = positionOf(id);
  if (position < 0) {
    throwInvalidId(id);
    return;
  }
  Object* value = (*m_recordIds->m_elementData)[position];
  java_util_Vector::removeElementAt(m_recordIds, position);
  saveIndex();
  if (checkPendingException(kPosSaveAfterDelete)) {
    java_util_Vector::insertElementAt(m_recordIds, value, position);
    return;
  }
  // Only once the index no longer lists it. A crash before this leaves the file, which the next
  // open lists again: the delete is then undone as a whole, never half done.
  if (javax_microedition_io_File* file = recordFile(id)) file->deleteFile();
}

void RecordStore::closeRecordStore() {
  if (!ensureOpen()) return;
  saveIndex();
  ZT_RETURN_IF_PENDING(kPosClose, );
  m_isOpen = 0;
}

// ---- enumeration ----

void javax_microedition_rms_RecordEnumerationImpl::init(
    javax_microedition_rms_RecordEnumerationImpl* self, RecordStore* store) {
  registerRefFields(self, {&self->m_store, &self->m_ids});
  self->m_store = store;
  self->m_next = 0;
  jint count = store->m_recordIds->m_elementCount;
  self->m_ids = newIntArray(count);
  if (!self->m_ids || self->m_ids->m_length != count) {
    self->m_ids = newIntArray(0);
    return;
  }
  for (jint i = 0; i < count; ++i) {
    auto* value = static_cast<java_lang_Integer*>((*store->m_recordIds->m_elementData)[i]);
    (*self->m_ids)[i] = value ? value->m_value : 0;
  }
}

jint javax_microedition_rms_RecordEnumerationImpl::nextRecordId() {
  if (!hasNextElement()) {
    throwNew<javax_microedition_rms_InvalidRecordIDException>();
    return 0;
  }
  return (*m_ids)[m_next++];
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::nextRecord() {
  jint id = nextRecordId();
  ZT_RETURN_IF_PENDING(kPosNextRecord, nullptr);
  return m_store->getRecord(id);
}
