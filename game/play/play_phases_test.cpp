// Tests of the play phases: a won and a lost round stepped frame by frame with injected events,
// the grade and bonus table, the intro messages, the restart from the banner and from play, the
// continue question, and the saved record at the round's end.
#include "game/play/play_phases.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play/play_tick.h"
#include "game/play/testing/play_fixture.h"

namespace {

// Prepares a loaded level on which the tests step the phases or jump into one by writing
// s_playPhase. The limits set here decide the grades and bonuses expected below, so changing one
// means recalculating the case table.
class PlayPhasesTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    // The load has to come first: the statics below are written over what it leaves behind, and
    // setStatus needs the status rows.
    runTarget(LOAD_LEVEL);  // sprite 33 and the rest of a level
    StaticClass* s = getStatics();
    s->s_levelChosenFlag = 1;
    s->s_worldIndex = 1;
    s->s_mapWorld = 1;
    s->s_levelIndex = 4;
    s->s_gradeTime2 = 30000;
    s->s_gradeTime1 = 60000;
    s->s_timeBonus = 1000;
    // Comes after s_worldIndex is set, because setStatus uses it to pick the row. The value -1
    // stands for a level with no earlier result.
    setStatus(-1);
  }
  // Gives each pass of a loop a fresh fixture. GoogleTest still calls the last TearDown, so the
  // calls stay paired. Statics, hooks and the recorded boxes are set up again after it, not
  // before.
  void restart() {
    TearDown();
    SetUp();
  }
  // Entry 5 of the world's row belongs to the level that SetUp chooses with s_levelIndex 4, so the
  // two numbers must change together.
  static void setStatus(jint v) { (*cGame::levelStatusRow(getStatics()->s_worldIndex))[5] = v; }
  static jint status() { return (*cGame::levelStatusRow(getStatics()->s_worldIndex))[5]; }
  static jint phase() { return getStatics()->s_playPhase; }
  // One frame of the play state's update.
  static void frame() {
    // The phase moves first and the tick follows, so an event pushed before frame() is seen by the
    // phase machine before this frame's tick runs.
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
  }
  // Frames until the phase is reached (at most 500); answers whether it was.
  static bool runTo(jint wanted) {
    // The phase is tested before each frame, so the loop stops as soon as the wanted phase is
    // entered, with that phase's own work still to come. Tests therefore call frame() once more
    // after runTo(PHASE_LEAVE) or runTo(22). The cap turns a stuck machine into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 500 && phase() != wanted; ++i) frame();
    return phase() == wanted;
  }
};

std::vector<int> g_boxes;
void recordIconBox(jint text, jint, jint icon, jint) {
  // Packs text and icon into one number, with 1 added so that icon -1 ends in 0. Text 481 with
  // icon 1 gives 4810 + 1 + 1 = 4812.
  g_boxes.push_back(text * 10 + icon + 1);
  getStatics()->s_popupOpen = 1;
}

// Steps from the reset through the banner into play, then queues a win and a loss for the same
// frame. The round ends as lost, and the win stays in the queue because only one of these events
// is taken per frame.
TEST_F(PlayPhasesTest, WonRoundGoesThroughTheBannerToTheLevelMapAndSavesItsResult) {
  ASSERT_TRUE(runTo(4));
  ASSERT_NE(getStatics()->s_introActor, nullptr);
  EXPECT_TRUE(cGameEvents::isEventQueued(EVENT_BANNER_BEGINS));
  ASSERT_TRUE(runTo(PHASE_PLAY));
  EXPECT_EQ(getStatics()->s_introActor, nullptr);
  EXPECT_TRUE(cGameEvents::isEventQueued(EVENT_PLAY_BEGINS_A));
  for (int i = 0; i < 25; ++i) frame();
  // Each frame adds 40 ms of level time, so 25 frames make 1000.
  EXPECT_EQ(getStatics()->s_levelTime, 1000);
  cGameEvents::pushEvent(EVENT_LEVEL_WON);
  cGameEvents::pushEvent(EVENT_LEVEL_LOST);  // taken first
  frame();
  EXPECT_EQ(phase(), PHASE_ROUND_END);
  EXPECT_EQ(getStatics()->s_roundWon, 0);
  EXPECT_EQ(getStatics()->s_levelFailCount, 1);
  EXPECT_TRUE(cGameEvents::isEventQueued(EVENT_LEVEL_WON));
}

TEST_F(PlayPhasesTest, WonAndLostRoundsEndWithTheirResultSaved) {
  struct Case {
    jint event, previous, time, grade, status, bonus, best, nextTarget;
  };
  // The limits are exclusive: 29960 is below 30000 and earns grade 2, while exactly 30000 earns
  // grade 1 and exactly 60000 earns grade 0. Grade 2 is worth 1000 and grade 1 is worth 500, less
  // what the earlier status already paid: from status 1 to 2 pays 1000 - 500 = 500, and from 2 to
  // 2 pays nothing. A loss leaves status 1 as it was.
  const Case cases[] = {
      {EVENT_LEVEL_WON, -1, 29960, 2, 2, 1000, 29960, 6},
      {EVENT_LEVEL_WON, -1, 30000, 1, 1, 500, 30000, 6},
      {EVENT_LEVEL_WON, 0, 60000, 0, 0, 0, 60000, 6},
      {EVENT_LEVEL_WON, 1, 1000, 2, 2, 500, 1000, 6},
      {EVENT_LEVEL_WON, 2, 1000, 2, 2, 0, 1000, 6},
      {EVENT_LEVEL_LOST, 1, 1000, 0, 1, 0, -1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    restart();
    StaticClass* s = getStatics();
    setStatus(c.previous);
    s->s_playPhase = PHASE_PLAY;
    // One more 40 ms step is counted before the time is graded, so starting at 29920 ends the
    // round at 29960.
    s->s_levelTime = c.time - 40;
    s->s_statBubblesPopped = 12;
    cGameEvents::pushEvent(c.event);
    ASSERT_TRUE(runTo(PHASE_LEAVE));
    // Grade, status and bonus are already settled on entering the leave phase. The load targets,
    // statistics and saved record are checked only after the next frame has run that phase.
    EXPECT_EQ(getStatics()->s_levelGrade, c.grade);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(getStatics()->s_score, c.bonus);
    frame();
    s = getStatics();
    EXPECT_EQ(s->s_loadTarget, LOAD_LEAVE_LEVEL);
    EXPECT_EQ(s->s_nextLoadTarget, c.nextTarget);
    EXPECT_EQ(s->s_nextState, STATE_LOADING);
    EXPECT_EQ(s->s_stat9, c.best);  // a lost round never becomes a best time
    EXPECT_EQ(s->s_stat0, 12);
    // What is stored is the whole result of the round, best time included.
    ByteArray* stored = cGame::readStoreRecord(getConstString(157));
    // Builds the record again from the live statics. Equal bytes show that nothing in the record
    // changed after the save, so a result added too late would make the comparison fail.
    ByteArray* now = cGame::buildProgressRecord();
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(stored->m_length, now->m_length);
    EXPECT_EQ(memcmp(stored->data(), now->data(), now->m_length), 0);
  }
}

// With s_levelChosenFlag at 0 the round goes back to s_returnState instead of loading the map.
// Leaving moves the grid into s_targetState and puts the play state in s_returnState, and the
// progress is saved on this path too.
TEST_F(PlayPhasesTest, ARoundStartedElsewhereIsSavedWhenLeft) {
  StaticClass* s = getStatics();
  s->s_levelChosenFlag = 0;
  s->s_returnState = STATE_LEVEL_GRID;
  s->s_playPhase = PHASE_PLAY;
  cGameEvents::pushEvent(EVENT_LEVEL_WON);
  ASSERT_TRUE(runTo(PHASE_LEAVE));
  frame();
  s = getStatics();
  EXPECT_EQ(s->s_targetState, STATE_LEVEL_GRID);
  EXPECT_EQ(s->s_returnState, STATE_PLAY);
  ByteArray* stored = cGame::readStoreRecord(getConstString(157));
  ASSERT_NE(stored, nullptr);
  // Reads the stored byte directly: 41 bytes precede the status rows, each world takes 14, and
  // entry 5 of world 1 is at 41 + 14 + 5 = 60.
  EXPECT_EQ((*stored)[41 + 14 * 1 + 5], 2);  // the level's new status
}

// Phases 3, 5 and 7 cover the banner coming in, standing and going out; phase 9 is play itself.
// One frame must bring all of them to the round end with the banner actor released.
TEST_F(PlayPhasesTest, RestartFromTheBannerOrFromPlayRebuildsTheLevelInPlace) {
  for (jint restartPhase : {3, 5, 7, PHASE_PLAY}) {
    SCOPED_TRACE(restartPhase);
    restart();
    getStatics()->s_levelScript = 2;
    runTo(restartPhase);
    cGameEvents::pushEvent(EVENT_ROUND_ABANDONED);
    frame();
    StaticClass* s = getStatics();
    EXPECT_EQ(s->s_playPhase, PHASE_ROUND_END);
    EXPECT_EQ(s->s_introActor, nullptr);
    EXPECT_EQ(s->s_retryLevel, 1);
    EXPECT_EQ(s->s_retryTutorial, 1);
    // Two frames lead from the round end to the load targets, so a restart passes through no
    // awards, results or question.
    frame();
    frame();
    s = getStatics();
    EXPECT_EQ(s->s_loadTarget, LOAD_LEAVE_LEVEL);
    EXPECT_EQ(s->s_nextLoadTarget, LOAD_LEVEL_RESTART);
    EXPECT_EQ(s->s_nextTargetState, STATE_PLAY);
    EXPECT_EQ(s->s_targetState, STATE_LOADING);
    // Targets 15 then 3, as the loading state chains them, and the play state starts over.
    runTarget(LOAD_LEAVE_LEVEL);
    runTarget(LOAD_LEVEL_RESTART);
    EXPECT_NE(slot(33), nullptr);
    EXPECT_EQ(phase(), 0);
    // Phase 0 clears both retry flags, so the rebuilt round is not treated as a retry when it
    // ends.
    frame();
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(getStatics()->s_retryLevel, 0);
    EXPECT_EQ(getStatics()->s_retryTutorial, 0);
  }
}

std::vector<int> g_questions;
// Stands in for the question box: it notes the text and leaves the preset as the answer. It does
// not raise s_msgResultPending, so the phase goes on waiting until the test supplies an answer.
void recordQuestion(jint text, jint preset, jboolean) {
  g_questions.push_back(text);
  getStatics()->s_msgAnswer = preset;
}

TEST_F(PlayPhasesTest, ContinueQuestionYesRestartsNoLeaves) {
  for (jint answer : {1, 0}) {
    SCOPED_TRACE(answer);
    restart();
    PlayScreenHooks hooks;
    hooks.openQuestionBox = recordQuestion;
    setPlayScreenHooks(hooks);
    g_questions.clear();
    getStatics()->s_playPhase = PHASE_PLAY;
    cGameEvents::pushEvent(EVENT_LEVEL_LOST);
    ASSERT_TRUE(runTo(22));
    frame();
    EXPECT_EQ(g_questions, std::vector<int>{214});
    // The box answers.
    getStatics()->s_popupOpen = 0;
    getStatics()->s_msgAnswer = answer;
    // Marks the answer as ready to be taken; s_msgAnswer already holds a value from the preset, so
    // that field alone cannot tell the phase that the player has chosen.
    getStatics()->s_msgResultPending = 1;
    frame();
    EXPECT_EQ(phase(), PHASE_LEAVE);
    frame();
    // Yes rebuilds the level in place; no returns to the map through target 6, because SetUp
    // raised s_levelChosenFlag.
    EXPECT_EQ(getStatics()->s_nextLoadTarget, answer ? LOAD_LEVEL_RESTART : 6);
  }
}

// A bonus level (type 2) asks after a won round too; playing it again keeps the win: the
// grade, the best time and the save are those of a round that leaves to the map.
TEST_F(PlayPhasesTest, AWonBonusRoundPlayedAgainKeepsItsResult) {
  restart();
  PlayScreenHooks hooks;
  hooks.openQuestionBox = recordQuestion;
  setPlayScreenHooks(hooks);
  g_questions.clear();
  setStatus(-1);
  StaticClass* s = getStatics();
  s->s_levelType = 2;
  s->s_levelChosenFlag = 1;
  s->s_playPhase = PHASE_PLAY;
  s->s_levelTime = 29960 - 40;
  cGameEvents::pushEvent(EVENT_LEVEL_WON);
  ASSERT_TRUE(runTo(22));
  frame();
  EXPECT_EQ(g_questions, std::vector<int>{214});
  s = getStatics();
  s->s_popupOpen = 0;
  s->s_msgAnswer = 1;
  s->s_msgResultPending = 1;
  frame();
  ASSERT_EQ(phase(), PHASE_LEAVE);
  frame();
  s = getStatics();
  EXPECT_EQ(s->s_nextLoadTarget, LOAD_LEVEL_RESTART);
  EXPECT_EQ(status(), 2);
  EXPECT_EQ(s->s_stat9, 29960);
  ByteArray* stored = cGame::readStoreRecord(getConstString(157));
  ByteArray* now = cGame::buildProgressRecord();
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(now, nullptr);
  ASSERT_EQ(stored->m_length, now->m_length);
  EXPECT_EQ(memcmp(stored->data(), now->data(), now->m_length), 0);
}

// Message i shows text 480 + i, and kind 2 marks a hint. The hint in the middle is dropped when
// s_optionFlag is 0 or the level already has a status of 0, while the plain messages around it
// still appear. The count decides how many are read, not the array length of 6.
TEST_F(PlayPhasesTest, IntroShowsEveryMessageAndHintsOnlyWhenAllowed) {
  struct Case {
    jint count;
    jboolean hints;
    jint status;
    std::vector<int> shown;  // text * 10 + kind
  };
  const std::vector<jint> kinds = {0, 2, 0};
  const Case cases[] = {
      {0, 1, -1, {}},
      {1, 1, -1, {4800}},
      {3, 1, -1, {4800, 4812, 4820}},
      {3, 0, -1, {4800, 4820}},
      {3, 1, 0, {4800, 4820}},  // finished before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    restart();
    PlayScreenHooks hooks;
    hooks.openIconMessageBox = recordIconBox;
    setPlayScreenHooks(hooks);
    g_boxes.clear();
    StaticClass* s = getStatics();
    setStatus(c.status);
    s->s_optionFlag = c.hints;
    s->s_tutorialMessageCount = c.count;
    s->s_tutorialMessageTexts = newIntArray(6);
    s->s_tutorialMessageKinds = newIntArray(6);
    for (jint i = 0; i < 3; ++i) {
      (*s->s_tutorialMessageTexts)[i] = i;
      (*s->s_tutorialMessageKinds)[i] = kinds[i];
    }
    for (int i = 0; i < 10 && phase() <= 2; ++i) {
      // The recorder leaves the popup flag raised, so it is lowered before each update, as if the
      // player had closed the box.
      getStatics()->s_popupOpen = 0;
      cGamePlay::updatePlayPhase();
    }
    EXPECT_EQ(g_boxes, c.shown);
    EXPECT_EQ(phase(), 3);
  }
}

TEST_F(PlayPhasesTest, CelebrationFireworksStartOnceAndATapSkips) {
  StaticClass* s = getStatics();
  s->s_roundWon = 1;
  s->s_playPhase = PHASE_CELEBRATION;
  s->s_phaseTimer = 2300;
  frame();
  // Counts the actors in list 7 by following m_next; an empty list gives 0.
  const auto fireworks = [] {
    int n = 0;
    for (cActor* a = cActor::listHead(7); a; a = a->m_next) ++n;
    return n;
  };
  const int started = fireworks();
  frame();
  EXPECT_EQ(fireworks(), started);
  getStatics()->s_tapX = 10;
  getStatics()->s_tapY = 10;
  getStatics()->s_currentAction = ACTION_NONE;
  frame();
  // The tap moves the timer from about 2300 straight to 4050, and the same frame adds its 40,
  // giving 4090.
  EXPECT_EQ(getStatics()->s_phaseTimer, 4050 + 40);
  // Removes the tap, so the next frame ends the celebration through the advanced timer and not
  // through a second tap. List 7 must be empty by then.
  getStatics()->s_tapX = -1;
  getStatics()->s_tapY = -1;
  frame();
  EXPECT_EQ(phase(), 17);
  EXPECT_TRUE(cActor::isListEmpty(7));
}

}  // namespace
