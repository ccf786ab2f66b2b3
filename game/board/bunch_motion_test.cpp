// The physical cluster types moved over injected frame times: the hanging cluster's countdown,
// spring and weight, the scales, the wheels, the pendulum, the rope, the sinking and dropping
// types, and the 64-bit products that keep a slow frame from overflowing.
#include <gtest/gtest.h>

#include "game/board/testing/bunch_fixture.h"
#include "game/sprites/event_queue.h"

namespace {

class BunchMotionTest : public BunchFixture {};

constexpr jint kPx = 65536;

TEST_F(BunchMotionTest, TheHangingCountdownRunsOneTwoThreeThenPushesEveryFourthMiss) {
  StaticClass* s = getStatics();
  s->s_bubbleSprite = loadAnimatedSprite();
  makeBunch(0, 240, 100, 0);
  place(0, 0, 0, 1, BUBBLE_FLAG_ANCHOR);
  // Three hangers: more than the tables start with, and every one follows the countdown.
  for (jint col : {1, 2, -1}) place(0, col, 0, 1, BUBBLE_FLAG_ITEM);
  cGame_CBubbleBunch* c = bunch(0);
  ASSERT_NE(c->m_actor, nullptr);
  ASSERT_EQ(c->m_hangerCount, 3);
  step();
  struct Row {
    jint miss, countdown;
    bool pushed;
  };
  for (Row r : {Row{1, 1, false}, Row{2, 2, false}, Row{3, 3, false}, Row{4, 0, true},
                Row{5, 1, false}}) {
    SCOPED_TRACE(r.miss);
    const jint before = c->m_targetY;
    c->m_missCount = (jshort)r.miss;
    step();
    EXPECT_EQ(c->m_countdown, r.countdown);
    // The push takes the 60 px of the top tier; a plain update only follows the spring.
    EXPECT_EQ(c->m_targetY - before, r.pushed ? 60 * kPx : 0);
    EXPECT_FALSE(c->m_pushPending);
    if (!r.pushed) {
      EXPECT_EQ(c->m_actor->m_nextAnim, r.countdown);
      EXPECT_EQ(c->m_actor->m_kind, ACTOR_KIND_ANIM_QUEUED);
      for (jint h = 0; h < 3; ++h) EXPECT_EQ(c->extraActor(h)->m_nextAnim, r.countdown);
      EXPECT_EQ(c->extraActor(2)->m_x, (c->m_x >> 16) - 37);
    } else {
      EXPECT_EQ(c->m_actor->m_player->m_anim, 4);
    }
  }
}

TEST_F(BunchMotionTest, ADivisorOfZeroOrLessGivesNoCountdownAndNoPush) {
  for (jint p : {0, -3}) {
    SCOPED_TRACE(p);
    cGameBoard::resetAllBunches();
    cGameBoard::resetBubblePool();
    levelParam(0, p);
    getStatics()->s_bubbleSprite = loadAnimatedSprite();
    makeBunch(0, 240, 100, 0);
    place(0, 0, 0, 1);
    step();
    cGame_CBubbleBunch* c = bunch(0);
    for (jint m = 1; m <= 8; ++m) {
      const jint before = c->m_targetY;
      c->m_missCount = (jshort)m;
      step();
      EXPECT_EQ(c->m_countdown, 0);
      EXPECT_EQ(c->m_targetY, before);
    }
  }
}

TEST_F(BunchMotionTest, TheHangingSpringDoublesItsVelocityAndRunsAtTheClamp) {
  makeBunch(0, 240, 100, 0);
  place(0, 0, 0, 1);
  step();  // the placement's weight is taken: the target moved 10 px down
  cGame_CBubbleBunch* c = bunch(0);
  c->m_x = c->m_targetX = 240 * kPx;
  c->m_y = 100 * kPx;
  c->m_targetY = 200 * kPx;
  c->m_vx = c->m_vy = 0;
  c->m_timer = 0;
  // The velocity doubles every frame on top of the pull, so it reaches the clamp in the first
  // frame and stays there while the pull keeps its sign (about 16 px/s).
  const jint ys[4] = {6595543, 6637486, 6679429, 6721372};
  for (jint y : ys) {
    step();
    EXPECT_EQ(c->m_y, y);
    EXPECT_EQ(c->m_vy, 0x10000);
  }
  // A bubble leaving raises the target by the up step of the tier (4 px above the half line).
  const jint target = c->m_targetY;
  c->m_prevCount = c->m_count;
  c->m_count = 1;
  c->m_prevCount = 2;
  cGameBoard::updateBunches();
  EXPECT_EQ(c->m_targetY, target - 4 * kPx);
}

TEST_F(BunchMotionTest, AHangingClusterInRingLevelsDoesNotMove) {
  getStatics()->s_levelType = 2;
  makeBunch(0, 240, 100, 0);
  place(0, 0, 0, 1);
  place(0, 1, 0, 1);
  bunch(0)->m_targetY = 300 * kPx;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(bunch(0)->m_y, 100 * kPx);
}

TEST_F(BunchMotionTest, ScalesWithAnEmptyPanSinkTheOtherTo2MidMinusTop) {
  StaticClass* s = getStatics();
  s->s_scalesTopLimit = 120 * kPx;
  makeBunch(0, 140, 250, 1);
  makeBunch(1, 340, 250, 1);
  bunch(0)->m_partner = 1;
  bunch(1)->m_partner = 0;
  place(0, 0, 0, 1);
  place(0, 1, 0, 1);
  place(1, 0, 0, 2)->detachFromBunch();  // the right pan was emptied: it stays in use
  step();
  // mid 250, off = mid: the full pan goes to 2 x 250 - 120 = 380, the empty one to the top.
  EXPECT_EQ(bunch(0)->m_targetY, 380 * kPx);
  EXPECT_EQ(bunch(1)->m_targetY, 120 * kPx);
  for (int i = 0; i < 400; ++i) step();
  EXPECT_LT(bunch(0)->m_y, 390 * kPx);
  EXPECT_GT(bunch(0)->m_y, 300 * kPx);
  EXPECT_GE(bunch(1)->m_y, 120 * kPx);
}

TEST_F(BunchMotionTest, TheChainWheelTurnsItsHeavierSideDownAndComesToRest) {
  makeBunch(0, 240, 300, 6);
  place(0, 0, 0, 1);
  for (jint col = 1; col <= 3; ++col) place(0, col, 0, 1);
  step();
  EXPECT_GT(bunch(0)->m_angularSpeed, 0);
  for (int i = 0; i < 20; ++i) step();
  EXPECT_GT(bunch(0)->m_angle, 0);
  // A balanced wheel at rest stays at rest.
  makeBunch(1, 240, 150, 6);
  place(1, 0, 0, 2);
  place(1, 1, 0, 2);
  place(1, -1, 0, 2);
  step();
  EXPECT_EQ(bunch(1)->m_angularSpeed, 0);
  EXPECT_EQ(bunch(1)->m_angle, 0);
}

TEST_F(BunchMotionTest, TheSpunWheelLosesFivePercentPer100MsAndDropsWithOneBubbleLeft) {
  makeBunch(0, 240, 300, 8);
  place(0, 0, 0, 1);
  place(0, 0, 1, 1);
  step();
  cGame_CBubbleBunch* c = bunch(0);
  c->m_angularSpeed = 10000;
  c->m_timer = 0;
  c->m_angle = 0;
  step(100);  // 1000 24.8 degrees, then one friction step (the timer is at 100: not yet)
  EXPECT_EQ(c->m_angle, 1000);
  EXPECT_EQ(c->m_angularSpeed, 10000);
  step(40);
  EXPECT_EQ(c->m_angularSpeed, 9500);
  c->bubbleAt(1)->detachFromBunch();
  step();
  EXPECT_EQ(c->m_count, 0);
  EXPECT_EQ(c->bubbleAt(0), nullptr);
}

TEST_F(BunchMotionTest, APendulumSwingsBackToStraightDownAndStaysAtRestThere) {
  setSprite(SPRITE_CHAINS, loadAnimatedSprite());
  makeBunch(0, 240, 200, 9);
  place(0, 0, 0, 1);
  cGame_CBubbleBunch* c = bunch(0);
  ASSERT_NE(c->m_actor, nullptr);
  EXPECT_EQ(c->m_param, 160);  // the arm: origin y 200 - ceiling 40
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(c->m_angle, 0);
  EXPECT_EQ(c->m_angularSpeed, 0);
  EXPECT_EQ(c->m_x, 240 * kPx);
  EXPECT_EQ(c->m_y, 200 * kPx);
  // Released at 10 degrees it is pulled back: (angle, speed) frame by frame.
  c->m_angle = 10 << 8;
  c->m_timer = 0;
  const jint table[6][2] = {{2560, 0}, {2560, 0}, {2511, -1241}, {2462, -1241}, {2413, -1241},
                            {2319, -2373}};
  for (const auto& row : table) {
    step();
    EXPECT_EQ(c->m_angle, row[0]);
    EXPECT_EQ(c->m_angularSpeed, row[1]);
  }
  // Swinging to positive angles moves the cluster to the left of its pivot, below it.
  EXPECT_LT(c->m_x, 240 * kPx);
  EXPECT_GT(c->m_y, 190 * kPx);
}

TEST_F(BunchMotionTest, ARopeWithSlackPullsNothingAndATautOnePullsBack) {
  setSprite(SPRITE_CHAINS, loadAnimatedSprite());
  makeBunch(0, 240, 240, 11);
  place(0, 0, 0, 1);
  cGame_CBubbleBunch* c = bunch(0);
  ASSERT_EQ(c->m_param, 200);
  // Slack: 100 px above its length; only gravity acts.
  c->m_y = 140 * kPx;
  c->m_vx = c->m_vy = 0;
  c->m_timer = 0;
  cGameBoard::updateRopeBunch(0);
  EXPECT_EQ(c->m_stretch, -100);
  EXPECT_EQ(c->m_vx, 0);
  EXPECT_EQ(c->m_vy, 40 * (300 << 16) / 1000);
  EXPECT_EQ(c->m_angularSpeed, 0);
  // Taut and off to the right: pulled up and to the left, turned towards the rope.
  c->m_x = 300 * kPx;
  c->m_y = 280 * kPx;
  c->m_vx = c->m_vy = 0;
  cGameBoard::updateRopeBunch(0);
  EXPECT_GT(c->m_stretch, 0);
  EXPECT_LT(c->m_vx, 0);
  EXPECT_LT(c->m_vy, 0);
  EXPECT_NE(c->m_angularSpeed, 0);
  EXPECT_LE(c->m_angularSpeed, 46080);
  EXPECT_GE(c->m_angularSpeed, -46080);
}

// A slow frame (up to 1000 ms) takes every product in 64 bits; normal frames give the same
// steps as before.
TEST_F(BunchMotionTest, SlowFramesDoNotOverflowTheMotionRules) {
  StaticClass* s = getStatics();
  makeBunch(0, 240, 100, 15);
  place(0, 0, 0, 1);
  step(40);
  EXPECT_EQ(bunch(0)->m_y, 100 * kPx + 387973);  // 148 px/s for 40 ms
  step(1000);
  EXPECT_EQ(bunch(0)->m_y, 100 * kPx + 387973 + 0x108000);  // at most 16.5 px, never upwards
  makeBunch(1, 240, 60, 13);
  place(1, 0, 0, 2);
  bunch(1)->m_fallSpeed = 300;
  step(1000);
  EXPECT_EQ(bunch(1)->m_y, 360 * kPx);
  setSprite(SPRITE_CHAINS, loadAnimatedSprite());
  makeBunch(2, 100, 300, 11);
  place(2, 0, 0, 3);
  bunch(2)->m_vy = 0;
  bunch(2)->m_timer = -10000;  // no damping in this frame
  s->s_frameMs = 500;
  cGameBoard::updateRopeBunch(2);
  EXPECT_EQ(bunch(2)->m_vy, 150 << 16);  // gravity for half a second, not a wrapped value
  // The wheel at its clamp over a full second turns by the clamp's whole step.
  makeBunch(3, 240, 450, 6);
  place(3, 0, 0, 1);
  place(3, 1, 0, 1);
  cGame_CBubbleBunch* w = bunch(3);
  w->m_angularSpeed = 0x80000;
  w->m_timer = -10000;  // no damping in this frame
  s->s_frameMs = 1000;
  cGameBoard::computeBunchBounds();
  const jint before = w->m_angle;
  cGameBoard::rollWheelBunch(3);
  if (w->m_angularSpeed != 0) {
    EXPECT_EQ((jlong)w->m_angle - before, (jlong)w->m_angularSpeed * 1000 * 16 / 1000);
  }
}

TEST_F(BunchMotionTest, ADroppingBarFallsAwayAtTheDeadLine) {
  makeBunch(0, 240, 480, 15);
  place(0, 0, 0, 1);
  place(0, 1, 0, 1);
  for (int i = 0; i < 20 && bunch(0)->m_active; ++i) step();
  EXPECT_FALSE(bunch(0)->m_active);
  for (jint i = 0; i < live(); ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b) {
      EXPECT_EQ(b->m_bunch, BUNCH_DETACHED);
    }
  }
}

TEST_F(BunchMotionTest, AClusterOfOnlyHoldersFallsAwayExceptInBossLevels) {
  StaticClass* s = getStatics();
  for (jint script : {3, 1}) {
    SCOPED_TRACE(script);
    cGameBoard::resetAllBunches();
    cGameBoard::resetBubblePool();
    s->s_levelScript = script;
    makeBunch(0, 240, 100, 10);
    place(0, 0, 0, 1, BUBBLE_FLAG_HOLDER);
    place(0, 1, 0, 1, BUBBLE_FLAG_HOLDER);
    step();
    EXPECT_EQ(bunch(0)->m_active != 0, script == 3);
  }
}

TEST_F(BunchMotionTest, TheTailKeepsTheAngleInOneTurnAndTheCountsOfThisUpdate) {
  makeBunch(0, 240, 100, 10);
  place(0, 0, 0, 1);
  cGame_CBubbleBunch* c = bunch(0);
  c->m_angle = -256;
  c->m_missCount = 7;
  step();
  EXPECT_EQ(c->m_angle, 92160 - 256);
  EXPECT_EQ(c->m_prevMissCount, 7);
  EXPECT_EQ(c->m_prevCount, 1);
  EXPECT_EQ(c->m_cos, cGameMath::cos256((92160 - 256) / 360));
  // Inactive clusters remember their counts too.
  bunch(5)->m_missCount = 3;
  step();
  EXPECT_EQ(bunch(5)->m_prevMissCount, 3);
}

}  // namespace
