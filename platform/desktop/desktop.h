// The desktop: every service of the operating system and of SDL that the device host uses.
//
// The host was written for a phone; on a Linux desktop most of the phone's services have a plain
// stand-in (no rotation setting, a backlight that is always on, no phone, no dialer, no taskbar).
// All of them sit behind this one table of operations so that the host above never calls SDL or
// the operating system itself. Two implementations exist: SdlDesktop (sdl_desktop.h), the real
// window, and ScriptedDesktop (scripted_desktop.h), a headless double with injected input, a fake
// clock and captured frames, so that the real main loop can run inside a test.
//
// Input arrives already translated: key events carry MIDP key codes (or a key the host keeps for
// itself), pen events carry screen coordinates. Events are taken on the main thread only; a phone
// call, which on the device was a callback on another thread, is one more event in the queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/desktop/wave_out.h"
#include "runtime/jtypes.h"

// The game's screen: the window's size in pixels and the size the screen metrics report.
inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 800;

// Keys the host acts on at their release, just before the game gets the release.
enum class HostKey : uint8_t {
  None,
  Dialer,      // start the phone's dialer
  Minimise,    // leave the game for the desktop
  FullScreen,  // toggle between the window and full screen
  VolumeUp,    // one step up on the master volume
  VolumeDown,  // one step down on the master volume
};

enum class DesktopEventType : uint8_t {
  KeyDown,        // keyCode (a MIDP key code), with hostKey for a host key
  KeyUp,          // keyCode, with hostKey for a host key
  PenDown,        // x, y: the left mouse button went down
  PenMove,        // x, y: the mouse moved while the left button is held
  PenUp,          // x, y: the left mouse button went up
  Activated,      // the window got the input focus or was restored
  Deactivated,    // the window lost the input focus or was iconified
  ScreenChanged,  // the screen was exposed or changed: the host re-reads the screen metrics
  PhoneCall,      // an incoming call (never on a desktop)
  Quit,           // the window was closed
};

struct DesktopEvent {
  DesktopEventType type = DesktopEventType::Quit;
  jint keyCode = 0;  // key events: the MIDP key code the game gets, 0 for none
  HostKey hostKey = HostKey::None;
  jint x = 0;  // pen events: position on the screen, 0..kScreenWidth-1
  jint y = 0;  // pen events: position on the screen, 0..kScreenHeight-1

  static DesktopEvent key(DesktopEventType type, jint keyCode) {
    DesktopEvent e;
    e.type = type;
    e.keyCode = keyCode;
    return e;
  }
  static DesktopEvent host(DesktopEventType type, HostKey hostKey) {
    DesktopEvent e;
    e.type = type;
    e.hostKey = hostKey;
    return e;
  }
  static DesktopEvent pen(DesktopEventType type, jint x, jint y) {
    DesktopEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
  }
  static DesktopEvent of(DesktopEventType type) {
    DesktopEvent e;
    e.type = type;
    return e;
  }
};

struct ScreenSize {
  int width;
  int height;
};

// A software pixel surface made by the desktop (createSurface): height rows of width pixels of
// depth bits, rows pitch bytes apart (a row may carry padding past its pixels). The pixels start
// black and stay where they are until the surface is destroyed.
class DesktopSurface {
 public:
  virtual ~DesktopSurface() = default;
  void* pixels = nullptr;
  int width = 0;
  int height = 0;
  int depth = 0;
  int pitch = 0;  // bytes per row
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Single instance: claims the program's lock named for its window title (in the program folder). False when another
  // instance holds it ("already running" is logged); the claim lasts until the desktop is
  // destroyed or the process ends. Touches neither SDL nor the window.
  virtual bool claimSingleInstance(const char* title) = 0;

  // The folder of the program's executable with its trailing '/', or "" when it cannot be found.
  virtual std::string programFolder() = 0;

  // Starts the video subsystem. False (with a log line) when it cannot.
  virtual bool initVideo() = 0;
  // Opens the width x height window with 16 bits per pixel and the given caption. False (with a
  // log line naming the cause) when the video mode cannot be set; present then does nothing.
  virtual bool openWindow(const char* title, int width, int height) = 0;
  // Puts an RGB565 frame on the screen: copies it to the window and flips. pitch is in pixels.
  virtual void present(const uint16_t* pixels, int width, int height, int pitch) = 0;
  // Answers whether the window changed.
  virtual bool toggleFullScreen() = 0;
  virtual bool iconify() = 0;
  virtual void setCaption(const char* title) = 0;
  // Ends the video subsystem (and every other SDL subsystem); the window closes.
  virtual void shutdown() = 0;

  // Takes the next event; false when none is pending. Input that means nothing to the game (other
  // mouse buttons, hovering, unmapped keys) is skipped.
  virtual bool pollEvent(DesktopEvent& event) = 0;
  // Milliseconds since the video subsystem started.
  virtual uint32_t ticks() = 0;
  virtual void delay(uint32_t ms) = 0;

  // The screen metrics: the game's screen, whatever the size of the desktop.
  virtual ScreenSize screenSize() = 0;
  // The display's rotation in degrees, -1 when no rotation is set.
  virtual jint readRotationAngle() = 0;
  // Whether the backlight is on; a screen that is dark pauses the game.
  virtual bool backlightOn() = 0;
  // Shows or hides the phone's taskbar.
  virtual void setTaskbarVisible(bool visible) = 0;
  // Starts the dialer and waits for it to end; false when it could not be started.
  virtual bool launchDialer() = 0;

  // A software surface in the layout surfaceFormat (surface_format.h) gives for code, width,
  // height and depth (565, 16 bits: RGB565, the host's back buffer). Null, after a log line, when
  // that layout is refused or the surface cannot be made.
  virtual std::unique_ptr<DesktopSurface> createSurface(int code, int width, int height,
                                                        int depth) = 0;

  // ---- Sound ----
  // Opens the audio output that the wave-out device mixes into. False, with one log line, when
  // the desktop has no audio device: the wave-out device then reports none and the game is
  // silent.
  virtual bool initAudio() = 0;
  // The wave-out device of the sound players; it lives as long as the desktop.
  virtual WaveOut& waveOut() = 0;
};
