// String construction and operations.
#include "runtime/string.h"

#include <cstring>

#include "runtime/heap.h"
#include "runtime/runtime_context.h"

jchar* String::reserve(jint count) {
  if (count < 0) count = 0;
  jint units = count + 1;
  if (units <= kStringInlineUnits - 1) {
    m_chars = m_inline;
  } else {
    m_chars = static_cast<jchar*>(qxl_malloc(sizeof(jchar) * (size_t)units));
    if (!m_chars) {
      m_chars = m_inline;
      m_countPlusOne = 1;
      m_inline[0] = 0;
      return nullptr;
    }
    registerRelocField(nullptr, &m_chars);
  }
  m_countPlusOne = units;
  m_chars[count] = 0;
  return m_chars;
}

void String::finalize() {
  if (m_chars && m_chars != m_inline) qxl_free(m_chars);
  m_chars = nullptr;
}

void String::initFromCString(String* s, const char* cString) {
  jint count = cString ? (jint)strlen(cString) : 0;
  jchar* units = s->reserve(count);
  if (!units) return;
  for (jint i = 0; i < count; ++i) units[i] = (uint8_t)cString[i];
}

String* newStringFromCString(const char* cString) {
  String* s = newObject<String>();
  if (s) String::initFromCString(s, cString);
  return s;
}
