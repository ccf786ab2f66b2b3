// The open and close transition that every menu screen runs, the main menu's two arrow
// animations, and the release of the results panel: the parts of the menus' shared mechanisms
// that work on animation players and actors (the others are in game/framework/navigation.h).
//
// A transition has a phase (s_transitionPhase: 1 opening, -1 closing, 0 idle) and one 64-bit
// time (s_transitionTime: 0 closed, D fully open, D = 200 ms, or 1000 ms for the carousel
// screens). Every state sets the phase to 1 when it is entered; the time then counts up by the
// frame time until it passes D. Setting s_pendingTransition while idle starts the closing (one
// asked for while opening waits for the opening to end); once the time is back at 0 the action
// runs: 1 enter the loading state, 2 open the message box the caller prepared (the screen opens
// again behind it), 3 close the message box, 4 enter s_targetState. A caller that passes apply
// false drops the action. Both calls answer true in the frame in which a phase ends.
#pragma once

#include "runtime/jtypes.h"

// The slow transition of the carousel screens, and its speed when a box opens over them.
inline constexpr jint kMenuTransitionMs = 200;
inline constexpr jint kSlowMenuTransitionMs = 1000;
inline constexpr jint kCarouselBoxSpeed = 120;
// The message box's icon takes this sprite again when a box closes.
inline constexpr jint kMessageIconSprite = 32;
// The main menu's arrows sit this far beside their carousel items.
inline constexpr jint kMenuArrowGap = 4;

struct cGameTransitions {
  static bool updateMenuTransition(jboolean apply);
  // The same over 1000 ms; its closing also clears the soft keys and swings the carousel to
  // rest, its opening ends by setting the soft keys of s_carouselMenu, and a box it opens sets
  // the carousel's speed.
  static bool updateSlowMenuTransition(jboolean apply);
  // Advances both arrow players and places them beside the first and the middle carousel item
  // (s_arrowLeftX/Y, s_arrowRightX/Y).
  static void updateMenuArrowButtons();
  // Drops the results panel's texts, players and actor.
  static void releaseResultsPanel();
};
