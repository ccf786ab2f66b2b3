// The game's sound requests: one current Player out of the 38 sounds' (s_soundPlayers), which a
// request replaces or leaves alone (see the game canvas class's operations in
// game/framework/pack_reader.h on the naming).
//
// Music is protected: while a music track (s_soundIsMusic 1) plays, an effect request is dropped;
// a request for the sound that plays already leaves it running; anything else stops the current
// sound and starts the requested one. A sound is done when its Player falls back from STARTED at
// the end of its play, and can then be replaced by any request. The requests do not look at the
// player's sound option (s_soundOn): the callers do. Each request plays its sound once: the loop
// count given reaches a Player only at its next prefetch, and the sounds were prefetched when
// they were loaded.
#pragma once

#include "runtime/jtypes.h"

class String;

struct cGameSounds {
  // One step of the loading chain, before the sounds are loaded: the sound-channel engine's tables
  // for the 38 sounds at volume 100, and the content types' bytes (string constants #113, #111
  // and #135) in s_soundContentTypes. An exception on the way is dropped.
  static void initSounds();
  // Requests sound id 0..37 with the loop count for the Player's setLoopCount.
  static void playSound(jint sound, jint loops);
  // Stops the current sound when it plays; no sound is current afterwards.
  static void stopSound();
  // The content type of a sound format index: s_soundContentTypes[index] decoded with the
  // encoding of string constant #265, or string constant #46 for an index beyond the table.
  static String* getSoundContentType(jint index);

  // Gives the game framework the sound requests and the channel engine it calls when the game
  // pauses, resumes and ends; the program entry calls it once.
  static void installFrameworkHooks();
};
