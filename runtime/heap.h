// The runtime's two heaps: best-fit arenas with an address-ordered free list.
//
// The object heap holds every object and never moves anything. The buffer heap holds the
// variable-sized bodies that objects point to (array bodies, string characters) and is
// relocatable: each used block records the address of the one pointer that refers to it (its
// owner), so that when no free fragment is large enough even after a collection, blocks can be
// moved to close gaps (compaction) and their owners fixed. A used block without a registered owner
// is pinned: compaction never moves it, since nothing could be told where it went.
//
// An arena is a seamless sequence of fragments. On this 64-bit build:
//
//   free fragment:            m_size (>0, i32) | pad | m_prev | m_next              (>= 24 bytes)
//   used, object heap:        m_size (<0, i32) | pad | block...                     (header 8)
//   used, buffer heap:        m_size (<0, i32) | pad | m_owner | block...           (header 16)
//
// Sizes include the header and are multiples of 8, so every block is 8-byte aligned. A request
// becomes need = round8(size) + header, at least 24 bytes. When carving a free fragment leaves
// no more than header + 32 bytes (40 in the object heap, 48 in the buffer heap), the whole
// fragment is taken, since a smaller free fragment could hardly serve a later request.
//
// Body pointer rule: a pointer into a buffer-heap block held in a local variable stays valid only
// until the next allocation in that heap (which may compact it). Owners reach their block through
// their registered field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/jtypes.h"

inline constexpr jint kObjectHeapSize = 0x300000;   // 3 MB of objects
inline constexpr jint kBufferHeapSize = 0xF00000;   // 15 MB of bodies
inline constexpr jint kHeapGranule = 8;             // block sizes and alignment
inline constexpr jint kObjectHeapHeader = 8;        // size word (and padding)
inline constexpr jint kBufferHeapHeader = 16;       // size word, padding, owner pointer
inline constexpr jint kMinFragmentSize = 24;        // a free fragment holds size, prev and next
inline constexpr jint kSplitSlack = 32;             // rest above header + this is split off
inline constexpr jint kMaxCompactionSteps = 20;     // bounds the stall of one allocation

struct Fragment {
  jint m_size;      // > 0 free, < 0 used (minus the size); header included
  jint m_reserved;
  union {
    struct {
      Fragment* m_prev;
      Fragment* m_next;
    };
    void** m_owner;  // used fragments of the buffer heap: address of the pointer to the block
  };
};

class VirtualMemoryManager {
 public:
  // Takes an arena of size bytes from the system heap; on failure logs
  // "VirtualMemoryManager malloc failed" and leaves an empty heap that answers null to every alloc.
  void init(jint size, bool relocatable);
  // Answers a block of at least size bytes, or null after logging the three-number message,
  // "Malloc failed" and a stack trace. May run a collection (and, in the buffer heap, compact).
  void* alloc(size_t size);
  // 1 when the block lies in this heap's arena and was released; 0 when it is not this heap's.
  jint free(void* block);
  void destroy();

  bool contains(const void* p) const {
    return m_base && (const uint8_t*)p >= m_base && (const uint8_t*)p < m_base + m_heapSize;
  }
  // The first fragment of the arena and the one after f (null past the end), for walks.
  Fragment* firstFragment() const { return m_heapSize > 0 ? (Fragment*)m_base : nullptr; }
  Fragment* nextFragment(Fragment* f) const;
  static jint fragmentSize(const Fragment* f) { return f->m_size < 0 ? -f->m_size : f->m_size; }
  static bool isUsed(const Fragment* f) { return f->m_size < 0; }
  void* blockOf(Fragment* f) const { return (uint8_t*)f + m_headerSize; }
  Fragment* fragmentOf(const void* block) const { return (Fragment*)((uint8_t*)block - m_headerSize); }

  void setOwner(void* block, void** ownerAddress);

  // Allocation core without the collection step (used by alloc and by tests of the algorithms).
  Fragment* findBestFit(jint need, Fragment* exclude1 = nullptr, Fragment* exclude2 = nullptr);
  void* allocNoCollect(size_t size);
  // Both compaction strategies; each answers a free fragment of at least need bytes or null.
  Fragment* compactRuns(jint need);
  Fragment* compactAfterLargest(jint need);
  // Slides every owned block down over the free space before it, up to the next pinned block, so
  // that the free space gathers into one fragment above each pinned block and at the arena's end.
  void compactAll();
  // Rounds a request to the fragment size it takes (header included); -1 when it cannot fit.
  jint needFor(size_t size) const;

  uint8_t* m_base{};
  Fragment* m_head{};
  Fragment* m_tail{};
  jint m_heapSize{};
  jint m_fragmentCount{};
  jint m_freeFragmentCount{};
  jint m_heapUsed{};
  jint m_heapPeak{};
  // Requests this heap could not serve even after a collection and compaction (each logged as
  // "Malloc failed"); in the buffer heap each one is a body that came from the system heap.
  jint m_failedAllocs{};
  uint8_t m_relocatable{};
  jint m_headerSize{};

 private:
  jint carve(Fragment* f, jint need);
  void unlink(Fragment* f);
  void insertFree(Fragment* f);
  Fragment* mergeNeighbours(Fragment* f);
  void moveRun(Fragment* source, Fragment* destination, jint size);
  bool runIsMovable(Fragment* start, jint size) const;
};

// Stress mode for tests of code that holds objects and bodies: when on, every allocation in the
// runtime's heaps first runs a full collection (mode 9), and every allocation in the buffer heap
// also compacts it entirely, so that a reachable object lost or a body pointer kept across an
// allocation shows at once. Starts on when the environment variable ZT_GC_STRESS is "1".
bool gcStressMode();
void setGcStressMode(bool on);

// Raw zeroed buffers: buffer heap first, then the system heap. Null (after "qxl_malloc returned
// null" and a stack trace) when both are exhausted.
void* qxl_malloc(size_t size);
// Releases a block of the buffer heap, the object heap or the system heap, whichever holds it.
void qxl_free(void* block);
// Records ownerAddress as the owner of a buffer-heap block.
void setFragmentRelocPointer(VirtualMemoryManager* heap, void* block, void* ownerAddress);
// If *fieldAddress holds a block, registers fieldAddress as its owner in the buffer heap.
void registerRelocField(void* ignored, void* fieldAddress);
