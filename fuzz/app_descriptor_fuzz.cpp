// Fuzz target: "app.jad", read by the MIDlet base constructor through the resource opener and
// the archive, then asked for properties as the game asks. The input is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "platform/midlet.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/string.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::installArchive({{"app.jad", fuzz::Bytes(data, data + size)}});
  auto* midlet = newObject<javax_microedition_midlet_MIDlet>();
  if (midlet) {
    getRuntime()->m_midlet = midlet;
    javax_microedition_midlet_MIDlet::init(midlet);
    // The key the game shows (the version, string constant #270), then a few others.
    String* keys[] = {getConstString(270), fuzz::newString("MIDlet-Name"), fuzz::newString(""),
                      fuzz::newString(":")};
    for (String* key : keys) {
      String* value = javax_microedition_midlet_MIDlet::getAppProperty(midlet, key);
      for (jint k = 0; value && k < value->length(); ++k) value->charAt(k);
    }
    getRuntime()->m_midlet = nullptr;
  }
  fuzz::endInput();
  return 0;
}
