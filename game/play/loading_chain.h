// The loading chain: everything the game keeps between screens (sprites, layout players, effect
// definitions, tables, sounds, the saved progress, a level with its actors) is loaded and
// released here, one bounded step per frame, so the loading screen repaints its bar in between.
//
// The target s_loadTarget (0..25) names a fixed list of steps; s_textScrollY is the next step's
// index (the same static is the scrolling text's y on other screens, never at the same time).
// Targets 0 to 14 load: 0 the start-up, 2 a level, 3 a level restarted in place, the others the
// menus' resources. Targets 15 to 25 undo them: 15 the level (2 or 3), 16 undoes 4, 17 undoes 5,
// 18 undoes 6, 19 undoes 8, 20 undoes 9, 21 undoes 10, 22 undoes 11, 23 undoes 13, 24 undoes 14,
// 25 undoes 1; 7 switches the level map's world. Sprite 9 (from 8) and sprite 60 (from 11) stay
// after their release target until a load overwrites their slot.
//
// Each call runs one step: while a step of target 2 or 3 runs the screen is 480x640 (the play
// area above the touch bar), then 480x800 again. After the last step it collects, pumps the
// host's events once (a 100 ms sleep) and raises s_loadingDone; later calls do nothing. Every
// step counts in s_loadStepsDone, also one that has no work. A target outside 0..25 has no steps.
//
// A level restarted in place (s_retryLevel) keeps its sprites: target 15 keeps them, and target 2
// with s_retryLevel set runs steps 0 and 14 to 20 only. Sprites go into fixed slots of s_sprites;
// a release stores null and leaves the sprite to the collector.
#pragma once

#include "runtime/jtypes.h"

inline constexpr jint kLoadTargetCount = 26;
inline constexpr jint LOAD_STARTUP = 0;
inline constexpr jint LOAD_MENUS = 1;
inline constexpr jint LOAD_LEVEL = 2;
inline constexpr jint LOAD_LEVEL_RESTART = 3;
inline constexpr jint LOAD_LEAVE_LEVEL = 15;
// The screen height while a level is being set up.
inline constexpr jint kLevelSetupScreenHeight = 640;

struct cGameLoading {
  // Runs step s_textScrollY of target s_loadTarget and advances (see the top of this file).
  static void runLoadingStep();
  // The number of steps of a target; 0 outside 0..25.
  static jint getLoadStepCount(jint target);

  // The parts of the level load and restart.
  // s_levelScript (1 normal, 2 tutorial, 3 boss), s_bossType and s_tutorialIndex for the level
  // s_levelIndex of s_worldIndex; restart uses the restart's rule.
  static void decideLevelScript(bool restart);
  // The last work of a level load or restart: timers, stage 2, event 40, messages, effects.
  static void finishLevel();
  // Target 15's first step: the level's bunches, actors and objects released.
  static void leaveLevel();
  // The current world's level-select music marked as music; and its release, each of the three
  // sounds freed on its own so that a failing one does not keep the others.
  static void loadWorldMusic();
  static void freeWorldMusic();
  // Sprites 17, 16, 15 of the chosen character from pack #66.
  static void loadCharacterSprites();
};
