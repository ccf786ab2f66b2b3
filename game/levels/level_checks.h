// Checked access for the level parsers: counts measured against what the entry still holds and
// against the capacity of their tables, and table elements written and read only inside the
// table. Each refusal is logged with what the data asked for.
#pragma once

#include "runtime/array.h"
#include "runtime/jtypes.h"

namespace levelread {

// Bytes of data from the cursor to the end (0 past the end or without data).
jint bytesLeft(ByteArray* data);

// A count of records of at least recordBytes bytes each, cut to [0, the records the entry can
// still hold]. A negative count or one that runs past the end of the entry is logged.
jint recordCount(ByteArray* data, jint n, jint recordBytes, const char* what);

// How many of n records a table of capacity entries keeps; more than capacity is logged.
jint keptCount(jint n, jint capacity, const char* what);

// A divisor from the data: 0 or less is refused (logged) and taken as 1.
jint checkedDivisor(jint d, const char* what);

// Element i of a, when a has one.
template <class A>
bool has(A* a, jint i) {
  return a && i >= 0 && i < a->m_length;
}
template <class A, class V>
void put(A* a, jint i, V v) {
  if (has(a, i)) (*a)[i] = (typename A::Element)v;
}
template <class A>
jint get(A* a, jint i, jint otherwise = 0) {
  return has(a, i) ? (jint)(*a)[i] : otherwise;
}
// Row i of table t when it is an array of class A, else null.
template <class A>
A* row(ObjectArray* t, jint i) {
  if (!has(t, i)) return nullptr;
  Object* r = (*t)[i];
  return r && r->m_classId == A::kClassId ? static_cast<A*>(r) : nullptr;
}

// Steps the cursor over n bytes.
void skip(jint n);

}  // namespace levelread
