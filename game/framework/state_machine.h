// The top-level state machine: one state 1..32 at a time in s_gameState, each with one handler
// that receives six messages.
//
// Once per painted frame stepState runs, in this order:
//   1. a requested change (s_stateChangePending with s_nextState): MSG_LEAVE to the old state,
//      then the switch (a request written by that MSG_LEAVE handler is the one taken);
//   2. MSG_ENTER when due, with s_stateTimeMs at 0;
//   3. with no message box up (s_popupOpen = 0): MSG_UPDATE, then, unless that update opened a
//      box, MSG_PAINT and the soft-key bar;
//   4. with a box up: the box's input, MSG_PAINT only when a repaint is needed (the screen behind
//      the box) and the box's content, the box's frame and soft keys; in the step in which the box
//      closes, the key states are cleared and the state gets its MSG_UPDATE;
//   5. s_stateTimeMs += s_frameMs;
//   6. the input latch (see input.h).
// MSG_RESUME and MSG_PAUSE come from the canvas's show and hide callbacks and go to whatever state
// is current, also in the middle of a step (a handler that sleeps runs the event pump).
//
// A change is requested by writing s_nextState and setting s_stateChangePending; the last
// request before the next step wins, and it takes effect at the next step.
//
// The handlers belong to the screens, which sit above this layer: they are installed in a table
// (setStateHandler) by the program at start-up, and so are the message-box and soft-key services
// (setScreenServices). A handler that leaves an exception pending loses the rest of that message:
// the dispatcher prints the exception's stack trace, clears it and the game goes on.
#pragma once

#include "runtime/jtypes.h"

// States (s_gameState values). 7, 11, 16, 19 and 21 are unused and have no handler.
inline constexpr jint STATE_INIT = 1;
inline constexpr jint STATE_SPLASH = 2;
inline constexpr jint STATE_SOUND_PROMPT = 3;
inline constexpr jint STATE_LOADING = 4;
inline constexpr jint STATE_TITLE = 5;
inline constexpr jint STATE_MAIN_MENU = 6;
inline constexpr jint STATE_LEVEL_GRID = 8;
inline constexpr jint STATE_LEVEL_MAP = 9;
inline constexpr jint STATE_OPTIONS = 10;
inline constexpr jint STATE_SOUND_QUESTION = 12;
inline constexpr jint STATE_PAUSE = 13;
inline constexpr jint STATE_INGAME_OPTIONS = 14;
inline constexpr jint STATE_INFO_OVER_GAME = 15;
inline constexpr jint STATE_PLAY = 17;
inline constexpr jint STATE_TEXT_SCROLL = 18;
inline constexpr jint STATE_WORLD_MAP = 20;
inline constexpr jint STATE_CHARACTER_CHOICE = 22;
inline constexpr jint STATE_HUB = 23;
inline constexpr jint STATE_PAGED_SCREEN_24 = 24;
inline constexpr jint STATE_PAGED_SCREEN_25 = 25;
inline constexpr jint STATE_PAGED_SCREEN_26 = 26;
inline constexpr jint STATE_EXTRA_MENU = 27;
inline constexpr jint STATE_EXTRA_LEVELS = 28;
inline constexpr jint STATE_PAGED_SCREEN_29 = 29;
inline constexpr jint STATE_PAGED_SCREEN_30 = 30;
inline constexpr jint STATE_CUTSCENE = 31;
inline constexpr jint STATE_LEVEL_MAP_MENU = 32;
inline constexpr jint kStateCount = 32;

// Messages (a handler's one argument).
inline constexpr jint MSG_ENTER = 0;
inline constexpr jint MSG_UPDATE = 1;
inline constexpr jint MSG_PAINT = 2;
inline constexpr jint MSG_LEAVE = 3;
inline constexpr jint MSG_RESUME = 4;
inline constexpr jint MSG_PAUSE = 5;

using StateHandler = void (*)(jint message);

// The screens' services the step calls; a missing one is skipped.
struct ScreenServices {
  void (*updateMessageBox)() = nullptr;          // the open box's input; may close it
  void (*paintMessageBoxContent)() = nullptr;    // after the state's paint behind the box
  void (*paintMessageBoxFrame)() = nullptr;
  void (*updateMessageBoxSoftKeys)() = nullptr;
  void (*updateSoftKeys)() = nullptr;            // after every paint of a frame without a box
  void (*stopSoftKeyAnimation)() = nullptr;      // the state changed: a pressed key stops playing
};

// Installs the handler of a state (null removes it); states without a handler slot (7, 11, 16,
// 19, 21 and values outside 1..32) are refused.
void setStateHandler(jint state, StateHandler handler);
StateHandler stateHandler(jint state);
// Whether the state has a handler slot at all.
bool stateHasHandlerSlot(jint state);
void setScreenServices(const ScreenServices& services);

struct cGameStates {
  // STATE_INIT, no change pending, MSG_ENTER due (the canvas's construction).
  static void resetStateMachine();
  // One step of the machine (once per painted frame).
  static void stepState();
  // Sends msg to the current state's handler, containing any exception it leaves pending.
  static void dispatchStateMessage(jint msg);
};
