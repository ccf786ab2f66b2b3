// The game's integer arithmetic: its two random generators, table-driven trigonometry and square
// root, interpolation, Bezier points, the formation curves and two bit helpers.
//
// Scales. Angles run in 1024 steps per turn (sin1024, atan1024, the curves), in 256 steps
// (cos256, atan256) or in degrees (addCos, addSin); angle 0 points along +x and angles grow
// towards +y, which is down the screen. sin1024 answers 16.16 fixed point (65536 = 1.0), cos256
// 24.8 (256 = 1.0).
//
// The lookup tables are statics: s_sinTable1024 (a quarter sine wave, int[256]), s_atanTable1024
// (byte[256], entry i the 1024-step angle 0..128 whose tangent is i/255), s_cosTable (int[65],
// the cosine of 256-step angles 0..64 in 24.8) and s_sqrtTable (int[256], 16 x the square root
// of the index) come with the game's data; s_atanTable256 is built here on the first atan256. A
// table that is missing or shorter than its size answers 0 for every entry, so the functions are
// safe to call before the data has been read.
//
// Every function is constant-time, allocation-free (except the first atan256) and uses the
// profile's wrapping 32-bit arithmetic.
#pragma once

#include "runtime/jtypes.h"

struct cGameMath {
  // ---- random numbers ----

  // The 32-bit generator s_randomSeed (0 at every start, so its sequence repeats from run to
  // run): one step seed := seed x 1664525 + 1013904223, then (seed >>> 16) mod n, unsigned.
  // 0, with the seed unchanged, for n = 0.
  static jint random(jint n);
  // a + (one step's value mod (b - a)), unsigned; a, with the seed unchanged, for b = a.
  static jint randomBetween(jint a, jint b);
  // min + (|r| mod (max - min)), signed, with r the next 32 bits of s_random; max when max = min
  // (the generator unchanged). A raw value of -2^31 stays negative after the sign flip.
  static jint randomInt(jint min, jint max);
  // Seeds s_random the java_util_Random way, creating it when there is none.
  static void seedRandom(jlong seed);

  // ---- trigonometry ----

  static jint sin1024(jint angle);
  static jint cos256(jint angle);
  // Direction 0..1024 of the vector (x, y); note the order y, x. 256 for x = 0 and y >= 0.
  static jint atan1024(jint y, jint x);
  // Direction 0..256 of the vector (x, y); note the order x, y. 0 for (0, 0).
  static jint atan256(jint x, jint y);
  // The 256-step angle of (x, y) by searching the tangents of its quadrant.
  static jint angle256ByTangent(jint x, jint y);
  // The first angle a in lo..hi-1 with t(a) <= ratio < t(a+1), t(a) being 256 x the tangent of a
  // (0x7FFFFFFF where the cosine is 0). None: 64 when lo or hi is 64, else 192 when lo or hi is
  // 192, else 0.
  static jint findAngleByTangent(jint lo, jint hi, jint ratio);

  // ---- other helpers ----

  // Integer square root by table; 0 for a negative value.
  static jint sqrtFixed(jint v);
  // base + radius x cos(degrees), rounded (24.8 cosine).
  static jint addCos(jint base, jint radius, jint degrees);
  // base + radius x sin(degrees), rounded.
  static jint addSin(jint base, jint radius, jint degrees);
  // from at t = 0, to at t >= duration, linear between with 24.8 rounding. A duration of 0 or
  // less answers to, so that no caller can divide by zero.
  static jint lerp(jint from, jint to, jint t, jint duration);
  // The quadratic Bezier point at t (0..256) into s_curveX and s_curveY.
  static void bezier2(jint x0, jint y0, jint x1, jint y1, jint x2, jint y2, jint t);
  // A value swinging between min and max with the pixel-effect clock s_pixelEffectTime.
  static jint sineBetween(jint rate, jint min, jint max);
  // The offset (16.16) of formation curve type (0..11) at parameter t (16.16): straight lines
  // along +x, +y, -x, -y for 0..3, arcs of radius one half from the origin for 4..11; 0 for any
  // other type.
  static jint curveX(jint type, jint t);
  static jint curveY(jint type, jint t);
  // True when a and b have the same sign (zero counts as positive).
  static bool haveSameSign(jint a, jint b);
  // The bit position where, counting the set bits of mask from bit 0 and wrapping round, the
  // count reaches n; -1 when mask = 0 or n < 1.
  static jint indexOfNthSetBit(jint mask, jint n);
};
