// java_util_Hashtable: chained hash buckets keyed by the keys' hashCode and equals.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"

class java_util_Hashtable_Entry : public Object {
 public:
  static constexpr jint kClassId = kClass_java_util_Hashtable_Entry;
  explicit java_util_Hashtable_Entry(jint classId = kClassId) : Object(classId) {}
  static void init(java_util_Hashtable_Entry* e);

  jint m_hash{};
  Object* m_key{};
  Object* m_value{};
  java_util_Hashtable_Entry* m_next{};
};

class java_util_Hashtable : public Object {
 public:
  static constexpr jint kClassId = kClass_java_util_Hashtable;
  explicit java_util_Hashtable(jint classId = kClassId) : Object(classId) {}

  // slots 6 to 9
  virtual jint size() { return m_count; }
  virtual jboolean isEmpty() { return m_count == 0; }
  virtual jboolean contains(Object* value);
  virtual void clear();

  // A capacity of 0 gives one bucket; a negative one is logged ("Hashtable initialCapacity") and
  // also gives one bucket, so that the table still works.
  static void init(java_util_Hashtable* h, jint initialCapacity);
  static Object* get(java_util_Hashtable* h, Object* key);
  // Answers the value the key had before, or null. A null value is logged and not stored.
  static Object* put(java_util_Hashtable* h, Object* key, Object* value);
  // Removes the key's entry; answers its value, or null.
  static Object* remove(java_util_Hashtable* h, Object* key);
  static void rehash(java_util_Hashtable* h);

  ObjectArray* m_table{};
  jint m_capacity{};
  jint m_count{};
  jint m_threshold{};
};

java_util_Hashtable* newHashtable(jint initialCapacity);
