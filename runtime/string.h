// String: immutable UTF-16 text with a terminating 0 unit after the last character.
//
// Up to 14 characters (15 units with the terminator) live in the object's inline buffer; longer
// strings keep their units in a buffer-heap block whose owner is m_chars, so compaction may move
// them (read m_chars again after any allocation). m_countPlusOne counts the terminator, and
// game code reads the length as m_countPlusOne - 1 and character i as m_chars[i] directly.
//
// Construction follows the object model: `String* s = newObject<String>(); if (s) String::initX(s,
// ...)`, or one of the new... helpers at the bottom, which do both. Every constructor that copies
// from another object's characters (a string, a buffer, a char array, a byte array) allocates its
// own block first and only then reads the source through its owner, since that allocation may have
// compacted the buffer heap and moved the source.
//
// Bad arguments never reach memory outside a string or an array: they are logged with a stack
// trace and the result is clamped or empty, as each operation says.
#pragma once

#include "runtime/object.h"

class ByteArray;
class CharArray;

inline constexpr jint kStringInlineUnits = 16;

// The byte encodings strings can be built from.
enum class TextEncoding { kLatin1, kUtf8, kShiftJis, kUnsupported };

class String : public Object {
 public:
  static constexpr jint kClassId = kClass_String;
  explicit String(jint classId = kClassId) : Object(classId) {}

  // slot 0: releases a heap-held body.
  void finalize() override;
  // slot 1: true for this very string, or another String with the same units (compareTo == 0).
  jboolean equals(Object* other) override;
  // slot 3: the string itself.
  String* toString() override { return this; }
  // slot 4: h = 31 * h + unit over all m_countPlusOne units, the terminator included.
  jint hashCode() override;

  jint length() const { return m_countPlusOne > 0 ? m_countPlusOne - 1 : 0; }
  jchar charAt(jint i) const { return m_chars[i]; }
  bool isInline() const { return m_chars == m_inline; }

  // Makes room for count characters (inline or in the buffer heap) and writes the terminator;
  // answers the unit buffer to fill, or null (then the string is empty) when no block was had
  // or count is beyond the longest string (logged as "String length").
  jchar* reserve(jint count);

  // ---- construction (each on a String just made with newObject) ----

  // count units of a CharArray from offset. A null array logs "String::init ca=null" and leaves
  // count units of value 0; a range reaching outside the array is cut to the part inside it.
  static void init(String* s, CharArray* ca, jint offset, jint count);
  // The same, the second entry point of the library.
  static void initFromCharArray(String* s, CharArray* ca, jint offset, jint count);
  // count units from a buffer that cannot move (the stack, the system heap, an object's fields).
  static void initFromUnits(String* s, const jchar* units, jint offset, jint count);
  // count units of another string from begin (cut to the source), read after the allocation.
  static void initFromString(String* s, String* source, jint begin, jint count);
  // The units of a NUL-terminated buffer that cannot move.
  static void initFromWideCString(String* s, const jchar* units);
  // Latin-1 bytes of a NUL-terminated byte string.
  static void initFromCString(String* s, const char* cString);

  // Latin-1 over the whole ByteArray, or over a range of it (cut to the array).
  static void initFromBytes(String* s, ByteArray* bytes);
  static void initFromBytesRange(String* s, ByteArray* bytes, jint offset, jint count);
  // Through the encoding dispatcher (encodingByName); an unsupported name gives the empty string.
  static void initFromBytesEnc(String* s, ByteArray* bytes, String* encoding);
  static void initFromBytesRangeEnc(String* s, ByteArray* bytes, jint offset, jint count,
                                    String* encoding);
  // The same with the encoding already chosen.
  static void initFromBytesAs(String* s, ByteArray* bytes, jint offset, jint count,
                              TextEncoding encoding);

  // count units taken from source(), which answers the source's current address and is called
  // only once this string's own block has been had (the allocation may have moved the source).
  template <class Source>
  static void initFromCurrent(String* s, jint count, Source source);

  // A new String of the "%d" text of i.
  static String* valueOf(jint i);

  // ---- operations ----

  // At the first differing unit among the first min(m_countPlusOne) units (terminators take part)
  // this unit minus the other's; otherwise the difference of m_countPlusOne. A null other compares
  // as the empty string.
  jint compareTo(String* other);
  // len units from toffset against other's from ooffset; with ignoreCase, ASCII letters fold.
  jboolean regionMatches(jboolean ignoreCase, jint toffset, String* other, jint ooffset, jint len);
  jboolean startsWith(String* prefix, jint offset = 0);
  jboolean endsWith(String* suffix);
  // First index >= from (a negative from counts as 0) of the unit ch among the characters; -1.
  jint indexOfChar(jint ch, jint from = 0);
  jint indexOfString(String* str) { return indexOf(str, 0); }
  jint indexOf(String* str, jint from);
  // A new string of the units begin to end - 1. begin > end logs "substring index"; a range
  // outside the string is clamped to it, so the result may be empty but is always a valid string.
  String* substring(jint begin, jint end);
  String* substringFrom(jint begin) { return substring(begin, length()); }
  // This string when oldChar does not occur (or equals newChar); else a copy with every oldChar
  // replaced.
  String* replace(jchar oldChar, jchar newChar);
  // A new string with 'A'..'Z' lowered; no other unit changes.
  String* toLowerCase();
  // A new string without the leading and trailing units <= ' '.
  String* trim();
  // A new ByteArray of the low 8 bits of each character (no encoding).
  ByteArray* getBytes();

  // True when every character of this string equals the character at the same place of known (a
  // NUL-terminated byte string) and known does not end first; the empty string is a leading part
  // of every name. The second form folds ASCII letters.
  bool isLeadingPartOf(const char* known) const;
  bool isLeadingPartOfIgnoreCase(const char* known) const;

  jchar m_inline[kStringInlineUnits]{};
  jchar* m_chars{};
  jint m_countPlusOne{};
};

template <class Source>
void String::initFromCurrent(String* s, jint count, Source source) {
  jchar* units = s->reserve(count);
  if (!units || count <= 0) return;
  const jchar* from = source();
  for (jint i = 0; i < count; ++i) units[i] = from[i];
}

// The encoding a name selects: null is Latin-1; a leading part of "UTF-8" or "UTF8" in any ASCII
// case is UTF-8; otherwise an exact leading part of "ISO-8859-1" is Latin-1 and of "SJIS" is
// Shift-JIS; anything else logs "encoding not supported" and is unsupported.
TextEncoding encodingByName(String* name);

// A new String of the Latin-1 bytes of a NUL-terminated byte string (every text the runtime makes:
// numbers, messages, file names, stack traces). Null when the heap is exhausted.
String* newStringFromCString(const char* cString);
// A new String of count bytes of a ByteArray from offset in the given encoding.
String* newStringFromBytes(ByteArray* bytes, jint offset, jint count, TextEncoding encoding);
// A new String of count units from a buffer that cannot move.
String* newStringFromUnits(const jchar* units, jint count);
