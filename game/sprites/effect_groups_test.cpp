// Tests of the effect groups: loading the definitions (also damaged data), emission over frame
// time, the modes, the entry budget, expiry, the paint's frame mapping, the particle players
// and the emitter actors that own groups.
#include "game/sprites/effect_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/framework/game_math.h"
#include "game/sprites/testing/actor_fixture.h"

namespace {

using packtest::Bytes;

// Group definition words, by name, for readable fixtures.
struct Def {
  int angle = 0, angleSpread = 0, gravity = 0, drag = 0, speed = 0, speedSpread = 0;
  int perEmission = 1, interval = 100, slots = 60, duration = 1000, mode = 0, xSpread = 0;
  int sprite = 0, anim = 0, life = 1000, lifeSpread = 0, value = 0, valueSpread = 0;
};

void record(Bytes& b, int tag, const std::vector<int>& values) {
  b.push_back((uint8_t)tag);
  b.push_back((uint8_t)values.size());
  for (int v : values) packtest::putU16(b, (uint32_t)v & 0xFFFF);
}

Bytes effectData(const std::vector<Def>& defs) {
  Bytes b;
  for (const Def& d : defs) {
    record(b, 1, {d.angle, d.angleSpread, d.gravity, d.drag, d.speed, d.speedSpread,
                  d.perEmission, d.interval, d.slots, d.duration, d.mode, d.xSpread});
    record(b, 2, {d.sprite, d.anim, d.life, d.lifeSpread, d.value, d.valueSpread});
  }
  return b;
}

class EffectGroupsTest : public ActorFixture {
 protected:
  static constexpr uint32_t kGreen = 0xFF00F800;

  void SetUp() override {
    ActorFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_sprites = newObjectArray(0, 63);
    cGameMath::seedRandom(7);
    // The cosine table the game's data brings: 256-step angles 0..64 in 24.8.
    s->s_cosTable = newIntArray(65);
    for (jint i = 0; i <= 64; ++i) {
      (*s->s_cosTable)[i] = (jint)std::lround(256 * std::cos(2 * M_PI * i / 256));
    }
    // The particle sprite: a 2 x 2 dot in three palettes; animation 0 shows it at x 0, 10, 20,
    // 30 (four frames), animation 1 has one frame.
    spritetest::TestSprite t;
    t.palettes = {{0x00FF00FF, kRed}, {0x00FF00FF, kBlue}, {0x00FF00FF, kGreen}};
    t.modules = {spritetest::TestModule::image(2, 2, Bytes(4, 1))};
    t.frames = {{{{0, 0, 0, 0}}}, {{{0, 10, 0, 0}}}, {{{0, 20, 0, 0}}}, {{{0, 30, 0, 0}}}};
    t.anims = {{{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}},
               {{0, 1, 0, 0, 0}}};
    ASprite* particle = loadSprite(t.encode(), 7, false, false);
    for (jint i = 0; i < 3; ++i) (*s->s_sprites)[kFirstParticleSprite + i] = particle;
    cGameEffects::createSpriteAnimPlayers();
  }

  void load(const std::vector<Def>& defs) {
    cGameEffects::loadEffectDefinitions(packtest::byteArrayOf(effectData(defs)));
  }
  static IntArray& group(jint g) {
    return *static_cast<IntArray*>((*getStatics()->s_effectGroups)[g]);
  }
  static IntArray& entry(jint g, jint i) {
    return *static_cast<IntArray*>((*getStatics()->s_effectEntries)[g * kEffectSlotsPerGroup + i]);
  }
  static jint live(jint g) {
    jint n = 0;
    for (jint i = 0; i < kEffectSlotsPerGroup; ++i) n += entry(g, i)[4] > 0;
    return n;
  }
  static std::vector<jint> row(ObjectArray* table, jint r) {
    ShortArray* a = static_cast<ShortArray*>((*table)[r]);
    return std::vector<jint>(a->data(), a->data() + a->m_length);
  }
  static void frames(jint n, jint ms) {
    getStatics()->s_frameMs = ms;
    for (jint i = 0; i < n; ++i) cGameEffects::updateEffectGroups();
  }
};

TEST_F(EffectGroupsTest, DefinitionsLoadWithTheirSpreadsInMilliseconds) {
  Def a;
  a.life = 650, a.lifeSpread = 40, a.value = 20, a.valueSpread = 50, a.mode = 4;
  Bytes data = {9};  // another tag: one byte
  Bytes rest = effectData({a});
  data.insert(data.end(), rest.begin(), rest.end());
  record(data, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});  // no entry definition
  cGameEffects::loadEffectDefinitions(packtest::byteArrayOf(data));
  StaticClass* s = getStatics();
  ASSERT_EQ(s->s_effectGroupDefs->m_length, 2);
  EXPECT_EQ(row(s->s_effectGroupDefs, 0),
            (std::vector<jint>{0, 0, 0, 0, 0, 0, 1, 100, 60, 1000, 4, 0}));
  EXPECT_EQ(row(s->s_effectEntryDefs, 0), (std::vector<jint>{0, 0, 650, 260, 20, 10}));
  EXPECT_EQ(row(s->s_effectGroupDefs, 1)[11], 12);
  EXPECT_EQ(row(s->s_effectEntryDefs, 1), (std::vector<jint>(6, 0)));
}

// Records the rows cannot hold, or that cannot belong to a definition, are refused; the rest
// loads, with every definition keeping its number.
TEST_F(EffectGroupsTest, DamagedEffectDataIsRefusedRecordByRecord) {
  StaticClass* s = getStatics();
  Bytes longFirst;
  record(longFirst, 1, std::vector<int>(14, 7));  // longer than the last group definition
  record(longFirst, 2, {0, 0, 500, 0, 0, 0});
  Bytes good = effectData({Def{}});
  longFirst.insert(longFirst.end(), good.begin(), good.end());
  Bytes entryFirst;
  record(entryFirst, 2, {1, 1, 1, 1, 1, 1});
  entryFirst.insert(entryFirst.end(), good.begin(), good.end());
  Bytes cut = good;
  cut.resize(cut.size() - 3);
  struct Case {
    Bytes data;
    const char* log;
    jint rows;
  } cases[] = {{longFirst, "has 14 values, its rows 12; refused", 2},
               {entryFirst, "before any group definition; refused", 1},
               {cut, "runs past the end", 1}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    cGameEffects::loadEffectDefinitions(packtest::byteArrayOf(c.data));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    ASSERT_EQ(s->s_effectGroupDefs->m_length, c.rows) << c.log;
    if (c.rows == 2) {
      EXPECT_EQ(row(s->s_effectGroupDefs, 0), (std::vector<jint>(12, 0)));
    }
    const jint last = c.rows - 1;
    EXPECT_EQ(row(s->s_effectGroupDefs, last)[7], 100) << c.log;
    if (c.data != cut) {
      EXPECT_EQ(row(s->s_effectEntryDefs, last)[2], 1000) << c.log;
    }
  }
  // No data at all: no definitions, and no group can start.
  testing::internal::CaptureStdout();
  cGameEffects::loadEffectDefinitions(nullptr);
  EXPECT_EQ(cGameEffects::startEffectGroup(0, 0, 0, -1, -1), -1);
  EXPECT_EQ(cGameEffects::startEffectGroup(0, 0, 5, -1, -1), -1);
  testing::internal::GetCapturedStdout();
}

TEST_F(EffectGroupsTest, EmitsEveryIntervalForItsDurationThenEndsWithItsLastEntry) {
  Def d;
  d.perEmission = 5, d.interval = 100, d.duration = 1000, d.slots = 60, d.life = 2000;
  Def delayed = d;
  delayed.mode = EFFECT_MODE_DELAYED;
  load({d, delayed});
  const jint g = cGameEffects::startEffectGroup(50, 40, 0, -1, -1);
  const jint h = cGameEffects::startEffectGroup(50, 40, 1, -1, -1);
  ASSERT_EQ(g, 0);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(group(g)[EFFECT_GROUP_PARAM], 0);
  std::vector<jint> counts, delayedCounts;
  for (int i = 0; i < 6; ++i) {
    frames(1, 50);
    counts.push_back(live(g));
    delayedCounts.push_back(live(h));
  }
  EXPECT_EQ(counts, (std::vector<jint>{5, 5, 10, 10, 15, 15}));
  EXPECT_EQ(delayedCounts, (std::vector<jint>{0, 5, 5, 10, 10, 15}));
  frames(14, 50);  // 1000 ms: ten emissions in all
  EXPECT_EQ(live(g), 50);
  EXPECT_TRUE(cGameEffects::isEffectGroupActive(g));
  frames(22, 50);  // emission over; the first entries age out after their 2000 ms
  EXPECT_LT(live(g), 50);
  EXPECT_GT(live(g), 0);
  frames(20, 50);
  EXPECT_EQ(live(g), 0);
  frames(1, 50);
  EXPECT_FALSE(cGameEffects::isEffectGroupActive(g));
  // Free again: the next start takes it.
  EXPECT_EQ(cGameEffects::startEffectGroup(0, 0, 0, 3, -1), g);
  EXPECT_EQ(group(g)[EFFECT_GROUP_PARAM], 3);
}

TEST_F(EffectGroupsTest, BallisticEntriesFallAndSlowDown) {
  Def d;
  d.gravity = 500, d.drag = 1000, d.speed = 100, d.perEmission = 1, d.duration = 2000,
  d.interval = 10000;
  load({d});
  const jint g = cGameEffects::startEffectGroup(10, 10, 0, -1, -1);
  frames(1, 40);
  IntArray& p = entry(g, 0);
  EXPECT_EQ(p[2], 25);  // 100 px/s along +x: cos256(0) x 100 / 1000
  EXPECT_EQ(p[3], 0);
  frames(1, 40);
  EXPECT_EQ(p[3], 5);  // 500 x 256 x 40 / 1000000 per step
  EXPECT_EQ(p[2], 15);  // drag 10 per step
  frames(2, 40);
  EXPECT_EQ(p[3], 15);
  EXPECT_EQ(p[2], 0);  // and never past 0
  EXPECT_GT(p[1], 10 * 256);
}

TEST_F(EffectGroupsTest, MoreThanAThousandLiveEntriesShareTheBudget) {
  Def d;
  d.perEmission = 60, d.interval = 10000, d.duration = 5000, d.life = 5000;
  load({d});
  for (jint i = 0; i < 20; ++i) ASSERT_EQ(cGameEffects::startEffectGroup(i, 0, 0, -1, -1), i);
  frames(1, 40);  // each emits its 60
  EXPECT_EQ(live(0), 60);
  EXPECT_EQ(getStatics()->s_effectEntryBudget, 60);
  frames(1, 40);  // 1200 live: 50 slots of each are stepped
  EXPECT_EQ(getStatics()->s_effectEntryBudget, 50);
  EXPECT_EQ(entry(0, 49)[4], 5000 - 40);
  EXPECT_EQ(entry(0, 50)[4], 5000);  // beyond the budget: kept as it was
  for (jint i = 20; i < kEffectGroupCount; ++i) cGameEffects::startEffectGroup(0, 0, 0, -1, -1);
  EXPECT_EQ(cGameEffects::startEffectGroup(0, 0, 0, -1, -1), -1);
}

TEST_F(EffectGroupsTest, HomingEntriesChaseTheirPointUntilStopped) {
  Def d;
  d.mode = EFFECT_MODE_HOMING, d.speed = 200, d.perEmission = 3, d.interval = 10000;
  load({d});
  const jint g = cGameEffects::startEffectGroup(20, 20, 0, -1, -1);
  frames(1, 40);
  group(g)[EFFECT_GROUP_X] = 80;  // the point moves away
  frames(25, 40);  // a second: far enough to catch up
  for (jint i = 0; i < 3; ++i) {
    EXPECT_EQ(entry(g, i)[4], 1000) << "homing entries never age";
    EXPECT_LE(std::abs(((entry(g, i)[0] + 128) >> 8) - 80), 12) << i;
  }
  cGameEffects::stopEffectGroup(g);
  EXPECT_EQ(live(g), 0);
  EXPECT_TRUE(cGameEffects::isEffectGroupActive(g));
  frames(1, 40);
  EXPECT_FALSE(cGameEffects::isEffectGroupActive(g));
}

TEST_F(EffectGroupsTest, OrbitEntriesCircleOnAGrowingRadiusThenFlyOff) {
  Def d;
  d.mode = EFFECT_MODE_ORBIT, d.speed = 180, d.perEmission = 4, d.interval = 10000;
  load({d});
  const jint g = cGameEffects::startEffectGroup(48, 32, 0, -1, -1);
  frames(1, 40);
  auto distance = [&](jint i) {
    const double dx = entry(g, i)[0] / 256.0 - 48, dy = entry(g, i)[1] / 256.0 - 32;
    return std::sqrt(dx * dx + dy * dy);
  };
  EXPECT_LE(distance(0), 2.0);
  frames(50, 40);  // two seconds: the radius has reached its 20..29 pixels
  for (jint i = 0; i < 4; ++i) {
    EXPECT_GE(distance(i), 19.0) << i;
    EXPECT_LE(distance(i), 31.0) << i;
  }
  const double before = distance(0);
  group(g)[EFFECT_GROUP_RELEASED] = 1;
  frames(1, 40);  // no jump by the radius on the first step out
  EXPECT_NEAR(distance(0), before + 7.2, 2.0);
  frames(24, 40);  // a second straight out at 180 px/s
  EXPECT_NEAR(distance(0), before + 180, 10.0);
}

// An animation of 4 frames and a life of 900 ms: 300 ms per frame, shown from the last frame
// back to the first as the life runs out.
TEST_F(EffectGroupsTest, PaintShowsTheLifeAsAnimationFrames) {
  Def d;
  d.life = 900, d.perEmission = 1, d.interval = 10000;
  Def brief = d;
  brief.life = 2;  // shorter than the animation's frames: no frame duration
  load({d, brief});
  const jint g = cGameEffects::startEffectGroup(1, 1, 0, -1, -1);
  frames(1, 40);
  IntArray& p = entry(g, 0);
  EXPECT_EQ(p[7], 300);
  struct Case {
    jint life, x;
  } cases[] = {{900, 31}, {899, 21}, {600, 21}, {599, 11}, {300, 11}, {299, 1}, {1, 1}};
  for (const Case& c : cases) {
    clearCanvas();
    p[4] = c.life;
    cGameEffects::paintEffectGroup(g, 1);
    EXPECT_EQ(at(c.x, 1), argbToRgb565(kBlue)) << c.life;
  }
  // Mode 3 paints each entry in its own palette instead of the argument.
  group(g)[EFFECT_GROUP_DEF] = 0;
  const jint h = cGameEffects::startEffectGroup(1, 1, 1, -1, -1);
  frames(1, 40);
  EXPECT_EQ(entry(h, 0)[7], 0);  // a life of 2 ms over 3 frame steps: no whole millisecond
  clearCanvas();
  cGameEffects::paintEffectGroup(g, 0);
  cGameEffects::paintEffectGroup(h, 2);  // the brief one paints without dividing by zero
  EXPECT_FALSE(canvasUntouched());
}

TEST_F(EffectGroupsTest, RandomPaletteModeGivesEachEntryItsPalette) {
  Def d;
  d.mode = EFFECT_MODE_PALETTES, d.perEmission = 30, d.interval = 10000;
  load({d});
  const jint g = cGameEffects::startEffectGroup(0, 0, 0, -1, -1);
  frames(1, 40);
  std::vector<int> seen(3);
  for (jint i = 0; i < 30; ++i) {
    ASSERT_GE(entry(g, i)[9], 0);
    ASSERT_LT(entry(g, i)[9], 3);
    seen[entry(g, i)[9]]++;
  }
  EXPECT_GT(seen[0] * seen[1] * seen[2], 0);
}

TEST_F(EffectGroupsTest, ParticlePlayersAreMadeOnceAndGroupsResetEveryTime) {
  StaticClass* s = getStatics();
  ObjectArray* players = s->s_effectAnimPlayers;
  ASSERT_NE(players, nullptr);
  ASSERT_EQ(players->m_length, 3);
  ObjectArray* first = static_cast<ObjectArray*>((*players)[0]);
  ASSERT_EQ(first->m_length, 2);
  QXLibPlayer* p1 = static_cast<QXLibPlayer*>((*first)[1]);
  EXPECT_EQ(p1->m_anim, 1);
  load({Def{}});
  const jint g = cGameEffects::startEffectGroup(0, 0, 0, -1, 1);
  frames(1, 40);
  cGameEffects::createSpriteAnimPlayers();
  EXPECT_EQ(s->s_effectAnimPlayers, players);
  EXPECT_FALSE(cGameEffects::isEffectGroupActive(g));
  EXPECT_EQ(group(g)[EFFECT_GROUP_OWNER], -1);
  EXPECT_EQ(entry(g, 0)[4], -1);
}

// An emitter actor reserves its group while it lives and gives it back when released.
TEST_F(EffectGroupsTest, EmitterActorsOwnTheirGroups) {
  Def d;
  d.duration = 100, d.life = 200;
  load({d});
  cActor* a = cActor::spawnEffectGroup(0, 1, 30, 20, 0, 0);
  ASSERT_NE(a, nullptr);
  const jint g = a->m_effectGroup;
  ASSERT_GE(g, 0);
  EXPECT_EQ(group(g)[EFFECT_GROUP_OWNER], 1);
  frames(1, 40);
  clearCanvas();
  cActor::paintList(0);
  EXPECT_EQ(at(61, 21), argbToRgb565(kBlue));  // its last frame, in the actor's palette 1
  cActor::release(a);
  EXPECT_EQ(group(g)[EFFECT_GROUP_OWNER], -1);
  EXPECT_EQ(live(g), 0);
  EXPECT_EQ(a->m_effectGroup, -1);
}

}  // namespace
