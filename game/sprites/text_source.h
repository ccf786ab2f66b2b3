// The characters of a text handed to the font painter: a String, or a char[] when the String is
// null. Every access goes through the owner, since a long string's units and an array's body may
// move at any allocation (painting may build Images).
#pragma once

#include "runtime/array.h"
#include "runtime/string.h"

struct TextSource {
  String* text;
  CharArray* chars;

  jint length() const {
    if (text) return text->length();
    return chars && chars->m_length > 0 ? chars->m_length : 0;
  }
  jchar at(jint i) const { return text ? text->charAt(i) : (*chars)[i]; }
};
