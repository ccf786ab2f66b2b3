// Best-fit heaps with splitting, merging and compaction of owned blocks.
#include "runtime/heap.h"

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define ZT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ZT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

namespace {

// Under the address sanitizer the payload of every free fragment (all but its size and list
// links) is poisoned, so that a write past a block into free space is reported at once: the
// sanitizer cannot see block bounds inside the arenas on its own.
#if defined(ZT_ADDRESS_SANITIZER)
inline void poisonFreePayload(Fragment* f) {
  ASAN_POISON_MEMORY_REGION((uint8_t*)f + kMinFragmentSize, (size_t)(f->m_size - kMinFragmentSize));
}
inline void unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
inline void poisonFreePayload(Fragment*) {}
inline void unpoison(void*, size_t) {}
#endif

inline Fragment* at(void* base, jint offset) { return (Fragment*)((uint8_t*)base + offset); }
inline uint8_t* endOf(Fragment* f) { return (uint8_t*)f + VirtualMemoryManager::fragmentSize(f); }

}  // namespace

void VirtualMemoryManager::init(jint size, bool relocatable) {
  *this = VirtualMemoryManager{};
  m_relocatable = relocatable ? 1 : 0;
  m_headerSize = relocatable ? kBufferHeapHeader : kObjectHeapHeader;
  size &= ~(kHeapGranule - 1);
  m_base = size > 0 ? (uint8_t*)aligned_alloc(16, (size_t)size) : nullptr;
  if (!m_base) {
    logMessage("VirtualMemoryManager malloc failed");
    logStackTrace();
    return;
  }
  m_heapSize = size;
  Fragment* all = (Fragment*)m_base;
  all->m_size = size;
  all->m_prev = nullptr;
  all->m_next = nullptr;
  m_head = m_tail = all;
  m_fragmentCount = m_freeFragmentCount = 1;
  poisonFreePayload(all);
}

void VirtualMemoryManager::destroy() {
  if (m_base) unpoison(m_base, (size_t)m_heapSize);
  ::free(m_base);
  *this = VirtualMemoryManager{};
}

Fragment* VirtualMemoryManager::nextFragment(Fragment* f) const {
  uint8_t* next = endOf(f);
  return next < m_base + m_heapSize ? (Fragment*)next : nullptr;
}

jint VirtualMemoryManager::needFor(size_t size) const {
  if (size > (size_t)m_heapSize) return -1;
  jint need = (jint)((size + kHeapGranule - 1) & ~(size_t)(kHeapGranule - 1)) + m_headerSize;
  return need < kMinFragmentSize ? kMinFragmentSize : need;
}

// Smallest free fragment of at least need bytes, the earliest among equals; an exact fit ends
// the walk at once. The two excluded fragments are passed over (compaction's source and target).
Fragment* VirtualMemoryManager::findBestFit(jint need, Fragment* exclude1, Fragment* exclude2) {
  Fragment* best = nullptr;
  for (Fragment* f = m_head; f && f->m_size != 0; f = f->m_next) {
    if (f == exclude1 || f == exclude2 || f->m_size < need) continue;
    if (!best || f->m_size < best->m_size) best = f;
    if (f->m_size == need) break;
  }
  return best;
}

void VirtualMemoryManager::unlink(Fragment* f) {
  if (f->m_prev) f->m_prev->m_next = f->m_next; else m_head = f->m_next;
  if (f->m_next) f->m_next->m_prev = f->m_prev; else m_tail = f->m_prev;
}

// Takes need bytes from the low end of free fragment f; answers the size actually taken.
jint VirtualMemoryManager::carve(Fragment* f, jint need) {
  unpoison(f, (size_t)f->m_size);
  jint rest = f->m_size - need;
  jint taken;
  if (rest <= m_headerSize + kSplitSlack) {
    taken = f->m_size;
    unlink(f);
    m_freeFragmentCount--;
  } else {
    taken = need;
    Fragment* remainder = at(f, need);
    remainder->m_size = rest;
    remainder->m_reserved = 0;
    remainder->m_prev = f->m_prev;
    remainder->m_next = f->m_next;
    if (remainder->m_prev) remainder->m_prev->m_next = remainder; else m_head = remainder;
    if (remainder->m_next) remainder->m_next->m_prev = remainder; else m_tail = remainder;
    m_fragmentCount++;
    poisonFreePayload(remainder);
  }
  f->m_size = -taken;
  f->m_owner = nullptr;
  m_heapUsed += taken;
  if (m_heapUsed > m_heapPeak) m_heapPeak = m_heapUsed;
  return taken;
}

void* VirtualMemoryManager::allocNoCollect(size_t size) {
  jint need = needFor(size);
  if (need < 0) return nullptr;
  Fragment* f = findBestFit(need);
  if (!f) return nullptr;
  carve(f, need);
  return blockOf(f);
}

namespace {

int g_gcStress = -1;  // -1 until the environment was read

// The stress mode's step before an allocation in one of the runtime's heaps.
void stressCollect(VirtualMemoryManager* heap) {
  RuntimeContext* rt = getRuntime();
  if (!rt || !rt->m_objectManager || rt->m_objectManager->m_collecting) return;
  if (heap != rt->m_objectHeap && heap != rt->m_bufferHeap) return;
  rt->m_objectManager->gc(kGcForAllocation);
  if (heap->m_relocatable) heap->compactAll();
}

}  // namespace

bool gcStressMode() {
  if (g_gcStress < 0) {
    const char* value = getenv("ZT_GC_STRESS");
    g_gcStress = (value && strcmp(value, "1") == 0) ? 1 : 0;
  }
  return g_gcStress == 1;
}

void setGcStressMode(bool on) { g_gcStress = on ? 1 : 0; }

void* VirtualMemoryManager::alloc(size_t size) {
  if (gcStressMode()) stressCollect(this);
  jint need = needFor(size);
  Fragment* f = need > 0 ? findBestFit(need) : nullptr;
  if (!f && need > 0) {
    collectForAllocation();
    f = findBestFit(need);
    if (!f && m_relocatable && (int64_t)m_heapUsed + need < m_heapSize) {
      f = compactRuns(need);
      if (!f) f = compactAfterLargest(need);
    }
  }
  if (!f) {
    logMessage("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d",
               need > 0 ? need : (jint)(size > 0x7fffffff ? 0x7fffffff : size), m_heapUsed, m_heapSize);
    logMessage("Malloc failed");
    logStackTrace();
    ++m_failedAllocs;
    return nullptr;
  }
  carve(f, need);
  return blockOf(f);
}

void VirtualMemoryManager::insertFree(Fragment* f) {
  if (!m_head) {
    if (m_tail) {
      logMessage("m_tail error");
      logStackTrace();
    }
    f->m_prev = f->m_next = nullptr;
    m_head = m_tail = f;
  } else if (f < m_head) {
    f->m_prev = nullptr;
    f->m_next = m_head;
    m_head->m_prev = f;
    m_head = f;
  } else if (f > m_tail) {
    f->m_prev = m_tail;
    f->m_next = nullptr;
    m_tail->m_next = f;
    m_tail = f;
  } else {
    Fragment* p = m_head;
    while (p->m_next && p->m_next < f) p = p->m_next;
    if (!p->m_next) {
      // Only a corrupted list gets here (f lies below the tail, so a successor must exist).
      logMessage("listFragment");
      logStackTrace();
    }
    f->m_prev = p;
    f->m_next = p->m_next;
    if (p->m_next) p->m_next->m_prev = f; else m_tail = f;
    p->m_next = f;
  }
}

jint VirtualMemoryManager::free(void* block) {
  if (!contains(block)) return 0;
  Fragment* f = fragmentOf(block);
  if (f->m_size >= 0) {
    // Releasing a block twice would link one fragment into the free list twice.
    logMessage("VirtualMemoryManager::free: block is not in use");
    logStackTrace();
    return 1;
  }
  f->m_size = -f->m_size;
  insertFree(f);
  m_freeFragmentCount++;
  m_heapUsed -= f->m_size;
  poisonFreePayload(mergeNeighbours(f));
  return 1;
}

// Joins f with its free neighbours in the list when they touch it; answers the merged fragment.
Fragment* VirtualMemoryManager::mergeNeighbours(Fragment* f) {
  Fragment* prev = f->m_prev;
  if (f != m_head && prev && endOf(prev) == (uint8_t*)f) {
    prev->m_size += f->m_size;
    prev->m_next = f->m_next;
    if (f->m_next) f->m_next->m_prev = prev; else m_tail = prev;
    m_fragmentCount--;
    m_freeFragmentCount--;
    f = prev;
  }
  Fragment* next = f->m_next;
  if (next && endOf(f) == (uint8_t*)next) {
    f->m_size += next->m_size;
    f->m_next = next->m_next;
    if (next->m_next) next->m_next->m_prev = f; else m_tail = f;
    m_fragmentCount--;
    m_freeFragmentCount--;
  }
  return f;
}

// A run can move only when every block in it has an owner to tell.
bool VirtualMemoryManager::runIsMovable(Fragment* start, jint size) const {
  if (!m_relocatable) return false;
  uint8_t* end = (uint8_t*)start + size;
  for (Fragment* p = start; (uint8_t*)p < end; p = (Fragment*)endOf(p)) {
    if (!isUsed(p) || !p->m_owner) return false;
  }
  return true;
}

// Moves size bytes of used fragments starting at source into the free fragment destination,
// fixes every moved block's owner, and releases the old place.
void VirtualMemoryManager::moveRun(Fragment* source, Fragment* destination, jint size) {
  if (destination->m_size < size) {
    logMessage("move dst size");
    logStackTrace();
    return;
  }
  jint taken = carve(destination, size);
  memmove(destination, source, (size_t)size);
  uint8_t* end = (uint8_t*)destination + size;
  Fragment* last = destination;
  jint moved = 0;
  for (Fragment* p = destination; (uint8_t*)p < end; p = (Fragment*)endOf(p)) {
    if (p->m_owner) *p->m_owner = blockOf(p);
    last = p;
    moved++;
  }
  last->m_size -= taken - size;  // sizes of used fragments are negative
  // carve counted the taken space as one fragment; it holds `moved`, and the source run of
  // `moved` fragments becomes one.
  m_fragmentCount += moved - 1;
  m_fragmentCount -= moved - 1;
  source->m_size = -size;
  source->m_owner = nullptr;
  free(blockOf(source));
}

Fragment* VirtualMemoryManager::compactRuns(jint need) {
  for (jint moves = 0; moves < kMaxCompactionSteps; ++moves) {
    Fragment* bestF = nullptr;
    Fragment* bestDest = nullptr;
    int64_t bestScore = -(int64_t)m_heapSize;
    jint bestGap = 0;
    for (Fragment* f = m_head; f && f->m_next; f = f->m_next) {
      Fragment* n = f->m_next;
      Fragment* runStart = (Fragment*)endOf(f);
      jint gap = (jint)((uint8_t*)n - (uint8_t*)runStart);
      int64_t score = (int64_t)f->m_size + n->m_size - gap;
      if (score <= bestScore || !runIsMovable(runStart, gap)) continue;
      Fragment* dest = findBestFit(gap, f, n);
      if (!dest) continue;
      bestScore = score;
      bestF = f;
      bestDest = dest;
      bestGap = gap;
    }
    if (!bestF) return nullptr;
    moveRun((Fragment*)endOf(bestF), bestDest, bestGap);
    // The released run merged with bestF, which stays where it was unless bestF itself was
    // split by the move (it never is: it is excluded as a destination).
    if (bestF->m_size >= need) return bestF;
  }
  return nullptr;
}

Fragment* VirtualMemoryManager::compactAfterLargest(jint need) {
  for (jint pass = 0; pass < kMaxCompactionSteps; ++pass) {
    Fragment* largest = nullptr;
    for (Fragment* f = m_head; f; f = f->m_next) {
      if (!largest || f->m_size > largest->m_size) largest = f;
    }
    if (!largest) return nullptr;
    bool movedAny = false;
    for (Fragment* p = nextFragment(largest); p; p = nextFragment(largest)) {
      if (!isUsed(p) || !p->m_owner) break;  // pinned block: the gap cannot grow past it
      jint size = -p->m_size;
      Fragment* dest = findBestFit(size, largest);
      if (!dest) break;
      moveRun(p, dest, size);
      movedAny = true;
      if (largest->m_size >= need) return largest;
    }
    if (!movedAny) return nullptr;
  }
  return nullptr;
}

void VirtualMemoryManager::compactAll() {
  if (!m_relocatable) return;
  Fragment* f = m_head;
  while (f) {
    Fragment* p = nextFragment(f);
    // A block is moved only when its owner still points at it; any other block is pinned.
    if (!p || !isUsed(p) || !p->m_owner || *p->m_owner != blockOf(p)) {
      f = f->m_next;
      continue;
    }
    // Swap the free fragment f and the block p after it: the block slides down by f's size.
    jint freeSize = f->m_size;
    jint usedSize = -p->m_size;
    Fragment* prev = f->m_prev;
    Fragment* next = f->m_next;
    unpoison(f, (size_t)freeSize);
    memmove(f, p, (size_t)usedSize);
    *f->m_owner = blockOf(f);
    Fragment* hole = at(f, usedSize);
    hole->m_size = freeSize;
    hole->m_reserved = 0;
    hole->m_prev = prev;
    hole->m_next = next;
    if (prev) prev->m_next = hole; else m_head = hole;
    if (next) next->m_prev = hole; else m_tail = hole;
    f = mergeNeighbours(hole);
    poisonFreePayload(f);
  }
}

void VirtualMemoryManager::setOwner(void* block, void** ownerAddress) {
  fragmentOf(block)->m_owner = ownerAddress;
}

// ---- raw buffers ----

namespace {
VirtualMemoryManager* bufferHeap() {
  RuntimeContext* rt = getRuntime();
  return rt ? rt->m_bufferHeap : nullptr;
}
VirtualMemoryManager* objectHeap() {
  RuntimeContext* rt = getRuntime();
  return rt ? rt->m_objectHeap : nullptr;
}
}  // namespace

void* qxl_malloc(size_t size) {
  void* block = nullptr;
  if (VirtualMemoryManager* heap = bufferHeap()) block = heap->alloc(size);
  if (!block) block = malloc(size ? size : 1);
  if (!block) {
    logMessage("qxl_malloc returned null");
    logStackTrace();
    return nullptr;
  }
  memset(block, 0, size);
  return block;
}

void qxl_free(void* block) {
  if (!block) {
    logMessage("qxl_free null");
    logStackTrace();
    return;
  }
  VirtualMemoryManager* heap = bufferHeap();
  if (heap && heap->free(block)) return;
  heap = objectHeap();
  if (heap && heap->free(block)) return;
  ::free(block);
}

void setFragmentRelocPointer(VirtualMemoryManager* heap, void* block, void* ownerAddress) {
  if (!heap || !heap->m_relocatable || !heap->contains(block)) {
    logMessage("setFragmentRelocPointer");
    logStackTrace();
    return;
  }
  heap->setOwner(block, (void**)ownerAddress);
}

void registerRelocField(void*, void* fieldAddress) {
  void* block = *(void**)fieldAddress;
  if (block) setFragmentRelocPointer(bufferHeap(), block, fieldAddress);
}
