// Files and the byte streams over stdio files.
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/string.h"

namespace {

// readAllBytes reads in blocks of this size.
constexpr jint kReadAllBlock = 512;
// Sizes and positions are 32-bit numbers in the class library; a larger file is seen up to this.
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;

enum : jint { kPosReadAllRead = 1, kPosReadAllWrite };

std::string& folderStorage() {
  static std::string folder;
  return folder;
}

void logWithTrace(const char* message) {
  logMessage("%s", message);
  logStackTrace();
}

// The path's bytes for the C library, or false for a path that holds a unit whose low byte is 0
// (it would end the C string early and name another file).
bool nativePath(String* path, std::string* out) {
  *out = nativeText(path);
  if (out->find('\0') != std::string::npos) {
    logMessage("file name holds a 0 byte");
    return false;
  }
  return true;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// What is at the path: false, logged, when something is there that is not a regular file.
// Only regular files are ever opened: a pipe or a device could block the open (and the whole
// program with it), and a folder opens for reading on Linux, after which every read fails and
// its "size" means nothing.
bool nothingButRegular(const std::string& bytes) {
  struct stat st;
  if (stat(bytes.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  logMessage("%s is %s: it is not opened", bytes.c_str(), kindOf(st.st_mode));
  return false;
}

// Opens a regular file and nothing else, never waiting: the open does not block (a pipe that
// takes the path's place between the check and the open is refused too), then the stream
// blocks as usual. flags are open(2)'s; mode is fdopen's.
FILE* openRegularFile(String* path, int flags, const char* mode) {
  std::string bytes;
  if (!path || !nativePath(path, &bytes) || !nothingButRegular(bytes)) return nullptr;
  const int fd = open(bytes.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    if (statted) logMessage("%s is %s: it is not opened", bytes.c_str(), kindOf(st.st_mode));
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, mode);
  if (!f) close(fd);
  return f;
}

FILE* openForReading(String* path) { return openRegularFile(path, O_RDONLY, "rb"); }

// The size of an open file by a seek to its end; the position is left at the end.
jint measureSize(FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return 0;
  off_t end = ftello(f);
  if (end < 0) return 0;
  return end > kMaxFileSize ? (jint)kMaxFileSize : (jint)end;
}

jint currentPosition(FILE* f) {
  off_t pos = ftello(f);
  if (pos < 0) return 0;
  return pos > kMaxFileSize ? (jint)kMaxFileSize : (jint)pos;
}

// The number of leading units of s that are the program folder: the folder's length when s
// starts with it, else 0.
jint programFolderPrefix(String* s) {
  const std::string& folder = programFolder();
  if (folder.empty() || (size_t)s->length() < folder.size()) return 0;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (s->charAt((jint)i) != (jchar)(uint8_t)folder[i]) return 0;
  }
  return (jint)folder.size();
}

// A copy of s with 'A'..'Z' lowered from unit keep on.
String* lowerAfter(String* s, jint keep) {
  String* lowered = newObject<String>();
  if (!lowered) return nullptr;
  String::initFromCurrent(lowered, s->length(), [s] { return s->m_chars; });
  jchar* units = lowered->m_chars;
  for (jint i = keep; i < lowered->length(); ++i) {
    if (units[i] >= 'A' && units[i] <= 'Z') units[i] = (jchar)(units[i] + ('a' - 'A'));
  }
  return lowered;
}

}  // namespace

void setProgramFolder(const std::string& folder) { folderStorage() = folder; }
const std::string& programFolder() { return folderStorage(); }

std::string nativeText(String* s) {
  std::string out;
  if (!s) return out;
  jint n = s->length();
  out.reserve((size_t)n);
  for (jint i = 0; i < n; ++i) out.push_back((char)(uint8_t)s->charAt(i));
  return out;
}

// ---- FileInputStream ----

void FileInputStream::init(FileInputStream* self, FILE* file) {
  self->m_file = file;
  self->m_size = measureSize(file);
  fseeko(file, 0, SEEK_SET);
  self->m_markPos = 0;
}

void FileInputStream::finalize() { close(); }

jint FileInputStream::read() {
  if (!m_file) {
    logWithTrace("FileInputStream::ensureOpen");
    return -1;
  }
  int c = fgetc(m_file);
  return c == EOF ? -1 : (c & 0xFF);
}

jint FileInputStream::read(ByteArray* b, jint off, jint len) {
  if (!m_file) {
    logWithTrace("FileInputStream::ensureOpen");
    return -1;
  }
  if (off < 0) {
    logWithTrace("off >= 0");
    return 0;
  }
  if (!b || (int64_t)off + (len > 0 ? len : 0) > b->m_length) {
    logWithTrace("off + len <= buf->length");
    return 0;
  }
  if (len <= 0) return 0;
  size_t n = fread(b->data() + off, 1, (size_t)len, m_file);
  return n == 0 ? -1 : (jint)n;
}

jint FileInputStream::read(ByteArray* b) {
  if (!m_file) {
    logWithTrace("FileInputStream::ensureOpen");
    return -1;
  }
  return read(b, 0, b ? b->m_length : 0);
}

jlong FileInputStream::skip(jlong n) {
  if (!m_file) {
    logWithTrace("FileInputStream::ensureOpen");
    return n;
  }
  if (n < 0) {
    logWithTrace("bytes >= 0");
    return n;
  }
  if (n == 0) return 0;
  if (fseeko(m_file, (off_t)n, SEEK_CUR) != 0) logWithTrace("FileInputStream::skip");
  return n;
}

jint FileInputStream::available() {
  if (!m_file) return 0;
  jint left = m_size - currentPosition(m_file);
  return left > 0 ? left : 0;
}

void FileInputStream::close() {
  if (!m_file) return;
  fclose(m_file);
  m_file = nullptr;
}

void FileInputStream::mark(jint) {
  if (m_file) m_markPos = currentPosition(m_file);
}

void FileInputStream::reset() {
  if (!m_file || fseeko(m_file, m_markPos, SEEK_SET) != 0) logWithTrace("FileInputStream reset");
}

jboolean FileInputStream::markSupported() { return 1; }

// ---- FileOutputStream ----

void FileOutputStream::init(FileOutputStream* self, FILE* file) {
  self->m_file = file;
  self->m_failed = 0;
}

void FileOutputStream::finalize() { close(); }

void FileOutputStream::close() {
  if (!m_file) return;
  if (fclose(m_file) != 0) {
    logMessage("close failed: %s", strerror(errno));
    m_failed = 1;
  }
  m_file = nullptr;
}

void FileOutputStream::flush() {
  if (!m_file) logWithTrace("failed");
}

void FileOutputStream::write(jint b) {
  if (!m_file) {
    logWithTrace("failed");
    return;
  }
  if (fputc(b & 0xFF, m_file) == EOF) {
    logWithTrace("write failed");
    m_failed = 1;
  }
}

void FileOutputStream::write(ByteArray* b, jint off, jint len) {
  if (!m_file) {
    logWithTrace("failed");
    return;
  }
  if (off < 0) {
    logWithTrace("off >= 0");
    return;
  }
  if (!b || (int64_t)off + (len > 0 ? len : 0) > b->m_length) {
    logWithTrace("off + len <= buf->length");
    return;
  }
  if (len <= 0) return;
  if (fwrite(b->data() + off, 1, (size_t)len, m_file) < (size_t)len) {
    logWithTrace("failed");
    m_failed = 1;
  }
}

void FileOutputStream::write(ByteArray* b) { write(b, 0, b ? b->m_length : 0); }

bool FileOutputStream::syncToDisk() {
  if (!m_file) return false;
  if (fflush(m_file) != 0 || fsync(fileno(m_file)) != 0) {
    logMessage("sync failed: %s", strerror(errno));
    m_failed = 1;
  }
  return !m_failed;
}

// ---- javax_microedition_io_File ----

void javax_microedition_io_File::init(javax_microedition_io_File* self, String* name) {
  registerRefFields(self, {&self->m_path});
  self->m_path = name ? lowerAfter(name, programFolderPrefix(name)) : newStringFromCString("");
}

javax_microedition_io_File* newFile(String* name) {
  auto* f = newObject<javax_microedition_io_File>();
  if (f) javax_microedition_io_File::init(f, name);
  return f;
}

jboolean javax_microedition_io_File::exists() {
  FILE* f = openForReading(m_path);
  if (!f) return 0;
  fclose(f);
  return 1;
}

FileInputStream* javax_microedition_io_File::openInputStream() {
  if (!exists()) {
    logMessage("file does not exists: %s", nativeText(m_path).c_str());
    logStackTrace();
    return nullptr;
  }
  FILE* f = openForReading(m_path);
  if (!f) {
    logWithTrace("failed");
    return nullptr;
  }
  FileInputStream* in = newObject<FileInputStream>();
  if (!in) {
    fclose(f);
    return nullptr;
  }
  FileInputStream::init(in, f);
  return in;
}

FileOutputStream* javax_microedition_io_File::openOutputStream() {
  FILE* f = openRegularFile(m_path, O_RDWR | O_CREAT | O_TRUNC, "wb+");
  if (!f) {
    logWithTrace("failed");
    return nullptr;
  }
  FileOutputStream* out = newObject<FileOutputStream>();
  if (!out) {
    fclose(f);
    return nullptr;
  }
  FileOutputStream::init(out, f);
  return out;
}

jint javax_microedition_io_File::fileSize() {
  FILE* f = openForReading(m_path);
  if (!f) {
    logMessage("file does not exists: %s", nativeText(m_path).c_str());
    logStackTrace();
    return 0;
  }
  jint size = measureSize(f);
  fclose(f);
  return size;
}

jboolean javax_microedition_io_File::renameTo(javax_microedition_io_File* target) {
  std::string from, to;
  if (!target || !nativePath(m_path, &from) || !nativePath(target->m_path, &to)) return 0;
  if (rename(from.c_str(), to.c_str()) != 0) {
    logMessage("rename %s to %s failed: %s", from.c_str(), to.c_str(), strerror(errno));
    return 0;
  }
  return 1;
}

jboolean javax_microedition_io_File::deleteFile() {
  std::string bytes;
  if (!nativePath(m_path, &bytes)) return 0;
  if (!nothingButRegular(bytes)) return 0;  // only files are the file layer's to remove
  return unlink(bytes.c_str()) == 0 ? 1 : 0;
}

jboolean javax_microedition_io_File::isOtherThanFile() {
  std::string bytes;
  if (!nativePath(m_path, &bytes)) return 0;
  struct stat st;
  return stat(bytes.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? 1 : 0;
}

// ---- helpers ----

std::vector<std::string> namesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  closedir(dir);
  return names;
}

FileInputStream* openFileInput(String* path) {
  javax_microedition_io_File* f = newFile(path);
  return f ? f->openInputStream() : nullptr;
}

jboolean fileExists(String* path) {
  javax_microedition_io_File* f = newFile(path);
  return f ? f->exists() : 0;
}

ByteArray* readAllBytes(java_io_InputStream* in) {
  if (!in) return nullptr;
  ByteArray* block = newByteArray(kReadAllBlock);
  java_io_ByteArrayOutputStream* out = newByteArrayOutputStream();
  if (!block || !block->m_body || !out) return nullptr;
  while (in->available() > 0) {
    jint n = in->read(block, 0, kReadAllBlock);
    ZT_RETURN_IF_PENDING(kPosReadAllRead, nullptr);
    if (n <= 0) break;
    out->write(block, 0, n);
    ZT_RETURN_IF_PENDING(kPosReadAllWrite, nullptr);
  }
  return out->toByteArray();
}

String* getProgramFolderString() { return newStringFromCString(programFolder().c_str()); }

String* getResourceArchivePath() {
  return newStringFromCString((programFolder() + "data.bar").c_str());
}
