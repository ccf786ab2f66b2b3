// Pops with their delays and kinds, the pop bursts, drops and hangers.
#include <gtest/gtest.h>

#include "game/board/testing/board_fixture.h"

// These tests build small clusters on bunch 0, which SetUp places at (240, 100), and then drive
// the pop code directly. Most schedule a pop and call update on the one bubble concerned, so the
// timers of the others stay exactly as the pop left them; a few call detachFromBunch to test drops
// alone. The bubble placed first at (0, 0) becomes the anchor that holds the rest. Tests that loop
// over cases reset the pool and make the bunch again on each pass, while counters in the statics
// carry over unless a test clears them.
class PopDropTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    loadBoardSprites();
    makeBunch(0, 240, 100);
  }
  // Updates every live bubble once per frame until b has popped (or the frames run out).
  static jint framesUntilPopped(Bubble* b, jint limit = 50) {
    // The result counts updates from 1, and -1 means the limit ran out. live() is read on each
    // step because an update may change the list.
    for (jint f = 1; f <= limit; ++f) {
      for (jint i = 0; i < live(); ++i) cGameBoard::liveBubble(i)->update();
      if (b->isPopping()) return f;
    }
    return -1;
  }
};

TEST_F(PopDropTest, PopDelaysComeInSixteenthsOfASecondAndOnlyEverComeForward) {
  Bubble* b = place(0, 0, 0, 1);
  b->schedulePop(1, false);
  EXPECT_EQ(b->m_popTimer, 62);
  b->schedulePop(3, false);
  EXPECT_EQ(b->m_popTimer, 62);
  // Clearing the timer to -1 lets the longer delay in; with 62 still pending, 437 would be
  // refused.
  b->m_popTimer = -1;
  b->schedulePop(7, false);
  EXPECT_EQ(b->m_popTimer, 437);
  b->schedulePop(0, false);
  EXPECT_EQ(b->m_popTimer, 0);
  EXPECT_EQ(framesUntilPopped(b), 1);  // due now: pops at its next update
  Bubble* never = place(0, 2, 0, 1, BUBBLE_FLAG_NEVER_POPS);
  never->schedulePop(0, false);
  EXPECT_EQ(never->m_popTimer, -1);
}

TEST_F(PopDropTest, AHolderKeepsItsPlaceOutsideBossLevels) {
  for (jint script : {1, 3}) {
    cGameBoard::resetBubblePool();
    makeBunch(0, 240, 100);
    getStatics()->s_levelScript = script;
    place(0, 0, 0, 1);
    Bubble* h = place(0, 1, 0, 2, BUBBLE_FLAG_HOLDER);
    h->schedulePop(0, false);
    h->update();
    EXPECT_EQ(h->isPopping(), script == 3);
    // A refused pop puts the timer back to -1, while a pop that goes through leaves it at the 0
    // that triggered it.
    EXPECT_EQ(h->m_popTimer, script == 3 ? 0 : -1);
  }
}

TEST_F(PopDropTest, BombsSetOffTheirNeighboursOneAfterAnother) {
  // Delays follow the direction order 0 to 5. For the bomb at (0, -2), the right cell gets 1, the
  // left cell 2 and (0, -1) 3; the holder at (-1, -1) uses up no number. The line bomb counts each
  // side separately.
  struct Case {
    const char* name;
    jint kind;
    std::vector<std::pair<jint, jint>> cells;  // (col, row) of plain bubbles around (0, -2)
    std::vector<jint> delays;                  // their pop delays after the bomb's pop
  } cases[] = {
      {"bomb, a holder skipped", BUBBLE_KIND_BOMB, {{1, -2}, {0, -1}, {-1, -2}, {-1, -1}}, {1, 3, 2, -1}},
      {"row line bomb", BUBBLE_KIND_LINE_ROW, {{1, -2}, {2, -2}, {-1, -2}}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameBoard::resetBubblePool();
    makeBunch(0, 240, 100);
    // The anchor goes in first so that the bomb is not the anchor; detaching an anchor drops the
    // whole cluster.
    place(0, 0, 0, 1);
    Bubble* bomb = place(0, 0, -2, c.kind);
    std::vector<Bubble*> around;
    for (size_t k = 0; k < c.cells.size(); ++k) {
      // A negative expected delay marks the bubble to be placed as a holder, whose timer must stay
      // at -1.
      const bool holder = c.delays[k] < 0;
      around.push_back(place(0, c.cells[k].first, c.cells[k].second, 2, holder ? BUBBLE_FLAG_HOLDER : 0));
    }
    bomb->schedulePop(0, false);
    bomb->update();
    ASSERT_TRUE(bomb->isPopping());
    for (size_t k = 0; k < around.size(); ++k) {
      EXPECT_EQ(around[k]->m_popTimer, c.delays[k] < 0 ? -1 : c.delays[k] * 1000 / 16) << k;
    }
    EXPECT_EQ(getStatics()->s_statSpecialPops, 1);
    // Resetting the pool is not relied on to clear this counter, and the next case expects 1
    // again.
    getStatics()->s_statSpecialPops = 0;
  }
}

TEST_F(PopDropTest, APaintBubbleRecoloursTheSectorItWasMovingInto) {
  Bubble* paint = place(0, 0, 0, BUBBLE_KIND_PAINT + 4);
  // These five cells are the ones the sector table should give for a move up and to the right, the
  // last of six sectors. They are found although the paint bubble is the anchor, because painting
  // comes before its detach drops the cluster.
  std::vector<Bubble*> sector5 = {place(0, 0, 1, 1), place(0, 1, 0, 1), place(0, 1, 1, 1),
                                  place(0, 0, 2, 1), place(0, 2, 0, 1)};
  Bubble* outside = place(0, -1, 0, 1);
  // Moving up and to the right.
  paint->m_impactVx = 300 << 16;
  paint->m_impactVy = -300 << 16;
  paint->schedulePop(0, false);
  paint->update();
  for (Bubble* b : sector5) EXPECT_EQ(b->m_kind, 4);
  EXPECT_EQ(outside->m_kind, 1);
}

TEST_F(PopDropTest, PopBurstsAreCountedBackWhenTheyEndEvenWithAFullQueue) {
  std::vector<jint> filler;
  for (jint i = 0; i < EVENT_QUEUE_MAX; ++i) filler.push_back(100 + i);
  // With the queue full, an end event could not get in, so the count can return to 0 only if the
  // actor counts its own end.
  setQueue(filler);
  Bubble* big = place(0, 0, 0, 2, BUBBLE_FLAG_BIG);
  big->schedulePop(0, false);
  big->update();
  // Only the centre burst is counted; the six around it are for show and carry no end event.
  EXPECT_EQ(getStatics()->s_popBurstsActive, 1);
  jint bursts = 0;
  for (cActor* a = cActor::listHead(1); a; a = a->m_next) ++bursts;
  EXPECT_EQ(bursts, 7);  // a big bubble shows seven
  for (int f = 0; f < 20; ++f) {
    cActor::updateAll();
    cGameEvents::consumePopEndEvents();
  }
  EXPECT_EQ(getStatics()->s_popBurstsActive, 0);
  EXPECT_FALSE(cGameBoard::isPopBurstActive());
}

TEST_F(PopDropTest, PoppingTheLinkDropsTheBranchAndScoresWhatWasNotPopping) {
  getStatics()->s_score = 0;
  place(0, 0, 0, 1);
  Bubble* link = place(0, 0, -1, 2);
  Bubble* b1 = place(0, 0, -2, 3);
  Bubble* b2 = place(0, 1, -3, 4);
  b2->schedulePop(5, false);  // already going: drops without points
  link->schedulePop(0, false);
  link->update();
  EXPECT_EQ(b1->m_bunch, BUNCH_DETACHED);
  EXPECT_TRUE(b1->m_flags & BUBBLE_FLAG_FALLING);
  // A dropped bubble gets a pop delay of 2 to 7 sixteenths, which is 125 to 437 ms.
  EXPECT_GE(b1->m_popTimer, 2 * 1000 / 16);
  EXPECT_LE(b1->m_popTimer, 7 * 1000 / 16);
  EXPECT_EQ(b2->m_bunch, BUNCH_DETACHED);
  // All 200 points and the one counted drop come from b1. The link adds no points by popping here,
  // and b2 had a pop pending before it fell.
  EXPECT_EQ(getStatics()->s_score, 200);
  EXPECT_EQ(getStatics()->s_statBubblesDropped, 1);
  EXPECT_EQ(cGameBoard::bunch(0)->m_count, 1);
}

TEST_F(PopDropTest, DetachingTheAnchorDropsTheWholeClusterAndAShellVanishes) {
  Bubble* anchor = place(0, 0, 0, 1);
  Bubble* other = place(0, 1, 0, 2);
  // Detaching is called without a pop or breakBunch, which shows that removing the anchor is
  // enough to drop the rest and make the bunch inactive.
  anchor->detachFromBunch();
  EXPECT_EQ(other->m_bunch, BUNCH_DETACHED);
  EXPECT_FALSE(cGameBoard::bunch(0)->m_active);
  EXPECT_EQ(getStatics()->s_bubblesInBunches, 0);

  makeBunch(1, 240, 100);
  place(1, 0, 0, 1);
  Bubble* shell = place(1, 1, 0, BUBBLE_KIND_EMPTY_SHELL);
  shell->detachFromBunch();
  EXPECT_TRUE(shell->isPopping());
  EXPECT_FALSE(shell->m_flags & BUBBLE_FLAG_FALLING);
}

// A cluster may carry any number of hangers: each keeps its column and actor.
TEST_F(PopDropTest, EveryHangerOfAClusterIsKept) {
  cGame_CBubbleBunch* c = cGameBoard::bunch(0);
  c->m_type = 0;
  for (jint col = 0; col < 4; ++col) place(0, col, 0, 1, BUBBLE_FLAG_ITEM);
  ASSERT_EQ(c->m_hangerCount, 4);
  for (jint h = 0; h < 4; ++h) {
    EXPECT_EQ((*c->m_hangerCols)[h], h);
    EXPECT_NE(c->extraActor(h), nullptr);
  }
  // Column 3 lies at 240 + 3 * 37 = 351, and the point tested is 30 to the right of it and 80
  // above the row.
  EXPECT_TRUE(cGameBoard::findHangerAt((240 + 3 * 37 + 30) << 16, (100 - 80) << 16));
  EXPECT_EQ(getStatics()->s_hangerHitIndex, 3);
  cGameBoard::removeItemAtColumn(c->bubbleAt(1), false);
  EXPECT_EQ(c->m_hangerCount, 3);
  EXPECT_EQ((*c->m_hangerCols)[1], 3);  // the last took its place
}

TEST_F(PopDropTest, FifteenBubblesDroppedAtOnceEarnTheirAwardOutsideLevelType2) {
  StaticClass* s = getStatics();
  if (!s->s_awards) s->s_awards = newIntArray(25);
  // Level type 2 must come first: the awards are not cleared between passes, so the award earned
  // under type 0 would spoil the check for 0.
  for (jint levelType : {2, 0}) {
    SCOPED_TRACE(levelType);
    s->s_levelType = levelType;
    cGameBoard::resetBubblePool();
    makeBunch(0, 100, 100);
    place(0, 0, 0, 1);
    Bubble* link = place(0, 1, 0, 2);
    // Columns 2 to 16 make exactly fifteen bubbles, all joined to the anchor only through the link
    // at column 1.
    for (jint col = 2; col < 17; ++col) place(0, col, 0, 3);
    link->detachFromBunch();
    // Detaching a bubble that is not the anchor leaves the others in the bunch; breakBunch then
    // finds those cut off and drops them together.
    cGameBoard::breakBunch(0);
    EXPECT_EQ(s->s_statBubblesDropped, 15);
    EXPECT_EQ((*s->s_awards)[5], levelType == 2 ? 0 : 1);
    s->s_statBubblesDropped = 0;
  }
}
