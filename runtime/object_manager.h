// The object manager: the list of every collectable object, and the collector's entry points.
#pragma once

#include <cstdint>

#include "runtime/jtypes.h"
#include "runtime/object.h"

struct RuntimeContext;
class VirtualMemoryManager;

// Collection modes are sets of flags: 2 frees every listed object (shut-down), 8 also keeps the
// most recently listed object (a heap allocation found no room); 1 and 4 change nothing.
enum GcMode : jint {
  kGcRequested = 0,      // java_lang_System::gc
  kGcPeriodic = 1,       // every 200 painted frames
  kGcPeriodicWanted = 5,
  kGcForAllocation = 9,
  kGcFreeAll = 2,
};
inline constexpr jint kGcFlagFreeAll = 2;
inline constexpr jint kGcFlagKeepNewest = 8;

// Levels of the explicit mark stack. A structure nested deeper is still marked whole: the object
// met at the last level is marked and left for a rescan of the marked objects after the roots.
inline constexpr jint kMarkStackSize = 500;

class ObjectManager {
 public:
  ~ObjectManager();

  // Appends an object to the list, growing it (512 entries at first, then doubling). Answers
  // false, leaving the list unchanged, when the system heap cannot grow it.
  bool add(Object* object);
  // Releases the list itself (after the shut-down collection has emptied it).
  void freeObjectList();

  // A full stop-the-world collection in the given mode (see GcMode). A call made while a
  // collection runs (from a finalizer) does nothing.
  void gc(jint mode);

  // Marks object and everything reachable from it. Only inside a collection.
  void mark(Object* object);
  // Conservative roots: marks the listed object that each 8-byte-aligned word between from and
  // to (both included, in either order) points into. Only inside a collection, after the object
  // index was built.
  void scanStack(const void* from, const void* to);
  // The listed object whose block contains address, or null. Needs the index of a collection.
  Object* objectContaining(uintptr_t address) const;

  Object** m_objects{};
  jint m_capacity{};
  jint m_count{};
  RuntimeContext* m_runtime{};
  bool m_collecting{};

  // The explicit mark stack: the object being traced at each level and the next element or field
  // index to look at there.
  Object* m_markStackObjects[kMarkStackSize]{};
  jint m_markStackIndex[kMarkStackSize]{};
  jint m_markDepth{};
  bool m_markOverflow{};  // an object was marked at the last level and its children not traced

  // The object index of the running collection: one bit per 8-byte granule of the object heap,
  // set where a listed object starts (system heap, kept between collections).
  uint64_t* m_objectStarts{};
  jint m_objectStartWords{};
  const VirtualMemoryManager* m_indexHeap{};  // the heap the index covers, null when not built
  jint m_maxBlockSize{};  // the largest listed object's block, bounding the index search

 private:
  void prepareCollection(bool freeAll);
  bool markRoots(jint mode);
  void trace(Object* start);
  void sweep();
  void release(Object* object);
};

// Runs the collection a heap runs before giving up on an allocation (mode 9), unless a collection
// is already under way.
void collectForAllocation();
