// cGame: the game's one canvas, its game loop and the life cycle of a run.
//
// The MIDlet's first startApp makes the one cGame (gameInit, then gameStart). From then on the
// host calls run() of its Runnable part, which is the game loop and returns only when the game
// ends: each pass paints one frame (repaint calls paint synchronously) and sleeps the rest of the
// 40 ms frame; the sleep runs the host's event pump, so the input, show and hide callbacks arrive
// between two frames (or inside a handler that sleeps in the middle of a frame).
//
// A painted frame (paintGame, runFrame) takes this frame's key snapshot, measures the frame time
// into s_frameMs (0..1000 ms: a clock running backwards gives 0, a frame over a second counts
// one second), runs one step of the state machine, draws the touch bar in play and cutscenes, and
// asks for a collection. hideNotify pauses (no frame is painted while s_paused), showNotify and a
// later startApp resume and restart the frame clock, so the first frame after a pause measures
// from the resume.
//
// The game ends when anything sets s_runState to -1: the loop's current pass ends, the key arrays
// are dropped, a collection runs and the MIDlet notifies that it is destroyed, which stops the
// host. An exception that escapes a frame also ends the game (a state handler's own exceptions are
// contained by the state machine's dispatcher).
//
// Nearly all of the game's state is statics (game_statics.h); the operations of the game's other
// parts are taken over from their structs, so they are all cGame::name.
#pragma once

#include "game/framework/data_cursor.h"
#include "game/framework/game_data.h"
#include "game/framework/game_math.h"
#include "game/framework/input.h"
#include "game/framework/navigation.h"
#include "game/framework/pack_reader.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/framework/text_pack.h"
#include "game/framework/typed_array.h"
#include "platform/display.h"
#include "runtime/lang.h"

class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Display;
class PmrkZNT2;

// The game's constant-only interfaces: the canvas answers each with its (empty) part.
struct IDefines {};
struct ILoading {};
struct IMenus {};

class cGame : public javax_microedition_lcdui_Canvas,
              public java_lang_Runnable,
              public IDefines,
              public ILoading,
              public IMenus,
              public cGameStates,
              public cGameInput,
              public cGameMath,
              public cGamePacks,
              public cGameTypedArrays,
              public cGameTexts,
              public cGameDataCursor,
              public cGameData,
              public cGameProgress,
              public cGameNavigation {
 public:
  static constexpr jint kClassId = kClass_cGame;
  explicit cGame(jint classId = kClassId) : javax_microedition_lcdui_Canvas(classId) {}

  // 42 the Runnable part; 110, 113, 114 the constant interfaces; null for any other id.
  void* getInterface(jint interfaceClassId) override;

  // slots 8 to 16
  void sizeChanged(jint w, jint h) override;
  void keyPressed(jint keyCode) override;
  void keyReleased(jint keyCode) override;
  void pointerPressed(jint x, jint y) override;
  void pointerReleased(jint x, jint y) override;
  void pointerDragged(jint x, jint y) override;
  void showNotify() override;
  void hideNotify() override;
  void paint(javax_microedition_lcdui_Graphics* g) override;

  // The Runnable part: the game loop.
  void run() override;

  // The class's constructor proper (it has no reference fields of its own).
  static void init(cGame* self);
  // The constructor body: the frame clock, the key maps, the display, the state machine at
  // STATE_INIT; the game is not started yet (s_runState -1) and may not paint yet (s_painting).
  static void gameInit(cGame* game, PmrkZNT2* midlet, javax_microedition_lcdui_Display* display);
  // The one-time start: screen size, the key arrays, the clock-seeded generator, the game's
  // thread; nothing when already started.
  static void gameStart(cGame* game);
  // One frame, unless paused or a frame is already being painted.
  static void paintGame(javax_microedition_lcdui_Graphics* g);
  // The body of a frame: screen size check, the state step, the touch bar.
  static void runFrame();
  // Leaves the pause: restarts the frame clock, makes the game current, paints one frame at once
  // (unless a frame is being painted) and clears the keys.
  static void resumeGame(cGame* game);
  // Stops every channel of the sound-channel engine.
  static void stopAllSoundChannels();

  // When the game loop's current frame began (ms).
  jlong m_frameStart{};
};

// The game's sound, which a higher layer builds: the framework stops and restarts it when the game
// pauses and resumes. The program entry installs the functions once at start-up; until then (and
// for any left null) the framework's calls do nothing.
struct GameSoundHooks {
  void (*playSound)(jint sound, jint loops) = nullptr;
  void (*stopSound)() = nullptr;
  void (*queueSoundCommand)(jint channel, jint command, jint sound, jint priority, jint param,
                            jint loops) = nullptr;
  void (*updateSoundChannels)() = nullptr;
};
void setGameSoundHooks(const GameSoundHooks& hooks);

// The touch bar's buttons: the screens paint them (from the sprite table) over the black band the
// frame fills at the bottom of the screen in play and cutscenes. Installed by the program entry;
// without one only the band is drawn.
void setTouchBarPainter(void (*painter)());

// Frame pacing and the end-of-frame collection.
inline constexpr jint kMaxFrameMs = 1000;
inline constexpr jlong kCollectBelowFreeBytes = 500000;
// The touch bar covers the bottom of the screen in play and cutscenes.
inline constexpr jint kTouchBarTop = 640;
inline constexpr jint kTouchBarHeight = 160;
