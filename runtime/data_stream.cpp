// Data streams: typed big-endian reads and writes, modified UTF-8, and reading exactly n bytes.
#include "runtime/data_stream.h"

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/string.h"

namespace {

// The longest text writeUTF can frame: its byte length is a 16-bit number.
constexpr int64_t kMaxUtfBytes = 0xFFFF;

// These ids go to ZT_RETURN_IF_PENDING, which stores them as the position where the exception was
// seen. No method here has a catch table, so they only mark the place until a caller's own check
// overwrites them.
enum : jint {
  kPosReadByte = 1,
  kPosReadShort1,
  kPosReadShort2,
  kPosReadInt,
  kPosReadFully,
  kPosReadUtfLength,
  kPosReadUtfBytes,
  kPosWriteByte,
};

// Only the top two bits count: 0xA9 (10101001) passes, 0x41 (01000001) does not.
bool isContinuation(jint b) { return (b & 0xC0) == 0x80; }

// Bytes one unit takes in modified UTF-8.
jint utfSize(jchar c) { return (c >= 0x01 && c <= 0x7F) ? 1 : (c <= 0x7FF ? 2 : 3); }

}  // namespace

// ---- java_io_DataInputStream ----

void java_io_DataInputStream::init(java_io_DataInputStream* self, java_io_InputStream* in) {
  // Lets the collector follow m_in, so the wrapped stream lives as long as this one refers to it.
  registerRefFields(self, {&self->m_in});
  self->m_in = in;
}

java_io_DataInputStream* newDataInputStream(java_io_InputStream* in) {
  java_io_DataInputStream* s = newObject<java_io_DataInputStream>();
  if (s) java_io_DataInputStream::init(s, in);
  return s;
}

jint java_io_DataInputStream::read(ByteArray* b, jint off, jint len) {
  return m_in ? m_in->read(b, off, len) : -1;
}
jint java_io_DataInputStream::read(ByteArray* b) { return m_in ? m_in->read(b) : -1; }
// Without m_in the -1 makes the typed reads below raise their EOF exception instead of touching a
// null stream.
jint java_io_DataInputStream::read() { return m_in ? m_in->read() : -1; }
jlong java_io_DataInputStream::skip(jlong n) { return m_in ? m_in->skip(n) : 0; }
jint java_io_DataInputStream::available() { return m_in ? m_in->available() : 0; }
void java_io_DataInputStream::close() {
  if (m_in) m_in->close();
}
void java_io_DataInputStream::mark(jint readlimit) {
  if (m_in) m_in->mark(readlimit);
}
void java_io_DataInputStream::reset() {
  if (m_in) m_in->reset();
}
jboolean java_io_DataInputStream::markSupported() { return m_in ? m_in->markSupported() : 0; }

jbyte java_io_DataInputStream::readByte() {
  jint c = read();
  // Checked before c is looked at, so an exception raised by the source stays pending and is not
  // replaced by an EOF exception.
  ZT_RETURN_IF_PENDING(kPosReadByte, 0);
  if (c < 0) {
    throwNew<java_io_EOFException>();
    return 0;
  }
  // The end test has to come before this cast: the data byte 0xFF also becomes -1 here, and 0x80
  // becomes -128.
  return (jbyte)c;
}

jint java_io_DataInputStream::readUnsignedShort() {
  jint c1 = read();
  ZT_RETURN_IF_PENDING(kPosReadShort1, 0);
  jint c2 = read();
  ZT_RETURN_IF_PENDING(kPosReadShort2, 0);
  // A -1 has all bits set, so the OR is negative as soon as either read met the end.
  if ((c1 | c2) < 0) {
    throwNew<java_io_EOFException>();
    return 0;
  }
  // High byte first: 0x01, 0x02 gives 256 + 2 = 258. The result stays within 0..65535.
  return (c1 << 8) + c2;
}

// The cast brings in the sign: 0xFF, 0xFE is 65534 unsigned and -2 here.
jshort java_io_DataInputStream::readShort() { return (jshort)readUnsignedShort(); }

jint java_io_DataInputStream::readInt() {
  jint b[4];
  // The loop leaves early for an exception but not for a -1, so the end is judged once for all
  // four bytes. Bytes read before the end stay consumed.
  for (jint& c : b) {
    c = read();
    ZT_RETURN_IF_PENDING(kPosReadInt, 0);
  }
  if ((b[0] | b[1] | b[2] | b[3]) < 0) {
    throwNew<java_io_EOFException>();
    return 0;
  }
  // The first byte can reach the sign bit, so it is shifted by jshl; the other three add at most
  // 0xFFFFFF and cannot overflow the sum. FF FF FF FE gives -16777216 + 16777214 = -2.
  return jshl(b[0], 24) + (b[1] << 16) + (b[2] << 8) + b[3];
}

void java_io_DataInputStream::readFully(ByteArray* b, jint off, jint len) {
  jint done = 0;
  // Each pass asks only for the remainder, since a read may give less than requested. Ten bytes
  // from a source of four: 4 arrive, the next request is for 6 at off + 4, and its -1 ends the
  // loop. A len of 0 or less reads nothing and throws nothing.
  while (done < len) {
    jint n = read(b, off + done, len - done);
    ZT_RETURN_IF_PENDING(kPosReadFully, );
    // A stream that answers 0 to a request for bytes has nothing more to give: waiting for it
    // would never end.
    if (n <= 0) {
      throwNew<java_io_EOFException>();
      return;
    }
    done += n;
  }
}

void java_io_DataInputStream::readFully(ByteArray* b) { readFully(b, 0, b ? b->m_length : 0); }

String* java_io_DataInputStream::readUTF() {
  jint length = readUnsignedShort();
  ZT_RETURN_IF_PENDING(kPosReadUtfLength, nullptr);
  ByteArray* bytes = newByteArray(length);
  // Every unit takes at least one byte, so length units are always enough room.
  CharArray* chars = newCharArray(length);
  // This null comes without an exception thrown here, so callers must test the result as well as
  // the pending exception. An empty text needs no array bodies.
  if (!bytes || !chars || (length > 0 && (!bytes->m_body || !chars->m_body))) return nullptr;
  // The whole text is taken from the stream before it is decoded, so after a malformed one the
  // stream already stands behind it.
  readFully(bytes, 0, length);
  ZT_RETURN_IF_PENDING(kPosReadUtfBytes, nullptr);

  // Nothing is allocated while decoding, so both bodies stay where they are.
  const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes->data());
  jchar* out = chars->data();
  jint i = 0, count = 0;
  while (i < length) {
    jint lead = in[i];
    if (lead < 0x80) {
      out[count++] = (jchar)lead;
      i += 1;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      if (i + 2 > length || !isContinuation(in[i + 1])) break;
      // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      out[count++] = (jchar)(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (i + 3 > length || !isContinuation(in[i + 1]) || !isContinuation(in[i + 2])) break;
      // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
      out[count++] =
          (jchar)(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
      i += 3;
    } else {
      break;
    }
  }
  // Each step checks its own bounds, so a clean run ends with i equal to length; a smaller i means
  // that a break was taken.
  if (i < length) {
    throwNew<java_io_UTFDataFormatException>();
    return nullptr;
  }
  String* s = newObject<String>();
  // Only the first count units are text: the three bytes 41 C3 A9 fill two of three places.
  if (s) String::init(s, chars, 0, count);
  return s;
}

// ---- java_io_DataOutputStream ----

void java_io_DataOutputStream::init(java_io_DataOutputStream* self, java_io_OutputStream* out) {
  registerRefFields(self, {&self->m_out});
  self->m_out = out;
}

java_io_DataOutputStream* newDataOutputStream(java_io_OutputStream* out) {
  java_io_DataOutputStream* s = newObject<java_io_DataOutputStream>();
  if (s) java_io_DataOutputStream::init(s, out);
  return s;
}

// A data stream without a target cannot write: that is reported, never taken for success.
void java_io_DataOutputStream::close() {
  if (m_out) m_out->close();
}
void java_io_DataOutputStream::flush() {
  if (m_out) m_out->flush();
}
void java_io_DataOutputStream::write(jint b) {
  if (m_out)
    m_out->write(b);
  else
    throwNew<java_io_IOException>();
}
void java_io_DataOutputStream::write(ByteArray* b, jint off, jint len) {
  if (m_out)
    m_out->write(b, off, len);
  else
    throwNew<java_io_IOException>();
}
void java_io_DataOutputStream::write(ByteArray* b) {
  if (m_out)
    m_out->write(b, 0, b ? b->m_length : 0);
  else
    throwNew<java_io_IOException>();
}

void java_io_DataOutputStream::writeByte(jint v) { write(v & 0xFF); }

void java_io_DataOutputStream::writeShort(jint v) {
  // The mask drops the upper half of v, so -2 is written as FF, FE.
  write(jushr(v, 8) & 0xFF);
  ZT_RETURN_IF_PENDING(kPosWriteByte, );
  write(v & 0xFF);
}

void java_io_DataOutputStream::writeInt(jint v) {
  // The top byte needs no mask, because an unsigned shift by 24 leaves only 0..255.
  const jint bytes[4] = {jushr(v, 24), jushr(v, 16) & 0xFF, jushr(v, 8) & 0xFF, v & 0xFF};
  for (jint b : bytes) {
    write(b);
    ZT_RETURN_IF_PENDING(kPosWriteByte, );
  }
}

void java_io_DataOutputStream::writeUTF(String* s) {
  // A null text writes no bytes, not even a length, and throws nothing.
  if (!s) {
    logMessage("writeUTF null");
    logStackTrace();
    return;
  }
  int64_t size = 0;
  for (jint i = 0; i < s->length(); ++i) size += utfSize(s->m_chars[i]);
  // Tested before anything is written, so a refused text leaves no partial frame in the target.
  if (size > kMaxUtfBytes) {
    throwNew<java_io_UTFDataFormatException>();
    return;
  }
  jint total = (jint)size + 2;
  ByteArray* bytes = newByteArray(total);
  if (!bytes || !bytes->m_body) return;
  // The string's units are read only now, after the array's allocation.
  jbyte* out = bytes->data();
  jint at = 0;
  out[at++] = (jbyte)(size >> 8);
  out[at++] = (jbyte)size;
  for (jint i = 0; i < s->length(); ++i) {
    jchar c = s->m_chars[i];
    // Units are encoded one by one, so a surrogate pair becomes two three-byte sequences and no
    // four-byte form is needed.
    switch (utfSize(c)) {
      case 1:
        out[at++] = (jbyte)c;
        break;
      case 2:
        out[at++] = (jbyte)(0xC0 | (c >> 6));
        out[at++] = (jbyte)(0x80 | (c & 0x3F));
        break;
      default:
        out[at++] = (jbyte)(0xE0 | (c >> 12));
        out[at++] = (jbyte)(0x80 | ((c >> 6) & 0x3F));
        out[at++] = (jbyte)(0x80 | (c & 0x3F));
        break;
    }
  }
  // Length and text go out in one call; a missing m_out raises its exception here.
  write(bytes, 0, total);
}
