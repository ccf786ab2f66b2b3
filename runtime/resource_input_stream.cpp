// Reading one entry of the resource archive through the stream positioned at it.
#include "runtime/resource_input_stream.h"

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"

namespace {
// One position for each call on m_in that is followed by a check for a pending exception; close,
// mark and reset make no such check.
enum : jint { kPosRead = 1, kPosReadRange, kPosSkip };
}  // namespace

void javax_microedition_io_ResourceInputStream::init(
    javax_microedition_io_ResourceInputStream* self, java_io_InputStream* in, jint entrySize) {
  registerRefFields(self, {&self->m_in});
  self->m_in = in;
  if (entrySize < 0) {
    logMessage("resource entry size %d", entrySize);
    logStackTrace();
    entrySize = 0;
  }
  self->m_entrySize = entrySize;
  self->m_position = 0;
}

javax_microedition_io_ResourceInputStream* newResourceInputStream(java_io_InputStream* in,
                                                                  jint entrySize) {
  auto* s = newObject<javax_microedition_io_ResourceInputStream>();
  if (s) javax_microedition_io_ResourceInputStream::init(s, in, entrySize);
  return s;
}

jint javax_microedition_io_ResourceInputStream::read() {
  // An exhausted or empty entry answers -1 without touching the archive stream, which may still
  // hold the bytes of the next entry.
  if (!m_in || m_position >= m_entrySize) return -1;
  jint c = m_in->read();
  ZT_RETURN_IF_PENDING(kPosRead, 0);
  // Reached only when nothing is pending, so neither a failed read nor an early end of the archive
  // moves the position.
  if (c >= 0) m_position++;
  return c;
}

jint javax_microedition_io_ResourceInputStream::read(ByteArray* b, jint off, jint len) {
  if (!m_in || m_position >= m_entrySize) {
    throwNew<java_io_EOFException>();
    return 0;
  }
  // Positive here, since the check above has dealt with an exhausted entry. With size 6 and
  // position 4, a request for 10 bytes is cut to 2.
  jint left = m_entrySize - m_position;
  jint n = m_in->read(b, off, len < left ? len : left);
  ZT_RETURN_IF_PENDING(kPosReadRange, 0);
  // Only what was really read counts; -1 from the archive stream (it ended early) moves nothing.
  if (n > 0) m_position += n < left ? n : left;
  return n;
}

// A null array is passed on with length 0; at the end of the entry the EOF exception comes first,
// before m_in sees the array.
jint javax_microedition_io_ResourceInputStream::read(ByteArray* b) {
  return read(b, 0, b ? b->m_length : 0);
}

jlong javax_microedition_io_ResourceInputStream::skip(jlong n) {
  jlong left = m_entrySize - m_position;
  // Cutting n to what is left, itself a jint, is what makes the later narrowing of r to jint
  // lossless.
  if (n > left) n = left;
  if (n <= 0 || !m_in) return 0;
  jlong r = m_in->skip(n);
  ZT_RETURN_IF_PENDING(kPosSkip, 0);
  if (r <= 0) return 0;
  // Caps what m_in reports, so the position cannot pass the entry's size.
  if (r > n) r = n;
  m_position += (jint)r;
  return r;
}

// Counts from the declared size, not from what the archive holds: 10 declared bytes with 3 read
// answer 7, even if the archive has ended.
jint javax_microedition_io_ResourceInputStream::available() { return m_entrySize - m_position; }

void javax_microedition_io_ResourceInputStream::close() {
  if (m_in) m_in->close();
}
void javax_microedition_io_ResourceInputStream::mark(jint readlimit) {
  if (m_in) m_in->mark(readlimit);
}
void javax_microedition_io_ResourceInputStream::reset() {
  if (m_in) m_in->reset();
}
jboolean javax_microedition_io_ResourceInputStream::markSupported() {
  return m_in ? m_in->markSupported() : 0;
}
