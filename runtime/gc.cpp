// The garbage collector: stop-the-world mark and sweep over the object list.
//
// A collection clears every listed object's mark, marks from the roots, then sweeps the list:
// each unmarked collectable object is removed (the last entry takes its slot), finalized, given
// the freed class id and released. Marking is an iterative depth-first walk over ObjectArray
// elements and the reference fields each class registered, on an explicit stack of
// kMarkStackSize levels; an object met at the last level is marked and its children are left to
// a rescan of all marked objects once the roots are done, repeated until nothing was left.
//
// No object is allocated during a collection (finalizers only release buffers), and the collector
// takes nothing from the runtime's heaps: its object index comes from the system heap once.
#include "runtime/gc.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/array.h"
#include "runtime/class_registry.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

// The stack scan reads every word of the frames, the address sanitizer's redzones included.
#define ZT_NO_ASAN __attribute__((no_sanitize_address, no_sanitize("address")))

namespace {

constexpr uintptr_t kWord = sizeof(uintptr_t);
constexpr uintptr_t kGranule = (uintptr_t)kHeapGranule;  // object starts are granule-aligned
constexpr jint kBitsPerIndexWord = 64;

const void* g_stackTop = nullptr;

struct StackBounds {
  uintptr_t low = 0;   // lowest address of the thread's stack
  uintptr_t high = 0;  // highest readable word; 0 when the thread's stack is unknown
};

// The calling thread's stack, read once per thread (for the main thread the C library reads the
// process's memory map, too slow to repeat at every collection).
const StackBounds& threadStack() {
  thread_local StackBounds bounds;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* base = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attributes, &base, &size) == 0 && base && size >= kWord) {
        bounds.low = (uintptr_t)base;
        bounds.high = (uintptr_t)base + size - kWord;
      }
      pthread_attr_destroy(&attributes);
    }
    if (!bounds.high) logMessage("ObjectManager: the thread's stack is unknown");
  }
  return bounds;
}

// The upper end of a scan that starts at here: the recorded top when it lies on this thread's
// stack above here, else the thread's stack end (a top left behind by a frame that has returned,
// or recorded on another thread, would leave live frames unscanned).
uintptr_t scanTop(uintptr_t here) {
  const StackBounds& stack = threadStack();
  uintptr_t top = (uintptr_t)g_stackTop;
  if (top) {
    bool onStack = !stack.high || (top >= stack.low && top <= stack.high);
    if (top >= here && onStack) return top;
    static bool logged = false;
    if (!logged) {
      logMessage("ObjectManager: stack top 0x%llx is not above the collector, scanning the whole stack",
                 (unsigned long long)top);
      logged = true;
    }
  }
  return stack.high;
}

// Scans from this function's frame up to the stack top: every frame of the callers, including
// the registers that spillRegistersAndScan saved in its own frame.
__attribute__((noinline)) ZT_NO_ASAN bool scanFromHere(ObjectManager* manager) {
  uintptr_t here = (uintptr_t)__builtin_frame_address(0);
  uintptr_t top = scanTop(here);
  if (top < here) return false;
  manager->scanStack((const void*)here, (const void*)top);
  return true;
}

// Forces every callee-saved register into this frame before the scan, so that a reference a
// caller holds only in a register lies in the scanned memory.
__attribute__((noinline)) ZT_NO_ASAN bool spillRegistersAndScan(ObjectManager* manager) {
  __builtin_unwind_init();
  bool scanned = scanFromHere(manager);
  // Not a tail call: this frame, with the saved registers, stays alive during the scan.
  asm volatile("" : : : "memory");
  return scanned;
}

inline bool isObjectArray(const Object* o) { return o->m_classId == kClass_ObjectArray; }

}  // namespace

// ---- stack top ----

void setMachineStackTop(const void* top) { g_stackTop = top; }

const void* machineStackTop() {
  return g_stackTop ? g_stackTop : (const void*)threadStack().high;
}

const void* threadStackEnd() { return (const void*)threadStack().high; }

void scanMachineStackRoots() {
  RuntimeContext* rt = getRuntime();
  ObjectManager* manager = rt ? rt->m_objectManager : nullptr;
  if (manager && manager->m_collecting) spillRegistersAndScan(manager);
}

// ---- the collection ----

ObjectManager::~ObjectManager() { free(m_objectStarts); }

void ObjectManager::gc(jint mode) {
  if (m_collecting) return;
  if (!m_runtime) m_runtime = getRuntime();
  if (!m_runtime) return;
  m_collecting = true;
  pushMethodName("ObjectManager::gc()");

  bool freeAll = (mode & kGcFlagFreeAll) != 0;
  prepareCollection(freeAll);
  if (freeAll || markRoots(mode)) {
    sweep();
  } else {
    // Without the stack's roots an object held only by a local would be freed: free nothing.
    logMessage("ObjectManager::gc: stack roots unknown, nothing freed");
  }
  m_indexHeap = nullptr;

  popMethodName();
  m_collecting = false;
}

// Clears the marks and builds the object index (or, for a collection that frees everything, makes
// every object collectable). Kept out of gc's frame so that no pointer to an object it visited is
// left in a register or a slot that the stack scan would see.
__attribute__((noinline)) void ObjectManager::prepareCollection(bool freeAll) {
  for (jint i = 0; i < m_count; ++i) {
    m_objects[i]->m_marked = 0;
    if (freeAll) m_objects[i]->m_collectable = 1;
  }
  m_indexHeap = nullptr;
  m_markOverflow = false;
  m_markDepth = 0;
  const VirtualMemoryManager* heap = m_runtime->m_objectHeap;
  if (freeAll || !heap || heap->m_heapSize <= 0) return;

  jint words = (jint)(((uintptr_t)heap->m_heapSize / kGranule + kBitsPerIndexWord - 1) / kBitsPerIndexWord);
  if (m_objectStartWords != words) {
    free(m_objectStarts);
    m_objectStarts = static_cast<uint64_t*>(malloc(sizeof(uint64_t) * (size_t)words));
    m_objectStartWords = m_objectStarts ? words : 0;
    if (!m_objectStarts) {
      // objectContaining falls back to searching the list.
      logMessage("ObjectManager: no memory for the object index");
      return;
    }
  }
  memset(m_objectStarts, 0, sizeof(uint64_t) * (size_t)words);
  m_maxBlockSize = 0;
  for (jint i = 0; i < m_count; ++i) {
    Object* o = m_objects[i];
    if (!heap->contains(o)) continue;
    uintptr_t granule = ((uintptr_t)o - (uintptr_t)heap->m_base) / kGranule;
    m_objectStarts[granule / kBitsPerIndexWord] |= (uint64_t)1 << (granule % kBitsPerIndexWord);
    jint blockSize = VirtualMemoryManager::fragmentSize(heap->fragmentOf(o)) - heap->m_headerSize;
    if (blockSize > m_maxBlockSize) m_maxBlockSize = blockSize;
  }
  m_indexHeap = heap;
}

__attribute__((noinline)) bool ObjectManager::markRoots(jint mode) {
  RuntimeContext* rt = m_runtime;
  if (StaticClass* statics = rt->m_statics) {
    jint n = statics->m_rootCount;
    if (n > kStaticRootCapacity) n = kStaticRootCapacity;
    for (jint i = 0; i < n; ++i) {
      Object** field = statics->m_rootTable[i];
      if (field && *field) mark(*field);
    }
    mark(statics->s_constants);
  }
  mark(rt->m_midlet);
  mark(rt->m_currentDisplayable);
  mark(rt->m_screenImage);
  mark(rt->m_screenGraphics);
  mark(rt->m_extraRoot);
  // The exception on its way to a handler is referenced from nowhere else.
  mark(rt->m_pendingException);

  bool stackScanned = spillRegistersAndScan(this);
  if ((mode & kGcFlagKeepNewest) && m_count > 0) mark(m_objects[m_count - 1]);

  while (m_markOverflow) {
    m_markOverflow = false;
    for (jint i = 0; i < m_count; ++i) {
      if (m_objects[i]->m_marked) trace(m_objects[i]);
    }
  }
  return stackScanned;
}

void ObjectManager::mark(Object* object) {
  if (!object || object->m_marked) return;
  object->m_marked = 1;
  trace(object);
}

namespace {

// The record holding the reference-field offsets of o's class, or null.
inline const Class* refFieldRecord(const RuntimeContext* rt, const Object* o) {
  jint id = o->m_classId;
  if (id >= kClassCount || !rt->m_statics) return nullptr;
  const Class* record = &rt->m_statics->m_classRecords[id];
  return record->m_refFieldCount > 0 && record->m_refFieldOffsets ? record : nullptr;
}

inline bool hasChildren(const RuntimeContext* rt, const Object* o) {
  return isObjectArray(o) || refFieldRecord(rt, o) != nullptr;
}

inline jint childCount(const RuntimeContext* rt, const Object* o) {
  if (isObjectArray(o)) {
    const ObjectArray* a = static_cast<const ObjectArray*>(o);
    return a->m_body && a->m_length > 0 ? a->m_length : 0;
  }
  const Class* record = refFieldRecord(rt, o);
  return record ? record->m_refFieldCount : 0;
}

inline Object* childAt(const RuntimeContext* rt, const Object* o, jint i) {
  if (isObjectArray(o)) return (*static_cast<const ObjectArray*>(o))[i];
  const Class* record = refFieldRecord(rt, o);
  return *reinterpret_cast<Object* const*>(reinterpret_cast<const uint8_t*>(o) +
                                           record->m_refFieldOffsets[i]);
}

}  // namespace

// Marks every unmarked object reachable from start (which is marked already).
void ObjectManager::trace(Object* start) {
  const RuntimeContext* rt = m_runtime;
  if (!hasChildren(rt, start)) return;
  jint depth = 0;
  m_markStackIndex[0] = 0;
  Object* current = start;
  for (;;) {
    jint count = childCount(rt, current);
    jint i = m_markStackIndex[depth];
    Object* descendInto = nullptr;
    for (; i < count; ++i) {
      Object* e = childAt(rt, current, i);
      if (!e || e->m_marked) continue;
      e->m_marked = 1;
      if (hasChildren(rt, e)) {
        descendInto = e;
        ++i;
        break;
      }
    }
    m_markStackIndex[depth] = i;
    if (descendInto) {
      if (depth >= kMarkStackSize - 1) {
        // The last level: e stays marked and untraced until the rescan.
        logMessage("%s", "");
        logStackTrace();
        m_markOverflow = true;
        continue;
      }
      m_markStackObjects[depth] = current;
      depth++;
      m_markStackIndex[depth] = 0;
      current = descendInto;
      m_markDepth = depth;
      continue;
    }
    if (depth < 1) break;
    m_markStackIndex[depth] = 0;
    depth--;
    current = m_markStackObjects[depth];
    m_markDepth = depth;
  }
  m_markDepth = 0;
}

Object* ObjectManager::objectContaining(uintptr_t address) const {
  const VirtualMemoryManager* heap = m_indexHeap;
  if (!heap) {
    // No index (no memory for it): search the list.
    heap = m_runtime ? m_runtime->m_objectHeap : nullptr;
    if (!heap || !heap->contains((const void*)address)) return nullptr;
    for (jint i = 0; i < m_count; ++i) {
      Object* o = m_objects[i];
      if (!heap->contains(o)) continue;
      uintptr_t start = (uintptr_t)o;
      jint blockSize = VirtualMemoryManager::fragmentSize(heap->fragmentOf(o)) - heap->m_headerSize;
      if (address >= start && address - start < (uintptr_t)blockSize) return o;
    }
    return nullptr;
  }
  uintptr_t base = (uintptr_t)heap->m_base;
  if (address < base || address - base >= (uintptr_t)heap->m_heapSize) return nullptr;
  uintptr_t granule = (address - base) / kGranule;
  intptr_t word = (intptr_t)(granule / kBitsPerIndexWord);
  // An object starting further down than the largest block cannot contain the address.
  intptr_t lowest = word - (intptr_t)((uintptr_t)m_maxBlockSize / kGranule / kBitsPerIndexWord) - 1;
  if (lowest < 0) lowest = 0;
  uint64_t bits = m_objectStarts[word] & (~(uint64_t)0 >> (kBitsPerIndexWord - 1 - granule % kBitsPerIndexWord));
  while (!bits) {
    if (word <= lowest) return nullptr;
    bits = m_objectStarts[--word];
  }
  uintptr_t startGranule = (uintptr_t)word * kBitsPerIndexWord + (kBitsPerIndexWord - 1) - (uintptr_t)__builtin_clzll(bits);
  Object* o = reinterpret_cast<Object*>(base + startGranule * kGranule);
  jint blockSize = VirtualMemoryManager::fragmentSize(heap->fragmentOf(o)) - heap->m_headerSize;
  return address - (uintptr_t)o < (uintptr_t)blockSize ? o : nullptr;
}

ZT_NO_ASAN void ObjectManager::scanStack(const void* from, const void* to) {
  const VirtualMemoryManager* heap = m_runtime ? m_runtime->m_objectHeap : nullptr;
  if (!heap || !heap->m_base) return;
  uintptr_t heapLow = (uintptr_t)heap->m_base;
  uintptr_t heapSpan = (uintptr_t)heap->m_heapSize;
  uintptr_t low = (uintptr_t)from;
  uintptr_t high = (uintptr_t)to;
  if (low > high) {
    uintptr_t t = low;
    low = high;
    high = t;
  }
  low = (low + kWord - 1) & ~(kWord - 1);
  high &= ~(kWord - 1);
  for (uintptr_t p = low; p <= high; p += kWord) {
    uintptr_t w = *reinterpret_cast<const uintptr_t*>(p);
    if (w - heapLow >= heapSpan) continue;
    Object* o = objectContaining(w);
    if (o && !o->m_marked) mark(o);
  }
}

void ObjectManager::sweep() {
  for (jint i = m_count - 1; i >= 0; --i) {
    Object* o = m_objects[i];
    if (o->m_marked || !o->m_collectable) continue;
    m_objects[i] = m_objects[m_count - 1];
    m_objects[m_count - 1] = nullptr;
    m_count--;
    o->finalize();
    o->m_classId = (uint16_t)kNoClass;
    release(o);
  }
}

void ObjectManager::release(Object* object) {
  VirtualMemoryManager* buffers = m_runtime->m_bufferHeap;
  VirtualMemoryManager* objects = m_runtime->m_objectHeap;
  if (buffers && buffers->free(object)) return;
  if (objects && objects->free(object)) return;
  free(object);
}
