// Vector and Stack.
#include "runtime/vector.h"

#include "runtime/constants.h"
#include "runtime/exception.h"

namespace {

// Control comes back here after the throw, so each caller must return at once. If the exception
// object can't be allocated, nothing is thrown and the caller still bails out.
void throwIndex(jint index) {
  auto* e = newObject<java_lang_ArrayIndexOutOfBoundsException>();
  if (!e) return;
  java_lang_ArrayIndexOutOfBoundsException::initWithIndex(e, index);
  throwException(e);
}

}  // namespace

void java_util_Vector::init(java_util_Vector* v, jint initialCapacity, jint capacityIncrement) {
  // The array field is registered before the allocation below fills it.
  registerRefFields(v, {&v->m_elementData});
  v->m_elementData = nullptr;
  v->m_elementCount = 0;
  v->m_capacityIncrement = 0;
  // A refused capacity leaves an empty vector with a null array, which the growth code counts as
  // length 0.
  if (initialCapacity < 0) {
    throwNew<java_lang_IllegalArgumentException>(getConstString(305));
    return;
  }
  v->m_elementData = newObjectArray(0, initialCapacity);
  v->m_capacityIncrement = capacityIncrement;
}

// Grows by the increment, or doubles, but at least to minCapacity. From length 10 with minCapacity
// 11, increment 5 gives 15 and increment 0 gives 20; from length 0, doubling gives 0, so
// minCapacity decides.
void java_util_Vector::ensureCapacity(java_util_Vector* v, jint minCapacity) {
  jint oldLength = v->m_elementData ? v->m_elementData->m_length : 0;
  if (oldLength < 0) oldLength = 0;
  if (minCapacity <= oldLength) return;
  // Computed in 64 bits because doubling 0x40000000 would overflow a jint; the result is then
  // capped at 0x7fffffff.
  int64_t grown = v->m_capacityIncrement > 0 ? (int64_t)oldLength + v->m_capacityIncrement
                                             : (int64_t)oldLength * 2;
  if (grown < minCapacity) grown = minCapacity;
  if (grown > 0x7fffffff) grown = 0x7fffffff;
  ObjectArray* data = newObjectArray(0, (jint)grown);
  if (!data || !data->m_body) return;  // logged by the allocation; the vector stays as it was
  // The allocation may have collected or compacted: read the old body through its owner now.
  for (jint i = 0; i < v->m_elementCount; ++i) (*data)[i] = (*v->m_elementData)[i];
  v->m_elementData = data;
}

void java_util_Vector::addElement(java_util_Vector* v, Object* o) {
  jint length = v->m_elementData ? v->m_elementData->m_length : 0;
  if (v->m_elementCount + 1 > length) {
    ensureCapacity(v, v->m_elementCount + 1);
    // ensureCapacity returns no status, so the length is read again to see whether it grew.
    length = v->m_elementData ? v->m_elementData->m_length : 0;
    if (v->m_elementCount + 1 > length) return;  // no room could be had (logged)
  }
  (*v->m_elementData)[v->m_elementCount++] = o;
}

Object* java_util_Vector::elementAt(java_util_Vector* v, jint index) {
  if (index < 0 || index >= v->m_elementCount) {
    throwIndex(index);
    return nullptr;
  }
  return (*v->m_elementData)[index];
}

void java_util_Vector::setElementAt(java_util_Vector* v, Object* o, jint index) {
  if (index < 0 || index >= v->m_elementCount) {
    throwIndex(index);
    return;
  }
  (*v->m_elementData)[index] = o;
}

void java_util_Vector::removeElementAt(java_util_Vector* v, jint index) {
  if (index < 0 || index >= v->m_elementCount) {
    throwIndex(index);
    return;
  }
  ObjectArray& data = *v->m_elementData;
  // Removing index 0 of [a, b, c] shifts to [b, c, c]; clearing the last slot then stops the array
  // from holding a stale reference.
  for (jint i = index; i + 1 < v->m_elementCount; ++i) data[i] = data[i + 1];
  data[--v->m_elementCount] = nullptr;
}

void java_util_Vector::insertElementAt(java_util_Vector* v, Object* o, jint index) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > v->m_elementCount) {
    throwIndex(index);
    return;
  }
  jint length = v->m_elementData ? v->m_elementData->m_length : 0;
  if (v->m_elementCount + 1 > length) {
    ensureCapacity(v, v->m_elementCount + 1);
    length = v->m_elementData ? v->m_elementData->m_length : 0;
    if (v->m_elementCount + 1 > length) return;
  }
  // Taken only after ensureCapacity, which may replace the array.
  ObjectArray& data = *v->m_elementData;
  // Runs from the end down so that no element is overwritten before it has moved: x at 1 in [a, b,
  // c] gives [a, x, b, c].
  for (jint i = v->m_elementCount; i > index; --i) data[i] = data[i - 1];
  data[index] = o;
  v->m_elementCount++;
}

jint java_util_Vector::indexOf(java_util_Vector* v, Object* o, jint from) {
  if (from < 0) from = 0;
  for (jint i = from; i < v->m_elementCount; ++i) {
    Object* e = (*v->m_elementData)[i];
    // equals is called on o, so a null o needs its own test.
    if (o == nullptr ? e == nullptr : o->equals(e)) return i;
  }
  return -1;
}

void java_util_Vector::removeAllElements() {
  for (jint i = 0; i < m_elementCount; ++i) (*m_elementData)[i] = nullptr;
  m_elementCount = 0;
}

void java_util_Stack::init(java_util_Stack* s) { java_util_Vector::init(s, 10, 0); }

// Answers o even when addElement found no room for it.
Object* java_util_Stack::push(java_util_Stack* s, Object* o) {
  addElement(s, o);
  return o;
}

Object* java_util_Stack::peek(java_util_Stack* s) {
  if (s->m_elementCount == 0) {
    throwNew<java_util_EmptyStackException>();
    return nullptr;
  }
  return (*s->m_elementData)[s->m_elementCount - 1];
}

Object* java_util_Stack::pop(java_util_Stack* s) {
  Object* top = peek(s);
  // On an empty stack peek has already thrown; this check avoids a second, index exception.
  if (s->m_elementCount > 0) removeElementAt(s, s->m_elementCount - 1);
  return top;
}

// Scans down from the top, so the nearest duplicate wins: in [a, b, c], c gives 1 and a gives 3.
jint java_util_Stack::search(java_util_Stack* s, Object* o) {
  for (jint i = s->m_elementCount - 1; i >= 0; --i) {
    Object* e = (*s->m_elementData)[i];
    if (o == nullptr ? e == nullptr : o->equals(e)) return s->m_elementCount - i;
  }
  return -1;
}
