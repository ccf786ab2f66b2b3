// The 48-bit generator of java_util_Random.
#include "runtime/random.h"

// Computes in unsigned arithmetic, where overflow wraps by definition. With bits = 31 the shift is
// 17 and the result is never negative; with 32 it is 16 and the cast can give a negative value.
jint java_util_Random::next(java_util_Random* r, jint bits) {
  r->m_seed = (jlong)(((uint64_t)r->m_seed * (uint64_t)kMultiplier + (uint64_t)kAddend) & (uint64_t)kMask);
  return (jint)(r->m_seed >> (48 - bits));
}

jint java_util_Random::nextInt(java_util_Random* r, jint n) {
  if (n <= 0) return 0;
  // A power of two takes the draw's top bits: n = 8 multiplies by 8 and shifts by 31, leaving the
  // upper three of the 31 bits.
  if ((n & -n) == n) return (jint)(((jlong)n * (jlong)next(r, 31)) >> 31);
  jint bits, value;
  do {
    bits = next(r, 31);
    value = bits % n;
  } while (bits - value + (n - 1) < 0);
  return value;
}

jlong java_util_Random::nextLong(java_util_Random* r) {
  jlong high = (jlong)next(r, 32);
  return (jlong)((uint64_t)high << 32) + next(r, 32);
}
