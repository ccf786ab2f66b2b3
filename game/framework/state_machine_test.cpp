// Tests of the top-level state machine, driven step by step with an injected frame time: the
// order of the messages across changes, the message-box path, the time in state, the input latch
// at the end of a step and the containment of a handler's exceptions.
#include "game/framework/state_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/framework/input.h"
#include "game/framework/static_init.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/resources.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

const char* const kMessageNames[] = {"ENTER", "UPDATE", "PAINT", "LEAVE", "RESUME", "PAUSE"};

std::vector<std::string> g_log;
// What the test's handlers do beyond recording: called with the state and the message.
std::function<void(jint, jint)> g_react;

void recordingHandler(jint msg) {
  jint state = getStatics()->s_gameState;
  g_log.push_back(std::to_string(state) + ":" + (msg >= 0 && msg <= 5 ? kMessageNames[msg] : "?"));
  if (g_react) g_react(state, msg);
}

void logService(const char* what) { g_log.push_back(what); }

class StateMachineTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
    g_log.clear();
    g_react = nullptr;
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, recordingHandler);
    }
    m_services.updateSoftKeys = [] { logService("softkeys"); };
    m_services.updateMessageBox = [] { logService("box:update"); };
    m_services.paintMessageBoxContent = [] { logService("box:content"); };
    m_services.paintMessageBoxFrame = [] { logService("box:frame"); };
    m_services.updateMessageBoxSoftKeys = [] { logService("box:softkeys"); };
    setScreenServices(m_services);
    StaticClass* s = getStatics();
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
    cGameStates::resetStateMachine();
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    g_react = nullptr;
    RuntimeFixture::TearDown();
    setGameStaticInitializers(nullptr, nullptr);
  }

  // One step as a painted frame runs it: repaint requested, the step with frameMs as the frame's
  // measured time, the whole-screen repaint done. Answers what the step logged.
  std::vector<std::string> step(jint frameMs = 40) {
    g_log.clear();
    StaticClass* s = getStatics();
    s->s_frameMs = frameMs;
    s->s_repaintNeeded = 1;
    cGameStates::stepState();
    s->s_repaintAll = 0;
    return g_log;
  }

  ScreenServices m_services;

  static void request(jint state) {
    getStatics()->s_nextState = state;
    getStatics()->s_stateChangePending = 1;
  }
};

using Log = std::vector<std::string>;

TEST_F(StateMachineTest, ChangesTakeEffectAtTheNextStepWithLeaveThenEnter) {
  g_react = [](jint state, jint msg) {
    if (state == STATE_INIT && msg == MSG_UPDATE && getStatics()->s_stateTimeMs == 40) {
      request(STATE_TITLE);
    }
    // A request written while leaving replaces the one being performed.
    if (state == STATE_TITLE && msg == MSG_LEAVE) request(STATE_LEVEL_GRID);
  };
  EXPECT_EQ(step(), (Log{"1:ENTER", "1:UPDATE", "1:PAINT", "softkeys"}));
  EXPECT_EQ(step(), (Log{"1:UPDATE", "1:PAINT", "softkeys"}));  // the request is made here
  EXPECT_EQ(step(), (Log{"1:LEAVE", "5:ENTER", "5:UPDATE", "5:PAINT", "softkeys"}));
  EXPECT_EQ(getStatics()->s_gameState, STATE_TITLE);
  EXPECT_EQ(getStatics()->s_nextState, -1);
  request(STATE_MAIN_MENU);
  EXPECT_EQ(step(), (Log{"5:LEAVE", "8:ENTER", "8:UPDATE", "8:PAINT", "softkeys"}));
  EXPECT_EQ(step(), (Log{"8:UPDATE", "8:PAINT", "softkeys"}));
}

TEST_F(StateMachineTest, TheLastRequestBeforeTheStepWins) {
  step();
  request(STATE_OPTIONS);
  request(STATE_HUB);
  EXPECT_EQ(step(), (Log{"1:LEAVE", "23:ENTER", "23:UPDATE", "23:PAINT", "softkeys"}));
}

TEST_F(StateMachineTest, TimeInStateIsZeroOnEnterThenTheSumOfThePreviousFrames) {
  std::vector<jint> seen;
  g_react = [&seen](jint, jint msg) {
    if (msg == MSG_ENTER || msg == MSG_UPDATE) seen.push_back(getStatics()->s_stateTimeMs);
    if (msg == MSG_UPDATE && getStatics()->s_stateTimeMs >= 100) request(STATE_SPLASH);
  };
  step(25);  // enter 0, update 0
  step(35);  // update 25
  step(40);  // update 60
  step(40);  // update 100: change requested
  step(30);  // enter and update of the new state: 0, 0
  step(20);  // update 30
  EXPECT_EQ(seen, (std::vector<jint>{0, 0, 25, 60, 100, 0, 0, 30}));
  EXPECT_EQ(getStatics()->s_stateTimeMs, 50);
}

jint g_frame = 0;

TEST_F(StateMachineTest, AMessageBoxFreezesTheStateUntilItCloses) {
  g_react = [](jint state, jint msg) {
    if (state == STATE_INIT && msg == MSG_UPDATE && g_frame == 2) getStatics()->s_popupOpen = 1;
    if (state == STATE_INIT && msg == MSG_UPDATE && g_frame == 5) {
      g_log.push_back(cGameInput::isKeyDown(kKeySelect) ? "select held" : "keys cleared");
    }
  };
  m_services.updateMessageBox = [] {
    logService("box:update");
    if (g_frame == 4) getStatics()->s_repaintNeeded = 0;  // nothing to redraw behind the box
    if (g_frame == 5) getStatics()->s_popupOpen = 0;
  };
  setScreenServices(m_services);

  g_frame = 1;
  EXPECT_EQ(step(), (Log{"1:ENTER", "1:UPDATE", "1:PAINT", "softkeys"}));
  g_frame = 2;
  EXPECT_EQ(step(), (Log{"1:UPDATE"}));  // the update opened the box: no paint in this frame
  g_frame = 3;
  EXPECT_EQ(step(), (Log{"box:update", "1:PAINT", "box:content", "box:frame", "box:softkeys"}));
  g_frame = 4;
  EXPECT_EQ(step(), (Log{"box:update", "box:frame", "box:softkeys"}));
  g_frame = 5;
  (*getStatics()->s_keyStateLive)[kKeySelect] = 1;  // select pressed before the frame
  cGameInput::updateKeyStates();
  EXPECT_EQ(step(), (Log{"box:update", "1:PAINT", "1:UPDATE", "keys cleared"}));
  g_frame = 6;
  EXPECT_EQ(step(), (Log{"1:UPDATE", "1:PAINT", "softkeys"}));
}

TEST_F(StateMachineTest, ATapReleasedBetweenFramesIsSeenInExactlyOneStep) {
  std::vector<std::string> seen;
  g_react = [&seen](jint, jint msg) {
    StaticClass* s = getStatics();
    if (msg == MSG_UPDATE) {
      seen.push_back("p" + std::to_string(s->s_pointerX) + "," + std::to_string(s->s_pointerY) +
                     " t" + std::to_string(s->s_tapX) + "," + std::to_string(s->s_tapY));
    }
  };
  step();
  cGameInput::recordPointerPressed(50, 60);
  cGameInput::recordPointerReleased(70, 80);
  step();
  step();
  step();
  EXPECT_EQ(seen, (std::vector<std::string>{"p-1,-1 t-1,-1", "p50,60 t-1,-1", "p-1,-1 t70,80",
                                            "p-1,-1 t-1,-1"}));
}

TEST_F(StateMachineTest, AnInjectedActionLastsForTheStepInWhichItWasRead) {
  std::vector<jint> seen;
  g_react = [&seen](jint, jint msg) {
    if (msg == MSG_UPDATE) seen.push_back(cGameInput::getReleasedAction());
    if (msg == MSG_PAINT) seen.push_back(cGameInput::getReleasedAction());
  };
  getStatics()->s_currentAction = kKeyTouchSelect;
  step();
  step();
  EXPECT_EQ(seen, (std::vector<jint>{11, 11, -1, -1}));
  EXPECT_EQ(getStatics()->s_currentAction, ACTION_NONE);
  EXPECT_EQ(getStatics()->s_heldAction, ACTION_NONE);
}

TEST_F(StateMachineTest, AHandlersExceptionIsContainedAndTheStepGoesOn) {
  struct Case {
    const char* name;
    void (*raise)();
    const char* logged;
  } cases[] = {
      {"exception", [] { throwNew<java_lang_Exception>(); },
       "state 1, message 1: exception of class 32 dropped\n"},
      {"runtime exception", [] { throwNew<java_lang_NullPointerException>(); },
       "state 1, message 1: exception of class 41 dropped\n"},
      {"error", [] { throwNew<java_lang_Error>(); },
       "state 1, message 1: exception of class 31 dropped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static void (*s_raise)() = nullptr;
    s_raise = c.raise;
    g_react = [](jint, jint msg) {
      if (msg == MSG_UPDATE) s_raise();
    };
    testing::internal::CaptureStdout();
    Log log = step();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.back(), "softkeys");
    EXPECT_NE(std::find(log.begin(), log.end(), "1:PAINT"), log.end());
    EXPECT_EQ(getPendingException(), nullptr);
    EXPECT_NE(out.find(c.logged), std::string::npos) << out;
  }
}

TEST_F(StateMachineTest, StatesWithoutAHandlerSwallowTheirMessages) {
  for (jint state : {7, 11, 16, 19, 21, 0, 33, -1}) {
    SCOPED_TRACE(state);
    EXPECT_FALSE(stateHasHandlerSlot(state));
    getStatics()->s_gameState = state;
    EXPECT_EQ(step(), (Log{"softkeys"}));
  }
  // A state whose handler is not installed yet is reported once and otherwise ignored.
  setStateHandler(STATE_HUB, nullptr);
  getStatics()->s_gameState = STATE_HUB;
  testing::internal::CaptureStdout();
  step();
  step();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "state 23 has no handler yet: its messages are ignored\n");
}

}  // namespace

namespace {
int g_softKeyStops = 0;
}

// The soft keys' press animation is stopped once per change of state, at the first message the
// new state gets, and never while the state stays.
TEST_F(StateMachineTest, AStateChangeStopsTheSoftKeyAnimationOnce) {
  g_softKeyStops = 0;
  m_services.stopSoftKeyAnimation = [] { ++g_softKeyStops; };
  setScreenServices(m_services);
  step();
  EXPECT_EQ(g_softKeyStops, 1);  // the first state entered
  step();
  EXPECT_EQ(g_softKeyStops, 1);
  request(STATE_TITLE);
  step();
  EXPECT_EQ(g_softKeyStops, 2);
  step();
  step();
  EXPECT_EQ(g_softKeyStops, 2);
}
