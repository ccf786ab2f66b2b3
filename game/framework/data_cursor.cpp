// The shared data cursor and its readers.
#include "game/framework/data_cursor.h"

#include <cstring>

#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The byte at position at, unsigned, or -1 when there is none.
jint byteAt(ByteArray* data, jint at) {
  if (!data || at < 0 || at >= data->m_length) return -1;
  return (*data)[at] & 0xFF;
}

// size bytes at the cursor, the first in out[0]; the cursor advances by size. Missing bytes are 0
// and the read is logged once.
void takeBytes(ByteArray* data, jint size, jint* out, const char* reader) {
  StaticClass* s = getStatics();
  const jint at = s->s_dataCursor;
  bool missing = false;
  for (jint i = 0; i < size; ++i) {
    const jint b = byteAt(data, at + i);
    missing |= b < 0;
    out[i] = b < 0 ? 0 : b;
  }
  if (missing) {
    logMessage("%s: no data at position %d (length %d)", reader, at, data ? data->m_length : -1);
  }
  s->s_dataCursor = at + size;
}

// The count of an array reader, big-endian; -1 (logged, the cursor at the end of the data) when
// it is negative or more than count elements of elementSize bytes do not follow.
jint takeCount(ByteArray* data, jint elementSize, const char* reader) {
  jint b[4];
  takeBytes(data, 4, b, reader);
  const jint n = (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  StaticClass* s = getStatics();
  const jlong left = data ? (jlong)data->m_length - s->s_dataCursor : 0;
  if (n < 0 || (jlong)n * elementSize > left) {
    logMessage("%s: count %d does not fit the %lld bytes left", reader, n,
               (long long)(left < 0 ? 0 : left));
    if (data && s->s_dataCursor < data->m_length) s->s_dataCursor = data->m_length;
    return -1;
  }
  return n;
}

}  // namespace

jint cGameDataCursor::readByte(ByteArray* data) {
  jint b[1];
  takeBytes(data, 1, b, "readByte");
  return (jint)(jbyte)b[0];
}

jint cGameDataCursor::readShort(ByteArray* data) {
  jint b[2];
  takeBytes(data, 2, b, "readShort");
  return (jint)(jshort)(b[0] | (b[1] << 8));
}

jint cGameDataCursor::readInt(ByteArray* data) {
  jint b[4];
  takeBytes(data, 4, b, "readInt");
  return b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24);
}

IntArray* cGameDataCursor::readIntArray(ByteArray* data) {
  const jint n = takeCount(data, 4, "readIntArray");
  IntArray* out = newIntArray(n < 0 ? 0 : n);
  for (jint i = 0; i < n; ++i) {
    jint b[4];
    takeBytes(data, 4, b, "readIntArray");
    if (out && i < out->m_length) (*out)[i] = (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  }
  return out;
}

ShortArray* cGameDataCursor::readShortArray(ByteArray* data) {
  const jint n = takeCount(data, 2, "readShortArray");
  ShortArray* out = newShortArray(n < 0 ? 0 : n);
  for (jint i = 0; i < n; ++i) {
    jint b[2];
    takeBytes(data, 2, b, "readShortArray");
    if (out && i < out->m_length) (*out)[i] = (jshort)((b[0] << 8) | b[1]);
  }
  return out;
}

ByteArray* cGameDataCursor::readByteArray(ByteArray* data) {
  const jint n = takeCount(data, 1, "readByteArray");
  ByteArray* out = newByteArray(n < 0 ? 0 : n);
  StaticClass* s = getStatics();
  // The new array may have moved the data's body: copy from its current place.
  if (n > 0 && out && out->m_length == n) {
    std::memcpy(out->m_body, static_cast<const jbyte*>(data->m_body) + s->s_dataCursor, n);
  }
  if (n > 0) s->s_dataCursor += n;
  return out;
}
