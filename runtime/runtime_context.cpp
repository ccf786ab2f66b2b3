// Start-up and shut-down of the runtime, and the context's accessors.
#include "runtime/runtime_context.h"

#include <cstring>

#include "runtime/class_registry.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {
RuntimeContext* g_runtime = nullptr;
}

RuntimeContext* getRuntime() { return g_runtime; }
void setRuntime(RuntimeContext* context) { g_runtime = context; }
StaticClass* getStatics() { return g_runtime->m_statics; }
ObjectManager* getObjectManager() { return g_runtime->m_objectManager; }

void pushMethodName(const char* name) {
  RuntimeContext* rt = g_runtime;
  if (!rt) return;
  if (rt->m_methodNameDepth < kMethodNameStackSize) rt->m_methodNames[rt->m_methodNameDepth] = name;
  rt->m_methodNameDepth++;
}

void popMethodName() {
  RuntimeContext* rt = g_runtime;
  if (rt && rt->m_methodNameDepth > 0) rt->m_methodNameDepth--;
}

void RuntimeContext::init(RuntimeContext* context) {
  logMessage("new MemoryManagers");
  context->m_objectHeap = new VirtualMemoryManager();
  context->m_objectHeap->init(kObjectHeapSize, false);
  context->m_bufferHeap = new VirtualMemoryManager();
  context->m_bufferHeap->init(kBufferHeapSize, true);

  logMessage("new ObjectManager");
  context->m_objectManager = new ObjectManager();
  context->m_objectManager->m_runtime = context;

  logMessage("new StaticClass");
  context->m_statics = new StaticClass();

  memset(context->m_methodNames, 0, sizeof context->m_methodNames);
  context->m_methodNameDepth = 0;
  context->m_gcWanted = 0;
  context->m_pendingException = nullptr;
  context->m_pendingPosition = 0;
  context->m_extraRoot = nullptr;

  logMessage("init");
  // Scaffolding: the full static initialisation (constants, roots, class initialisers) arrives
  // with the statics list; today it fills the class registry.
  fillClassRegistry(context->m_statics);
  context->m_paintedFrames = 0;
}

void RuntimeContext::destroy(RuntimeContext* context) {
  context->m_midlet = nullptr;
  context->m_screenImage = nullptr;
  context->m_screenGraphics = nullptr;
  context->m_extraRoot = nullptr;

  if (context->m_objectManager) {
    context->m_objectManager->gc(kGcFreeAll);
    context->m_objectManager->freeObjectList();
    delete context->m_objectManager;
    context->m_objectManager = nullptr;
  }
  if (context->m_statics) {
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

String* RuntimeContext::makeStackTrace(RuntimeContext*) {
  char buffer[kStackTraceBufferSize];
  formatStackTrace(buffer, sizeof buffer);
  return newStringFromCString(buffer);
}

void RuntimeContext::logStackTrace(RuntimeContext*) { ::logStackTrace(); }
