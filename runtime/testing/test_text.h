// Small helpers of the tests: the text of a String as a std::string, and an input stream over
// bytes, as a test's resource opener serves a file.
#pragma once

#include <cstring>
#include <string>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/string.h"

// The low byte of each unit of s (the tests' texts are ASCII or Latin-1); "" for null.
inline std::string textOf(String* s) {
  std::string out;
  for (jint i = 0; s && i < s->length(); ++i) out += (char)s->charAt(i);
  return out;
}

// A new byte-array input stream over a copy of the bytes, or null when the heap has no room.
inline java_io_InputStream* streamOver(const void* bytes, size_t size) {
  ByteArray* array = newByteArray((jint)size);
  if (!array || array->m_length != (jint)size) return nullptr;
  if (size) memcpy(array->m_body, bytes, size);
  return newByteArrayInputStream(array);
}
