// java_util_Vector and java_util_Stack: growable lists of object references.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"

class java_util_Vector : public Object {
 public:
  static constexpr jint kClassId = kClass_java_util_Vector;
  explicit java_util_Vector(jint classId = kClassId) : Object(classId) {}

  // slots 6 to 9
  virtual jint size() { return m_elementCount; }
  virtual jboolean isEmpty() { return m_elementCount == 0; }
  virtual jboolean contains(Object* o) { return indexOf(this, o, 0) >= 0; }
  virtual void removeAllElements();

  // A negative initial capacity throws java_lang_IllegalArgumentException (string constant #305).
  static void init(java_util_Vector* v, jint initialCapacity, jint capacityIncrement);
  static void addElement(java_util_Vector* v, Object* o);
  // Throws java_lang_ArrayIndexOutOfBoundsException for an index outside 0..count-1.
  static Object* elementAt(java_util_Vector* v, jint index);
  static void setElementAt(java_util_Vector* v, Object* o, jint index);
  static void removeElementAt(java_util_Vector* v, jint index);
  static void insertElementAt(java_util_Vector* v, Object* o, jint index);
  static void ensureCapacity(java_util_Vector* v, jint minCapacity);
  // The first index >= from whose element equals o (null matches null), or -1.
  static jint indexOf(java_util_Vector* v, Object* o, jint from);

  ObjectArray* m_elementData{};
  jint m_elementCount{};
  jint m_capacityIncrement{};  // 0 or less: the capacity doubles
};

class java_util_Stack : public java_util_Vector {
 public:
  static constexpr jint kClassId = kClass_java_util_Stack;
  explicit java_util_Stack(jint classId = kClassId) : java_util_Vector(classId) {}

  static void init(java_util_Stack* s);
  static Object* push(java_util_Stack* s, Object* o);
  // pop and peek on an empty stack throw java_util_EmptyStackException and answer null.
  static Object* pop(java_util_Stack* s);
  static Object* peek(java_util_Stack* s);
  static jboolean empty(java_util_Stack* s) { return s->m_elementCount == 0; }
  // 1-based distance of o from the top, or -1.
  static jint search(java_util_Stack* s, Object* o);
};
