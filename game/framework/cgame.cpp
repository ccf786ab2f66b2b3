// The game's canvas: life cycle, game loop, frame body, pause and resume.
#include "game/framework/cgame.h"

#include "game/framework/game_midlet.h"
#include "game/framework/static_init.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The play phases in which the player is really playing: a hide then drops the music for good.
constexpr jint kFirstActivePlayPhase = 5;
constexpr jint kLastActivePlayPhase = 9;

// Takes a pending java_lang_Exception (printing its stack trace): 1 when one was taken, 0 when
// nothing is pending, -1 when another throwable is pending (it stays pending).
jint takePendingException() {
  Object* e = getPendingException();
  if (!e) return 0;
  if (!instanceOf(e, kClass_java_lang_Exception)) return -1;
  clearPendingException();
  java_lang_Throwable::printStackTrace(static_cast<java_lang_Throwable*>(e));
  return 1;
}

bool inActivePlay(StaticClass* s) {
  return s->s_gameState == STATE_PLAY && s->s_playPhase >= kFirstActivePlayPhase &&
         s->s_playPhase <= kLastActivePlayPhase && !s->s_popupOpen;
}

GameSoundHooks g_sound;

// The channel engine's stop command.
constexpr jint kSoundCommandStop = 4;

void stopSound() {
  if (g_sound.stopSound) g_sound.stopSound();
}

bool isMusic(StaticClass* s, jint sound) {
  ByteArray* music = s->s_soundIsMusic;
  return music && sound >= 0 && sound < music->m_length && (*music)[sound] == 1;
}

}  // namespace

void setGameSoundHooks(const GameSoundHooks& hooks) { g_sound = hooks; }

void* cGame::getInterface(jint interfaceClassId) {
  switch (interfaceClassId) {
    case kClass_java_lang_Runnable: return static_cast<java_lang_Runnable*>(this);
    case kClass_IDefines: return static_cast<IDefines*>(this);
    case kClass_ILoading: return static_cast<ILoading*>(this);
    case kClass_IMenus: return static_cast<IMenus*>(this);
    default: return nullptr;
  }
}

void cGame::init(cGame* self) { registerRefFields(self, {}); }

// ---- callbacks ----

void cGame::sizeChanged(jint w, jint h) {
  StaticClass* s = getStatics();
  s->s_screenWidth = w;
  s->s_screenHeight = h;
}

void cGame::keyPressed(jint keyCode) { recordKeyPressed(keyCode); }
void cGame::keyReleased(jint keyCode) { recordKeyReleased(keyCode); }
void cGame::pointerPressed(jint x, jint y) { recordPointerPressed(x, y); }
void cGame::pointerReleased(jint x, jint y) { recordPointerReleased(x, y); }
void cGame::pointerDragged(jint x, jint y) { recordPointerDragged(x, y); }

void cGame::hideNotify() {
  StaticClass* s = getStatics();
  if (inActivePlay(s)) {
    // In active play the music is dropped: the resume does not start it again.
    stopSound();
  } else if (s->s_currentSoundId != -1) {
    // Only music is started again on the resume.
    if (isMusic(s, s->s_currentSoundId)) {
      s->s_pausedSoundId = s->s_currentSoundId;
      s->s_pausedSoundLoops = s->s_currentSoundLoops;
    }
    stopSound();
  }
  if (!s->s_paused) {
    s->s_paused = 1;
    stopAllSoundChannels();
  }
  dispatchStateMessage(MSG_PAUSE);
}

void cGame::showNotify() {
  StaticClass* s = getStatics();
  if (s->s_paused) resumeGame(this);
  dispatchStateMessage(MSG_RESUME);
  if (s->s_pausedSoundId != -1) {
    s->s_currentSoundId = s->s_pausedSoundId;
    s->s_currentSoundLoops = s->s_pausedSoundLoops;
    s->s_pausedSoundId = -1;
    s->s_pausedSoundLoops = -1;
    if (g_sound.playSound) g_sound.playSound(s->s_currentSoundId, s->s_currentSoundLoops);
  }
}

void cGame::paint(javax_microedition_lcdui_Graphics* g) { paintGame(g); }

// ---- life cycle ----

void cGame::gameInit(cGame* game, PmrkZNT2* midlet, javax_microedition_lcdui_Display* display) {
  StaticClass* s = getStatics();
  game->m_frameStart = 0;
  s->s_runState = -1;
  s->s_painting = 1;
  s->s_midlet = midlet;
  s->s_display = display;
  javax_microedition_lcdui_Display::setCurrent(display, game);
  initKeyMaps();
  jlong now = java_lang_System::currentTimeMillis();
  s->s_lastFrameTime = now;
  game->m_frameStart = now;
  resetStateMachine();
}

void cGame::gameStart(cGame*) {
  StaticClass* s = getStatics();
  if (s->s_runState >= 0) return;
  s->s_screenWidth = kGameScreenWidth;
  s->s_screenHeight = kGameScreenHeight;
  s->s_keyStateLive = newByteArray(kGameKeyCount);
  s->s_keyState = newByteArray(kGameKeyCount);
  seedRandom(java_lang_System::currentTimeMillis());
  s->s_runState = 0;
  // The game's thread: the device has none, so starting it only logs, and the host drives the
  // game's run instead.
  java_lang_Thread* thread = newObject<java_lang_Thread>();
  if (thread) thread->start();
}

void cGame::resumeGame(cGame* game) {
  StaticClass* s = getStatics();
  jlong now = java_lang_System::currentTimeMillis();
  s->s_lastFrameTime = now;
  if (game) game->m_frameStart = now;
  s->s_paused = 0;
  javax_microedition_lcdui_Display::setCurrent(s->s_display, game);
  s->s_repaintAll = 1;
  if (!s->s_painting) repaint(game);
  clearKeyStates();
}

void cGame::run() {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Display::setCurrent(s->s_display, this);
  s->s_painting = 0;
  while (s->s_runState >= 0) {
    if (s->s_paused) {
      jlong now = java_lang_System::currentTimeMillis();
      m_frameStart = java_lang_Math::minLong(m_frameStart, now);
      java_lang_Thread::sleep(1);
      continue;
    }
    repaint(this);
    jint taken = takePendingException();
    if (taken < 0) return;  // not an exception the game handles: it goes to the host
    if (taken > 0) s->s_runState = -1;
    jlong now = java_lang_System::currentTimeMillis();
    m_frameStart = java_lang_Math::minLong(m_frameStart, now);
    jlong rest = (jlong)s->s_frameTargetMs - (now - m_frameStart);
    java_lang_Thread::sleep(rest > 1 ? rest : 1);
    m_frameStart = java_lang_System::currentTimeMillis();
  }
  s->s_keyStateLive = nullptr;
  s->s_keyState = nullptr;
  s->s_soundContentTypes = nullptr;
  java_lang_System::gc();
  javax_microedition_midlet_MIDlet::notifyDestroyed(s->s_midlet);
}

// ---- the frame ----

void cGame::paintGame(javax_microedition_lcdui_Graphics* g) {
  StaticClass* s = getStatics();
  if (s->s_paused || s->s_painting) return;
  s->s_painting = 1;
  updateKeyStates();

  jlong now = java_lang_System::currentTimeMillis();
  jint frameMs = (jint)(now - s->s_lastFrameTime);
  s->s_frameMs = frameMs < 0 ? 0 : (frameMs > kMaxFrameMs ? kMaxFrameMs : frameMs);
  s->s_lastFrameTime = now;

  s->s_frameGraphics = g;
  s->s_drawGraphics = g;
  runFrame();
  jint taken = takePendingException();
  if (taken < 0) return;
  if (taken > 0) s->s_runState = -1;  // the game ends after this frame

  if (java_lang_Runtime::freeMemory() < kCollectBelowFreeBytes) java_lang_System::gc();
  s->s_repaintAll = 0;
  s->s_painting = 0;
}

void cGame::runFrame() {
  StaticClass* s = getStatics();
  s->s_repaintNeeded = 1;
  if (s->s_screenWidth > kGameScreenWidth || s->s_screenHeight > kGameScreenHeight) {
    if (s->s_game) s->s_game->sizeChanged(kGameScreenWidth, kGameScreenHeight);
  }
  stepState();
  if (takePendingException() < 0) return;

  if (s->s_gameState == STATE_PLAY || s->s_gameState == STATE_CUTSCENE || s->s_touchBarForced) {
    javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
    if (!g) return;
    g->setClip(0, 0, kGameScreenWidth, kGameScreenHeight);
    g->setColor(0);
    g->fillRect(0, kTouchBarTop, kGameScreenWidth, kTouchBarHeight);
    // Scaffolding: the touch bar's sprite frames (and the held buttons' frames) are painted here
    // once the sprite class exists.
  }
}

void cGame::stopAllSoundChannels() {
  if (!g_sound.queueSoundCommand || !g_sound.updateSoundChannels) return;
  StaticClass* s = getStatics();
  for (jint channel = 0; channel < s->s_soundChannelCount; ++channel) {
    g_sound.queueSoundCommand(channel, kSoundCommandStop, -1, -1, -1, -1);
  }
  g_sound.updateSoundChannels();
}
