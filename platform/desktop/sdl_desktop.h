// The real desktop: an SDL 1.2 window, its events and clock, and the desktop's stand-ins for the
// phone's services. One instance at a time (SDL's state is global).
#pragma once

#include "platform/desktop/desktop.h"
#include "platform/desktop/input_map.h"
#include "platform/desktop/os_services.h"

struct SDL_Surface;

class SdlDesktop final : public Desktop {
 public:
  SdlDesktop() = default;
  ~SdlDesktop() override;
  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;

  bool claimSingleInstance(const char* title) override;
  std::string programFolder() override;

  bool initVideo() override;
  bool openWindow(const char* title, int width, int height) override;
  void present(const uint16_t* pixels, int width, int height, int pitch) override;
  bool toggleFullScreen() override;
  bool iconify() override;
  void setCaption(const char* title) override;
  void shutdown() override;

  bool pollEvent(DesktopEvent& event) override;
  uint32_t ticks() override;
  void delay(uint32_t ms) override;

  ScreenSize screenSize() override;
  jint readRotationAngle() override;
  bool backlightOn() override;
  void setTaskbarVisible(bool visible) override;
  bool launchDialer() override;
  std::unique_ptr<DesktopSurface> createSurface(int code, int width, int height,
                                                int depth) override;

  bool initAudio() override;
  WaveOut& waveOut() override { return m_waveOut; }

 private:
  void dropFrameSurface();

  bool m_videoStarted = false;
  SDL_Surface* m_video = nullptr;  // owned by SDL
  // The caller's last frame, wrapped (not copied) as a surface to blit from.
  SDL_Surface* m_frame = nullptr;
  const uint16_t* m_framePixels = nullptr;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_framePitch = 0;
  bool m_penHeld = false;
  KeyTranslator m_keys;
  InstanceLock m_instanceLock;
  bool m_audioOpen = false;
  WaveOut m_waveOut;
};
