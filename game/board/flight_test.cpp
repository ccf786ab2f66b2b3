// The shot's flight at 800 px/s with wall bounces, contact and the cell it lands in, and the
// dead line.
#include <gtest/gtest.h>

#include "game/board/testing/board_fixture.h"

// The fixture's shoot() starts a loose bubble from whole-pixel values, makeBunch() and place()
// build the cluster it meets, and the tests then call update() by hand, once per frame. Results
// are read from the bubble and from shared statics, so a looped case has to put back what the case
// before it left there.
class FlightTest : public BoardFixture {};

namespace {

// Where an unbounded straight flight folds back into the field between the walls.
jint folded(jlong x) {
  // The limits are 16.16 in 64 bits, so that doubling a wall position and a long unfolded flight
  // both fit.
  const jlong l = (jlong)BoardFixture::kLeftWall << 16, r = (jlong)BoardFixture::kRightWall << 16;
  while (x < l || x > r) x = x < l ? 2 * l - x : 2 * r - x;
  return (jint)(x >> 16);
}

}  // namespace

TEST_F(FlightTest, ShotsFlyInEightStepsPerFrameAndBounceOffTheWalls) {
  struct Case {
    const char* name;
    // bounces is how often the path meets a wall, but the checks below use it just as zero or not
    // zero.
    jint x, vx, vy, frames, bounces;
  } cases[] = {
      {"straight up", 240, 0, -800, 5, 0},
      {"left along the floor", 100, -800, 0, 3, 1},
      {"right into the wall", 400, 800, 0, 4, 1},
      {"up-left at 3-4-5", 100, -480, -640, 5, 1},
      {"up-right at 3-4-5", 380, 480, -640, 9, 1},
      {"shallow left, twice", 240, -780, -177, 40, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameBoard::resetBubblePool();
    getStatics()->s_statWallBounces = 0;
    Bubble* b = shoot(0, c.x, 600, c.vx, c.vy);
    // The rounding of the integer divisions has to be kept step by step: 800 px/s is 52428800 in
    // 16.16, / 1000 gives 52428, and * 40 / 8 gives 262140, slightly under 4 px. Cancelling the
    // factors would shift the expected pixels on long flights.
    const jint stepX = ((b->m_vx / 1000) * 40) / 8, stepY = ((b->m_vy / 1000) * 40) / 8;
    for (jint f = 0; f < c.frames; ++f) b->update();
    EXPECT_EQ(b->m_px, folded((jlong)(c.x << 16) + (jlong)stepX * 8 * c.frames));
    EXPECT_EQ(b->m_py, (jint)(((jlong)(600 << 16) + (jlong)stepY * 8 * c.frames) >> 16));
    EXPECT_EQ(getStatics()->s_statWallBounces, c.bounces ? 1 : 0);  // the first bounce counts
    EXPECT_EQ((bool)(b->m_flags & BUBBLE_FLAG_BOUNCED), c.bounces > 0);
    EXPECT_EQ(b->m_bunch, BUNCH_LOOSE);
  }
}

TEST_F(FlightTest, StepsDependOnTheFrameTimeAndAShotOffScreenIsLost) {
  getStatics()->s_frameMs = 1000;
  Bubble* b = shoot(0, 240, 400, 0, -800);
  b->update();
  EXPECT_EQ(b->m_py, 400 - 800);  // 200 steps of 4 px, still flying this frame
  b->update();
  EXPECT_TRUE(b->isPopping());
  EXPECT_EQ(getStatics()->s_shotsLostCount, 1);
  EXPECT_TRUE(getStatics()->s_shotLostFlag);
}

TEST_F(FlightTest, AShotLandsInTheCellOnItsSideOfTheTouchedBubble) {
  struct Case {
    const char* name;
    // With the touched bubble at (240, 100), cell (0, -1) lies 18.5 px left and 33 px below, cell
    // (1, -1) 18.5 px right and 33 px below, and cell (1, 0) 37 px right. A shot exactly below
    // therefore goes to the left one.
    jint x, y, vx, vy, col, row;
  } cases[] = {
      {"from below", 240, 400, 0, -800, 0, -1},
      {"from below right", 262, 400, 0, -800, 1, -1},
      {"from the right", 420, 100, -800, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameBoard::resetBubblePool();
    makeBunch(0, 240, 100);
    Bubble* anchor = place(0, 0, 0, 3);
    Bubble* shot = shoot(1, c.x, c.y, c.vx, c.vy);
    for (int f = 0; f < 30 && shot->m_bunch == BUNCH_LOOSE; ++f) shot->update();
    ASSERT_EQ(shot->m_bunch, 0);
    EXPECT_EQ(getStatics()->s_contactBubble, anchor);
    EXPECT_EQ(shot->m_col, c.col);
    EXPECT_EQ(shot->m_row, c.row);
    EXPECT_TRUE(queuedEvent(EVENT_SHOT_LANDED));
    EXPECT_EQ(getStatics()->s_holdTimerMs, 500);
    // Takes the event out of the queue, so that the next case can see just its own landing.
    cGameEvents::takeEvent(EVENT_SHOT_LANDED);
  }
}

TEST_F(FlightTest, AHangingClusterLetsAShotFromAbovePassItsTopRow) {
  makeBunch(0, 240, 300, 0);
  place(0, 0, 0, 3, BUBBLE_FLAG_ITEM);  // a hanger keeps the hook exception on
  ASSERT_EQ(cGameBoard::bunch(0)->m_hangerCount, 1);
  Bubble* shot = shoot(1, 240, 200, 0, 800);  // falling onto it from above
  EXPECT_FALSE(cGameBoard::findContact(240 << 16, 272 << 16, 0, 4 << 16));
  getStatics()->s_contactBubble = nullptr;
  (void)shot;
  // Without hangers left the same approach is a contact.
  cGame_CBubbleBunch* c = cGameBoard::bunch(0);
  // The bubble stays in its cell and the count alone is changed, which ties the different answer
  // to the hangers.
  c->m_hangerCount = 0;
  EXPECT_TRUE(cGameBoard::findContact(240 << 16, 272 << 16, 0, 4 << 16));
  // A step shorter than a pixel finds nothing.
  EXPECT_FALSE(cGameBoard::findContact(240 << 16, 272 << 16, 0x8000, 0x8000));
}

TEST_F(FlightTest, APiercingShotPopsWhatItBrushesAndNeverLands) {
  makeBunch(0, 240, 100);
  Bubble* a = place(0, 0, 0, 2);
  Bubble* shot = shoot(BUBBLE_KIND_PIERCING, 240, 300, 0, -800);
  // Twelve frames of about 32 px carry the shot from y 300 to about -84, well past the bubble at y
  // 100.
  for (int f = 0; f < 12; ++f) shot->update();
  EXPECT_EQ(shot->m_bunch, BUNCH_LOOSE);
  EXPECT_GE(a->m_popTimer, 0);
}

TEST_F(FlightTest, TheDeadLineEndsTheRoundOnceAndRestsWhileHeld) {
  makeBunch(0, 240, kDeadLine + 1);
  Bubble* b = place(0, 0, 0, 1);
  getStatics()->s_holdTimerMs = 100;
  b->update();
  EXPECT_FALSE(queuedEvent(EVENT_LEVEL_LOST));
  getStatics()->s_holdTimerMs = 0;
  b->update();
  b->update();
  EXPECT_EQ(queued(), std::vector<jint>{EVENT_LEVEL_LOST});
  cGameEvents::takeEvent(EVENT_LEVEL_LOST);
  // The earlier event has been taken, so this shows that the finished round itself keeps a new one
  // from being queued.
  getStatics()->s_roundOver = 1;
  b->update();
  EXPECT_FALSE(queuedEvent(EVENT_LEVEL_LOST));
}
