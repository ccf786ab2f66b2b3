// A headless desktop for tests: input comes from a script, time from a fake clock, and every
// presented frame is captured, so the real host and main loop can run for a number of frames and
// the test can look at what reached the screen.
//
// Script times are frame stamps: an event stamped n is delivered by the first pollEvent after n
// frames have been presented (0: at once). Events with the same stamp come in the order injected.
// The clock moves only through delay.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/input_map.h"

// The rate of the scripted audio output, when it has one.
inline constexpr uint32_t kScriptedAudioRate = 22050;

class ScriptedDesktop final : public Desktop {
 public:
  ScriptedDesktop();

  // The script.
  void inject(uint32_t frame, const DesktopEvent& event);
  // A key pressed at frame and released releaseFrame (at least frame).
  void injectKeyTap(uint32_t frame, uint32_t releaseFrame, jint keyCode);
  // A desktop key (an SDL key with its modifier bits) pressed or released at frame, read through
  // the desktop key table as the SDL desktop reads it: a key the table drops injects nothing.
  void injectDesktopKey(uint32_t frame, bool down, int sdlKey, unsigned sdlMod = 0);
  // A pen tap: down at frame, up at releaseFrame, both at (x, y).
  void injectPenTap(uint32_t frame, uint32_t releaseFrame, jint x, jint y);
  // The window is closed once frame frames have been presented.
  void quitAtFrame(uint32_t frame) { inject(frame, DesktopEvent::of(DesktopEventType::Quit)); }
  size_t pendingEvents() const { return m_script.size(); }

  // The world the double reports.
  void setOtherInstanceRunning(bool running) { m_otherInstance = running; }
  void setProgramFolder(const std::string& folder) { m_programFolder = folder; }
  void setVideoModeFails(bool fails) { m_videoModeFails = fails; }
  void setScreenSize(ScreenSize size) { m_screenSize = size; }
  void setRotationAngle(jint angle) { m_rotationAngle = angle; }
  void setBacklight(bool on) { m_backlight = on; }
  void setDialerAvailable(bool available) { m_dialerAvailable = available; }
  // Whether initAudio finds an audio device (none by default, as on a machine without sound);
  // with one, a test pulls the mixed samples with waveOut().render.
  void setAudioAvailable(bool available) { m_audioAvailable = available; }

  // What the host did.
  uint32_t presentedFrames() const { return m_presentedFrames; }
  int frameWidth() const { return m_frameWidth; }
  int frameHeight() const { return m_frameHeight; }
  // The last presented frame, packed (pitch = width); empty before the first.
  const std::vector<uint16_t>& lastFrame() const { return m_lastFrame; }
  // A pixel of the last frame; 0 outside it.
  uint16_t pixel(int x, int y) const;
  // Writes the last frame as a PNG; false (with a log line) when there is none or on error.
  bool writeLastFrame(const char* path) const;
  bool windowOpen() const { return m_windowOpen; }
  const std::string& caption() const { return m_caption; }
  int fullScreenToggles() const { return m_fullScreenToggles; }
  int iconifyCount() const { return m_iconifyCount; }
  int dialerLaunches() const { return m_dialerLaunches; }
  bool taskbarVisible() const { return m_taskbarVisible; }
  bool isShutDown() const { return m_shutDown; }

  bool claimSingleInstance(const char* title) override;
  std::string programFolder() override { return m_programFolder; }

  bool initVideo() override;
  bool openWindow(const char* title, int width, int height) override;
  void present(const uint16_t* pixels, int width, int height, int pitch) override;
  bool toggleFullScreen() override;
  bool iconify() override;
  void setCaption(const char* title) override { m_caption = title; }
  void shutdown() override;

  bool pollEvent(DesktopEvent& event) override;
  uint32_t ticks() override { return m_nowMs; }
  void delay(uint32_t ms) override { m_nowMs += ms; }

  ScreenSize screenSize() override { return m_screenSize; }
  jint readRotationAngle() override { return m_rotationAngle; }
  bool backlightOn() override { return m_backlight; }
  void setTaskbarVisible(bool visible) override { m_taskbarVisible = visible; }
  bool launchDialer() override;
  std::unique_ptr<DesktopSurface> createSurface(int code, int width, int height,
                                                int depth) override;
  // Extra bytes at the end of every row of the surfaces made from now on, as some video drivers
  // add them.
  void setSurfaceRowPadding(int bytes) { m_surfaceRowPadding = bytes; }

  bool initAudio() override;
  WaveOut& waveOut() override { return m_waveOut; }

 private:
  std::multimap<uint32_t, DesktopEvent> m_script;
  KeyTranslator m_keys;
  uint32_t m_nowMs = 0;

  bool m_otherInstance = false;
  std::string m_programFolder;
  bool m_videoModeFails = false;
  ScreenSize m_screenSize = {kScreenWidth, kScreenHeight};
  jint m_rotationAngle = -1;
  bool m_backlight = true;
  bool m_dialerAvailable = false;

  bool m_videoStarted = false;
  bool m_windowOpen = false;
  bool m_shutDown = false;
  std::string m_caption;
  uint32_t m_presentedFrames = 0;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  std::vector<uint16_t> m_lastFrame;
  int m_fullScreenToggles = 0;
  int m_iconifyCount = 0;
  int m_dialerLaunches = 0;
  bool m_taskbarVisible = false;
  int m_surfaceRowPadding = 0;
  bool m_audioAvailable = false;
  WaveOut m_waveOut;
};
