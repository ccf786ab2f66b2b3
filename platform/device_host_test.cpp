// Tests of the device host on the scripted desktop: start-up, the main loop, the event pump, the
// Canvas's synchronous repaint, the MIDlet's life cycle and the shut-down.
#include "platform/device_host.h"

#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/midlet.h"
#include "platform/testing/host_harness.h"
#include "runtime/lang.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

namespace {

std::vector<std::string> g_calls;
jint g_quitAfterFrames = -1;  // the canvas ends the application itself after this many frames
jint g_framesRun = 0;
jint g_paintedFramesSeen = -1;

// A canvas that runs a game loop of its own, as the game's does: paint, then sleep the rest of a
// 40 ms frame. It records every call the host makes.
class TestCanvas : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_lcdui_game_GameCanvas;
  explicit TestCanvas(jint classId = kClassId) : javax_microedition_lcdui_Canvas(classId) {}
  void* getInterface(jint id) override {
    return id == kClass_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  void keyPressed(jint code) override { g_calls.push_back("keyPressed " + std::to_string(code)); }
  void keyReleased(jint code) override { g_calls.push_back("keyReleased " + std::to_string(code)); }
  void pointerPressed(jint x, jint y) override { g_calls.push_back(pen("pointerPressed", x, y)); }
  void pointerDragged(jint x, jint y) override { g_calls.push_back(pen("pointerDragged", x, y)); }
  void pointerReleased(jint x, jint y) override { g_calls.push_back(pen("pointerReleased", x, y)); }
  void showNotify() override { g_calls.push_back("showNotify"); }
  void hideNotify() override { g_calls.push_back("hideNotify"); }
  void paint(javax_microedition_lcdui_Graphics* g) override {
    // Whatever the last frame left, each paint starts with no translation and the whole clip.
    EXPECT_EQ(g->getTranslateX(), 0);
    EXPECT_EQ(g->getClipWidth(), 480);
    g->setColor(0xFF0000);
    g->fillRect(0, 0, 480, 800);  // a red screen, only if the last frame's clip was reset
    g->translate(7, 9);
    g->setClip(0, 0, 10, 10);
    g->setColor(0x0000FF);
    g->fillRect(3, 1, 2, 2);        // a blue square at (10, 10) after the translation
  }
  void run() override {
    for (;;) {
      uint32_t start = (uint32_t)java_lang_System::currentTimeMillis();
      repaint(this);
      g_framesRun++;
      g_paintedFramesSeen = getRuntime()->m_paintedFrames;
      if (g_framesRun == g_quitAfterFrames) {
        javax_microedition_midlet_MIDlet::notifyDestroyed(
            static_cast<javax_microedition_midlet_MIDlet*>(getRuntime()->m_midlet));
        return;
      }
      jlong elapsed = java_lang_System::currentTimeMillis() - start;
      java_lang_Thread::sleep(40 - elapsed);
    }
  }
  static std::string pen(const char* what, jint x, jint y) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
  }
};

class TestMIDlet : public javax_microedition_midlet_MIDlet {
 public:
  void startApp() override {
    g_calls.push_back("startApp");
    auto* canvas = newObject<TestCanvas>();
    javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Display::getDisplay(this), canvas);
  }
};

javax_microedition_midlet_MIDlet* makeTestMIDlet() {
  auto* m = newObject<TestMIDlet>();
  if (m) javax_microedition_midlet_MIDlet::init(m);
  return m;
}

class DeviceHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_quitAfterFrames = -1;
    g_framesRun = 0;
    g_paintedFramesSeen = -1;
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    log = testing::internal::GetCapturedStdout();
    // The host's log hides the failure messages printed while it was captured.
    if (HasFailure()) printf("%s", log.c_str());
  }
  std::string log;
};

TEST_F(DeviceHostTest, RunsTheCanvasLoopAndShowsItsFrames) {
  ScriptedDesktop desktop;
  std::string png = std::string(harnessProgramFolder()) + "host_test_frame.png";
  HostRun run = runHost(desktop, makeTestMIDlet, 12, png.c_str());
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.quitEvent);
  EXPECT_EQ(run.framesPresented, 12u);
  EXPECT_TRUE(run.pngWritten);
  EXPECT_EQ(desktop.caption(), "Pemrock - Zintara 2");
  EXPECT_EQ(desktop.frameWidth(), 480);
  EXPECT_EQ(desktop.frameHeight(), 800);
  EXPECT_EQ(desktop.pixel(0, 0), 0xF800);    // red
  EXPECT_EQ(desktop.pixel(10, 10), 0x001F);  // blue
  EXPECT_EQ(desktop.pixel(12, 12), 0xF800);
  // The clip the canvas set for one frame was reset before the next paint: the red fill reached
  // the whole screen again.
  EXPECT_EQ(desktop.pixel(479, 799), 0xF800);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.front(), "startApp");
  // The quit event took the runtime down.
  EXPECT_EQ(getRuntime(), nullptr);
  EXPECT_TRUE(desktop.isShutDown());
}

// The screen image draws into the desktop's surface row by row at the surface's pitch, whatever
// padding a row carries, and the frame shown is the picture drawn.
TEST_F(DeviceHostTest, TheScreenImageFollowsTheBackBuffersPitch) {
  for (int padding : {0, 4, 64}) {
    SCOPED_TRACE(padding);
    ScriptedDesktop desktop;
    desktop.setSurfaceRowPadding(padding);
    runHost(desktop, makeTestMIDlet, 2);
    EXPECT_EQ(desktop.pixel(9, 9), 0xF800);
    EXPECT_EQ(desktop.pixel(10, 10), 0x001F);
    EXPECT_EQ(desktop.pixel(11, 11), 0x001F);
    EXPECT_EQ(desktop.pixel(12, 11), 0xF800);
    EXPECT_EQ(desktop.pixel(10, 12), 0xF800);
    EXPECT_EQ(desktop.pixel(479, 799), 0xF800);
  }
}

TEST_F(DeviceHostTest, KeysPenAndFocusReachTheCurrentDisplayable) {
  ScriptedDesktop desktop;
  desktop.inject(1, DesktopEvent::of(DesktopEventType::Activated));
  desktop.injectKeyTap(2, 3, -5);
  desktop.inject(4, DesktopEvent::pen(DesktopEventType::PenDown, 100, 200));
  desktop.inject(4, DesktopEvent::pen(DesktopEventType::PenMove, 110, 210));
  desktop.inject(5, DesktopEvent::pen(DesktopEventType::PenUp, 120, 220));
  desktop.inject(6, DesktopEvent::host(DesktopEventType::KeyUp, HostKey::FullScreen));
  desktop.inject(7, DesktopEvent::of(DesktopEventType::Deactivated));
  runHost(desktop, makeTestMIDlet, 9);
  std::vector<std::string> expected = {"startApp",          "showNotify",        "keyPressed -5",
                                       "keyReleased -5",    "pointerPressed 100,200",
                                       "pointerDragged 110,210", "pointerReleased 120,220", "hideNotify"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(desktop.fullScreenToggles(), 1);
}

// Desktop keys, pressed and released, to the calls the game receives and what the window does.
TEST_F(DeviceHostTest, DesktopKeysReachTheGameAsTheHostGivesThem) {
  struct Case {
    int sdlKey;
    unsigned mod;
    std::vector<std::string> calls;
    int iconifies;
    int fullScreenToggles;
  };
  const Case cases[] = {
      {SDLK_UP, 0, {"keyPressed -1", "keyReleased -1"}, 0, 0},
      {SDLK_LEFT, 0, {"keyPressed -3", "keyReleased -3"}, 0, 0},
      {SDLK_SPACE, 0, {"keyPressed -5", "keyReleased -5"}, 0, 0},
      {SDLK_ESCAPE, 0, {"keyPressed -7", "keyReleased -7"}, 0, 0},  // a soft key, not "leave"
      {SDLK_5, 0, {"keyPressed 53", "keyReleased 53"}, 0, 0},
      {SDLK_3, KMOD_LSHIFT, {"keyPressed 35", "keyReleased 35"}, 0, 0},
      {SDLK_KP2, 0, {"keyPressed -2", "keyReleased -2"}, 0, 0},
      {SDLK_KP8, 0, {"keyPressed -1", "keyReleased -1"}, 0, 0},
      {SDLK_KP1, 0, {"keyPressed 55", "keyReleased 55"}, 0, 0},
      {SDLK_F4, 0, {"keyPressed 285", "hideNotify", "keyReleased 285"}, 1, 0},
      {SDLK_F3, 0, {"keyPressed 284", "hideNotify", "keyReleased 284"}, 1, 0},
      {SDLK_F11, 0, {"keyPressed 292", "keyReleased 292"}, 0, 1},
      {SDLK_F6, 0, {"keyPressed 287", "keyReleased 287"}, 0, 0},
      // The letters and Backspace pass on with the phone's codes; 'w', 'y' and '/' are plain
      // keys on the desktop (the volume stays full and the window stays up).
      {SDLK_q, 0, {"keyPressed 2017", "keyReleased 2017"}, 0, 0},
      {SDLK_w, 0, {"keyPressed 2023", "keyReleased 2023"}, 0, 0},
      {SDLK_y, 0, {"keyPressed 2025", "keyReleased 2025"}, 0, 0},
      {SDLK_BACKSPACE, 0, {"keyPressed 2027", "keyReleased 2027"}, 0, 0},
      {SDLK_SLASH, 0, {"keyPressed 47", "keyReleased 47"}, 0, 0},
      // Keys whose release left the game on the phone do nothing on the desktop.
      {SDLK_UNKNOWN, 0, {}, 0, 0},
      {SDLK_RSUPER, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdlKey);
    g_calls.clear();
    ScriptedDesktop desktop;
    desktop.setAudioAvailable(true);
    desktop.injectDesktopKey(1, true, c.sdlKey, c.mod);
    desktop.injectDesktopKey(2, false, c.sdlKey);
    runHost(desktop, makeTestMIDlet, 3);
    std::vector<std::string> expected = {"startApp"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(desktop.iconifyCount(), c.iconifies + 1);  // the quit iconifies once itself
    EXPECT_EQ(desktop.fullScreenToggles(), c.fullScreenToggles);
    // No key of the table lowers the volume (F6 at full volume keeps it full).
    uint32_t volume = 0;
    ASSERT_TRUE(desktop.waveOut().getVolume(WaveOut::kDeviceHandle, volume));
    EXPECT_EQ(volume, 0xFFFFFFFFu);
  }
}

TEST_F(DeviceHostTest, BacklightChangesNotifyOnceWhileActive) {
  ScriptedDesktop desktop;
  desktop.inject(1, DesktopEvent::of(DesktopEventType::Activated));
  runHost(desktop, [] {
    auto* m = makeTestMIDlet();
    return m;
  }, 2);
  // The first power check after the start finds the backlight on: one showNotify (the window was
  // not active yet, so none), then the activation's own.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "showNotify"), 1);
}

TEST_F(DeviceHostTest, NotifyDestroyedEndsTheLoopAndFreesTheRuntime) {
  g_quitAfterFrames = 5;
  ScriptedDesktop desktop;
  HostRun run = runHost(desktop, makeTestMIDlet, 1000);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.quitEvent);
  EXPECT_EQ(run.framesPresented, 5u);
  EXPECT_EQ(getRuntime(), nullptr);
}

TEST_F(DeviceHostTest, SleepPacesTheLoopAtItsFrame) {
  g_quitAfterFrames = 25;
  ScriptedDesktop desktop;
  uint32_t before = desktop.ticks();
  runHost(desktop, makeTestMIDlet, 1000);
  uint32_t elapsed = desktop.ticks() - before;
  // 24 sleeps of the rest of a 40 ms frame, on the desktop's clock.
  EXPECT_GE(elapsed, 24u * 40u);
  EXPECT_LE(elapsed, 24u * 40u + 200u);
}

TEST_F(DeviceHostTest, TheCollectorRunsAfter200PaintedFrames) {
  g_quitAfterFrames = 202;
  ScriptedDesktop desktop;
  runHost(desktop, makeTestMIDlet, 1000);
  EXPECT_EQ(g_framesRun, 202);
  EXPECT_EQ(g_paintedFramesSeen, 1);  // 201 frames triggered the collection and the count restarted
}

TEST_F(DeviceHostTest, AFailedVideoModeEndsTheStartCleanly) {
  ScriptedDesktop desktop;
  desktop.setVideoModeFails(true);
  HostRun run = runHost(desktop, makeTestMIDlet, 3);
  EXPECT_FALSE(run.started);
  EXPECT_EQ(run.framesPresented, 0u);
  EXPECT_EQ(getRuntime(), nullptr);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(DeviceHostTest, VolumeKeysStepTheMasterGainOfTheSound) {
  ScriptedDesktop desktop;
  desktop.setAudioAvailable(true);
  for (uint32_t f = 1; f <= 3; ++f) desktop.inject(f, DesktopEvent::host(DesktopEventType::KeyUp, HostKey::VolumeDown));
  desktop.inject(4, DesktopEvent::host(DesktopEventType::KeyUp, HostKey::VolumeUp));
  runHost(desktop, makeTestMIDlet, 6);
  uint32_t volume = 0;
  ASSERT_TRUE(desktop.waveOut().getVolume(WaveOut::kDeviceHandle, volume));
  EXPECT_EQ(volume, 0xCCCDCCCDu);  // two steps down from full
  std::string out = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  EXPECT_EQ(out.find("no audio device"), std::string::npos);
}

TEST_F(DeviceHostTest, NoAudioDeviceIsOneLogLineAndSilence) {
  ScriptedDesktop desktop;
  HostRun run = runHost(desktop, makeTestMIDlet, 3);
  EXPECT_TRUE(run.started);
  std::string out = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  size_t first = out.find("no audio device");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("no audio device", first + 1), std::string::npos);
  EXPECT_EQ(desktop.waveOut().deviceCount(), 0u);
}

TEST(DeviceHostVolume, StepsTenTimesOverTheRange) {
  struct Case {
    uint32_t volume;
    bool up;
    uint32_t expected;
  } cases[] = {
      {0xE664E664, true, 0xFFFDFFFD}, {0xE665E665, true, 0xFFFFFFFF}, {0x199A199A, false, 0x00010001},
      {0x19991999, false, 0}, {0x0000FFFF, true, 0x1999FFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceHost::volumeStep(c.volume, c.up), c.expected);
}

}  // namespace
