// Access to the string constants.
#include "runtime/constants.h"

#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// A permanent empty string that lives outside the heaps, answered for missing constants.
String* missingConstant() {
  static String empty;
  if (!empty.m_chars) {
    empty.m_chars = empty.m_inline;
    empty.m_countPlusOne = 1;
    empty.m_collectable = 0;
  }
  return &empty;
}

}  // namespace

String* getConstString(jint index) {
  RuntimeContext* rt = getRuntime();
  ObjectArray* constants = (rt && rt->m_statics) ? rt->m_statics->s_constants : nullptr;
  if (constants && index >= 0 && index < constants->m_length && constants->m_body) {
    if (Object* s = (*constants)[index]) return static_cast<String*>(s);
  }
  static jint lastLogged = -1;
  if (index != lastLogged) {
    logMessage("string constant %d missing", index);
    lastLogged = index;
  }
  return missingConstant();
}
