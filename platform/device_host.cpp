// The device host: start-up, main loop, event pump and shut-down.
#include "platform/device_host.h"

#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/file.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/midlet.h"
#include "platform/player.h"
#include "platform/resource_archive.h"
#include "runtime/class_registry.h"
#include "runtime/exception.h"
#include "runtime/gc.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"

namespace {

DeviceHost* g_host = nullptr;
DeviceHost::ExitHandler g_exitHandler = nullptr;

// The pump's pause after the pending events.
constexpr uint32_t kPumpPauseMs = 5;
// The pause after leaving the game for the desktop or the dialer.
constexpr uint32_t kHostKeyPauseMs = 300;
constexpr uint32_t kVolumeStep = 0x1999;

uint32_t hostTicks() { return g_host ? g_host->ticks() : 0; }
void hostSleep(jlong ms) {
  if (g_host) g_host->sleep(ms);
}

java_lang_Runnable* runnableOf(Object* object) {
  if (!object || !instanceOf(object, kClass_java_lang_Runnable)) return nullptr;
  return static_cast<java_lang_Runnable*>(object->getInterface(kClass_java_lang_Runnable));
}

}  // namespace

DeviceHost::DeviceHost(Desktop& desktop) : m_desktop(desktop) {
  g_host = this;
  m_stackTop = this;
}

DeviceHost::~DeviceHost() {
  m_backBuffer.reset();
  if (g_host == this) g_host = nullptr;
}

DeviceHost* DeviceHost::getInstance() { return g_host; }

void DeviceHost::setExitHandler(ExitHandler handler) { g_exitHandler = handler; }

jint DeviceHost::init() {
  m_suspended = 1;
  // The phone's call watch has no counterpart on the desktop: an incoming call never arrives.
  if (!m_desktop.initVideo()) {
    logMessage("DeviceHost: the video subsystem cannot start");
    return 0;
  }
  // Sound is optional: without an audio device the players stay silent (logged once).
  m_desktop.initAudio();
  setWaveOutDevice(&m_desktop.waveOut());
  setProgramFolder(m_desktop.programFolder());
  setSystemClock(hostTicks);
  setSleepHook(hostSleep);
  setResourceOpener(getResourceAsStream);
  setMachineStackTop(m_stackTop);

  m_runtimeContext = new RuntimeContext();
  setRuntime(m_runtimeContext);
  RuntimeContext::init(m_runtimeContext);

  // The back buffer: an RGB565 surface whose pixels the screen image draws into directly.
  m_backBuffer = m_desktop.createSurface(565, kScreenWidth, kScreenHeight, 16);
  ScreenImage* screen = nullptr;
  if (m_backBuffer && m_backBuffer->depth == 16 && m_backBuffer->width >= kScreenWidth &&
      m_backBuffer->height >= kScreenHeight) {
    screen = newScreenImage(kScreenWidth, kScreenHeight,
                            static_cast<uint16_t*>(m_backBuffer->pixels), m_backBuffer->pitch);
  }
  if (!screen) {
    logMessage("DeviceHost: no screen image");
    shutDown();
    return 0;
  }
  m_runtimeContext->m_screenImage = screen;

  m_windowOpen = m_desktop.openWindow(kWindowTitle, kScreenWidth * m_videoScale, kScreenHeight * m_videoScale);
  if (!m_windowOpen) {
    logMessage("DeviceHost: the %dx%d window cannot be opened", kScreenWidth, kScreenHeight);
    shutDown();
    return 0;
  }
  ScreenSize size = m_desktop.screenSize();
  m_runtimeContext->m_screenWidth = size.width;
  m_runtimeContext->m_screenHeight = size.height;

  // The screen Graphics over the screen image.
  logMessage("m_screenGraphics");
  auto* g = newObject<javax_microedition_lcdui_Graphics>();
  if (g) javax_microedition_lcdui_Graphics::init(g, screen);
  m_runtimeContext->m_screenGraphics = g;

  // The MIDlet: made by the application's factory, then started.
  if (MIDletFactory factory = midletFactory()) {
    javax_microedition_midlet_MIDlet* midlet = factory();
    m_runtimeContext->m_midlet = midlet;
    logMessage("startApp");
    if (midlet) midlet->startApp();
  } else {
    logMessage("DeviceHost: no MIDlet to start");
  }
  m_desktop.setCaption(kWindowTitle);
  return 1;
}

void DeviceHost::run() {
  while (m_running) {
    RuntimeContext* rt = m_runtimeContext;
    if (!rt) break;
    if (java_lang_Runnable* r = runnableOf(rt->m_currentDisplayable)) {
      r->run();
    } else if (java_lang_Runnable* m = runnableOf(rt->m_midlet)) {
      m->run();
    }
    if (!m_running) {
      // notifyDestroyed ends the loop after this pass's pump, as on the device.
      pumpEvents(0);
      break;
    }
    pumpEvents(0);
  }
  m_desktop.iconify();
  shutDown();
}

void DeviceHost::shutDown() {
  m_running = 0;
  if (m_runtimeContext) {
    RuntimeContext::destroy(m_runtimeContext);
    setRuntime(nullptr);
    delete m_runtimeContext;
    m_runtimeContext = nullptr;
  }
  // The runtime's end closed every player: nothing is left on the device.
  setWaveOutDevice(nullptr);
  setSleepHook(nullptr);
  setSystemClock(nullptr);
  setResourceOpener(nullptr);
  // Nothing draws into the back buffer once the runtime is gone; it goes before the video.
  m_backBuffer.reset();
  m_desktop.setTaskbarVisible(true);
  m_desktop.shutdown();
  m_windowOpen = false;
}

void DeviceHost::quit() {
  m_desktop.iconify();
  shutDown();
  if (g_exitHandler) g_exitHandler(0);
  std::exit(0);
}

void DeviceHost::presentBackBuffer() {
  if (m_windowOpen && m_backBuffer) {
    m_desktop.present(static_cast<const uint16_t*>(m_backBuffer->pixels), kScreenWidth,
                      kScreenHeight, m_backBuffer->pitch / 2);
  }
}

void DeviceHost::drainEvents() {
  checkPower();
  DesktopEvent event;
  while (m_runtimeContext && m_desktop.pollEvent(event)) handleEvent(event);
}

void DeviceHost::pumpEvents(jint) {
  drainEvents();
  m_desktop.delay(kPumpPauseMs);
}

void DeviceHost::sleep(jlong ms) {
  uint32_t start = m_desktop.ticks();
  pumpEvents(0);
  for (;;) {
    jlong remaining = ms - (jlong)(uint32_t)(m_desktop.ticks() - start);
    if (remaining <= 0 || !m_runtimeContext) return;
    drainEvents();
    m_desktop.delay((uint32_t)(remaining < kPumpPauseMs ? remaining : kPumpPauseMs));
  }
}

void DeviceHost::checkPower() {
  bool on = m_desktop.backlightOn();
  RuntimeContext* rt = m_runtimeContext;
  bool current = rt && rt->m_currentDisplayable;
  if (on && m_suspended) {
    if (current && m_active) {
      m_desktop.setTaskbarVisible(false);
      sendShowNotify();
    }
    m_suspended = 0;
  } else if (!on && !m_suspended) {
    if (rt && m_active && current) sendHideNotify();
    m_suspended = 1;
  }
}

uint32_t DeviceHost::volumeStep(uint32_t volume, bool up) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 16) {
    uint32_t half = (volume >> shift) & 0xFFFF;
    if (up) half = half >= 0xE665 ? 0xFFFF : half + kVolumeStep;
    else half = half <= kVolumeStep ? 0 : half - kVolumeStep;
    out |= half << shift;
  }
  return out;
}

void DeviceHost::onHostKey(HostKey key) {
  switch (key) {
    case HostKey::Dialer:
      m_desktop.setTaskbarVisible(true);
      sendHideNotify();
      m_desktop.iconify();
      m_desktop.launchDialer();
      m_desktop.delay(kHostKeyPauseMs);
      break;
    case HostKey::Minimise:
      sendHideNotify();
      m_desktop.iconify();
      m_desktop.setTaskbarVisible(true);
      m_desktop.delay(kHostKeyPauseMs);
      break;
    case HostKey::FullScreen:
      m_desktop.toggleFullScreen();
      break;
    case HostKey::VolumeUp:
    case HostKey::VolumeDown: {
      // Device 0's volume is the master gain of every sound.
      WaveOut& device = m_desktop.waveOut();
      if (!device.getVolume(WaveOut::kDeviceHandle, m_volume)) break;
      m_volume = volumeStep(m_volume, key == HostKey::VolumeUp);
      device.setVolume(WaveOut::kDeviceHandle, m_volume);
      break;
    }
    case HostKey::None:
      break;
  }
}

void DeviceHost::handleEvent(const DesktopEvent& event) {
  RuntimeContext* rt = m_runtimeContext;
  switch (event.type) {
    case DesktopEventType::Activated:
      m_active = 1;
      m_desktop.setTaskbarVisible(false);
      sendShowNotify();
      break;
    case DesktopEventType::Deactivated:
      // On the desktop the window stays where it is when another window takes the focus.
      m_active = 0;
      sendHideNotify();
      m_desktop.setTaskbarVisible(true);
      break;
    // A host key reaches the game as well: its press at once, its release after the host's
    // action (so a game paused by that action sees the release when it is back).
    case DesktopEventType::KeyDown:
      if (event.keyCode != 0) sendKeyPressed(event.keyCode);
      break;
    case DesktopEventType::KeyUp:
      if (event.hostKey != HostKey::None) onHostKey(event.hostKey);
      if (event.keyCode != 0) sendKeyReleased(event.keyCode);
      break;
    case DesktopEventType::PenDown:
      sendPointerPressed(event.x, event.y);
      break;
    case DesktopEventType::PenMove:
      sendPointerDragged(event.x, event.y);
      break;
    case DesktopEventType::PenUp:
      sendPointerReleased(event.x, event.y);
      break;
    case DesktopEventType::ScreenChanged: {
      ScreenSize size = m_desktop.screenSize();
      rt->m_screenWidth = size.width;
      rt->m_screenHeight = size.height;
      if (size.width < size.height) {
        rt->m_orientation = 0;
      } else {
        jint angle = m_desktop.readRotationAngle();
        m_lastRotationAngle = angle;
        rt->m_rotationAngle = angle;
        rt->m_orientation = angle == 270 ? 2 : 1;
      }
      break;
    }
    case DesktopEventType::PhoneCall:
      m_active = 0;
      logMessage("\nshow taskbar 33333");
      m_desktop.setTaskbarVisible(true);
      logMessage("call back: %d", m_desktop.iconify() ? 1 : 0);
      break;
    case DesktopEventType::Quit:
      quit();
      break;
  }
}
