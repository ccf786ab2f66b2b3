// The cutscenes stepped through on the bundled content: the dialogue lines 2000 ms apart, back
// in a line's box skipping to the main menu, the timed script of scene 1, the flyers of scene 3,
// the closing text's scroll and the state's own exit; the scenes written to pictures.
#include "game/screens/cutscene.h"

#include <gtest/gtest.h>

#include <string>

#include "game/framework/cgame.h"
#include "game/framework/game_data.h"
#include "game/play/loading_chain.h"
#include "game/play/play_services.h"
#include "game/play/testing/play_fixture.h"
#include "game/framework/game_math.h"
#include "game/framework/input.h"
#include "game/framework/state_machine.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"

namespace {

constexpr jint LOAD_CUTSCENE = 11;

class CutsceneTest : public BundledGameFixture {
 protected:
  void SetUp() override {
    BundledGameFixture::SetUp();
    if (!context()) return;
    StaticClass* s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 640;
    s->s_frameMs = 40;
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
    m_screen = javax_microedition_lcdui_Image::createImage(480, 800);
    s = getStatics();
    s->s_frameGraphics = m_screen->getGraphics();
    s->s_drawGraphics = s->s_frameGraphics;
    s->s_backdropImage = javax_microedition_lcdui_Image::createImage(480, 800);
    s = getStatics();
    s->s_backdropGraphics = s->s_backdropImage->getGraphics();
    cGameScreens::installScreens();
    cGameScreens::handleSplashState(MSG_ENTER);
    cGameScreens::loadSharedResources();
    cGameMenus::loadLayoutPack();
    cGameStates::resetStateMachine();
    cActor::createPool();
    cGameMath::seedRandom(11);
    // The start-up's sprites (the thrower's slot among them) and the cutscene's load.
    cGameData::handleInitState(MSG_ENTER);
    s = getStatics();
    s->s_collectibleCount = 15;
    cGame::createProgressTables();
    setPlayScreenHooks({});
    playtest::runTarget(LOAD_STARTUP);
    playtest::runTarget(LOAD_CUTSCENE);
    s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 640;
  }
  void TearDown() override {
    if (!context()) return;
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    BundledGameFixture::TearDown();
  }

  // One frame of the scene step as the state's update runs it while no box is up.
  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) cGameCutscenes::updateCutscene();
  }
  // The open line's box closed with answer.
  static void closeBox(jint answer) {
    StaticClass* s = getStatics();
    ASSERT_EQ(s->s_popupOpen, 1);
    s->s_popupOpen = 0;
    s->s_msgResultPending = 1;
    s->s_msgAnswer = answer;
  }
  static cActor* sceneActor(jint i) {
    return static_cast<cActor*>((*getStatics()->s_sceneActors)[i]);
  }
  // Steps until a line's box opens (at most n frames); its text id, -1 when none opened.
  static jint nextLine(int n = 60) {
    StaticClass* s = getStatics();
    for (int i = 0; i < n && !s->s_popupOpen; ++i) step();
    return s->s_popupOpen ? s->s_msgTextId : -1;
  }
  // One painted frame of the state machine.
  void frame() {
    StaticClass* s = getStatics();
    s->s_repaintNeeded = 1;
    s->s_drawGraphics = s->s_frameGraphics;
    cGame::updateKeyStates();
    cGameStates::stepState();
  }
  void writeScreen(const std::string& name) {
    const auto* pixels = reinterpret_cast<const uint16_t*>(m_screen->m_pixels->m_body);
    ASSERT_TRUE(writeRgb565Png((testing::TempDir() + name).c_str(), pixels, 480, 800,
                               m_screen->m_stride / 2));
  }

  javax_microedition_lcdui_Image* m_screen = nullptr;
};

TEST_F(CutsceneTest, TheScenesFollowEachOtherLineByLineAndByTheirScript) {
  StaticClass* s = getStatics();
  cGameCutscenes::initCutscene(0);
  ASSERT_EQ(s->s_sceneActors->m_length, 5);
  // The first line after 2000 ms, the next 2000 ms after its box closed.
  step(50);
  EXPECT_EQ(s->s_popupOpen, 0);
  EXPECT_EQ(nextLine(2), 615);
  EXPECT_EQ(s->s_msgCentreY, (640 + s->s_msgTextHeight) / 2);
  closeBox(kIconBoxOpen);
  step(50);
  EXPECT_EQ(s->s_popupOpen, 0);
  EXPECT_EQ(nextLine(2), 616);
  closeBox(kIconBoxOpen);
  EXPECT_EQ(nextLine(), 617);
  closeBox(kIconBoxOpen);
  step(52);
  // Scene 1: its script; a record with delay 0 fires on the frame after the one before.
  ASSERT_EQ(s->s_cutsceneScene, 1);
  ASSERT_EQ(s->s_sceneActors->m_length, 7);
  step(74);  // 3000 ms
  EXPECT_EQ(sceneActor(0)->m_player->m_anim, 1);
  EXPECT_NE(sceneActor(5)->m_player->m_anim, 46);
  step();
  EXPECT_EQ(sceneActor(5)->m_player->m_anim, 46);
  for (int i = 0; i < 400 && s->s_cutsceneScene == 1; ++i) step();
  ASSERT_EQ(s->s_cutsceneScene, 2);
  // Scene 2: six lines; at 622 the two friends start cheering.
  for (jint text : {618, 619, 620, 621, 622, 623}) {
    EXPECT_EQ(nextLine(), text);
    if (text == 622) {
      EXPECT_EQ(sceneActor(1)->m_player->m_anim, 12);
    }
    closeBox(kIconBoxOpen);
  }
  step(52);
  // Scene 3 with its six flyers, then the closing text in scene 4, which keeps them.
  ASSERT_EQ(s->s_cutsceneScene, 3);
  ASSERT_NE(s->s_timedEventActors, nullptr);
  for (jint text : {624, 625}) {
    EXPECT_EQ(nextLine(), text);
    closeBox(kIconBoxOpen);
  }
  step(52);
  ASSERT_EQ(s->s_cutsceneScene, 4);
  EXPECT_NE(s->s_timedEventActors, nullptr);
  EXPECT_EQ(s->s_sceneActors->m_length, 8);
  EXPECT_EQ(s->s_rightSoftKey, -1);
  const jint y = s->s_textScrollY;
  step();
  EXPECT_EQ(s->s_textScrollY, y - 40 * 256 * 40 / 1000);
}

TEST_F(CutsceneTest, BackInALinesBoxSkipsToTheMainMenu) {
  StaticClass* s = getStatics();
  cGameCutscenes::initCutscene(2);
  EXPECT_EQ(nextLine(), 618);
  closeBox(kIconBoxBack);
  step();
  EXPECT_EQ(s->s_loadTarget, 22);
  EXPECT_EQ(s->s_targetState, STATE_LOADING);
  EXPECT_EQ(s->s_nextLoadTarget, 1);
  EXPECT_EQ(s->s_nextTargetState, STATE_MAIN_MENU);
  EXPECT_EQ(s->s_nextState, STATE_LOADING);
  EXPECT_EQ(s->s_stateChangePending, 1);
}

TEST_F(CutsceneTest, AFlyerStartsItsNextFlightOnTheFrameAfterItsLastEnded) {
  StaticClass* s = getStatics();
  cGameCutscenes::initCutscene(3);
  IntArray& t = *s->s_timedEventTimes;
  for (jint i = 0; i < kCutsceneFlyers; ++i) {
    EXPECT_GE(t[i], -2000);
    EXPECT_LE(t[i], -2);
  }
  for (int i = 0; i < 51; ++i) cGameCutscenes::updateTimedEvents();
  cActor* a = static_cast<cActor*>((*s->s_timedEventActors)[0]);
  ASSERT_GE(t[0], 0);
  EXPECT_FALSE(a->m_flags & ACTOR_FLAG_HIDDEN);
  const jint endY = (*s->s_timedEventEndY)[0], startY = (*s->s_timedEventStartY)[0];
  EXPECT_GE(endY, 0);
  EXPECT_LT(endY, 160);
  EXPECT_GE(startY, 160);
  EXPECT_LT(startY, 320);
  // Past its duration: hidden, then flying again on the next frame.
  t[0] = (*s->s_timedEventDuration)[0];
  cGameCutscenes::updateTimedEvents();
  EXPECT_TRUE(a->m_flags & ACTOR_FLAG_HIDDEN);
  EXPECT_EQ(t[0], -1);
  cGameCutscenes::updateTimedEvents();
  EXPECT_FALSE(a->m_flags & ACTOR_FLAG_HIDDEN);
  cGameCutscenes::releaseTimedEventActors();
  EXPECT_EQ(s->s_timedEventActors, nullptr);
  EXPECT_EQ(a->m_kind, ACTOR_KIND_FREE);
}

TEST_F(CutsceneTest, TheClosingTextStartsAgainOnlyOnceAllOfItHasLeftTheTop) {
  StaticClass* s = getStatics();
  s->s_scrollTextHeight = 300;
  s->s_textScrollY = -300 * 256;  // its last line at the top edge
  cGameCutscenes::scrollTextStep();
  const jint perFrame = 40 * 256 * 40 / 1000;
  EXPECT_EQ(s->s_textScrollY, -300 * 256 - perFrame);
  cGameCutscenes::scrollTextStep();
  EXPECT_EQ(s->s_textScrollY, 640 * 256 - perFrame);
}

TEST_F(CutsceneTest, TheStateShowsTheScenesAndLeavesOnSelectInTheLastOnly) {
  StaticClass* s = getStatics();
  s->s_nextState = STATE_CUTSCENE;
  s->s_stateChangePending = 1;
  frame();
  ASSERT_EQ(s->s_gameState, STATE_CUTSCENE);
  EXPECT_EQ(s->s_cutsceneScene, 0);
  // Select in scene 0 does nothing.
  (*s->s_keyStateLive)[kKeySelect] = 1;
  frame();
  (*s->s_keyStateLive)[kKeySelect] = -1;
  frame();
  EXPECT_EQ(s->s_stateChangePending, 0);
  for (int i = 0; i < 60 && !s->s_popupOpen; ++i) frame();
  ASSERT_EQ(s->s_popupOpen, 1);
  frame();
  writeScreen("cutscene_scene0_line.png");
  // Scene 1: the bubble thrown as the character hops, on its way to the stand.
  s->s_popupOpen = 0;
  cGameCutscenes::initCutscene(1);
  for (int i = 0; i < 75 + 8; ++i) frame();
  writeScreen("cutscene_scene1_throw.png");
  // Scene 3 and the closing text, painted through the state.
  cGameCutscenes::initCutscene(3);
  for (int i = 0; i < 40; ++i) frame();
  writeScreen("cutscene_scene3.png");
  cGameCutscenes::initCutscene(4);
  for (int i = 0; i < 40; ++i) frame();
  writeScreen("cutscene_scene4.png");
  (*s->s_keyStateLive)[kKeySelect] = 1;
  frame();
  (*s->s_keyStateLive)[kKeySelect] = -1;
  frame();
  EXPECT_EQ(s->s_loadTarget, 22);
  EXPECT_EQ(s->s_nextLoadTarget, 1);
  EXPECT_EQ(s->s_nextTargetState, STATE_MAIN_MENU);
}

}  // namespace
