// Start-up and shut-down of the runtime, and the context's accessors.
#include "runtime/runtime_context.h"

#include <cstring>

#include "runtime/class_registry.h"
#include "runtime/constants.h"
#include "runtime/hashtable.h"
#include "runtime/lang.h"
#include "runtime/print_stream.h"
#include "runtime/resources.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {
// Stays null until setRuntime; the method-name functions tolerate that, while getStatics and
// getObjectManager do not.
RuntimeContext* g_runtime = nullptr;
ResourceOpener g_resourceOpener = nullptr;
StaticInitializer g_gameBeforeLibrary = nullptr;
StaticInitializer g_gameAfterLibrary = nullptr;

// The class initialiser of java_lang_System: out and err are one print stream over the silent
// console stream, and the properties hold one entry (string constant #343 -> #344).
void initSystemClass(StaticClass* statics) {
  java_io_ConsoleOutputStream* console = newConsoleOutputStream();
  // Without a console stream both out and err are null, since err just copies the pointer.
  statics->s_systemOut = console ? newPrintStream(console) : nullptr;
  statics->s_systemErr = statics->s_systemOut;
  statics->s_systemProperties = newHashtable(16);
  if (statics->s_systemProperties) {
    // Key and value come from the constant table, so loadConstants must have run before this
    // function.
    java_util_Hashtable::put(statics->s_systemProperties, getConstString(343), getConstString(344));
  }
}

}  // namespace

void setResourceOpener(ResourceOpener opener) { g_resourceOpener = opener; }

// Neither a null name nor a missing opener leads to a call; both answer null, just like an unknown
// resource.
java_io_InputStream* openResource(String* name) {
  return g_resourceOpener && name ? g_resourceOpener(name) : nullptr;
}

// Only stores the pointers; runStaticInitializers calls them. A null one is skipped, and both stay
// installed for later runs until replaced.
void setGameStaticInitializers(StaticInitializer beforeLibrary, StaticInitializer afterLibrary) {
  g_gameBeforeLibrary = beforeLibrary;
  g_gameAfterLibrary = afterLibrary;
}

void runStaticInitializers(StaticClass* statics) {
  statics->resetStatics();
  statics->s_constants = nullptr;
  // The root table comes before anything is allocated: loading the constants opens the resource
  // archive, whose index lives in statics that must already be roots.
  statics->fillRootTable();
  fillClassRegistry(statics);
  // Comes before the first game hook and the library's initialisers, because initSystemClass
  // already fetches constants 343 and 344.
  loadConstants(statics);
  if (g_gameBeforeLibrary) g_gameBeforeLibrary();
  initSystemClass(statics);
  java_lang_Boolean::staticInit(&statics->s_booleanTrue, &statics->s_booleanFalse);
  // At this point System and Boolean are ready but s_runtime is not yet assigned, so this hook
  // must not rely on it.
  if (g_gameAfterLibrary) g_gameAfterLibrary();
  statics->s_runtime = java_lang_Runtime::staticInit();
}

RuntimeContext* getRuntime() { return g_runtime; }
void setRuntime(RuntimeContext* context) { g_runtime = context; }
// Needs an installed context. RuntimeContext::init assigns m_statics before it runs the static
// initialisers, so they may call this.
StaticClass* getStatics() { return g_runtime->m_statics; }
ObjectManager* getObjectManager() { return g_runtime->m_objectManager; }

void pushMethodName(const char* name) {
  RuntimeContext* rt = g_runtime;
  if (!rt) return;
  // A name beyond the table is dropped but the depth still counts it, which keeps pushes and pops
  // paired. The 257th push stores nothing and makes the depth 257; its pop returns to 256 with
  // entry 255 still on top.
  if (rt->m_methodNameDepth < kMethodNameStackSize) rt->m_methodNames[rt->m_methodNameDepth] = name;
  rt->m_methodNameDepth++;
}

void popMethodName() {
  RuntimeContext* rt = g_runtime;
  // Stops at 0, so a pop without a push cannot make the next push write before the table.
  if (rt && rt->m_methodNameDepth > 0) rt->m_methodNameDepth--;
}

void RuntimeContext::init(RuntimeContext* context) {
  logFlushRepeats();
  logMessage("new MemoryManagers");
  context->m_objectHeap = new VirtualMemoryManager();
  context->m_objectHeap->init(kObjectHeapSize, false);
  context->m_bufferHeap = new VirtualMemoryManager();
  context->m_bufferHeap->init(kBufferHeapSize, true);

  logMessage("new ObjectManager");
  context->m_objectManager = new ObjectManager();
  // The back pointer is set before the static initialisers allocate the first objects.
  context->m_objectManager->m_runtime = context;

  logMessage("new StaticClass");
  context->m_statics = new StaticClass();

  memset(context->m_methodNames, 0, sizeof context->m_methodNames);
  context->m_methodNameDepth = 0;
  context->m_gcWanted = 0;
  // The pending exception and the extra root are cleared before the static initialisers run,
  // because those allocate objects and may raise exceptions.
  context->m_pendingException = nullptr;
  context->m_pendingPosition = 0;
  context->m_extraRoot = nullptr;

  logMessage("init");
  runStaticInitializers(context->m_statics);
  context->m_paintedFrames = 0;
}

void RuntimeContext::destroy(RuntimeContext* context) {
  logFlushRepeats();
  context->m_midlet = nullptr;
  context->m_screenImage = nullptr;
  context->m_screenGraphics = nullptr;
  context->m_extraRoot = nullptr;

  // The object manager goes first: its final collection returns the objects' storage to the two
  // heaps, so they must still exist. Each pointer is set to null after its delete, so a second
  // destroy skips that block.
  if (context->m_objectManager) {
    context->m_objectManager->gc(kGcFreeAll);
    context->m_objectManager->freeObjectList();
    delete context->m_objectManager;
    context->m_objectManager = nullptr;
  }
  if (context->m_statics) {
    // The collection above has freed the constant array, so this pointer no longer refers to a
    // live object.
    context->m_statics->s_constants = nullptr;
    freeRefFieldTables();
    delete context->m_statics;
    context->m_statics = nullptr;
  }
  if (context->m_objectHeap) {
    context->m_objectHeap->destroy();
    delete context->m_objectHeap;
    context->m_objectHeap = nullptr;
  }
  if (context->m_bufferHeap) {
    context->m_bufferHeap->destroy();
    delete context->m_bufferHeap;
    context->m_bufferHeap = nullptr;
  }
}

// Ignores its context argument: formatStackTrace is given just the local buffer and its size.
String* RuntimeContext::makeStackTrace(RuntimeContext*) {
  char buffer[kStackTraceBufferSize];
  formatStackTrace(buffer, sizeof buffer);
  return newStringFromCString(buffer);
}

// The leading :: selects the free function; the plain name would find this member instead.
void RuntimeContext::logStackTrace(RuntimeContext*) { ::logStackTrace(); }
