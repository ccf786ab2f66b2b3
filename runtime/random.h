// java_util_Random: the profile's 48-bit linear congruential generator.
#pragma once

#include "runtime/object.h"

class java_util_Random : public Object {
 public:
  static constexpr jint kClassId = kClass_java_util_Random;
  explicit java_util_Random(jint classId = kClassId) : Object(classId) {}

  static constexpr jlong kMultiplier = 0x5DEECE66DLL;
  static constexpr jlong kAddend = 0xB;
  static constexpr jlong kMask = (1LL << 48) - 1;

  // seed := (seed XOR 0x5DEECE66D) mod 2^48
  static void init(java_util_Random* r, jlong seed) { setSeed(r, seed); }
  static void setSeed(java_util_Random* r, jlong seed) { r->m_seed = (seed ^ kMultiplier) & kMask; }
  // One step: seed := (seed * 0x5DEECE66D + 11) mod 2^48; answers the top `bits` bits of it.
  static jint next(java_util_Random* r, jint bits);
  static jint nextInt(java_util_Random* r) { return next(r, 32); }
  // A value in 0..n-1 for n > 0 (the profile's rejection rule); 0 for n <= 0.
  static jint nextInt(java_util_Random* r, jint n);
  static jlong nextLong(java_util_Random* r);

  jlong m_seed{};
};
