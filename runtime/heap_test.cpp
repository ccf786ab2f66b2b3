// Tests of the best-fit heaps: sizes, splitting, merging, best fit, compaction and exhaustion.
#include "runtime/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects.init(4096, false);
    buffers.init(4096, true);
  }
  void TearDown() override {
    objects.destroy();
    buffers.destroy();
  }
  static jint fragSize(VirtualMemoryManager& h, void* block) {
    return VirtualMemoryManager::fragmentSize(h.fragmentOf(block));
  }
  // Checks the invariants every operation must keep: fragments tile the arena, no two free
  // fragments touch, the free list is the address-ordered list of exactly the free fragments,
  // and the counters agree with the walk.
  static void expectConsistent(VirtualMemoryManager& h) {
    jint fragments = 0, freeFragments = 0, used = 0, total = 0;
    bool lastFree = false;
    std::vector<Fragment*> freeWalk;
    for (Fragment* f = h.firstFragment(); f; f = h.nextFragment(f)) {
      fragments++;
      total += VirtualMemoryManager::fragmentSize(f);
      if (VirtualMemoryManager::isUsed(f)) {
        used += VirtualMemoryManager::fragmentSize(f);
        lastFree = false;
      } else {
        EXPECT_FALSE(lastFree) << "two adjacent free fragments";
        lastFree = true;
        freeFragments++;
        freeWalk.push_back(f);
      }
    }
    std::vector<Fragment*> list;
    for (Fragment* f = h.m_head; f; f = f->m_next) list.push_back(f);
    EXPECT_EQ(list, freeWalk);
    EXPECT_EQ(total, h.m_heapSize);
    EXPECT_EQ(fragments, h.m_fragmentCount);
    EXPECT_EQ(freeFragments, h.m_freeFragmentCount);
    EXPECT_EQ(used, h.m_heapUsed);
  }

  VirtualMemoryManager objects;
  VirtualMemoryManager buffers;
};

TEST_F(HeapTest, RequestSizesRoundToTheGranulePlusHeader) {
  struct Case {
    bool relocatable;
    size_t request;
    jint fragment;
  } cases[] = {
      {true, 1, 24},  {true, 8, 24},   {true, 9, 32},   {true, 100, 120},
      {false, 0, 24}, {false, 16, 24}, {false, 17, 32}, {false, 100, 112},
  };
  for (const Case& c : cases) {
    VirtualMemoryManager& h = c.relocatable ? buffers : objects;
    void* block = h.alloc(c.request);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(fragSize(h, block), c.fragment) << c.request << (c.relocatable ? " buffer" : " object");
    EXPECT_EQ((uintptr_t)block % 8, 0u);
    h.free(block);
  }
  expectConsistent(objects);
  expectConsistent(buffers);
}

TEST_F(HeapTest, ZeroByteObjectsAreDistinctBlocks) {
  void* a = objects.alloc(0);
  void* b = objects.alloc(0);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
}

// A free fragment larger than the request by at most header + 32 bytes is taken whole (and counted
// whole in the used bytes); a larger one is split.
TEST_F(HeapTest, SplitThresholdIsHeaderPlus32) {
  struct Case {
    bool relocatable;
    jint slack;
    bool whole;
  } cases[] = {{true, 48, true}, {true, 56, false}, {false, 40, true}, {false, 48, false}};
  for (const Case& c : cases) {
    VirtualMemoryManager& h = c.relocatable ? buffers : objects;
    jint header = h.m_headerSize;
    // A hole of exactly 200 bytes between two used blocks.
    void* left = h.alloc(16);
    void* hole = h.alloc(200 - header);
    void* right = h.alloc(16);
    ASSERT_EQ(fragSize(h, hole), 200);
    h.free(hole);
    jint usedBefore = h.m_heapUsed;
    void* block = h.alloc((size_t)(200 - c.slack - header));
    ASSERT_EQ(block, hole);
    EXPECT_EQ(fragSize(h, block), c.whole ? 200 : 200 - c.slack) << c.slack;
    EXPECT_EQ(h.m_heapUsed - usedBefore, c.whole ? 200 : 200 - c.slack);
    expectConsistent(h);
    h.free(block);
    h.free(left);
    h.free(right);
    expectConsistent(h);
    EXPECT_EQ(h.m_fragmentCount, 1);
  }
}

TEST_F(HeapTest, BestFitPrefersSmallestThenLowestAndStopsAtExactFit) {
  // Holes of 96, 64, 64, 48 bytes (in address order), separated by used blocks.
  std::vector<void*> keep, holes;
  for (jint size : {96, 64, 64, 48}) {
    keep.push_back(objects.alloc(8));
    holes.push_back(objects.alloc((size_t)(size - objects.m_headerSize)));
  }
  keep.push_back(objects.alloc(8));
  for (void* h : holes) objects.free(h);
  // 56 bytes fit the two 64-byte holes best: the lower one wins.
  EXPECT_EQ(objects.alloc(56 - 8), holes[1]);
  // An exact 48 takes the last hole, not a larger one.
  EXPECT_EQ(objects.alloc(48 - 8), holes[3]);
  expectConsistent(objects);
}

TEST_F(HeapTest, ReleasingAdjacentBlocksInAnyOrderMergesThem) {
  jint order[] = {0, 1, 2};
  do {
    void* blocks[3];
    for (void*& b : blocks) b = buffers.alloc(40);
    void* guard = buffers.alloc(40);
    jint fragments = buffers.m_fragmentCount;
    for (jint i : order) buffers.free(blocks[i]);
    expectConsistent(buffers);
    EXPECT_EQ(buffers.m_fragmentCount, fragments - 2);
    buffers.free(guard);
    EXPECT_EQ(buffers.m_fragmentCount, 1);
    EXPECT_EQ(buffers.m_freeFragmentCount, 1);
    EXPECT_EQ(buffers.m_heapUsed, 0);
  } while (std::next_permutation(order, order + 3));
}

TEST_F(HeapTest, FreeAnswersZeroForForeignBlocks) {
  int local = 0;
  EXPECT_EQ(objects.free(&local), 0);
  void* block = buffers.alloc(8);
  EXPECT_EQ(objects.free(block), 0);
  EXPECT_EQ(buffers.free(block), 1);
}

TEST_F(HeapTest, DoubleFreeIsRefusedAndKeepsTheListIntact) {
  void* a = buffers.alloc(8);
  void* b = buffers.alloc(8);
  buffers.free(a);
  testing::internal::CaptureStdout();
  buffers.free(a);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("not in use"), std::string::npos);
  expectConsistent(buffers);
  buffers.free(b);
  expectConsistent(buffers);
}

// An owned body: a field that points at its block, as arrays and strings keep them.
struct Owner {
  uint8_t* body = nullptr;
  jint size = 0;
  uint8_t fill = 0;
};

TEST_F(HeapTest, CompactionMovesOwnedBlocksFixesOwnersAndPinsUnownedOnes) {
  // Fill the arena with 24 blocks of 160 bytes; blocks 5 and 17 are pinned (no owner).
  std::vector<Owner> owners(24);
  std::vector<void*> pinned;
  for (size_t i = 0; i < owners.size(); ++i) {
    Owner& o = owners[i];
    o.size = 160 - kBufferHeapHeader;
    o.body = (uint8_t*)buffers.alloc((size_t)o.size);
    ASSERT_NE(o.body, nullptr);
    o.fill = (uint8_t)(i + 1);
    memset(o.body, o.fill, (size_t)o.size);
    if (i == 5 || i == 17) pinned.push_back(o.body);
    else setFragmentRelocPointer(&buffers, o.body, &o.body);
  }
  // Free the even blocks: the free space is scattered in 160-byte holes.
  for (size_t i = 0; i < owners.size(); ++i) {
    if (i % 2 == 0) {
      buffers.free(owners[i].body);
      owners[i].body = nullptr;
    }
  }
  std::vector<void*> pinnedBefore = pinned;
  expectConsistent(buffers);
  jint freeBefore = buffers.m_heapSize - buffers.m_heapUsed;
  ASSERT_GE(freeBefore, 400);
  // 400 bytes fit no hole; compaction has to make room.
  Fragment* room = buffers.compactRuns(400);
  if (!room) room = buffers.compactAfterLargest(400);
  ASSERT_NE(room, nullptr);
  EXPECT_GE(room->m_size, 400);
  expectConsistent(buffers);
  for (size_t i = 0; i < owners.size(); ++i) {
    const Owner& o = owners[i];
    if (!o.body) continue;
    ASSERT_TRUE(buffers.contains(o.body));
    for (jint k = 0; k < o.size; ++k) ASSERT_EQ(o.body[k], o.fill) << "block " << i;
  }
  // Unowned blocks never move (nothing could be told where they went).
  size_t p = 0;
  for (size_t i = 0; i < owners.size(); ++i) {
    if (i == 5 || i == 17) {
      EXPECT_EQ((void*)owners[i].body, pinnedBefore[p++]);
    }
  }
}

TEST_F(HeapTest, AllocationCompactsWhenNoFragmentFits) {
  std::vector<Owner> owners(20);
  for (Owner& o : owners) {
    o.size = 184;
    o.body = (uint8_t*)buffers.alloc((size_t)o.size);
    ASSERT_NE(o.body, nullptr);
    setFragmentRelocPointer(&buffers, o.body, &o.body);
  }
  for (size_t i = 0; i < owners.size(); i += 2) {
    buffers.free(owners[i].body);
    owners[i].body = nullptr;
  }
  void* big = buffers.alloc(600);
  EXPECT_NE(big, nullptr);
  expectConsistent(buffers);
}

TEST_F(HeapTest, ExhaustionFailsWithoutCompactionAndLogsTheThreeNumbers) {
  void* most = buffers.alloc(4096 - 16 - 64);
  ASSERT_NE(most, nullptr);
  testing::internal::CaptureStdout();
  void* more = buffers.alloc(100);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(more, nullptr);
  EXPECT_NE(out.find("totalFragmentSizeNeeded=120 m_heapUsed=4032 m_heapSize=4096\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Malloc failed\n"), std::string::npos);
  EXPECT_NE(out.find("stacktrace:\n"), std::string::npos);
  EXPECT_EQ(buffers.m_failedAllocs, 1);
  EXPECT_EQ(buffers.alloc((size_t)1 << 40), nullptr);
  EXPECT_EQ(buffers.m_failedAllocs, 2);
  expectConsistent(buffers);
}

TEST(RawBuffers, ComeFromTheSystemHeapWithoutARuntimeAndGoBackThere) {
  uint8_t* block = (uint8_t*)qxl_malloc(64);
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  qxl_free(block);  // the address sanitizer reports a leak or a bad free here if it went wrong
  testing::internal::CaptureStdout();
  qxl_free(nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("qxl_free null"), std::string::npos);
}

}  // namespace

#if defined(ZT_SANITIZE)
// Under the address sanitizer the payload of free space is poisoned: a write that runs past a
// block into the free fragment after it is reported, although the arena is one allocation.
TEST(HeapPoisoning, AWritePastABlockIntoFreeSpaceIsReported) {
  VirtualMemoryManager heap;
  heap.init(4096, true);
  uint8_t* block = static_cast<uint8_t*>(heap.alloc(64));
  ASSERT_NE(block, nullptr);
  memset(block, 1, 64);  // the block itself is writable
  EXPECT_DEATH(
      {
        volatile uint8_t* p = block;
        p[64 + kMinFragmentSize + 8] = 2;  // inside the next free fragment's payload
      },
      "use-after-poison");
  heap.free(block);
  EXPECT_DEATH(
      {
        volatile uint8_t* p = block;
        p[kMinFragmentSize + 8] = 2;  // a released block is free space again
      },
      "use-after-poison");
  heap.destroy();
}
#endif
