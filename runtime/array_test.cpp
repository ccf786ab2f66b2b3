// Tests of the array classes: element access, creation and its failures, arraycopy, multi-
// dimensional creation and the fill helpers.
#include "runtime/array.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/heap.h"
#include "runtime/object_manager.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Exercises the arrays against the runtime that the fixture sets up, from single bodies through
// copying and nested creation to fills and freeing. The array code reports failures through the
// log and its return values, not by throwing, so many tests run the call inside logOf, which
// captures standard output, and then check both the text and the resulting array. Table-driven
// tests reuse one check per row. ArraySmallBufferHeapTest swaps in a tiny buffer heap to reach the
// fallback to the system heap.
class ArrayTest : public RuntimeFixture {
 protected:
  // The log lines written while f runs.
  template <class F>
  static std::string logOf(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
  bool ownedByBufferHeap(Array* a) {
    VirtualMemoryManager* heap = context()->m_bufferHeap;
    // The owner must be the address of the m_body field, not of the array, because compaction
    // rewrites that field when it moves the body.
    return heap->contains(a->m_body) && heap->fragmentOf(a->m_body)->m_owner == &a->m_body;
  }
  template <class A>
  void checkClass(A* a, jint classId, std::vector<typename A::Element> samples) {
    SCOPED_TRACE(classId);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_classId, classId);
    EXPECT_EQ(a->elementSize(), (jint)sizeof(typename A::Element));
    ASSERT_EQ(a->m_length, (jint)samples.size());
    ASSERT_TRUE(ownedByBufferHeap(a));
    for (jint i = 0; i < a->m_length; ++i) EXPECT_EQ((*a)[i], typename A::Element{}) << i;
    // All elements are written before any is read back, so a store that spilled into a neighbour
    // would show up in the next loop.
    for (jint i = 0; i < a->m_length; ++i) (*a)[i] = samples[(size_t)i];
    for (jint i = 0; i < a->m_length; ++i) EXPECT_EQ((*a)[i], samples[(size_t)i]) << i;
  }
};

TEST_F(ArrayTest, EveryClassStoresItsElementsInAnOwnedZeroedBody) {
  Object* o = newObject<Object>();
  checkClass(newObjectArray(0, 3), kClass_ObjectArray, {o, nullptr, o});
  checkClass(newBoolArray(2), kClass_BoolArray, {1, 0});
  // The samples sit at the limits of each type, so a wrong width or signedness changes what is
  // read back: 0xFFFF in a CharArray must stay 65535, not become -1.
  checkClass(newByteArray(3), kClass_ByteArray, {-128, 127, -1});
  checkClass(newCharArray(2), kClass_CharArray, {0xFFFF, 'a'});
  checkClass(newShortArray(2), kClass_ShortArray, {-32768, 32767});
  checkClass(newIntArray(3), kClass_IntArray, {INT_MIN, INT_MAX, -1});
  checkClass(newLong64Array(2), kClass_Long64Array, {LLONG_MIN, 0x0123456789ABCDEFLL});
  checkClass(newFloatArray(2), kClass_FloatArray, {-1.5f, 3.25e30f});
  checkClass(newDoubleArray(2), kClass_DoubleArray, {-0.125, 1e300});
}

TEST_F(ArrayTest, CreationChecksTheLengthAndTheBodySize) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain pointer; each casts its result to Array* so
    // that the different array types share one signature.
    Array* (*make)();
    jint length;     // the length the array ends with
    bool body;
    const char* log;  // expected log, in order; "" for none
  };
  // The oversized rows also probe 32-bit arithmetic. INT_MAX longs need 2147483647 * 8 =
  // 17179869176 bytes, and 1 << 28 references of 8 bytes need 2147483648, one more than a signed
  // 32-bit size can hold.
  const Case cases[] = {
      {"length 0", [] { return (Array*)newIntArray(0); }, 0, false, ""},
      {"length 1", [] { return (Array*)newByteArray(1); }, 1, true, ""},
      {"negative length", [] { return (Array*)newIntArray(-1); }, -1, false,
       "length of array should be >= 0\nstacktrace:\n"},
      // 0x40000001 * 4 wraps to 4 in 32 bits.
      {"int body above 4 GB", [] { return (Array*)newIntArray(0x40000001); }, 0, false,
       "qxl_malloc returned null\nstacktrace:\n\nallocBuffer=null\nstacktrace:\n"},
      {"long body of 16 GB", [] { return (Array*)newLong64Array(INT_MAX); }, 0, false,
       "allocBuffer=null"},
      {"byte body one past the heap", [] { return (Array*)newByteArray((jint)kMaxArrayBodyBytes + 1); },
       0, false, "allocBuffer=null"},
      {"object body of 2 GB", [] { return (Array*)newObjectArray(0, 1 << 28); }, 0, false,
       "allocBuffer=null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Array* a = nullptr;
    std::string log = logOf([&] { a = c.make(); });
    // Even a refused body leaves a valid array object; only its length and body tell that the
    // allocation failed.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_length, c.length);
    EXPECT_EQ(a->m_body != nullptr, c.body);
    // An expected message may stand among other log text, but a row with "" demands complete
    // silence.
    if (*c.log) EXPECT_NE(log.find(c.log), std::string::npos) << log;
    else EXPECT_EQ(log, "");
  }
}

// A small buffer heap that a body cannot fit into; the stress mode would rearrange it.
class ArraySmallBufferHeapTest : public ArrayTest {
 protected:
  void SetUp() override {
    ArrayTest::SetUp();
    // The mode is saved before it is switched off, so TearDown can put back the same value.
    m_stress = gcStressMode();
    setGcStressMode(false);
    // With 1024 bytes, the 2000-byte body below cannot fit while the 16-byte one can.
    replaceBufferHeap(1024);
  }
  void TearDown() override {
    ArrayTest::TearDown();
    setGcStressMode(m_stress);
  }
  bool m_stress = false;
};

TEST_F(ArraySmallBufferHeapTest, ABodyFromTheSystemHeapIsLoggedAndStillUsable) {
  ByteArray* a = nullptr;
  // allocBuffer compares the size with the fixed kMaxArrayBodyBytes, not with this small heap, so
  // 2000 bytes pass that check and the request goes on to qxl_malloc.
  std::string log = logOf([&] { a = newByteArray(2000); });
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->m_body, nullptr);
  EXPECT_FALSE(context()->m_bufferHeap->contains(a->m_body));
  // This line comes from registering the owner: the body lies outside the buffer heap, so there is
  // no fragment to record it in.
  EXPECT_NE(log.find("setFragmentRelocPointer\nstacktrace:"), std::string::npos) << log;
  EXPECT_EQ((*a)[1999], 0);
  (*a)[1999] = 7;
  EXPECT_EQ((*a)[1999], 7);
  // A body that fits is owned by the buffer heap and logs nothing.
  ByteArray* small = nullptr;
  EXPECT_EQ(logOf([&] { small = newByteArray(16); }), "");
  EXPECT_TRUE(ownedByBufferHeap(small));
}

// Gives one character per element, so it is readable only for values 0 to 9; an empty array gives
// "".
std::string digits(IntArray* a) {
  std::string out;
  for (jint i = 0; i < a->m_length; ++i) out += (char)('0' + (*a)[i]);
  return out;
}

TEST_F(ArrayTest, ArraycopyWithinOneArrayCopiesAsThroughATemporary) {
  struct Case {
    jint srcPos, dstPos, length;
    const char* after;
  };
  // The overlapping rows tell a correct copy from a naive loop. For {0, 2, 5} an ascending loop
  // would reread elements it had just written and give "0101010789"; for {2, 0, 5} a descending
  // one would give "6565656789".
  const Case cases[] = {
      {0, 2, 5, "0101234789"},   // up, overlapping
      {2, 0, 5, "2345656789"},   // down, overlapping
      {0, 1, 9, "0012345678"},   // up by one over all but one
      {3, 3, 4, "0123456789"},   // onto itself
      {0, 5, 5, "0123401234"},   // touching
      {9, 0, 1, "9123456789"},
      {0, 0, 10, "0123456789"},
  };
  IntArray* a = newIntArray(10);
  for (const Case& c : cases) {
    // Each row starts again from 0123456789, since the previous copy changed the same array.
    for (jint i = 0; i < 10; ++i) (*a)[i] = i;
    std::string log = logOf([&] { arraycopy(a, c.srcPos, a, c.dstPos, c.length); });
    EXPECT_EQ(digits(a), c.after) << c.srcPos << " -> " << c.dstPos << " x" << c.length;
    EXPECT_EQ(log, "");
  }

  ObjectArray* refs = newObjectArray(0, 4);
  Object* x = newObject<Object>();
  Object* y = newObject<Object>();
  (*refs)[0] = x;
  (*refs)[1] = y;
  // Elements 0 to 2 move to 1 to 3, turning {x, y, null, null} into {x, x, y, null}; the null is
  // copied like any other reference.
  arraycopy(refs, 0, refs, 1, 3);
  EXPECT_EQ((*refs)[0], x);
  EXPECT_EQ((*refs)[1], x);
  EXPECT_EQ((*refs)[2], y);
  EXPECT_EQ((*refs)[3], nullptr);
}

TEST_F(ArrayTest, ArraycopyChecksInOrderAndCopiesNothingOnFailure) {
  IntArray* src = newIntArray(5);
  for (jint i = 0; i < 5; ++i) (*src)[i] = i + 1;
  IntArray* dst = newIntArray(5);
  FloatArray* floats = newFloatArray(5);
  // Arrays of length 0 have no body, so copying between them works only because a zero length
  // returns before the bodies are tested.
  IntArray* empty1 = newIntArray(0);
  IntArray* empty2 = newIntArray(0);
  // Two strings share a class, so they get past the comparison of class ids and must be refused
  // for not being arrays.
  String* s1 = newStringFromCString("abc");
  String* s2 = newStringFromCString("def");
  struct Case {
    Object* src;
    jint srcPos;
    Object* dst;
    jint dstPos;
    jint length;
    const char* message;  // "" when the copy is made
    const char* dstAfter;
  };
  // Rows that break several rules at once pin the order of the checks: with -1 everywhere the
  // length is reported first, and length 0 returns before the bad positions 9 and -3 are looked
  // at. In the INT_MAX row, 1 + 2147483647 would wrap negative in 32 bits and pass the range test;
  // the 64-bit sum exceeds 5 and is refused.
  const Case cases[] = {
      {nullptr, 0, dst, 0, 1, "NullPointerException", "00000"},
      {src, 0, nullptr, 0, 1, "NullPointerException", "00000"},
      {src, 0, floats, 0, 1, "ArrayStoreException", "00000"},
      {s1, 0, s2, 0, 1, "ArrayStoreException", "00000"},
      {src, -1, dst, -1, -1, "arraycopy length", "00000"},
      {empty1, 0, empty2, 0, 0, "", "00000"},
      {src, 9, dst, -3, 0, "", "00000"},
      {src, -1, dst, -1, 1, "src_position", "00000"},
      {src, 0, dst, -1, 1, "dst_position", "00000"},
      {src, 5, dst, 5, 1, "src_position", "00000"},
      {src, 0, dst, 5, 1, "dst_position", "00000"},
      {src, 3, dst, 3, 3, "src_position", "00000"},
      {src, 0, dst, 3, 3, "dst_position", "00000"},
      {src, 1, dst, 0, INT_MAX, "src_position", "00000"},
      {src, 0, dst, 1, 5, "dst_position", "00000"},
      {src, 1, dst, 2, 3, "", "00234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.srcPos << " " << c.dstPos << " " << c.length << " " << c.message);
    for (jint i = 0; i < 5; ++i) (*dst)[i] = 0;
    std::string log = logOf([&] { arraycopy(c.src, c.srcPos, c.dst, c.dstPos, c.length); });
    // rfind with position 0 matches only at the start, so the expected message must be the first
    // thing logged.
    if (*c.message) EXPECT_EQ(log.rfind(std::string(c.message) + "\nstacktrace:\n", 0), 0u) << log;
    else EXPECT_EQ(log, "");
    EXPECT_EQ(digits(dst), c.dstAfter);
    EXPECT_EQ(digits(src), "12345");
  }
}

TEST_F(ArrayTest, ArraycopyMovesLengthTimesTheElementSize) {
  DoubleArray* d = newDoubleArray(5);
  DoubleArray* d2 = newDoubleArray(5);
  for (jint i = 0; i < 5; ++i) (*d)[i] = i + 0.5;
  arraycopy(d, 0, d2, 1, 3);
  // Three doubles are 24 bytes, and dstPos 1 puts them 8 bytes into the body. Elements 0 and 4 lie
  // just outside that range and must stay zero.
  EXPECT_EQ(memcmp((char*)d2->m_body + 8, d->m_body, 24), 0);
  EXPECT_EQ((*d2)[0], 0.0);
  EXPECT_EQ((*d2)[4], 0.0);

  CharArray* c = newCharArray(4);
  CharArray* c2 = newCharArray(4);
  // The copied values 0x4101 to 0x4103 have two nonzero bytes each, so a copy that moved only half
  // of an element would be noticed.
  for (jint i = 0; i < 4; ++i) (*c)[i] = (jchar)(0x4100 + i);
  arraycopy(c, 1, c2, 0, 3);
  EXPECT_EQ(memcmp(c2->m_body, (char*)c->m_body + 2, 6), 0);
  EXPECT_EQ((*c2)[3], 0);
}

// Checks the shape: lengths per level and the class of the innermost arrays.
void expectShape(Object* o, const std::vector<jint>& lengths, size_t level, jint leafClass) {
  // A failed ASSERT leaves only this call; the levels above go on with their remaining elements.
  ASSERT_NE(o, nullptr);
  Array* a = static_cast<Array*>(o);
  EXPECT_EQ(a->m_length, lengths[level]);
  if (level + 1 == lengths.size()) {
    EXPECT_EQ(a->m_classId, leafClass);
    for (jint i = 0; i < a->m_length; ++i) {
      // Comparing raw bytes lets one loop serve every leaf class, null references included.
      for (jint b = 0; b < a->elementSize(); ++b) EXPECT_EQ(((uint8_t*)a->m_body)[i * a->elementSize() + b], 0);
    }
    return;
  }
  ASSERT_EQ(a->m_classId, kClass_ObjectArray);
  // With an outer length of 0, as in {0, 4}, nothing recurses, so the inner length and leaf class
  // of that row are not checked.
  for (jint i = 0; i < a->m_length; ++i) expectShape((*static_cast<ObjectArray*>(a))[i], lengths, level + 1, leafClass);
}

TEST_F(ArrayTest, MultianewarrayBuildsEveryDimensionFromTheDescriptor) {
  struct Case {
    const char* descriptor;
    std::vector<jint> counts;
    jint leafClass;
  };
  const Case cases[] = {
      {"[[I", {3, 4}, kClass_IntArray},
      {"[[S", {2, 5}, kClass_ShortArray},
      {"[[B", {1, 1}, kClass_ByteArray},
      {"[[LBubble;", {2, 3}, kClass_ObjectArray},  // elements null
      {"[[[Z", {2, 2, 3}, kClass_BoolArray},
      {"[[C", {2, 1}, kClass_CharArray},
      {"[[J", {2, 0}, kClass_Long64Array},
      {"[[F", {1, 2}, kClass_FloatArray},
      {"[[I", {0, 4}, kClass_IntArray},
      {"[D", {3}, kClass_DoubleArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.descriptor);
    Object* a = multianewarray(c.descriptor, c.counts.data(), (jint)c.counts.size());
    expectShape(a, c.counts, 0, c.leafClass);
  }

  // Fewer dimensions than '[': the innermost arrays are arrays of references.
  const jint counts[] = {2, 3};
  // After one level is consumed the descriptor is "[[I"; the character after its first '[' is
  // another '[', which selects the ObjectArray default.
  Object* partial = multianewarray("[[[I", counts, 2);
  expectShape(partial, {2, 3}, 0, kClass_ObjectArray);

  struct Bad {
    const char* descriptor;
    jint dims;
  };
  // The counts are valid in each row, so the refusal comes from the descriptor or dims: "[I" has
  // one '[' for two dimensions, while null and "I" have none.
  for (Bad bad : {Bad{"[I", 2}, Bad{nullptr, 1}, Bad{"[[I", 0}, Bad{"I", 1}}) {
    Object* a = nullptr;
    std::string log = logOf([&] { a = multianewarray(bad.descriptor, counts, bad.dims); });
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(log.find("multianewarray"), std::string::npos);
  }

  // A negative outer count is logged and kept, without elements.
  const jint negative[] = {-2, 3};
  Object* a = nullptr;
  // The loop that makes the inner arrays runs up to the kept length of -2, so it makes none and
  // the count 3 is never used.
  std::string log = logOf([&] { a = multianewarray("[[I", negative, 2); });
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(static_cast<Array*>(a)->m_length, -2);
  EXPECT_NE(log.find("length of array should be >= 0"), std::string::npos);
}

TEST_F(ArrayTest, FillHelpersStoreTheLowBitsOfEachValue) {
  // 65541 is 65536 + 5, so its low 16 bits are 5.
  ShortArray* s = fillShortArray(newShortArray(3), 3, 65541, -1, 0x12345);
  EXPECT_EQ((*s)[0], 5);
  EXPECT_EQ((*s)[1], -1);
  EXPECT_EQ((*s)[2], 0x2345);
  CharArray* c = fillShortArray(newCharArray(2), 2, 65, 0x1FFFF);
  EXPECT_EQ((*c)[0], 65);
  EXPECT_EQ((*c)[1], 0xFFFF);
  // 0x1FF keeps 0xFF, which is -1 as a signed byte; 128 wraps to -128, and -129 has the low byte
  // 0x7F, which is 127.
  ByteArray* b = fillByteArray(newByteArray(3), 3, 0x1FF, 128, -129);
  EXPECT_EQ((*b)[0], -1);
  EXPECT_EQ((*b)[1], -128);
  EXPECT_EQ((*b)[2], 127);
  // 0x100 has a zero low byte, so a nonzero argument is stored as false.
  BoolArray* z = fillByteArray(newBoolArray(2), 2, 1, 0x100);
  EXPECT_EQ((*z)[0], 1);
  EXPECT_EQ((*z)[1], 0);
  IntArray* i = fillIntArray(newIntArray(2), 2, INT_MIN, 7);
  EXPECT_EQ((*i)[0], INT_MIN);
  EXPECT_EQ((*i)[1], 7);

  // More values than elements: cut to the length, never written past the body.
  IntArray* shortOne = nullptr;
  std::string log = logOf([&] { shortOne = fillIntArray(newIntArray(2), 3, 1, 2, 3); });
  EXPECT_EQ((*shortOne)[0], 1);
  EXPECT_EQ((*shortOne)[1], 2);
  EXPECT_NE(log, "");
  EXPECT_EQ(fillIntArray(nullptr, 2, 1, 2), nullptr);
}

TEST_F(ArrayTest, CharArrayToStringStopsAtTheFirstZero) {
  auto text = [](String* s) {
    std::string out;
    for (jint k = 0; k < s->length(); ++k) out += (char)s->charAt(k);
    return out;
  };
  // The 'x' after the zero is dropped, while the array in the next check has no zero and ends at
  // its length.
  EXPECT_EQ(text(fillShortArray(newCharArray(4), 4, 'h', 'i', 0, 'x')->toString()), "hi");
  EXPECT_EQ(text(fillShortArray(newCharArray(3), 3, 'a', 'b', 'c')->toString()), "abc");
}

TEST_F(ArrayTest, AWrappingArrayNeverReleasesItsStorage) {
  std::vector<jshort> pixels(4, 0);
  WrappingShortArray* screen = newWrappingShortArray(pixels.data(), 4);
  ASSERT_NE(screen, nullptr);
  // The wrapper carries the class id of a plain ShortArray, so arraycopy accepts the two together.
  EXPECT_EQ(screen->m_classId, kClass_ShortArray);
  (*screen)[2] = 0x7E0;
  EXPECT_EQ(pixels[2], 0x7E0);
  // Freeing the array must leave the storage to its owner (a release here would free it twice).
  getObjectManager()->gc(kGcFreeAll);
  // A count of 0 proves that the wrapper itself was freed, so the pixel check that follows really
  // tests what its finalize left behind.
  EXPECT_EQ(getObjectManager()->m_count, 0);
  EXPECT_EQ(pixels[2], 0x7E0);
}

}  // namespace
