// Fuzz target: data.bar, its index and its entries, read through the resource lookup the game
// uses. The input is the whole archive file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/array.h"
#include "runtime/resource_input_stream.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// A run looks up a handful of resources; more lookups than this only repeat the same walk.
constexpr jint kMostLookups = 64;

// The whole resource, read as the game reads a resource, then closed.
void readResource(String* name) {
  java_io_InputStream* in = getResourceAsStream(name);
  if (!in) return;
  readAllBytes(in);
  in->close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::installArchiveFile(fuzz::Bytes(data, data + size));
  // The first lookup of a run reads the index.
  readResource(fuzz::newString("/constants.bin"));
  jint count = getStatics()->s_resourceNames ? getStatics()->s_resourceNames->m_length : 0;
  for (jint i = 0; i < count && i < kMostLookups; ++i) {
    auto* name = static_cast<String*>((*getStatics()->s_resourceNames)[i]);
    if (!name) continue;
    readResource(name);
    // The entry once more through its own stream's single-byte reads and skips.
    javax_microedition_io_ResourceInputStream* entry = openEntry(name);
    if (!entry) continue;
    entry->read();
    entry->skip(3);
    entry->available();
    entry->read();
    entry->close();
  }
  readResource(fuzz::newString("/app.jad"));
  readResource(fuzz::newString("no such entry"));
  fuzz::endInput();
  return 0;
}
