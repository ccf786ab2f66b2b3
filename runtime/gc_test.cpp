// Tests of the collector: what is freed, what every kind of root keeps, deep structures, the
// collection modes, compaction during a collection and the stress mode.
//
// The stack scan is conservative, so a test that expects an object to be freed must not leave a
// pointer to it in a live frame or register: such objects are made in helpers that are not
// inlined and hand back only addresses kept in the C++ heap, and collectGarbage clears the stack
// below the caller and scans neither the caller's frames nor its registers.
#include "runtime/gc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/heap.h"
#include "runtime/object_manager.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

#define NOT_INLINED __attribute__((noinline))
#define NO_ASAN __attribute__((no_sanitize_address, no_sanitize("address")))

std::vector<uintptr_t> g_finalized;

// A traced class: two registered reference fields.
class Node : public Object {
 public:
  static constexpr jint kClassId = kClass_Bubble;
  explicit Node(jint classId = kClassId) : Object(classId) {}
  void finalize() override { g_finalized.push_back((uintptr_t)this); }
  static void init(Node* n) { registerRefFields(n, {&n->m_next, &n->m_other}); }
  Object* m_next{};
  Object* m_other{};
  jint m_value{};
};

// A class that never registers its reference field: a leaf for the collector.
class Leaf : public Object {
 public:
  static constexpr jint kClassId = kClass_cActor;
  explicit Leaf(jint classId = kClassId) : Object(classId) {}
  void finalize() override { g_finalized.push_back((uintptr_t)this); }
  Object* m_hidden{};
};

Node* newNode(jint value = 0) {
  Node* n = newObject<Node>();
  if (n) {
    Node::init(n);
    n->m_value = value;
  }
  return n;
}

bool listed(uintptr_t address) {
  ObjectManager* om = getObjectManager();
  for (jint i = 0; i < om->m_count; ++i) {
    if ((uintptr_t)om->m_objects[i] == address) return true;
  }
  return false;
}

jint timesFinalized(uintptr_t address) {
  return (jint)std::count(g_finalized.begin(), g_finalized.end(), address);
}

// Overwrites the unused stack below the caller, where the frames of the collection will lie, so
// that no stale pointer left there by an earlier helper is found by the scan.
NOT_INLINED NO_ASAN void clobberStack() {
  volatile uintptr_t words[4096];
  for (auto& w : words) w = 0;
}

// Collects with the scan's top at a local of this frame, below the registers its prologue saved
// for the caller, after clearing those registers: nothing the caller holds is a root.
NOT_INLINED void collectFromHere(jint mode) {
  volatile uintptr_t top = (uintptr_t)__builtin_frame_address(0);  // keeps a frame pointer
#if defined(__x86_64__)
  asm volatile("xor %%ebx, %%ebx\n\txor %%r12d, %%r12d\n\txor %%r13d, %%r13d\n\t"
               "xor %%r14d, %%r14d\n\txor %%r15d, %%r15d"
               : : : "rbx", "r12", "r13", "r14", "r15", "memory");
#endif
  setMachineStackTop((const void*)&top);
  getObjectManager()->gc(mode);
  setMachineStackTop(nullptr);
}

// A collection whose stack scan ignores the caller's frames and registers.
void collectGarbage(jint mode = kGcRequested) {
  clobberStack();
  collectFromHere(mode);
}

// Unreachable objects: lone nodes, a cycle of three, an array with a body, a long string. A
// temporary root holds them until they are all made (collections may run at every allocation).
NOT_INLINED std::vector<uintptr_t> makeGarbage() {
  ObjectArray* holder = newObjectArray(0, 5);
  getRuntime()->m_extraRoot = holder;
  std::vector<uintptr_t> made;
  for (jint i = 0; i < 5; ++i) {
    Node* n = newNode(i);
    (*holder)[i] = n;
    made.push_back((uintptr_t)n);
  }
  Node* a = newNode(10);
  Node* b = newNode(11);
  Node* c = newNode(12);
  a->m_next = b;
  b->m_next = c;
  c->m_next = a;
  c->m_other = c;
  made.push_back((uintptr_t)a);
  made.push_back((uintptr_t)b);
  made.push_back((uintptr_t)c);
  made.push_back((uintptr_t)newIntArray(100));
  made.push_back((uintptr_t)newStringFromCString("a string longer than the inline buffer"));
  getRuntime()->m_extraRoot = nullptr;
  return made;
}

class GcTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    g_finalized.clear();
  }
  void TearDown() override {
    setGcStressMode(false);
    RuntimeFixture::TearDown();
  }
};

TEST_F(GcTest, UnreachableObjectsAndCyclesAreFinalizedOnceAndReleased) {
  ObjectManager* om = getObjectManager();
  std::set<uintptr_t> survivors;
  for (jint i = 0; i < om->m_count; ++i) survivors.insert((uintptr_t)om->m_objects[i]);
  jint objectBytes = context()->m_objectHeap->m_heapUsed;
  jint bufferBytes = context()->m_bufferHeap->m_heapUsed;

  std::vector<uintptr_t> garbage = makeGarbage();
  collectGarbage();

  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(timesFinalized(garbage[i]), 1) << "node " << i;
  for (uintptr_t g : garbage) EXPECT_FALSE(listed(g));
  std::set<uintptr_t> after;
  for (jint i = 0; i < om->m_count; ++i) after.insert((uintptr_t)om->m_objects[i]);
  EXPECT_EQ(after, survivors);
  EXPECT_EQ(context()->m_objectHeap->m_heapUsed, objectBytes);
  EXPECT_EQ(context()->m_bufferHeap->m_heapUsed, bufferBytes);
  EXPECT_EQ(context()->m_methodNameDepth, 0);
}

// The graph every root kind must keep: an ObjectArray {node, int array}, the node's m_next an
// ObjectArray {node2, null}, node2's m_other a leaf, the node's m_other the node itself.
struct Graph {
  std::vector<uintptr_t> nodes;  // node, node2, leaf
  uintptr_t intArray = 0;
};

NOT_INLINED ObjectArray* makeGraph(Graph* graph) {
  ObjectArray* root = newObjectArray(0, 2);
  Node* node = newNode(1);
  (*root)[0] = node;
  IntArray* numbers = newIntArray(3);
  (*numbers)[2] = 77;
  (*root)[1] = numbers;
  ObjectArray* inner = newObjectArray(0, 2);
  node->m_next = inner;
  node->m_other = node;
  Node* node2 = newNode(2);
  (*inner)[0] = node2;
  Leaf* leaf = newObject<Leaf>();
  node2->m_other = leaf;
  graph->nodes = {(uintptr_t)node, (uintptr_t)node2, (uintptr_t)leaf};
  graph->intArray = (uintptr_t)numbers;
  return root;
}

Object* g_staticField = nullptr;

TEST_F(GcTest, EveryPreciseRootKeepsItsGraph) {
  using Setter = void (*)(RuntimeContext*, ObjectArray*);
  struct Case {
    const char* root;
    Setter set;
  };
  const Case cases[] = {
      {"root table", [](RuntimeContext* rt, ObjectArray* a) {
         StaticClass* s = rt->m_statics;
         s->m_rootTable[0] = nullptr;  // an unused entry
         s->m_rootTable[1] = &g_staticField;
         s->m_rootCount = 2;
         g_staticField = a;
       }},
      {"s_constants", [](RuntimeContext* rt, ObjectArray* a) { rt->m_statics->s_constants = a; }},
      {"m_midlet", [](RuntimeContext* rt, ObjectArray* a) { rt->m_midlet = a; }},
      {"m_currentDisplayable", [](RuntimeContext* rt, ObjectArray* a) { rt->m_currentDisplayable = a; }},
      {"m_screenImage", [](RuntimeContext* rt, ObjectArray* a) { rt->m_screenImage = a; }},
      {"m_screenGraphics", [](RuntimeContext* rt, ObjectArray* a) { rt->m_screenGraphics = a; }},
      {"m_extraRoot", [](RuntimeContext* rt, ObjectArray* a) { rt->m_extraRoot = a; }},
      {"m_pendingException", [](RuntimeContext* rt, ObjectArray* a) { rt->m_pendingException = a; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    g_finalized.clear();
    Graph graph;
    c.set(context(), makeGraph(&graph));
    collectGarbage();
    for (uintptr_t n : graph.nodes) EXPECT_TRUE(listed(n));
    EXPECT_TRUE(g_finalized.empty());
    ASSERT_TRUE(listed(graph.intArray));
    EXPECT_EQ((*reinterpret_cast<IntArray*>(graph.intArray))[2], 77);

    c.set(context(), nullptr);
    collectGarbage();
    for (uintptr_t n : graph.nodes) EXPECT_EQ(timesFinalized(n), 1);
    EXPECT_FALSE(listed(graph.intArray));
  }
}

// Answers a word that points into (or just past) a new object, keeping no pointer to it.
enum class Word { kStart, kInterior, kLastByte, kPastBlock, kBody };

NOT_INLINED uintptr_t makeWord(Word kind, std::vector<uintptr_t>* objects) {
  if (kind == Word::kBody) {
    IntArray* a = newIntArray(8);
    objects->push_back((uintptr_t)a);
    return (uintptr_t)a->m_body + 4;
  }
  Node* n = newNode();
  objects->push_back((uintptr_t)n);
  VirtualMemoryManager* heap = getRuntime()->m_objectHeap;
  uintptr_t block = (uintptr_t)VirtualMemoryManager::fragmentSize(heap->fragmentOf(n)) - heap->m_headerSize;
  switch (kind) {
    case Word::kStart: return (uintptr_t)n;
    case Word::kInterior: return (uintptr_t)&n->m_value + 1;
    case Word::kLastByte: return (uintptr_t)n + block - 1;
    default: return (uintptr_t)n + block;
  }
}

TEST_F(GcTest, AStackWordKeepsTheObjectItPointsInto) {
  struct Case {
    const char* word;
    Word kind;
    bool kept;
  };
  const Case cases[] = {
      {"object start", Word::kStart, true},
      {"unaligned, inside a field", Word::kInterior, true},
      {"last byte of the block", Word::kLastByte, true},
      {"first byte past the block", Word::kPastBlock, false},
      {"into the array's body", Word::kBody, false},
  };
  constexpr size_t n = sizeof cases / sizeof cases[0];
  std::vector<uintptr_t> objects;
  volatile uintptr_t words[n + 2];
  for (size_t i = 0; i < n; ++i) words[i] = makeWord(cases[i].kind, &objects);
  // The arena's last word and its first byte: looked at, never read past.
  VirtualMemoryManager* heap = context()->m_objectHeap;
  words[n] = (uintptr_t)heap->m_base + (uintptr_t)heap->m_heapSize - 1;
  words[n + 1] = (uintptr_t)heap->m_base;

  clobberStack();
  getObjectManager()->gc(kGcRequested);
  asm volatile("" : : "r"(words) : "memory");  // the words stay on the stack until here

  for (size_t i = 0; i < n; ++i) EXPECT_EQ(listed(objects[i]), cases[i].kept) << cases[i].word;
}

TEST_F(GcTest, ALocalVariableAloneKeepsItsObjectAndWhatItReaches) {
  Node* volatile local = newNode(5);
  local->m_next = newIntArray(4);
  (*static_cast<IntArray*>(local->m_next))[3] = 9;
  clobberStack();
  getObjectManager()->gc(kGcRequested);
  ASSERT_TRUE(listed((uintptr_t)local));
  EXPECT_TRUE(g_finalized.empty());
  EXPECT_EQ(local->m_value, 5);
  EXPECT_EQ((*static_cast<IntArray*>(local->m_next))[3], 9);
}

NOT_INLINED uintptr_t makeLeafHoldingNode() {
  Leaf* leaf = newObject<Leaf>();
  leaf->m_hidden = newNode(3);
  getRuntime()->m_extraRoot = leaf;
  return (uintptr_t)leaf->m_hidden;
}

TEST_F(GcTest, AClassWithoutRegisteredFieldsKeepsNothingThroughThem) {
  uintptr_t hidden = makeLeafHoldingNode();
  collectGarbage();
  EXPECT_TRUE(listed((uintptr_t)context()->m_extraRoot));
  EXPECT_EQ(timesFinalized(hidden), 1);
}

// A permanent string and, made last, an unreferenced node.
NOT_INLINED std::vector<uintptr_t> makePermanentAndNewest() {
  String* permanent = newStringFromCString("permanent");
  permanent->m_collectable = 0;
  Node* newest = newNode();
  return {(uintptr_t)permanent, (uintptr_t)newest};
}

TEST_F(GcTest, ModesDecideAboutPermanentAndNewestObjects) {
  struct Case {
    jint mode;
    bool permanentKept;
    bool newestKept;
  };
  // The collection that frees everything comes last: it empties the list.
  const Case cases[] = {
      {kGcRequested, true, false}, {kGcPeriodic, true, false}, {kGcPeriodicWanted, true, false},
      {kGcForAllocation, true, true}, {kGcFreeAll, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<uintptr_t> made = makePermanentAndNewest();
    collectGarbage(c.mode);
    EXPECT_EQ(listed(made[0]), c.permanentKept);
    EXPECT_EQ(listed(made[1]), c.newestKept);
  }
  EXPECT_EQ(getObjectManager()->m_count, 0);
}

// A chain of nodes and a nest of one-element ObjectArrays, each deeper than the mark stack.
NOT_INLINED std::vector<uintptr_t> makeDeepStructures(jint depth) {
  std::vector<uintptr_t> nodes;
  Node* head = nullptr;
  for (jint i = 0; i < depth; ++i) {
    Node* n = newNode(i);
    n->m_next = head;
    head = n;
    nodes.push_back((uintptr_t)n);
  }
  getRuntime()->m_extraRoot = head;
  ObjectArray* outer = nullptr;
  for (jint i = 0; i < depth; ++i) {
    ObjectArray* a = newObjectArray(0, 1);
    (*a)[0] = outer;
    outer = a;
  }
  getRuntime()->m_midlet = outer;
  return nodes;
}

TEST_F(GcTest, StructuresDeeperThanTheMarkStackAreKeptWhole) {
  constexpr jint kDepth = 3 * kMarkStackSize;
  ObjectManager* om = getObjectManager();
  jint before = om->m_count;
  std::vector<uintptr_t> nodes = makeDeepStructures(kDepth);

  testing::internal::CaptureStdout();
  collectGarbage();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g_finalized.empty());
  EXPECT_EQ(om->m_count, before + 2 * kDepth);
  EXPECT_EQ(log.rfind("\nstacktrace:\nObjectManager::gc()\n", 0), 0u) << log.substr(0, 80);

  context()->m_extraRoot = nullptr;
  context()->m_midlet = nullptr;
  testing::internal::CaptureStdout();
  collectGarbage();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_finalized.size(), nodes.size());
  EXPECT_EQ(om->m_count, before);
}

constexpr jint kHalfMegInts = 128 * 1024;  // 512 KB bodies

jint pattern(jint array, jint i) { return jadd(jmul(array, 1000003), i); }

// Fills most of the buffer heap with live and unreachable 512 KB bodies, one after the other.
NOT_INLINED void fillBufferHeapAlternately(jint pairs, std::vector<uintptr_t>* bodies) {
  ObjectArray* live = newObjectArray(0, pairs);
  getRuntime()->m_extraRoot = live;
  for (jint k = 0; k < pairs; ++k) {
    IntArray* a = newIntArray(kHalfMegInts);
    for (jint i = 0; i < kHalfMegInts; ++i) (*a)[i] = pattern(k, i);
    (*live)[k] = a;
    bodies->push_back((uintptr_t)a->m_body);
    newIntArray(kHalfMegInts);  // unreachable
  }
}

TEST_F(GcTest, CompactionInsideAnAllocationKeepsBodiesReadableThroughTheirOwners) {
  constexpr jint kPairs = 14;
  std::vector<uintptr_t> bodiesBefore;
  fillBufferHeapAlternately(kPairs, &bodiesBefore);
  clobberStack();

  // No free fragment holds 2 MB: the allocation collects, then compacts.
  testing::internal::CaptureStdout();
  IntArray* big = newIntArray(4 * kHalfMegInts);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(big, nullptr);
  ASSERT_NE(big->m_body, nullptr);
  EXPECT_EQ(big->m_length, 4 * kHalfMegInts);

  ObjectArray* live = static_cast<ObjectArray*>(context()->m_extraRoot);
  jint moved = 0;
  for (jint k = 0; k < kPairs; ++k) {
    IntArray* a = static_cast<IntArray*>((*live)[k]);
    ASSERT_EQ(a->m_length, kHalfMegInts);
    if ((uintptr_t)a->m_body != bodiesBefore[k]) moved++;
    EXPECT_EQ(context()->m_bufferHeap->fragmentOf(a->m_body)->m_owner, &a->m_body);
    jint wrong = 0;
    for (jint i = 0; i < kHalfMegInts; ++i) wrong += (*a)[i] != pattern(k, i);
    EXPECT_EQ(wrong, 0) << "array " << k;
  }
  EXPECT_GT(moved, 0);
}

// The fragments tile the arena, no two free ones touch, and the counters agree with a walk.
void expectConsistent(const VirtualMemoryManager& h) {
  jint fragments = 0, freeFragments = 0, used = 0;
  bool lastFree = false;
  for (Fragment* f = h.firstFragment(); f; f = h.nextFragment(f)) {
    fragments++;
    bool isFree = !VirtualMemoryManager::isUsed(f);
    EXPECT_FALSE(isFree && lastFree) << "two adjacent free fragments";
    if (isFree) freeFragments++; else used += VirtualMemoryManager::fragmentSize(f);
    lastFree = isFree;
  }
  jint listed = 0;
  for (Fragment* f = h.m_head; f; f = f->m_next) listed++;
  EXPECT_EQ(fragments, h.m_fragmentCount);
  EXPECT_EQ(freeFragments, h.m_freeFragmentCount);
  EXPECT_EQ(listed, freeFragments);
  EXPECT_EQ(used, h.m_heapUsed);
}

// live, garbage, a raw buffer nobody owns, garbage, live.
NOT_INLINED void makeBodiesAroundAPinnedBuffer(ObjectArray* live, void** pinned) {
  IntArray* a = newIntArray(32);
  (*live)[0] = a;
  newIntArray(100);
  *pinned = qxl_malloc(64);
  newIntArray(200);
  IntArray* b = newIntArray(32);
  (*live)[1] = b;
  for (jint i = 0; i < 32; ++i) {
    (*a)[i] = pattern(1, i);
    (*b)[i] = pattern(2, i);
  }
  memset(*pinned, 0x5A, 64);
}

TEST_F(GcTest, CompactAllSlidesOwnedBodiesDownAndLeavesUnownedOnesInPlace) {
  ObjectArray* live = newObjectArray(0, 2);
  context()->m_extraRoot = live;
  void* pinned = nullptr;
  makeBodiesAroundAPinnedBuffer(live, &pinned);
  collectGarbage();
  VirtualMemoryManager* heap = context()->m_bufferHeap;
  IntArray* b = static_cast<IntArray*>((*live)[1]);
  uintptr_t bBefore = (uintptr_t)b->m_body;

  heap->compactAll();

  expectConsistent(*heap);
  EXPECT_LT((uintptr_t)b->m_body, bBefore);
  EXPECT_GT((uintptr_t)b->m_body, (uintptr_t)pinned);  // it does not pass the pinned block
  for (jint k = 0; k < 2; ++k) {
    IntArray* a = static_cast<IntArray*>((*live)[k]);
    for (jint i = 0; i < 32; ++i) ASSERT_EQ((*a)[i], pattern(k + 1, i));
  }
  // Above the pinned block and above the last owned body, one free fragment each at most.
  jint freeAbovePinned = 0;
  for (Fragment* f = heap->m_head; f; f = f->m_next) freeAbovePinned += (uintptr_t)f > (uintptr_t)pinned;
  EXPECT_EQ(freeAbovePinned, 1);
  for (jint i = 0; i < 64; ++i) ASSERT_EQ(((uint8_t*)pinned)[i], 0x5A);
  qxl_free(pinned);
}

// Makes unreachable objects and bodies between the live ones.
NOT_INLINED void makeStressGarbage(jint k) {
  newIntArray(16 + k);
  Node* n = newNode();
  n->m_next = newObjectArray(0, 3);
}

TEST_F(GcTest, StressModeMixedWorkloadLosesNothingReachable) {
  constexpr jint kItems = 40;
  ObjectArray* root = newObjectArray(0, kItems);
  context()->m_extraRoot = root;
  setGcStressMode(true);
  uintptr_t firstBody = 0;
  for (jint k = 0; k < kItems; ++k) {
    makeStressGarbage(k);
    Object* item = nullptr;
    switch (k % 4) {
      case 0: {
        // The first array's body lies above a body that the next item's slot holds for a while.
        if (k == 0) (*root)[1] = newIntArray(64);
        IntArray* a = newIntArray(50 + k);
        for (jint i = 0; i < a->m_length; ++i) (*a)[i] = pattern(k, i);
        if (k == 0) firstBody = (uintptr_t)a->m_body;
        item = a;
        break;
      }
      case 1: {
        Node* n = newNode(k);
        IntArray* small = newIntArray(4);
        n->m_next = small;
        for (jint i = 0; i < 4; ++i) (*small)[i] = pattern(k, i);
        n->m_other = newStringFromCString("held by a node through a field");
        item = n;
        break;
      }
      case 2: {
        const jint counts[] = {3, 5 + k % 3};
        ObjectArray* grid = static_cast<ObjectArray*>(multianewarray("[[S", counts, 2));
        for (jint r = 0; r < 3; ++r) {
          ShortArray* row = static_cast<ShortArray*>((*grid)[r]);
          for (jint i = 0; i < row->m_length; ++i) (*row)[i] = (jshort)pattern(k + r, i);
        }
        item = grid;
        break;
      }
      default: {
        char text[64];
        snprintf(text, sizeof text, "stress item number %d, long enough", (int)k);
        item = newStringFromCString(text);
        break;
      }
    }
    (*root)[k] = item;
  }
  setGcStressMode(false);
  // The garbage nodes went (a stale stack word may keep one or two a little longer).
  EXPECT_GE(g_finalized.size(), (size_t)kItems / 2);

  auto text = [](Object* o) {
    String* s = static_cast<String*>(o);
    std::string out;
    for (jint i = 0; i < s->length(); ++i) out += (char)s->charAt(i);
    return out;
  };
  for (jint k = 0; k < kItems; ++k) {
    SCOPED_TRACE(k);
    Object* item = (*root)[k];
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(listed((uintptr_t)item));
    switch (k % 4) {
      case 0: {
        IntArray* a = static_cast<IntArray*>(item);
        ASSERT_EQ(a->m_length, 50 + k);
        for (jint i = 0; i < a->m_length; ++i) ASSERT_EQ((*a)[i], pattern(k, i));
        break;
      }
      case 1: {
        Node* n = static_cast<Node*>(item);
        EXPECT_EQ(n->m_value, k);
        IntArray* small = static_cast<IntArray*>(n->m_next);
        for (jint i = 0; i < 4; ++i) ASSERT_EQ((*small)[i], pattern(k, i));
        EXPECT_EQ(text(n->m_other), "held by a node through a field");
        break;
      }
      case 2: {
        ObjectArray* grid = static_cast<ObjectArray*>(item);
        ASSERT_EQ(grid->m_length, 3);
        for (jint r = 0; r < 3; ++r) {
          ShortArray* row = static_cast<ShortArray*>((*grid)[r]);
          ASSERT_EQ(row->m_length, 5 + k % 3);
          for (jint i = 0; i < row->m_length; ++i) ASSERT_EQ((*row)[i], (jshort)pattern(k + r, i));
        }
        break;
      }
      default: {
        char expected[64];
        snprintf(expected, sizeof expected, "stress item number %d, long enough", (int)k);
        EXPECT_EQ(text(item), expected);
      }
    }
  }
  // The body below the first array's went, and compaction moved the first array's body down.
  EXPECT_NE((uintptr_t)static_cast<IntArray*>((*root)[0])->m_body, firstBody);
}

}  // namespace
