// Input: the game keys and their per-frame states, the key maps, injected actions, the pointer
// latch and the hit tests.
//
// The canvas's callbacks only record what arrives between two frames; the game reads those
// records once per frame:
//
//   keys     MIDP key codes go through two maps to the 20 game keys. s_keyStateLive is written by
//            the callbacks: 0 idle, 1 pressed and not yet seen, 2..126 held (frames counted),
//            negative released. At the start of every painted frame updateKeyStates copies it to
//            s_keyState, the snapshot every reader uses, and moves each key on: a release is
//            reported once, a held key counts up, and a soft key (18, 19) reports pressed in one
//            frame and released in the next however long it is held. A key pressed and released
//            before a frame saw it (a quick tap on a keyboard) keeps its release back one frame:
//            one frame sees it pressed (1), the next released, so it fires or turns once and a
//            menu still acts once on the release.
//   actions  touch code may inject an action (a game-key number) in s_currentAction for this
//            step; the getters prefer it to the keys and mark it taken, and the end of the state
//            step resets a taken action to ACTION_NONE, so every reader within one step sees it.
//   pointer  s_pointerX/Y follow the pen while it is down; a release is kept in s_releaseX/Y and
//            the end of each state step moves it into the tap s_tapX/Y, which thus lasts exactly
//            one step, while the pointer position goes to (-1, -1) at the end of the step after
//            the release arrived.
//
// Menus act on releases (getReleasedAction), play on held keys (isKeyDown). All hit tests are
// inclusive rectangles. Every query is safe before the key arrays exist (it answers "idle").
#pragma once

#include "runtime/jtypes.h"

// The action value meaning "no action".
inline constexpr jint ACTION_NONE = 257;
inline constexpr jint kGameKeyCount = 20;
// Game keys with a role of their own.
inline constexpr jint kKeyUp = 1;
inline constexpr jint kKeyDown = 2;
inline constexpr jint kKeyLeft = 3;
inline constexpr jint kKeyRight = 4;
inline constexpr jint kKeySelect = 5;
inline constexpr jint kKeyTouchSelect = 11;
inline constexpr jint kKeySoftLeft = 18;
inline constexpr jint kKeySoftRight = 19;
// How far a list row's centre may lie from the pointer, in x, for the pointer to be on the row.
inline constexpr jint kListRowHalfWidth = 120;

struct cGameInput {
  // ---- keys ----

  // Both key maps, new, with capacity 16 each.
  static void createKeyMaps();
  // createKeyMaps and the 19 entries: the keypad map holds the digits, '*', '#' and the soft
  // keys, the navigation map the fire and arrow codes.
  static void initKeyMaps();
  // The game key of a MIDP key code: the keypad map's, else the navigation map's; 0 when
  // neither holds the code.
  static jint getGameKey(jint keyCode);

  // The canvas's key callbacks: a press of an idle or released key makes it pressed (a repeat
  // while held changes nothing); a release of a pressed or held key makes it released.
  static void recordKeyPressed(jint keyCode);
  static void recordKeyReleased(jint keyCode);

  // This frame's snapshot (called at the start of every painted frame).
  static void updateKeyStates();
  // Every key idle in both arrays (on resume and when a message box closes).
  static void clearKeyStates();

  static bool isKeyDown(jint key);        // pressed or held in this frame
  static bool isKeyPressedNow(jint key);  // pressed since the last frame
  // The injected action (marked taken), else the lowest key pressed in this frame, else -1.
  static jint getPressedAction();
  // The injected action (marked taken), else the lowest key released in this frame, else -1.
  static jint getReleasedAction();

  // ---- pointer ----

  static void recordPointerPressed(jint x, jint y);
  static void recordPointerDragged(jint x, jint y);
  static void recordPointerReleased(jint x, jint y);
  // The end of a state step: a pending release clears the pointer, the release becomes this
  // step's tap, and a taken action is reset.
  static void advanceInputLatch();

  // ---- hit tests ----

  static bool isTapInRect(jint x, jint y, jint w, jint h);
  static bool isPointerInRect(jint x, jint y, jint w, jint h);
  static bool isTapOnScreen();
  // Above the launcher's dead line: 0 < tap y < s_deadLineY + 20.
  static bool isTapInAimArea();
  // Anywhere but the two soft-key corners at the bottom of the screen.
  static bool isTapInContentArea();
  // The visible list row (s_listRowTops/Bottoms, by halving) that holds y and whose centre x
  // (s_carouselPositions) lies within kListRowHalfWidth of x; -1 when none.
  static jint findListRow(jint x, jint y);
  // The row under the pointer becomes the selection (s_menuSelection).
  static void updateListHover();
  // A tap on a row selects it: s_currentAction := 11 and s_listTapped := 1.
  static void selectListRowByTap();
};
