// Checked access for the level parsers.
#include "game/levels/level_checks.h"

#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace levelread {

// Limits what the parsers take from an entry, first by the bytes left after the shared cursor and
// then by table capacity, logging the requests it cuts.
jint bytesLeft(ByteArray* data) {
  const jint cursor = getStatics()->s_dataCursor;
  if (!data || cursor < 0 || cursor >= data->m_length) return 0;
  return data->m_length - cursor;
}

jint recordCount(ByteArray* data, jint n, jint recordBytes, const char* what) {
  if (n < 0) {
    logMessage("level data: %s count %d is negative, read as 0", what, n);
    return 0;
  }
  // Dividing the bytes left avoids overflow in n * recordBytes: 10 bytes hold two 4-byte records.
  const jint most = recordBytes > 0 ? bytesLeft(data) / recordBytes : n;
  if (n > most) {
    logMessage("level data: %s count %d runs past the end of the entry, %d read", what, n, most);
    return most;
  }
  return n;
}

jint keptCount(jint n, jint capacity, const char* what) {
  if (n > capacity) {
    logMessage("level data: %d %s, only %d kept", n, what, capacity);
    return capacity;
  }
  return n < 0 ? 0 : n;
}

jint checkedDivisor(jint d, const char* what) {
  if (d <= 0) {
    logMessage("level data: %s %d cannot divide, taken as 1", what, d);
    return 1;
  }
  return d;
}

// The cursor is not bounded here; past the end, bytesLeft gives 0.
void skip(jint n) { getStatics()->s_dataCursor += n; }

}  // namespace levelread
