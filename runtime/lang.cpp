// Integer, Boolean, Character, Math, System, Runtime and Thread.
#include "runtime/lang.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "runtime/class_registry.h"
#include "runtime/constants.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string.h"

namespace {

// Provides boxed Integer, Boolean and Character values, digit formatting, Latin-1 case rules, and
// the clock and wait used by the runtime. Boxes are created by newObject and filled by a separate
// init, so a failed allocation is caught as null between the two steps. Number text is built
// backwards in a stack buffer, reversed, and handed to newStringFromCString. Time and waiting go
// through two process-wide hooks and fall back to the standard library while a hook is null.
ClockHook g_clock = nullptr;
SleepHook g_sleep = nullptr;

// The start point is fixed by the first call, so that call reads about 0. The 32-bit result wraps
// after 2^32 ms, roughly 49.7 days.
uint32_t monotonicMillis() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace

void setSystemClock(ClockHook clock) { g_clock = clock; }
void setSleepHook(SleepHook sleep) { g_sleep = sleep; }

// ---- Integer ----

jboolean java_lang_Integer::equals(Object* other) {
  // The class test must come before the cast; null and objects of other classes answer false.
  return other && instanceOf(other, kClass_java_lang_Integer) &&
         static_cast<java_lang_Integer*>(other)->m_value == m_value;
}

String* java_lang_Integer::toString() { return toString(m_value, 10); }

java_lang_Integer* java_lang_Integer::valueOf(jint value) {
  auto* i = newObject<java_lang_Integer>();
  if (i) init(i, value);
  return i;
}

String* java_lang_Integer::toBinaryString(jint value) {
  // Room for 32 binary digits and the terminator.
  char digits[33];
  int n = 0;
  uint32_t v = (uint32_t)value;
  // The body runs once even for 0, which gives "0" instead of an empty text.
  do {
    digits[n++] = (char)('0' + (v & 1));
    v >>= 1;
  } while (v);
  char text[33];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  return newStringFromCString(text);
}

String* java_lang_Integer::toString(jint value, jint radix) {
  if (radix < 2 || radix > 36) radix = 10;
  // The longest result is INT_MIN in radix 2: a sign, 32 digits and the terminator.
  char text[34];
  int n = 0;
  // Work on the negative value so that INT_MIN has its digits too.
  jint v = value < 0 ? value : -value;
  do {
    // v is never positive, so the remainder is 0 or negative and negating it gives the digit. For
    // -255 in radix 16, -255 % 16 is -15, giving 'f', and v becomes -15, giving the second 'f'.
    jint d = -(v % radix);
    text[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
    v /= radix;
  } while (v);
  // The digits are in reverse order here, so a sign appended last ends up first after the swap
  // loop.
  if (value < 0) text[n++] = '-';
  for (int i = 0; i < n / 2; ++i) {
    char t = text[i];
    text[i] = text[n - 1 - i];
    text[n - 1 - i] = t;
  }
  text[n] = '\0';
  return newStringFromCString(text);
}

// ---- Boolean ----

jboolean java_lang_Boolean::equals(Object* other) {
  return other && instanceOf(other, kClass_java_lang_Boolean) &&
         static_cast<java_lang_Boolean*>(other)->m_value == m_value;
}

String* java_lang_Boolean::toString() { return getConstString(m_value ? 351 : 352); }

void java_lang_Boolean::staticInit(java_lang_Boolean** trueObject, java_lang_Boolean** falseObject) {
  *trueObject = newObject<java_lang_Boolean>();
  if (*trueObject) init(*trueObject, 1);
  *falseObject = newObject<java_lang_Boolean>();
  if (*falseObject) init(*falseObject, 0);
}

// ---- Character ----

jboolean java_lang_Character::equals(Object* other) {
  return other && instanceOf(other, kClass_java_lang_Character) &&
         static_cast<java_lang_Character*>(other)->m_value == m_value;
}

String* java_lang_Character::toString() {
  String* s = newObject<String>();
  if (!s) return nullptr;
  if (jchar* units = s->reserve(1)) units[0] = m_value;
  return s;
}

jboolean java_lang_Character::isUpperCase(jchar c) {
  // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals.
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

jboolean java_lang_Character::isLowerCase(jchar c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}

jchar java_lang_Character::toUpperCase(jchar c) {
  if (c >= 'a' && c <= 'z') return (jchar)(c - 32);
  // Narrower than isLowerCase: 0xDF and 0xFF count as lower case but have no Latin-1 capital, so
  // they come back unchanged.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (jchar)(c - 32);
  return c;
}

jchar java_lang_Character::toLowerCase(jchar c) {
  if (c >= 'A' && c <= 'Z') return (jchar)(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (jchar)(c + 32);
  return c;
}

jint java_lang_Character::digit(jchar c, jint radix) {
  if (radix < 2 || radix > 36) return -1;
  jint d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
  // 'f' has the value 15, so it is a digit in radix 16 but gives -1 in radix 10.
  return d < radix ? d : -1;
}

// ---- System, Runtime, Thread ----

jlong java_lang_System::currentTimeMillis() {
  return (jlong)(g_clock ? g_clock() : monotonicMillis());
}

void java_lang_System::gc() {
  if (RuntimeContext* rt = getRuntime(); rt && rt->m_objectManager) rt->m_objectManager->gc(kGcRequested);
}

jlong java_lang_Runtime::totalMemory() { return (jlong)kObjectHeapSize + kBufferHeapSize; }

java_lang_Runtime* java_lang_Runtime::staticInit() { return newObject<java_lang_Runtime>(); }

void* java_lang_Thread::getInterface(jint interfaceClassId) {
  // The cast has to happen here: the Runnable part lies at its own offset inside the object, and a
  // void pointer can't be adjusted later.
  return interfaceClassId == kClass_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

void java_lang_Thread::start() { logMessage("WARNING: multithread not supported"); }

void java_lang_Thread::sleep(jlong ms) {
  // Clamped before the branch, so an installed hook never receives a negative time.
  if (ms < 0) ms = 0;
  if (g_sleep) {
    g_sleep(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
