// The class registry: one Class record per registered class, subclass and instance checks, and the
// tables of reference-field offsets that tell the collector what to follow.
#pragma once

#include "runtime/object.h"

// A class record. It lives in the statics block, is never listed, never collected, and its header
// is never read; only its fields matter.
class Class : public Object {
 public:
  static constexpr jint kClassId = kClass_Class;
  explicit Class(jint classId = kClassId) : Object(classId) {}

  const char* m_name{};         // the class name, from the name table
  jint m_id{};                  // the class id, equal to the record's index
  jint m_superId{};             // the superclass's id; kNoClass for Object
  jint* m_refFieldOffsets{};    // byte offsets of the instances' reference fields (system heap)
  jint m_refFieldCount{};       // entries in m_refFieldOffsets
};

class StaticClass;

// Builds the 121 records of the statics block from the name and superclass tables.
void fillClassRegistry(StaticClass* statics);
// Releases every record's offset table (at shut-down).
void freeRefFieldTables();

// The record whose m_id is classId, or null.
Class* classById(jint classId);
// 1 when a is b or a subclass of b; logs "superClass not found" for a broken chain.
jint isSubclassOf(Class* a, Class* b);

// The i-th name of the class-name table and the i-th superclass id (i in 0..120).
const char* classNameTableEntry(jint index);
jint superclassTableEntry(jint index);
