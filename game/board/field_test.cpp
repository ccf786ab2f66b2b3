// The field update's order, the colour events, waves and the census; the paint of the board, and
// a round played headless from injected shots to a win and to a loss.
#include <gtest/gtest.h>

#include <string>

#include "game/board/testing/board_fixture.h"
#include "platform/desktop/screenshot.h"

class FieldTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    loadBoardSprites();
  }
  // The board of the picture: a hanging cluster of mixed colours with a holder.
  static void setUpPictureBoard() {
    // The origin is the cell of row 0, column 0; rows count downwards as negative numbers.
    makeBunch(0, 240, 60);
    for (jint row = 0; row > -5; --row) {
      for (jint col = -8; col <= 8; ++col) {
        // Cells are 37 px wide and each row shifts by half a cell. Column 2 of row -2 lies at 240
        // + 2 * 37 / 2 = 277, inside the limits, so the holder is placed.
        const jint x = 240 + (2 * col + row) * 37 / 2;
        if (x < 40 || x > 440) continue;
        // Adding 14 keeps the colour index from going negative: column -8 in row 0 gives 6.
        place(0, col, row, (col - row * 3 + 14) % 7, (col == 2 && row == -2) ? BUBBLE_FLAG_HOLDER : 0);
      }
    }
  }
};

// No bubble may move here, since each moved one would add to s_updateStart and spoil the expected
// 13 % 10 = 3.
TEST_F(FieldTest, UpdatesStartFromARotatingIndexAndWrap) {
  makeBunch(0, 100, 100);
  for (jint k = 0; k < 10; ++k) place(0, k, 0, k % 7)->m_wobbleLeft = 0;
  getStatics()->s_updateStart = 13;
  // Each bubble's look step counts the updates; a delay marks the first one reached.
  for (jint i = 0; i < 10; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    b->m_lookStep = 9;
    b->m_lookDelay = 1;
  }
  cGameBoard::updateField();
  EXPECT_EQ(getStatics()->s_updateStart, 3);
  // All ten delays must have run from 1 to 0, which shows that the walk from index 3 wraps round
  // to indices 0 to 2.
  for (jint i = 0; i < 10; ++i) EXPECT_EQ(cGameBoard::liveBubble(i)->m_lookDelay, 0) << i;
}

// The flag is set by hand to stand for a finished pop. The released bubble can still be read
// afterwards because its storage belongs to the pool.
TEST_F(FieldTest, RemovedBubblesGoBackToThePoolAtTheNextUpdate) {
  makeBunch(0, 240, 100);
  place(0, 0, 0, 1);
  Bubble* b = place(0, 1, 0, 2);
  b->m_flags |= BUBBLE_FLAG_POPPING;
  cGameBoard::updateField();
  EXPECT_EQ(live(), 1);
  EXPECT_FALSE(b->m_flags & BUBBLE_FLAG_IN_USE);
}

// Hide and reveal are queued together, and the reveal must win. The same update has to turn the
// holder into a plain bubble, bring its bunch's count down to 0 and give the pop-on-touch bubble a
// pop timer, where a negative timer means no pop is pending.
TEST_F(FieldTest, HideAndRevealInOneFrameAndTheEndOfAPopOnTouchBubble) {
  makeBunch(0, 240, 100);
  Bubble* a = place(0, 0, 0, 3);
  Bubble* h = place(0, 1, 0, 2, BUBBLE_FLAG_HOLDER);
  Bubble* k12 = place(0, 2, 0, BUBBLE_KIND_POP_ON_TOUCH);
  cGameEvents::pushEvent(EVENT_HIDE_COLOURS);
  cGameEvents::pushEvent(EVENT_REVEAL_COLOURS);
  cGameEvents::pushEvent(EVENT_POP_ON_TOUCH_GONE);
  cGameBoard::updateField();
  EXPECT_FALSE(a->m_flags & BUBBLE_FLAG_COLOUR_HIDDEN);
  EXPECT_EQ(getStatics()->s_coloursHidden, 0);
  EXPECT_FALSE(h->isHolder());
  EXPECT_EQ(cGameBoard::bunch(0)->m_holderCount, 0);
  EXPECT_GE(k12->m_popTimer, 0);
  for (jint e : {EVENT_HIDE_COLOURS, EVENT_REVEAL_COLOURS, EVENT_POP_ON_TOUCH_GONE}) {
    EXPECT_FALSE(queuedEvent(e)) << e;
  }
}

TEST_F(FieldTest, ClearingTheLastWaveWinsAndAnEarlierOneLoadsTheNext) {
  // The loader is a lambda without captures, so the counter has to be static; it is reset because
  // a static keeps its value if the test is repeated in one process.
  static int loads = 0;
  loads = 0;
  setBoardHooks({[] { ++loads; }});
  StaticClass* s = getStatics();
  // The board starts empty and the stub loads no bubbles, so each update clears one wave:
  // s_gridWave goes to 1 and loads, then to 2 and wins.
  s->s_gridWaveCount = 2;
  cGameBoard::updateField();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(queuedEvent(EVENT_LEVEL_WON));
  cGameBoard::updateField();
  EXPECT_TRUE(queuedEvent(EVENT_LEVEL_WON));
  // The hooks outlive the test object, so they are emptied for the tests that follow.
  setBoardHooks({});
}

// An empty board is checked first, for the values the census falls back to, then one with a
// settled bubble, a holder, a low bubble, a pending pop and a loose shot.
TEST_F(FieldTest, TheCensusCountsTheBoard) {
  StaticClass* s = getStatics();
  cGameCensus::countBoardBubbles();
  EXPECT_EQ(s->s_colourMask, 0);
  EXPECT_EQ(s->s_minBubbleY, 640);
  EXPECT_TRUE(s->s_onlyTopRowLeft);
  makeBunch(0, 240, 100);
  place(0, 0, 0, 1);
  place(0, 1, 0, 3, BUBBLE_FLAG_HOLDER);
  Bubble* low = place(0, 0, -13, 5);  // 429 px below the origin: y 529, past the dead line
  Bubble* going = place(0, 1, -1, 6);
  going->schedulePop(4, false);
  shoot(2, 240, 600, 0, -800);
  cGameCensus::countBoardBubbles();
  // Colours 1 and 5 come from the board and 2 from the shot. The holder's 3 and the popping 6 stay
  // out of the mask, though the holder still has its place in the colour counts.
  EXPECT_EQ(s->s_colourMask, (1 << 1) | (1 << 5) | (1 << 2));
  EXPECT_EQ((*s->s_colourCounts)[3], 1);
  EXPECT_EQ(s->s_pendingPopCount, 1);
  EXPECT_FALSE(s->s_onlyTopRowLeft);
  EXPECT_TRUE(s->s_bubbleBelowLine);
  EXPECT_TRUE(s->s_looseBubbleSeen);
  EXPECT_EQ(s->s_minBubbleY, 100);
  EXPECT_EQ(s->s_bubblesInQuarter4, 1);
  EXPECT_EQ(s->s_bubblesPast90, 1);
  EXPECT_EQ(s->s_fieldFillScore, 3 + 8);
  // Taking back the pending pop lets the next census see the number fall from one to none, which
  // is what queues the event.
  going->m_popTimer = -1;
  cGameCensus::countBoardBubbles();
  EXPECT_TRUE(queuedEvent(EVENT_POPS_SETTLED));
  (void)low;
}

// On whole pixels the lines need no 64-bit products: a 640 px area's 90 % line is exact.
TEST_F(FieldTest, FieldLinesFollowTheAreaHeight) {
  StaticClass* s = getStatics();
  for (jint height : {640, 800, 30000}) {
    s->s_screenHeight = height;
    cGameBoard::computeFieldLines();
    // The wide type matters: for height 640 this is 467, and 467 * 65536 * 90 is already past the
    // 32-bit range. The 90 % line then lies at 37 + 420.3 = 457.3 px.
    const jlong h = height - 37 - 136;
    EXPECT_EQ(s->s_fieldTop, 37 << 16);
    EXPECT_EQ(s->s_fieldLine90, (jint)((37LL << 16) + h * 65536 * 90 / 100)) << height;
    EXPECT_EQ(s->s_fieldLine75, (jint)((37LL << 16) + h * 65536 * 75 / 100)) << height;
    EXPECT_GT(s->s_fieldLine90, s->s_fieldLine75);
  }
}


TEST_F(FieldTest, ThePlayfieldPaintsTheBubblesToAPicture) {
  newCanvas(480, 640);
  setUpPictureBoard();
  Bubble* shot = shoot(4, 300, 450, -300, -600);
  // One update comes first so that the pixel positions sampled below are the ones painted.
  cGameBoard::updateField();
  cGameBoard::paintPlayfield(false, false, 0);
  Bubble* anchor = cGameBoard::bunch(0)->m_anchor;
  EXPECT_EQ(at(anchor->m_px, anchor->m_py), argbToRgb565(kColours[anchor->m_kind]));
  EXPECT_EQ(at(shot->m_px, shot->m_py), argbToRgb565(kColours[4]));
  // The holder is sampled to show that its own frame replaces that of its kind.
  Bubble* holder = cGameBoard::findBubbleInCell(0, 2, -2);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(at(holder->m_px, holder->m_py), argbToRgb565(kHolderColour));
  // The cluster stays within x 40 to 440, so this point must show bare background.
  EXPECT_EQ(at(470, 600), kBackground);
  javax_microedition_lcdui_Image* image = canvas();
  // The stride is in bytes and the writer takes 16-bit pixels, hence the division by 2.
  EXPECT_TRUE(writeRgb565Png((testing::TempDir() + "board_picture.png").c_str(), reinterpret_cast<uint16_t*>(image->m_pixels->m_body),
                             image->m_width, image->m_height, image->m_stride / 2));
}

TEST_F(FieldTest, ARoundOfInjectedShotsEndsInAWinAndAnotherInALoss) {
  StaticClass* s = getStatics();
  newCanvas(480, 640);
  s->s_gridWaveCount = 1;
  makeBunch(0, 240, 60);
  for (jint col = -2; col <= 2; ++col) place(0, col, 0, 1);
  place(0, 0, -1, 1);
  // Shots of the board's colour straight up until the board is clear and the round is won.
  for (int shotNo = 0; shotNo < 10 && !queuedEvent(EVENT_LEVEL_WON); ++shotNo) {
    // A new shot waits until the last census saw no loose bubble. The start column cycles through
    // x 200, 240 and 280.
    if (!s->s_looseBubbleSeen) shoot(1, 240 + (shotNo % 3 - 1) * 40, 560, 0, -SHOT_SPEED);
    frames(10);
  }
  EXPECT_TRUE(queuedEvent(EVENT_LEVEL_WON));
  EXPECT_GT(s->s_score, 0);
  EXPECT_EQ(cGameBoard::countNonEmptyBunches(true), 0);
  cGameBoard::paintPlayfield(false, false, 0);
  javax_microedition_lcdui_Image* image = canvas();
  writeRgb565Png((testing::TempDir() + "board_round_won.png").c_str(), reinterpret_cast<uint16_t*>(image->m_pixels->m_body),
                 image->m_width, image->m_height, image->m_stride / 2);

  // A new round: shots of other colours pile up below the board until it passes the dead line.
  cGameEvents::takeEvent(EVENT_LEVEL_WON);
  cGameBoard::resetBubblePool();
  // The win left the wave counter at the wave count, so it must go back for the new round.
  s->s_gridWave = 0;
  makeBunch(0, 240, 60);
  place(0, 0, 0, 2);
  for (int shotNo = 0; shotNo < 40 && !queuedEvent(EVENT_LEVEL_LOST); ++shotNo) {
    // Kinds 5 and 3 alternate over a board of kind 2, so successive shots never match and the pile
    // grows. The limit of 40 shots ends the loop if no loss comes.
    if (!s->s_looseBubbleSeen) shoot(shotNo % 2 ? 3 : 5, 240, 600, 0, -SHOT_SPEED);
    frames(30);
  }
  EXPECT_TRUE(queuedEvent(EVENT_LEVEL_LOST));
  clearCanvas();
  cGameBoard::paintPlayfield(false, false, 0);
  writeRgb565Png((testing::TempDir() + "board_round_lost.png").c_str(), reinterpret_cast<uint16_t*>(image->m_pixels->m_body),
                 image->m_width, image->m_height, image->m_stride / 2);
}
