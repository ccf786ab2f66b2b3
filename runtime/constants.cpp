// Loading of and access to the string constants.
#include "runtime/constants.h"

#include "runtime/array.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// The smallest entry is its two length bytes; no file holds more constants than half its size.
constexpr jint kMinEntryBytes = 2;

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

// Drops a pending exception of the loading and logs it; answers whether there was one.
bool failed(const char* what, jint index) {
  if (!getPendingException()) return false;
  clearPendingException();
  logMessage("/constants.bin: %s %d unreadable", what, index);
  return true;
}

}  // namespace

void loadConstants(StaticClass* statics) {
  statics->s_constants = nullptr;
  String* name = newStringFromCString("/constants.bin");
  java_io_InputStream* in = name ? openResource(name) : nullptr;
  if (!in) {
    logMessage("/constants.bin");
    logStackTrace();
    statics->s_constants = newObjectArray(0, 0);
    return;
  }
  java_io_DataInputStream* data = newDataInputStream(in);
  if (!data) {
    statics->s_constants = newObjectArray(0, 0);
    return;
  }
  jint count = data->readInt();
  if (failed("count", 0)) count = 0;
  jint available = data->available();
  if (getPendingException()) {
    clearPendingException();
    available = 0;
  }
  jint most = available / kMinEntryBytes;
  if (count < 0 || count > most) {
    logMessage("/constants.bin: count %d, the file holds at most %d", count, count < 0 ? 0 : most);
    count = count < 0 ? 0 : most;
  }
  ObjectArray* constants = newObjectArray(0, count);
  statics->s_constants = constants;
  if (!constants || !constants->m_body) {
    in->close();
    clearPendingException();
    return;
  }
  jint i = 0;
  for (; i < count; ++i) {
    String* s = data->readUTF();
    if (failed("constant", i) || !s) break;
    s->m_collectable = 0;
    (*statics->s_constants)[i] = s;
  }
  // What could not be read stays an empty text, so every index below the count is usable.
  for (; i < count; ++i) (*statics->s_constants)[i] = missingConstant();
  in->close();
  clearPendingException();
}

String* getConstString(jint index) {
  RuntimeContext* rt = getRuntime();
  ObjectArray* constants = (rt && rt->m_statics) ? rt->m_statics->s_constants : nullptr;
  if (constants && index >= 0 && index < constants->m_length && constants->m_body) {
    if (Object* s = (*constants)[index]) return static_cast<String*>(s);
  }
  static LoggedOnce logged;
  bool first = logged.first(index);
  if (first) logMessage("string constant %d missing", index);
  return missingConstant();
}
