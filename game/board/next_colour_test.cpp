// The next colour (script, chance, weights, the board's colours), the colour sets, the row
// colours, the aim guide's points and the scene actors' reactions.
#include <gtest/gtest.h>

#include <set>

#include "game/board/launcher.h"
#include "game/board/testing/board_fixture.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"

namespace {

// Gives each test 22 special weights, all 0, and a kind table that maps index i to kind 7 + i.
// With no weight set, even a won special roll falls back to a board colour, so a test gets
// specials only after it sets a weight or a colour set mask.
class NextColourTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_pickColourWeights = newByteArray(22);
    s->s_colourKindTable = newShortArray(22);
    for (jint i = 0; i < 22; ++i) (*s->s_colourKindTable)[i] = (jshort)(7 + i);
  }
  // Builds a byte table from plain ints. The narrowing to a signed byte keeps entries such as -1
  // and -5, which the threshold and chance tables below use.
  static ByteArray* bytes(std::initializer_list<int> values) {
    ByteArray* a = newByteArray((jint)values.size());
    jint i = 0;
    for (int v : values) (*a)[i++] = (jbyte)v;
    return a;
  }
};

TEST_F(NextColourTest, TheWeightedPickNeverGivesAKindOfWeightZero) {
  StaticClass* s = getStatics();
  (*s->s_pickColourWeights)[1] = 5;  // kind 8
  (*s->s_pickColourWeights)[4] = 1;  // kind 11
  // Both values must be 100: the chance makes the first roll win, and the start value is what each
  // special pick puts back for the next one.
  s->s_pickRollChance = s->s_pickRollChanceStart = 100;
  std::set<jint> seen;
  // The total weight is 6, so kind 11 comes on one draw in six. Missing it in 300 picks is
  // practically impossible, and a set equal to {8, 11} also rules out plain colours.
  for (int i = 0; i < 300; ++i) seen.insert(cGameNextColour::pickNextColour());
  EXPECT_EQ(seen, (std::set<jint>{8, 11}));
}

TEST_F(NextColourTest, TheChanceDecidesSpecialPicksAndGrowsByItsStep) {
  StaticClass* s = getStatics();
  (*s->s_pickColourWeights)[0] = 1;
  // Only index 0 has weight, so a special can only be kind 7, and no plain colour has that number.
  // The third case has a step of 100 but a chance of 0: its pick must still be ordinary, since the
  // step is added afterwards.
  struct Case {
    jint chance, start, step;
    bool special;
  } cases[] = {{0, 0, 0, false}, {100, 100, 0, true}, {0, 0, 100, false}};
  for (const Case& c : cases) {
    s->s_pickRollChance = c.chance;
    s->s_pickRollChanceStart = c.start;
    s->s_pickRollChanceStep = c.step;
    const jint kind = cGameNextColour::pickNextColour();
    EXPECT_EQ(kind == 7, c.special) << c.chance;
    // After a special the chance restarts from start; after an ordinary pick it goes on from its
    // old value. The step is added in both cases, so the third case ends at 100.
    EXPECT_EQ(s->s_pickRollChance, (c.special ? c.start : c.chance) + c.step);
  }
  // Level type 2: the current colour set's allowed kinds, each as likely.
  s->s_levelType = 2;
  // Entry 0 stays empty and the set in use is 1, so a pick that read the wrong entry would give
  // plain colours.
  s->s_colourSetMask = newIntArray(2);
  (*s->s_colourSetMask)[1] = (1 << 3) | (1 << 5);
  s->s_colourSetIndex = 1;
  std::set<jint> seen;
  for (int i = 0; i < 100; ++i) {
    // Set anew each round, so each pick is special whatever start and step the table above left
    // behind.
    s->s_pickRollChance = 100;
    seen.insert(cGameNextColour::pickNextColour());
  }
  // Bits 3 and 5 map to kinds 10 and 12. Kind 7 still has its weight from above, so its absence
  // shows that level type 2 does not consult the weights.
  EXPECT_EQ(seen, (std::set<jint>{10, 12}));
}

TEST_F(NextColourTest, TheScriptRunsBackwardsForItsRepeatsAndThenColoursOfTheBoardFollow) {
  StaticClass* s = getStatics();
  s->s_colourScript = bytes({1, 2, 3});
  s->s_colourScriptLength = s->s_colourScriptLeft = 3;
  // One repeat means two passes in all, which is six scripted picks out of the three entries.
  s->s_colourScriptRepeats = 1;
  s->s_colourMask = 1 << 6;  // one colour on the board
  std::vector<jint> picks;
  // A single pick misses colour 6 in all twenty draws about one time in 22, so the 24 picks after
  // the script are likely to reach the direct fallback as well as the ordinary draw.
  for (int i = 0; i < 30; ++i) picks.push_back(cGameNextColour::pickNextColour());
  EXPECT_EQ(std::vector<jint>(picks.begin(), picks.begin() + 6), (std::vector<jint>{3, 2, 1, 3, 2, 1}));
  // Whatever twenty draws give, only the board's colour is loaded.
  for (size_t i = 6; i < picks.size(); ++i) EXPECT_EQ(picks[i], 6) << i;
  // With no colours known every colour may come; on level type 4 too.
  s->s_colourMask = 0;
  std::set<jint> seen;
  // Missing one given colour of seven in 200 picks has a chance of about 4 in 10^14, so the full
  // count can be expected exactly.
  for (int i = 0; i < 200; ++i) seen.insert(cGameNextColour::pickNextColour());
  EXPECT_EQ(seen.size(), 7u);
}

TEST_F(NextColourTest, LoadingMovesTheNextKindIntoTheLauncher) {
  StaticClass* s = getStatics();
  // A single board colour leaves one possible answer for the new next kind, so it can be compared
  // with 2 although the pick is random.
  s->s_colourMask = 1 << 2;
  s->s_nextKind = 5;
  cGameNextColour::loadShooter();
  EXPECT_EQ(s->s_loadedKind, 5);
  EXPECT_EQ(s->s_nextKind, 2);
  EXPECT_EQ(s->s_shooterState, SHOOTER_LOADING);
  EXPECT_EQ(s->s_reloadMs, 250);
}

TEST_F(NextColourTest, AColourSetPastTheLastUsesTheLastOne) {
  StaticClass* s = getStatics();
  // Each table has two entries with different values, so the results below show that entry 1 was
  // read from all four.
  s->s_colourSetCount = 2;
  s->s_colourSetE = bytes({1, 2});
  s->s_colourSetH = bytes({10, -5});
  s->s_colourSetI = bytes({11, 21});
  s->s_colourSetJ = bytes({12, 22});
  // Not 0 beforehand, so the sum of 0 below proves that the call cleared them.
  s->s_shotsFired = s->s_missStreak = s->s_specialPopCount = 9;
  cGameNextColour::applyColourSet(7);
  EXPECT_EQ(s->s_colourSetIndex, 1);
  EXPECT_EQ(s->s_type2PatternChance, 2);
  // A chance read as unsigned would give 251 here.
  EXPECT_EQ(s->s_pickRollChance, -5);
  EXPECT_EQ(s->s_pickRollChanceStart, 21);
  EXPECT_EQ(s->s_pickRollChanceStep, 22);
  EXPECT_EQ(s->s_shotsFired + s->s_missStreak + s->s_specialPopCount, 0);
  cGameNextColour::applyColourSet(-3);  // bad index: the first set
  EXPECT_EQ(s->s_colourSetIndex, 0);
}

TEST_F(NextColourTest, ThresholdIndexAndRowColours) {
  // The values sit on both sides of each limit: an entry belongs to its own index, so 30 gives 1
  // and 31 gives 2. Above the last entry, 95 falls back to 0, the same answer as for 5.
  struct Case {
    jint r, index;
  } cases[] = {{5, 0}, {10, 0}, {11, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {95, 0}};
  ByteArray* a = bytes({10, 30, 60, 90});
  for (const Case& c : cases) EXPECT_EQ(cGameNextColour::thresholdIndex(a, c.r), c.index) << c.r;
  // With one entry the walk starts at index 0 and stops there, before it compares anything.
  EXPECT_EQ(cGameNextColour::thresholdIndex(bytes({50}), 70), 0);
  EXPECT_EQ(cGameNextColour::thresholdIndex(nullptr, 70), 0);

  // Three triples always (the threshold 0..100 at index 3), five pairs asked: one fits.
  StaticClass* s = getStatics();
  // Four colours, so each cell must lie in 0 to 3.
  s->s_colourSetA = bytes({4});
  s->s_colourSetTriples = newObjectArray(0, 1);
  s->s_colourSetPairs = newObjectArray(0, 1);
  (*s->s_colourSetTriples)[0] = bytes({-1, -1, -1, 100});
  (*s->s_colourSetPairs)[0] = bytes({-1, -1, -1, -1, -1, 100});
  // Starts and colours are random, so the bounds and the run check are tried on fifty rows.
  for (int round = 0; round < 50; ++round) {
    cGameNextColour::generateRowColours();
    int runs = 0;
    for (jint i = 0; i < 11; ++i) {
      const jint c = (*s->s_rowColours)[i];
      EXPECT_GE(c, 0);
      EXPECT_LT(c, 4);
    }
    // This counts windows of three cells, not triples: two adjoining triples of one colour make
    // four windows. The exact number depends on the draws, hence only a lower limit is checked.
    for (jint i = 0; i + 2 < 11; ++i) {
      if ((*s->s_rowColours)[i] == (*s->s_rowColours)[i + 1] &&
          (*s->s_rowColours)[i] == (*s->s_rowColours)[i + 2]) {
        ++runs;
      }
    }
    EXPECT_GE(runs, 1);
  }
}

TEST_F(NextColourTest, TheLowestClusterGivesItsMostFrequentColour) {
  StaticClass* s = getStatics();
  // No cluster exists yet, which is the case that must give -1.
  EXPECT_EQ(cGameNextColour::pickLowestBunchColour(-1), -1);
  makeBunch(0, 240, 100);
  // At y 300 this cluster is lower than the first, so the first one's colour 1 must not count.
  makeBunch(1, 240, 300);
  place(0, 0, 0, 1);
  place(1, 0, 0, 3);
  place(1, 1, 0, 3);
  place(1, 2, 0, 4);
  // Colour 3 occurs twice and colour 4 once, so the random choice between tied colours cannot
  // change the answer. Excluding 3 then leaves 4.
  EXPECT_EQ(cGameNextColour::pickLowestBunchColour(-1), 3);
  EXPECT_EQ(cGameNextColour::pickLowestBunchColour(3), 4);
  // The sign colour of a type-7 cluster is avoided once.
  s->s_colourMask = (1 << 2) | (1 << 5);
  std::set<jint> seen;
  for (int i = 0; i < 40; ++i) seen.insert(cGameNextColour::pickSignColour(10));
  EXPECT_EQ(seen, (std::set<jint>{2, 5}));
}

// Adds the dots to the setup: the shooter stands at (240, 640) and kind 1 is loaded, which the
// expected positions and palette below rest on.
class AimGuideTest : public NextColourTest {
 protected:
  void SetUp() override {
    NextColourTest::SetUp();
    StaticClass* s = getStatics();
    loadBoardSprites();
    (*s->s_sprites)[SPRITE_AIM_DOTS] = loadAnimatedSprite();
    s->s_shooterX = 240;
    s->s_shooterY = 640;
    s->s_aimGuideFlag = 1;
    s->s_loadedKind = 1;
    cGameAimGuide::createAimGuideDots();
    s->s_aimGuideFlag = 1;
  }
  static cActor* dot(jint i) { return static_cast<cActor*>((*getStatics()->s_aimGuideDots)[i]); }
  // Dots that are not needed stay allocated and only carry the hidden flag, so counting the shown
  // ones gives the guide's length.
  static bool shown(jint i) { return !(dot(i)->m_flags & ACTOR_FLAG_HIDDEN); }
  static int shownCount() {
    int n = 0;
    for (jint i = 0; i < AIM_GUIDE_DOTS; ++i) n += shown(i);
    return n;
  }
};

TEST_F(AimGuideTest, DotsMarchUpTheAimAndTheGuideLengthFollowsItsEvents) {
  StaticClass* s = getStatics();
  // No time passes, so the dots stay at their starting offsets and can be compared exactly.
  s->s_frameMs = 0;
  cGameAimGuide::updateAimGuide();
  ASSERT_EQ(shownCount(), 7);  // the short guide
  for (jint i = 0; i < 7; ++i) {
    EXPECT_EQ(dot(i)->m_x, 240);
    // The first dot is at y 504 and each further one 30 higher, so the seventh is at 324.
    EXPECT_EQ(dot(i)->m_y, 640 - 76 - 60 - 30 * i);
    EXPECT_EQ(dot(i)->m_palette, 1);
  }
  cGameEvents::pushEvent(EVENT_AIM_GUIDE_LONG);
  cGameAimGuide::updateAimGuide();
  EXPECT_EQ(shownCount(), 10);
  EXPECT_TRUE(s->s_shotLandedFlag);
  s->s_frameMs = 156;  // half a step on
  cGameAimGuide::updateAimGuide();
  // The first dot has moved from 504 to 489, 15 pixels or half the spacing.
  EXPECT_EQ(dot(0)->m_y, 640 - 76 - 75);
  s->s_aimGuideFlag = 0;
  cGameAimGuide::updateAimGuide();
  EXPECT_EQ(shownCount(), 0);
}

TEST_F(AimGuideTest, AGuideIntoTheWallIsMirroredAndStopsShortOfABubble) {
  StaticClass* s = getStatics();
  s->s_frameMs = 0;
  s->s_aimGuideLong = 1;
  // The angle is a 16.16 fixed point number.
  s->s_aimAngle = 200 << 16;  // far to the left
  cGameAimGuide::updateAimGuide();
  bool turned = false;
  for (jint i = 0; i < AIM_GUIDE_DOTS && shown(i); ++i) {
    EXPECT_GE(dot(i)->m_x, kLeftWall);
    // The aim goes left, so a dot to the right of the one before it can only come after the turn
    // at the wall.
    if (i > 0 && dot(i)->m_x > dot(i - 1)->m_x) turned = true;
  }
  EXPECT_TRUE(turned);

  // A bubble above, a little to the right of the line: the dot that would lie on it is
  // hidden, and all after it.
  s->s_aimAngle = 0;
  // The bubble is 18 pixels right of the vertical line through the shooter.
  makeBunch(0, 258, 340);
  Bubble* b = place(0, 0, 0, 2);
  // An assertion that ends the test, because b is dereferenced below.
  ASSERT_NE(b, nullptr);
  cGameBoard::rebuildSpatialGrid();
  cGameAimGuide::updateAimGuide();
  const int n = shownCount();
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 10);
  // manhattanDistance works in 16.16 units, so the dot's pixels and the limit of 37 are shifted
  // alike.
  for (jint i = 0; i < n; ++i) EXPECT_GE(b->manhattanDistance(dot(i)->m_x << 16, dot(i)->m_y << 16), 37 << 16);
  // y grows downwards: the last dot shown must still lie below the bubble.
  EXPECT_GT(dot(n - 1)->m_y, b->m_py);
}

// Gives the four scene sprites enough animations for each index the tests expect, then builds the
// actors. The tests tell a reaction by the animation number the actor plays.
class SceneActorsTest : public NextColourTest {
 protected:
  // All animations are alike, with two steps of the same tiny frame; only their number matters. 21
  // of them cover indices 0 to 20.
  ASprite* animsSprite(int anims) {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    t.palettes = {{0x00FF00FF, kRed}};
    t.modules = {TestModule::image(4, 4, spritetest::Bytes(16, 1))};
    t.frames = {{{{0, 0, 0, 0}}}};
    for (int a = 0; a < anims; ++a) t.anims.push_back({{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    return loadSprite(t.encode(), 1, true, false);
  }
  void SetUp() override {
    NextColourTest::SetUp();
    StaticClass* s = getStatics();
    for (jint slot : {SPRITE_CHARACTER_A, SPRITE_CHARACTER_B, SPRITE_SCENE_FIGURE, SPRITE_SCENE_PROP}) {
      (*s->s_sprites)[slot] = animsSprite(21);
    }
    cGameSceneActors::initSceneActorSprites();
    cGameSceneActors::createSceneActors();
  }
  static jint anim(cActor* a) { return a->m_player->m_anim; }
};

TEST_F(SceneActorsTest, TheCommentatorCheersStreaksAndFretsAtMisses) {
  // Rows without a reaction expect 11, the animation the actor starts with. Streaks react from 2
  // pops and misses from 4. The last two rows have counts that would react, but no contact; the
  // row with past90 at 2 has six misses and must stay at 11 too.
  struct Case {
    jint pops, misses, past90;
    jboolean contact;
    jint anim;
  } cases[] = {
      {2, 0, 0, 1, 17}, {3, 0, 0, 1, 18}, {10, 0, 0, 1, 19}, {1, 0, 0, 1, 11},
      {0, 4, 0, 1, 13}, {0, 5, 0, 1, 14}, {0, 9, 0, 1, 15}, {0, 3, 0, 1, 11},
      {0, 6, 2, 1, 11}, {5, 0, 0, 0, 11}, {0, 6, 0, 0, 11},
  };
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    // Rebuilt for each row, so a reaction still playing from the row before cannot be mistaken for
    // this one's.
    cGameSceneActors::createSceneActors();
    s->s_popStreak = c.pops;
    s->s_missStreak = c.misses;
    s->s_bubblesPast90 = c.past90;
    s->s_shotContactFlag = c.contact;
    cGameSceneActors::updateSceneActors();
    EXPECT_EQ(anim(s->s_sceneActor2), c.anim) << c.pops << " " << c.misses << " " << c.past90;
  }
}

TEST_F(SceneActorsTest, TheBaseAnimationChangesOnlyAfterTheRunningOneEnds) {
  StaticClass* s = getStatics();
  s->s_shooterTimer = 6001;
  cGameSceneActors::updateSceneActors();
  // The wanted base changes at once while the actor still plays 11, so the two are checked
  // separately.
  EXPECT_EQ(s->s_sceneActor2BaseAnim, 10);
  EXPECT_EQ(anim(s->s_sceneActor2), 11);
  EXPECT_FALSE(cGameSceneActors::isSceneActor2InBaseAnim());
  // Three updates carry the two-step animation past its end, and only then may the new base start.
  for (int i = 0; i < 3; ++i) cActor::updateAll();
  EXPECT_EQ(anim(s->s_sceneActor2), 10);
  EXPECT_TRUE(cGameSceneActors::isSceneActor2InBaseAnim());
  s->s_bubblesPast90 = 1;  // danger wins
  cGameSceneActors::updateSceneActors();
  EXPECT_EQ(s->s_sceneActor2BaseAnim, 12);
  // Each figure stands on its anchor.
  EXPECT_EQ(s->s_sceneActor4->m_x, 240);
  EXPECT_EQ(s->s_sceneActor4->m_y, 640);
}

TEST_F(SceneActorsTest, TheShotAndTheRoundEnd) {
  StaticClass* s = getStatics();
  EXPECT_TRUE(cGameSceneActors::isSceneActor1Idle());
  cGameSceneActors::playSceneActorsShot();
  EXPECT_EQ(anim(s->s_sceneActor1), 1);
  EXPECT_EQ(anim(s->s_sceneActor2), 9);
  EXPECT_EQ(anim(s->s_sceneActor3), 1);
  EXPECT_FALSE(cGameSceneActors::isSceneActor1Idle());
  // One update is enough for the throw to reach the point where it lets the shot go.
  cActor::updateAll();
  EXPECT_TRUE(queuedEvent(EVENT_RELEASE_SHOT));

  cGameSceneActors::playSceneActorsRoundEnd(1);
  EXPECT_EQ(anim(s->s_sceneActor1), 8);
  EXPECT_EQ(anim(s->s_sceneActor2), 20);
  EXPECT_EQ(anim(s->s_sceneActor3), 2);
  std::set<jint> lost;
  // A loss picks one of two animations at random, so only repeated calls can show both.
  for (int i = 0; i < 40; ++i) {
    cGameSceneActors::playSceneActorsRoundEnd(0);
    lost.insert(anim(s->s_sceneActor1));
  }
  EXPECT_EQ(lost, (std::set<jint>{5, 6}));
  EXPECT_EQ(anim(s->s_sceneActor2), 16);
  EXPECT_EQ(anim(s->s_sceneActor3), 2);  // keeps its last animation
  // A streak of 3 with contact would give 18 during play; after the round has ended it must leave
  // 16 running.
  s->s_roundOver = 1;
  s->s_popStreak = 3;
  s->s_shotContactFlag = 1;
  cGameSceneActors::updateSceneActors();
  EXPECT_EQ(anim(s->s_sceneActor2), 16);
}

TEST_F(SceneActorsTest, AThrowerThatCannotThrowReleasesTheShotAtOnce) {
  StaticClass* s = getStatics();
  // Its sprite missing (content that failed to load): the thrower stays as it is, so the next
  // shot is not refused as if a throw were still running.
  s->s_sceneActor1->m_player->setSprite(nullptr);
  cGameSceneActors::playSceneActorsShot();
  EXPECT_TRUE(queuedEvent(EVENT_RELEASE_SHOT));
  EXPECT_NE(anim(s->s_sceneActor1), 1);
  // The first event is taken out, or it would satisfy the second check by itself.
  cGameEvents::takeEvent(EVENT_RELEASE_SHOT);
  cActor::release(s->s_sceneActor1);
  // Cleared so that the static no longer names a released actor; the second case is a missing
  // thrower.
  s->s_sceneActor1 = nullptr;
  cGameSceneActors::playSceneActorsShot();
  EXPECT_TRUE(queuedEvent(EVENT_RELEASE_SHOT));
}

}  // namespace
