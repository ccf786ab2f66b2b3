// A headless desktop for tests: scripted input, a fake clock and captured frames.
#include "platform/desktop/scripted_desktop.h"

#include <algorithm>

#include "platform/desktop/os_services.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/surface_format.h"
#include "runtime/log.h"

ScriptedDesktop::ScriptedDesktop() : m_programFolder(executableFolder()) {}

void ScriptedDesktop::inject(uint32_t frame, const DesktopEvent& event) {
  // A multimap inserts equal keys after the ones already there: same-frame events keep order.
  m_script.emplace(frame, event);
}

void ScriptedDesktop::injectKeyTap(uint32_t frame, uint32_t releaseFrame, jint keyCode) {
  inject(frame, DesktopEvent::key(DesktopEventType::KeyDown, keyCode));
  // A release stamped before its press would be delivered first. With frame 5 and releaseFrame 3
  // both events are stamped 5, and insertion order puts the press first.
  inject(std::max(frame, releaseFrame), DesktopEvent::key(DesktopEventType::KeyUp, keyCode));
}

void ScriptedDesktop::injectDesktopKey(uint32_t frame, bool down, int sdlKey, unsigned sdlMod) {
  DesktopEvent event;
  if (m_keys.translate(down, sdlKey, sdlMod, event)) inject(frame, event);
}

void ScriptedDesktop::injectPenTap(uint32_t frame, uint32_t releaseFrame, jint x, jint y) {
  inject(frame, DesktopEvent::pen(DesktopEventType::PenDown, x, y));
  inject(std::max(frame, releaseFrame), DesktopEvent::pen(DesktopEventType::PenUp, x, y));
}

uint16_t ScriptedDesktop::pixel(int x, int y) const {
  // Before the first frame the width and height are 0, so every coordinate is refused here and the
  // empty vector is not indexed.
  if (x < 0 || y < 0 || x >= m_frameWidth || y >= m_frameHeight) return 0;
  return m_lastFrame[(size_t)y * (size_t)m_frameWidth + (size_t)x];
}

bool ScriptedDesktop::writeLastFrame(const char* path) const {
  if (m_lastFrame.empty()) {
    logMessage("screenshot: no frame has been presented");
    return false;
  }
  return writeRgb565Png(path, m_lastFrame.data(), m_frameWidth, m_frameHeight, m_frameWidth);
}

bool ScriptedDesktop::claimSingleInstance(const char* title) {
  // No lock file is involved: the answer comes from the flag alone, so tests running side by side
  // do not block each other.
  if (m_otherInstance) logMessage("%s is already running", title);
  return !m_otherInstance;
}

bool ScriptedDesktop::initVideo() {
  // The frame count and the script are not reset, so after a restart stamps still count from the
  // first frame ever presented.
  m_videoStarted = true;
  m_shutDown = false;
  return true;
}

bool ScriptedDesktop::openWindow(const char* title, int width, int height) {
  // A failure leaves the caption and the window state as they were.
  if (!m_videoStarted || m_videoModeFails) {
    logMessage("cannot open the %dx%d window: %s", width, height,
               m_videoStarted ? "no such video mode" : "the video is not started");
    return false;
  }
  m_caption = title;
  m_windowOpen = true;
  return true;
}

void ScriptedDesktop::present(const uint16_t* pixels, int width, int height, int pitch) {
  // A refused frame is not counted either, so events waiting for the next stamp keep waiting.
  if (!m_windowOpen || pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  m_frameWidth = width;
  m_frameHeight = height;
  m_lastFrame.resize((size_t)width * (size_t)height);
  // Copying row by row drops the padding: with width 4 and pitch 5, row 1 is read from index 5 and
  // stored at index 4.
  for (int y = 0; y < height; y++) {
    std::copy_n(pixels + (size_t)y * (size_t)pitch, width,
                m_lastFrame.begin() + (ptrdiff_t)((size_t)y * (size_t)width));
  }
  // This count is what pollEvent compares stamps with, so presenting is what moves the script on.
  m_presentedFrames++;
}

bool ScriptedDesktop::toggleFullScreen() {
  if (!m_windowOpen) return false;
  m_fullScreenToggles++;
  return true;
}

bool ScriptedDesktop::iconify() {
  if (!m_windowOpen) return false;
  m_iconifyCount++;
  return true;
}

void ScriptedDesktop::shutdown() {
  // The last frame, the counters and the undelivered events stay, so a test can still look at them
  // after the shutdown.
  m_waveOut.stopOutput();
  m_videoStarted = false;
  m_windowOpen = false;
  m_shutDown = true;
}

bool ScriptedDesktop::pollEvent(DesktopEvent& event) {
  if (!m_videoStarted || m_script.empty()) return false;
  // The map is sorted by stamp: when its first event is not due yet, no other is.
  if (m_script.begin()->first > m_presentedFrames) return false;
  // The event is copied out before erase destroys the element.
  event = m_script.begin()->second;
  m_script.erase(m_script.begin());
  return true;
}

bool ScriptedDesktop::launchDialer() {
  if (!m_dialerAvailable) {
    logMessage("no dialer on the desktop");
    return false;
  }
  m_dialerLaunches++;
  return true;
}

namespace {

// A surface over memory of its own.
class ScriptedSurface final : public DesktopSurface {
 public:
  std::vector<uint8_t> m_memory;
};

}  // namespace

std::unique_ptr<DesktopSurface> ScriptedDesktop::createSurface(int code, int width, int height,
                                                               int depth) {
  SurfaceFormat format;
  if (!surfaceFormat(code, width, height, depth, &format)) return nullptr;
  auto surface = std::make_unique<ScriptedSurface>();
  // Rows padded to 4 bytes, as SDL lays them out, plus the padding asked for.
  surface->pitch = (format.width * (depth / 8) + 3) / 4 * 4 + std::max(0, m_surfaceRowPadding);
  // A row 3 pixels wide at 16 bits takes 6 bytes, rounded up to 8; with a row padding of 4 the
  // pitch is 12. The memory starts zeroed.
  surface->m_memory.assign((size_t)surface->pitch * (size_t)format.height, 0);
  // The pointer leads into the surface's own vector, so it lasts as long as the returned object
  // and only while that vector is not resized.
  surface->pixels = surface->m_memory.data();
  surface->width = format.width;
  surface->height = format.height;
  surface->depth = depth;
  surface->redMask = format.redMask;
  surface->greenMask = format.greenMask;
  surface->blueMask = format.blueMask;
  return surface;
}

bool ScriptedDesktop::initAudio() {
  if (!m_audioAvailable) {
    logMessage("no audio device, the game is silent");
    return false;
  }
  // No callback or thread is started here; samples are mixed when render is called.
  m_waveOut.startOutput(kScriptedAudioRate);
  return true;
}
