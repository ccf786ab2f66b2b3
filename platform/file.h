// Files: a path naming a file, and byte streams over C library (stdio) files.
//
// A path is a String handed to the C library as bytes, the low byte of each unit, so a folder
// built one character per byte (the program folder) reaches the file system unchanged. A File
// lowers its path ('A'..'Z' only), except for a leading program folder, which is kept as it is:
// names of resources and record stores are case-blind, the folder they live in is not.
//
// Only regular files are opened: a folder, a pipe or a device at a path is refused at once with
// a log line, so no open can wait for a writer or read a folder as an empty file.
//
// The checks of the streams log their message with a stack trace and end the call without
// touching memory or the file: a read answers -1 (not open) or 0 (a bad range), a write writes
// nothing. Collecting an open stream closes its file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/stream.h"

class String;
class ByteArray;

// The folder of the program, with its trailing '/' ("" when unknown: the working directory).
// The resource archive and the record stores live there; the host sets it at start-up.
void setProgramFolder(const std::string& folder);
const std::string& programFolder();

// The bytes the C library gets for a String: the low byte of each unit.
std::string nativeText(String* s);

// Reads a stdio file opened for reading. Registered as java_io_InputStream.
class FileInputStream : public java_io_InputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_InputStream;
  explicit FileInputStream(jint classId = kClassId) : java_io_InputStream(classId) {}

  // Takes over file: measures its size (a seek to the end and back) and sets the mark to 0.
  static void init(FileInputStream* self, FILE* file);

  // slot 0: closes the file.
  void finalize() override;
  // slot 6: at most len bytes with fread; -1 at the end of the file.
  jint read(ByteArray* b, jint off, jint len) override;
  // slot 7
  jint read(ByteArray* b) override;
  // slot 8: the next byte 0..255, or -1 at the end.
  jint read() override;
  // slot 9: seeks n bytes forward; answers n in every case (a negative n moves nothing).
  jlong skip(jlong n) override;
  // slot 10: the bytes between the position and the size measured at open (never negative).
  jint available() override;
  // slot 11: a second close does nothing.
  void close() override;
  // slots 12 to 14: the mark is a file position; readlimit is ignored.
  void mark(jint readlimit) override;
  void reset() override;
  jboolean markSupported() override;

  FILE* m_file{};    // null once closed
  jint m_markPos{};
  jint m_size{};
};

// Writes a stdio file. Registered as java_io_OutputStream.
class FileOutputStream : public java_io_OutputStream {
 public:
  static constexpr jint kClassId = kClass_java_io_OutputStream;
  explicit FileOutputStream(jint classId = kClassId) : java_io_OutputStream(classId) {}

  static void init(FileOutputStream* self, FILE* file);

  // slot 0: closes the file.
  void finalize() override;
  // slot 6: closes the file (which flushes the stdio buffers).
  void close() override;
  // slot 7: only checks that the stream is open.
  void flush() override;
  // slot 8: the low 8 bits of b.
  void write(jint b) override;
  // slots 9 and 10
  void write(ByteArray* b, jint off, jint len) override;
  void write(ByteArray* b) override;

  // Pushes everything written so far to the disk (stdio buffers, then the system's). False when
  // that fails, when the stream is closed, or when an earlier write failed.
  bool syncToDisk();
  // True once a write, the push to the disk or the closing of the file has failed: the file may
  // not hold what was written to it.
  bool failed() const { return m_failed != 0; }

  FILE* m_file{};  // null once closed
  uint8_t m_failed{};
};

class javax_microedition_io_File : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_io_File;
  explicit javax_microedition_io_File(jint classId = kClassId) : Object(classId) {}

  // m_path = name lowered, a leading program folder excepted (a null name is the empty path).
  static void init(javax_microedition_io_File* self, String* name);

  // Whether the path opens for reading as a regular file (a folder does not count).
  jboolean exists();
  // A new stream at the file's first byte, or null after "file does not exists" or "failed".
  FileInputStream* openInputStream();
  // A new stream over the file, created or emptied; null after "failed".
  FileOutputStream* openOutputStream();
  // The file's size in bytes; 0 after "file does not exists".
  jint fileSize();
  // Moves this file over target, replacing it in one step; false (logged) when that fails.
  jboolean renameTo(javax_microedition_io_File* target);
  // Removes the file; false when there was none, it is not a regular file, or it could not be
  // removed.
  jboolean deleteFile();
  // Whether something that is not a regular file (a folder, a pipe, a device) is at the path.
  jboolean isOtherThanFile();

  String* m_path{};
};

// The names of the entries of a folder given as the C library's bytes ("" is the working
// folder), without "." and ".."; empty when it cannot be read.
std::vector<std::string> namesInFolder(const std::string& folder);

// A new File (null when the heap is exhausted).
javax_microedition_io_File* newFile(String* name);

// A stream over the file at path (lowered as a File lowers it), or null.
FileInputStream* openFileInput(String* path);
// Whether a file exists at path (lowered as a File lowers it).
jboolean fileExists(String* path);

// Everything in reaches before its end, read in blocks of 512 bytes while it has bytes available;
// null for a null stream. A read that answers no byte ends it, so a stream whose data ends early
// cannot keep it waiting.
ByteArray* readAllBytes(java_io_InputStream* in);

// A new String of the program folder (one character per byte).
String* getProgramFolderString();
// A new String of the path of "data.bar" in the program folder.
String* getResourceArchivePath();
