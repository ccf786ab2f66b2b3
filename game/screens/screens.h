// The handlers of the top-level states that frame the game: the start-up screens (splash, sound
// prompt, title), the loading state, the play state with its pause menu and the info screen over
// the game, the scrolling text; the message boxes every screen opens; the touch bar's buttons.
//
// A handler takes the six messages of the state machine (state_machine.h). It leaves its state in
// one of four ways:
//   go X        s_nextState := X, s_stateChangePending := 1 (the next frame's step changes state);
//   close to X  s_pendingTransition := kTransitionGotoState, s_targetState := X: the screen's
//               closing transition runs, then X is entered;
//   load L to X s_pendingTransition := kTransitionLoad, s_loadTarget := L, s_targetState := X: the
//               loading state runs load L, then enters X (X = 4 chains s_nextLoadTarget first);
//   box T       a question box with game text T opens after the closing transition; its answer
//               comes back in a later update: s_msgResultPending with s_msgTextId and s_msgAnswer.
//
// Message boxes (one at a time, types below): an opener prepares the box's statics and asks for
// a repaint; the caller opens it by s_pendingTransition := kTransitionOpenBox or by setting
// s_popupOpen. While it is up the state machine runs updateMessageBox instead of the state's
// update, the state's paint with paintMessageBoxContent when a repaint is due, and
// paintMessageBoxFrame every frame. Both painters clip to a band centred on the screen whose
// width follows the transition time (full width at 200 ms), so the box opens from the middle.
// Opening a box while another is up is refused with a log line: the open box and its caller's
// answer are kept.
#pragma once

#include "game/board/launcher.h"
#include "game/sprites/event_queue.h"
#include "runtime/jtypes.h"

// s_pendingTransition: what runs when the screen's closing transition ends.
inline constexpr jint kTransitionNone = 0;
inline constexpr jint kTransitionLoad = 1;
inline constexpr jint kTransitionOpenBox = 2;
inline constexpr jint kTransitionCloseBox = 3;
inline constexpr jint kTransitionGotoState = 4;

// Message-box types (s_msgType).
inline constexpr jint MSGBOX_PLAIN = 0;
inline constexpr jint MSGBOX_QUESTION = 1;
inline constexpr jint MSGBOX_NOTE = 2;
inline constexpr jint MSGBOX_ICON_HIGH = 3;
inline constexpr jint MSGBOX_ICON_LOW = 4;
inline constexpr jint MSGBOX_TWO_TEXTS = 5;
inline constexpr jint MSGBOX_AWARD = 6;
inline constexpr jint MSGBOX_TIMED = 7;

// Answers of the icon boxes (s_msgAnswer).
inline constexpr jint kIconBoxOpen = 4;
inline constexpr jint kIconBoxBack = 3;

// Menu sounds.
inline constexpr jint SOUND_MENU_BACK = 13;
inline constexpr jint SOUND_MENU_SELECT = 14;
inline constexpr jint MUSIC_MENU = 0;

// The play state queues the launcher's aim-guide events (EVENT_AIM_GUIDE_SHORT, _LONG).

// Touch rectangles of the play screen (x, y, w, h).
inline constexpr jint kTouchLeft[4] = {30, 670, 100, 100};
inline constexpr jint kTouchRight[4] = {350, 670, 100, 100};
inline constexpr jint kTouchFire[4] = {190, 670, 100, 100};
inline constexpr jint kTouchPause[4] = {400, 720, 80, 80};

// Game texts the screens show.
inline constexpr jint TEXT_YES = 6;
inline constexpr jint TEXT_NO = 7;
inline constexpr jint TEXT_SOUND_QUESTION = 28;
inline constexpr jint TEXT_INFO = 29;
inline constexpr jint TEXT_PRESS_TO_GO_ON = 38;
inline constexpr jint TEXT_QUIT_QUESTION = 39;
inline constexpr jint TEXT_TITLE_FOOTER = 43;
inline constexpr jint TEXT_SCROLL = 291;
inline constexpr jint TEXT_LEAVE_TO_MENU = 212;
inline constexpr jint TEXT_RESTART_QUESTION = 213;
inline constexpr jint TEXT_LEAVE_LEVEL = 226;
inline constexpr jint TEXT_TIPS_HEADING = 761;

struct cGameScreens {
  // Installs every handler of these screens in the state machine, the message-box services and
  // the touch bar's painter (the program entry calls it once).
  static void installScreens();

  // ---- state handlers ----
  static void handleSplashState(jint msg);
  static void handleSoundPromptState(jint msg);
  static void handleLoadingState(jint msg);
  static void handleTitleState(jint msg);
  static void handlePauseState(jint msg);
  static void handleInfoOverGameState(jint msg);
  static void handlePlayState(jint msg);
  static void handleTextScrollState(jint msg);

  // ---- shared helpers of the menu handlers ----
  // Prepares the plain notice box (the caller sets s_popupOpen).
  static void openNoticeBox(jint textId);
  // s_menuBackdropPlayer: a looping player of animation 0 on sprite slot 21.
  static void createMenuBackdropPlayer();
  // The action of a list menu in this frame: s_currentAction, else (no transition running) the
  // released action, else -1.
  static jint readListAction();
  // The roads.
  static void goState(jint state);
  static void closeToState(jint state);
  static void openBox(jint textId);
  // load first, second to state: the loading state runs load first after the closing transition,
  // then load second (none when second is -1), then enters state. goLoading is the same road
  // entered at once, without the closing transition.
  static void loadRoad(jint first, jint second, jint state);
  static void goLoading(jint first, jint second, jint state);
  // Stops the sound and plays sound once, when the sound is on / the music when it is on.
  static void playMenuSound(jint sound);
  static void playMusic(jint music);
  // Starts the screen's opening transition.
  static void startOpeningTransition();

  // ---- start-up screens and the scrolling text ----
  static void loadSharedResources();
  static void createMessageBoxPlayers();
  static void initScrollingText();
  static void paintScrollingText();

  // ---- loading ----
  static void beginLoad();
  static jint getMaxRampValue();

  // ---- message boxes ----
  static void openMessageBox(jint textId, jint font, jint centreY);
  static void openQuestionBox(jint textId, jint presetAnswer, jboolean withBack);
  static void openIconMessageBox(jint textId, jint font, jint kind, jboolean placement);
  static void openTwoTextMessageBox(jint textIdA, jint textIdB, jint font);
  static void showAwardPopup(jint award);
  static void showTimedMessage(jint textId);
  static jint getMessageIconAnim(jint kind);
  static void updateMessageBox();
  static void paintMessageBoxContent();
  static void paintMessageBoxFrame();
  static void paintNineSliceBox(jint x, jint y, jint w, jint h, jint style);

  // ---- the touch bar ----
  static void paintTouchBar();
};
