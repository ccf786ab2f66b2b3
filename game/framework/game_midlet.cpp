// The game's MIDlet.
#include "game/framework/game_midlet.h"

#include "game/framework/cgame.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

// Carries the application's life cycle into the game. newGameMIDlet makes the MIDlet, and startApp
// builds the game on its first call and resumes it when the paused flag is set. A null s_game
// marks that first call, and s_paused carries the pause from pauseApp to the next startApp.
// destroyApp ends nothing itself: it leaves -1 in s_runState.
void PmrkZNT2::init(PmrkZNT2* self) {
  registerRefFields(self, {&self->m_appProperties});
  javax_microedition_midlet_MIDlet::init(self);
}

void PmrkZNT2::startApp() {
  StaticClass* s = getStatics();
  if (!s->s_game) {
    cGame* game = newObject<cGame>();
    // Out of heap: s_game stays null, so a later startApp tries again from the beginning.
    if (!game) return;
    cGame::init(game);
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(this);
    cGame::gameInit(game, this, display);
    // Set after gameInit and before gameStart, so code run by gameStart already finds the game in
    // the statics.
    s->s_game = game;
    cGame::gameStart(game);
  }
  if (s->s_paused) cGame::resumeGame(s->s_game);
}

void PmrkZNT2::pauseApp() {
  StaticClass* s = getStatics();
  // A repeated pause returns here without stopping the channels again.
  if (s->s_paused) return;
  s->s_paused = 1;
  cGame::stopAllSoundChannels();
}

void PmrkZNT2::destroyApp(jboolean) {
  StaticClass* s = getStatics();
  // Before the first startApp there is no game to end, and s_runState is left as it is.
  if (s->s_game) s->s_runState = -1;
}

javax_microedition_midlet_MIDlet* newGameMIDlet() {
  PmrkZNT2* midlet = newObject<PmrkZNT2>();
  // Without an object there is nothing to publish or construct, and the caller gets null.
  if (!midlet) return nullptr;
  // Reachable by the collector while its constructor allocates.
  if (RuntimeContext* rt = getRuntime()) rt->m_midlet = midlet;
  PmrkZNT2::init(midlet);
  return midlet;
}
