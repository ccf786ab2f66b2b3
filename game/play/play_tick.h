// The per-frame game tick: after the play phases and before the launcher's aiming, every system
// of the level runs once, in one fixed order, and draw list 1's y-sorted actors are put back in
// order so that this frame's paint draws them where they now stand.
//
//    1 actors (animations, moves, frame and end events)   2..8 the level types 2, 3, 4 (path
//    movers), 5, 6, 7, 8   9 scene actors   10 the bubble field   11 the pop-end events
//   12 the item drop   13 the item thrower   14 walkers   15 incoming bubbles   16 combo text
//   17 the trigger rules   18 the HUD   19 the boss of s_bossType   20 the floating popup
//
// Each system decides by itself whether it has work. Events queued by the trigger rules reach
// the boss in the same frame, and the play phases and systems 1 to 16 in the next.
#pragma once

#include "runtime/jtypes.h"

inline constexpr jint kTickSystemCount = 20;

struct cGamePlayTick {
  // Marks a pending action taken, runs the systems, re-sorts draw list 1.
  static void updatePlayTick();
  static void tickGameSystems();
  // The boss update of s_bossType (none for -1 and unknown types).
  static void updateBoss();
};

// Called before each system of the tick with its number (1..20; for the boss, 19 only when a
// boss update runs); for tests that follow the order. Null removes it.
using TickObserver = void (*)(jint system);
void setTickObserver(TickObserver observer);
