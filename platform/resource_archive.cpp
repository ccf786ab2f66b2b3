// The resource archive's index and the lookup of resources.
#include "platform/resource_archive.h"

#include "platform/file.h"
#include "runtime/array.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/resource_input_stream.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// The smallest index record: an empty name (2 bytes of length) and two 4-byte numbers. A file of
// S bytes therefore has room for at most (S - 2) / 10 records, however many its count claims.
constexpr jint kMinIndexRecordSize = 10;
// Taken off the file size before dividing, as the count stands in front of the first record: a
// file of 112 bytes has room for (112 - 2) / 10 = 11 records.
constexpr jint kCountSize = 2;

// kPosSkipToEntry lies beyond both catch ranges, so neither table below catches a failed skip in
// openEntry.
enum : jint { kPosCount = 1, kPosRecords, kPosRecordsEnd, kPosSkipToEntry };

// A read failing inside the index (its end reached early, a bad name) ends the index there.
constexpr CatchTableRow kCountCatches[] = {
    {kClass_java_lang_Exception, kPosCount, kPosRecords}, kCatchTableEnd};
constexpr CatchTableRow kRecordCatches[] = {
    {kClass_java_lang_Exception, kPosRecords, kPosRecordsEnd}, kCatchTableEnd};

const char* archiveName() { return "data.bar"; }

// The index position of the entry whose name equals request from unit start on, ignoring
// case, or -1.
jint findEntry(String* request, jint start) {
  StaticClass* statics = getStatics();
  ObjectArray* names = statics->s_resourceNames;
  if (!names) return -1;
  // For "/a.png" with start 1 this is 5, the length a stored name must have.
  jint length = request->length() - start;
  for (jint i = 0; i < names->m_length; ++i) {
    auto* name = static_cast<String*>((*names)[i]);
    // The lengths must agree first, because regionMatches compares just length characters:
    // "font.bi" would otherwise match the start of "Font.bin". Slots behind the last kept record
    // hold null and are passed over. Of two equal names the earlier record wins.
    if (name && name->length() == length && request->regionMatches(1, start, name, 0, length))
      return i;
  }
  return -1;
}

}  // namespace

void loadArchiveIndex() {
  StaticClass* statics = getStatics();
  statics->s_resourceArchiveFile = newFile(getResourceArchivePath());
  // Cleared before anything can fail, so that each early return below leaves null names, which
  // findEntry treats as an empty index.
  statics->s_resourceNames = nullptr;
  statics->s_resourceOffsets = nullptr;
  statics->s_resourceSizes = nullptr;
  javax_microedition_io_File* file = statics->s_resourceArchiveFile;
  if (!file) return;

  FileInputStream* in = file->openInputStream();
  if (!in) {
    logMessage("%s: the resource archive cannot be opened; no resource can be found",
               archiveName());
    return;
  }
  // The size of the opened file is the limit against which the count and each record are checked.
  const jint fileSize = in->m_size;
  java_io_DataInputStream* data = newDataInputStream(in);
  if (!data) {
    in->close();
    return;
  }

  jint count = data->readShort();
  if (catchPendingException(kPosCount, kCountCatches) != kNothingPending) {
    logMessage("%s: the file of %d bytes is too short for an index", archiveName(), fileSize);
    in->close();
    return;
  }
  if (count < 0) {
    logMessage("%s: negative entry count %d; no resource can be found", archiveName(), count);
    in->close();
    return;
  }
  jint room = fileSize >= kCountSize ? (fileSize - kCountSize) / kMinIndexRecordSize : 0;
  jint capacity = count < room ? count : room;
  if (capacity < count) {
    logMessage("%s: %d entries claimed, but the file of %d bytes has room for %d index records",
               archiveName(), count, fileSize, room);
  }

  // The arrays hang on the statics at once, which keeps them alive while the records are read.
  statics->s_resourceNames = newObjectArray(0, capacity);
  statics->s_resourceOffsets = newIntArray(capacity);
  statics->s_resourceSizes = newIntArray(capacity);
  // An array that is missing or of another length ends the load, since the loop below writes by
  // index up to capacity in all three.
  if (!statics->s_resourceNames || !statics->s_resourceOffsets || !statics->s_resourceSizes ||
      statics->s_resourceNames->m_length != capacity ||
      statics->s_resourceOffsets->m_length != capacity ||
      statics->s_resourceSizes->m_length != capacity) {
    logMessage("%s: no room for an index of %d records", archiveName(), capacity);
    // Clearing the names is enough: findEntry then returns -1, and openEntry does not get as far
    // as the other two arrays.
    statics->s_resourceNames = nullptr;
    in->close();
    return;
  }

  jint kept = 0;
  // i counts the records read and kept the ones stored. A record left out uses no slot, so the
  // three arrays stay in step and have no gaps.
  for (jint i = 0; i < count && kept < capacity; ++i) {
    String* name = data->readUTF();
    if (catchPendingException(kPosRecords, kRecordCatches) != kNothingPending) {
      logMessage("%s: the index ends after %d of %d records", archiveName(), i, count);
      break;
    }
    jint offset = data->readInt();
    jint size = data->readInt();
    // One check serves both numbers, because a record lacking either of them is not stored.
    if (catchPendingException(kPosRecords, kRecordCatches) != kNothingPending) {
      logMessage("%s: the index ends after %d of %d records", archiveName(), i, count);
      break;
    }
    // The sum is taken in 64 bits: 2147483645 + 2147483645 is 4294967290 there, but does not fit
    // in 32 bits. An empty entry whose offset equals the file size passes.
    if (offset < 0 || size < 0 || (int64_t)offset + size > fileSize) {
      logMessage("%s: entry %s (offset %d, size %d) does not lie inside the file of %d bytes; "
                 "left out", archiveName(), nativeText(name).c_str(), offset, size, fileSize);
      continue;
    }
    (*statics->s_resourceNames)[kept] = name;
    (*statics->s_resourceOffsets)[kept] = offset;
    (*statics->s_resourceSizes)[kept] = size;
    kept++;
  }
  in->close();
}

javax_microedition_io_ResourceInputStream* openEntry(String* name) {
  StaticClass* statics = getStatics();
  // The file object marks the index as loaded, even if reading it failed, so later lookups do not
  // repeat the work.
  if (!statics->s_resourceArchiveFile) loadArchiveIndex();
  if (!name || !statics->s_resourceArchiveFile) return nullptr;

  jint start = (name->length() > 0 && name->charAt(0) == '/') ? 1 : 0;
  jint index = findEntry(name, start);
  if (index < 0) return nullptr;
  jint offset = (*statics->s_resourceOffsets)[index];
  jint size = (*statics->s_resourceSizes)[index];

  // A new handle starts at the beginning of the file, which is where the stored offset counts
  // from.
  FileInputStream* in = statics->s_resourceArchiveFile->openInputStream();
  if (!in) return nullptr;
  in->skip(offset);
  ZT_RETURN_IF_PENDING(kPosSkipToEntry, nullptr);
  javax_microedition_io_ResourceInputStream* entry = newResourceInputStream(in, size);
  // Without an entry stream nobody else would close the handle.
  if (!entry) in->close();
  return entry;
}

java_io_InputStream* getResourceAsStream(String* name) {
  String* suffix = newStringFromCString(".bar");
  // endsWith respects case, so "X.BAR" goes straight to the archive.
  if (name && suffix && name->endsWith(suffix)) {
    javax_microedition_io_File* file = newFile(name);
    // Once the file exists its stream is the answer, even a null one; the archive is then not
    // asked.
    if (file && file->exists()) return file->openInputStream();
  }
  return openEntry(name);
}
