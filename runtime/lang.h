// The java_lang classes the game calls: Integer, Boolean, Character, Math, System, Runtime and
// Thread.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"

class String;

class java_lang_Integer : public Object {
 public:
  static constexpr jint kClassId = kClass_java_lang_Integer;
  explicit java_lang_Integer(jint classId = kClassId) : Object(classId) {}
  jboolean equals(Object* other) override;
  String* toString() override;
  jint hashCode() override { return m_value; }
  // slot 6
  virtual jlong longValue() { return m_value; }

  static void init(java_lang_Integer* i, jint value) { i->m_value = value; }
  static java_lang_Integer* valueOf(jint value);
  // The binary digits of value as unsigned 32-bit, most significant first; "0" for zero.
  static String* toBinaryString(jint value);
  // The digits of value in radix 2 to 36 (10 for any other radix), with '-' for negatives.
  static String* toString(jint value, jint radix);

  jint m_value{};
};

class java_lang_Boolean : public Object {
 public:
  static constexpr jint kClassId = kClass_java_lang_Boolean;
  explicit java_lang_Boolean(jint classId = kClassId) : Object(classId) {}
  jboolean equals(Object* other) override;
  // String constant #351 for true, #352 for false.
  String* toString() override;
  jint hashCode() override { return m_value ? 1 : 0; }

  static void init(java_lang_Boolean* b, jboolean value) { b->m_value = value ? 1 : 0; }
  // The class initialiser: the two shared objects for true and false.
  static void staticInit(java_lang_Boolean** trueObject, java_lang_Boolean** falseObject);

  uint8_t m_value{};
};

class java_lang_Character : public Object {
 public:
  static constexpr jint kClassId = kClass_java_lang_Character;
  explicit java_lang_Character(jint classId = kClassId) : Object(classId) {}
  jboolean equals(Object* other) override;
  String* toString() override;
  jint hashCode() override { return m_value; }

  static void init(java_lang_Character* c, jchar value) { c->m_value = value; }
  // Character tests and conversions over Latin-1, as the profile's small devices have them.
  static jboolean isDigit(jchar c) { return c >= '0' && c <= '9'; }
  static jboolean isUpperCase(jchar c);
  static jboolean isLowerCase(jchar c);
  static jchar toUpperCase(jchar c);
  static jchar toLowerCase(jchar c);
  // The value of c as a digit of radix (2..36), or -1.
  static jint digit(jchar c, jint radix);

  jchar m_value{};
};

struct java_lang_Math {
  static jint abs(jint a) { return a < 0 ? jsub(0, a) : a; }
  static jint max(jint a, jint b) { return a >= b ? a : b; }
  static jint min(jint a, jint b) { return a <= b ? a : b; }
  static jlong maxLong(jlong a, jlong b) { return a >= b ? a : b; }
  static jlong minLong(jlong a, jlong b) { return a <= b ? a : b; }
};

class java_lang_Runtime : public Object {
 public:
  static constexpr jint kClassId = kClass_java_lang_Runtime;
  explicit java_lang_Runtime(jint classId = kClassId) : Object(classId) {}
  // slots 6 and 7: nothing to do on this runtime.
  virtual void gc() {}
  virtual void exit(jint) {}

  // Always 1, so that the game's end-of-frame test (collect below 500000 free bytes) collects
  // every frame.
  static jlong freeMemory() { return 1; }
  static jlong totalMemory();
  static java_lang_Runtime* staticInit();
};

// The interface part of java_lang_Runnable.
struct java_lang_Runnable {
  virtual void run() = 0;
};

class java_lang_Thread : public Object, public java_lang_Runnable {
 public:
  static constexpr jint kClassId = kClass_java_lang_Thread;
  explicit java_lang_Thread(jint classId = kClassId) : Object(classId) {}
  void* getInterface(jint interfaceClassId) override;
  // slot 6: there are no threads; logs "WARNING: multithread not supported".
  virtual void start();
  void run() override {}

  // Waits ms milliseconds through the installed sleep hook (the host runs its event pump while
  // waiting); with no hook installed, a plain wait.
  static void sleep(jlong ms);
};

struct java_lang_System {
  // The checked array copy of runtime/array.h (overlapping ranges copy as through a temporary).
  static void arraycopy(Object* src, jint srcPos, Object* dst, jint dstPos, jint length) {
    ::arraycopy(src, srcPos, dst, dstPos, length);
  }
  // Milliseconds since the runtime's clock started (not calendar time), widened to 64 bits.
  static jlong currentTimeMillis();
  // A collection of mode 0.
  static void gc();
};

// The platform layer installs the clock (the desktop's tick count) and the sleep (which pumps
// events); without them the runtime uses a monotonic clock and a plain wait.
using ClockHook = uint32_t (*)();
using SleepHook = void (*)(jlong ms);
void setSystemClock(ClockHook clock);
void setSleepHook(SleepHook sleep);
