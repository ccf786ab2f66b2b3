// Tests of the menu transitions over frame time and their pending actions, the main menu's
// arrows beside the carousel items, and the results panel's release.
#include "game/sprites/menu_transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/navigation.h"
#include "game/framework/state_machine.h"
#include "game/sprites/testing/actor_fixture.h"

namespace {

// The service calls in the order they came, as short texts. It is a global so that the lambdas in
// SetUp can write to it without captures.
std::vector<std::string> g_calls;

class MenuTransitionTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    g_calls.clear();
    MenuScreenServices services;
    services.clearSoftKeys = [] { g_calls.push_back("clear"); };
    services.setSoftKeys = [](jint right, jint left, jboolean) {
      g_calls.push_back("keys " + std::to_string(right) + " " + std::to_string(left));
    };
    services.snapCarouselRotation = [] { g_calls.push_back("snap"); };
    // Item i lies at x 10 + 100i, y 200 + 50i and is 60 x 30, so item 2 is at 210, 300. The arrow
    // test counts on these numbers.
    services.getCarouselItemRect = [](jint item, IntArray* rect, jint) {
      (*rect)[0] = 10 + 100 * item, (*rect)[1] = 200 + 50 * item;
      (*rect)[2] = 60, (*rect)[3] = 30;
    };
    setMenuScreenServices(services);
    StaticClass* s = getStatics();
    // The frame counts expected below follow from this step of 40 ms.
    s->s_frameMs = 40;
    // Marks that no state has been requested, so a test can tell a request from none.
    s->s_nextState = -1;
  }
  void TearDown() override {
    // Takes the recording services out again, so they do not outlast the test.
    setMenuScreenServices({});
    ActorFixture::TearDown();
  }
  // Runs the transition until it answers true (at most max frames); the frames it took.
  static int runUntilDone(bool slow, jboolean apply, int max = 100) {
    // Counts from 1, so the answer is the number of calls made. The limit keeps a transition that
    // never ends from hanging the test; it then answers -1.
    for (int frame = 1; frame <= max; ++frame) {
      const bool done = slow ? cGameTransitions::updateSlowMenuTransition(apply)
                             : cGameTransitions::updateMenuTransition(apply);
      if (done) return frame;
    }
    return -1;
  }
};

TEST_F(MenuTransitionTest, OpeningEndsInTheFirstFramePastTheDuration) {
  StaticClass* s = getStatics();
  s->s_transitionPhase = 1;
  EXPECT_EQ(runUntilDone(false, true), 6);  // 200 ms exactly still opens one frame more
  EXPECT_EQ(s->s_transitionTime, 200);
  EXPECT_EQ(s->s_transitionPhase, 0);
  EXPECT_FALSE(cGameTransitions::updateMenuTransition(true));  // idle
  s->s_transitionPhase = 1;
  s->s_transitionTime = 0;
  // Steps of 70 reach 70, 140 and 210: the third is past 200 and the time is cut back to 200.
  s->s_frameMs = 70;
  EXPECT_EQ(runUntilDone(false, true), 3);
  EXPECT_EQ(s->s_transitionTime, 200);
}

TEST_F(MenuTransitionTest, ClosingRunsItsPendingActionOnce) {
  StaticClass* s = getStatics();
  ASprite* icon = loadAnimatedSprite();
  s->s_sprites = newObjectArray(0, 63);
  (*s->s_sprites)[kMessageIconSprite] = icon;
  s->s_msgIconPlayer = newObject<QXLibPlayer>();
  // The player starts without a sprite, so finding the icon on it at the end shows that closing
  // the box put it there.
  QXLibPlayer::init(s->s_msgIconPlayer, nullptr, 0, 0);
  struct Case {
    // Each row is an action with the state, phase and box flag it must leave behind. Action 7 is
    // no known one: it changes none of them, yet must be cleared like the rest.
    jint action;
    jint nextState, phase, popup;
  } cases[] = {{TRANSITION_TARGET_STATE, 9, 0, 0}, {TRANSITION_LOADING, STATE_LOADING, 0, 0},
               {TRANSITION_OPEN_BOX, -1, 1, 1}, {TRANSITION_CLOSE_BOX, -1, 1, 0}, {7, -1, 0, 0}};
  for (const Case& c : cases) {
    s->s_transitionPhase = 0;
    // Starts fully open, so the closing runs through its whole length.
    s->s_transitionTime = 200;
    s->s_nextState = -1;
    s->s_stateChangePending = 0;
    // The box is open beforehand only for the action that closes it, so both box actions have to
    // change the flag.
    s->s_popupOpen = c.action == TRANSITION_CLOSE_BOX;
    s->s_targetState = 9;
    s->s_pendingTransition = c.action;
    EXPECT_EQ(runUntilDone(false, true), 5) << c.action;  // 200 ms of 40 ms frames
    EXPECT_EQ(s->s_nextState, c.nextState) << c.action;
    // The pending flag must be up exactly when a state was asked for; -1 stands for none.
    EXPECT_EQ(s->s_stateChangePending, c.nextState >= 0) << c.action;
    // After a box action the phase is 1 while the time is 0: the screen is about to open again.
    EXPECT_EQ(s->s_transitionPhase, c.phase) << c.action;
    EXPECT_EQ(s->s_popupOpen, c.popup) << c.action;
    EXPECT_EQ(s->s_pendingTransition, 0) << c.action;
    EXPECT_EQ(s->s_transitionTime, 0) << c.action;
  }
  EXPECT_EQ(s->s_msgIconPlayer->m_sprite, icon);
  // Without apply the action is dropped; a screen that never opened closes in one frame.
  s->s_transitionPhase = 0;
  s->s_transitionTime = 0;
  s->s_nextState = -1;
  s->s_pendingTransition = TRANSITION_TARGET_STATE;
  // From time 0 the first step gives -40, which ends the closing at once.
  EXPECT_EQ(runUntilDone(false, false), 1);
  EXPECT_EQ(s->s_nextState, -1);
  EXPECT_EQ(s->s_pendingTransition, 0);
}

TEST_F(MenuTransitionTest, ActionAskedForWhileOpeningWaitsForTheOpening) {
  StaticClass* s = getStatics();
  s->s_transitionPhase = 1;
  s->s_transitionTime = 120;
  s->s_pendingTransition = TRANSITION_LOADING;
  // The time goes from 120 to 160 and the request stays pending, as the phase is not 0.
  EXPECT_TRUE(cGameTransitions::updateMenuTransition(true) == false);
  EXPECT_EQ(s->s_transitionPhase, 1);
  EXPECT_EQ(runUntilDone(false, true), 2);  // 160, 200, then past: open
  EXPECT_EQ(s->s_transitionPhase, 0);
  // The next call finds the screen idle with the request still set and starts closing from 200.
  EXPECT_EQ(runUntilDone(false, true), 5);  // then it closes and acts
  EXPECT_EQ(s->s_nextState, STATE_LOADING);
}

TEST_F(MenuTransitionTest, SlowTransitionDrivesTheCarousel) {
  StaticClass* s = getStatics();
  s->s_transitionPhase = 1;
  s->s_carouselMenu = 5;
  // 25 frames make exactly 1000, which is not past the duration, so it takes one more.
  EXPECT_EQ(runUntilDone(true, true), 26);  // past 1000 ms
  EXPECT_EQ(s->s_transitionTime, 1000);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"keys 2 -1"}));
  // Changed between the two transitions, so that the reopening sets the keys of menu 0 instead of
  // those of menu 5.
  s->s_carouselMenu = 0;
  s->s_pendingTransition = TRANSITION_OPEN_BOX;
  // Closing needs no extra frame: 25 steps of 40 bring 1000 to exactly 0.
  EXPECT_EQ(runUntilDone(true, true), 25);
  EXPECT_EQ(s->s_carouselSpeed, kCarouselBoxSpeed);
  EXPECT_EQ(s->s_popupOpen, 1);
  runUntilDone(true, true);  // it opens again behind the box
  // The order matters: the closing clears the keys and then swings the carousel, and the new keys
  // come only when the reopening ends.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"keys 2 -1", "clear", "snap", "keys -1 -1"}));
  s->s_carouselMenu = 7;  // any other menu keeps its soft keys
  s->s_transitionPhase = 1;
  // One frame from the end: 990 + 40 is past 1000, so a single call finishes the opening and would
  // record any key change.
  s->s_transitionTime = 990;
  runUntilDone(true, true);
  EXPECT_EQ(g_calls.size(), 4u);
}

TEST_F(MenuTransitionTest, ArrowsSitBesideTheFirstAndMiddleItems) {
  StaticClass* s = getStatics();
  ASprite* sprite = loadAnimatedSprite();
  s->s_menuArrowPlayerA = newObject<QXLibPlayer>();
  QXLibPlayer::init(s->s_menuArrowPlayerA, sprite, 0, 0);
  s->s_menuArrowPlayerA->setAnim(0, -1);
  s->s_menuArrowPlayerB = newObject<QXLibPlayer>();
  QXLibPlayer::init(s->s_menuArrowPlayerB, sprite, 0, 0);
  // An odd count, so that the rounding of the middle item is tested too.
  s->s_menuItemCount = 5;
  cGameTransitions::updateMenuArrowButtons();
  EXPECT_EQ(s->s_menuArrowPlayerA->m_frame, 1);  // advanced by the frame time
  EXPECT_EQ(s->s_arrowLeftX, 10 + 60 + 4);
  EXPECT_EQ(s->s_arrowLeftY, 200);  // the arrow's frame names no rectangle
  EXPECT_EQ(s->s_arrowRightX, 10 + 200 - 4);  // item 5 / 2 = 2
  EXPECT_EQ(s->s_arrowRightY, 300);
}

TEST_F(MenuTransitionTest, ReleasingTheResultsPanelFreesItsActorOnce) {
  StaticClass* s = getStatics();
  s->s_panelTexts = newObjectArray(0, 2);
  s->s_panelLineInfo = newIntArray(3);
  // Kept in a local so the array can still be looked at after the panel has let go of it.
  ObjectArray* players = newObjectArray(0, 2);
  (*players)[0] = newObject<QXLibPlayer>();
  s->s_panelPlayers = players;
  s->s_panelActor = point(1, 2, 0, 0);
  cGameTransitions::releaseResultsPanel();
  EXPECT_EQ(s->s_panelTexts, nullptr);
  EXPECT_EQ(s->s_panelLineInfo, nullptr);
  EXPECT_EQ(s->s_panelPlayers, nullptr);
  EXPECT_EQ((*players)[0], nullptr);
  EXPECT_EQ(s->s_panelActor, nullptr);
  // The freed actor goes to the next spawn; a second release leaves it alone.
  cActor* next = point(3, 4, 0, 0);
  cGameTransitions::releaseResultsPanel();
  // Had the panel kept its old pointer and the pool handed that actor to the new spawn, the second
  // release would have freed it here.
  EXPECT_NE(next->m_kind, ACTOR_KIND_FREE);
}

}  // namespace
