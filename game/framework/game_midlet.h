// PmrkZNT2: the game's MIDlet. Its first startApp makes and starts the canvas cGame; a later
// startApp, after a pause, resumes the game.
#pragma once

#include "platform/midlet.h"

class PmrkZNT2 : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr jint kClassId = kClass_PmrkZNT2;
  explicit PmrkZNT2(jint classId = kClassId) : javax_microedition_midlet_MIDlet(classId) {}

  // slots 6 to 8
  // The first call makes the game (cGame::gameInit, then cGame::gameStart); a call while the game
  // is paused resumes it.
  void startApp() override;
  // Pauses the game and stops the sound channels (once, however often it is called).
  void pauseApp() override;
  // Tells a started game to end: its loop ends at its next test.
  void destroyApp(jboolean unconditional) override;

  // The constructor: the MIDlet base's and nothing else.
  static void init(PmrkZNT2* self);
};

// The game's MIDlet factory for setMIDletFactory: a new, constructed PmrkZNT2 (null when the heap
// is exhausted).
javax_microedition_midlet_MIDlet* newGameMIDlet();
