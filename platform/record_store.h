// Record stores: small numbered byte records kept between runs in the program folder.
//
// A store is an index file plus one plain file per record. The index file's path is the program
// folder, then string constant #50, the store name and constant #51, with each of the characters
// / : * ? < > | after the folder replaced by '_'; a record's file adds constant #53, the record
// id in decimal and constant #51 to it. Both are lowered after the folder (see platform/file.h),
// so names that differ only in case or in those characters share one store.
//
// The index file is big-endian: the last id handed out, the number N of records, then the N
// record ids. A record file holds the record's bytes and nothing else.
//
// Every file is written to a temporary file beside it (its name plus ".tmp", or the first free
// name of ".1.tmp", ".2.tmp", ... when something that is not a file is in the way), pushed to the
// disk, and only then renamed over the old one, so a save that is interrupted at any point
// leaves either the old file or the new one whole. An index file that is short or does not make
// sense (a negative or oversized count, a size that does not match it, an id outside 1..last
// id, an id twice) is rebuilt from the record files that are there: every one is listed again,
// in the order of their ids, and the last id is the larger of the index's own (when it could be
// read) and the highest record file's, so no record is lost and no id is handed out twice; a
// store created where record files but no index are (a first save cut short) lists them too, and
// an index that reads well but leaves out a record file that is there lists that record again
// (the last id raised to it when needed), so a record is never hidden behind its index. A
// record file that cannot be read whole reads as missing (null), never as part of a record.
#pragma once

#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"

class String;
class java_util_Vector;
class java_io_DataOutputStream;
class javax_microedition_io_File;
class javax_microedition_rms_RecordEnumerationImpl;

class javax_microedition_rms_RecordStore : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_rms_RecordStore;
  explicit javax_microedition_rms_RecordStore(jint classId = kClassId) : Object(classId) {}

  // slot 6: the sum of the sizes of all records (a record that cannot be sized counts 0).
  virtual jint getSize();

  // The store of that name, created when missing and createIfNecessary is set. A missing store
  // otherwise throws javax_microedition_rms_RecordStoreNotFoundException (message: the index
  // file's path). Null whenever an exception is left pending.
  static javax_microedition_rms_RecordStore* openRecordStore(String* name,
                                                             jboolean createIfNecessary);
  // The same; authmode and writable are ignored.
  static javax_microedition_rms_RecordStore* openRecordStore(String* name,
                                                             jboolean createIfNecessary,
                                                             jint authmode, jboolean writable);
  // A store over the index file at path; an existing one is read (see above).
  static void init(javax_microedition_rms_RecordStore* self, String* path, jboolean exists);

  // A record id that is not in the store throws javax_microedition_rms_InvalidRecordIDException
  // (message: the id in decimal) in getRecord, setRecord, deleteRecord and getRecordSize. A file
  // that cannot be written throws javax_microedition_rms_RecordStoreException (string constant
  // #52) and leaves the store as it was. Every operation on a closed store throws
  // javax_microedition_rms_RecordStoreNotOpenException.

  // A new array of the record's bytes; null when its file is missing or cannot be read whole.
  ByteArray* getRecord(jint id);
  // The new record's id (the last id plus 1); 0 when an exception is left pending.
  jint addRecord(ByteArray* data, jint offset, jint numBytes);
  // Replaces the record's bytes.
  void setRecord(jint id, ByteArray* data, jint offset, jint numBytes);
  // Writes the record id whether the store lists it or not: a record the index lost is written
  // and listed again, the last id raised to id when it is lower. An id below 1 throws
  // javax_microedition_rms_InvalidRecordIDException.
  void putRecord(jint id, ByteArray* data, jint offset, jint numBytes);
  // Removes the record; its id is never handed out again.
  void deleteRecord(jint id);
  // The number of records, and the id the next addRecord hands out.
  jint getNumRecords();
  jint getNextRecordID();
  // An enumeration of the ids the store holds now, in index order.
  javax_microedition_rms_RecordEnumerationImpl* enumerateRecords();
  // Writes the index file and marks the store closed.
  void closeRecordStore();
  // Writes the index file (throws javax_microedition_rms_RecordStoreException on failure).
  void saveIndex();

  jboolean hasRecord(jint id);
  // The record file's size in bytes.
  jint getRecordSize(jint id);
  // Reads the record into buffer from offset; its size, or 0 when its file is missing, cannot
  // be read whole or does not fit into buffer from offset.
  jint getRecordInto(jint id, ByteArray* buffer, jint offset);
  // getRecord without the id check.
  ByteArray* getRecordBytes(jint id);
  // Replaces the record file (null data: an empty record); false when that failed.
  bool writeRecord(jint id, ByteArray* data, jint offset, jint numBytes);
  // The File of the record's file.
  javax_microedition_io_File* recordFile(jint id);
  // Writes the index's numbers to out (the caller closes it).
  void writeIndex(java_io_DataOutputStream* out);
  // Room left for records: always 0x7FFFFFFF.
  static jint getSizeAvailable() { return 0x7FFFFFFF; }

  String* m_fileName{};              // the index file's path (before lowering)
  java_util_Vector* m_recordIds{};   // java_lang_Integer ids, in index-file order
  jint m_lastRecordId{};             // the last id handed out; 0 for a new store
  jint m_isOpen{};

 private:
  bool ensureOpen();
  // Reads the whole index; false when it is damaged. *indexLast is the last id it gives, or -1
  // when even that cannot be read.
  bool readIndex(jint* indexLast);
  // Lists the ids of the record files that exist (see above); their number, or -1 when the id
  // list could not be built.
  jint rebuildFromRecordFiles(jint indexLast);
  // Adds to a well-read index every record file it does not list, raising the last id to the
  // highest of them (logged).
  void listUnlistedRecordFiles();
  // The ids of the record files in the folder, ascending; false when they cannot be listed.
  bool listRecordFiles(std::vector<jint>* ids);
  // Appends id to m_recordIds; false (logged) when there is no room.
  bool listId(jint id);
  // The record file's path before lowering.
  String* recordPath(jint id);
  // The index of id in m_recordIds, or -1.
  jint positionOf(jint id);
};

// Walks the record ids a store held when the enumeration was made.
class javax_microedition_rms_RecordEnumerationImpl : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_rms_RecordEnumerationImpl;
  explicit javax_microedition_rms_RecordEnumerationImpl(jint classId = kClassId)
      : Object(classId) {}

  static void init(javax_microedition_rms_RecordEnumerationImpl* self,
                   javax_microedition_rms_RecordStore* store);

  jint numRecords() { return m_ids ? m_ids->m_length : 0; }
  jboolean hasNextElement() { return m_next < numRecords(); }
  // The next id; past the last one throws javax_microedition_rms_InvalidRecordIDException and
  // answers 0.
  jint nextRecordId();
  // The next record's bytes (the store's getRecord of the next id).
  ByteArray* nextRecord();
  // Back to the first id.
  void reset() { m_next = 0; }

  javax_microedition_rms_RecordStore* m_store{};
  IntArray* m_ids{};
  jint m_next{};
};
