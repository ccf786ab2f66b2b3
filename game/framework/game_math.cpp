// The game's random generators and fixed-point math.
#include "game/framework/game_math.h"

#include "runtime/array.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The 32-bit linear congruential generator's constants.
constexpr jint kSeedMultiplier = 1664525;
constexpr jint kSeedIncrement = 1013904223;
// A quarter of pi in 16.16: the curve parameter of a quarter turn.
constexpr jint kQuarterPi16 = 51471;
// The tangent given to a 256-step angle whose cosine is 0.
constexpr jint kInfiniteTangent = 0x7FFFFFFF;
// Entries of the 256-step arctangent table: tangents 0/256 to 256/256.
constexpr jint kAtan256Entries = 257;

// Entry i of a table, or 0 when the table is missing or has no such entry.
template <class A>
jint entry(A* table, jint i) {
  if (!table || i < 0 || i >= table->m_length) return 0;
  return (jint)(*table)[i];
}

// The 1024-step arctangent table holds angles 0..128; a byte read signed would turn the 45-degree
// entry 128 into -128, so its bytes are read unsigned.
jint atanEntry1024(jint i) {
  return entry(getStatics()->s_atanTable1024, i) & 0xFF;
}

jint atanEntry256(jint i) { return entry(getStatics()->s_atanTable256, i); }

// One step of the 32-bit generator; answers its value seed >>> 16.
uint32_t stepSeed() {
  StaticClass* s = getStatics();
  s->s_randomSeed = jadd(jmul(s->s_randomSeed, kSeedMultiplier), kSeedIncrement);
  return (uint32_t)jushr(s->s_randomSeed, 16);
}

// 256 x the tangent of a 256-step angle, from the cosine table.
jint tangent256(jint a) {
  jint c = cGameMath::cos256(a);
  if (c == 0) return kInfiniteTangent;
  return jdiv(jmul(cGameMath::cos256(jsub(64, a)), 256), c);
}

// Fills s_atanTable256 once the cosine table it is searched from is there; until then the
// lookups answer 0 rather than keep a table built from nothing.
void buildAtanTable256() {
  StaticClass* s = getStatics();
  if (s->s_atanTable256 || !s->s_cosTable || s->s_cosTable->m_length < 65) return;
  IntArray* table = newIntArray(kAtan256Entries);
  if (!table || table->m_length != kAtan256Entries) return;
  s->s_atanTable256 = table;
  for (jint i = 0; i < kAtan256Entries; ++i) (*table)[i] = cGameMath::angle256ByTangent(256, i);
}

}  // namespace

// ---- random numbers ----

jint cGameMath::random(jint n) {
  if (n == 0) return 0;
  return (jint)(stepSeed() % (uint32_t)n);
}

jint cGameMath::randomBetween(jint a, jint b) {
  if (b == a) return a;
  return jadd(a, (jint)(stepSeed() % (uint32_t)jsub(b, a)));
}

jint cGameMath::randomInt(jint min, jint max) {
  if (max == min) return max;
  java_util_Random* r = getStatics()->s_random;
  if (!r) return min;
  jint raw = java_util_Random::next(r, 32);
  if (raw < 0) raw = jsub(0, raw);
  return jadd(min, jrem(raw, jsub(max, min)));
}

void cGameMath::seedRandom(jlong seed) {
  StaticClass* s = getStatics();
  if (s->s_random) {
    java_util_Random::setSeed(s->s_random, seed);
    return;
  }
  java_util_Random* r = newObject<java_util_Random>();
  if (!r) return;
  java_util_Random::init(r, seed);
  s->s_random = r;
}

// ---- trigonometry ----

jint cGameMath::sin1024(jint angle) {
  IntArray* t = getStatics()->s_sinTable1024;
  jint q = angle & 1023;
  jint i = angle & 255;
  if (q < 256) return entry(t, q);
  if (q < 512) return entry(t, 255 - i);
  if (q < 768) return jsub(0, entry(t, i));
  return jsub(0, entry(t, 255 - i));
}

jint cGameMath::cos256(jint angle) {
  StaticClass* s = getStatics();
  IntArray* c = s->s_cosTable;
  jint a = angle < 0 ? jsub(0, angle) : angle;
  jint i = a & jsub(s->s_angleFullTurn, 1);
  if (i <= s->s_angleQuarter) return entry(c, i);
  if (i < s->s_angleHalf) return jsub(0, entry(c, jsub(s->s_angleHalf, i)));
  if (i <= s->s_angleThreeQuarters) return jsub(0, entry(c, jsub(i, s->s_angleHalf)));
  return entry(c, jsub(s->s_angleFullTurn, i));
}

jint cGameMath::atan1024(jint y, jint x) {
  if (x == 0) return y < 0 ? 768 : 256;
  const jint nx = jsub(0, x);
  const jint ny = jsub(0, y);
  if (x > 0) {
    if (y >= 0) {
      if (x >= y) return atanEntry1024(jdiv(jmul(255, y), x));
      return 256 - atanEntry1024(jdiv(jmul(255, x), y));
    }
    if (x >= ny) return 1024 - atanEntry1024(jdiv(jmul(255, ny), x));
    return 768 + atanEntry1024(jdiv(jmul(255, x), ny));
  }
  if (y >= 0) {
    if (nx >= y) return 512 - atanEntry1024(jdiv(jmul(255, y), nx));
    return 256 + atanEntry1024(jdiv(jmul(255, nx), y));
  }
  if (nx >= ny) return 512 + atanEntry1024(jdiv(jmul(255, ny), nx));
  return 768 - atanEntry1024(jdiv(jmul(255, nx), ny));
}

jint cGameMath::atan256(jint x, jint y) {
  buildAtanTable256();
  if (x == 0) return y > 0 ? 64 : (y == 0 ? 0 : 192);
  const jint nx = jsub(0, x);
  const jint ny = jsub(0, y);
  if (x > 0) {
    if (y >= 0) {
      if (x >= y) return atanEntry256(jdiv(jmul(256, y), x));
      return 64 - atanEntry256(jdiv(jmul(256, x), y));
    }
    if (x >= ny) return 256 - atanEntry256(jdiv(jmul(256, ny), x));
    return 192 + atanEntry256(jdiv(jmul(256, x), ny));
  }
  if (y >= 0) {
    if (nx >= y) return 128 - atanEntry256(jdiv(jmul(256, y), nx));
    return 64 + atanEntry256(jdiv(jmul(256, nx), y));
  }
  if (nx >= ny) return 128 + atanEntry256(jdiv(jmul(256, ny), nx));
  return 192 - atanEntry256(jdiv(jmul(256, nx), ny));
}

jint cGameMath::angle256ByTangent(jint x, jint y) {
  if (x == 0) return y > 0 ? 64 : (y < 0 ? 192 : 0);
  if (y == 0) return x > 0 ? 0 : 128;
  jint ratio = jdiv(jmul(256, y), x);
  if (x > 0) return y > 0 ? findAngleByTangent(0, 64, ratio) : findAngleByTangent(192, 256, ratio);
  return y > 0 ? findAngleByTangent(64, 128, ratio) : findAngleByTangent(128, 192, ratio);
}

jint cGameMath::findAngleByTangent(jint lo, jint hi, jint ratio) {
  for (jint a = lo; a < hi; ++a) {
    if (tangent256(a) <= ratio && ratio < tangent256(a + 1)) return a;
  }
  if (lo == 64 || hi == 64) return 64;
  if (lo == 192 || hi == 192) return 192;
  return 0;
}

// ---- other helpers ----

jint cGameMath::sqrtFixed(jint v) {
  IntArray* s = getStatics()->s_sqrtTable;
  if (v < 0) return 0;
  if (v < 256) return jshr(entry(s, v), 4);
  if (v < 1024) return jshr(entry(s, jshr(v, 2)), 3);
  if (v < 4096) return jshr(entry(s, jshr(v, 4)), 2);
  if (v < 16384) return jshr(entry(s, jshr(v, 6)), 1);
  if (v < 65536) return entry(s, jshr(v, 8));
  // Each further factor 4 of the value is one more bit of the root: v < 2^(16 + 2k) uses the
  // entry of v >> (8 + 2k) shifted left by k.
  jint k = 1;
  while (k < 8 && v >= jshl(1, 16 + 2 * k)) ++k;
  return jshl(entry(s, jshr(v, 8 + 2 * k)), k);
}

jint cGameMath::addCos(jint base, jint radius, jint degrees) {
  jint a = jmul(256, degrees) / 360;
  return jadd(base, jshr(jadd(jmul(cos256(a), radius), 128), 8));
}

jint cGameMath::addSin(jint base, jint radius, jint degrees) {
  jint a = jmul(256, degrees) / 360;
  return jadd(base, jshr(jadd(jmul(cos256(jsub(64, a)), radius), 128), 8));
}

jint cGameMath::lerp(jint from, jint to, jint t, jint duration) {
  if (t >= duration || duration <= 0) return to;
  jint fraction = jdiv(jshl(t, 8), duration);
  return jadd(from, jshr(jadd(jmul(fraction, jsub(to, from)), 128), 8));
}

void cGameMath::bezier2(jint x0, jint y0, jint x1, jint y1, jint x2, jint y2, jint t) {
  const jint u = jsub(256, t);
  const jint uu = jmul(u, u);
  const jint tu2 = jmul(jmul(2, t), u);
  const jint tt = jmul(t, t);
  StaticClass* s = getStatics();
  s->s_curveX = jadd(jadd(jmul(uu, x0), jmul(tu2, x1)), jmul(tt, x2)) / 65536;
  s->s_curveY = jadd(jadd(jmul(uu, y0), jmul(tu2, y1)), jmul(tt, y2)) / 65536;
}

jint cGameMath::sineBetween(jint rate, jint min, jint max) {
  const jint h = jshr(jsub(max, min), 1);
  // The product is 64-bit (wrapping); the angle is its 32-bit part shifted on.
  const uint64_t degreesMs = (uint64_t)((jlong)getStatics()->s_pixelEffectTime * 360);
  const jlong product = (jlong)((uint64_t)(jlong)rate * degreesMs + 128);
  const jint a = jshr((jint)jshr(product, 8), 10);
  return jadd(jadd(min, h), jshr(jadd(jmul(h, cos256(jsub(64, a))), 128), 8));
}

namespace {

// The curves' 1024-step angle of parameter t (16.16): a quarter turn at t = pi/4.
jint curveAngle(jint t) { return jmul(t, 256) / kQuarterPi16; }
jint curveSin(jint a) { return cGameMath::sin1024(a); }
jint curveCos(jint a) { return cGameMath::sin1024(jadd(a, 256)); }
jint half(jint v) { return jshr(v, 1); }

}  // namespace

jint cGameMath::curveX(jint type, jint t) {
  jint a = curveAngle(t);
  switch (type) {
    case 0: return t;
    case 1: return 0;
    case 2: return jsub(0, t);
    case 3: return 0;
    case 4: return half(jsub(65536, curveCos(a)));
    case 5: return half(curveSin(a));
    case 6: return half(jsub(curveCos(a), 65536));
    case 7: return half(jsub(0, curveSin(a)));
    case 8: return half(jsub(0, curveSin(a)));
    case 9: return half(jsub(65536, curveCos(a)));
    case 10: return half(curveSin(a));
    case 11: return half(jsub(curveCos(a), 65536));
    default: return 0;
  }
}

jint cGameMath::curveY(jint type, jint t) {
  jint a = curveAngle(t);
  switch (type) {
    case 0: return 0;
    case 1: return t;
    case 2: return 0;
    case 3: return jsub(0, t);
    case 4: return half(jsub(0, curveSin(a)));
    case 5: return half(jsub(65536, curveCos(a)));
    case 6: return half(curveSin(a));
    case 7: return half(jsub(curveCos(a), 65536));
    case 8: return half(jsub(65536, curveCos(a)));
    case 9: return half(curveSin(a));
    case 10: return half(jsub(curveCos(a), 65536));
    case 11: return half(jsub(0, curveSin(a)));
    default: return 0;
  }
}

bool cGameMath::haveSameSign(jint a, jint b) { return (a ^ b) >= 0; }

jint cGameMath::indexOfNthSetBit(jint mask, jint n) {
  if (mask == 0 || n < 1) return -1;
  const uint32_t bits = (uint32_t)mask;
  jint count = __builtin_popcount(bits);
  // The walk wraps round the 32 bits, so only the position within one round matters.
  jint wanted = (n - 1) % count;
  for (jint bit = 0; bit < 32; ++bit) {
    if (((bits >> bit) & 1u) && wanted-- == 0) return bit;
  }
  return -1;
}
