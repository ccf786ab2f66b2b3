// The landing's match and its score, the landing's reactions by kind, and the cross-cluster rule.
#include <gtest/gtest.h>

#include "game/board/testing/board_fixture.h"

class MatchTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    makeBunch(0, 240, 100);
  }
  // A shot of kind landed directly beside hit in direction dir.
  static Bubble* land(jint kind, Bubble* hit, jint dir) {
    Bubble* shot = cGameBoard::allocBubble();
    shot->m_kind = kind;
    shot->m_x = hit->m_x;
    shot->m_y = hit->m_y + (30 << 16);
    shot->syncPixelPos();
    getStatics()->s_contactBubble = hit;
    cGameBoard::onShotContact(shot, hit, hit->m_bunch, dir, 0, 0);
    return shot;
  }
  static jint scheduled() {
    jint n = 0;
    for (jint i = 0; i < live(); ++i) n += cGameBoard::liveBubble(i)->m_popTimer >= 0;
    return n;
  }
};

TEST_F(MatchTest, GroupsOfThreeOrMorePopOutwardAndScore) {
  struct Case {
    const char* name;
    std::vector<jint> row;  // kinds of cells (0,0), (1,0), ... along row 0
    jint shot, best, popped, score;
  } cases[] = {
      {"three of a colour", {2, 2}, 2, 0, 3, 300 + 200 + 600},
      {"two only", {2, 5}, 2, 0, 0, 0},
      {"five with a best of three", {1, 1, 1, 1}, 1, 3, 5, 500 + 200 + 400},
      {"a wildcard joins both sides", {1, BUBBLE_KIND_WILDCARD, 1}, 1, 9, 4, 400 + 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameBoard::resetBubblePool();
    makeBunch(0, 240, 100);
    getStatics()->s_score = 0;
    getStatics()->s_bestGroupSize = c.best;
    Bubble* first = nullptr;
    for (size_t k = 0; k < c.row.size(); ++k) {
      Bubble* b = place(0, (jint)k, 0, c.row[k]);
      if (!first) first = b;
    }
    land(c.shot, first, 2);
    EXPECT_EQ(scheduled(), c.popped);
    EXPECT_EQ(getStatics()->s_score, c.score);
  }
}

TEST_F(MatchTest, TheMatchedGroupPopsInTheOrderTheWalkReachedIt) {
  Bubble* a = place(0, 0, 0, 4);
  Bubble* b = place(0, 1, 0, 4);
  Bubble* shot = land(4, a, 2);
  EXPECT_EQ(shot->m_popTimer, 0);
  EXPECT_EQ(a->m_popTimer, 1000 / 16);
  EXPECT_EQ(b->m_popTimer, 2 * 1000 / 16);
  EXPECT_EQ(getStatics()->s_popStreak, 1);
}

TEST_F(MatchTest, ALostRoundStillPopsButScoresNothing) {
  getStatics()->s_roundOver = 1;
  Bubble* a = place(0, 0, 0, 4);
  place(0, 1, 0, 4);
  land(4, a, 2);
  EXPECT_EQ(scheduled(), 3);
  EXPECT_EQ(getStatics()->s_score, 0);
}

// A bubble of another cluster joins a match only while it sits in that cluster; one falling past
// does not turn a pair into a group.
TEST_F(MatchTest, OnlyAClusterBubbleOfAnotherClusterJoinsTheMatch) {
  makeBunch(1, 400, 100);
  place(1, 0, 0, 0);
  Bubble* other = place(1, 1, 0, 6);
  Bubble* a = place(0, 0, 0, 6);
  // 'other' close to the shot's cell, as a neighbouring cluster's bubble would be.
  other->m_x = a->m_x + (30 << 16);
  other->m_y = a->m_y + (40 << 16);
  other->m_bunch = BUNCH_DETACHED;
  other->m_flags |= BUBBLE_FLAG_FALLING;
  land(6, a, 2);
  EXPECT_EQ(scheduled(), 0);
  cGameBoard::resetBubblePool();
  makeBunch(0, 240, 100);
  makeBunch(1, 400, 100);
  place(1, 0, 0, 0);
  other = place(1, 1, 0, 6);
  a = place(0, 0, 0, 6);
  other->m_x = a->m_x + (30 << 16);
  other->m_y = a->m_y + (40 << 16);
  land(6, a, 2);
  EXPECT_EQ(scheduled(), 3);
}

TEST_F(MatchTest, ALandingSetsOffTheSpecialsBesideIt) {
  struct Case {
    const char* name;
    jint kind, shot;
    jint kindAfter;  // the neighbour's kind after the landing
    bool popScheduled;
  } cases[] = {
      {"bomb", BUBBLE_KIND_BOMB, 0, BUBBLE_KIND_BOMB, true},
      {"line bomb", BUBBLE_KIND_LINE_ROW, 0, BUBBLE_KIND_LINE_ROW, true},
      {"paint", BUBBLE_KIND_PAINT + 3, 0, BUBBLE_KIND_PAINT + 3, true},
      {"popup", 37, 0, 37, true},
      {"pop on touch", BUBBLE_KIND_POP_ON_TOUCH, 0, BUBBLE_KIND_POP_ON_TOUCH, true},
      {"walker", BUBBLE_KIND_WALKER + 2, 0, BUBBLE_KIND_WALKER + 2, true},
      {"walker under a bomb shot", BUBBLE_KIND_WALKER + 2, BUBBLE_KIND_BOMB, BUBBLE_KIND_WALKER + 2, false},
      {"sealed container", BUBBLE_KIND_CONTAINER_SEALED, 0, BUBBLE_KIND_CONTAINER, false},
      {"wildcard takes the colour", BUBBLE_KIND_WILDCARD, 5, 5, false},
      {"colour bomb", BUBBLE_KIND_COLOUR_BOMB + 3, 0, BUBBLE_KIND_COLOUR_BOMB + 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameBoard::resetBubblePool();
    makeBunch(0, 240, 100);
    Bubble* n = place(0, 0, 0, c.kind);
    Bubble* far = place(0, 3, 0, 3);  // colour 3, for the colour bomb
    land(c.shot, n, 2);
    EXPECT_EQ(n->m_kind, c.kindAfter);
    EXPECT_EQ(n->m_popTimer >= 0, c.popScheduled);
    if (c.kind == BUBBLE_KIND_COLOUR_BOMB + 3) {
      EXPECT_GE(far->m_popTimer, 0);
    }
  }
}

TEST_F(MatchTest, AnOpenedContainerLeavesAShellAndReleasesItsObject) {
  Bubble* anchor = place(0, 0, 0, 1);
  Bubble* box = place(0, 1, 0, BUBBLE_KIND_CONTAINER);
  Bubble* shot = land(2, box, 1);
  EXPECT_EQ(box->m_kind, BUBBLE_KIND_EMPTY_SHELL);
  EXPECT_TRUE(box->isPopping());
  EXPECT_EQ(box->m_bunch, BUNCH_DETACHED);
  EXPECT_TRUE(queuedEvent(EVENT_HIDE_LAUNCHER));
  // The shot hung only on the container: with it gone the shot falls too.
  EXPECT_EQ(shot->m_bunch, BUNCH_DETACHED);
  EXPECT_EQ(anchor->m_bunch, 0);
}

TEST_F(MatchTest, AMatchNudgesAHangingClusterAwayFromTheTouchedBubble) {
  cGame_CBubbleBunch* c = cGameBoard::bunch(0);
  c->m_type = 0;
  Bubble* a = place(0, 0, 0, 2);
  Bubble* b = place(0, 1, 0, 2);
  land(2, b, 2);
  EXPECT_EQ(c->m_targetX, (240 - 12) << 16);
  // A quarter of the origin's offset from the touched bubble (37 px to its left), as a velocity.
  EXPECT_EQ(c->m_vx, (jint)((jint)(-37 * 65536) >> 2));
  (void)a;
}

TEST_F(MatchTest, TheThirdBigGroupOfALevelEarnsItsAwardOnce) {
  StaticClass* s = getStatics();
  if (!s->s_awards) s->s_awards = newIntArray(25);
  for (jint levelType : {2, 0}) {
    SCOPED_TRACE(levelType);
    s->s_levelType = levelType;
    s->s_statBigMatches = 0;
    s->s_popupOpen = 0;
    for (int group = 0; group < 3; ++group) {
      cGameBoard::resetBubblePool();
      makeBunch(0, 240, 100);
      Bubble* first = place(0, 0, 0, 5);
      for (jint col = 1; col < 4; ++col) place(0, col, 0, 5);
      land(5, first, 2);
    }
    EXPECT_EQ((*s->s_awards)[2], levelType == 2 ? 0 : 1);
    EXPECT_EQ((bool)s->s_popupOpen, levelType != 2);
  }
}
