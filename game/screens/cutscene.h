// The closing story: five scenes played one after the other in the cutscene state (31). Scenes 0,
// 2 and 3 are dialogue (portrait boxes, one line every 2000 ms after the last box closed), scene 1
// runs a timing script of animation changes, scene 4 scrolls the closing text. Each scene's
// actors are painted into the backdrop picture before the next scene is built, so the story piles
// up behind the new figures; scene 3 adds six flyers that cross the sky at random heights.
//
// The state's handler (handleSceneState) sets the 480 x 640 game area, starts scene 0 and the
// music, steps and paints the scenes and leaves for the main menu (load 22, then load 1) on select
// in scene 4; back in any dialogue box takes the same road from the scene step.
#pragma once

#include "runtime/jtypes.h"

inline constexpr jint kCutsceneScenes = 5;
inline constexpr jint kCutsceneFlyers = 6;
inline constexpr jint kCutsceneDialogueDelayMs = 2000;

struct cGameCutscenes {
  static void handleSceneState(jint msg);

  // Builds scene 0..4 (anything else is logged and ignored).
  static void initCutscene(jint scene);
  static void updateCutscene();
  // Draw lists 4 and 1 with the full clip; toBackdrop paints them into the backdrop picture.
  static void paintActorLayers(jboolean toBackdrop);
  static void releaseSceneActors();
  static void createTimedEventActors();
  static void updateTimedEvents();
  static void releaseTimedEventActors();
  // Moves the scrolling text up 40 pixels a second; once all of it has left the top it starts
  // again from the bottom.
  static void scrollTextStep();
};
