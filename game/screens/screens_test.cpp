// The screens driven step by step on the bundled content: every message-box type opened and
// answered through the state machine, the box band and panel on screen, the pause menu during a
// round and its roads, the touch bar's buttons as keys, and the loading state's progress and wait.
#include "game/screens/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/static_init.h"
#include "game/play/loading_chain.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "game/sprites/asprite.h"
#include "runtime/array.h"
#include "runtime/constants.h"

namespace {

constexpr jint kBackground = 0xFF0000;  // exact in the screen's 16-bit pixels
std::vector<std::pair<jint, jint>> g_answers;  // (text id, answer) the test state received

// A menu-like state that paints a plain colour and records the boxes answered to it.
void answeringState(jint msg) {
  StaticClass* s = getStatics();
  if (msg == MSG_ENTER) cGameScreens::startOpeningTransition();
  if (msg == MSG_UPDATE && s->s_msgResultPending) {
    s->s_msgResultPending = 0;
    g_answers.emplace_back(s->s_msgTextId, s->s_msgAnswer);
  }
  if (msg == MSG_UPDATE) screenSupport::updateMenuTransition(1);
  if (msg == MSG_PAINT && s->s_drawGraphics) {
    s->s_drawGraphics->setColor(kBackground);
    s->s_drawGraphics->fillRect(0, 0, 480, 800);
  }
}

class ScreensTest : public BundledGameFixture {
 public:
  void SetUp() override {
    BundledGameFixture::SetUp();
    if (!context()) return;
    StaticClass* s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 800;
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
    m_screen = javax_microedition_lcdui_Image::createImage(480, 800);
    s->s_frameGraphics = m_screen->getGraphics();
    s->s_drawGraphics = s->s_frameGraphics;
    cGameScreens::installScreens();
    setStateHandler(STATE_MAIN_MENU, answeringState);
    cGameScreens::handleSplashState(MSG_ENTER);  // the splash pack: logo, touch bar, loading
    cGameScreens::loadSharedResources();
    cGameMenus::loadLayoutPack();
    cGameStates::resetStateMachine();
    s->s_repaintAll = 0;
    g_answers.clear();
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    BundledGameFixture::TearDown();
  }

  // One painted frame's step of frameMs.
  void step(jint frameMs = 40) {
    StaticClass* s = getStatics();
    s->s_frameMs = frameMs;
    s->s_repaintNeeded = 1;
    s->s_drawGraphics = s->s_frameGraphics;
    cGame::updateKeyStates();
    cGameStates::stepState();
    s->s_repaintAll = 0;
  }
  void enter(jint state) {
    StaticClass* s = getStatics();
    s->s_nextState = state;
    s->s_stateChangePending = 1;
    step();
  }
  // Frames enough for a running transition (200 ms, 1000 ms on carousel screens) to end.
  void settle() {
    for (int i = 0; i < 28; ++i) step();
  }
  void pressKey(jint key) {
    (*getStatics()->s_keyStateLive)[key] = 1;
    step();
    (*getStatics()->s_keyStateLive)[key] = -1;
    step();
  }
  // A pen tap at (x, y): pressed and released between two frames, then the frame that sees it.
  void tap(jint x, jint y) {
    cGame::recordPointerPressed(x, y);
    cGame::recordPointerReleased(x, y);
    step();
    step();
  }
  jint pixel(jint x, jint y) {
    IntArray* rgb = newIntArray(1);
    m_screen->getRGB(rgb, 0, 1, x, y, 1, 1);
    return (*rgb)[0] & 0xFFFFFF;
  }

  // The top of the open box's panel.
  jint panelTop() {
    StaticClass* s = getStatics();
    const jint h = s->s_msgTextHeight, cy = s->s_msgCentreY;
    switch (s->s_msgType) {
      case MSGBOX_QUESTION: return cy - ((h + 228) >> 1);
      case MSGBOX_ICON_HIGH: return cy - (h + 64);
      case MSGBOX_ICON_LOW: return 540 - (h + 64);
      case MSGBOX_TWO_TEXTS: return cy - ((h + 96) >> 1);  // no theme icon loaded here
      default: return cy - ((h + 64) >> 1);
    }
  }
  // The y of the open box's (first) text: a row across its opaque panel.
  jint panelTextY() {
    StaticClass* s = getStatics();
    const jint h = s->s_msgTextHeight, cy = s->s_msgCentreY;
    switch (s->s_msgType) {
      case MSGBOX_QUESTION: return cy - ((h + 228) >> 1) + 32 + (h >> 1);
      case MSGBOX_ICON_HIGH: return cy - ((h + 64) >> 1);
      case MSGBOX_ICON_LOW: return 540 - ((h + 64) >> 1);
      default: return cy;
    }
  }

  void writeScreen(const char* path) {
    const auto* pixels = reinterpret_cast<const uint16_t*>(m_screen->m_pixels->m_body);
    ASSERT_TRUE(writeRgb565Png(path, pixels, 480, 800, m_screen->m_stride / 2));
  }

  javax_microedition_lcdui_Image* m_screen = nullptr;
};

struct BoxCase {
  const char* name;
  void (*open)();
  void (*answer)(ScreensTest*);
  jint type;
  jint expectedAnswer;  // -1: not checked
};

void openQuestion() { cGameScreens::openQuestionBox(TEXT_QUIT_QUESTION, 0, 1); }

}  // namespace

TEST_F(ScreensTest, EveryBoxTypeOpensShowsItsPanelAndAnswersItsCaller) {
  const BoxCase cases[] = {
      {"question confirmed as preset", openQuestion, [](ScreensTest* t) { t->pressKey(5); },
       MSGBOX_QUESTION, 0},
      {"question moved to yes", openQuestion,
       [](ScreensTest* t) { t->pressKey(1); t->pressKey(5); }, MSGBOX_QUESTION, 1},
      {"question yes tapped", openQuestion,
       [](ScreensTest* t) { t->tap(240, getStatics()->s_messageBoxButtonsY); }, MSGBOX_QUESTION,
       1},
      {"question no tapped", [] { cGameScreens::openQuestionBox(TEXT_QUIT_QUESTION, 1, 1); },
       [](ScreensTest* t) { t->tap(240, getStatics()->s_messageBoxButtonsY + 58); },
       MSGBOX_QUESTION, 0},
      {"plain", [] { cGameScreens::openMessageBox(202, 3, 320); },
       [](ScreensTest* t) { t->tap(10, 10); }, MSGBOX_PLAIN, -1},
      {"notice", [] { cGameScreens::openNoticeBox(202); },
       [](ScreensTest* t) { t->pressKey(18); }, MSGBOX_PLAIN, -1},
      {"note", [] { cGameScreens::openIconMessageBox(480, 3, -1, 0); },
       [](ScreensTest* t) { t->pressKey(5); }, MSGBOX_NOTE, kIconBoxOpen},
      {"icon high, back corner", [] { cGameScreens::openIconMessageBox(480, 3, 0, 1); },
       [](ScreensTest* t) { t->tap(450, 770); }, MSGBOX_ICON_HIGH, kIconBoxBack},
      {"icon low, tapped", [] { cGameScreens::openIconMessageBox(480, 3, 3, 0); },
       [](ScreensTest* t) { t->tap(200, 300); }, MSGBOX_ICON_LOW, kIconBoxOpen},
      {"two texts", [] { cGameScreens::openTwoTextMessageBox(480, 481, 3); },
       [](ScreensTest* t) { t->pressKey(11); }, MSGBOX_TWO_TEXTS, -1},
      {"award left alone", [] { cGameScreens::showAwardPopup(2); },
       [](ScreensTest* t) { for (int i = 0; i < 60; ++i) t->step(); }, MSGBOX_AWARD, -1},
      {"timed message tapped", [] { cGameScreens::showTimedMessage(687); },
       [](ScreensTest* t) { t->tap(100, 100); }, MSGBOX_TIMED, -1},
  };
  StaticClass* s = getStatics();
  enter(STATE_MAIN_MENU);
  settle();
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_answers.clear();
    c.open();
    s->s_pendingTransition = kTransitionOpenBox;
    // The screen's closing transition runs, then the box opens.
    for (int i = 0; i < 10 && !s->s_popupOpen; ++i) step();
    ASSERT_TRUE(s->s_popupOpen);
    EXPECT_EQ(s->s_msgType, c.type);
    step();
    if (c.type <= MSGBOX_TWO_TEXTS) {
      // The band widens from the middle: its first frames leave the panel's edge uncovered.
      EXPECT_EQ(pixel(40, panelTextY()), kBackground);
      EXPECT_EQ(pixel(240, panelTop() + 10), 0x000000);
    }
    settle();
    // The screen stays under the box; the panel (or the popup's text) is drawn over it.
    EXPECT_EQ(pixel(5, 5), kBackground);
    if (c.type <= MSGBOX_TWO_TEXTS) {
      EXPECT_EQ(pixel(40, panelTextY()), 0x000000);
    }
    const jint textId = s->s_msgTextId;
    c.answer(this);
    settle();
    EXPECT_FALSE(s->s_popupOpen);
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0].first, textId);
    if (c.expectedAnswer >= 0) {
      EXPECT_EQ(g_answers[0].second, c.expectedAnswer);
    }
  }
}

TEST_F(ScreensTest, TheQuestionPanelIsPaintedInTheBandAndGrowsWithItsText) {
  StaticClass* s = getStatics();
  enter(STATE_MAIN_MENU);
  settle();
  // A box opened by setting s_popupOpen keeps the open transition it finds: shown at once.
  cGameScreens::openQuestionBox(TEXT_QUIT_QUESTION, 0, 1);
  const jint oneLine = s->s_msgTextHeight;
  s->s_popupOpen = 1;
  step();
  const jint panelTop = s->s_msgCentreY - ((oneLine + 228) >> 1);
  EXPECT_EQ(pixel(240, panelTop + 10), 0x000000);      // the opaque panel
  EXPECT_EQ(pixel(10, panelTop + 10), kBackground);    // outside the panel, the screen
  EXPECT_GT(s->s_messageBoxButtonsY, panelTop);
  s->s_popupOpen = 0;
  cGameScreens::openQuestionBox(TEXT_LEAVE_LEVEL, 0, 1);
  cGameScreens::openQuestionBox(TEXT_SOUND_QUESTION, 0, 0);
  EXPECT_GE(s->s_msgTextHeight, oneLine);
}

TEST_F(ScreensTest, AQuestionAnswersNoAfterAResumeAndIgnoresMovesWhileClosing) {
  StaticClass* s = getStatics();
  enter(STATE_MAIN_MENU);
  cGameScreens::openQuestionBox(TEXT_QUIT_QUESTION, 1, 1);
  s->s_popupOpen = 1;
  step();
  s->s_repaintAll = 1;
  s->s_frameMs = 40;
  cGameScreens::updateMessageBox();
  EXPECT_EQ(s->s_msgAnswer, 0);
  s->s_repaintAll = 0;
  s->s_pendingTransition = kTransitionCloseBox;
  s->s_currentAction = 1;
  cGameScreens::updateMessageBox();
  EXPECT_EQ(s->s_msgAnswer, 0);
}

TEST_F(ScreensTest, ABoxOpenedOverAnotherIsRefusedAndTheFirstCallerGetsItsAnswer) {
  StaticClass* s = getStatics();
  enter(STATE_MAIN_MENU);
  openQuestion();
  s->s_popupOpen = 1;
  step();
  testing::internal::CaptureStdout();
  cGameScreens::showAwardPopup(1);
  cGameScreens::openQuestionBox(TEXT_LEAVE_LEVEL, 1, 1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("refused"), std::string::npos);
  EXPECT_EQ(s->s_msgType, MSGBOX_QUESTION);
  pressKey(1);
  pressKey(5);
  settle();
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0], std::make_pair(TEXT_QUIT_QUESTION, 1));
}

TEST_F(ScreensTest, MessageIconsFollowTheCharacterChoice) {
  StaticClass* s = getStatics();
  s->s_worldIndex = 5;
  const struct { jint choice, kind, anim; } cases[] = {
      {0, 0, 7}, {1, 0, 9}, {0, 1, 6}, {1, 1, 8}, {0, 2, 10}, {1, 2, 11},
      {0, 3, 5}, {1, 4, 7}, {0, 4, 9}, {1, 5, 6}, {0, 6, -1}, {0, -1, -1}};
  for (const auto& c : cases) {
    s->s_characterChoice = c.choice;
    EXPECT_EQ(cGameScreens::getMessageIconAnim(c.kind), c.anim) << c.choice << "/" << c.kind;
  }
}

TEST_F(ScreensTest, PauseAndResumeDuringARound) {
  StaticClass* s = getStatics();
  s->s_playPhase = 5;
  s->s_aimGuideLong = 1;
  enter(STATE_PLAY);
  EXPECT_EQ(s->s_screenHeight, 640);
  // The first round of a level asks for the short guide, which the launcher's frame takes.
  EXPECT_EQ(s->s_aimGuideLong, 0);
  s->s_currentAction = kKeySoftRight;
  step();
  step();
  EXPECT_EQ(s->s_gameState, STATE_PAUSE);
  EXPECT_EQ(s->s_screenHeight, 800);
  EXPECT_TRUE(s->s_pauseTouchArmed);
  // Resume is the first item of the pause menu.
  settle();
  pressKey(5);
  settle();
  EXPECT_EQ(s->s_gameState, STATE_PLAY);
  EXPECT_FALSE(s->s_pauseTouchArmed);
  // Outside the running phases back does not pause.
  s->s_playPhase = 21;
  s->s_currentAction = kKeySoftRight;
  step();
  step();
  EXPECT_EQ(s->s_gameState, STATE_PLAY);
}

TEST_F(ScreensTest, TheRightButtonNeverPausesButTheBareCornerDoes) {
  StaticClass* s = getStatics();
  s->s_playPhase = 5;
  enter(STATE_PLAY);
  // Held on the right button, lifted where it overlaps the pause button.
  cGame::recordPointerPressed(420, 740);
  step();
  EXPECT_TRUE(s->s_touchRightHeld);
  cGame::recordPointerReleased(420, 740);
  step();
  step();
  step();
  EXPECT_EQ(s->s_gameState, STATE_PLAY);
  // A tap on the part of the pause button no game button covers pauses.
  tap(465, 785);
  step();
  EXPECT_EQ(s->s_gameState, STATE_PAUSE);
}

TEST_F(ScreensTest, TheTouchButtonsAreGameKeysTwoAtOnce) {
  StaticClass* s = getStatics();
  s->s_playPhase = 5;
  enter(STATE_PLAY);
  s->s_pointerX = 60;
  s->s_pointerY = 700;
  step();
  EXPECT_TRUE(s->s_touchLeftHeld);
  EXPECT_EQ((*s->s_keyState)[kKeyLeft], 1);
  s->s_pointerX = 240;
  s->s_pointerY = 720;
  step();
  EXPECT_TRUE(s->s_touchFireHeld);
  EXPECT_FALSE(s->s_touchLeftHeld);
}

struct LeaveCase {
  jint returnState;
  jint firstTarget, nextTarget, nextState;  // nextTarget -1: no chain, nextState the target
};

TEST_F(ScreensTest, LeavingTheLevelFromThePauseMenuAlwaysReleasesItAndGoesSomewhere) {
  const LeaveCase cases[] = {{STATE_EXTRA_LEVELS, 15, 8, STATE_EXTRA_LEVELS},
                             {STATE_LEVEL_MAP, 15, 6, STATE_LEVEL_MAP},
                             {STATE_LEVEL_GRID, 15, -1, STATE_LEVEL_GRID},
                             {STATE_EXTRA_MENU, 15, 1, STATE_EXTRA_MENU},
                             {STATE_PLAY, 15, 1, STATE_MAIN_MENU},
                             {-1, 15, 1, STATE_MAIN_MENU}};
  StaticClass* s = getStatics();
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.returnState);
    s->s_playPhase = 5;
    s->s_returnState = c.returnState;
    s->s_nextLoadTarget = -1;
    s->s_targetState = -1;
    enter(STATE_PLAY);
    enter(STATE_PAUSE);
    s->s_msgTextId = TEXT_LEAVE_LEVEL;
    s->s_msgAnswer = 1;
    s->s_msgResultPending = 1;
    step();
    step();
    EXPECT_EQ(s->s_gameState, STATE_LOADING);
    EXPECT_EQ(s->s_loadTarget, c.firstTarget);
    if (c.nextTarget >= 0) {
      EXPECT_EQ(s->s_targetState, STATE_LOADING);
      EXPECT_EQ(s->s_nextLoadTarget, c.nextTarget);
      EXPECT_EQ(s->s_nextTargetState, c.nextState);
    } else {
      EXPECT_EQ(s->s_targetState, c.nextState);
    }
  }
}

TEST_F(ScreensTest, RestartQueuesTheAbandonEventAndReturnsToPlayAtOnce) {
  StaticClass* s = getStatics();
  s->s_playPhase = 5;
  enter(STATE_PLAY);
  enter(STATE_PAUSE);
  s->s_msgTextId = TEXT_RESTART_QUESTION;
  s->s_msgAnswer = 1;
  s->s_msgResultPending = 1;
  step();
  EXPECT_TRUE(cGameEvents::isEventQueued(EVENT_ROUND_ABANDONED));
  EXPECT_TRUE(s->s_touchBarForced);
  step();  // the next frame is play again, whose round update takes the event
  EXPECT_EQ(s->s_gameState, STATE_PLAY);
}

TEST_F(ScreensTest, TheInfoScreenRemembersTheSelectionOfTheMenuItIsShownOver) {
  StaticClass* s = getStatics();
  screenSupport::openMenuScreen(18, 1);
  s->s_menuSelection = 3;
  enter(STATE_INFO_OVER_GAME);
  settle();
  pressKey(5);
  settle();
  EXPECT_EQ(s->s_gameState, STATE_INGAME_OPTIONS);
  EXPECT_EQ((*s->s_menuLastSelection)[18], 3);
  EXPECT_EQ((*s->s_menuLastSelection)[3], 0);
}

struct LoadCase {
  jint target, targetState, nextTarget, nextState;
  bool waits;
  jint expectedState;
};

TEST_F(ScreensTest, LoadsRunTheirStepsAndWaitOnlyWithTipsOutsideAChain) {
  const LoadCase cases[] = {
      {0, STATE_TITLE, -1, -1, false, STATE_TITLE},           // start-up: no tips
      {1, STATE_MAIN_MENU, -1, -1, true, STATE_MAIN_MENU},    // tips, waits for a tap
      {3, STATE_PLAY, -1, -1, false, STATE_PLAY},             // the level again: no wait
      {15, STATE_LOADING, 1, STATE_MAIN_MENU, false, STATE_LOADING}};  // a chain goes on
  StaticClass* s = getStatics();
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.target);
    // A level that was started opens its intro box: each load here begins with none open.
    s->s_popupOpen = 0;
    s->s_loadChained = 0;
    s->s_loadTarget = c.target;
    s->s_targetState = c.targetState;
    s->s_nextLoadTarget = c.nextTarget;
    s->s_nextTargetState = c.nextState;
    enter(STATE_LOADING);
    const jint steps = cGameLoading::getLoadStepCount(c.target);
    for (jint i = 0; i < steps + 2; ++i) {
      step();
      EXPECT_LE(s->s_loadStepsDone, s->s_loadStepsTotal);
    }
    if (c.waits) {
      EXPECT_EQ(s->s_gameState, STATE_LOADING);
      tap(240, 400);
      step();
    }
    EXPECT_EQ(s->s_gameState, c.expectedState);
    if (c.expectedState == STATE_LOADING) {
      // The second part continues the progress and ends in the chain's state.
      EXPECT_EQ(s->s_loadTarget, c.nextTarget);
      for (jint i = 0; i < 8; ++i) step();
      tap(240, 400);
      step();
      EXPECT_EQ(s->s_gameState, c.nextState);
      EXPECT_EQ(s->s_loadStepsDone, s->s_loadStepsTotal);
    }
  }
  EXPECT_EQ(cGameLoading::getLoadStepCount(26), 0);
  EXPECT_EQ(cGameLoading::getLoadStepCount(-1), 0);
}

TEST_F(ScreensTest, PlayWithTheTouchBarAndTheBoxesOverIt) {
  StaticClass* s = getStatics();
  s->s_playPhase = 5;
  s->s_characterChoice = 1;
  enter(STATE_PLAY);
  settle();
  // Left and fire held: the bar paints their pressed frames.
  s->s_pointerX = 240;
  s->s_pointerY = 720;
  step();
  cGame::runFrame();
  EXPECT_TRUE(s->s_touchFireHeld);
  writeScreen("screens_play_touch_bar.png");
  EXPECT_NE(pixel(240, 720), pixel(240, 660));

  // The faces and world icons come with the start-up and level loads.
  cGame::openPack(getConstString(66));
  (*s->s_sprites)[61] = ASprite::createFromPackEntry(6, 3, 0, 0, 1, 1, nullptr);
  cGame::openPack(getConstString(87));
  (*s->s_sprites)[60] = ASprite::createFromPackEntry(5, 1, 0, 0, 1, 1, nullptr);
  cGame::closeResourceStream();
  cGameScreens::openIconMessageBox(480, 3, 1, 0);
  s->s_popupOpen = 1;
  settle();
  writeScreen("screens_icon_box.png");
  EXPECT_NE(pixel(400, panelTextY() - 100), pixel(200, panelTextY() - 100));  // the face
  EXPECT_EQ(pixel(40, panelTextY()), 0x000000);
  tap(200, 200);
  settle();
  settle();
  EXPECT_FALSE(s->s_popupOpen);

  cGameScreens::openTwoTextMessageBox(480, 481, 3);
  s->s_popupOpen = 1;
  settle();
  writeScreen("screens_two_text_box.png");
  pressKey(5);
  settle();

  s->s_loadTarget = 10;
  s->s_targetState = STATE_WORLD_MAP;
  s->s_nextLoadTarget = -1;
  enter(STATE_LOADING);
  for (int i = 0; i < 2; ++i) step();
  writeScreen("screens_loading_tips.png");
}

// The backdrop of a boxed screen title: the dark panel framed with the box border whose bottom
// pieces are the other ones (the blue corners and bottom edge), the top kept gold.
TEST_F(ScreensTest, ABoxedTitleIsFramedWithTheOtherBottomPieces) {
  StaticClass* s = getStatics();
  s->s_drawGraphics = s->s_frameGraphics;
  s->s_drawGraphics->setClip(0, 0, 480, 800);
  s->s_drawGraphics->setColor(kBackground);
  s->s_drawGraphics->fillRect(0, 0, 480, 800);
  cGameMenus::paintTextBackdrop(120, 300, 240, 30);  // framed at (100, 284), 280 x 62
  auto warm = [](jint rgb) { return ((rgb >> 16) & 0xFF) > (rgb & 0xFF) + 40; };
  auto cool = [](jint rgb) { return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 40; };
  const struct { jint x, y; bool bottom; } corners[] = {
      {100, 284, false}, {380, 284, false}, {100, 346, true}, {380, 346, true}, {240, 346, true},
  };
  for (const auto& c : corners) {
    const jint rgb = pixel(c.x, c.y);
    EXPECT_TRUE(c.bottom ? cool(rgb) : warm(rgb)) << c.x << "," << c.y << ": " << std::hex << rgb;
  }
  EXPECT_EQ(pixel(240, 315), 0x000000);  // the panel
}
