// The play state (the touch bar as game keys, the frame of play, pausing), the pause menu over a
// backdrop of the play screen, the info screen over the game, and the touch bar's buttons.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/cgame.h"
#include "game/play/loading_chain.h"
#include "game/play/play_phases.h"
#include "game/play/play_services.h"
#include "game/play/play_tick.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kPauseMenu = 2;
constexpr jint kInGameOptionsMenu = 18;
// The first and last phase in which the round counts as running. Pausing is possible between these
// two, both included.
constexpr jint kFirstRunningPhase = 3;
constexpr jint kLastRunningPhase = 9;
constexpr jint kResultsPhase = 21;
// Lower than kGameScreenHeight, which leaves the strip below the playfield to the touch bar.
constexpr jint kPlayAreaHeight = 640;
constexpr jint kPauseOverlay = 0xB5022C00;

// Menu items of the pause menu.
constexpr jint kItemResume = 210;
constexpr jint kItemRestart = 211;
constexpr jint kItemOptions = 64;
constexpr jint kItemLeaveLevel = 225;
constexpr jint kItemToMainMenu = 224;
constexpr jint kItemQuit = 67;

StaticClass* st() { return getStatics(); }

// The four numbers are x, y, width and height, as in the kTouch rectangles.
bool pointerIn(const jint* r) { return cGameInput::isPointerInRect(r[0], r[1], r[2], r[3]); }
bool tapIn(const jint* r) { return cGameInput::isTapInRect(r[0], r[1], r[2], r[3]); }

bool roundRunning() {
  const jint phase = st()->s_playPhase;
  return phase >= kFirstRunningPhase && phase <= kLastRunningPhase;
}

// Touches are written into the same key table that real keys use, so the play code needs no path
// of its own for them. A key outside the table is ignored.
void setGameKey(jint key) {
  ByteArray* keys = st()->s_keyState;
  if (keys && key >= 0 && key < keys->m_length) (*keys)[key] = 1;
}

// Without a game object there is nobody to tell about the new size, so the two statics are written
// directly.
void sizeGameArea(jint w, jint h) {
  if (cGame* game = st()->s_game) {
    game->sizeChanged(w, h);
  } else {
    st()->s_screenWidth = w;
    st()->s_screenHeight = h;
  }
}

void pausePlay() {
  StaticClass* s = st();
  cGameSounds::stopSound();
  // While this is set, a request to repaint everything does not pause the game again. Entering the
  // play state and resuming from the menu both clear it.
  s->s_pauseTouchArmed = 1;
  // The pause menu opens on its first item instead of the one chosen last time.
  if (IntArray* last = s->s_menuLastSelection; last && kPauseMenu < last->m_length) {
    (*last)[kPauseMenu] = 0;
  }
  cGameScreens::goState(STATE_PAUSE);
}

// Leaving the level from the pause menu goes back to where it was chosen, through the load that
// releases it. A return state that is not a level chooser goes where the round end would go.
void leaveLevel() {
  StaticClass* s = st();
  // The way out is a chain: this load comes first, s_targetState says what follows it, and when
  // that is the loading state again, the two s_next fields give the second load and the final
  // state.
  s->s_loadTarget = LOAD_LEAVE_LEVEL;
  switch (s->s_returnState) {
    case STATE_EXTRA_LEVELS:
      s->s_nextLoadTarget = 8;
      s->s_nextTargetState = STATE_EXTRA_LEVELS;
      s->s_targetState = STATE_LOADING;
      break;
    case STATE_LEVEL_MAP:
      s->s_nextLoadTarget = 6;
      s->s_nextTargetState = STATE_LEVEL_MAP;
      s->s_targetState = STATE_LOADING;
      break;
    case STATE_LEVEL_GRID:
      // The level grid is reached directly after the first load, so the s_next fields are left
      // alone.
      s->s_targetState = STATE_LEVEL_GRID;
      break;
    default:
      s->s_nextLoadTarget = LOAD_MENUS;
      s->s_nextTargetState =
          s->s_returnState == STATE_EXTRA_MENU ? STATE_EXTRA_MENU : STATE_MAIN_MENU;
      s->s_targetState = STATE_LOADING;
      break;
  }
  cGameScreens::goState(STATE_LOADING);
}

void answerPauseBox() {
  StaticClass* s = st();
  // Any answer other than 1 changes nothing, and the pause menu stays open.
  if (s->s_msgAnswer != 1) return;
  switch (s->s_msgTextId) {
    case TEXT_RESTART_QUESTION:
      // The event is queued before the state changes, so it is already waiting when the play state
      // takes over.
      cGameEvents::pushEvent(EVENT_ROUND_ABANDONED);
      cGameScreens::goState(STATE_PLAY);
      s->s_touchBarForced = 1;
      break;
    case TEXT_LEAVE_LEVEL:
      leaveLevel();
      break;
    case TEXT_LEAVE_TO_MENU:
      // The same release of the level as in leaveLevel, but the goal is the main menu wherever the
      // level was chosen.
      s->s_loadTarget = LOAD_LEAVE_LEVEL;
      s->s_nextLoadTarget = LOAD_MENUS;
      s->s_nextTargetState = STATE_MAIN_MENU;
      s->s_targetState = STATE_LOADING;
      cGameScreens::goState(STATE_LOADING);
      break;
    case TEXT_QUIT_QUESTION:
      cGame::saveOptions();
      s->s_runState = -1;
      break;
    default:
      break;
  }
}

}  // namespace

void cGameScreens::handlePlayState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER: {
      // Code that reads s_screenHeight during play sees 640 and keeps clear of the touch bar. The
      // leave message restores the full height, which the other screens need.
      sizeGameArea(kGameScreenWidth, kPlayAreaHeight);
      // The phase is already a running one when the player comes back from the pause menu, and
      // then the soft keys are set again here.
      if (roundRunning()) screenSupport::setSoftKeys(-1, -2, 0);
      s->s_loadTarget = -1;
      // A fail count of 0 asks for the short aim guide, 1 or more for the long one.
      cGameEvents::pushEvent(s->s_levelFailCount <= 0 ? EVENT_AIM_GUIDE_SHORT
                                                      : EVENT_AIM_GUIDE_LONG);
      startOpeningTransition();
      // Level index 12 takes its music from a table of its own. Both tables are read by world, and
      // the number played is the entry plus 4, so an entry of 2 plays 6. A world outside the table
      // starts no new music.
      ByteArray* music = s->s_levelIndex == 12 ? s->s_worldFinalMusic : s->s_worldMusic;
      if (music && s->s_worldIndex >= 0 && s->s_worldIndex < music->m_length) {
        playMusic((*music)[s->s_worldIndex] + 4);
      }
      s->s_pauseTouchArmed = 0;
      break;
    }
    case MSG_UPDATE: {
      // The held flags are built afresh in each update, so a button goes dark as soon as the
      // pointer has left it.
      s->s_touchLeftHeld = 0;
      s->s_touchRightHeld = 0;
      s->s_touchFireHeld = 0;
      if (s->s_gameState == STATE_PLAY) {
        if (pointerIn(kTouchLeft)) {
          setGameKey(kKeyLeft);
          s->s_touchLeftHeld = 1;
        }
        if (pointerIn(kTouchRight)) {
          setGameKey(kKeyRight);
          s->s_touchRightHeld = 1;
        }
        // Holding fire merely lights the button; its key is set by a tap. The left and right keys
        // are set in each update while the pointer is on them.
        if (pointerIn(kTouchFire)) s->s_touchFireHeld = 1;
        if (tapIn(kTouchFire)) setGameKey(kKeyTouchSelect);
      }
      // A gesture that touched a game button never counts as a tap on the pause button, which
      // overlaps the right button.
      if (s->s_touchLeftHeld || s->s_touchRightHeld || s->s_touchFireHeld) {
        s->s_touchButtonGesture = 1;
      }
      // The touch keys have to be set before these four calls, so that the play code sees them in
      // the same update.
      cGameEffects::updateEffectGroups();
      cGamePlay::updatePlayPhase();
      cGamePlayTick::updatePlayTick();
      cGameLauncher::updateAiming();
      s = st();
      const jint a = cGameInput::getReleasedAction();
      // Asked again after the play code has run, so a round that ended in this very update can no
      // longer be paused.
      if (roundRunning()) {
        const bool pauseTap = tapIn(kTouchPause) && !s->s_touchButtonGesture;
        // Three things pause the game: the right soft key, a request to repaint everything while
        // the pause is not armed, and a tap on the pause button.
        if (a == kKeySoftRight || (s->s_repaintAll && !s->s_pauseTouchArmed) || pauseTap) {
          pausePlay();
        }
      }
      // The mark is dropped only when neither a pointer nor a release is left, and after the pause
      // test. Dropped earlier, a finger sliding from the right button would count as a pause tap
      // when lifted.
      if (s->s_pointerX < 0 && s->s_releaseX < 0) s->s_touchButtonGesture = 0;
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      g->setClip(0, 0, kGameScreenWidth, s->s_screenHeight);
      cGameBoard::paintPlayfield(false, false, 0);
      cGameDrawing::resetClip();
      // Bit 0x200 of the millisecond clock changes every 512 ms, so the text blinks: shown for 512
      // ms, then hidden for as long.
      if (s->s_playPhase == kResultsPhase && (java_lang_System::currentTimeMillis() & 0x200)) {
        cGameSprites::drawFontString(3, 1, cGame::getString(TEXT_PRESS_TO_GO_ON),
                                     jshr(s->s_screenWidth, 1), s->s_screenHeight - 20,
                                     ANCHOR_HCENTER | ANCHOR_VCENTER);
      }
      break;
    }
    case MSG_LEAVE:
      sizeGameArea(kGameScreenWidth, kGameScreenHeight);
      break;
    default:
      break;
  }
}

void cGameScreens::handlePauseState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      // The playfield is painted with its overlay once, on entering. The paint message draws just
      // s_backdropImage and the menu over it.
      cGameBoard::paintPlayfield(true, true, kPauseOverlay);
      screenSupport::openMenuScreen(kPauseMenu, 1);
      screenSupport::setSoftKeys(-1, -1, 0);
      startOpeningTransition();
      s->s_repaintNeeded = 1;
      s->s_touchBarForced = 0;
      break;
    case MSG_UPDATE: {
      if (s->s_msgResultPending) {
        s->s_msgResultPending = 0;
        startOpeningTransition();
        answerPauseBox();
        break;
      }
      const jint a = readListAction();
      if (a == kKeySoftRight) {
        // Cleared on resuming, so that a later request to repaint everything can pause the game
        // again.
        s->s_pauseTouchArmed = 0;
        closeToState(STATE_PLAY);
        playMenuSound(SOUND_MENU_BACK);
      } else if (a == kKeySoftLeft || a == kKeySelect || a == kKeyTouchSelect) {
        const jint item = screenSupport::selectedItem();
        // Stays true for the six known items. Any other item makes no sound and changes nothing.
        bool taken = true;
        switch (item) {
          case kItemResume:
            s->s_pauseTouchArmed = 0;
            closeToState(STATE_PLAY);
            break;
          case kItemOptions:
            // Opened from here, the in-game options start on their first item, not on the one
            // remembered.
            if (IntArray* last = s->s_menuLastSelection;
                last && kInGameOptionsMenu < last->m_length) {
              (*last)[kInGameOptionsMenu] = 0;
            }
            closeToState(STATE_INGAME_OPTIONS);
            break;
          case kItemRestart: openBox(TEXT_RESTART_QUESTION); break;
          case kItemLeaveLevel: openBox(TEXT_LEAVE_LEVEL); break;
          case kItemToMainMenu: openBox(TEXT_LEAVE_TO_MENU); break;
          case kItemQuit: openBox(TEXT_QUIT_QUESTION); break;
          default: taken = false; break;
        }
        if (taken) playMenuSound(SOUND_MENU_SELECT);
      }
      if (s->s_repaintAll) s->s_menuSelection = 0;
      screenSupport::updateMenuScreen();
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      if (s->s_backdropImage) g->drawImage(s->s_backdropImage, 0, 0, 0);
      cGameMenus::paintMenuScreen(0);
      s->s_repaintNeeded = 1;
      break;
    }
    case MSG_LEAVE:
      screenSupport::rememberSelection(kPauseMenu);
      cGameMenus::leaveMenuScreen();
      break;
    default:
      break;
  }
}

void cGameScreens::handleInfoOverGameState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::setSoftKeys(0, 2, 0);
      startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      screenSupport::updateMenuScreen();
      const jint a = cGameInput::getReleasedAction();
      // This screen offers no choice, so confirming and going back both close it.
      if (a == kKeySoftLeft || a == kKeySelect || a == kKeyTouchSelect || a == kKeySoftRight) {
        closeToState(STATE_INGAME_OPTIONS);
      }
      screenSupport::updateMenuTransition(1);
      break;
    }
    case MSG_PAINT: {
      // Unlike the pause menu, this screen is painted on request only and clears the request
      // afterwards.
      if (!s->s_repaintNeeded && !s->s_repaintAll) break;
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      cGameBoard::paintPlayfield(false, false, 0);
      cGameDrawing::paintDialogFrame(0x800000FF, -1);
      cGameSprites::drawFontString(5, -1, cGame::getString(TEXT_INFO), jshr(s->s_screenWidth, 1),
                                   s->s_topBarY + 20, ANCHOR_HCENTER | ANCHOR_VCENTER);
      cGameMenus::paintOptionList(s->s_dialogY + jshr(s->s_dialogHeight, 1));
      g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      s->s_repaintNeeded = 0;
      break;
    }
    case MSG_LEAVE:
      // The selection belongs to the menu whose screen the info is shown over.
      if (s->s_openMenuId >= 0) screenSupport::rememberSelection(s->s_openMenuId);
      break;
    default:
      break;
  }
}

void cGameScreens::paintTouchBar() {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  ASprite* bar = cGameSprites::spriteAt(1);
  if (!g || !bar) return;
  // Frame 0 is the bar itself, and frames 1 to 3 are the fire, left and right buttons. The pressed
  // looks are three frames further on and go over the button at the same place: 4 over 1 for fire,
  // 5 over 2 for left, 6 over 3 for right.
  bar->paintFrame(g, 0, 0, kTouchBarTop, 0);
  bar->paintFrame(g, 1, 240, 720, 0);
  bar->paintFrame(g, 2, 100, 720, 0);
  bar->paintFrame(g, 3, 380, 720, 0);
  // The held flags come from the last update of the play state, so the bar needs no look at the
  // pointer itself.
  if (s->s_touchFireHeld) bar->paintFrame(g, 4, 240, 720, 0);
  if (s->s_touchLeftHeld) bar->paintFrame(g, 5, 100, 720, 0);
  if (s->s_touchRightHeld) bar->paintFrame(g, 6, 380, 720, 0);
}
