// StringBuffer: growth, the inserting core and its append and insert forms.
#include "runtime/string_buffer.h"

#include <cstdio>
#include <cstring>

#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/string.h"

namespace {

// The largest capacity a buffer may have: its block size in bytes must stay a 32-bit value.
constexpr int64_t kMaxCapacity = 0x3FFFFFFF;

const jchar kNullText[4] = {'n', 'u', 'l', 'l'};

void logCheck(const char* message) {
  logMessage("%s", message);
  logStackTrace();
}

}  // namespace

void StringBuffer::init(StringBuffer* sb, jint capacity) {
  sb->m_chars = nullptr;
  sb->m_capacity = 0;
  sb->m_length = 0;
  if (capacity <= 0 || capacity > kMaxCapacity) {
    logCheck("setLength");
    return;
  }
  jchar* block = static_cast<jchar*>(qxl_malloc(sizeof(jchar) * (size_t)capacity));
  if (!block) return;
  sb->m_chars = block;
  registerRelocField(nullptr, &sb->m_chars);
  sb->m_capacity = capacity;
  sb->m_chars[0] = 0;
}

StringBuffer* newStringBuffer(jint capacity) {
  StringBuffer* sb = newObject<StringBuffer>();
  if (sb) StringBuffer::init(sb, capacity);
  return sb;
}

void StringBuffer::finalize() {
  if (m_chars) qxl_free(m_chars);
  m_chars = nullptr;
  m_capacity = 0;
  m_length = 0;
}

// Grows the block to the larger of what is needed and twice the old capacity. The old units are
// read through m_chars only after the new block was had: that allocation may have moved them.
bool StringBuffer::ensureRoom(jint count) {
  int64_t need = (int64_t)m_length + count + 1;
  if (need <= m_capacity) return true;
  if (need > kMaxCapacity) {
    logCheck("StringBuffer capacity");
    return false;
  }
  int64_t grown = 2 * (int64_t)m_capacity;
  if (grown < need) grown = need;
  if (grown > kMaxCapacity) grown = kMaxCapacity;
  jchar* block = static_cast<jchar*>(qxl_malloc(sizeof(jchar) * (size_t)grown));
  if (!block) return false;
  if (m_chars) {
    memcpy(block, m_chars, sizeof(jchar) * (size_t)m_length);
    qxl_free(m_chars);
  }
  block[m_length] = 0;
  m_chars = block;
  registerRelocField(nullptr, &m_chars);
  m_capacity = (jint)grown;
  return true;
}

// fill(destination) writes the count units; it runs after any allocation, so it reads its source
// where that source is now.
template <class Fill>
StringBuffer* StringBuffer::insertCore(jint offset, jint count, Fill fill) {
  if (offset < 0 || offset > m_length) {
    logCheck("StringBuffer insert offset");
    return this;
  }
  if (count <= 0 || !ensureRoom(count)) return this;
  memmove(m_chars + offset + count, m_chars + offset, sizeof(jchar) * (size_t)(m_length - offset));
  fill(m_chars + offset);
  m_length += count;
  m_chars[m_length] = 0;
  return this;
}

StringBuffer* StringBuffer::insertUnits(jint offset, const jchar* units, jint count) {
  if (!units) count = 0;
  return insertCore(offset, count, [units, count](jchar* to) {
    memcpy(to, units, sizeof(jchar) * (size_t)count);
  });
}

StringBuffer* StringBuffer::insert(jint offset, String* s) {
  if (!s) return insertUnits(offset, kNullText, 4);
  jint count = s->length();
  return insertCore(offset, count, [s, count](jchar* to) {
    memcpy(to, s->m_chars, sizeof(jchar) * (size_t)count);
  });
}

StringBuffer* StringBuffer::appendString(String* s) { return insert(m_length, s); }

StringBuffer* StringBuffer::appendObject(Object* o) {
  return appendString(o ? o->toString() : nullptr);
}

StringBuffer* StringBuffer::appendInt(jint i) {
  char text[16];
  snprintf(text, sizeof text, "%d", (int)i);
  return appendCString(text);
}

StringBuffer* StringBuffer::append(jchar c) { return insertUnits(m_length, &c, 1); }

StringBuffer* StringBuffer::appendCString(const char* text) {
  size_t n = text ? strlen(text) : 0;
  if (n > (size_t)kMaxCapacity) n = (size_t)kMaxCapacity;
  return insertCore(m_length, (jint)n, [text, n](jchar* to) {
    for (size_t i = 0; i < n; ++i) to[i] = (uint8_t)text[i];
  });
}

void StringBuffer::setLength(jint n) {
  if (n < 0) {
    logCheck("setLength");
    return;
  }
  if (n >= m_capacity) {
    logCheck("setLength");
    if (n == 0) {
      m_length = 0;  // nothing to write: the buffer has no block yet
      return;
    }
    if (!ensureRoom(n - m_length)) return;
  }
  if (n > m_length) memset(m_chars + m_length, 0, sizeof(jchar) * (size_t)(n - m_length));
  m_length = n;
  m_chars[n] = 0;
}

String* StringBuffer::toString() {
  String* s = newObject<String>();
  if (s) String::initFromCurrent(s, m_length, [this] { return m_chars; });
  return s;
}
