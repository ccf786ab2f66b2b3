// The device host: binds the runtime to the desktop.
//
// The host lives in main's stack frame for the whole run. It opens the window, starts the runtime
// (heaps, statics, the program-wide static initialisation), wraps its back buffer in the screen
// image and Graphics, creates and starts the MIDlet, runs the main loop and takes everything down
// again. Every service of the operating system and of SDL it uses goes through its Desktop.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/desktop/desktop.h"
#include "runtime/jtypes.h"

struct RuntimeContext;

inline constexpr const char* kWindowTitle = "Pemrock - Zintara 2";

class DeviceHost {
 public:
  explicit DeviceHost(Desktop& desktop);
  ~DeviceHost();
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  static DeviceHost* getInstance();

  // The start-up: video, the runtime, the back buffer and the screen image, the window, the
  // screen Graphics, the MIDlet and its startApp. 1 when the host can run, 0 (with a log line
  // naming the cause) when it cannot; the runtime is then already taken down again.
  jint init();
  // The main loop while m_running is set, then the normal shut-down.
  void run();

  // One pass of the event pump: the backlight check, every pending event, then a 5 ms wait.
  void pumpEvents(jint ms);
  // The sleep of java_lang_Thread: waits ms milliseconds, pumping events at least once and
  // again while it waits.
  void sleep(jlong ms);
  void checkPower();
  void handleEvent(const DesktopEvent& event);
  // Copies the back buffer to the window and flips.
  void presentBackBuffer();
  uint32_t ticks() { return m_desktop.ticks(); }

  // The master volume: the left and right halves step by 0x1999, ten steps over the range.
  static uint32_t volumeStep(uint32_t volume, bool up);

  // What the quit event does after the shut-down: end the process with code 0. Tests replace it
  // to return to the harness.
  using ExitHandler = void (*)(int code);
  static void setExitHandler(ExitHandler handler);

  uint8_t m_suspended = 0;
  jint m_lastRotationAngle = -1;
  RuntimeContext* m_runtimeContext = nullptr;
  uint8_t m_active = 0;
  uint8_t m_running = 1;
  jint m_videoScale = 1;
  // kScreenWidth x kScreenHeight RGB565 (the desktop's surface 565): the screen image's pixels.
  std::unique_ptr<DesktopSurface> m_backBuffer;
  const void* m_stackTop = nullptr;
  uint32_t m_volume = 0xFFFFFFFF;

 private:
  // The backlight check and every pending event, without the pump's pause.
  void drainEvents();
  // The shut-down shared by the end of the main loop and the quit event.
  void shutDown();
  void quit();
  void onHostKey(HostKey key);

  Desktop& m_desktop;
  bool m_windowOpen = false;
};
