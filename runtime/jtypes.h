// Primitive types of the profile and its integer semantics.
//
// The game's arithmetic follows the profile, not C++: 32-bit two's-complement values that wrap on
// overflow (the whole project is compiled with -fwrapv), shift counts masked to 5 bits (6 for
// 64-bit values), >>> as an unsigned shift and division rounding toward zero. Division never
// traps: a divisor that comes from data or from play goes through jdiv/jrem, which answer 0 for a
// zero divisor and give INT_MIN / -1 its wrapped value instead of the processor's fault.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

using jbyte = int8_t;
using jboolean = uint8_t;
using jchar = uint16_t;
using jshort = int16_t;
using jint = int32_t;
using jlong = int64_t;
using jfloat = float;
using jdouble = double;

inline constexpr jint jshl(jint v, jint n) { return (jint)((uint32_t)v << (n & 31)); }
inline constexpr jint jshr(jint v, jint n) { return v >> (n & 31); }
inline constexpr jint jushr(jint v, jint n) { return (jint)((uint32_t)v >> (n & 31)); }
inline constexpr jlong jshl(jlong v, jint n) { return (jlong)((uint64_t)v << (n & 63)); }
inline constexpr jlong jshr(jlong v, jint n) { return v >> (n & 63); }
inline constexpr jlong jushr(jlong v, jint n) { return (jlong)((uint64_t)v >> (n & 63)); }

// Wrapping add/sub/mul spelled out, for code that wants to say so explicitly.
inline constexpr jint jadd(jint a, jint b) { return (jint)((uint32_t)a + (uint32_t)b); }
inline constexpr jint jsub(jint a, jint b) { return (jint)((uint32_t)a - (uint32_t)b); }
inline constexpr jint jmul(jint a, jint b) { return (jint)((uint32_t)a * (uint32_t)b); }

// Checked division: rounds toward zero; a zero divisor answers 0; INT_MIN / -1 wraps to INT_MIN.
inline constexpr jint jdiv(jint a, jint b) {
  if (b == 0) return 0;
  if (b == -1) return jsub(0, a);
  return a / b;
}
inline constexpr jint jrem(jint a, jint b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}
inline constexpr jlong jdiv(jlong a, jlong b) {
  if (b == 0) return 0;
  if (b == -1) return (jlong)(0 - (uint64_t)a);
  return a / b;
}
inline constexpr jlong jrem(jlong a, jlong b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

// Floating-point to integer conversion of the profile: NaN gives 0, out-of-range values saturate.
inline jint jd2i(jdouble d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<jint>::max();
  if (d <= -2147483648.0) return std::numeric_limits<jint>::min();
  return (jint)d;
}
inline jlong jd2l(jdouble d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return std::numeric_limits<jlong>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<jlong>::min();
  return (jlong)d;
}
inline jint jf2i(jfloat f) { return jd2i((jdouble)f); }
