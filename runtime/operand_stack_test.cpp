// Tests of the operand-stack helpers: each helper's moves of values and tags as a table, the array
// and field helpers, multianewarray, and that a reference held only in a frame survives a
// collection.
#include "runtime/operand_stack.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/object_manager.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

using Slots = std::vector<OperandSlot>;
using Tags = std::vector<uint8_t>;
using OS = OperandStack;

class OperandStackTest : public RuntimeFixture {};

Slots valuesOf(const OperandStack* f) { return Slots(f->m_base, f->m_top); }
// The length comes from m_tagTop alone, independently of m_top, so a helper that moves one top and
// forgets the other shows up as a length mismatch between the two vectors. The cast gives both
// iterators the same const type.
Tags tagsOf(const OperandStack* f) { return Tags(&f->m_tags[0], static_cast<const uint8_t*>(f->m_tagTop)); }

TEST_F(OperandStackTest, HelpersMoveValuesAndTags) {
  // Two distinct non-null references for the tag cases.
  Object* p = newIntArray(1);
  Object* q = newIntArray(1);
  const OperandSlot P = reinterpret_cast<OperandSlot>(p), Q = reinterpret_cast<OperandSlot>(q);
  struct Case {
    const char* name;
    Slots before;
    Tags beforeTags;
    std::function<jint(OperandStack*)> op;  // answers the branch decision, or -1
    Slots after;
    Tags afterTags;
    jint answer;
  };
  // Each row lists the stack bottom first, so the last entry is the top. Rows holding P or Q
  // compare raw addresses, and their tag lists show whether a tag travelled with its value.
  const Case cases[] = {
      {"pushRef null", {}, {}, [](OS* f) { OS::pushRef(f, nullptr); return -1; }, {0}, {0}, -1},
      {"pushRef object", {}, {}, [&](OS* f) { OS::pushRef(f, p); return -1; }, {P}, {1}, -1},
      {"pushRefDup", {}, {}, [&](OS* f) { OS::pushRefDup(f, p); return -1; }, {P, P}, {1, 1}, -1},
      {"pushIntDup", {}, {}, [](OS* f) { OS::pushIntDup(f, -5); return -1; }, {-5, -5}, {0, 0}, -1},
      {"popNPushRef", {1, 2, 3}, {0, 0, 0}, [&](OS* f) { OS::popNPushRef(f, q, 2); return -1; },
       {1, Q}, {0, 1}, -1},
      {"popNPushInt", {P, 2}, {1, 0}, [](OS* f) { OS::popNPushInt(f, 9, 2); return -1; }, {9}, {0}, -1},
      {"dup2", {7, P}, {0, 1}, [](OS* f) { OS::dup2(f); return -1; }, {7, P, 7, P}, {0, 1, 0, 1}, -1},
      {"dupX2", {1, 2, P}, {0, 0, 1}, [](OS* f) { OS::dupX2(f); return -1; }, {P, 1, 2, P},
       {1, 0, 0, 1}, -1},
      {"idiv rounds toward zero", {-7, 2}, {0, 0}, [](OS* f) { OS::idiv(f); return -1; }, {-3}, {0}, -1},
      {"idiv by zero", {5, 0}, {0, 0}, [](OS* f) { OS::idiv(f); return -1; }, {0}, {0}, -1},
      {"idiv INT_MIN by -1", {INT_MIN, -1}, {0, 0}, [](OS* f) { OS::idiv(f); return -1; },
       {INT_MIN}, {0}, -1},
      {"irem", {-7, 2}, {0, 0}, [](OS* f) { OS::irem(f); return -1; }, {-1}, {0}, -1},
      {"irem by zero", {7, 0}, {0, 0}, [](OS* f) { OS::irem(f); return -1; }, {0}, {0}, -1},
      {"irem INT_MIN by -1", {INT_MIN, -1}, {0, 0}, [](OS* f) { OS::irem(f); return -1; }, {0}, {0}, -1},
      {"popTest", {P, 0}, {1, 0}, [](OS* f) {
         // Both flags start at 9, so a helper that failed to write one would change the answer.
         // The 0 on top is popped first and gives a = 0, then P gives b = 1, and 0 * 10 + 1 is the
         // expected 1.
         uint8_t a = 9, b = 9;
         OS::popTest(f, &a);
         OS::popTest(f, &b);
         return a * 10 + b;
       }, {}, {}, 1},
      {"ifIcmpGe equal", {3, 3}, {0, 0}, [](OS* f) { return OS::ifIcmpGe(f); }, {}, {}, 1},
      {"ifIcmpGe less", {2, 3}, {0, 0}, [](OS* f) { return OS::ifIcmpGe(f); }, {}, {}, 0},
      {"ifIcmpGt equal", {3, 3}, {0, 0}, [](OS* f) { return OS::ifIcmpGt(f); }, {}, {}, 0},
      {"ifIcmpGt signed", {1, -1}, {0, 0}, [](OS* f) { return OS::ifIcmpGt(f); }, {}, {}, 1},
      {"ifIcmpLe equal", {3, 3}, {0, 0}, [](OS* f) { return OS::ifIcmpLe(f); }, {}, {}, 1},
      {"ifIcmpLe greater", {4, 3}, {0, 0}, [](OS* f) { return OS::ifIcmpLe(f); }, {}, {}, 0},
      {"ifIcmpNe equal", {3, 3}, {0, 0}, [](OS* f) { return OS::ifIcmpNe(f); }, {}, {}, 0},
      {"ifIcmpNe different", {INT_MIN, INT_MAX}, {0, 0}, [](OS* f) { return OS::ifIcmpNe(f); }, {}, {}, 1},
      {"a long takes two slots, low word first", {}, {}, [](OS* f) {
         // The low word 0x80000001 has its top bit set, so its slot must hold the sign-extended
         // negative value. The high word 0x12345678 ends up on top.
         OS::pushLong(f, 0x1234567880000001LL);
         return -1;
       }, {(OperandSlot)(jint)0x80000001, 0x12345678}, {2, 2}, -1},
  };
  for (const Case& c : cases) {
    // A fresh frame for each row keeps one helper's leftovers out of the next row.
    OperandFrame<8> frame;
    // The raw push sets exactly the tag listed, without the tagging that pushRef or pushInt would
    // apply.
    for (size_t i = 0; i < c.before.size(); ++i) OS::push(&frame, c.before[i], c.beforeTags[i]);
    EXPECT_EQ(c.op(&frame), c.answer) << c.name;
    EXPECT_EQ(valuesOf(&frame), c.after) << c.name;
    EXPECT_EQ(tagsOf(&frame), c.afterTags) << c.name;
  }
}

TEST_F(OperandStackTest, LongsAndTheFrameLayout) {
  OperandFrame<4> frame;
  EXPECT_EQ(frame.m_base, frame.m_values);
  EXPECT_EQ(frame.m_tagTop, frame.m_tags);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.m_values) % 8, 0u);
  // The values exercise the joining of the halves. For 0xFFFFFFFF the low slot holds -1 after sign
  // extension, and popLong has to cut it back to 32 bits or its ones would spill into the zero
  // high word. -0x100000000 is the reverse case, with a zero low word and a high word of -1.
  for (jlong v : {(jlong)0, (jlong)-1, (jlong)INT64_MIN, (jlong)0xFFFFFFFF, (jlong)-0x100000000}) {
    OS::pushLong(&frame, v);
    EXPECT_EQ(OS::depth(&frame), 2);
    EXPECT_EQ(OS::popLong(&frame), v);
  }
  // depth only looks at m_top, so this checks separately that the tag top is back at its start
  // after all the rounds.
  EXPECT_EQ(frame.m_tagTop, frame.m_tags);
}

TEST_F(OperandStackTest, ArrayAndFieldHelpers) {
  ByteArray* bytes = newByteArray(2);
  (*bytes)[1] = (jbyte)0xFF;
  CharArray* chars = newCharArray(2);
  (*chars)[0] = 0xFFFF;
  IntArray* ints = newIntArray(3);
  FloatArray* floats = newFloatArray(1);
  ObjectArray* objects = newObjectArray(0, 2);
  context()->m_extraRoot = objects;

  OperandFrame<6> f;
  OS::pushRef(&f, bytes);
  OS::pushInt(&f, 1);
  OS::baload(&f);
  OS::pushRef(&f, chars);
  OS::pushInt(&f, 0);
  OS::caload(&f);
  // The same kind of all-ones element widens differently: the byte 0xFF is signed and becomes -1,
  // the 16-bit 0xFFFF is unsigned and becomes 65535.
  EXPECT_EQ(valuesOf(&f), (Slots{-1, 65535}));
  EXPECT_EQ(tagsOf(&f), (Tags{0, 0}));
  // Empties the frame without popping. Both tops must be reset together, or later tags would no
  // longer line up with their values.
  f.m_top = f.m_base;
  f.m_tagTop = f.m_tags;

  OS::pushRef(&f, ints);
  OS::pushInt(&f, 2);
  OS::pushInt(&f, -40);
  OS::iastore(&f);
  EXPECT_EQ((*ints)[2], -40);
  OS::pushRef(&f, ints);
  OS::pushInt(&f, 2);
  OS::iaload(&f);
  EXPECT_EQ(OS::popInt(&f), -40);

  // A float travels as its 32-bit word.
  jfloat half = 0.5f;
  jint word;
  // Copies the bits instead of converting: a cast of 0.5f to jint would give 0.
  memcpy(&word, &half, 4);
  OS::pushRef(&f, floats);
  OS::pushInt(&f, 0);
  OS::pushInt(&f, word);
  OS::iastore(&f);
  EXPECT_EQ((*floats)[0], 0.5f);

  // An object array takes the other branch of iastore, which stores the full slot as a reference,
  // not its low 32 bits.
  OS::pushRef(&f, objects);
  OS::pushInt(&f, 1);
  OS::pushRef(&f, ints);
  OS::iastore(&f);
  EXPECT_EQ((*objects)[1], ints);
  OS::pushRef(&f, objects);
  OS::pushInt(&f, 1);
  OS::aaload(&f);
  EXPECT_EQ(OS::peekTag(&f), kTagRef);
  EXPECT_EQ(OS::popRef(&f), ints);
  // Element 0 was never stored to, so it is still null, and aaload must tag it as a plain value.
  OS::pushRef(&f, objects);
  OS::pushInt(&f, 0);
  OS::aaload(&f);
  EXPECT_EQ(OS::peekTag(&f), kTagValue);
  EXPECT_EQ(OS::popRef(&f), nullptr);

  OS::pushRef(&f, ints);
  OS::arraylength(&f);
  EXPECT_EQ(OS::popInt(&f), 3);

  // putfield writes through the address alone and discards the object under the value, so a local
  // struct can supply the fields while an unrelated array serves as the popped object. The type of
  // the address, jint* or Object**, selects the overload.
  struct Holder {
    jint value = 0;
    Object* ref = nullptr;
  } holder;
  OS::pushRef(&f, objects);
  OS::pushInt(&f, 77);
  OS::putfield(&f, &holder.value);
  OS::pushRef(&f, objects);
  OS::pushRef(&f, ints);
  OS::putfield(&f, &holder.ref);
  EXPECT_EQ(holder.value, 77);
  EXPECT_EQ(holder.ref, ints);
  EXPECT_EQ(OS::depth(&f), 0);
  EXPECT_EQ(f.m_tagTop, f.m_tags);
}

TEST_F(OperandStackTest, MultianewarrayTakesItsCountsFromTheStack) {
  OperandFrame<4> f;
  OS::pushInt(&f, 99);  // below the counts: stays
  OS::pushInt(&f, 12);
  OS::pushInt(&f, 14);
  OS::multianewarray(&f, "[[I", 2);
  // Three slots became two: the counts 12 and 14 were replaced by one reference, and 99 is still
  // beneath it.
  ASSERT_EQ(OS::depth(&f), 2);
  EXPECT_EQ(OS::peek(&f, 1), 99);
  EXPECT_EQ(OS::peekTag(&f), kTagRef);
  auto* outer = reinterpret_cast<ObjectArray*>(OS::peek(&f));
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->m_length, 12);
  for (jint i = 0; i < 12; ++i) {
    auto* row = static_cast<IntArray*>((*outer)[i]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_classId, kClass_IntArray);
    EXPECT_EQ(row->m_length, 14);
  }

  // Bad requests: logged, the counts are dropped and null is pushed.
  struct Bad {
    const char* descriptor;
    // The first request has two counts available and passes the helper's own check, so the refusal
    // comes from the runtime's multianewarray. The second fails the helper's range check. The
    // third has no descriptor at all.
    jint dims;
  } bad[] = {{"[I", 2}, {"[[I", 0}, {nullptr, 1}};
  for (const Bad& b : bad) {
    OperandFrame<4> g;
    OS::pushInt(&g, 3);
    OS::pushInt(&g, 3);
    testing::internal::CaptureStdout();
    OS::multianewarray(&g, b.descriptor, b.dims);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << b.dims;
    // Two counts are pushed, dims are dropped and one null is added, which is 3 - dims: 1 slot for
    // dims = 2 and 2 slots for dims = 1. With dims = 0 nothing is dropped, so the result is again
    // 3.
    EXPECT_EQ(OS::depth(&g), b.dims > 0 ? 3 - b.dims : 3) << b.dims;
    EXPECT_EQ(OS::peek(&g), 0) << b.dims;
    EXPECT_EQ(OS::peekTag(&g), kTagValue) << b.dims;
  }
}

#define NOT_INLINED __attribute__((noinline))
#define NO_ASAN __attribute__((no_sanitize_address, no_sanitize("address")))

// Pushes a new array onto the frame and answers only its address, kept off the stack by the
// caller, so that the frame's slot is the array's one reference.
NOT_INLINED void pushNewArray(OperandStack* f, std::vector<uintptr_t>* made) {
  IntArray* a = newIntArray(4);
  (*a)[3] = 1234;
  made->push_back(reinterpret_cast<uintptr_t>(a));
  OS::pushRef(f, a);
}

NOT_INLINED NO_ASAN void clobberStack() {
  // Overwrites the stack area that pushNewArray has just used, so that a stale copy of the address
  // left there does not keep the array alive in the conservative scan. volatile stops the compiler
  // from removing stores that nothing reads.
  volatile uintptr_t words[4096];
  for (auto& w : words) w = 0;
}

// Compares addresses only and never follows the one it is given, so it can be asked about an
// object that has already been collected.
bool listed(uintptr_t address) {
  ObjectManager* om = getObjectManager();
  for (jint i = 0; i < om->m_count; ++i) {
    if ((uintptr_t)om->m_objects[i] == address) return true;
  }
  return false;
}

TEST_F(OperandStackTest, AReferenceInAFrameSlotKeepsItsObject) {
  std::vector<uintptr_t> made;
  OperandFrame<3> frame;
  OS::pushInt(&frame, 1);  // puts the reference in a slot other than the first
  pushNewArray(&frame, &made);
  clobberStack();
  // The order matters: the array is pushed in a call that has returned, the old stack area is
  // overwritten, and only then does the collection run, with the frame slot left to hold the
  // array.
  getObjectManager()->gc(kGcRequested);
  // Emits no instructions, but tells the compiler that the frame's memory may be read here, so the
  // slot has to stay in place across the collection.
  asm volatile("" : : "r"(&frame) : "memory");
  // Must stop the test on failure, because the next line reads through the reference and a
  // collected array could not be read.
  ASSERT_TRUE(listed(made[0]));
  EXPECT_EQ((*reinterpret_cast<IntArray*>(OS::peek(&frame)))[3], 1234);
}

}  // namespace
