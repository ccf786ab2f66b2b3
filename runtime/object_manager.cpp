// The object list and object allocation.
#include "runtime/object_manager.h"

#include <cstdlib>
#include <cstring>

#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"

bool ObjectManager::add(Object* object) {
  // The list grows only when the next entry would not fit, so 512 objects fill the first array and
  // the 513th doubles it to 1,024.
  if (m_count + 1 > m_capacity) {
    jint capacity = m_capacity == 0 ? 512 : m_capacity * 2;
    Object** grown = static_cast<Object**>(malloc(sizeof(Object*) * (size_t)capacity));
    if (!grown) {
      logMessage("ObjectManager::add: object list cannot grow");
      logStackTrace();
      return false;
    }
    if (m_count > 0) memcpy(grown, m_objects, sizeof(Object*) * (size_t)m_count);
    memset(grown + m_count, 0, sizeof(Object*) * (size_t)(capacity - m_count));
    // The old array is freed only after its entries are copied, so a failed malloc above returns
    // with the list as it was.
    free(m_objects);
    m_objects = grown;
    m_capacity = capacity;
  }
  m_objects[m_count++] = object;
  return true;
}

void ObjectManager::freeObjectList() {
  free(m_objects);
  m_objects = nullptr;
  m_capacity = 0;
  m_count = 0;
}

void collectForAllocation() {
  RuntimeContext* rt = getRuntime();
  // The flag stops an allocation made during a collection, as by a finalizer, from starting
  // another one.
  if (!rt || !rt->m_objectManager || rt->m_objectManager->m_collecting) return;
  rt->m_objectManager->gc(kGcForAllocation);
}

void* allocate(size_t size, jint kind) {
  RuntimeContext* rt = getRuntime();
  if (kind != kAllocObject) return qxl_malloc(size);
  void* block = (rt && rt->m_objectHeap) ? rt->m_objectHeap->alloc(size) : nullptr;
  if (!block) {
    logMessage("Malloc returned null");
    logStackTrace();
    return nullptr;
  }
  memset(block, 0, size);
  // rt needs no null test here, since a non-null block can only have come from its object heap.
  // The block is listed before newObject writes its header, so until then the entry points at
  // zeroes.
  if (!rt->m_objectManager || !rt->m_objectManager->add(static_cast<Object*>(block))) {
    // An object the collector cannot see would never be freed nor traced: give the block back.
    rt->m_objectHeap->free(block);
    logMessage("Malloc returned null");
    logStackTrace();
    return nullptr;
  }
  return block;
}
