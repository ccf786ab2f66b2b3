// The object manager: the list of every collectable object, and the collector's entry points.
#pragma once

#include "runtime/jtypes.h"
#include "runtime/object.h"

struct RuntimeContext;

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

class ObjectManager {
 public:
  // Appends an object to the list, growing it (512 entries at first, then doubling). Answers
  // false, leaving the list unchanged, when the system heap cannot grow it.
  bool add(Object* object);
  // Releases the list itself (after the shut-down collection has emptied it).
  void freeObjectList();

  void gc(jint mode);

  Object** m_objects{};
  jint m_capacity{};
  jint m_count{};
  RuntimeContext* m_runtime{};
  bool m_collecting{};
};

// Runs the collection a heap runs before giving up on an allocation (mode 9), unless a collection
// is already under way.
void collectForAllocation();
