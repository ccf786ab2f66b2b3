// The shared operand-stack helpers.
#include "runtime/operand_stack.h"

#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/object.h"

namespace {

uint8_t refTag(Object* v) { return v ? kTagRef : kTagValue; }

Array* popArray(OperandStack* f) { return static_cast<Array*>(OperandStack::popRef(f)); }

}  // namespace

// The tag comes from v itself, so a null reference goes on as kTagValue and only a non-null one as
// kTagRef.
void OperandStack::pushRef(OperandStack* f, Object* v) {
  push(f, reinterpret_cast<OperandSlot>(v), refTag(v));
}

void OperandStack::pushRefDup(OperandStack* f, Object* v) {
  pushRef(f, v);
  pushRef(f, v);
}

void OperandStack::pushIntDup(OperandStack* f, jint v) {
  pushInt(f, v);
  pushInt(f, v);
}

void OperandStack::popNPushRef(OperandStack* f, Object* v, jint n) {
  // Both tops move down by the same n, which keeps each tag paired with its value. The dropped
  // slots are not cleared, only overwritten by later pushes. With n = 0 this is a plain push.
  f->m_top -= n;
  f->m_tagTop -= n;
  pushRef(f, v);
}

void OperandStack::popNPushInt(OperandStack* f, jint v, jint n) {
  f->m_top -= n;
  f->m_tagTop -= n;
  pushInt(f, v);
}

void OperandStack::dup2(OperandStack* f) {
  // Both pairs are read before the first push, because push moves the tops and the offsets -2 and
  // -1 would then name other slots.
  OperandSlot a = f->m_top[-2], b = f->m_top[-1];
  uint8_t ta = f->m_tagTop[-2], tb = f->m_tagTop[-1];
  push(f, a, ta);
  push(f, b, tb);
}

void OperandStack::dupX2(OperandStack* f) {
  OperandSlot* v = f->m_top;
  uint8_t* t = f->m_tagTop;
  OperandSlot c = v[-1];
  uint8_t tc = t[-1];
  // Copying runs from the top down, so each slot is read before it is overwritten, and c is saved
  // because its slot is reused. From 1, 2, P the writes are P, then 2, then 1, then P, leaving P,
  // 1, 2, P.
  v[0] = c;
  t[0] = tc;
  v[-1] = v[-2];
  t[-1] = t[-2];
  v[-2] = v[-3];
  t[-2] = t[-3];
  v[-3] = c;
  t[-3] = tc;
  ++f->m_top;
  ++f->m_tagTop;
}

void OperandStack::idiv(OperandStack* f) {
  // The divisor was pushed last, so it comes off first: for -7, 2 this gives b = 2, a = -7 and the
  // quotient -3.
  jint b = popInt(f);
  jint a = popInt(f);
  pushInt(f, jdiv(a, b));
}

void OperandStack::irem(OperandStack* f) {
  jint b = popInt(f);
  jint a = popInt(f);
  pushInt(f, jrem(a, b));
}

void OperandStack::iastore(OperandStack* f) {
  // Taken as a raw slot, since the array that decides between a reference and a 32-bit word lies
  // deeper on the stack.
  OperandSlot v = pop(f);
  jint index = popInt(f);
  Array* array = popArray(f);
  if (array->m_classId == kClass_ObjectArray) {
    (*static_cast<ObjectArray*>(array))[index] = reinterpret_cast<Object*>(v);
  } else {
    static_cast<jint*>(array->m_body)[index] = (jint)v;
  }
}

void OperandStack::aaload(OperandStack* f) {
  jint index = popInt(f);
  ObjectArray* array = static_cast<ObjectArray*>(popArray(f));
  // pushRef tags by the element just read, so a null element arrives as kTagValue.
  pushRef(f, (*array)[index]);
}

void OperandStack::iaload(OperandStack* f) {
  jint index = popInt(f);
  Array* array = popArray(f);
  pushInt(f, static_cast<const jint*>(array->m_body)[index]);
}

void OperandStack::baload(OperandStack* f) {
  jint index = popInt(f);
  Array* array = popArray(f);
  pushInt(f, static_cast<const jbyte*>(array->m_body)[index]);
}

void OperandStack::caload(OperandStack* f) {
  jint index = popInt(f);
  Array* array = popArray(f);
  pushInt(f, static_cast<const jchar*>(array->m_body)[index]);
}

void OperandStack::arraylength(OperandStack* f) { pushInt(f, popArray(f)->m_length); }

void OperandStack::putfield(OperandStack* f, jint* fieldAddress) {
  jint v = popInt(f);
  pop(f);  // the object, whose field the address is
  *fieldAddress = v;
}

void OperandStack::putfield(OperandStack* f, Object** fieldAddress) {
  Object* v = popRef(f);
  pop(f);
  *fieldAddress = v;
}

// The whole slot is compared, not just its low 32 bits, so a reference can be tested as well as an
// int.
void OperandStack::popTest(OperandStack* f, uint8_t* flagOut) { *flagOut = pop(f) != 0 ? 1 : 0; }

jint OperandStack::ifIcmpGe(OperandStack* f) {
  jint b = popInt(f);
  jint a = popInt(f);
  return a >= b ? 1 : 0;
}

jint OperandStack::ifIcmpGt(OperandStack* f) {
  jint b = popInt(f);
  jint a = popInt(f);
  return a > b ? 1 : 0;
}

jint OperandStack::ifIcmpLe(OperandStack* f) {
  jint b = popInt(f);
  jint a = popInt(f);
  return a <= b ? 1 : 0;
}

jint OperandStack::ifIcmpNe(OperandStack* f) {
  jint b = popInt(f);
  jint a = popInt(f);
  return a != b ? 1 : 0;
}

void OperandStack::multianewarray(OperandStack* f, const char* descriptor, jint dims) {
  if (dims < 1 || dims > kMaxArrayDimensions || dims > depth(f)) {
    logMessage("multianewarray: %d dimensions of %s cannot be made", dims,
               descriptor ? descriptor : "(no descriptor)");
    logStackTrace();
    // Counts are dropped only if they are all on the stack. With dims below 1 or above the depth
    // nothing is dropped, and null goes on top of what is there.
    if (dims > 0 && dims <= depth(f)) popNPushRef(f, nullptr, dims);
    else pushRef(f, nullptr);
    return;
  }
  jint counts[kMaxArrayDimensions];
  // Points at the outermost count. With 99, 12, 14 on the stack and dims = 2 it points at 12, so
  // counts becomes 12, 14.
  const OperandSlot* first = f->m_top - dims;
  for (jint i = 0; i < dims; ++i) counts[i] = (jint)first[i];
  // The counts stay on the stack (and the new array in this frame's slots) while it is made.
  Object* array = ::multianewarray(descriptor, counts, dims);
  popNPushRef(f, array, dims);
}
