// The pool, the cells with their links, and the spatial grid.
#include <gtest/gtest.h>

#include "game/board/testing/board_fixture.h"

class PoolGridTest : public BoardFixture {};

TEST_F(PoolGridTest, ExhaustedPoolAnswersNullAndReleaseKeepsTheListPacked) {
  for (jint i = 0; i < BUBBLE_POOL_SIZE; ++i) ASSERT_NE(cGameBoard::allocBubble(), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cGameBoard::allocBubble(), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("all 170 bubbles are in use"), std::string::npos);
  EXPECT_EQ(live(), BUBBLE_POOL_SIZE);

  cGameBoard::resetBubblePool();
  Bubble* a = cGameBoard::allocBubble();
  cGameBoard::allocBubble();
  Bubble* c = cGameBoard::allocBubble();
  a->m_kind = BUBBLE_KIND_POP_ON_TOUCH;
  c->m_kind = BUBBLE_KIND_POP_ON_TOUCH;
  cGameBoard::releaseBubble(a->m_poolIndex);
  EXPECT_EQ(cGameBoard::liveBubble(0), c);
  EXPECT_EQ(cGameBoard::liveBubble(2), a);
  EXPECT_EQ(live(), 2);
  cGameBoard::releaseBubble(c->m_poolIndex);
  EXPECT_EQ(queued(), std::vector<jint>{EVENT_POP_ON_TOUCH_GONE});  // once for both
  EXPECT_EQ(a->m_x, -1000 * 65536);
  EXPECT_EQ(a->m_cellX, -1);
  cGameBoard::releaseBubble(-1);  // no bubble: nothing
  EXPECT_EQ(live(), 1);
}

TEST_F(PoolGridTest, ShuffleOfTwoAlwaysSwaps) {
  Bubble* a = cGameBoard::allocBubble();
  Bubble* b = cGameBoard::allocBubble();
  cGameBoard::shuffleLiveBubbles();
  EXPECT_EQ(cGameBoard::liveBubble(0), b);
  EXPECT_EQ(cGameBoard::liveBubble(1), a);
}

TEST_F(PoolGridTest, HelpersMeasureInWholePixels) {
  Bubble* b = cGameBoard::allocBubble();
  b->m_px = -18;
  b->m_py = 28;
  EXPECT_TRUE(b->overlapsRect(0, 0, 10, 10));
  b->m_px = -19;
  b->m_py = 0;
  EXPECT_FALSE(b->overlapsRect(0, 0, 10, 10));
  b->m_px = b->m_py = 0;
  EXPECT_FALSE(b->isWithinContact(36, 0));
  EXPECT_TRUE(b->isWithinContact(35, 0));
}

TEST_F(PoolGridTest, CellsLieOnTheHexGridAndPlacementsLinkBothWays) {
  makeBunch(0, 240, 100);
  struct Case { jint col, row, dx, dy; } cases[] = {{1, 0, 37, 0}, {0, 1, 18, -33}, {0, -1, -19, 33},
                                                    {-2, 1, -56, -33}};
  for (const Case& c : cases) {
    cGameBoard::cellToPos(0, c.col, c.row, true, true);
    EXPECT_EQ(getStatics()->s_cellPosX, (240 + c.dx) << 16) << c.col << "," << c.row;
    EXPECT_EQ(getStatics()->s_cellPosY, (100 + c.dy) << 16) << c.col << "," << c.row;
  }
  Bubble* anchor = place(0, 0, 0, 1);
  Bubble* right = place(0, 1, 0, 2);
  Bubble* far = place(0, 3, 0, 2);
  EXPECT_EQ(cGameBoard::bunch(0)->m_anchor, anchor);
  EXPECT_TRUE(anchor->m_flags & BUBBLE_FLAG_ANCHOR);
  EXPECT_EQ(anchor->neighbour(0), right);
  EXPECT_EQ(right->neighbour(3), anchor);
  for (jint d = 0; d < 6; ++d) EXPECT_EQ(far->neighbour(d), nullptr);
  // An occupied cell sends the bubble to the occupant's first free direction from 0.
  Bubble* extra = place(0, 0, 0, 3);
  EXPECT_EQ(extra->m_col, 1 + 0);  // direction 0 of (0,0) holds (1,0): on to direction 1
  EXPECT_EQ(extra->m_row, -1);
  // A bubble flagged as the anchor takes the role wherever it is put.
  Bubble* flagged = cGameBoard::allocBubble();
  flagged->m_flags |= BUBBLE_FLAG_ANCHOR;
  cGameBoard::putBubbleInCell(flagged, 0, 2, -1);
  cGameBoard::putBubbleInCell(nullptr, 0, 5, 5);  // nothing
  EXPECT_EQ(cGameBoard::bunch(0)->m_count, 5);
  EXPECT_EQ(cGameBoard::bunch(0)->m_anchor, flagged);
}

TEST_F(PoolGridTest, TypeTwoAnchorBringsItsRingWhileThePoolLasts) {
  for (jint i = 0; i < BUBBLE_POOL_SIZE - 4; ++i) cGameBoard::allocBubble();
  makeBunch(0, 240, 200, 2);
  cGameBoard::bunch(0)->m_colourA = 3;
  cGameBoard::bunch(0)->m_colourB = 5;
  place(0, 0, 0, 1);
  cGame_CBubbleBunch* c = cGameBoard::bunch(0);
  ASSERT_EQ(c->m_count, 4);  // the anchor and three ring bubbles
  for (jint k = 1; k < 4; ++k) {
    Bubble* r = c->bubbleAt(k);
    EXPECT_TRUE(r->m_flags & BUBBLE_FLAG_RING);
    EXPECT_EQ(r->m_kind, (k - 1) & 1 ? 5 : 3);
  }
}

TEST_F(PoolGridTest, ABucketIsGivenUpOnlyByTheBubbleItHolds) {
  makeBunch(0, 240, 100);
  Bubble* first = place(0, 0, 0, 1);
  Bubble* second = cGameBoard::allocBubble();
  second->m_kind = 2;
  cGameBoard::putBubbleInCell(second, 0, 1, 0);
  // Moved onto the first one's bucket: the later filing wins the bucket.
  second->m_x = first->m_x + (3 << 16);
  second->m_y = first->m_y;
  second->updateSpatialCell();
  EXPECT_EQ(cGameBoard::spatialBucket(first->m_cellX, first->m_cellY), second);
  // The first bubble leaving that bucket must not take the second one with it.
  first->m_x += 40 << 16;
  first->updateSpatialCell();
  EXPECT_EQ(cGameBoard::spatialBucket(second->m_cellX, second->m_cellY), second);
  EXPECT_TRUE(cGameBoard::querySpatialGrid(second->m_cellX, second->m_cellY, 2));
  EXPECT_EQ(cGameBoard::spatialHit(0), second);
  // A bubble at x = 0 has no bucket.
  second->m_x = 0;
  second->updateSpatialCell();
  EXPECT_EQ(second->m_cellX, -1);
}

TEST_F(PoolGridTest, FreeCellsStayBelowTheOriginAndInsideTheWalls) {
  makeBunch(0, 30, 100);
  Bubble* b = place(0, 0, 0, 1);
  EXPECT_FALSE(cGameBoard::isCellFreeForAttach(b, 5, false));  // above the origin
  EXPECT_FALSE(cGameBoard::isCellFreeForAttach(b, 3, false));  // beyond the left wall
  EXPECT_TRUE(cGameBoard::isCellFreeForAttach(b, 1, false));
  EXPECT_FALSE(cGameBoard::isCellFreeForAttach(b, 9, false));  // no such direction
}

// Indices that come from level data or play are checked: a bad one is logged or ignored and
// changes nothing.
TEST_F(PoolGridTest, BadIndicesChangeNothing) {
  makeBunch(0, 240, 100);
  Bubble* a = place(0, 0, 0, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cGameBoard::createBubbleAt(1, 10, 0, 0, 0), nullptr);
  EXPECT_EQ(cGameBoard::createBubbleAt(1, -3, 0, 0, 0), nullptr);
  Bubble* b = cGameBoard::allocBubble();
  cGameBoard::putBubbleInCell(b, 42, 0, 0);
  EXPECT_EQ(b->m_bunch, BUNCH_LOOSE);
  cGameBoard::releaseBubble(999);
  cGameBoard::addBubbleLine(99, 0, 0, 0, 5, -1);
  cGameBoard::attachShotBeside(b, a, 7);
  EXPECT_EQ(a->neighbour(7), nullptr);
  a->setNeighbour(-1, b);
  cGameBoard::onShotContact(b, a, 0, 9, 0, 0);  // a direction outside 0..5 is taken as 0
  EXPECT_EQ(b->m_bunch, 0);
  cGameBoard::dropBunch(11, false);
  cGameBoard::breakBunch(-1);
  cGameBoard::nudgeBunch(10, 1, 1, 1, 1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("no cluster 10"), std::string::npos);
  EXPECT_NE(log.find("no bubble 999"), std::string::npos);
  EXPECT_NE(log.find("no row template 99"), std::string::npos);
  EXPECT_NE(log.find("direction 9"), std::string::npos);
  EXPECT_EQ(live(), 2);
}
