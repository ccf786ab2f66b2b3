// The launcher and what feeds it: aiming, firing and the throw (launcher.cpp), the choice of the
// next colour, the loading, the colour sets and the row colours (next_colour.cpp), the aim guide
// (aim_guide.cpp) and the four figures standing around the launcher (scene_actors.cpp).
//
// Angles of the launcher run in 1024 steps per turn held in 16.16 (65536 = one step); 0 points
// straight up and positive angles point left, so a shot at angle a leaves along
// (sin1024(a + 512), sin1024(a + 768)).
#pragma once

#include "runtime/array.h"
#include "runtime/jtypes.h"

// Events the launcher takes or queues.
inline constexpr jint EVENT_RELEASE_SHOT = 25;
inline constexpr jint EVENT_DEAD_LINE_TEXT = 30;
inline constexpr jint EVENT_FIRE = 37;
inline constexpr jint EVENT_BLOCK_FIRE = 38;
inline constexpr jint EVENT_UNBLOCK_FIRE = 39;
inline constexpr jint EVENT_SHOW_LAUNCHER = 41;
inline constexpr jint EVENT_AIM_GUIDE_SHORT = 42;
inline constexpr jint EVENT_AIM_GUIDE_LONG = 43;
inline constexpr jint EVENT_COLOUR_SWAP = 48;
inline constexpr jint EVENT_COLOUR_SWAP_DONE = 49;

// Launcher states (s_shooterState).
inline constexpr jint SHOOTER_READY = 0;
inline constexpr jint SHOOTER_THROWING = 1;
inline constexpr jint SHOOTER_SHOT_GONE = 2;
inline constexpr jint SHOOTER_LOADING = 3;
inline constexpr jint SHOOTER_COLOUR_CHANGE = 4;
inline constexpr jint SHOOTER_HIDDEN = 5;
inline constexpr jint SHOOTER_ROUND_OVER = 6;

// Sprite-table slots of the launcher and the scene.
inline constexpr jint SPRITE_SCENE_FIGURE = 15;
inline constexpr jint SPRITE_CHARACTER_A = 16;
inline constexpr jint SPRITE_CHARACTER_B = 17;
inline constexpr jint SPRITE_FLOAT_OBJECT_END = 24;
inline constexpr jint SPRITE_AIM_DOTS = 29;
inline constexpr jint SPRITE_LAUNCHER = 36;
inline constexpr jint SPRITE_SCENE_PROP = 37;

inline constexpr jint SOUND_THROW = 18;
inline constexpr jint AIM_GUIDE_DOTS = 10;
// The launcher's bubble sits this far above the launcher's base line.
inline constexpr jint LAUNCHER_BUBBLE_RISE = 76;

struct cGameLauncher {
  // Level start: the launcher's statics, its three actors, the first load and the guide dots.
  static void initShooter();
  // Once per frame during play: input, events, the reload movement, the state machine, the guide.
  static void updateAiming();
  static void setShooterColour(jint kind);
  static void setShooterNextColour(jint kind);
  // Round end: both bubble actors become puffs; the launcher idles.
  static void replaceShooterBubbleActors();
  // The object a container bubble released: rising, steered, knocking out what it touches.
  static void updateFloatingObject();
  static void endFloatingObject();
};

struct cGameNextColour {
  static jint pickNextColour();
  static void loadShooter();
  static void applyColourSet(jint index);
  static void generateRowColours();
  static jint randomColourFromMask();
  static jint pickSignColour(jint n);
  static jint pickLowestBunchColour(jint exclude);
  // The index i of a threshold table with a[i - 1] < r <= a[i]; 0 below a[0] or above the end.
  static jint thresholdIndex(ByteArray* a, jint r);
};

struct cGameAimGuide {
  static void createAimGuideDots();
  static void updateAimGuide();
  // The tutorial's sector, on tutorial levels only.
  static void paintAimGuide();
};

struct cGameSceneActors {
  static void initSceneActorSprites();
  static void createSceneActors();
  static void playSceneActorsShot();
  static void updateSceneActors();
  static void playSceneActorsRoundEnd(jboolean won);
  static jboolean isSceneActor1Idle();
  static jboolean isSceneActor2InBaseAnim();
  static void setHudMarkerAnims(jboolean on);
};
