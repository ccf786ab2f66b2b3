/*
 * Checks the SDL desktop against SDL 1.2 itself, using the dummy drivers unless the environment
 * already names others. The fixture starts video, opens a window and empties the event queue; its
 * tests then push hand-made SDL events, a frame or a sound buffer and compare what comes out of
 * the desktop. The last test stands outside the fixture because it needs a desktop whose video has
 * not started yet. SDL's state is global, so only one desktop is in use at a time.
 */
#include "platform/desktop/sdl_desktop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

class SdlDesktopTest : public ::testing::Test {
 protected:
  // The final 0 of setenv keeps a driver that is already set. A failed ASSERT here skips the test
  // body, so the tests can rely on an open window.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // never a real window, even when run by hand
    ASSERT_TRUE(desktop.initVideo());
    ASSERT_TRUE(desktop.openWindow("Pemrock - Zintara 2", kScreenWidth, kScreenHeight));
    // Starting video and opening the window may queue events of their own, which would upset the
    // exact event counts checked later.
    DesktopEvent ignored;
    while (desktop.pollEvent(ignored)) {
    }
  }
  // Also runs after a test that has already called shutdown, so a second call has to be harmless.
  void TearDown() override { desktop.shutdown(); }

  // SDL copies the event into its queue, so a local one is enough. A failed ASSERT only leaves
  // this helper: the test is marked as failed but carries on.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }
  static void pushKey(bool down, SDLKey sym, SDLMod mod = KMOD_NONE) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }
  // Keeps type and state in agreement, as real SDL events do; pushButtonEvent is for the
  // mismatched cases.
  static void pushButton(bool down, Uint8 button, Uint16 x, Uint16 y) {
    pushButtonEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                    down ? SDL_PRESSED : SDL_RELEASED, button, x, y);
  }
  // A button event whose type and state byte may disagree (SDL itself always makes them agree).
  static void pushButtonEvent(Uint8 type, Uint8 state, Uint8 button, Uint16 x, Uint16 y) {
    SDL_Event e = {};
    e.type = type;
    e.button.button = button;
    e.button.state = state;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  // Here state is a mask of the buttons held during the motion, 0 for none, unlike the pressed or
  // released byte of a button event.
  static void pushMotion(Uint8 state, Uint16 x, Uint16 y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  // The gain is 1 for gained and 0 for lost; state is a mask of the SDL_APP bits it applies to,
  // and several can be set at once.
  static void pushActive(Uint8 gain, Uint8 state) {
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    push(e);
  }

  // Stops at the first false from pollEvent. Events that the desktop ignores must therefore be
  // passed over inside pollEvent, or everything queued behind them would be missing here.
  std::vector<DesktopEvent> drain() {
    std::vector<DesktopEvent> events;
    DesktopEvent e;
    while (desktop.pollEvent(e)) events.push_back(e);
    return events;
  }

  struct PenEvent {
    DesktopEventType type;
    jint x, y;
  };
  // Drains the queue and checks that it gave exactly these pen events.
  void expectPenEvents(const std::vector<PenEvent>& expected) {
    const std::vector<DesktopEvent> events = drain();
    // Must be an ASSERT: the loop indexes expected by the position in events, so unequal sizes
    // could read past its end.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); i++) {
      EXPECT_EQ(events[i].type, expected[i].type) << "event " << i;
      EXPECT_EQ(events[i].x, expected[i].x) << "event " << i;
      EXPECT_EQ(events[i].y, expected[i].y) << "event " << i;
    }
  }

  SdlDesktop desktop;
};

TEST_F(SdlDesktopTest, OpensTheWindowAndPresentsTheFrame) {
  SDL_Surface* screen = SDL_GetVideoSurface();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->w, kScreenWidth);
  EXPECT_EQ(screen->h, kScreenHeight);
  EXPECT_EQ(screen->format->BitsPerPixel, 16);
  char* caption = nullptr;
  SDL_WM_GetCaption(&caption, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_STREQ(caption, "Pemrock - Zintara 2");

  // A frame whose every pixel is different from its neighbours'.
  std::vector<uint16_t> frame((size_t)kScreenWidth * kScreenHeight);
  // Neighbours differ by 31 across and 977 down, so a shifted column or a wrong row length shows
  // up as mismatches. The cast wraps the sum to 16 bits.
  for (int y = 0; y < kScreenHeight; y++) {
    for (int x = 0; x < kScreenWidth; x++) {
      frame[(size_t)y * kScreenWidth + x] = (uint16_t)(x * 31 + y * 977);
    }
  }
  for (int pass = 0; pass < 2; pass++) {  // the second present reuses the wrapped frame
    // Flips every bit of one pixel in the same buffer. The second pass matches only if present
    // reads the buffer again instead of showing what it saw the first time.
    if (pass == 1) frame[12345] ^= 0xFFFF;
    // The last argument is the row length in pixels, whereas screen->pitch below is in bytes; that
    // is why row is a byte pointer until the pixel is read.
    desktop.present(frame.data(), kScreenWidth, kScreenHeight, kScreenWidth);
    ASSERT_EQ(SDL_LockSurface(screen), 0);
    // Counted rather than expected pixel by pixel, so a broken frame gives one message per pass.
    int mismatches = 0;
    for (int y = 0; y < kScreenHeight; y++) {
      const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + (size_t)y * screen->pitch;
      for (int x = 0; x < kScreenWidth; x++) {
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint16*>(row)[x], screen->format, &r, &g, &b);
        const uint16_t v = frame[(size_t)y * kScreenWidth + x];
        // SDL_GetRGB widens each channel to 8 bits, and the shifts cut it back to 5, 6 and 5. For
        // x 0, y 1 the value is 977, which is red 0, green 30 and blue 17.
        if (r >> 3 != v >> 11 || g >> 2 != ((v >> 5) & 0x3F) || b >> 3 != (v & 0x1F)) mismatches++;
      }
    }
    SDL_UnlockSurface(screen);
    EXPECT_EQ(mismatches, 0) << "pass " << pass;
  }

  EXPECT_EQ(desktop.screenSize().width, kScreenWidth);
  EXPECT_EQ(desktop.screenSize().height, kScreenHeight);
  EXPECT_EQ(desktop.readRotationAngle(), -1);
  EXPECT_TRUE(desktop.backlightOn());
  EXPECT_FALSE(desktop.launchDialer());
}

// Nine key events go in and eight come out, since the minus key is dropped without ending the
// drain.
TEST_F(SdlDesktopTest, KeysArriveAsMidpCodesAndHostKeys) {
  pushKey(true, SDLK_RETURN);
  pushKey(false, SDLK_RETURN);
  pushKey(true, SDLK_MINUS);  // not a game key: skipped
  pushKey(true, SDLK_w);      // a letter, not the volume
  pushKey(false, SDLK_BACKSPACE);
  pushKey(true, SDLK_UP);
  // The press with Shift gives '#', and the release must give '#' too although Shift is no longer
  // reported. A release sent as '3' would leave '#' held down for the program.
  pushKey(true, SDLK_3, KMOD_LSHIFT);
  pushKey(false, SDLK_3);
  // A host key keeps SDL's own key code and is marked in hostKey as well.
  pushKey(false, SDLK_F11);
  const std::vector<DesktopEvent> events = drain();
  struct Expected {
    DesktopEventType type;
    jint code;
    HostKey host;
  };
  const Expected expected[] = {
      {DesktopEventType::KeyDown, KEY_CODE_FIRE, HostKey::None},
      {DesktopEventType::KeyUp, KEY_CODE_FIRE, HostKey::None},
      {DesktopEventType::KeyDown, 2023, HostKey::None},
      {DesktopEventType::KeyUp, KEY_CODE_BACKSPACE, HostKey::None},
      {DesktopEventType::KeyDown, KEY_CODE_UP, HostKey::None},
      {DesktopEventType::KeyDown, '#', HostKey::None},
      {DesktopEventType::KeyUp, '#', HostKey::None},
      {DesktopEventType::KeyUp, SDLK_F11, HostKey::FullScreen},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); i++) {
    EXPECT_EQ(events[i].type, expected[i].type) << "event " << i;
    EXPECT_EQ(events[i].keyCode, expected[i].code) << "event " << i;
    EXPECT_EQ(events[i].hostKey, expected[i].host) << "event " << i;
  }
}

TEST_F(SdlDesktopTest, LeftButtonIsThePen) {
  pushMotion(0, 5, 5);                         // hovering: nothing
  pushButton(false, SDL_BUTTON_LEFT, 7, 7);    // release of a press made elsewhere: nothing
  pushButton(true, SDL_BUTTON_RIGHT, 9, 9);    // other buttons: nothing
  pushButton(true, SDL_BUTTON_WHEELUP, 9, 9);  // the wheel: nothing
  pushButton(true, SDL_BUTTON_LEFT, 100, 200);
  pushMotion(SDL_BUTTON(1), 110, 210);
  pushMotion(SDL_BUTTON(1), 479, 799);
  // The left button is still down, so this release must not lift the pen; PenUp has to carry 120,
  // 220 and not 9, 9.
  pushButton(false, SDL_BUTTON_RIGHT, 9, 9);
  pushButton(false, SDL_BUTTON_LEFT, 120, 220);
  pushMotion(0, 130, 230);  // after the release: nothing
  expectPenEvents({{DesktopEventType::PenDown, 100, 200},
                   {DesktopEventType::PenMove, 110, 210},
                   {DesktopEventType::PenMove, 479, 799},
                   {DesktopEventType::PenUp, 120, 220}});
}

// The state byte decides between press and release, not the event's type.
TEST_F(SdlDesktopTest, ButtonStateByteDecidesPressOrRelease) {
  // Typed as a release but marked pressed, so it must put the pen down. The next event is the
  // reverse and lifts it, and the last two agree with themselves as usual.
  pushButtonEvent(SDL_MOUSEBUTTONUP, SDL_PRESSED, SDL_BUTTON_LEFT, 10, 20);
  pushButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_RELEASED, SDL_BUTTON_LEFT, 30, 40);
  pushButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_RELEASED, SDL_BUTTON_LEFT, 50, 60);  // no press held
  pushButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_PRESSED, SDL_BUTTON_LEFT, 70, 80);
  pushButtonEvent(SDL_MOUSEBUTTONUP, SDL_RELEASED, SDL_BUTTON_LEFT, 90, 100);
  expectPenEvents({{DesktopEventType::PenDown, 10, 20},
                   {DesktopEventType::PenUp, 30, 40},
                   {DesktopEventType::PenDown, 70, 80},
                   {DesktopEventType::PenUp, 90, 100}});
}

TEST_F(SdlDesktopTest, FocusExposeAndQuit) {
  pushActive(0, SDL_APPMOUSEFOCUS);  // the pointer leaving the window is no focus change
  pushActive(0, SDL_APPINPUTFOCUS);
  // Both bits arrive together, so the input focus has to be tested as a bit of the mask, not by
  // equality.
  pushActive(1, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS);
  // Losing SDL_APPACTIVE means the window was minimised; it deactivates even with no input focus
  // event beside it.
  pushActive(0, SDL_APPACTIVE);
  SDL_Event expose = {};
  expose.type = SDL_VIDEOEXPOSE;
  push(expose);
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  push(quit);
  const std::vector<DesktopEvent> events = drain();
  const DesktopEventType expected[] = {
      DesktopEventType::Deactivated,
      DesktopEventType::Activated,
      DesktopEventType::Deactivated,
      DesktopEventType::ScreenChanged,
      DesktopEventType::Quit,
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); i++) {
    EXPECT_EQ(events[i].type, expected[i]) << "event " << i;
  }
}

// Called from WaveOut with its lock held, normally on the audio thread while the test thread reads
// the counter, hence the atomic.
void countDone(uint32_t, uint32_t message, void* user) {
  if (message == WaveOut::kWaveDone) ++*static_cast<std::atomic<int>*>(user);
}

TEST_F(SdlDesktopTest, AudioOutputPlaysTheWaveOutStreamsOrIsAbsent) {
  // Has to be set before initAudio, because SDL picks its driver when audio starts.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WaveOut& device = desktop.waveOut();
  if (!desktop.initAudio()) {
    EXPECT_EQ(device.deviceCount(), 0u);
    GTEST_SKIP() << "no audio driver";
  }
  ASSERT_EQ(device.deviceCount(), 1u);
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = 1;
  f.samplesPerSec = 22050;
  // One channel of 16 bits makes 2 bytes per frame, so the 2205 frames below take 4410 bytes and
  // last a tenth of a second at 22050 per second.
  f.blockAlign = 2;
  f.bitsPerSample = 16;
  std::atomic<int> done{0};
  // A refused open returns 0, which prepare then rejects, so the ASSERT on prepare covers this
  // call too.
  const uint32_t h = device.open(f, countDone, &done);
  std::vector<uint8_t> samples(2 * 2205);  // 100 ms of silence
  WaveBuffer buffer;
  buffer.data = samples.data();
  buffer.length = (uint32_t)samples.size();
  ASSERT_TRUE(device.prepare(h, buffer));
  ASSERT_TRUE(device.write(h, buffer));
  // The audio thread pulls the samples in real time and reports the end.
  for (int i = 0; i < 300 && done == 0; ++i) SDL_Delay(10);
  // The wait gives up after 300 rounds of 10 ms, about 3 seconds. The buffer has the default
  // single loop, so exactly one report is due.
  EXPECT_EQ(done, 1);
  desktop.shutdown();
  EXPECT_EQ(device.deviceCount(), 0u);
}

TEST(SdlDesktopLifecycle, FailedVideoModeIsAnErrorNotACrash) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SdlDesktop desktop;
  const uint16_t pixel = 0xFFFF;
  // Without video nothing opens, and presenting or polling does nothing.
  EXPECT_FALSE(desktop.openWindow("x", kScreenWidth, kScreenHeight));
  desktop.present(&pixel, 1, 1, 1);
  DesktopEvent e;
  EXPECT_FALSE(desktop.pollEvent(e));
  ASSERT_TRUE(desktop.initVideo());
  // Video is running now but the size is impossible. The calls after it must cope with a desktop
  // that has video and no window.
  EXPECT_FALSE(desktop.openWindow("x", -1, 0));
  desktop.present(&pixel, 1, 1, 1);
  EXPECT_FALSE(desktop.toggleFullScreen());
  EXPECT_FALSE(desktop.iconify());
  desktop.shutdown();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // The clock and the delay work once video has started again.
  ASSERT_TRUE(desktop.initVideo());
  const uint32_t before = desktop.ticks();
  desktop.delay(20);
  // The lower bound tolerates a clock that reads up to 5 ms short; there is no upper bound, since
  // a busy machine may sleep longer.
  EXPECT_GE(desktop.ticks() - before, 15u);
}

}  // namespace
