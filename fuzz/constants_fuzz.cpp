// Fuzz target: "/constants.bin", loaded as the runtime's start-up loads it, through the resource
// opener and the archive. The input is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// The constants the program started with; each input's are loaded in their place and then let
// go, since the loader makes its strings permanent and a process loads thousands of files.
ObjectArray* g_startConstants = nullptr;

void releaseConstants(ObjectArray* loaded) {
  String* missing = getConstString(-1);  // the one shared text for absent constants
  for (jint i = 0; loaded && loaded->m_body && i < loaded->m_length; ++i) {
    auto* s = static_cast<String*>((*loaded)[i]);
    if (s && s != missing) s->m_collectable = 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  g_startConstants = getStatics()->s_constants;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::installArchive({{"constants.bin", fuzz::Bytes(data, data + size)}});
  StaticClass* statics = getStatics();
  loadConstants(statics);
  ObjectArray* loaded = statics->s_constants;
  jint count = loaded ? loaded->m_length : 0;
  // Every constant is used as a text somewhere: its length and its characters.
  for (jint i = -1; i <= count && i < 4096; ++i) {
    String* s = getConstString(i);
    for (jint k = 0; s && k < s->length(); ++k) s->charAt(k);
  }
  releaseConstants(loaded);
  statics->s_constants = g_startConstants;
  fuzz::endInput();
  return 0;
}
