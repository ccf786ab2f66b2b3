// The play phases: one round of a level, from the intro banner through play to the round's end,
// its grade, awards, results, the continue question and the choice of what to load next, as a
// machine of 24 phases in s_playPhase, advanced once per frame by updatePlayPhase.
//
//   0 reset the retry flags   1 (restart) nothing   2 the level's intro messages
//   3 banner in   4 wait for its end (event 71)   5, 6 banner shown 1.5 s   7 wait for it out
//   9 play: takes event 51 (lost), 50 (won) or 72 (restart), one per frame, in that order
//   10 round end   11 a short pause   12..15 a newly found collectible   16 celebration
//   17 end-of-round messages   19 awards   20 fade   21 results   22 continue question
//   23 leave the round: target 15, then the target that returns to where the level began
//
// Event 72 (restart) at any phase below 9 jumps to 9 (the banner is released at once), so that
// phase 9 takes it in the same frame. A box opened by a phase (s_popupOpen) holds the play state's
// update until it closes, so the phase waits.
//
// A level whose entry could not be read (s_levelUnplayable, raised by the level load) is never
// played: phase 0 opens a note that says so and goes to 23, which leaves it for where it was
// chosen without adding to the statistics or saving anything.
//
// A round that is not a retry saves the progress once, when it is left (phase 23), after every
// result of the round has been added: the level's status and collectible, the awards, the
// statistics sums and the best times, whatever screen the level was started from. A lost round
// counts towards the statistics but never becomes a best time. The intro shows every one of the
// level's s_tutorialMessageCount messages.
#pragma once

#include "runtime/jtypes.h"

inline constexpr jint EVENT_BANNER_BEGINS = 38;
inline constexpr jint EVENT_PLAY_BEGINS_A = 39;
inline constexpr jint EVENT_ROUND_FINISHED = 40;
inline constexpr jint EVENT_PLAY_BEGINS_B = 41;
inline constexpr jint EVENT_BANNER_ENDED = 71;
inline constexpr jint EVENT_TRIGGER_TIMER_A = 9;
inline constexpr jint EVENT_TRIGGER_TIMER_B = 10;

inline constexpr jint PHASE_PLAY = 9;
inline constexpr jint PHASE_ROUND_END = 10;
inline constexpr jint PHASE_CELEBRATION = 16;
inline constexpr jint PHASE_LEAVE = 23;

// Sprite slot of the intro banner.
inline constexpr jint kBannerSprite = 33;

struct cGamePlay {
  static void updatePlayPhase();

  // The parts of the machine, one per phase that has more than a line of work.
  static void showLevelMessages();
  static void play();
  static void endRound();
  static void celebrate();
  static void showEndMessages();
  static void showAwards();
  static void showResults();
  static void askContinue();
  static void leaveRound();
};
