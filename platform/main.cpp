// Program entry.
#include <cstdlib>
#include <new>

#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"

int main(int, char**) {
  std::set_new_handler(outOfStoreHandler);
  // Scaffolding: the device host (window, main loop, MIDlet) arrives with the platform layer;
  // today the program starts and stops the runtime.
  static RuntimeContext context{};
  setRuntime(&context);
  logMessage("runtime start");
  RuntimeContext::init(&context);
  RuntimeContext::destroy(&context);
  logMessage("runtime stop");
  setRuntime(nullptr);
  return EXIT_SUCCESS;
}
