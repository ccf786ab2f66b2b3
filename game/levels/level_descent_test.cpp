// Level type 3 over injected frames: the edge actors, the warning shake and the climb of the
// launcher line, the win when only row 0 is left, and the sparks and flares with their random
// animations (the smallest random int included).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/board/launcher.h"
#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "game/levels/testing/level_fixture.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "runtime/random.h"

namespace {

class DescentTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    cGamePixelEffects::initPixelEffects();
    cActor::createPool();
    StaticClass* s = st();
    s->s_frameMs = 40;
    s->s_sprites = newObjectArray(0, 63);
    // Sprite 55: 39 animations of one frame each, so every spawn shows its animation number.
    spritetest::TestSprite t;
    t.palettes = {{0x00FF00FF, 0xFFFFFFFF}};
    t.modules = {spritetest::TestModule::image(2, 2, packtest::Bytes(4, 1))};
    t.frames = {{{{0, 0, 0, 0}}}};
    for (int a = 0; a < 39; ++a) t.anims.push_back({{0, 2, 0, 0, 0}});
    (*st()->s_sprites)[SPRITE_DESCENT_EDGE] = loadSprite(t.encode());
    s = st();
    s->s_random = newObject<java_util_Random>();
    java_util_Random::init(s->s_random, 1234);
    s->s_levelType = kLevelTypeDescending;
    s->s_levelScript = 1;
    s->s_levelParams = newIntArray(13);
    (*s->s_levelParams)[5] = 6;
    s->s_type3Offset = s->s_type3ShownOffset = 640;
    s->s_shooterX = 240;
    s->s_shooterY = 640;
    s->s_eventCount = 0;
  }

  // The animation actors of sprite 55 in list 1 that were not there before, by animation.
  static std::vector<cActor*> sparkActors() {
    std::vector<cActor*> out;
    for (cActor* a = cActor::listHead(1); a; a = a->m_next) {
      if (a == st()->s_type3EdgeActorA || a == st()->s_type3EdgeActorB) continue;
      if (a->m_player && a->m_player->m_sprite == cGameSprites::spriteAt(SPRITE_DESCENT_EDGE)) out.push_back(a);
    }
    return out;
  }
  // A shot lands: the attach handler's count and the flight's contact flag.
  static void land() {
    st()->s_shotsSinceRow += 1;
    st()->s_shotContactFlag = 1;
  }
};

TEST_F(DescentTest, EdgeActorsStandOnTheLaunchersLine) {
  cGameDescent::updateLevelType3();
  StaticClass* s = st();
  cActor* a = s->s_type3EdgeActorA;
  cActor* b = s->s_type3EdgeActorB;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->m_player->m_anim, 0);
  EXPECT_EQ(b->m_player->m_anim, 3);
  EXPECT_EQ(a->m_z, 97);
  EXPECT_EQ(b->m_z, 98);
  EXPECT_EQ(a->m_state, ACTOR_STATE_LOOP);
  EXPECT_EQ(a->m_list, 1);
  EXPECT_EQ(a->m_x, 240);
  EXPECT_EQ(a->m_y, 640);
  // Later frames keep them; the level's tear-down releases both and forgets them.
  cGameDescent::updateLevelType3();
  EXPECT_EQ(st()->s_type3EdgeActorA, a);
  cGameDescent::releaseEdgeActors();
  EXPECT_EQ(st()->s_type3EdgeActorA, nullptr);
  EXPECT_EQ(st()->s_type3EdgeActorB, nullptr);
  EXPECT_EQ(a->m_kind, ACTOR_KIND_FREE);
  EXPECT_EQ(b->m_kind, ACTOR_KIND_FREE);
}

// Six shots per climb: the 4th landing starts a 24-frame shake, the 5th a 36-frame one, the
// 6th makes the climb due, which waits for the pop bursts to end.
TEST_F(DescentTest, ShakesWarnOfTheClimbThatFollowsTheSixthShot) {
  StaticClass* s = st();
  for (int shot = 1; shot <= 3; ++shot) {
    land();
    cGameDescent::updateLevelType3();
    st()->s_shotContactFlag = 0;
    EXPECT_EQ(st()->s_type3WarnFrames, 0) << shot;
  }
  land();
  cGameDescent::updateLevelType3();
  EXPECT_EQ(s->s_type3WarnFrames, 23);
  EXPECT_EQ(s->s_shakeBaseY, 640);
  EXPECT_EQ(s->s_type3ShakeAmplitude, 1);
  // 24 is even: the line stood 1 px low, then shakes up and down around 640.
  EXPECT_EQ(s->s_shooterY, 641);
  EXPECT_EQ(s->s_shotLandedFlag, 1);
  s->s_shotContactFlag = 0;
  std::set<jint> ys;
  for (int f = 0; f < 10; ++f) {
    cGameDescent::updateLevelType3();
    ys.insert(st()->s_shooterY);
    EXPECT_EQ(st()->s_sceneActor3Y, st()->s_shooterY);
    EXPECT_EQ(st()->s_type3EdgeActorA->m_y, st()->s_shooterY);
  }
  EXPECT_EQ(ys, (std::set<jint>{639, 641}));
  land();
  cGameDescent::updateLevelType3();
  EXPECT_EQ(s->s_type3WarnFrames, 35);
  s->s_shotContactFlag = 0;
  land();
  s->s_popBurstsActive = 2;
  cGameDescent::updateLevelType3();
  EXPECT_TRUE(s->s_type3DropPending);
  EXPECT_EQ(s->s_shotsSinceRow, 0);
  EXPECT_EQ(s->s_type3WarnFrames, 0);
  EXPECT_EQ(s->s_shooterY, 640);
  cGameDescent::updateLevelType3();
  EXPECT_EQ(s->s_type3Offset, 640);
  s->s_popBurstsActive = 0;
  s->s_shotLandedFlag = 0;
  cGameDescent::updateLevelType3();
  EXPECT_FALSE(s->s_type3DropPending);
  EXPECT_EQ(s->s_type3Offset, 640 - 26);
  EXPECT_EQ(s->s_shooterY, 614);
  EXPECT_EQ(s->s_sceneActor1Y, 614);
  EXPECT_EQ(s->s_shotLandedFlag, 1);
  EXPECT_EQ(s->s_type3ShownOffset, 614);
}

TEST_F(DescentTest, OnlyRowZeroLeftWinsOutsideTheTutorial) {
  StaticClass* s = st();
  s->s_onlyTopRowLeft = 0;
  cGameDescent::updateLevelType3();
  EXPECT_FALSE(cGameEvents::isEventQueued(EVENT_LEVEL_WON));
  s->s_levelScript = 2;
  s->s_onlyTopRowLeft = 1;
  cGameDescent::updateLevelType3();
  EXPECT_FALSE(cGameEvents::isEventQueued(EVENT_LEVEL_WON));
  s->s_levelScript = 1;
  cGameDescent::updateLevelType3();
  EXPECT_TRUE(cGameEvents::isEventQueued(EVENT_LEVEL_WON));
  // Another level type, or a round that is over, runs nothing.
  s->s_eventCount = 0;
  s->s_roundOver = 1;
  cGameDescent::updateLevelType3();
  s->s_roundOver = 0;
  s->s_levelType = 0;
  cGameDescent::updateLevelType3();
  EXPECT_EQ(s->s_eventCount, 0);
}

// Two sparks every 50 ms, a flare every 3 to 10 s, each with an animation of its range. The
// actors are not updated, so none ends and every spawn stays in the list to be counted.
TEST_F(DescentTest, SparksAndFlaresOverTime) {
  std::map<jint, int> anims;
  std::set<cActor*> seen;
  int flares = 0;
  for (int f = 0; f < 200; ++f) {  // 8 s
    cGameDescent::updateLevelType3();
    for (cActor* a : sparkActors()) {
      if (!seen.insert(a).second) continue;
      anims[a->m_player->m_anim] += 1;
      if (a->m_player->m_anim >= 37) {
        flares += 1;
        EXPECT_TRUE(a->m_y >= 640 - 40 && a->m_y < 640 + 80) << a->m_y;
        EXPECT_EQ(a->m_z, 200);
        EXPECT_GE(st()->s_type3FlareTimer, 3000);
        EXPECT_LT(st()->s_type3FlareTimer, 10000);
      } else {
        EXPECT_EQ(a->m_z, 98);
        EXPECT_EQ(a->m_y, 640);
      }
      EXPECT_EQ(a->m_state, ACTOR_STATE_ONCE_EVENT);
    }
  }
  int sparks = 0;
  for (auto [anim, n] : anims) {
    EXPECT_TRUE(anim >= 4 && anim < 39) << anim;
    if (anim < 37) sparks += n;
  }
  // A pair on every second frame of 40 ms: the timer passes 50 ms every other frame.
  EXPECT_EQ(sparks, 200);
  EXPECT_GT(anims.size(), 20u);
  // The first flare at once, then at most two more in 8 s.
  EXPECT_GE(flares, 1);
  EXPECT_LE(flares, 3);
}

// The draw whose 32 bits are the smallest int still picks an animation of the range.
TEST_F(DescentTest, TheSmallestRandomIntGivesNoNegativeAnimation) {
  // The state that steps to 0x80000000 in its top 32 bits.
  const uint64_t m = (uint64_t)java_util_Random::kMultiplier;
  uint64_t inv = m;
  for (int i = 0; i < 6; ++i) inv *= 2 - m * inv;
  const uint64_t target = (uint64_t)0x80000000 << 16;
  const uint64_t mask = (uint64_t)java_util_Random::kMask;
  st()->s_random->m_seed = (jlong)(((target - (uint64_t)java_util_Random::kAddend) * inv) & mask);
  st()->s_type3SparkTimer = 100;
  st()->s_type3FlareTimer = 100;
  cGameDescent::updateLevelType3();
  std::vector<cActor*> spawned = sparkActors();
  ASSERT_EQ(spawned.size(), 2u);
  for (cActor* a : spawned) {
    EXPECT_GE(a->m_player->m_anim, 4);
    EXPECT_LT(a->m_player->m_anim, 37);
  }
}

}  // namespace
