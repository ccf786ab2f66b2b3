// The tutorial script on the bundled tutorial level (world 0, level 1: two steps, one wave
// each; the first level is a plain one) through the real loading chain, with the player's shots fired from the
// launcher's place: the steps' boxes, the aim guide until the shot, each success loading the
// next wave, a missed goal or the dead line ending the script, the closing message; and the
// script on damaged records and on a record shorter than the grid's waves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "game/play/testing/bundled_round_fixture.h"
#include "game/play/tutorial_script.h"

namespace {

using playtest::runTarget;

struct Box {
  jint text, font, y;
  bool operator==(const Box& o) const { return text == o.text && font == o.font && y == o.y; }
};
std::vector<Box> g_boxes;

class TutorialScriptTest : public BundledRoundFixture {
 protected:
  void SetUp() override {
    g_boxes.clear();
    BundledRoundFixture::SetUp();
  }
  PlayScreenHooks screenHooks() override {
    PlayScreenHooks hooks;
    hooks.openMessageBox = [](jint text, jint font, jint y) { g_boxes.push_back({text, font, y}); };
    return hooks;
  }
  // The first play of world 0's level: the tutorial runs.
  static void loadTutorialLevel(jint level = 1) { loadOpenLevel(0, level); }
  // A cluster bubble carrying flag, lowest first.
  static Bubble* marked(jint flag) {
    Bubble* best = nullptr;
    for (jint i = 0; i < st()->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->inBunch() && (b->m_flags & flag) && (!best || b->m_py > best->m_py)) best = b;
    }
    return best;
  }
  // The player's shot of the step: the goal's colour, fired from the launcher along the middle
  // of the step's aim guide, as the tutorial asks.
  static void fireAlongGuide(jint flag) {
    StaticClass* s = st();
    Bubble* goal = marked(flag);
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(shoot(goal->m_kind, s->s_shooterX, s->s_shooterY - LAUNCHER_BUBBLE_RISE,
                    (s->s_aimGuideAngle1 + s->s_aimGuideAngle2) / 2),
              nullptr);
  }
  static bool waiting() { return st()->s_tutorialState == 1; }
};

TEST_F(TutorialScriptTest, TheFirstStepOpensItsMessageAndShowsItsGuideUntilTheShot) {
  loadTutorialLevel();
  StaticClass* s = st();
  ASSERT_EQ(s->s_levelScript, 2);
  ASSERT_EQ(s->s_tutorialStepCount, 2);
  ASSERT_TRUE(playUntil(waiting));
  EXPECT_EQ(g_boxes, (std::vector<Box>{{432, 3, 320}}));
  // The aim guide of step 0 is shown until the shot leaves.
  frame();
  EXPECT_EQ(s->s_aimGuideShown, 1);
  EXPECT_EQ(s->s_aimGuideAngle1, -30);
  EXPECT_EQ(s->s_aimGuideAngle2, 4);
  fireAlongGuide(kBubbleFlagGoal0);
  frame();
  frame();
  EXPECT_EQ(s->s_aimGuideShown, 0);
}

// The bundled tutorial played as the player is asked to: each step's shot along the middle of
// its aim guide reaches its goal, each success loads the next wave, and the closing message ends
// the script.
TEST_F(TutorialScriptTest, EveryBundledTutorialIsPlayedThroughAlongItsGuides) {
  struct Tutorial {
    jint level, steps, endText, y;
    std::vector<jint> texts;
  };
  const jint goals[3] = {kBubbleFlagGoal0, kBubbleFlagGoal1, kBubbleFlagGoal2};
  for (const Tutorial& t : {Tutorial{1, 2, 434, 320, {432, 427}}}) {
    SCOPED_TRACE(t.level);
    g_boxes.clear();
    loadTutorialLevel(t.level);
    StaticClass* s = st();
    ASSERT_EQ(s->s_levelScript, 2);
    ASSERT_EQ(s->s_tutorialStepCount, t.steps);
    for (jint step = 0; step < t.steps; ++step) {
      SCOPED_TRACE(step);
      ASSERT_TRUE(playUntil(waiting));
      EXPECT_EQ(g_boxes.back(), (Box{t.texts[step], 3, t.y}));
      EXPECT_EQ(s->s_tutorialStep, step);
      EXPECT_EQ(s->s_gridWave, step);
      frame();  // the step's aim guide is found
      fireAlongGuide(goals[step]);
      ASSERT_TRUE(playUntil([] { return st()->s_tutorialState != 1; }));
      EXPECT_EQ(s->s_tutorialStep, step + 1);
    }
    ASSERT_TRUE(playUntil([] { return st()->s_levelScript == 1; }));
    EXPECT_EQ(g_boxes.back(), (Box{t.endText, 3, t.y}));
    EXPECT_EQ(g_boxes.size(), (size_t)t.steps + 1);
    EXPECT_LT(s->s_playPhase, PHASE_ROUND_END);
    runTarget(LOAD_LEAVE_LEVEL);
  }
}

// Each step is passed by the shot it teaches with what the steps before it taught: neither
// step teaches a bank shot, so a shot aimed straight at any of the step's goal bubbles (where
// the box sends the player) passes it, and so does a shot anywhere along its aim guide (both
// ends and the middle). Each shot is fired in a fresh round brought to the step along the
// guides of the steps before.
TEST_F(TutorialScriptTest, EachStepIsPassedByAStraightShotAtEveryGoalAndAlongItsWholeGuide) {
  const jint goals[2] = {kBubbleFlagGoal0, kBubbleFlagGoal1};
  bool loaded = false;
  // A fresh round waiting at step, its guide found.
  auto reach = [&](jint step) {
    if (loaded) runTarget(LOAD_LEAVE_LEVEL);
    loaded = true;
    loadTutorialLevel();
    for (jint before = 0; before < step; ++before) {
      ASSERT_TRUE(playUntil(waiting));
      frame();
      fireAlongGuide(goals[before]);
      ASSERT_TRUE(playUntil([] { return st()->s_tutorialState != 1; }));
    }
    ASSERT_TRUE(playUntil(waiting));
    frame();
    ASSERT_EQ(st()->s_tutorialStep, step);
  };
  for (jint step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    reach(step);
    if (HasFatalFailure()) return;
    StaticClass* s = st();
    const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
    struct Shot {
      std::string what;
      jint angle;
    };
    const jint a1 = s->s_aimGuideAngle1, a2 = s->s_aimGuideAngle2;
    std::vector<Shot> shots = {{"the guide's first edge", a1 + 1},
                               {"the guide's middle", (a1 + a2) / 2},
                               {"the guide's second edge", a2 - 1}};
    for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (!b || !b->inBunch() || !(b->m_flags & goals[step])) continue;
      // The launcher's own angle for a pen on the bubble's centre.
      const jint angle = 768 - cGameMath::atan1024(b->m_py - baseY, b->m_px - s->s_shooterX);
      shots.push_back({"straight at the goal at " + std::to_string(b->m_px) + "," +
                           std::to_string(b->m_py), angle});
    }
    ASSERT_GT(shots.size(), 3u) << "the step has no goal bubble";
    for (const Shot& shot : shots) {
      SCOPED_TRACE(shot.what + ", angle " + std::to_string(shot.angle));
      reach(step);
      if (HasFatalFailure()) return;
      Bubble* goal = marked(goals[step]);
      ASSERT_NE(goal, nullptr);
      ASSERT_NE(shoot(goal->m_kind, st()->s_shooterX, baseY, shot.angle), nullptr);
      ASSERT_TRUE(playUntil([] { return st()->s_tutorialState != 1; }));
      EXPECT_EQ(st()->s_tutorialStep, step + 1);
      EXPECT_EQ(st()->s_levelScript, 2);  // no failure message ended the script
    }
  }
  runTarget(LOAD_LEAVE_LEVEL);
}

// A shot that misses the goal shows the step's failure message; the level then plays on as a
// normal level on its board.
TEST_F(TutorialScriptTest, AMissedGoalEndsTheScript) {
  loadTutorialLevel();
  StaticClass* s = st();
  ASSERT_TRUE(playUntil(waiting));
  // A colour the field does not hold, under a bubble that is no goal.
  Bubble* goal = marked(kBubbleFlagGoal0);
  ASSERT_NE(goal, nullptr);
  shoot(6, goal->m_px - 37 * 3, 600);
  ASSERT_TRUE(playUntil([] { return st()->s_levelScript == 1; }));
  EXPECT_EQ(g_boxes.back(), (Box{433, 3, 320}));
  EXPECT_EQ(s->s_tutorialStep, 0);
  EXPECT_EQ(s->s_gridWave, 0);
  EXPECT_GT(cGameBoard::countNonEmptyBunches(true), 0);
}

// A bubble on the dead line in the tutorial shows the failure message through the board's hook.
TEST_F(TutorialScriptTest, TheDeadLineShowsTheFailureMessage) {
  loadTutorialLevel();
  ASSERT_TRUE(playUntil(waiting));
  ASSERT_NE(boardHooks().showTutorialMessage, nullptr);
  Bubble* b = marked(kBubbleFlagGoal0);
  ASSERT_NE(b, nullptr);
  cGame_CBubbleBunch* c = cGameBoard::bunch(b->m_bunch);
  c->m_y = c->m_targetY = 700 << 16;
  frame();
  EXPECT_EQ(g_boxes.back(), (Box{433, 3, 320}));
  EXPECT_EQ(st()->s_tutorialState, 4);
  EXPECT_FALSE(cGameEvents::isEventQueued(EVENT_LEVEL_LOST));
  frame();
  EXPECT_EQ(st()->s_levelScript, 1);
}

// A record shorter than the grid's waves closes after its last step, and the waves left follow
// as in a normal level; a damaged record (steps beyond every table) never reads past them.
TEST_F(TutorialScriptTest, ShortAndDamagedRecords) {
  loadTutorialLevel();
  StaticClass* s = st();
  s->s_tutorialStepCount = 1;
  ASSERT_TRUE(playUntil(waiting));
  frame();
  fireAlongGuide(kBubbleFlagGoal0);
  ASSERT_TRUE(playUntil([] { return st()->s_levelScript == 1; }));
  EXPECT_EQ(g_boxes.back().text, 434);
  EXPECT_EQ(s->s_gridWave, 1);
  EXPECT_EQ(s->s_tutorialStep, 1);

  for (jint step : {5, 6, 7, 40}) {
    SCOPED_TRACE(step);
    runTarget(LOAD_LEAVE_LEVEL);
    g_boxes.clear();
    loadTutorialLevel();
    s = st();
    ASSERT_EQ(s->s_levelScript, 2);
    s->s_tutorialStepCount = 60;
    s->s_tutorialStep = step;
    ASSERT_TRUE(playUntil(waiting));
    // Texts past the record's table read as none; a goal past the goal table is not reached.
    if (step >= 6) {
      EXPECT_TRUE(g_boxes.empty());
    }
    fireAlongGuide(kBubbleFlagGoal0);
    ASSERT_TRUE(playUntil([] { return st()->s_levelScript == 1; }));
    EXPECT_EQ(s->s_tutorialStep, step);
  }
}

}  // namespace
