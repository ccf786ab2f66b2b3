// The real desktop: an SDL 1.2 window, its events and clock, and the desktop's stand-ins for the
// phone's services.
#include "platform/desktop/sdl_desktop.h"

#include <SDL.h>

#include <cstring>

#include "platform/desktop/surface_format.h"

#include "runtime/log.h"

// A plain window on the desktop: software surface, no video-mode switch; F11 goes full screen.
static constexpr Uint32 kWindowFlags = SDL_SWSURFACE;
static constexpr int kWindowDepth = 16;

SdlDesktop::~SdlDesktop() {
  if (m_videoStarted) shutdown();
}

bool SdlDesktop::claimSingleInstance(const char* title) {
  // The lock lives in the program folder, beside the game's data and saves. A lock that cannot be
  // made at all (no writable folder) does not keep the game from starting.
  return m_instanceLock.acquire(title, executableFolder()) != InstanceLock::Result::AlreadyRunning;
}

std::string SdlDesktop::programFolder() { return executableFolder(); }

bool SdlDesktop::initVideo() {
  if (m_videoStarted) return true;
  // No parachute: SDL's own signal handlers would hide crashes from the debugger and sanitizers.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
    logMessage("cannot start the video: %s", SDL_GetError());
    return false;
  }
  m_videoStarted = true;
  return true;
}

bool SdlDesktop::openWindow(const char* title, int width, int height) {
  if (!m_videoStarted) {
    logMessage("cannot open the window: the video is not started");
    return false;
  }
  SDL_WM_SetCaption(title, "");
  m_video = SDL_SetVideoMode(width, height, kWindowDepth, kWindowFlags);
  if (m_video == nullptr) {
    logMessage("cannot open the %dx%d window: %s", width, height, SDL_GetError());
    return false;
  }
  return true;
}

void SdlDesktop::dropFrameSurface() {
  if (m_frame != nullptr) SDL_FreeSurface(m_frame);
  m_frame = nullptr;
  m_framePixels = nullptr;
}

void SdlDesktop::present(const uint16_t* pixels, int width, int height, int pitch) {
  if (m_video == nullptr || pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  if (m_frame == nullptr || pixels != m_framePixels || width != m_frameWidth ||
      height != m_frameHeight || pitch != m_framePitch) {
    dropFrameSurface();
    // The blit only reads from the wrapped pixels.
    m_frame = SDL_CreateRGBSurfaceFrom(const_cast<uint16_t*>(pixels), width, height, 16,
                                       pitch * 2, 0xF800, 0x07E0, 0x001F, 0);
    if (m_frame == nullptr) {
      logMessage("cannot show the frame: %s", SDL_GetError());
      return;
    }
    m_framePixels = pixels;
    m_frameWidth = width;
    m_frameHeight = height;
    m_framePitch = pitch;
  }
  SDL_BlitSurface(m_frame, nullptr, m_video, nullptr);
  SDL_Flip(m_video);
}

bool SdlDesktop::toggleFullScreen() {
  if (m_video == nullptr) return false;
  const bool changed = SDL_WM_ToggleFullScreen(m_video) != 0;
  m_video = SDL_GetVideoSurface();
  return changed;
}

bool SdlDesktop::iconify() { return m_video != nullptr && SDL_WM_IconifyWindow() != 0; }

void SdlDesktop::setCaption(const char* title) { SDL_WM_SetCaption(title, ""); }

void SdlDesktop::shutdown() {
  if (m_audioOpen) {
    SDL_CloseAudio();
    m_waveOut.stopOutput();
    m_audioOpen = false;
  }
  dropFrameSurface();
  m_video = nullptr;
  m_penHeld = false;
  if (m_videoStarted) SDL_Quit();
  m_videoStarted = false;
}

// Only the left button is the pen: other buttons and the wheel (buttons 4 and 5) do nothing, and
// the mouse moving with the button up is not a drag (a pen cannot hover). Focus counts only as the
// input focus or the window's being shown; the pointer leaving the window is no focus change.
bool SdlDesktop::pollEvent(DesktopEvent& event) {
  if (!m_videoStarted) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_ACTIVEEVENT:
        if ((e.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) == 0) break;
        event = DesktopEvent::of(e.active.gain != 0 ? DesktopEventType::Activated
                                                    : DesktopEventType::Deactivated);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (m_keys.translate(e.type == SDL_KEYDOWN, e.key.keysym.sym, e.key.keysym.mod, event)) {
          return true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // The button's state byte says press or release, whatever the event's type.
        const bool down = e.button.state == SDL_PRESSED;
        if (!down && !m_penHeld) break;  // the press was not ours (made outside the window)
        m_penHeld = down;
        event = DesktopEvent::of(down ? DesktopEventType::PenDown : DesktopEventType::PenUp);
        mapPenPosition(0, e.button.x, e.button.y, event.x, event.y);
        return true;
      }
      case SDL_MOUSEMOTION:
        if (!m_penHeld) break;
        event = DesktopEvent::of(DesktopEventType::PenMove);
        mapPenPosition(0, e.motion.x, e.motion.y, event.x, event.y);
        return true;
      case SDL_VIDEOEXPOSE:
        event = DesktopEvent::of(DesktopEventType::ScreenChanged);
        return true;
      case SDL_QUIT:
        event = DesktopEvent::of(DesktopEventType::Quit);
        return true;
      default:
        break;
    }
  }
  return false;
}

uint32_t SdlDesktop::ticks() { return SDL_GetTicks(); }

void SdlDesktop::delay(uint32_t ms) { SDL_Delay(ms); }

// The game's screen, not the desktop's: a wide desktop would otherwise turn the game to
// landscape and rotate every tap.
ScreenSize SdlDesktop::screenSize() { return {kScreenWidth, kScreenHeight}; }

// A desktop has no rotation setting.
// The desktop has no rotation of its own; the player may set one in settings.txt.
jint SdlDesktop::readRotationAngle() { return readRotationSetting(executableFolder()); }

// A desktop monitor's power saving is the desktop's own business; the game never sees it dark.
bool SdlDesktop::backlightOn() { return true; }

// The phone's taskbar has no counterpart: the desktop's panels belong to the window manager.
void SdlDesktop::setTaskbarVisible(bool) {}

bool SdlDesktop::launchDialer() {
  logMessage("no dialer on the desktop");
  return false;
}

namespace {

// A surface SDL made; freed with the object.
class SdlSurface final : public DesktopSurface {
 public:
  explicit SdlSurface(SDL_Surface* surface) : m_surface(surface) {}
  ~SdlSurface() override { SDL_FreeSurface(m_surface); }
  SdlSurface(const SdlSurface&) = delete;
  SdlSurface& operator=(const SdlSurface&) = delete;
  SDL_Surface* m_surface;
};

}  // namespace

std::unique_ptr<DesktopSurface> SdlDesktop::createSurface(int code, int width, int height,
                                                          int depth) {
  SurfaceFormat format;
  if (!surfaceFormat(code, width, height, depth, &format)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, format.width, format.height, depth,
                                        format.redMask, format.greenMask, format.blueMask, 0);
  if (s == nullptr || s->pixels == nullptr) {
    logMessage("createSurface: no %d x %d surface: %s", format.width, format.height,
               SDL_GetError());
    if (s != nullptr) SDL_FreeSurface(s);
    return nullptr;
  }
  memset(s->pixels, 0, (size_t)s->pitch * (size_t)s->h);
  auto surface = std::make_unique<SdlSurface>(s);
  surface->pixels = s->pixels;
  surface->width = s->w;
  surface->height = s->h;
  surface->depth = s->format->BitsPerPixel;
  surface->pitch = s->pitch;
  surface->redMask = s->format->Rmask;
  surface->greenMask = s->format->Gmask;
  surface->blueMask = s->format->Bmask;
  return surface;
}

// ---- sound ----

namespace {

// The output: the rate of the bundled sounds, 16-bit stereo, about 46 ms per callback.
constexpr int kAudioRate = 22050;
constexpr Uint16 kAudioFrames = 1024;

void fillAudio(void* user, Uint8* stream, int len) {
  static_cast<WaveOut*>(user)->render(reinterpret_cast<int16_t*>(stream), (size_t)len / 4);
}

}  // namespace

bool SdlDesktop::initAudio() {
  if (m_audioOpen) return true;
  if (!m_videoStarted || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logMessage("no audio device, the game is silent: %s",
               m_videoStarted ? SDL_GetError() : "the video is not started");
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kAudioFrames;
  wanted.callback = fillAudio;
  wanted.userdata = &m_waveOut;
  // Without an obtained format SDL converts to what the device takes.
  if (SDL_OpenAudio(&wanted, nullptr) != 0) {
    logMessage("no audio device, the game is silent: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_waveOut.startOutput(kAudioRate);
  m_audioOpen = true;
  SDL_PauseAudio(0);
  return true;
}
