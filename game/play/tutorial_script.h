// The tutorial script of a tutorial level (s_levelScript 2): for each step a message, an aim
// guide until the shot, one shot, and the check whether it reached the step's goal. States in
// s_tutorialState:
//
//   0 step start: the step's message (text id + 425, none for -1), the step's observations reset
//   1 waiting for the shot to settle; success -> 2, a missed goal -> the failure message and 4
//   2 after a success: a frame's wait, then the next wave (3), the closing message (4) or, with
//     more steps than waves, the next step on the last wave again (0)
//   3 load the next wave and the launcher again, then 0
//   4 end: the level goes on as a normal level (s_levelScript 1)
//
// The script never reads past its tables: a step outside the record's texts reads as "no
// message", a step outside the goal table as "goal not reached", every step's goal flag is
// cleared when the step starts (so only that step's shot can reach it), and once every step is
// done the script closes even when the grid has waves left (they follow as in a normal level).
#pragma once

#include "runtime/jtypes.h"

// Game text of a tutorial message: the record's value plus this.
inline constexpr jint kTutorialTextBase = 425;
inline constexpr jint kTutorialFont = 3;

struct cGameTutorial {
  // One frame of the script (nothing unless s_levelScript is 2).
  static void updateTutorialScript();
  // The failure message of the current step (when it has one), and the script's end.
  static void showTutorialMessage();
};
