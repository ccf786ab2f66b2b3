// Operand-stack frames: the explicit stack of values a method works through, with a tag byte per
// value that says whether it is a reference.
//
// A method that uses one keeps the frame on its own machine stack (OperandFrame<depth>, with the
// value area for its deepest expression) and pushes and pops around each call and operation; the
// recurring combinations are the helpers below. Values are pushed bottom to top; the helpers do
// exactly their moves and check neither the array reference, the index nor the stack's room.
//
// Every value slot is pointer-sized and 8-byte aligned, so a reference is one slot, as it is in
// the collector's view: the conservative scan of the machine stack reads the frame word by word
// and finds every reference held there, whatever the tags say. A 32-bit value is one slot (kept
// sign-extended); a 64-bit value takes two slots, low word first, each tagged kTagWide, so the
// slot counts of popNPush* are the profile's.
//
// Tags: kTagValue for a primitive or a null reference, kTagRef for a non-null reference, kTagWide
// for each half of a 64-bit value. Pushing a value as a reference tags it by whether it is null.
#pragma once

#include <cstdint>

#include "runtime/jtypes.h"

class Object;
class Array;

using OperandSlot = intptr_t;
static_assert(sizeof(OperandSlot) == sizeof(void*) && alignof(OperandSlot) >= 8,
              "an operand slot holds a reference in one aligned word");

inline constexpr uint8_t kTagValue = 0;
inline constexpr uint8_t kTagRef = 1;
inline constexpr uint8_t kTagWide = 2;

// The tag bytes live inside the record; a method's deepest expression must fit them.
inline constexpr int kMaxOperandDepth = 32;

struct OperandStack {
  OperandSlot* m_base{};    // start of the value area
  OperandSlot* m_top{};     // next free value slot
  uint8_t* m_tagTop{};      // next free tag byte
  uint8_t m_tags[kMaxOperandDepth]{};

  // On entry: the value area starts empty and the tags at the record's first tag byte.
  static void init(OperandStack* frame, OperandSlot* valueArea) {
    frame->m_base = frame->m_top = valueArea;
    frame->m_tagTop = frame->m_tags;
  }

  // ---- the inline moves ----
  static void push(OperandStack* f, OperandSlot v, uint8_t tag) {
    *f->m_tagTop++ = tag;
    *f->m_top++ = v;
  }
  static OperandSlot pop(OperandStack* f) {
    --f->m_tagTop;
    return *--f->m_top;
  }
  static void pushInt(OperandStack* f, jint v) { push(f, (OperandSlot)v, kTagValue); }
  static jint popInt(OperandStack* f) { return (jint)pop(f); }
  static Object* popRef(OperandStack* f) { return reinterpret_cast<Object*>(pop(f)); }
  static void pushLong(OperandStack* f, jlong v) {
    push(f, (OperandSlot)(jint)(uint32_t)v, kTagWide);
    push(f, (OperandSlot)(jint)(uint32_t)((uint64_t)v >> 32), kTagWide);
  }
  static jlong popLong(OperandStack* f) {
    uint64_t high = (uint32_t)pop(f);
    uint64_t low = (uint32_t)pop(f);
    return (jlong)(high << 32 | low);
  }
  // Number of values on the stack, and the value and tag depth slots below the top (0 = top).
  static jint depth(const OperandStack* f) { return (jint)(f->m_top - f->m_base); }
  static OperandSlot peek(const OperandStack* f, jint below = 0) { return f->m_top[-1 - below]; }
  static uint8_t peekTag(const OperandStack* f, jint below = 0) {
    return f->m_tagTop[-1 - below];
  }

  // ---- the shared helpers ----
  static void pushRef(OperandStack* f, Object* v);
  // Twice (the new-then-duplicate pattern).
  static void pushRefDup(OperandStack* f, Object* v);
  static void pushIntDup(OperandStack* f, jint v);
  // Drop n slots, then push v.
  static void popNPushRef(OperandStack* f, Object* v, jint n);
  static void popNPushInt(OperandStack* f, jint v, jint n);
  // a, b -> a, b, a, b (values and tags).
  static void dup2(OperandStack* f);
  // a, b, c -> c, a, b, c (values and tags move together).
  static void dupX2(OperandStack* f);
  // a, b -> a / b and a % b, rounding toward zero through the checked division: a zero divisor
  // gives 0 and INT_MIN / -1 gives INT_MIN, never a processor fault.
  static void idiv(OperandStack* f);
  static void irem(OperandStack* f);
  // array, index, v -> (nothing): the element becomes v (a 32-bit word in int and float arrays,
  // the reference in an object array).
  static void iastore(OperandStack* f);
  // array, index -> the element: a reference, a 32-bit word, a byte sign-extended, a 16-bit unit
  // zero-extended.
  static void aaload(OperandStack* f);
  static void iaload(OperandStack* f);
  static void baload(OperandStack* f);
  static void caload(OperandStack* f);
  // array -> its length.
  static void arraylength(OperandStack* f);
  // object, v -> (nothing): v stored at the field's address (computed by the caller from the
  // object), a 32-bit field or a reference field.
  static void putfield(OperandStack* f, jint* fieldAddress);
  static void putfield(OperandStack* f, Object** fieldAddress);
  // Pop one slot; *flagOut = 1 when it was not 0, else 0.
  static void popTest(OperandStack* f, uint8_t* flagOut);
  // Pop b, then a; whether the branch on a >= b (a > b, a <= b, a != b; signed) is taken.
  static jint ifIcmpGe(OperandStack* f);
  static jint ifIcmpGt(OperandStack* f);
  static jint ifIcmpLe(OperandStack* f);
  static jint ifIcmpNe(OperandStack* f);
  // dims counts (outermost first) -> the new array of runtime/array.h's multianewarray, as a
  // reference (null, logged, for a bad descriptor or dims outside 1..kMaxArrayDimensions).
  static void multianewarray(OperandStack* f, const char* descriptor, jint dims);
};

// The most dimensions a type descriptor can have.
inline constexpr jint kMaxArrayDimensions = 255;

// A method's frame: the record and its value area, both on the method's machine stack.
template <int Depth>
struct OperandFrame : OperandStack {
  static_assert(Depth > 0 && Depth <= kMaxOperandDepth, "the tags must fit the record");
  OperandFrame() { OperandStack::init(this, m_values); }
  OperandFrame(const OperandFrame&) = delete;
  OperandFrame& operator=(const OperandFrame&) = delete;

  OperandSlot m_values[Depth]{};
};
