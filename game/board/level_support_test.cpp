// Scoring and the level helpers.
#include <gtest/gtest.h>

#include "game/board/testing/board_fixture.h"

// Checks the scoring rules and table lookups by writing the shared statics directly and calling
// one helper at a time. Loops over cases reset what the previous case changed, since the statics
// outlive a single call.
class LevelSupportTest : public BoardFixture {};

// Phase 9 is running play and 16 a round's end. Forcing makes up for the wrong phase but not for a
// lost round.
TEST_F(LevelSupportTest, PointsCountWhilePlayingOrWhenForcedButNeverInALostRound) {
  struct Case {
    const char* name;
    jint phase;
    bool over, won, force, added;
  } cases[] = {
      {"playing", 9, false, false, false, true},
      {"round end of a won round, forced", 16, true, true, true, true},
      {"round end of a won round", 16, true, true, false, false},
      {"lost round, forced", 9, true, false, true, false},
  };
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The score restarts at 10, so 15 shows that the 5 points were added and 10 that they were
    // refused.
    s->s_score = 10;
    s->s_playPhase = c.phase;
    s->s_roundOver = c.over;
    s->s_roundWon = c.won;
    EXPECT_EQ((bool)cGameLevelSupport::addScore(5, c.force), c.added);
    EXPECT_EQ(s->s_score, c.added ? 15 : 10);
  }
}

TEST_F(LevelSupportTest, TheComboTierCountsTheThresholdsTheStreakReaches) {
  StaticClass* s = getStatics();
  s->s_sprites = newObjectArray(0, 63);
  // Streak 1 is too short for a text, 2 reaches one threshold, 4 reaches two and 9 all three,
  // giving 217 plus that number.
  s->s_comboThresholds = newShortArray(3);
  (*s->s_comboThresholds)[0] = 2;
  (*s->s_comboThresholds)[1] = 4;
  (*s->s_comboThresholds)[2] = 7;
  struct Case { jint streak; jint text; } cases[] = {{1, -1}, {2, 218}, {4, 219}, {9, 220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streak);
    // Removes the previous case's text so that the list head can only be this one's.
    cActor::releaseAll();
    s->s_popStreak = c.streak;
    cGameEvents::pushEvent(EVENT_POPS_SETTLED);
    cGameLevelSupport::showComboText();
    EXPECT_FALSE(queuedEvent(EVENT_POPS_SETTLED));  // consumed either way
    cActor* text = cActor::listHead(1);
    if (c.text < 0) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->m_textId, c.text);
    }
  }
}

TEST_F(LevelSupportTest, TheRandomWorldStaysAmongTheUnlockedOnesOfTheOrder) {
  StaticClass* s = getStatics();
  // A negative record must still yield a world, the first of the order.
  s->s_highestWorld = -1;
  EXPECT_EQ(cGameLevelSupport::pickRandomUnlockedWorld(), (*s->s_worldOrder)[0]);
  // With index 0 just one world is unlocked, so each draw must give the same one.
  s->s_highestWorld = 0;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(cGameLevelSupport::pickRandomUnlockedWorld(), 0);
  s->s_highestWorld = 40;  // beyond the eight worlds of the order: limited to them
  // The draw is random, so many are made to catch an index outside the order.
  for (int i = 0; i < 200; ++i) {
    const jint w = cGameLevelSupport::pickRandomUnlockedWorld();
    EXPECT_GE(w, 0);
    EXPECT_LT(w, 8);
  }
}

TEST_F(LevelSupportTest, SmallHelpers) {
  StaticClass* s = getStatics();
  s->s_worldIndex = 0;
  s->s_levelIndex = 12;
  // The first call sets the flag, so the second is refused although world and level are unchanged.
  EXPECT_TRUE(cGameLevelSupport::takeWorld0EndNotice());
  EXPECT_FALSE(cGameLevelSupport::takeWorld0EndNotice());
  // New arrays start zeroed, so row 0 has the key (0, 0). Row 1 gets the key (3, 4) but has no
  // value, and its lookup must therefore give -1.
  s->s_levelByteKeyWorld = newByteArray(2);
  s->s_levelByteKeyLevel = newByteArray(2);
  s->s_levelByteValue = newByteArray(1);  // shorter than the keys: only its entries count
  (*s->s_levelByteKeyWorld)[1] = 3;
  (*s->s_levelByteKeyLevel)[1] = 4;
  (*s->s_levelByteValue)[0] = 9;
  EXPECT_EQ(cGameLevelSupport::findLevelByteValue(0, 0), 9);
  EXPECT_EQ(cGameLevelSupport::findLevelByteValue(3, 4), -1);
  EXPECT_EQ(cGameLevelSupport::findLevelIntValue(0, 0), -1);  // no tables
  EXPECT_TRUE(cGameLevelSupport::isScoredAwardId(19));
  EXPECT_FALSE(cGameLevelSupport::isScoredAwardId(18));
  cGameLevelSupport::initShooterPosition();
  // Half of the 480 px screen width.
  EXPECT_EQ(s->s_shooterX, 240);
  EXPECT_EQ(s->s_aimLimit, 219 * 65536);
  EXPECT_EQ(s->s_launcherFrameCount, 51);
  // No hook is installed here, which counts as having no slots.
  EXPECT_FALSE(cGameLevelSupport::hasIncomingSlots());
}
