// Arrays: nine runtime classes, one per element type.
//
// The array object is small and lives in the object heap; its elements live in a body in the
// relocatable buffer heap whose owner is the m_body field, so compaction may move the body and
// fix m_body. Read m_body again after any allocation; never keep a body pointer across one.
// Elements are stored contiguously, little-endian. ObjectArray is the only array class whose
// elements the collector follows.
#pragma once

#include "runtime/object.h"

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

// Creation: a new array of the given length with a zeroed body in the buffer heap (no body for a
// length below 1). Null when the object heap is exhausted. (Scaffolding until the arrays' own
// change: declared here so that every layer codes against one set of names.)
ObjectArray* newObjectArray(jint ignored, jint length);
BoolArray* newBoolArray(jint length);
ByteArray* newByteArray(jint length);
CharArray* newCharArray(jint length);
ShortArray* newShortArray(jint length);
IntArray* newIntArray(jint length);
Long64Array* newLong64Array(jint length);
FloatArray* newFloatArray(jint length);
DoubleArray* newDoubleArray(jint length);

// Releases the body of an array (slot 0 of every array class).
void freeArrayBody(Array* array);

template <class E, jint Id>
void ArrayOf<E, Id>::finalize() {
  freeArrayBody(this);
}
