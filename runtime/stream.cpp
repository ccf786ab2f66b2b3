// The base behaviour of input and output streams, in terms of their single-byte operations.
#include "runtime/stream.h"

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"

namespace {

enum : jint { kPosRead = 1, kPosReadMore, kPosSkip, kPosWrite };

// After the first byte, a failing read ends the read with the bytes had so far.
constexpr CatchTableRow kReadMoreCatches[] = {
    {kClass_java_io_IOException, kPosReadMore, kPosSkip}, kCatchTableEnd};

}  // namespace

bool streamRangeIsValid(ByteArray* b, jint off, jint len, const char* message) {
  if (b && b->m_body && off >= 0 && len >= 0 && (int64_t)off + len <= b->m_length) return true;
  if (b && !b->m_body && off == 0 && len == 0) return true;
  logMessage("%s", message);
  logStackTrace();
  return false;
}

// ---- java_io_InputStream ----

jint java_io_InputStream::read(ByteArray* b, jint off, jint len) {
  if (!streamRangeIsValid(b, off, len, "InputStream read range")) return 0;
  if (len == 0) return 0;
  jint c = read();
  ZT_RETURN_IF_PENDING(kPosRead, 0);
  if (c < 0) return -1;
  (*b)[off] = (jbyte)c;
  jint done = 1;
  while (done < len) {
    c = read();
    if (catchPendingException(kPosReadMore, kReadMoreCatches) != kNothingPending || c < 0) break;
    (*b)[off + done] = (jbyte)c;
    done++;
  }
  return done;
}

jint java_io_InputStream::read(ByteArray* b) { return read(b, 0, b ? b->m_length : 0); }

jlong java_io_InputStream::skip(jlong n) {
  jlong done = 0;
  while (done < n) {
    jint c = read();
    ZT_RETURN_IF_PENDING(kPosSkip, done);
    if (c < 0) break;
    done++;
  }
  return done;
}

jint java_io_InputStream::available() { return 0; }
void java_io_InputStream::close() {}
void java_io_InputStream::mark(jint) {}
void java_io_InputStream::reset() { throwNew<java_io_IOException>(); }
jboolean java_io_InputStream::markSupported() { return 0; }

// ---- java_io_OutputStream ----

void java_io_OutputStream::close() {}
void java_io_OutputStream::flush() {}

void java_io_OutputStream::write(ByteArray* b, jint off, jint len) {
  if (!streamRangeIsValid(b, off, len, "OutputStream write range")) return;
  for (jint i = 0; i < len; ++i) {
    // Each write may allocate, so the element is read through the array every time.
    write((jint)(*b)[off + i]);
    ZT_RETURN_IF_PENDING(kPosWrite, );
  }
}

void java_io_OutputStream::write(ByteArray* b) { write(b, 0, b ? b->m_length : 0); }
