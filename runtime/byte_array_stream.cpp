// Byte-array streams.
#include "runtime/byte_array_stream.h"

#include <cstring>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/string.h"

namespace {
// The first buffer of an output stream.
constexpr jint kInitialOutputCapacity = 32;
}  // namespace

// ---- java_io_ByteArrayInputStream ----

void java_io_ByteArrayInputStream::init(java_io_ByteArrayInputStream* self, ByteArray* buf) {
  // The field is registered so that its offset from the object is known for the class. Only the
  // first stream of a class records anything, and later calls find the record already filled.
  registerRefFields(self, {&self->m_buf});
  self->m_buf = buf;
  self->m_pos = 0;
  self->m_mark = 0;
  // A null array, an empty one and one without a body all give a count of 0, so both reads answer
  // -1 before they touch m_buf.
  self->m_count = (buf && buf->m_length > 0 && buf->m_body) ? buf->m_length : 0;
}

void java_io_ByteArrayInputStream::initWithRange(java_io_ByteArrayInputStream* self,
                                                 ByteArray* buf, jint offset, jint length) {
  // init sets m_count to the usable size of the whole array. The lines below cut the range against
  // that size and only then overwrite m_count with the end of the range.
  init(self, buf);
  jint size = self->m_count;
  int64_t start = offset < 0 ? 0 : offset;
  if (start > size) start = size;
  // The end is worked out from the offset as given, not from the cut start, so a negative offset
  // also shortens the range: offset -3 with length 5 gives 0 to 2. The sum is 64-bit because an
  // offset of 5 with a length of 2147483647 would overflow a jint.
  int64_t end = (int64_t)offset + length;
  if (end > size) end = size;
  // A negative length, or an offset past the array, would put the end before the start. Making
  // them equal gives an empty stream and keeps m_count - m_pos from going negative.
  if (end < start) end = start;
  // The mark starts at the beginning of the range, so a reset without an earlier mark goes back
  // there and not to index 0 of the array.
  self->m_pos = self->m_mark = (jint)start;
  self->m_count = (jint)end;
}

java_io_ByteArrayInputStream* newByteArrayInputStream(ByteArray* buf) {
  java_io_ByteArrayInputStream* s = newObject<java_io_ByteArrayInputStream>();
  if (s) java_io_ByteArrayInputStream::init(s, buf);
  return s;
}

jint java_io_ByteArrayInputStream::read() {
  if (m_pos >= m_count) return -1;
  // jbyte is signed, so the cast keeps a stored 0xFF at 255 and distinct from the -1 that means
  // the end.
  return (uint8_t)(*m_buf)[m_pos++];
}

jint java_io_ByteArrayInputStream::read(ByteArray* b, jint off, jint len) {
  // The end is tested before the range, so a finished stream answers -1 even for a zero length or
  // a bad range, and logs nothing.
  if (m_pos >= m_count) return -1;
  if (!streamRangeIsValid(b, off, len, "ByteArrayInputStream read range")) return 0;
  jint n = len;
  if (n > m_count - m_pos) n = m_count - m_pos;
  if (n < 1) return 0;
  // memmove allows for b being the array the stream itself reads from, where the two ranges may
  // overlap.
  memmove(b->data() + off, m_buf->data() + m_pos, (size_t)n);
  m_pos += n;
  return n;
}

jint java_io_ByteArrayInputStream::read(ByteArray* b) { return read(b, 0, b ? b->m_length : 0); }

jlong java_io_ByteArrayInputStream::skip(jlong n) {
  // n is cut to what is left while still 64-bit, so the narrowing to jint below cannot lose bits.
  // A negative n passes this line and is turned away by the next, so skip never moves backwards.
  if (n > m_count - m_pos) n = m_count - m_pos;
  if (n < 0) return 0;
  m_pos += (jint)n;
  return n;
}

jint java_io_ByteArrayInputStream::available() { return m_count - m_pos; }
void java_io_ByteArrayInputStream::close() {}
// The read limit is ignored: the whole array stays in memory, so a mark holds however far the
// stream reads on.
void java_io_ByteArrayInputStream::mark(jint) { m_mark = m_pos; }
void java_io_ByteArrayInputStream::reset() { m_pos = m_mark; }
jboolean java_io_ByteArrayInputStream::markSupported() { return 1; }

// ---- java_io_ByteArrayOutputStream ----

void java_io_ByteArrayOutputStream::init(java_io_ByteArrayOutputStream* self) {
  registerRefFields(self, {&self->m_buf});
  self->m_buf = nullptr;
  self->m_count = 0;
  self->m_closed = 0;
  // If this gives null, the stream still works as one with a buffer of length 0: the next write
  // asks ensureCapacity for room and tries the allocation again.
  self->m_buf = newByteArray(kInitialOutputCapacity);
}

java_io_ByteArrayOutputStream* newByteArrayOutputStream() {
  java_io_ByteArrayOutputStream* s = newObject<java_io_ByteArrayOutputStream>();
  if (s) java_io_ByteArrayOutputStream::init(s);
  return s;
}

// Grows the buffer to max(2 x length, needed). The old bytes are read through m_buf after the
// new array was had, since that allocation may have moved the old body.
bool java_io_ByteArrayOutputStream::ensureCapacity(int64_t needed) {
  // A missing buffer counts as length 0. Doubling then gives 0, so the size needed decides, for
  // example 1 for a single byte.
  jint length = (m_buf && m_buf->m_body) ? m_buf->m_length : 0;
  if (needed <= length) return true;
  int64_t grown = 2 * (int64_t)length;
  if (grown < needed) grown = needed;
  // Doubling is done in 64 bits and capped at the largest jint. A need that is itself above the
  // cap makes no allocation and goes straight to the failure branch.
  if (grown > 0x7FFFFFFF) grown = 0x7FFFFFFF;
  ByteArray* bigger = needed <= 0x7FFFFFFF ? newByteArray((jint)grown) : nullptr;
  if (!bigger || !bigger->m_body) {
    logMessage("ByteArrayOutputStream cannot grow to %lld bytes", (long long)needed);
    logStackTrace();
    throwNew<java_io_IOException>();
    return false;
  }
  // Only the m_count written bytes are carried over. The test also keeps m_buf from being read
  // when it is null, since the count is then 0.
  if (m_count > 0) memcpy(bigger->data(), m_buf->data(), (size_t)m_count);
  // The buffer is replaced last, so a failed growth leaves the old buffer and its bytes as they
  // were.
  m_buf = bigger;
  return true;
}

void java_io_ByteArrayOutputStream::write(jint b) {
  // The sum is widened before adding, so a count at the largest jint gives a need that
  // ensureCapacity can refuse instead of a negative number.
  if (!ensureCapacity((int64_t)m_count + 1)) return;
  (*m_buf)[m_count++] = (jbyte)b;
}

void java_io_ByteArrayOutputStream::write(ByteArray* b, jint off, jint len) {
  // A zero length returns before the range check, so it is accepted without a log line even with a
  // null array.
  if (len == 0) return;
  if (!streamRangeIsValid(b, off, len, "ByteArrayOutputStream write range")) return;
  if (!ensureCapacity((int64_t)m_count + len)) return;
  // Both data pointers are fetched after ensureCapacity, because its allocation may move array
  // bodies. A pointer taken earlier could point at the old place.
  memmove(m_buf->data() + m_count, b->data() + off, (size_t)len);
  m_count += len;
}

// A null array becomes length 0 and so writes nothing, without a log line or an exception.
void java_io_ByteArrayOutputStream::write(ByteArray* b) { write(b, 0, b ? b->m_length : 0); }

// Closing only sets a flag that toByteArray looks at. Writes are still accepted afterwards.
void java_io_ByteArrayOutputStream::close() { m_closed = 1; }
void java_io_ByteArrayOutputStream::flush() {}
// The buffer keeps its grown size, so the next writes reuse it from index 0.
void java_io_ByteArrayOutputStream::reset() { m_count = 0; }
jint java_io_ByteArrayOutputStream::size() { return m_count; }

ByteArray* java_io_ByteArrayOutputStream::toByteArray() {
  // The result here shares its storage with the stream. An open stream gives a copy even when the
  // buffer is exactly full, as its next operations may change the buffer.
  if (m_closed && m_buf && m_buf->m_length == m_count) return m_buf;
  ByteArray* copy = newByteArray(m_count);
  if (copy && copy->m_body && m_count > 0) memcpy(copy->data(), m_buf->data(), (size_t)m_count);
  return copy;
}

String* java_io_ByteArrayOutputStream::toString() {
  if (!m_buf) return newStringFromCString("");
  return newStringFromBytes(m_buf, 0, m_count, TextEncoding::kLatin1);
}
