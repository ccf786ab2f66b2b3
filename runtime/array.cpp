// Array creation, bodies and copying.
#include "runtime/array.h"

#include "runtime/heap.h"
#include "runtime/string.h"

void freeArrayBody(Array* array) {
  if (array->m_body) qxl_free(array->m_body);
  array->m_body = nullptr;
}

String* CharArray::toString() {
  jint count = 0;
  while (count < m_length && data()[count] != 0) ++count;
  String* s = newObject<String>();
  if (!s) return nullptr;
  jchar* units = s->reserve(count);
  // reserve may have moved this array's body: read it again through m_body.
  if (units) for (jint i = 0; i < count; ++i) units[i] = data()[i];
  return s;
}
