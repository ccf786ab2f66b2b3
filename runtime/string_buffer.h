// StringBuffer: growable UTF-16 text, the builder behind string concatenation.
//
// The units live in a buffer-heap block of m_capacity units whose owner is m_chars (null while
// the capacity is 0); the unit at m_length is always 0 when there is a block. The block grows to
// the larger of what is needed and twice the old capacity, and never shrinks.
//
// Every append and insert ends in one inserting core, which takes the larger block first and
// only then reads the source's units through their owner, since that allocation may compact the
// buffer heap and move them. An offset outside 0..m_length is logged and inserts nothing.
#pragma once

#include "runtime/object.h"

class String;

class StringBuffer : public Object {
 public:
  static constexpr jint kClassId = kClass_StringBuffer;
  explicit StringBuffer(jint classId = kClassId) : Object(classId) {}

  // slot 0: releases the block.
  void finalize() override;
  // slot 3: a new String of the m_length units.
  String* toString() override;

  // capacity > 0 takes a block of that many units; otherwise logs "setLength" and the buffer
  // stays without one until its first insertion.
  static void init(StringBuffer* sb, jint capacity);

  // Each answers the buffer itself.
  StringBuffer* appendString(String* s);          // null appends "null"
  StringBuffer* appendObject(Object* o);          // null (or a null toString) appends "null"
  StringBuffer* appendInt(jint i);                // the "%d" text
  StringBuffer* append(jchar c);
  StringBuffer* appendCString(const char* text);  // Latin-1 bytes of a NUL-terminated string
  StringBuffer* insert(jint offset, String* s);   // null inserts "null"
  // The common core for units that cannot move (the stack, the system heap).
  StringBuffer* insertUnits(jint offset, const jchar* units, jint count);

  // n >= m_capacity logs "setLength" and grows the block to hold n units; a negative n logs and
  // changes nothing. Units between the old and the new length become 0.
  void setLength(jint n);

  jint length() const { return m_length; }
  jchar charAt(jint i) const { return m_chars[i]; }

  jchar* m_chars{};
  jint m_capacity{};
  jint m_length{};

 private:
  // Makes room for m_length + count units plus the terminator; false when no block was had.
  bool ensureRoom(jint count);
  // Inserts count units at offset; source() answers their current address and is called only
  // after any allocation.
  template <class Source>
  StringBuffer* insertCore(jint offset, jint count, Source source);
};

// A new StringBuffer of the given capacity, or null when the heap is exhausted.
StringBuffer* newStringBuffer(jint capacity);
