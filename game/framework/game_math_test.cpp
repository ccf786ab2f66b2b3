// Tests of the game's random generators and fixed-point math, on tables made here the way the
// game's data makes them.
#include "game/framework/game_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "game/framework/static_init.h"
#include "runtime/array.h"
#include "runtime/random.h"
#include "runtime/resources.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Exact-value tests of cGameMath over tables that the fixture computes with the C library's
// functions. SetUp installs the game's static initialisers around the runtime fixture and
// loadTables fills the four data tables. Each test that needs the tables calls loadTables itself,
// so the last test can see the functions without them. Inputs and results also pass through the
// statics block (seeds, clock, curve point), which is why several tests set a static before a call
// or read one after it. Expected values are mostly named table entries, so a failure points at a
// wrong index, sign or shift.
class GameMathTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    // Installed before the base SetUp, so that the initialisers are already in place for whatever
    // the base does with the runtime.
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
  }
  void TearDown() override {
    // The reverse of SetUp: the base is torn down while the initialisers are still set, and they
    // are cleared afterwards so that they do not carry over into another test.
    RuntimeFixture::TearDown();
    setGameStaticInitializers(nullptr, nullptr);
  }

  // The four data tables: a quarter sine in 16.16, the 1024-step arctangent (at most 128), the
  // 24.8 cosine of 0..64 and 16 x the square root.
  static void loadTables() {
    // The arrays go straight into the statics that cGameMath reads. Their lengths matter as much
    // as their contents, because a table shorter than its full size counts as missing.
    StaticClass* s = getStatics();
    // Entry i is the sine of i/1024 of a turn, so 256 entries stop one step short of the quarter
    // turn. The last one is 65535, not 65536: the table never holds a full 1.0.
    s->s_sinTable1024 = newIntArray(256);
    // The top entries round to 128, which a signed byte stores as -128. The 45 degree cases of the
    // arctangent test therefore pass only when the byte is read back as unsigned.
    s->s_atanTable1024 = newByteArray(256);
    s->s_cosTable = newIntArray(65);
    // The factor 16 keeps four fraction bits: entry 100 is 160, entry 250 is 253 (15.81 x 16) and
    // entry 255 is 255.
    s->s_sqrtTable = newIntArray(256);
    for (int i = 0; i < 256; ++i) {
      (*s->s_sinTable1024)[i] = (jint)std::lround(65536.0 * std::sin(2 * M_PI * i / 1024));
      (*s->s_atanTable1024)[i] = (jbyte)std::lround(std::atan(i / 255.0) * 1024 / (2 * M_PI));
      (*s->s_sqrtTable)[i] = (jint)std::lround(16 * std::sqrt((double)i));
    }
    // The loop includes 64, unlike the sine's, so both ends of the quarter are stored: 256 at
    // entry 0 and 0 at entry 64. The mirrored quarters can then meet exactly.
    for (int i = 0; i <= 64; ++i) {
      (*s->s_cosTable)[i] = (jint)std::lround(256 * std::cos(2 * M_PI * i / 256));
    }
  }
  // Expected values are taken from the same tables the functions read. The tests then check which
  // entry is chosen and how it is signed or shifted, independently of how the entry was rounded.
  static jint sinT(jint i) { return (*getStatics()->s_sinTable1024)[i]; }
  static jint cosC(jint i) { return (*getStatics()->s_cosTable)[i]; }
  static jint sqrtS(jint i) { return (*getStatics()->s_sqrtTable)[i]; }
};

// Walks the generator from seed 0 and compares both the answer and the seed left behind. The first
// step gives 1013904223, whose upper 16 bits are 15470.
TEST_F(GameMathTest, TheSeedGeneratorRepeatsItsSequenceFromZero) {
  StaticClass* s = getStatics();
  EXPECT_EQ(s->s_randomSeed, 0);
  struct Case {
    jint n, value;
    uint32_t seedAfter;
  } cases[] = {
      {65536, 15470, 1013904223u}, {100, 56, 1196435762u}, {7, 4, 3519870697u},
      {1000, 769, 2868466484u},    {2, 0, 1649599747u},
  };
  // The rows form one chain: each starts from the seed the row before it left, so they cannot be
  // reordered. In the second row 1196435762 >>> 16 is 18256, and 18256 mod 100 is 56.
  for (const Case& c : cases) {
    EXPECT_EQ(cGameMath::random(c.n), c.value);
    // Compared as unsigned because a seed such as 3519870697 is negative when held in a jint.
    EXPECT_EQ((uint32_t)s->s_randomSeed, c.seedAfter);
  }
  // n = 0 and a = b leave the seed alone.
  EXPECT_EQ(cGameMath::random(0), 0);
  // An empty range has no remainder to take, so the answer is the bound itself and no step is
  // made.
  EXPECT_EQ(cGameMath::randomBetween(9, 9), 9);
  EXPECT_EQ((uint32_t)s->s_randomSeed, 1649599747u);

  // Back to 0 before each call, so that every one of the following draws starts from the same
  // value, 15470.
  s->s_randomSeed = 0;
  EXPECT_EQ(cGameMath::randomBetween(10, 20), 10);  // 10 + 15470 mod 10
  s->s_randomSeed = 0;
  // As an unsigned divisor -1 is 4294967295, which leaves 15470 unchanged; a signed remainder by
  // -1 would be 0.
  EXPECT_EQ(cGameMath::random(-1), 15470);  // the remainder is unsigned
  s->s_randomSeed = 0;
  // Here the width b - a is -1 and is treated as unsigned in the same way.
  EXPECT_EQ(cGameMath::randomBetween(0, -1), 15470);
}

// Checks randomInt against known raw values of the generator: the sign is dropped first, then the
// remainder is taken, then min is added.
TEST_F(GameMathTest, RandomIntFollowsTheProfilesGenerator) {
  cGameMath::seedRandom(42);
  java_util_Random* r = getStatics()->s_random;
  // A fatal check, since the test reads and writes the generator's state through r further down.
  ASSERT_NE(r, nullptr);
  // Its raw values from seed 42 are -1170105035, 234785527, -1360544799.
  EXPECT_EQ(cGameMath::randomInt(0, 100), 35);
  // The second raw value, 234785527, leaves 7 in a range of width 10, and -5 + 7 is 2.
  EXPECT_EQ(cGameMath::randomInt(-5, 5), 2);
  // Kept to show that equal bounds draw nothing. The draw after them still gets the third raw
  // value, 1360544799 without its sign, hence 799.
  jlong before = r->m_seed;
  EXPECT_EQ(cGameMath::randomInt(3, 3), 3);
  EXPECT_EQ(r->m_seed, before);
  EXPECT_EQ(cGameMath::randomInt(0, 1000), 799);
  // Seeding again reuses the generator.
  cGameMath::seedRandom(42);
  // The same object, not an equal one: code that holds a pointer to the generator keeps a valid
  // one across a new seed.
  EXPECT_EQ(getStatics()->s_random, r);
  EXPECT_EQ(cGameMath::randomInt(0, 100), 35);
  // A raw -2^31 stays negative: the result is at or below min.
  r->m_seed = 0xE15C0E462AA9LL;  // the state before the one whose top bits are 0x80000000
  // Negating -2^31 in 32 bits gives -2^31 again. Its signed remainder by 5 is -3, so the result is
  // 5 - 3 = 2, below min.
  EXPECT_EQ(cGameMath::randomInt(5, 10), 2);
}

// The second and fourth quarters read the table backwards. Angle 300 uses entry 511 - 300 = 211
// and angle 900 uses 1023 - 900 = 123, so 255 and 256 share entry 255 and the peak is two steps
// wide.
TEST_F(GameMathTest, SineMirrorsItsQuarterTable) {
  loadTables();
  struct Case {
    jint angle, expected;
  } cases[] = {
      {0, sinT(0)},         {100, sinT(100)},     {255, sinT(255)},    {256, sinT(255)},
      {300, sinT(211)},     {511, sinT(0)},       {512, -sinT(0)},     {600, -sinT(88)},
      {767, -sinT(255)},    {768, -sinT(255)},    {900, -sinT(123)},   {1023, -sinT(0)},
      {1024 + 100, sinT(100)}, {-1, -sinT(0)},    {-256, -sinT(255)},
  };
  // Negative angles wrap round as well: -1 is angle 1023 (entry 0) and -256 is angle 768 (entry
  // 255, negated).
  for (const Case& c : cases) EXPECT_EQ(cGameMath::sin1024(c.angle), c.expected) << c.angle;
  // Steps of 7 run from 0 to 511 inclusive, so both ends of the half turn are covered along with
  // angles inside it. Each is compared with the angle half a turn and a full turn later.
  for (jint a = 0; a < 512; a += 7) {
    EXPECT_EQ(cGameMath::sin1024(a + 512), -cGameMath::sin1024(a));
    EXPECT_EQ(cGameMath::sin1024(a + 1024), cGameMath::sin1024(a));
  }
}

// With 65 entries the mirror is exact, unlike the sine's: 100 reads entry 128 - 100 = 28 negated,
// 150 reads 150 - 128 = 22 negated, and 200 reads 256 - 200 = 56.
TEST_F(GameMathTest, CosineMirrorsItsTableAndIsEven) {
  loadTables();
  struct Case {
    jint angle, expected;
  } cases[] = {
      {0, 256},   {64, cosC(64)}, {32, cosC(32)}, {100, -cosC(28)}, {128, -256},
      {192, -cosC(64)}, {150, -cosC(22)}, {200, cosC(56)}, {256, 256}, {300, cosC(44)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cGameMath::cos256(c.angle), c.expected) << c.angle;
    // Every row is run with the opposite angle too, so one table covers both signs.
    EXPECT_EQ(cGameMath::cos256(-c.angle), c.expected) << -c.angle;
  }
  // Kept out of the loop because -INT_MIN does not fit in an int. The angle is a whole number of
  // turns (a multiple of 256), so the answer is the cosine of 0.
  EXPECT_EQ(cGameMath::cos256(INT_MIN), 256);
}

// The two functions take their arguments in opposite orders and answer in different units, so each
// has its own case table with its columns in call order.
TEST_F(GameMathTest, Arctangents) {
  loadTables();
  // The quadrants are built from one first-quadrant angle. (3, 4) gives 105 and the opposite
  // vector 105 + 512 = 617; (-1, 100) lies one step before the full turn, at 1023.
  struct Case {
    jint y, x, expected;
  } cases1024[] = {
      {0, 0, 256},   {5, 0, 256},     {-5, 0, 768},   {0, 5, 0},      {0, -5, 512},
      {10, 10, 128}, {1, -1, 384},    {-1, -1, 640},  {-1, 1, 896},   {-1, 100, 1023},
      {-100, 1, 769}, {100, 1, 255},  {1, 100, 1},    {3, 4, 105},    {-3, -4, 617},
  };
  for (const Case& c : cases1024) {
    EXPECT_EQ(cGameMath::atan1024(c.y, c.x), c.expected) << c.y << "," << c.x;
  }

  // Must come before the first atan256 call below. It also shows that the atan1024 calls above
  // leave this table unbuilt.
  EXPECT_EQ(getStatics()->s_atanTable256, nullptr);
  struct Case256 {
    jint x, y, expected;
  } cases256[] = {
      {0, 0, 0},    {0, 1, 64},    {0, -1, 192},  {1, 0, 0},     {-1, 0, 128},
      {1, 1, 32},   {-1, 1, 96},   {-1, -1, 160}, {1, -1, 224},  {100, 1, 0},
      {1, 100, 64}, {4, 3, 26},    {-4, -3, 154}, {3, 4, 38},
  };
  // The same scheme in 256 steps: (4, 3) is 26, its opposite 26 + 128 = 154, and its mirror image
  // (3, 4) is 64 - 26 = 38.
  for (const Case256& c : cases256) {
    EXPECT_EQ(cGameMath::atan256(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  IntArray* table = getStatics()->s_atanTable256;
  ASSERT_NE(table, nullptr);
  // A fatal check, because the lines below index the table up to 256. The 257 entries cover both
  // ends, from angle 0 up to 32, which is 45 degrees in 256 steps.
  ASSERT_EQ(table->m_length, 257);
  EXPECT_EQ((*table)[0], 0);
  EXPECT_EQ((*table)[256], 32);
  // Neighbours may be equal: 257 entries share the 33 angles 0 to 32, so the table climbs without
  // falling but not strictly.
  for (jint i = 1; i < 257; ++i) EXPECT_LE((*table)[i - 1], (*table)[i]);
}

// Covers the search when it finds an angle and when it must fall back on a bound.
TEST_F(GameMathTest, AngleSearchFallsBackOnTheQuarterBounds) {
  loadTables();
  // Equal sides give a ratio of 256, which is the scaled tangent at 32, an eighth of a turn. The
  // next line mirrors it into the second quadrant, 128 - 32 = 96.
  EXPECT_EQ(cGameMath::angle256ByTangent(256, 256), 32);
  EXPECT_EQ(cGameMath::angle256ByTangent(-256, 256), 96);
  EXPECT_EQ(cGameMath::angle256ByTangent(0, -3), 192);
  // An empty range, with neither bound at 64 or 192, ends in the last fallback, 0.
  EXPECT_EQ(cGameMath::findAngleByTangent(10, 10, 5), 0);
  EXPECT_EQ(cGameMath::findAngleByTangent(64, 64, 5), 64);
  // A reversed range is empty too, and one bound at 192 is enough to choose that answer.
  EXPECT_EQ(cGameMath::findAngleByTangent(192, 100, 5), 192);
  // Tangents in the first quadrant are not negative, so none is at or below -5 and the bound 64
  // decides.
  EXPECT_EQ(cGameMath::findAngleByTangent(0, 64, -5), 64);  // no first-quadrant angle qualifies
}

// Each expected value pairs a table index with a shift. For 1000 the index is 1000 >> 2 = 250, and
// the entry 253 >> 3 gives 31. For 1000000 the index is 1000000 >> 12 = 244, and the entry 250 <<
// 2 gives 1000.
TEST_F(GameMathTest, SquareRootByTable) {
  loadTables();
  struct Case {
    jint v, expected;
  } cases[] = {
      {-1, 0},           {INT_MIN, 0},        {0, 0},
      {100, sqrtS(100) >> 4},                 {1000, sqrtS(250) >> 3},
      {4000, sqrtS(250) >> 2},                {10000, sqrtS(156) >> 1},
      {65535, sqrtS(255)},                    {65536, sqrtS(64) << 1},
      {1000000, sqrtS(244) << 2},             {1 << 30, sqrtS(64) << 8},
      {INT_MAX, sqrtS(127) << 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cGameMath::sqrtFixed(c.v), c.expected) << c.v;
    // Negative inputs have no real root to compare with and 0 is exact, so the accuracy check is
    // for positive values.
    if (c.v > 0) {
      double root = std::sqrt((double)c.v);
      // The 2 percent covers the value bits lost to the index and the 1 covers truncation in small
      // results. INT_MAX gives 180 << 8 = 46080 against a true root of about 46341, well inside
      // the limit.
      EXPECT_NEAR(cGameMath::sqrtFixed(c.v), root, 0.02 * root + 1);
    }
  }
}

TEST_F(GameMathTest, InterpolationBezierAndOffsets) {
  // For the trigonometric helpers in the later part of the test; without the tables they would see
  // 0 for every entry.
  loadTables();
  // Time past the end is held at the end value, but time before the start is not held: t = -5 of
  // 10 answers -50. The row ending in 67 shows rounding, 100 - 33.3 to the nearest.
  struct Lerp {
    jint from, to, t, duration, expected;
  } lerps[] = {
      {0, 100, 0, 10, 0},    {0, 100, 5, 10, 50},   {0, 100, 10, 10, 100}, {0, 100, 20, 10, 100},
      {100, 0, 1, 3, 67},    {-50, 50, 1, 4, -25},  {0, 100, -5, 10, -50},
      // A duration of zero or less never divides: the end value.
      {0, 100, -5, 0, 100},  {3, 7, 0, 0, 7},       {3, 7, -10, -5, 7},
  };
  for (const Lerp& l : lerps) {
    EXPECT_EQ(cGameMath::lerp(l.from, l.to, l.t, l.duration), l.expected)
        << l.from << " " << l.to << " " << l.t << " " << l.duration;
  }

  StaticClass* s = getStatics();
  // At t = 128 the weights are 1/4, 1/2 and 1/4, so the third row gives x = (0 + 200 + 200) / 4 =
  // 100 and y = 400 / 4 = 100. In the last row a quarter of -1 becomes 0 where flooring would give
  // -1.
  struct Bezier {
    jint x0, y0, x1, y1, x2, y2, t, x, y;
  } beziers[] = {
      {5, 6, 100, 200, 300, 400, 0, 5, 6},
      {5, 6, 100, 200, 300, 400, 256, 300, 400},
      {0, 0, 100, 200, 200, 0, 128, 100, 100},
      {-1, 1, 0, 0, 0, 0, 128, 0, 0},  // truncated towards zero, not floored
  };
  for (const Bezier& b : beziers) {
    // The point comes back in two statics, so it has to be read before the next call overwrites
    // it.
    cGameMath::bezier2(b.x0, b.y0, b.x1, b.y1, b.x2, b.y2, b.t);
    EXPECT_EQ(s->s_curveX, b.x);
    EXPECT_EQ(s->s_curveY, b.y);
  }

  // Whole quarter turns meet the exact table ends, 256 and 0, so these results carry no rounding
  // error.
  EXPECT_EQ(cGameMath::addCos(10, 100, 0), 110);
  EXPECT_EQ(cGameMath::addSin(10, 100, 90), 110);
  EXPECT_EQ(cGameMath::addCos(0, 100, 180), -100);
  EXPECT_EQ(cGameMath::addSin(0, 100, 0), 0);
  EXPECT_EQ(cGameMath::addSin(0, 100, 270), -100);

  // Rate 100 between 70 and 150 over the pixel-effect clock: 467 ms is a quarter of its turn.
  struct Swing {
    // The swing is centred on (70 + 150) / 2 = 110 with a reach of 40 either way. The four times
    // are the start, quarter, half and three quarters of one turn.
    jint time, expected;
  } swings[] = {{0, 110}, {467, 150}, {934, 110}, {1400, 70}};
  for (const Swing& w : swings) {
    // The clock is an input taken from the statics, not an argument, so it is set before each
    // call.
    s->s_pixelEffectTime = w.time;
    EXPECT_EQ(cGameMath::sineBetween(100, 70, 150), w.expected) << w.time;
  }
}

// Checks the straight types, the arcs at a quarter turn, their start and the half-turn end of two
// of them.
TEST_F(GameMathTest, FormationCurves) {
  loadTables();
  const jint t = 40000;
  // The two values just outside 0 to 11, one on each side.
  for (jint type : {-1, 12}) {
    EXPECT_EQ(cGameMath::curveX(type, t), 0);
    EXPECT_EQ(cGameMath::curveY(type, t), 0);
  }
  EXPECT_EQ(cGameMath::curveX(0, t), t);
  EXPECT_EQ(cGameMath::curveY(0, t), 0);
  EXPECT_EQ(cGameMath::curveY(1, t), t);
  EXPECT_EQ(cGameMath::curveX(2, t), -t);
  EXPECT_EQ(cGameMath::curveY(3, t), -t);

  // At a quarter turn (t = pi/4) the sine is the table's last entry and the cosine 0; at a half
  // turn the arcs are one diameter (about 65536) from where they started.
  const jint q = 51471;
  // This is 65535, one below 1.0. The expected values negate it before shifting because the order
  // matters: (-65535) >> 1 is -32768, while -(65535 >> 1) is -32767.
  const jint one = sinT(255);
  struct Arc {
    jint type, x, y;
  } arcs[] = {
      {4, 32768, (-one) >> 1}, {5, one >> 1, 32768},   {6, -32768, one >> 1},
      {7, (-one) >> 1, -32768}, {8, (-one) >> 1, 32768}, {9, 32768, one >> 1},
      {10, one >> 1, -32768},  {11, -32768, (-one) >> 1},
  };
  for (const Arc& a : arcs) {
    EXPECT_EQ(cGameMath::curveX(a.type, q), a.x) << a.type;
    EXPECT_EQ(cGameMath::curveY(a.type, q), a.y) << a.type;
    // They start at the origin, within the table's rounding of the cosine at 0.
    EXPECT_NEAR(cGameMath::curveX(a.type, 0), 0, 1) << a.type;
    // The cosine at 0 comes from that same last entry, so it is one unit short of 65536 and an arc
    // can start one unit off the origin.
    EXPECT_NEAR(cGameMath::curveY(a.type, 0), 0, 1) << a.type;
  }
  // (65536 + 65535) >> 1 is 65535, so the far end of the arc also falls one unit short of the full
  // diameter.
  EXPECT_EQ(cGameMath::curveX(4, 2 * q), (65536 + one) >> 1);
  EXPECT_EQ(cGameMath::curveY(5, 2 * q), (65536 + one) >> 1);
}

// Covers the sign test at zero, where 0 pairs with positive values and not with -1, and the bit
// search with wrapping counts and empty masks.
TEST_F(GameMathTest, BitHelpers) {
  struct Sign {
    jint a, b;
    bool same;
  } signs[] = {{0, 0, true}, {-1, 1, false}, {-1, -5, true}, {0, -1, false}, {INT_MAX, 3, true}};
  for (const Sign& s : signs) {
    EXPECT_EQ(cGameMath::haveSameSign(s.a, s.b), s.same) << s.a << " " << s.b;
  }

  // With mask 0b101 the count visits bits 0, 2, 0 and so on, so n = 3 is back at bit 0. With 0b110
  // the fifth bit met is bit 1, after 1, 2, 1, 2. INT_MIN shows that the sign bit counts like any
  // other.
  struct Bit {
    jint mask, n, index;
  } bits[] = {
      {0b101, 3, 0}, {0b101, 2, 2}, {0b101, 1, 0}, {0, 1, -1},  {0b101, 0, -1},
      {0b101, -3, -1}, {INT_MIN, 1, 31}, {0b110, 5, 1}, {-1, 32, 31}, {-1, 33, 0},
  };
  for (const Bit& b : bits) {
    EXPECT_EQ(cGameMath::indexOfNthSetBit(b.mask, b.n), b.index) << b.mask << " " << b.n;
  }
}

// Deliberately runs without loadTables, so the table statics have not been filled by the fixture.
TEST_F(GameMathTest, MissingTablesAnswerZeroWithoutBuildingFromNothing) {
  EXPECT_EQ(cGameMath::sin1024(100), 0);
  EXPECT_EQ(cGameMath::cos256(10), 0);
  EXPECT_EQ(cGameMath::sqrtFixed(1000), 0);
  EXPECT_EQ(cGameMath::atan1024(3, 4), 0);
  EXPECT_EQ(cGameMath::atan256(4, 3), 0);
  // Had atan256 stored a table made of missing data, the zeros would still be in use after the
  // real data arrived. Leaving the static null lets a later call build it properly.
  EXPECT_EQ(getStatics()->s_atanTable256, nullptr);
  // A short table is no better than none.
  getStatics()->s_sinTable1024 = newIntArray(10);
  // Entry 100 lies beyond the ten that exist, so this would read outside the array if the length
  // were not considered.
  EXPECT_EQ(cGameMath::sin1024(100), 0);
}

}  // namespace
