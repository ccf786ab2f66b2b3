// The bosses through their states with injected events and time: the common protocol, the
// thrower, the cell walker, the jumper and the orbiting boss, and the boss test of a shot.
#include <gtest/gtest.h>

#include <climits>

#include "game/levels/testing/boss_fixture.h"
#include "game/sprites/effect_groups.h"
#include "runtime/log.h"

namespace {

class BossTest : public BossFixture {
 protected:
  // A wheel (type 6) at (240, 200): rows 0 (columns -2..2), -1 and -2 below it.
  static void thrower(jint type) {
    makeBunch(0, 240, 200, 6);
    for (jint col = -2; col <= 2; ++col) place(0, col, 0, (col + 2) % 3);
    for (jint col = -1; col <= 2; ++col) place(0, col, -1, 1);
    getStatics()->s_bossType = type;
    cGameBosses::initBoss();
  }
  static void lean(jint degrees) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(0);
    c->m_angle = ((degrees % 360 + 360) % 360) * 256;
    cGameBoard::setBunchRotation(c, c->m_angle);
  }
  static int clusterBubbles(jint i) { return cGameBoard::bunch(i)->m_count; }
  // Frames with the wheel held at a lean (its own turning by weight undone each frame).
  static void heldFrames(jint degrees, int n) {
    for (int i = 0; i < n; ++i) {
      lean(degrees);
      cGameBoard::bunch(0)->m_angularSpeed = 0;
      bossFrame();
    }
  }
  static bool heldFramesUntil(jint degrees, jint state, int n) {
    for (int i = 0; i < n && getStatics()->s_bossState != state; ++i) heldFrames(degrees, 1);
    return getStatics()->s_bossState == state;
  }
};

// ---- the protocol ----

TEST_F(BossTest, EndingBossModeTwiceOrWithoutABossChangesNothing) {
  StaticClass* s = getStatics();
  s->s_bossType = BOSS_NONE;
  cGameBosses::endBossMode();
  EXPECT_EQ(s->s_bossType, BOSS_NONE);
  thrower(BOSS_THROWER);
  ASSERT_NE(boss(), nullptr);
  cGameBosses::endBossMode();
  EXPECT_EQ(s->s_bossActor, nullptr);
  EXPECT_EQ(s->s_bossType, BOSS_NONE);
  cGameBosses::endBossMode();
  EXPECT_EQ(s->s_bossType, BOSS_NONE);
  // An unknown type sets nothing up and is never hittable.
  s->s_bossType = 9;
  EXPECT_EQ(packtest::logged([] { cGameBosses::initBoss(); }), "boss: type 9 has no set-up\n");
  EXPECT_FALSE(cGameBosses::isBossHittable());
}

TEST_F(BossTest, TheLevelsTearDownDropsEveryBubbleTheBossHeld) {
  thrower(BOSS_THROWER);
  StaticClass* s = getStatics();
  s->s_throwTarget = cGameBoard::findBubbleInCell(0, 0, 0);
  s->s_bossType1PathBubble = s->s_throwTarget;
  cGameBosses::releaseLevelObjects();
  EXPECT_EQ(s->s_throwTarget, nullptr);
  EXPECT_EQ(s->s_bossActor, nullptr);
  EXPECT_EQ(s->s_bossType, BOSS_NONE);
  EXPECT_EQ(s->s_liveBubbleCount, 0);
  // A set-up of another type clears the walker's path bubbles too.
  s->s_bossType1PathBubble = cGameBoard::allocBubble();
  s->s_bossType = 3;
  cGameBosses::initBoss();
  EXPECT_EQ(s->s_bossType1PathBubble, nullptr);
}

TEST_F(BossTest, RandomIndicesAreNeverNegative) {
  // The helper's arithmetic on the raw value -2^31, whose sign flip stays negative in 32 bits.
  for (jint n : {1, 2, 7, 1999}) {
    for (int i = 0; i < 200; ++i) {
      const jint r = cGameBosses::randomBelow(n);
      EXPECT_GE(r, 0);
      EXPECT_LT(r, n);
    }
  }
  EXPECT_EQ(cGameBosses::randomBelow(0), 0);
  const jlong r = INT_MIN;
  EXPECT_GE((r < 0 ? -r : r) % 7, 0);
}

TEST_F(BossTest, TheShotsBossTestDetachesTheShotAndHitsOnlyAHittableBoss) {
  thrower(BOSS_THROWER);
  StaticClass* s = getStatics();
  boss()->m_x = 240;
  boss()->m_y = 150;
  Bubble* miss = shoot(0, 100, 400, 0, -800);
  cGameBoard::hitBossWithShot(miss);
  EXPECT_EQ(miss->m_bunch, BUNCH_LOOSE);
  Bubble* shot = shoot(0, 240, 130, 100, -800);
  cGameBoard::hitBossWithShot(shot);
  EXPECT_EQ(shot->m_bunch, BUNCH_DETACHED);
  EXPECT_EQ(shot->m_vy, 0);
  EXPECT_LT(shot->m_vx, 0);
  EXPECT_TRUE(shot->m_flags & BUBBLE_FLAG_FALLING);
  EXPECT_EQ(hitPoints(), 2);
  EXPECT_EQ(visibleMarkers(), 2);
  // Hurt: the next shot bounces off and costs nothing.
  hitWithShot();
  EXPECT_EQ(hitPoints(), 2);
  // A defeated boss is not even tested.
  s->s_bossState = BOSS_STATE_DEFEATED;
  Bubble* late = shoot(0, 240, 130, 0, -800);
  cGameBoard::hitBossWithShot(late);
  EXPECT_EQ(late->m_bunch, BUNCH_LOOSE);
}

// ---- the thrower ----

TEST_F(BossTest, ThrowerWalksWithTheLeanAndThrowsOnlyWhileTheWheelLeans) {
  thrower(BOSS_THROWER);
  StaticClass* s = getStatics();
  EXPECT_EQ(s->s_opponentBunch, 0);
  EXPECT_EQ(s->s_opponentRowMaxCol, 2 << 8);
  EXPECT_EQ(s->s_opponentRowMinCol, -2 << 8);
  EXPECT_EQ(visibleMarkers(), 3);
  // Level: 20 s without a throw, the timer counting.
  heldFrames(0, 500);
  EXPECT_NE(state(), 20);
  EXPECT_GT(s->s_throwerTimer, 10000);
  // 25 degrees: the target is 25 / 50 of the way to the right end; the first frame throws.
  heldFrames(25, 1);
  EXPECT_EQ(state(), 20);
  EXPECT_EQ(bossAnim(), 12);
  ASSERT_NE(s->s_throwTarget, nullptr);
  EXPECT_LE(s->s_throwTarget->m_x, cGameBoard::bunch(0)->m_x);  // the left half
  const int before = clusterBubbles(0);
  ASSERT_TRUE(heldFramesUntil(25, 0, 400));
  EXPECT_EQ(clusterBubbles(0), before + 3);  // a volley of three
  EXPECT_EQ(s->s_throwActor, nullptr);
  // It walks to its target and stands there, back in its idle animation.
  heldFrames(25, 100);
  EXPECT_NEAR(s->s_opponentRowTarget, 25 * (2 << 8) / 50, 16);  // the wheel sways a little
  EXPECT_NEAR(s->s_opponentRowPos, s->s_opponentRowTarget, 16);
  EXPECT_EQ(bossAnim(), 0);
}

TEST_F(BossTest, AfterAVolleyThrownOnTheSpotTheThrowerIdlesAgain) {
  thrower(BOSS_THROWER);
  StaticClass* s = getStatics();
  s->s_opponentRowMaxCol = 0;  // its target stays on the centre: it never walks
  s->s_throwerTimer = 20000;
  heldFrames(25, 1);
  ASSERT_EQ(state(), 20);
  ASSERT_TRUE(heldFramesUntil(25, 0, 400));
  heldFrames(25, 10);
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(bossAnim(), 0);
}

TEST_F(BossTest, TheAltThrowerThrowsFourAndALeanOf82DegreesDefeatsEitherThrower) {
  thrower(BOSS_THROWER_ALT);
  StaticClass* s = getStatics();
  heldFrames(-30, 80);  // 3000 ms wait
  EXPECT_EQ(state(), 20);
  ASSERT_NE(s->s_throwTarget, nullptr);
  EXPECT_GT(s->s_throwTarget->m_x, cGameBoard::bunch(0)->m_x - (1 << 16));  // right half
  const int before = clusterBubbles(0);
  ASSERT_TRUE(heldFramesUntil(-30, 0, 600));
  EXPECT_EQ(clusterBubbles(0), before + 4);
  // The boss's own update at exact leans (the wheel's motion left out).
  for (jint tilt : {81, 279}) {
    lean(tilt);
    cGameBosses::updateBoss();
    EXPECT_NE(state(), BOSS_STATE_DEFEATED) << tilt;
  }
  lean(278);
  cGameBosses::updateBoss();
  EXPECT_EQ(state(), BOSS_STATE_DEFEATED);
  EXPECT_EQ(bossAnim(), 6);
  EXPECT_EQ(visibleMarkers(), 0);
  heldFrames(278, 5);
  EXPECT_TRUE(queuedEvent(EVENT_BOSS_LEVEL_WON));
}

TEST_F(BossTest, ThreeHitsDefeatTheThrowerAndAHitDropsItsProjectile) {
  thrower(BOSS_THROWER);
  StaticClass* s = getStatics();
  lean(30);
  s->s_throwerTimer = 20000;
  bossFrame();
  ASSERT_NE(s->s_throwActor, nullptr);
  const int before = clusterBubbles(0);
  hitWithShot();
  EXPECT_EQ(state(), 30);
  EXPECT_EQ(s->s_throwActor, nullptr);
  EXPECT_EQ(s->s_throwTarget, nullptr);
  EXPECT_FALSE(cGameBosses::isBossHittable());
  for (int i = 0; i < 5; ++i) bossFrame();
  EXPECT_NE(state(), 30);  // event 69 ended the hurt look
  EXPECT_EQ(clusterBubbles(0), before);
  // Hurt for 5000 ms.
  for (int i = 0; i < 126; ++i) bossFrame();
  EXPECT_TRUE(cGameBosses::isThrowerBossHittable());
  hitWithShot();
  for (int i = 0; i < 126; ++i) bossFrame();
  hitWithShot();
  EXPECT_EQ(state(), BOSS_STATE_HIT);
  EXPECT_EQ(hitPoints(), 0);
  ASSERT_TRUE(bossFramesUntil(BOSS_STATE_DEFEATED, 10));
  ASSERT_TRUE([] {
    for (int i = 0; i < 10; ++i) {
      bossFrame();
      if (queuedEvent(EVENT_BOSS_LEVEL_WON)) return true;
    }
    return false;
  }());
}

TEST_F(BossTest, AThrowerWithoutAWheelStaysIdleAndSaysSo) {
  makeBunch(0, 240, 200, 10);
  place(0, 0, 0, 1);
  getStatics()->s_bossType = BOSS_THROWER;
  EXPECT_NE(packtest::logged([] { cGameBosses::initBoss(); }).find("finds no turning wheel"),
            std::string::npos);
  for (int i = 0; i < 400; ++i) bossFrame();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(getStatics()->s_throwActor, nullptr);
}

// ---- the cell walker ----

class WalkerTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    makeBunch(0, 240, 250, 8);
    fillHexagon(0, 2);
    getStatics()->s_bossType = BOSS_TYPE_1;
    cGameBosses::initBoss();
  }
  static void popCell(jint col, jint row) {
    Bubble* b = cGameBoard::findBubbleInCell(0, col, row);
    ASSERT_NE(b, nullptr);
    b->schedulePop(0, true);
    for (int i = 0; i < 20; ++i) frame();
  }
};

TEST_F(WalkerTest, TheMapRemembersTheStartAndLooksOutsideItAreChecked) {
  EXPECT_EQ(cGameBosses::bossType1MapAt(0, 0), 0);
  EXPECT_EQ(cGameBosses::bossType1MapAt(2, 0), 2);
  EXPECT_EQ(cGameBosses::bossType1MapAt(2, 2), -1);  // outside the hexagon, inside the box
  for (auto [c, r] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {INT_MAX, 0}, {0, INT_MIN}}) {
    EXPECT_EQ(cGameBosses::bossType1MapAt(c, r), -1);
  }
}

TEST_F(WalkerTest, ItClimbsToTheTopThenRepairsAHoleWithTheRememberedColour) {
  StaticClass* s = getStatics();
  // Nothing to repair: it climbs to the topmost bubble (row 2 is the top row).
  ASSERT_TRUE(bossFramesUntil(1, 5));
  for (int i = 0; i < 200 && (state() != 0 || s->s_bossType1Row != 2); ++i) bossFrame();
  EXPECT_EQ(s->s_bossType1Row, 2);
  // A hole at (1, -2) on the far side, next to remaining bubbles.
  popCell(1, -2);
  ASSERT_EQ(cGameBoard::findBubbleInCell(0, 1, -2), nullptr);
  for (int i = 0; i < 600 && !cGameBoard::findBubbleInCell(0, 1, -2); ++i) bossFrame();
  Bubble* back = cGameBoard::findBubbleInCell(0, 1, -2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_kind, 2);  // the colour of ring 2
}

TEST_F(WalkerTest, OnlyAHitWhileKnockedOffCostsAPointAndOnlyOnePerKnock) {
  StaticClass* s = getStatics();
  bossFrame();
  EXPECT_FALSE(cGameBosses::hitBossType1());
  EXPECT_EQ(state(), 5);
  EXPECT_EQ(hitPoints(), 3);
  EXPECT_FALSE(cGameBosses::hitBossType1());
  EXPECT_EQ(hitPoints(), 2);
  EXPECT_FALSE(cGameBosses::isBossHittable());
  // It drops, shoots its line, swings and climbs back; the flag clears on its way back up.
  ASSERT_TRUE(bossFramesUntil(0, 400));
  EXPECT_TRUE(cGameBosses::isBossHittable());
  EXPECT_EQ(s->s_bossType1Col, s->s_bossType1AnchorCol);
  EXPECT_EQ(s->s_bossType1Row, s->s_bossType1AnchorRow);
  cGameBosses::hitBossType1();
  cGameBosses::hitBossType1();
  cGameBosses::setBossType1State(0);
  cGameBosses::hitBossType1();
  EXPECT_TRUE(cGameBosses::hitBossType1());
  EXPECT_EQ(state(), BOSS_STATE_DEFEATED);
  EXPECT_EQ(boss()->m_z, 1100);
}

TEST_F(WalkerTest, PoppingTheBubbleItsLineHoldsDefeatsIt) {
  StaticClass* s = getStatics();
  cGameBosses::hitBossType1();
  for (int i = 0; i < 400 && s->s_bossType1SubState < 2; ++i) bossFrame();
  ASSERT_GE(s->s_bossType1SubState, 2);
  popCell(s->s_bossType1AnchorCol, s->s_bossType1AnchorRow);
  bossFrame();
  EXPECT_EQ(state(), BOSS_STATE_DEFEATED);
  EXPECT_EQ(hitPoints(), 3);
}

TEST_F(WalkerTest, APathIsFoundWithEveryActorInUse) {
  StaticClass* s = getStatics();
  while (cActor::findFree()) cActor::spawnAnim(nullptr, 0, 0, 0, 0, 0, ACTOR_STATE_LOOP, 2, 0);
  cGameBosses::findBossType1Path(0, 0, 0, -2, 2);
  ASSERT_NE(s->s_bossType1PathBubble, nullptr);
  EXPECT_EQ(s->s_bossType1PathBubble->m_pathDistance, 2);
  cGameBosses::findPreviousPathBubble();
  EXPECT_EQ(std::abs(s->s_bossType1PrevCol) + std::abs(s->s_bossType1PrevRow) > 0, true);
  // No way to a cell that has no bubble.
  cGameBosses::findBossType1Path(0, 0, 0, 5, 5);
  EXPECT_EQ(s->s_bossType1PathBubble, nullptr);
}

TEST_F(BossTest, AWalkerWithoutASpunWheelStaysIdleAndSaysSo) {
  makeBunch(0, 240, 200, 10);
  place(0, 0, 0, 1);
  getStatics()->s_bossType = BOSS_TYPE_1;
  EXPECT_NE(packtest::logged([] { cGameBosses::initBoss(); }).find("no spun wheel"),
            std::string::npos);
  for (int i = 0; i < 100; ++i) bossFrame();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(cGameBosses::bossType1MapAt(0, 0), -1);
}

// ---- the jumper ----

class JumperTest : public BossTest {
 protected:
  // The heap of cluster 0 (type 12): rows 0 and -1 over columns -5..5 (half columns 13..34 at
  // height 0), with a step of row 1 over columns 2..5 (half columns 28..35 at height 1).
  void SetUp() override {
    BossTest::SetUp();
    makeBunch(0, 240, 300, 12);
    for (jint row = 0; row >= -1; --row) {
      for (jint col = -5; col <= 5; ++col) place(0, col, row, jrem(col + 7, 3));
    }
    for (jint col = 2; col <= 5; ++col) place(0, col, 1, 3);
    getStatics()->s_bossType = BOSS_JUMPER;
    cGameBosses::initBoss();
  }
  // Every heap bubble over any of the half columns is scheduled to pop (far off), so the
  // column table leaves it out; the table is rebuilt.
  static void takeColumns(std::initializer_list<jint> columns) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(0);
    for (jint k = 0; k < c->m_count; ++k) {
      Bubble* b = c->bubbleAt(k);
      const jint col = b->m_row + 2 * b->m_col + 24;
      for (jint x : columns) {
        if (x == col || x == col - 1) b->m_popTimer = 1000000;
      }
    }
    cGameBosses::computeColumnHeights();
  }
};

TEST_F(JumperTest, ColumnsOfAnEmptyOrMissingColumnAreSafe) {
  StaticClass* s = getStatics();
  EXPECT_EQ(cGameBosses::columnTop(24), 0);
  EXPECT_EQ(cGameBosses::columnTop(3), -1000);
  for (jint c : {-1, 48, INT_MIN, INT_MAX}) EXPECT_EQ(cGameBosses::columnTop(c), -1000);
  // The y of an empty column is computed without overflowing.
  EXPECT_GT(cGameBosses::jumperColumnY(3), 300);
  // A bubble far outside the table is left out, not written past it.
  place(0, 30, 0, 1);
  s->s_columnTops = nullptr;
  const std::string log = packtest::logged([] { cGameBosses::computeColumnHeights(); });
  EXPECT_NE(log.find("past its 48 columns"), std::string::npos);
  EXPECT_EQ(s->s_columnTops->m_length, 48);
}

TEST_F(JumperTest, OnGroundThatIsGoneAHitOrTheRoundEndStandsOnTheOtherColumnOrStays) {
  cActor* a = boss();
  // Column 24 taken from under it, 23 kept lower: it stands on 23.
  takeColumns({24});
  cGameBosses::setJumperBossState(BOSS_STATE_HIT);
  EXPECT_EQ(cGameBosses::columnTop(24), -1000);
  EXPECT_EQ(cGameBosses::columnTop(23), -1);
  EXPECT_EQ(a->m_y, cGameBosses::jumperColumnY(23));
  // Both gone: it keeps its place.
  takeColumns({23, 24});
  a->m_y = 123;
  getStatics()->s_bossState = 0;
  cGameBosses::setJumperBossState(BOSS_STATE_ROUND_END);
  bossFrame();
  EXPECT_EQ(a->m_y, 123);
}

TEST_F(JumperTest, ItWalksJumpsAndEveryLandingSinksTheHeapOneRow) {
  Bubble* probe = cGameBoard::findBubbleInCell(0, 0, 0);
  const jint py = probe->m_py;
  // Idle 2000 ms, then the way to the right ends at column 35: it jumps or turns.
  bool jumped = false;
  for (int i = 0; i < 600 && !jumped; ++i) {
    bossFrame();
    jumped = state() == 3;
  }
  ASSERT_TRUE(jumped);
  // A hit in the air: the markers drop at once, the point at the landing; a second is refused.
  cGameBosses::setJumperBossState(BOSS_STATE_HIT);
  EXPECT_EQ(visibleMarkers(), 2);
  EXPECT_EQ(hitPoints(), 3);
  EXPECT_FALSE(cGameBosses::isBossHittable());
  ASSERT_TRUE(bossFramesUntil(BOSS_STATE_HIT, 100));
  EXPECT_EQ(hitPoints(), 2);
  cGameBoard::updateField();
  EXPECT_EQ(probe->m_py, py + 33);
  ASSERT_TRUE(bossFramesUntil(0, 20));
}

TEST_F(JumperTest, TheGroundTakenFromUnderItDefeatsIt) {
  // With its own ground gone but a run of five elsewhere, it jumps there.
  takeColumns({22, 23, 24, 25, 26});
  bossFrame();
  EXPECT_EQ(state(), 2);
  // With every column gone (no run, no lower ground) it has lost its footing.
  getStatics()->s_bossState = 0;
  std::initializer_list<jint> all = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                     25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
  takeColumns(all);
  bossFrame();
  EXPECT_EQ(state(), BOSS_STATE_DEFEATED);
  EXPECT_EQ(visibleMarkers(), 0);
}

TEST_F(JumperTest, TheBarFallsBesideItAndNeverOnItsFeet) {
  StaticClass* s = getStatics();
  // On the centre with low ground on both sides: nothing.
  (*s->s_columnTops)[14] = -1;
  (*s->s_columnTops)[34] = -1;
  const int used = cGameBoard::countNonEmptyBunches(true);
  cGameBosses::jumperSpecialAttack();
  EXPECT_EQ(cGameBoard::countNonEmptyBunches(true), used);
  // Right of the centre: the bar goes to the left low spot, as a dropping cluster of four.
  s->s_jumperColumn = 28;
  cGameBosses::jumperSpecialAttack();
  ASSERT_EQ(cGameBoard::countNonEmptyBunches(true), used + 1);
  EXPECT_EQ(cGameBoard::bunch(1)->m_type, 15);
  EXPECT_EQ(cGameBoard::bunch(1)->m_count, 4);
  // A window over its feet waits for the next turn.
  s->s_jumperColumn = 20;
  cGameBosses::placeDroppingBar(4, 16);
  EXPECT_EQ(s->s_jumperPendingSpecial, 1);
  // With every cluster busy the bar is skipped.
  for (jint i = 2; i < BUNCH_COUNT; ++i) cGameBoard::bunch(i)->m_active = 1;
  EXPECT_NE(packtest::logged([] { cGameBosses::spawnDroppingBar(4, 10); }).find("no free cluster"),
            std::string::npos);
}

// ---- the orbiting boss ----

class OrbiterTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    // Effect definition 0: an orbiting swarm.
    packtest::Bytes b;
    auto record = [&b](int tag, std::vector<int> values) {
      b.push_back((uint8_t)tag);
      b.push_back((uint8_t)values.size());
      for (int v : values) packtest::putU16(b, (uint32_t)v & 0xFFFF);
    };
    record(1, {0, 0, 0, 0, 90, 0, 1, 100, 20, 30000, EFFECT_MODE_ORBIT, 0});
    record(2, {0, 0, 1000, 0, 0, 0});
    cGameEffects::loadEffectDefinitions(packtest::byteArrayOf(b));
    cGameEffects::createSpriteAnimPlayers();
    makeBunch(0, 240, 250, 10);
    fillHexagon(0, 1);
    getStatics()->s_bossType = BOSS_TYPE_3;
    cGameBosses::initBoss();
  }
  static int shieldGroups() {
    int n = 0;
    for (jint i = 0; i < 6; ++i) n += (*getStatics()->s_bossType3Groups)[i] != -1;
    return n;
  }
  static void hitAndRecover() {
    cGameBosses::setBossType3State(BOSS_STATE_HIT);
    bossFramesUntil(1, 10);
    bossFramesUntil(0, 10);
  }
};

TEST_F(OrbiterTest, EachHitRaisesTheShieldAndTheThirdDefeatsIt) {
  StaticClass* s = getStatics();
  EXPECT_EQ(boss()->m_x, 240);
  EXPECT_EQ(boss()->m_y, 250);
  EXPECT_TRUE(cGameBosses::isBossHittable());
  EXPECT_EQ(shieldGroups(), 0);
  hitAndRecover();
  EXPECT_EQ(hitPoints(), 2);
  EXPECT_EQ(shieldGroups(), 3);
  // After a second of spreading the groups circle at 111 px.
  for (int i = 0; i < 30; ++i) bossFrame();
  EXPECT_EQ((*s->s_bossType3SlotRadius)[0], 111 * 256);
  const jint g = (*s->s_bossType3Groups)[0];
  EXPECT_NEAR(std::hypot((*static_cast<IntArray*>((*s->s_effectGroups)[g]))[0] - 240.0,
                         (*static_cast<IntArray*>((*s->s_effectGroups)[g]))[1] - 250.0),
              111, 2);
  // A shot through a group knocks it away and falls.
  IntArray* row = static_cast<IntArray*>((*s->s_effectGroups)[g]);
  Bubble* shot = shoot(0, (*row)[0], (*row)[1], 0, -800);
  cGameBosses::hitBossType3Slots(shot);
  EXPECT_EQ(shot->m_bunch, BUNCH_DETACHED);
  EXPECT_GT((*s->s_bossType3SlotRadius)[0], 111 * 256);
  hitAndRecover();
  EXPECT_EQ(shieldGroups(), 6);  // the knocked group replaced, the others kept
  EXPECT_EQ((*s->s_bossType3Groups)[2] != -1, true);
  cGameBosses::setBossType3State(BOSS_STATE_HIT);
  ASSERT_TRUE(bossFramesUntil(BOSS_STATE_DEFEATED, 10));
  EXPECT_EQ(visibleMarkers(), 0);
}

TEST_F(OrbiterTest, ADefeatedBossIgnoresAStrayRecoverEvent) {
  cGameBosses::setBossType3State(BOSS_STATE_DEFEATED);
  cGameEvents::pushEvent(EVENT_BOSS_RECOVER);
  bossFrame();
  EXPECT_EQ(state(), BOSS_STATE_DEFEATED);
  EXPECT_EQ(bossAnim(), 6);
  bool won = false;
  for (int i = 0; i < 10 && !won; ++i) {
    bossFrame();
    won = queuedEvent(EVENT_BOSS_LEVEL_WON);
  }
  EXPECT_TRUE(won);
}

TEST_F(OrbiterTest, AfterAGridChangeAndFifteenSecondsIdleItAttacksFreeRingCells) {
  StaticClass* s = getStatics();
  s->s_bunchesChanged = 0;
  for (int i = 0; i < 400; ++i) bossFrame();
  EXPECT_EQ(s->s_bossType3AttackGroup, -1);  // no grid change seen yet
  s->s_bunchesChanged = 1;
  bossFrame();
  EXPECT_EQ(s->s_bossType3SpotFound, 1);
  for (int i = 0; i < 380 && s->s_bossType3AttackGroup == -1; ++i) bossFrame();
  ASSERT_NE(s->s_bossType3AttackGroup, -1);
  const int before = cGameBoard::bunch(0)->m_count;
  for (int i = 0; i < 8 * 50 && s->s_bossType3AttackGroup != -1; ++i) bossFrame();
  EXPECT_EQ(s->s_bossType3AttackGroup, -1);
  EXPECT_EQ(cGameBoard::bunch(0)->m_count, before + 3);
}

TEST_F(OrbiterTest, TheRoundEndSendsTheShieldAway) {
  StaticClass* s = getStatics();
  hitAndRecover();
  s->s_roundOver = 1;
  cGameBosses::notifyBossLevelEnd();
  EXPECT_EQ(state(), BOSS_STATE_ROUND_END);
  for (int i = 0; i < 200; ++i) bossFrame();
  EXPECT_EQ(shieldGroups(), 0);
  EXPECT_EQ(state(), BOSS_STATE_ROUND_END);
  // The walker and the thrower keep their state at a round end.
  s->s_bossType = BOSS_TYPE_1;
  s->s_bossState = 2;
  cGameBosses::notifyBossLevelEnd();
  EXPECT_EQ(state(), 2);
}

}  // namespace
