// Tests of the game's MIDlet and canvas life cycle, driven through the real game loop with a
// scripted sleep: the sleep advances a fake clock by the time asked for and delivers the script's
// callbacks, as the host's event pump does between two frames (or inside a handler that sleeps).
#include "game/framework/cgame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/framework/game_midlet.h"
#include "game/framework/static_init.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/resources.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

const char* const kMessageNames[] = {"ENTER", "UPDATE", "PAINT", "LEAVE", "RESUME", "PAUSE"};

uint32_t g_clock = 0;
// The script: what each sleep delivers, by the sleep's number (1 = the first sleep of the run).
std::map<int, std::vector<std::function<void()>>> g_script;
int g_sleeps = 0;
int g_stopAfterSleeps = 0;  // the game is told to end in this sleep
std::vector<jlong> g_sleepAsked;
std::vector<std::string> g_log;
std::function<void(jint, jint)> g_react;

uint32_t fakeClock() { return g_clock; }

void scriptedSleep(jlong ms) {
  g_sleepAsked.push_back(ms);
  g_clock += (uint32_t)ms;
  ++g_sleeps;
  for (auto& deliver : g_script[g_sleeps]) deliver();
  if (g_sleeps >= g_stopAfterSleeps) getStatics()->s_runState = -1;
}

void recordingHandler(jint msg) {
  jint state = getStatics()->s_gameState;
  g_log.push_back(std::to_string(state) + ":" + (msg >= 0 && msg <= 5 ? kMessageNames[msg] : "?"));
  if (g_react) g_react(state, msg);
}

class CGameLifecycleTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
    g_clock = 1000;
    g_script.clear();
    g_sleeps = 0;
    g_stopAfterSleeps = 1 << 30;
    g_sleepAsked.clear();
    g_log.clear();
    g_react = nullptr;
    setSystemClock(fakeClock);
    setSleepHook(scriptedSleep);
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, recordingHandler);
    }
    // The screen the frames are painted into.
    m_pixels.assign(480 * 800, 0);
    ScreenImage* screen = newScreenImage(480, 800, m_pixels.data());
    context()->m_screenImage = screen;
    auto* g = newObject<javax_microedition_lcdui_Graphics>();
    javax_microedition_lcdui_Graphics::init(g, screen);
    context()->m_screenGraphics = g;
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    g_react = nullptr;
    g_script.clear();
    RuntimeFixture::TearDown();
    setSleepHook(nullptr);
    setSystemClock(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
  }

  // Makes the MIDlet and starts it; answers what the start logged.
  std::string start() {
    testing::internal::CaptureStdout();
    m_midlet = static_cast<PmrkZNT2*>(newGameMIDlet());
    if (m_midlet) m_midlet->startApp();
    return testing::internal::GetCapturedStdout();
  }
  // Runs the game loop until it has slept `sleeps` times; answers the messages of the run.
  std::vector<std::string> run(int sleeps) {
    g_stopAfterSleeps = sleeps;
    getStatics()->s_game->run();
    return g_log;
  }
  static cGame* game() { return getStatics()->s_game; }
  uint16_t pixel(int x, int y) const { return m_pixels[(size_t)y * 480 + x]; }

  PmrkZNT2* m_midlet = nullptr;
  std::vector<uint16_t> m_pixels;
};

using Log = std::vector<std::string>;

TEST_F(CGameLifecycleTest, TheFirstStartAppMakesAndStartsTheGame) {
  StaticClass* s = getStatics();
  // Before the first start there is no game to end.
  m_midlet = static_cast<PmrkZNT2*>(newGameMIDlet());
  m_midlet->destroyApp(true);
  EXPECT_EQ(s->s_game, nullptr);
  EXPECT_EQ(s->s_runState, -1);

  std::string log = start();
  EXPECT_NE(log.find("WARNING: multithread not supported"), std::string::npos);
  cGame* g = game();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(s->s_midlet, m_midlet);
  EXPECT_EQ(s->s_runState, 0);
  EXPECT_TRUE(s->s_painting);  // no frame until the loop runs
  EXPECT_EQ(s->s_gameState, STATE_INIT);
  EXPECT_TRUE(s->s_stateEntered);
  EXPECT_EQ(s->s_nextState, -1);
  EXPECT_EQ(g->m_frameStart, 1000);
  EXPECT_EQ(s->s_lastFrameTime, 1000);
  ASSERT_NE(s->s_keyStateLive, nullptr);
  EXPECT_EQ(s->s_keyStateLive->m_length, 20);
  EXPECT_EQ(s->s_keyState->m_length, 20);
  EXPECT_NE(s->s_random, nullptr);
  EXPECT_EQ(javax_microedition_lcdui_Display::getCurrent(s->s_display), g);

  EXPECT_TRUE(instanceOf(g, kClass_java_lang_Runnable));
  for (jint id : {kClass_java_lang_Runnable, kClass_IDefines, kClass_ILoading, kClass_IMenus}) {
    EXPECT_NE(g->getInterface(id), nullptr) << id;
  }
  for (jint id : {kClass_IExtraLevels, kClass_cGame, kClass_Object}) {
    EXPECT_EQ(g->getInterface(id), nullptr) << id;
  }
  EXPECT_EQ(m_midlet->getInterface(kClass_java_lang_Runnable), nullptr);

  // A second start without a pause changes nothing and paints nothing.
  m_midlet->startApp();
  EXPECT_EQ(game(), g);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(CGameLifecycleTest, TheLoopStepsTheStatesAndEndsWhenTheGameQuits) {
  start();
  g_react = [](jint state, jint msg) {
    StaticClass* s = getStatics();
    if (state == STATE_INIT && msg == MSG_UPDATE && g_sleeps == 1) {
      s->s_nextState = STATE_PLAY;
      s->s_stateChangePending = 1;
    }
    if (state == STATE_PLAY && msg == MSG_UPDATE && g_sleeps == 3) s->s_runState = -1;
  };
  Log log = run(1000);
  EXPECT_EQ(log, (Log{"1:ENTER", "1:UPDATE", "1:PAINT",                 // frame 1
                      "1:UPDATE", "1:PAINT",                            // frame 2: change asked
                      "1:LEAVE", "17:ENTER", "17:UPDATE", "17:PAINT",   // frame 3
                      "17:UPDATE", "17:PAINT"}));                       // frame 4 quits
  EXPECT_EQ(g_sleeps, 4);  // the quitting frame still ends with its sleep
  EXPECT_EQ(getStatics()->s_keyStateLive, nullptr);
  EXPECT_EQ(getStatics()->s_keyState, nullptr);
  EXPECT_FALSE(getStatics()->s_painting);
}

TEST_F(CGameLifecycleTest, FramesAskForTheRestOf40msAndMeasureClampedFrameTimes) {
  start();
  std::vector<jint> frameMs;
  g_react = [&frameMs](jint, jint msg) {
    if (msg == MSG_UPDATE) frameMs.push_back(getStatics()->s_frameMs);
    if (msg == MSG_PAINT && g_sleeps == 4) g_clock += 15;  // a slow paint
    if (msg == MSG_PAINT && g_sleeps == 5) g_clock += 70;  // a paint longer than the frame
  };
  g_script[1] = {[] { g_clock += 5000; }};  // a stall of five seconds
  g_script[2] = {[] { g_clock -= 3000; }};  // the clock jumps back
  run(7);
  EXPECT_EQ(frameMs, (std::vector<jint>{0, 1000, 0, 40, 40, 40, 71}));
  EXPECT_EQ(g_sleepAsked, (std::vector<jlong>{40, 40, 40, 40, 25, 1, 40}));
}

TEST_F(CGameLifecycleTest, PauseAndResumeInTheMiddleOfAStep) {
  start();
  g_react = [](jint, jint msg) {
    if (msg == MSG_UPDATE && g_sleeps == 1) {
      java_lang_Thread::sleep(10);  // a handler that runs the event pump
      g_log.push_back("update goes on");
    }
    if (msg == MSG_UPDATE && g_sleeps == 3) {
      StaticClass* s = getStatics();
      g_log.push_back("tap " + std::to_string(s->s_tapX) + "," + std::to_string(s->s_tapY));
    }
  };
  g_script[2] = {[] { game()->hideNotify(); }, [] { game()->pointerPressed(5, 6); },
                 [] { game()->pointerReleased(7, 8); }, [] { game()->showNotify(); }};
  Log log = run(4);
  EXPECT_EQ(log, (Log{"1:ENTER", "1:UPDATE", "1:PAINT",
                      // frame 2: the callbacks reach the state inside its update, and the resume
                      // paints no frame of its own while this one is being painted
                      "1:UPDATE", "1:PAUSE", "1:RESUME", "update goes on", "1:PAINT",
                      // frame 3: the release inside frame 2's step became its tap
                      "1:UPDATE", "tap 7,8", "1:PAINT"}));
  EXPECT_FALSE(getStatics()->s_paused);
  EXPECT_FALSE(getStatics()->s_repaintAll);
}

TEST_F(CGameLifecycleTest, APauseBetweenFramesStopsThemUntilTheResumePaintsOneAtOnce) {
  start();
  std::vector<jint> frameMs;
  g_react = [&frameMs](jint, jint msg) {
    if (msg == MSG_UPDATE) frameMs.push_back(getStatics()->s_frameMs);
    if (msg == MSG_PAINT) g_log.push_back(getStatics()->s_repaintAll ? "repaint all" : "repaint");
  };
  g_script[1] = {[] { game()->hideNotify(); }};
  g_script[2] = {[] { game()->hideNotify(); }, [] { g_clock += 3000; }};
  g_script[4] = {[] { game()->keyPressed(-5); }, [] { game()->showNotify(); }};
  Log log = run(5);
  EXPECT_EQ(log, (Log{"1:ENTER", "1:UPDATE", "1:PAINT", "repaint all",  // the start
                      "1:PAUSE", "1:PAUSE",                                 // every hide is sent
                      "1:UPDATE", "1:PAINT", "repaint all", "1:RESUME",     // painted by the resume
                      "1:UPDATE", "1:PAINT", "repaint"}));
  // Paused passes only sleep 1 ms; the resume restarted the frame clock, so the three seconds of
  // the pause count for nothing.
  EXPECT_EQ(g_sleepAsked, (std::vector<jlong>{40, 1, 1, 1, 40}));
  EXPECT_EQ(frameMs, (std::vector<jint>{0, 0, 0}));
  EXPECT_FALSE(cGameInput::isKeyDown(kKeySelect));  // the resume cleared the keys
}

TEST_F(CGameLifecycleTest, TheMidletPausesResumesAndEndsTheGame) {
  start();
  g_script[1] = {[this] { m_midlet->pauseApp(); }};
  g_script[2] = {[this] { m_midlet->pauseApp(); }};
  g_script[3] = {[this] { m_midlet->startApp(); }};
  g_script[4] = {[this] { m_midlet->destroyApp(true); }};
  Log log = run(1000);
  EXPECT_EQ(log, (Log{"1:ENTER", "1:UPDATE", "1:PAINT",
                      "1:UPDATE", "1:PAINT",    // painted at once by startApp
                      "1:UPDATE", "1:PAINT"}));  // the loop's next frame, then the end
  EXPECT_EQ(g_sleeps, 4);
  EXPECT_EQ(getStatics()->s_runState, -1);
}

TEST_F(CGameLifecycleTest, TheTouchBarCoversTheBottomInPlayAndCutscenes) {
  start();
  g_react = [](jint state, jint msg) {
    StaticClass* s = getStatics();
    if (msg == MSG_PAINT) {
      s->s_drawGraphics->setColor(0xFFFFFF);
      s->s_drawGraphics->fillRect(0, 0, 480, 800);
      s->s_drawGraphics->setClip(0, 0, 10, 10);  // the bar sets its own clip
    }
    if (msg == MSG_UPDATE && state == STATE_INIT) {
      s->s_nextState = STATE_CUTSCENE;
      s->s_stateChangePending = 1;
    }
  };
  std::vector<std::string> seen;
  auto look = [this, &seen] {
    seen.push_back(std::to_string(pixel(240, 639)) + " " + std::to_string(pixel(0, 640)) + " " +
                   std::to_string(pixel(479, 799)));
  };
  g_script[1] = {look};  // start-up: no bar
  g_script[2] = {look, [] {
                   getStatics()->s_gameState = STATE_TITLE;
                   getStatics()->s_touchBarForced = 1;
                 }};
  g_script[3] = {look, [] { getStatics()->s_touchBarForced = 0; }};
  g_script[4] = {look};
  run(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"65535 65535 65535", "65535 0 0", "65535 0 0",
                                            "65535 65535 65535"}));
}

TEST_F(CGameLifecycleTest, ALargerScreenIsForcedBackAtTheNextFrame) {
  start();
  std::vector<jint> heights;
  g_react = [&heights](jint, jint msg) {
    if (msg != MSG_UPDATE) return;
    heights.push_back(getStatics()->s_screenHeight);
    if (g_sleeps == 0) game()->sizeChanged(600, 900);
    if (g_sleeps == 1) game()->sizeChanged(480, 640);
  };
  run(3);
  EXPECT_EQ(heights, (std::vector<jint>{800, 800, 640}));
}

TEST_F(CGameLifecycleTest, ErrorsEscapingAStepDoNotStopTheGame) {
  start();
  ScreenServices services;
  static int calls;
  calls = 0;
  services.updateSoftKeys = [] {
    ++calls;
    if (calls == 2) throwNew<java_lang_Exception>();
    if (calls == 3) throwNew<java_lang_Error>();
  };
  setScreenServices(services);
  run(1000);
  // The error is not an exception the frame handles: it left the frame and the loop, which the
  // host calls again.
  EXPECT_NE(getPendingException(), nullptr);
  EXPECT_EQ(g_sleeps, 2);
  EXPECT_EQ(getStatics()->s_runState, 0);
  Log log = run(4);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(log, (Log{"1:ENTER", "1:UPDATE", "1:PAINT", "1:UPDATE", "1:PAINT", "1:UPDATE",
                      "1:PAINT", "1:UPDATE", "1:PAINT", "1:UPDATE", "1:PAINT"}));
}

std::string g_soundCalls;

TEST_F(CGameLifecycleTest, HideRemembersTheMusicOutsideActivePlay) {
  start();
  GameSoundHooks hooks;
  hooks.playSound = [](jint sound, jint loops) {
    g_soundCalls += "play " + std::to_string(sound) + "x" + std::to_string(loops) + " ";
  };
  hooks.stopSound = [] { g_soundCalls += "stop "; };
  hooks.queueSoundCommand = [](jint channel, jint command, jint, jint, jint, jint) {
    g_soundCalls += "queue " + std::to_string(channel) + ":" + std::to_string(command) + " ";
  };
  hooks.updateSoundChannels = [] { g_soundCalls += "update "; };
  setGameSoundHooks(hooks);
  StaticClass* s = getStatics();
  (*s->s_soundIsMusic)[3] = 1;
  struct Case {
    const char* name;
    jint state, phase, sound;
    bool popup;
    jint remembered;
    const char* soundCalls;  // by the hide, then by the show
  } cases[] = {
      {"music in a menu", STATE_MAIN_MENU, 0, 3, false, 3, "stop queue 0:4 update play 3x2 "},
      {"music in play before the round", STATE_PLAY, 4, 3, false, 3, "stop queue 0:4 update play 3x2 "},
      {"music in play with a box up", STATE_PLAY, 7, 3, true, 3, "stop queue 0:4 update play 3x2 "},
      {"music in active play", STATE_PLAY, 7, 3, false, -1, "stop queue 0:4 update "},
      {"a sound that is no music", STATE_MAIN_MENU, 0, 4, false, -1, "stop queue 0:4 update "},
      {"no sound", STATE_MAIN_MENU, 0, -1, false, -1, "queue 0:4 update "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->s_gameState = c.state;
    s->s_playPhase = c.phase;
    s->s_popupOpen = c.popup;
    s->s_currentSoundId = c.sound;
    s->s_currentSoundLoops = 2;
    s->s_pausedSoundId = -1;
    s->s_pausedSoundLoops = -1;
    g_soundCalls.clear();
    game()->hideNotify();
    EXPECT_TRUE(s->s_paused);
    EXPECT_EQ(s->s_pausedSoundId, c.remembered);
    EXPECT_EQ(s->s_pausedSoundLoops, c.remembered == -1 ? -1 : 2);
    s->s_currentSoundId = -1;
    game()->showNotify();
    EXPECT_FALSE(s->s_paused);
    EXPECT_EQ(s->s_currentSoundId, c.remembered);
    EXPECT_EQ(s->s_pausedSoundId, -1);
    EXPECT_EQ(g_soundCalls, c.soundCalls);
  }
  // The end of the game drops the content types.
  s->s_soundContentTypes = newObjectArray(0, 3);
  s->s_runState = -1;
  game()->run();
  EXPECT_EQ(s->s_soundContentTypes, nullptr);
  setGameSoundHooks({});
}

}  // namespace
