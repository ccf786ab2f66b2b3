// Array creation, bodies, multi-dimensional creation, fill helpers and copying.
#include "runtime/array.h"

#include <cstdarg>
#include <cstring>

#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/string.h"

namespace {

// Makes the array object, then its body; the body's owner is the array's m_body field. The array
// is the newest listed object while its body is allocated, so a collection run by that allocation
// keeps it.
template <class A>
A* newArray(jint length) {
  A* array = newObject<A>();
  if (!array) return nullptr;
  array->m_length = length;
  if (length < 0) {
    logMessage("length of array should be >= 0");
    logStackTrace();
    return array;
  }
  void* body = allocBuffer(array);
  array->m_body = body;
  if (body) {
    RuntimeContext* rt = getRuntime();
    // A body that had to come from the system heap (the buffer heap is full) never moves and
    // has no owner to record: the registration logs that, as it does for a long string.
    setFragmentRelocPointer(rt ? rt->m_bufferHeap : nullptr, body, &array->m_body);
  } else {
    array->m_length = 0;
  }
  return array;
}

Array* newArrayOfLetter(char letter, jint length) {
  switch (letter) {
    case 'B': return newByteArray(length);
    case 'C': return newCharArray(length);
    case 'D': return newDoubleArray(length);
    case 'F': return newFloatArray(length);
    case 'I': return newIntArray(length);
    case 'J': return newLong64Array(length);
    case 'S': return newShortArray(length);
    case 'Z': return newBoolArray(length);
    default: return newObjectArray(0, length);
  }
}

// descriptor points at the '[' of this level; dims >= 1 levels remain.
Object* newMultiArray(const char* descriptor, const jint* counts, jint dims) {
  if (dims == 1) return newArrayOfLetter(descriptor[1], counts[0]);
  ObjectArray* outer = newObjectArray(0, counts[0]);
  if (!outer) return nullptr;
  for (jint i = 0; i < outer->m_length; ++i) {
    Object* element = newMultiArray(descriptor + 1, counts + 1, dims - 1);
    if (!element) {
      logMessage("multianewarray: element %d of %d not made", i, outer->m_length);
      break;
    }
    // Read the body only now: making the element may have moved it.
    (*outer)[i] = element;
  }
  return outer;
}

// Stores up to count variable arguments into the elements, keeping the low bytes of each.
template <class A>
A* fillElements(A* array, jint count, va_list values) {
  if (!array) return nullptr;
  jint length = array->m_body ? array->m_length : 0;
  if (count > length) {
    logMessage("fill: %d values for an array of length %d", count, length);
    count = length;
  }
  for (jint i = 0; i < count; ++i) {
    (*array)[i] = (typename A::Element)va_arg(values, jint);
  }
  return array;
}

inline bool isArrayClass(jint classId) {
  return classId >= kClass_ObjectArray && classId <= kClass_DoubleArray;
}

void failCopy(const char* message) {
  logMessage("%s", message);
  logStackTrace();
}

}  // namespace

void* allocBuffer(Array* array) {
  if (!array || array->m_length < 1) return nullptr;
  uint64_t size = (uint64_t)array->m_length * (uint64_t)array->elementSize();
  void* body = nullptr;
  if (size <= kMaxArrayBodyBytes) {
    body = qxl_malloc((size_t)size);  // zeroed; logs "qxl_malloc returned null" itself
  } else {
    logMessage("qxl_malloc returned null");
    logStackTrace();
  }
  if (!body) {
    logMessage("allocBuffer=null");
    logStackTrace();
  }
  return body;
}

void freeArrayBody(Array* array) {
  if (array->m_body) qxl_free(array->m_body);
  array->m_body = nullptr;
}

ObjectArray* newObjectArray(jint, jint length) { return newArray<ObjectArray>(length); }
BoolArray* newBoolArray(jint length) { return newArray<BoolArray>(length); }
ByteArray* newByteArray(jint length) { return newArray<ByteArray>(length); }
CharArray* newCharArray(jint length) { return newArray<CharArray>(length); }
ShortArray* newShortArray(jint length) { return newArray<ShortArray>(length); }
IntArray* newIntArray(jint length) { return newArray<IntArray>(length); }
Long64Array* newLong64Array(jint length) { return newArray<Long64Array>(length); }
FloatArray* newFloatArray(jint length) { return newArray<FloatArray>(length); }
DoubleArray* newDoubleArray(jint length) { return newArray<DoubleArray>(length); }

WrappingShortArray* newWrappingShortArray(jshort* storage, jint length) {
  WrappingShortArray* array = newObject<WrappingShortArray>();
  if (!array) return nullptr;
  bool usable = storage && length > 0;
  array->m_length = usable ? length : 0;
  array->m_body = usable ? storage : nullptr;
  return array;
}

Object* multianewarray(const char* descriptor, const jint* counts, jint dims) {
  jint brackets = 0;
  while (descriptor && descriptor[brackets] == '[') ++brackets;
  if (dims < 1 || !counts || brackets < dims) {
    logMessage("multianewarray: descriptor %s has not %d dimensions", descriptor ? descriptor : "null",
               dims);
    logStackTrace();
    return nullptr;
  }
  // With more '[' than dims the innermost arrays are ObjectArrays (their letter is a '[').
  return newMultiArray(descriptor, counts, dims);
}

ByteArray* fillByteArray(ByteArray* array, jint count, ...) {
  va_list values;
  va_start(values, count);
  fillElements(array, count, values);
  va_end(values);
  return array;
}

BoolArray* fillByteArray(BoolArray* array, jint count, ...) {
  va_list values;
  va_start(values, count);
  fillElements(array, count, values);
  va_end(values);
  return array;
}

ShortArray* fillShortArray(ShortArray* array, jint count, ...) {
  va_list values;
  va_start(values, count);
  fillElements(array, count, values);
  va_end(values);
  return array;
}

CharArray* fillShortArray(CharArray* array, jint count, ...) {
  va_list values;
  va_start(values, count);
  fillElements(array, count, values);
  va_end(values);
  return array;
}

IntArray* fillIntArray(IntArray* array, jint count, ...) {
  va_list values;
  va_start(values, count);
  fillElements(array, count, values);
  va_end(values);
  return array;
}

void arraycopy(Object* src, jint srcPos, Object* dst, jint dstPos, jint length) {
  if (!src || !dst) return failCopy("NullPointerException");
  if (src->m_classId != dst->m_classId || !isArrayClass(src->m_classId)) {
    return failCopy("ArrayStoreException");
  }
  if (length < 0) return failCopy("arraycopy length");
  if (length == 0) return;
  Array* from = static_cast<Array*>(src);
  Array* to = static_cast<Array*>(dst);
  if (srcPos < 0) return failCopy("src_position");
  if (dstPos < 0) return failCopy("dst_position");
  if (srcPos >= from->m_length) return failCopy("src_position");
  if (dstPos >= to->m_length) return failCopy("dst_position");
  if ((int64_t)srcPos + length > from->m_length) return failCopy("src_position");
  if ((int64_t)dstPos + length > to->m_length) return failCopy("dst_position");
  if (!from->m_body || !to->m_body) return failCopy("NullPointerException");
  size_t elementSize = (size_t)from->elementSize();
  memmove((uint8_t*)to->m_body + (size_t)dstPos * elementSize,
          (const uint8_t*)from->m_body + (size_t)srcPos * elementSize, (size_t)length * elementSize);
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
