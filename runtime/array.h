// Arrays: nine runtime classes, one per element type.
//
// The array object is small and lives in the object heap; its elements live in a body in the
// relocatable buffer heap whose owner is the m_body field, so compaction may move the body and
// fix m_body. Read m_body again after any allocation; never keep a body pointer across one.
// Elements are stored contiguously, little-endian. ObjectArray is the only array class whose
// elements the collector follows.
//
// Element access is a direct load or store through m_body with no bounds check, so an array's
// length always tells the truth about its body:
//   - length 0: no body;
//   - a negative length (logged at creation): the length is kept, no body; loops over the
//     elements do nothing;
//   - a body the heaps cannot give (the size, computed in 64 bits, exceeds what the buffer heap
//     can ever hold, or both heaps are exhausted): logged, and the array is made empty (length
//     0, no body), never a large length over a missing or small body.
#pragma once

#include <cstdint>

#include "runtime/heap.h"
#include "runtime/object.h"

// The largest body an array can have: what the buffer heap can hold in one block.
inline constexpr uint64_t kMaxArrayBodyBytes = (uint64_t)kBufferHeapSize - (uint64_t)kBufferHeapHeader;

class Array : public Object {
 public:
  explicit Array(jint classId) : Object(classId) {}
  // slot 6: the size of one element in bytes.
  virtual jint elementSize() const = 0;

  jint m_length{};
  void* m_body{};
};

template <class E, jint Id>
class ArrayOf : public Array {
 public:
  using Element = E;
  static constexpr jint kClassId = Id;
  explicit ArrayOf(jint classId = Id) : Array(classId) {}
  jint elementSize() const override { return (jint)sizeof(E); }
  void finalize() override;

  E* data() const { return static_cast<E*>(m_body); }
  E& operator[](jint i) const { return data()[i]; }
};

class ObjectArray : public ArrayOf<Object*, kClass_ObjectArray> {
 public:
  using ArrayOf::ArrayOf;
};
class BoolArray : public ArrayOf<jboolean, kClass_BoolArray> {
 public:
  using ArrayOf::ArrayOf;
};
class ByteArray : public ArrayOf<jbyte, kClass_ByteArray> {
 public:
  using ArrayOf::ArrayOf;
};
class CharArray : public ArrayOf<jchar, kClass_CharArray> {
 public:
  using ArrayOf::ArrayOf;
  // A new String of the elements up to the first 0 element (or of all of them).
  String* toString() override;
};
class ShortArray : public ArrayOf<jshort, kClass_ShortArray> {
 public:
  using ArrayOf::ArrayOf;
};
class IntArray : public ArrayOf<jint, kClass_IntArray> {
 public:
  using ArrayOf::ArrayOf;
};
class Long64Array : public ArrayOf<jlong, kClass_Long64Array> {
 public:
  using ArrayOf::ArrayOf;
};
class FloatArray : public ArrayOf<jfloat, kClass_FloatArray> {
 public:
  using ArrayOf::ArrayOf;
};
class DoubleArray : public ArrayOf<jdouble, kClass_DoubleArray> {
 public:
  using ArrayOf::ArrayOf;
};

// A ShortArray over storage it does not own (the screen image's pixels): its body is never moved
// and its finalize only forgets the storage.
class WrappingShortArray : public ShortArray {
 public:
  void finalize() override { m_body = nullptr; }
};

// Creation: a new array of the given length with a zeroed body (no body for a length below 1).
// A negative length logs "length of array should be >= 0" with a stack trace and is kept; a body
// that cannot be had is logged and leaves an empty array (see above). Null when the object heap
// is exhausted.
ObjectArray* newObjectArray(jint ignored, jint length);
BoolArray* newBoolArray(jint length);
ByteArray* newByteArray(jint length);
CharArray* newCharArray(jint length);
ShortArray* newShortArray(jint length);
IntArray* newIntArray(jint length);
Long64Array* newLong64Array(jint length);
FloatArray* newFloatArray(jint length);
DoubleArray* newDoubleArray(jint length);

// A ShortArray of length elements over storage (which must outlive the array and hold them).
WrappingShortArray* newWrappingShortArray(jshort* storage, jint length);

// A zeroed body for the array's length and element size: from the buffer heap, else the system
// heap. Null for a length below 1, and null after "qxl_malloc returned null" and "allocBuffer=null"
// (each with a stack trace) when the size exceeds kMaxArrayBodyBytes or both heaps are exhausted.
void* allocBuffer(Array* array);

// Releases the body of an array (slot 0 of every array class).
void freeArrayBody(Array* array);

// A new array of dims dimensions from a type descriptor of at least dims leading '[' (for example
// "[[I", "[[LBubble;"): counts[0] elements in the outermost ObjectArray, each an array of
// counts[1] elements, and so on. The innermost arrays follow the letter after their '[' (B byte,
// C char, D double, F float, I int, J long, S short, Z boolean; anything else, a further '['
// included, an ObjectArray with null elements). A single dimension gives that innermost array
// itself. A count of 0 or less gives an array with no elements. A descriptor with fewer '[' than
// dims, or dims below 1, logs and answers null; filling stops at the first element the heaps
// cannot give.
Object* multianewarray(const char* descriptor, const jint* counts, jint dims);

// Fill helpers of the static initialisers: store count values (32-bit variable arguments) into
// elements 0 to count - 1 and answer the array. fillByteArray keeps the low 8 bits, fillShortArray
// the low 16 bits (for ShortArray and CharArray), fillIntArray whole words. A count beyond the
// array's length is cut to it (logged); a null array is answered as it is.
ByteArray* fillByteArray(ByteArray* array, jint count, ...);
BoolArray* fillByteArray(BoolArray* array, jint count, ...);
ShortArray* fillShortArray(ShortArray* array, jint count, ...);
CharArray* fillShortArray(CharArray* array, jint count, ...);
IntArray* fillIntArray(IntArray* array, jint count, ...);

// The array copy of the system class (java_lang_System::arraycopy forwards to it). Copies length
// elements of src from srcPos to dst at dstPos as if through a temporary, so overlapping ranges of
// one array work. Checks, in order, each failure logged with a stack trace and nothing copied:
// src or dst null ("NullPointerException"); not arrays of one class ("ArrayStoreException");
// length < 0 ("arraycopy length"; length 0 copies nothing); srcPos < 0 ("src_position"), dstPos
// < 0 ("dst_position"); srcPos >= src length ("src_position"), dstPos >= dst length
// ("dst_position"); srcPos + length > src length ("src_position"), dstPos + length > dst length
// ("dst_position").
void arraycopy(Object* src, jint srcPos, Object* dst, jint dstPos, jint length);

template <class E, jint Id>
void ArrayOf<E, Id>::finalize() {
  freeArrayBody(this);
}
