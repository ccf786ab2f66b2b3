// The rules of a level during play: the trigger rules (level_triggers.cpp), the climbing
// launcher line of level type 3 (level_descent.cpp) and the ring rows and colour stages of level
// type 2 (level_stages.cpp).
//
// Trigger rules. Every level carries up to 50 rules (read by cGameLevels::loadTriggers). Each
// frame the condition word s_triggerBits is computed from the state of play:
//
//   0x1     the first frame of play (s_playFrames 1)
//   0x2     scene actor 1 plays its idle animation       0x4  scene actor 2 plays its base one
//   0x8     the shot made contact in the latest field update
//   0x10    the cluster the last shot touched has a positive miss count that is a multiple of
//           level parameter 0 (never set while parameter 0 is 0)
//   0x20    the current shot left the screen            0x40 exactly one shot did so this level
//   0x80    no tutorial and the time since the last shot is above parameter 1   0x100 parameter 2
//   0x200   timer A (period parameter 3) has expired, latched until event 9 restarts it
//   0x400   timer A expired in this computation   0x800, 0x1000 the same for timer B (parameter 4)
//
// together with the bits that rose and fell since the start of the frame's pass. A rule holds
// when its set, clear, rising and falling masks hold; it then queues its event code (low byte 0
// queues nothing: the rule is a pure latch) and, when one-shot, leaves the active list. A rule
// whose code cannot be queued because the queue is full (40 codes waiting) has not fired: it
// stays as it is and is tried again next frame, so a scripted win, loss or step is never lost.
// A code refused because the same event is already waiting counts as fired.
#pragma once

#include "runtime/jtypes.h"

// Sprite-table slot of the descending field's edges, sparks and flares.
inline constexpr jint SPRITE_DESCENT_EDGE = 55;
// Pixels the launcher line climbs per step.
inline constexpr jint kDescentClimb = 26;
// Game text of the stage notice of level type 2.
inline constexpr jint kStageNoticeText = 227;

struct cGameTriggers {
  // Condition bits to all ones (so the first computation reports every clear bit as fallen),
  // previous bits and edges to 0, the active list to 0..49.
  static void resetTriggerState();
  // The condition bits of now; the edges against the previous computation accumulate.
  static void computeConditionFlags();
  // One frame's pass over the active rules.
  static void evalTriggers();
};

struct cGameDescent {
  // One frame of level type 3 (nothing for another type or after the round).
  static void updateLevelType3();
  // Releases both edge actors and clears their statics (level tear-down and level start).
  static void releaseEdgeActors();
};

struct cGameStages {
  // Pushes a new ring row into cluster 0: the old ring row takes colours, the cluster moves down.
  static void generateLevelType2Rows();
  // One frame of level type 2 (nothing for another type or after the round).
  static void updateLevelType2();
};
