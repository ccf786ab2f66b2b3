// String: immutable UTF-16 text with a terminating 0 unit after the last character.
//
// Up to 14 characters (15 units with the terminator) live in the object's inline buffer; longer
// strings keep their units in a buffer-heap block whose owner is m_chars, so compaction may move
// them (read m_chars again after any allocation). m_countPlusOne counts the terminator.
#pragma once

#include "runtime/object.h"

inline constexpr jint kStringInlineUnits = 16;

class String : public Object {
 public:
  static constexpr jint kClassId = kClass_String;
  explicit String(jint classId = kClassId) : Object(classId) {}

  void finalize() override;
  String* toString() override { return this; }

  jint length() const { return m_countPlusOne > 0 ? m_countPlusOne - 1 : 0; }
  jchar charAt(jint i) const { return m_chars[i]; }
  bool isInline() const { return m_chars == m_inline; }

  // Makes room for count characters (inline or in the buffer heap) and writes the terminator;
  // answers the unit buffer to fill, or null (then the string is empty) when no block was had.
  jchar* reserve(jint count);

  // Latin-1 bytes of a NUL-terminated byte string.
  static void initFromCString(String* s, const char* cString);

  jchar m_inline[kStringInlineUnits]{};
  jchar* m_chars{};
  jint m_countPlusOne{};
};

// A new String of the Latin-1 bytes of a NUL-terminated byte string (every text the runtime makes:
// numbers, messages, file names, stack traces). Null when the heap is exhausted.
String* newStringFromCString(const char* cString);
