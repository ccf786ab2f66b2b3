// Timing of one full collection over a heap the size a level of play holds: about 20000 live
// objects and 2 MB of array bodies. The game collects at every 40 ms frame.
#include <benchmark/benchmark.h>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

namespace {

constexpr jint kBodies = 1000;          // int arrays of 512 elements: 2 MB of bodies
constexpr jint kBodyInts = 512;
constexpr jint kPiecesPerBucket = 18;   // 1000 buckets of 18 pieces

// A game-like object with two traced references.
class Piece : public Object {
 public:
  static constexpr jint kClassId = kClass_cActor;
  explicit Piece(jint classId = kClassId) : Object(classId) {}
  static void init(Piece* p) { registerRefFields(p, {&p->m_next, &p->m_data}); }
  Object* m_next{};
  Object* m_data{};
  jint m_value{};
};

// root[0..999]: the int arrays; root[1000..1999]: buckets, each an ObjectArray of pieces that
// form a list and share their bucket's int array.
void buildLevelHeap(RuntimeContext* rt) {
  ObjectArray* root = newObjectArray(0, 2 * kBodies);
  rt->m_extraRoot = root;
  for (jint b = 0; b < kBodies; ++b) {
    IntArray* body = newIntArray(kBodyInts);
    (*root)[b] = body;
    ObjectArray* bucket = newObjectArray(0, kPiecesPerBucket);
    (*root)[kBodies + b] = bucket;
    Piece* previous = nullptr;
    for (jint i = 0; i < kPiecesPerBucket; ++i) {
      Piece* p = newObject<Piece>();
      Piece::init(p);
      p->m_next = previous;
      p->m_data = body;
      (*bucket)[i] = p;
      previous = p;
    }
  }
}

void BM_FullCollectionOfALevelHeap(benchmark::State& state) {
  RuntimeContext* rt = new RuntimeContext();
  setRuntime(rt);
  RuntimeContext::init(rt);
  setMachineStackTop(nullptr);
  buildLevelHeap(rt);
  ObjectManager* om = rt->m_objectManager;
  om->gc(kGcRequested);  // the start-up's temporary strings go first
  jint live = om->m_count;
  for (auto _ : state) om->gc(kGcRequested);
  if (om->m_count != live) state.SkipWithError("a live object was freed");
  state.counters["live_objects"] = live;
  state.counters["body_bytes"] = (double)kBodies * kBodyInts * sizeof(jint);
  state.counters["per_live_object"] =
      benchmark::Counter(live, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  RuntimeContext::destroy(rt);
  setRuntime(nullptr);
  delete rt;
}
BENCHMARK(BM_FullCollectionOfALevelHeap)->Unit(benchmark::kMicrosecond);

}  // namespace
