// The object header, the base virtual operations and allocation.
//
// Every piece of data the game and the class library handle as an object (game objects, library
// objects, strings, arrays, exceptions) is a runtime object: a C++ object built with placement new
// inside a zeroed block of the object heap, owned by the garbage collector and never freed by
// hand. Its first words are a fixed header:
//
//   vtable pointer | m_classId (u16) | m_collectable (u8) | m_marked (u8) | padding   (16 bytes)
//
// then the instance fields, the superclass's first. References are pointer-sized; int and float
// fields 4 bytes, long and double 8.
//
// The virtual operations of every class begin with the six base slots in this order: finalize,
// equals, clone, toString, hashCode, getInterface. A class adds its own virtuals after them, in
// declaration order, and a subclass keeps its superclass's slots. No class has a C++ destructor:
// the collector calls finalize and releases the block.
//
// How a class is written:
//   class Foo : public Object {
//    public:
//     static constexpr jint kClassId = kClass_Foo;
//     explicit Foo(jint classId = kClassId) : Object(classId) {}
//     Object* m_child{};   // every field has an initialiser
//     static void init(Foo* self);   // the class's constructor proper
//   };
// and an instance is made with `Foo* f = newObject<Foo>(); if (f) Foo::init(f);`. The C++
// constructor only writes the header; `init` is the constructor of the class library: it first
// registers the reference fields of the object (registerRefFields, inherited ones included) and
// only then calls the superclass's init, so the most derived class registers first and nothing it
// allocates can be collected before its fields are traced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "runtime/class_ids.h"
#include "runtime/jtypes.h"

class String;
class Class;

class Object {
 public:
  static constexpr jint kClassId = kClass_Object;
  explicit Object(jint classId = kClassId)
      : m_classId((uint16_t)classId), m_collectable(1), m_marked(1) {}

  // slot 0: called by the collector just before it frees the object.
  virtual void finalize();
  // slot 1: true when other is this very object.
  virtual jboolean equals(Object* other);
  // slot 2: logs "clone" with a stack trace and answers null.
  virtual Object* clone();
  // slot 3: "Object_id=%d @0x%x" with the class id and the object's address.
  virtual String* toString();
  // slot 4: the object's address (its low 32 bits; objects never move).
  virtual jint hashCode();
  // slot 5: the part of this object that implements the interface with the given class id, or null.
  virtual void* getInterface(jint interfaceClassId);

  // The class record for m_classId read as a signed 16-bit number, or null.
  static Class* getClass(Object* object);

  uint16_t m_classId;
  uint8_t m_collectable;
  uint8_t m_marked;
};

inline constexpr size_t kObjectHeaderSize = 16;

// Allocation kinds: 0 is an object block of the object heap, appended to the object list; any
// other kind is a raw zeroed buffer from the buffer heap, else the system heap, not an object.
enum AllocKind : jint { kAllocObject = 0, kAllocBuffer = 1 };

// The one allocation routine behind every constructor site. Answers a zeroed block, or null after
// logging "Malloc returned null" (objects) or "qxl_malloc returned null" (buffers) with a stack
// trace.
void* allocate(size_t size, jint kind);

// Allocates an object of class T and writes its header; the caller then runs T's init.
template <class T>
T* newObject() {
  static_assert(alignof(T) <= 8, "runtime objects are 8-byte aligned");
  void* block = allocate(sizeof(T), kAllocObject);
  if (!block) return nullptr;
  return ::new (block) T();
}

// Records, for the object's class, the byte offsets of the reference fields whose addresses are
// given. Only the first registration of a class counts.
void registerRefFields(Object* object, Object** const* fieldAddresses, jint n);

// The usual form inside an init: registerRefFields(self, {&self->m_a, &self->m_b}).
void registerRefFields(Object* object, std::initializer_list<void*> fieldAddresses);

// 1 when object is an instance of the class (or implements the interface) with the given id.
jint instanceOf(Object* object, jint classId);
