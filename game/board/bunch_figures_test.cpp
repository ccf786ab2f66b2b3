// The clusters moved by a decoration, a figure or a timer (the ring, the growing rings, the
// turning wheel, the carried cluster and the sign row) through their cycles, and the contacts,
// hits and bumps between clusters.
#include <gtest/gtest.h>

#include "game/board/launcher.h"
#include "game/board/testing/bunch_fixture.h"
#include "game/sprites/event_queue.h"

namespace {

constexpr jint kPx = 65536;

class BunchFiguresTest : public BunchFixture {
 protected:
  void SetUp() override {
    BunchFixture::SetUp();
    m_figure = loadSprite(figureSprite().encode(), 1, true, false);
    for (jint slot : {41, 42, 43, 44, 45, 51}) setSprite(slot, m_figure);
    getStatics()->s_colourMask = 0x7F;
  }
  ASprite* m_figure = nullptr;
};

TEST_F(BunchFiguresTest, ARingRefillsItsSlotsOnAShrinkingPeriodAndRestsWhenComplete) {
  StaticClass* s = getStatics();
  levelParam(7, 4000);
  levelParam(8, 1500);
  makeBunch(0, 240, 200, 2);
  Bubble* anchor = place(0, 0, 0, 3);
  cGame_CBubbleBunch* c = bunch(0);
  ASSERT_EQ(c->m_count, 7);  // the anchor brought its ring of six
  // The anchor sits on rectangle 1 of its decoration, the ring actors on rectangle 0.
  step();
  EXPECT_EQ(c->m_x, (240 - 30) * kPx);
  EXPECT_EQ(c->m_y, (200 - 60) * kPx);
  EXPECT_EQ(c->extraActor(0)->m_x, 240 - 100);
  // Complete and right: the period goes back to the start.
  EXPECT_EQ(c->m_delay, 4000);
  EXPECT_EQ(c->m_timer, 4000);
  EXPECT_EQ(c->extraActor(2)->m_player->m_anim, 2 + 7);  // slot 2 filled
  // One ring bubble taken away: its slot is refilled after 4000 ms, blinking for the last 3000.
  Bubble* gone = anchor->neighbour(2);
  gone->detachFromBunch();
  cGameBoard::refreshRingActors(0);
  EXPECT_EQ(c->extraActor(2)->m_player->m_anim, 2);
  std::vector<jint> periods;
  jint waited = 0;
  bool blinkedEarly = false;
  for (int i = 0; i < 400 && periods.size() < 3; ++i) {
    const jint before = c->m_count;
    step(40);
    waited += 40;
    if (c->m_timer >= 3000 && c->extraActor(2)->m_palette != 0) blinkedEarly = true;
    if (c->m_count > before) {
      periods.push_back(waited);
      waited = 0;
      anchor->neighbour(2)->detachFromBunch();
    }
  }
  EXPECT_FALSE(blinkedEarly);
  // 4000 ms, then 2500, then 1000; the period stops shrinking once it is at most LP[8].
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[0], 4000);
  EXPECT_EQ(periods[1], 2520);
  EXPECT_EQ(periods[2], 1000);
  EXPECT_EQ(c->m_delay, 1000);
  // A ring bubble of the wrong colour is recoloured in place.
  Bubble* n0 = anchor->neighbour(0);
  n0->m_kind = 6;
  for (int i = 0; i < 60 && n0->m_kind == 6; ++i) step(40);
  EXPECT_EQ(n0->m_kind, c->m_colourA);
  (void)s;
}

// A ring bubble that leaves its cluster, taken out or popped, turns its slot's decoration to
// the empty look at once; the other slots keep the filled look in their colours.
TEST_F(BunchFiguresTest, ASlotTurnsEmptyTheMomentItsRingBubbleLeaves) {
  for (const bool popped : {false, true}) {
    for (jint d = 0; d < 6; ++d) {
      cGameBoard::resetBubblePool();
      cGameBoard::resetAllBunches();
      makeBunch(0, 240, 200, 2);
      Bubble* anchor = place(0, 0, 0, 3);
      cGame_CBubbleBunch* c = bunch(0);
      ASSERT_EQ(c->m_count, 7);
      Bubble* gone = anchor->neighbour(d);
      ASSERT_NE(gone, nullptr);
      if (popped) {
        gone->schedulePop(0, false);
        gone->update();
        ASSERT_TRUE(gone->isPopping());
      } else {
        gone->detachFromBunch();
      }
      for (jint k = 0; k < 6; ++k) {
        cActor* a = c->extraActor(k);
        ASSERT_NE(a, nullptr);
        const jint colour = (k & 1) ? c->m_colourB : c->m_colourA;
        EXPECT_EQ(a->m_player->m_anim, k == d ? k : k + 7) << "slot " << k << " after " << d
                                                             << (popped ? " popped" : " taken out");
        EXPECT_EQ(a->m_palette, k == d ? 0 : colour + 1) << "slot " << k << " after " << d;
      }
    }
  }
}

TEST_F(BunchFiguresTest, GrowingRingsAddAWholeRingAfterTheirPeriodUnlessAnotherClusterIsClose) {
  StaticClass* s = getStatics();
  levelParam(9, 2000);
  levelParam(10, 1000);
  levelParam(11, 100);
  makeBunch(0, 240, 250, 3);
  place(0, 0, 0, 4);
  cGame_CBubbleBunch* c = bunch(0);
  EXPECT_EQ(c->m_delay, 2000);
  s->s_bunchesChanged = 1;
  step();
  EXPECT_EQ(c->m_stage, 1);
  EXPECT_EQ(c->m_delay, 2000);  // 40 / 100 + 0 + 2000
  for (int i = 0; i < 60 && c->m_count == 1; ++i) step();
  ASSERT_EQ(c->m_count, 7);
  // The first ring has two colours: rows 1 and -1 the first, row 0 the second, neither the
  // anchor's.
  for (jint k = 1; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    EXPECT_NE(b->m_kind, 4);
    EXPECT_EQ(b->m_kind, b->m_row != 0 ? c->m_colourA : c->m_colourB);
  }
  // The next ring (radius 2) is spoiled by another cluster's bubble within 36 px of a free cell.
  makeBunch(1, jshr(c->m_x, 16) + 2 * 37 + 10, jshr(c->m_y, 16), 10);
  place(1, 0, 0, 1);
  cGameBoard::computeBunchBounds();
  s->s_bunchesChanged = 1;
  step();
  EXPECT_EQ(c->m_stage, 0);
  const jint count = c->m_count;
  for (int i = 0; i < 200; ++i) step();
  EXPECT_EQ(c->m_count, count);
}

// Divisors and periods of 0 or less from the level data: the ring's running-time term is
// dropped, the sign row and the ring use the 1000 ms default.
TEST_F(BunchFiguresTest, ZeroOrNegativeDivisorsAndPeriodsFromTheDataAreSafe) {
  StaticClass* s = getStatics();
  levelParam(9, 2000);
  levelParam(10, 1000);
  levelParam(11, 0);
  makeBunch(0, 240, 250, 3);
  place(0, 0, 0, 4);
  bunch(0)->m_timer2 = 50000;
  s->s_bunchesChanged = 1;
  step();
  EXPECT_EQ(bunch(0)->m_delay, 2000);
  levelParam(11, -5);
  s->s_bunchesChanged = 1;
  step();
  EXPECT_EQ(bunch(0)->m_delay, 2000);
  makeBunch(1, 240, 100, 7);
  bunch(1)->m_variant = 1;
  bunch(1)->m_period = -400;
  place(1, 0, 0, 1);
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(bunch(1)->m_stage, 2);  // 400 ms of a 1000 ms descent
  levelParam(7, 0);
  makeBunch(2, 100, 400, 2);
  place(2, 0, 0, 3);
  step();
  EXPECT_EQ(bunch(2)->m_delay, 1000);
}

TEST_F(BunchFiguresTest, ARingGrownFromADryPoolStopsWhereThePoolRanOut) {
  levelParam(9, 40);
  makeBunch(0, 240, 250, 3);
  Bubble* anchor = place(0, 0, 0, 4);
  while (live() < BUBBLE_POOL_SIZE - 3) cGameBoard::allocBubble();
  getStatics()->s_bunchesChanged = 1;
  step();
  step();
  ASSERT_EQ(bunch(0)->m_count, 4);
  jint around = 0;
  for (jint d = 0; d < 6; ++d) around += anchor->neighbour(d) != nullptr;
  EXPECT_EQ(around, 3);  // every new bubble in a cell of the first ring
}

TEST_F(BunchFiguresTest, ATurningWheelAgainstAWallShakesPuffsAndAfter20SecondsDropsAndLoses) {
  StaticClass* s = getStatics();
  makeBunch(0, 240, 250, 4);
  place(0, 0, 0, 1);
  place(0, 1, 0, 2);
  cGame_CBubbleBunch* c = bunch(0);
  c->m_period = 4000;
  step(40);
  EXPECT_EQ(c->m_angle, 92160 * 40 / 4000);
  // A period of 0 from the data turns once a second.
  c->m_period = 0;
  c->m_angle = 0;
  step(40);
  EXPECT_EQ(c->m_angle, 92160 * 40 / 1000);
  // Pressed against the right wall: no turning, the wall time grows.
  c->m_period = 4000;
  c->m_x = (462 - 10) * kPx;
  const jint angle = c->m_angle;
  step(1000);
  EXPECT_EQ(c->m_angle, angle);
  EXPECT_EQ(c->m_delay, 1000);
  // Off the wall again before 20 s: the wall time starts again at once.
  c->m_x = 240 * kPx;
  step(40);
  EXPECT_EQ(c->m_delay, 0);
  EXPECT_GT(c->m_angle, angle);
  // The orbiting boss's level never holds it.
  s->s_bossType = 3;
  c->m_x = (462 - 10) * kPx;
  step(1000);
  EXPECT_EQ(c->m_delay, 0);
  s->s_bossType = -1;
  for (int i = 0; i < 25 && c->m_active; ++i) {
    c->m_x = (462 - 10) * kPx;
    step(1000);
  }
  EXPECT_FALSE(c->m_active);
  EXPECT_TRUE(queuedEvent(EVENT_LEVEL_LOST));
}

TEST_F(BunchFiguresTest, TheCarryingFigureStepsInCatchesThrowsAndIsPushedBackByHits) {
  StaticClass* s = getStatics();
  makeBunch(0, 240, 360, 5);
  cGame_CBubbleBunch* c = bunch(0);
  c->m_variant = 0;  // the right edge
  place(0, 0, 0, 1);
  cActor* fig = c->m_actor;
  ASSERT_NE(fig, nullptr);
  EXPECT_EQ(c->m_param, -1);
  step();
  EXPECT_EQ(fig->m_x, 480 + 40);
  EXPECT_EQ(fig->m_y, 360);
  // The cluster hangs on rectangle 0 of the pose's animation (11 + pose, moved by its number).
  EXPECT_EQ(c->m_x, (520 - 100 + 11) * kPx);
  // A shot at the figure while it holds nothing pushes it back a step, up to two.
  const jint hx = (520 - 30 + 11 + 5) * kPx, hy = (360 - 40) * kPx;
  EXPECT_TRUE(cGameBoard::hitThrowerFigure(hx, hy));
  EXPECT_EQ(c->m_steps, 1);
  EXPECT_EQ(fig->m_player->m_anim, 14);
  EXPECT_FALSE(cGameBoard::hitThrowerFigure(100 * kPx, 100 * kPx));
  EXPECT_TRUE(cGameBoard::hitThrowerFigure(hx, hy));
  EXPECT_TRUE(cGameBoard::hitThrowerFigure(hx, hy));
  EXPECT_EQ(c->m_steps, 2);
  // It slides out over a second, then steps back in one step per 6 s.
  for (int i = 0; i < 30; ++i) step();
  EXPECT_EQ(fig->m_x, 520 + 148);
  for (int i = 0; i < 150; ++i) step();
  EXPECT_EQ(c->m_steps, 1);
  // Holding a caught kind it is not pushed back, though the hit counts.
  c->m_param = 3;
  c->m_timer = 0;
  EXPECT_TRUE(cGameBoard::hitThrowerFigure((fig->m_x - 10) << 16, hy));
  EXPECT_EQ(c->m_steps, 1);
  // The catch starts the throw, and the figure is ready again when the throw's end event comes.
  step();
  EXPECT_EQ(fig->m_endEvent, 70);
  cGameEvents::pushEvent(70);
  step();
  EXPECT_EQ(c->m_param, -1);
  // The won round makes it cheer once.
  s->s_roundOver = 1;
  s->s_roundWon = 1;
  step();
  EXPECT_EQ(c->m_stage, 3);
  EXPECT_EQ(c->m_steps, 0);
  EXPECT_EQ(fig->m_player->m_anim, 15);
  // A figure on the left edge throws a caught kind once the hand (rectangle 0) is left of it.
  s->s_roundOver = 0;
  makeBunch(1, 100, 360, 5);
  bunch(1)->m_variant = 2;
  place(1, 0, 0, 2);
  step();
  EXPECT_EQ(bunch(1)->m_actor->m_x, -40);
  bunch(1)->m_param = 4;
  step();
  EXPECT_EQ(bunch(1)->m_param, -2);
}

TEST_F(BunchFiguresTest, TheSignRowComesDownOverItsPeriodAndClimbsBackAtEightTimesTheSpeed) {
  StaticClass* s = getStatics();
  makeBunch(0, 240, 100, 7);
  cGame_CBubbleBunch* c = bunch(0);
  c->m_variant = 1;
  c->m_period = 10000;
  for (jint col = -2; col <= 2; ++col) place(0, col, 0, col & 1);
  ASSERT_NE(c->m_actor, nullptr);
  ASSERT_NE(c->m_actor2, nullptr);
  cActor* sign = c->extraActor(1);
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->m_flags & ACTOR_FLAG_HIDDEN);
  // It waits a fifth of the period, then moves linearly down to the dead line.
  for (int i = 0; i < 50; ++i) step();
  EXPECT_EQ(c->m_y, 100 * kPx);
  EXPECT_EQ(c->m_stage, 1);
  EXPECT_FALSE(sign->m_flags & ACTOR_FLAG_HIDDEN);
  for (int i = 0; i < 100; ++i) step();
  EXPECT_EQ(c->m_timer2, 6000);
  EXPECT_EQ(c->m_y, cGameMath::lerp(100, kDeadLine, 4000, 8000) << 16);
  EXPECT_EQ(c->m_stage, 3);
  // The right colour resets the clock: the shown time runs back at up to eight times the speed.
  c->m_timer = 0;
  step();
  EXPECT_EQ(c->m_timer2, 6000 - 320);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_LE(c->m_timer2, 2000);
  EXPECT_LE(c->m_y, 117 * kPx);  // the last step above the waiting fifth
  // A wrong shot pauses the descent for 1000 ms.
  const jint shown = c->m_timer2;
  c->m_delay = 1000;
  for (int i = 0; i < 24; ++i) step();
  EXPECT_EQ(c->m_timer2, shown);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_GT(c->m_timer2, shown);
  // At stage 5 the round is lost, and the second look plays its own last animation.
  c->m_variant = 0;
  c->m_timer = c->m_timer2 = 10000;
  step();
  EXPECT_EQ(c->m_stage, 5);
  EXPECT_TRUE(queuedEvent(EVENT_LEVEL_LOST));
  EXPECT_EQ(c->m_actor->m_player->m_anim, 16);
  (void)s;
}

TEST_F(BunchFiguresTest, TheSignRowFigureKnocksOneBubblePerClusterAndUpdate) {
  makeBunch(1, 240 - 100, 140, 10);
  for (jint col = 0; col < 3; ++col) place(1, col, 0, 2);
  makeBunch(0, 240, 100, 7);
  bunch(0)->m_variant = 1;
  bunch(0)->m_period = 100000;
  place(0, 0, 0, 1);
  // The figure's rectangle 0 (x -100..-96, y 20..24 round the actor at the origin) meets
  // cluster 1's first bubble.
  Bubble* first = bunch(1)->bubbleAt(0);
  step();
  EXPECT_EQ(first->m_bunch, BUNCH_DETACHED);
}

// Two clusters 40 px apart whose facing bubbles are 36 px apart: the boxes overlap and the pair
// is pushed apart once in the frame, however many bubble pairs touch.
TEST_F(BunchFiguresTest, TouchingClustersArePushedApartOncePerFrame) {
  makeBunch(0, 200, 200, 0);
  makeBunch(1, 236, 200, 0);
  for (jint col = 0; col > -3; --col) place(0, col, 0, 1);
  for (jint col = 0; col < 3; ++col) place(1, col, 0, 2 + (col & 1));
  cGameBoard::computeBunchBounds();
  const jint t0 = bunch(0)->m_targetX, t1 = bunch(1)->m_targetX;
  cGameBoard::bunchContacts();
  // Each is pushed 2 px away from the other along the line of the first touching pair, once.
  EXPECT_NEAR(bunch(0)->m_targetX - t0, -2 * kPx, 2);
  EXPECT_NEAR(bunch(1)->m_targetX - t1, 2 * kPx, 2);
}

TEST_F(BunchFiguresTest, SameColoursTouchingAcrossTwoClustersPopAsOneGroup) {
  StaticClass* s = getStatics();
  s->s_roundOver = 0;
  makeBunch(0, 200, 200, 10);
  makeBunch(1, 200 + 36, 200, 10);
  place(0, 0, 0, 0);
  place(0, -1, 0, 0);
  place(1, 0, 0, 0);
  place(1, 1, 0, 0);
  place(1, 2, 0, 3);
  cGameBoard::computeBunchBounds();
  const jint score = s->s_score;
  cGameBoard::bunchContacts();
  jint popping = 0;
  for (jint i = 0; i < live(); ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b && b->m_popTimer >= 0) ++popping;
  }
  EXPECT_EQ(popping, 4);
  EXPECT_EQ(s->s_score - score, 4 * 100 + 200 + 4 * 200);  // a group of 4, the best so far
}

TEST_F(BunchFiguresTest, AWildcardOrHolderDoesNotStartACrossClusterMatch) {
  for (jint flags : {0, (jint)BUBBLE_FLAG_HOLDER}) {
    cGameBoard::resetAllBunches();
    cGameBoard::resetBubblePool();
    // The first bubble of a pair is the one of the cluster with the higher index.
    makeBunch(0, 200, 200, 10);
    makeBunch(1, 236, 200, 10);
    place(0, 0, 0, 0);
    place(0, -1, 0, 0);
    place(1, 0, 0, flags ? 0 : BUBBLE_KIND_WILDCARD, flags);
    place(1, 1, 0, 0);
    cGameBoard::computeBunchBounds();
    cGameBoard::bunchContacts();
    for (jint i = 0; i < live(); ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b) {
        EXPECT_LT(b->m_popTimer, 0);
      }
    }
  }
}

TEST_F(BunchFiguresTest, AFallingBarIsTakenIntoTheClusterItTouches) {
  makeBunch(0, 240, 100, 10);
  for (jint col = -2; col <= 2; ++col) place(0, col, 0, 1);
  makeBunch(1, 240 + 20, 100 + 30, 15);
  place(1, 0, 0, 2);
  place(1, 1, 0, 3);
  std::vector<std::pair<Bubble*, std::pair<jint, jint>>> was;
  for (jint k = 0; k < 2; ++k) {
    Bubble* b = bunch(1)->bubbleAt(k);
    was.push_back({b, {b->m_x, b->m_y}});
  }
  const jint inBunches = getStatics()->s_bubblesInBunches;
  cGameBoard::computeBunchBounds();
  cGameBoard::bunchContacts();
  EXPECT_FALSE(bunch(1)->m_active);
  EXPECT_EQ(bunch(0)->m_count, 7);
  EXPECT_EQ(bunch(0)->m_prevCount, 7);
  EXPECT_EQ(getStatics()->s_bubblesInBunches, inBunches);
  for (auto& [b, pos] : was) {
    EXPECT_EQ(b->m_bunch, 0);
    EXPECT_LE(std::abs(b->m_x - pos.first), 19 * kPx);
    EXPECT_LE(std::abs(b->m_y - pos.second), 17 * kPx);
    EXPECT_FALSE(b->m_flags & BUBBLE_FLAG_ANCHOR);
  }
}

// Two pendulums of 10 and 5 bubbles swinging towards each other exchange their swings.
TEST_F(BunchFiguresTest, PendulumsLeaveACollisionWithTheExchangedSpeeds) {
  for (bool firstLeft : {true, false}) {
    SCOPED_TRACE(firstLeft);
    cGameBoard::resetAllBunches();
    cGameBoard::resetBubblePool();
    makeBunch(0, firstLeft ? 150 : 330, 300, 9);
    makeBunch(1, firstLeft ? 330 : 150, 300, 9);
    for (jint k = 0; k < 10; ++k) place(0, k % 5, -(k / 5), 1);
    for (jint k = 0; k < 5; ++k) place(1, k, 0, 2);
    bunch(0)->m_angularSpeed = -1000;
    bunch(1)->m_angularSpeed = 1000;
    cGameBoard::collideBunches(0, 1, 0, 0);
    EXPECT_EQ(bunch(0)->m_angularSpeed, firstLeft ? 347 : -1000);
    EXPECT_EQ(bunch(1)->m_angularSpeed, firstLeft ? -1694 : 1000);
  }
}

TEST_F(BunchFiguresTest, ACarriedClusterIsNeverBumped) {
  makeBunch(0, 200, 200, 0);
  makeBunch(1, 230, 200, 5);
  place(0, 0, 0, 1);
  place(1, 0, 0, 2);
  const jint tx = bunch(0)->m_targetX;
  cGameBoard::collideBunches(0, 1, 30 * kPx, 0);
  cGameBoard::collideBunches(1, 0, -30 * kPx, 0);
  EXPECT_EQ(bunch(0)->m_targetX, tx);
}

TEST_F(BunchFiguresTest, BumpsHoldTheWheelsAndSettleTheScales) {
  makeBunch(0, 200, 200, 4);
  makeBunch(1, 300, 200, 6);
  makeBunch(2, 100, 300, 1);
  makeBunch(3, 380, 300, 1);
  bunch(2)->m_partner = 3;
  bunch(3)->m_partner = 2;
  bunch(2)->m_vy = 5000;
  bunch(3)->m_vy = -5000;
  cGameBoard::bumpBunch(0, kPx, 0);
  cGameBoard::bumpBunch(1, kPx, 0);
  cGameBoard::bumpBunch(2, kPx, 0);
  EXPECT_TRUE(bunch(0)->m_hold);
  EXPECT_TRUE(bunch(1)->m_hold);
  EXPECT_EQ(bunch(2)->m_vy, 0);
  EXPECT_EQ(bunch(3)->m_vy, 0);
  EXPECT_EQ(bunch(2)->m_y, 300 * kPx - 5000);
  EXPECT_EQ(bunch(3)->m_targetY, 300 * kPx + 5000);
}

TEST_F(BunchFiguresTest, OnlySpecialShotsReleaseHangersAndTheLastSpecialHitDropsTheCluster) {
  StaticClass* s = getStatics();
  s->s_levelSpecialKind = 7;
  s->s_bubbleSprite = loadAnimatedSprite();
  makeBunch(0, 240, 120, 0);
  place(0, 0, 0, 1);
  place(0, 2, 0, 1, BUBBLE_FLAG_ITEM);
  place(0, -2, 0, 1, BUBBLE_FLAG_ITEM);
  place(0, 1, 0, 1);
  place(0, -1, 0, 1);
  cGame_CBubbleBunch* c = bunch(0);
  ASSERT_EQ(c->m_hangerCount, 2);
  // A plain colour only makes the cluster sink at its next update.
  cGameBoard::hitHanger(0, 1, 2);
  EXPECT_TRUE(c->m_pushPending);
  EXPECT_EQ(c->m_hangerCount, 2);
  c->m_pushPending = 0;
  // A bomb at the hook above the anchor makes the last item bubble the anchor and releases the
  // hanger that moved into the old anchor's column.
  const jint hits = s->s_statItemBunchHits;
  cGameBoard::hitHanger(0, -1, BUBBLE_KIND_BOMB);
  EXPECT_EQ(c->m_hangerCount, 1);
  EXPECT_EQ(s->s_statItemBunchHits, hits + 1);
  EXPECT_NE(c->m_anchor, nullptr);
  EXPECT_FALSE(c->m_anchor->m_flags & BUBBLE_FLAG_ITEM);
  // A piercing shot at the last hanger: the cluster hangs on; the next special hit drops it.
  cGameBoard::hitHanger(0, 0, BUBBLE_KIND_PIERCING);
  EXPECT_EQ(c->m_hangerCount, 0);
  EXPECT_TRUE(c->m_active);
  cGameBoard::hitHanger(0, -1, 7);
  EXPECT_FALSE(c->m_active);
  EXPECT_EQ(s->s_statItemBunchHits, hits + 3);
}

TEST_F(BunchFiguresTest, RingAndSignClustersTakeNoHangers) {
  makeBunch(0, 240, 200, 2);
  place(0, 0, 0, 3);
  place(0, 2, 0, 1, BUBBLE_FLAG_ITEM);
  EXPECT_EQ(bunch(0)->m_hangerCount, 0);
  for (jint d = 0; d < 6; ++d) EXPECT_NE(bunch(0)->extraActor(d), nullptr);
}

}  // namespace
