// The options (state 10, menu 5), the in-game options (state 14, menu 18) and the sound question
// (state 12, menu 3), with the roads these screens share.
//
// An on/off item shows the action it offers; choosing it takes that action and swaps the item for
// its counterpart in the open list. The options also reset the progress (question 201, notice
// 202) and lead to the help pages and the credits.
#include "game/framework/cgame.h"
#include "game/framework/navigation.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/play/loading_chain.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/asprite.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace sideScreens {

// Callers pass a sound id and do not test s_soundOn themselves, not even right after applyToggle
// has changed it.
void click(jint sound) { cGameScreens::playMenuSound(sound); }

// The soft key, code 5 and the select action all count as choosing an item. The three handlers
// below and the extra-level grid ask here, so a further choosing key added here reaches all of
// them at once.
bool isSelect(jint action) { return action == ACTION_SOFT_LEFT || action == 5 || action == ACTION_SELECT; }

// Returns null when the player cannot be allocated, so the result needs a test before use. A
// negative anim skips setAnim: the paged screens pass -1 and set the animation themselves before
// each drawing.
QXLibPlayer* newPlayer(jint slot, jint x, jint y, jint anim) {
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (!p) return nullptr;
  QXLibPlayer::init(p, cGameSprites::spriteAt(slot), x, y);
  if (anim >= 0) p->setAnim(anim, -1);
  return p;
}

}  // namespace sideScreens

namespace {

constexpr jint kMainScreen = 1;
// Handed to playMusic when the music is switched on from the options. The in-game options pass
// s_levelSelectMusic instead, so the level's own choice is kept there.
constexpr jint kOptionsMusic = 0;
// Menu number used as an index into s_menuLastSelection, which holds one remembered row for each
// menu.
constexpr jint kMainMenu = 0;

// The screen under a full-screen menu: black, then the animated backdrop.
void paintBlackAndBackdrop() {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  // The clip is set to the whole screen first, because a smaller clip left by earlier drawing
  // would cut the black fill and the backdrop.
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
  g->setColor(0);
  g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
  // After a leave message the player is null, and then the black alone is painted. The position is
  // put back to the origin before each render.
  if (QXLibPlayer* b = s->s_menuBackdropPlayer) {
    b->m_x = 0;
    b->m_y = 0;
    b->render();
  }
}

// The message box just closed: the flag is cleared and the screen opens again.
void takeBoxResult() {
  StaticClass* s = getStatics();
  // Only the pending flag is cleared. The caller still reads s_msgTextId and s_msgAnswer after
  // this call to learn which box closed and how, so neither may be reset here.
  s->s_msgResultPending = 0;
  cGameScreens::startOpeningTransition();
}

// The progress reset of the options: the main menu will lose its first item (the road to the
// world map, shown only with progress), so its remembered selection moves up with the items; the
// character goes back to the first one, whose sprites are loaded again when another was shown.
void resetFromOptions() {
  StaticClass* s = getStatics();
  // This has to stand before resetProgress, since it must judge the progress as it was. A
  // remembered row of 3 becomes 2, which is the same item once the first one is gone.
  if (s->s_mapWorld != -1 && s->s_menuLastSelection && s->s_menuLastSelection->m_length > kMainMenu) {
    (*s->s_menuLastSelection)[kMainMenu] -= 1;
  }
  // Kept from before the reset so that the comparison further down can tell whether the shown
  // character changes; if it does not, the reload is skipped.
  const jint before = s->s_characterChoice;
  cGame::resetProgress();
  // The wiped progress is written at once and does not wait for the save made when the options are
  // left.
  cGame::saveProgress();
  if (s->s_characterChoice != before) cGameLoading::loadCharacterSprites();
  cGameScreens::openNoticeBox(TEXT_RESET_NOTICE);
  s->s_popupOpen = 1;
}

}  // namespace

// True means that the item was one of the six toggles and is completely dealt with, list and click
// included, so the caller stops there. False means nothing was changed and the caller may try its
// own items. The music number matters for ITEM_MUSIC_ON alone.
bool cGameSideScreens::applyToggle(jint item, jint music) {
  StaticClass* s = getStatics();
  jint counterpart = -1;
  switch (item) {
    case ITEM_SOUND_ON: s->s_soundOn = 1; counterpart = ITEM_SOUND_OFF; break;
    case ITEM_SOUND_OFF:
      s->s_soundOn = 0;
      // Clearing the flag records the setting; what is already playing is stopped by this separate
      // call.
      cGameSounds::stopSound();
      counterpart = ITEM_SOUND_ON;
      break;
    case ITEM_MUSIC_ON:
      s->s_musicOn = 1;
      cGameScreens::playMusic(music);
      counterpart = ITEM_MUSIC_OFF;
      break;
    case ITEM_MUSIC_OFF:
      s->s_musicOn = 0;
      cGameSounds::stopSound();
      counterpart = ITEM_MUSIC_ON;
      break;
    // Both hint items flip the flag, where the sound and music items store a fixed value. The
    // result therefore depends on the former value, and the list has to show the item that fits
    // the flag.
    case ITEM_HINTS_ON: s->s_optionFlag = !s->s_optionFlag; counterpart = ITEM_HINTS_OFF; break;
    case ITEM_HINTS_OFF: s->s_optionFlag = !s->s_optionFlag; counterpart = ITEM_HINTS_ON; break;
    // Any other item leaves here, before the swap, so replaceOption never receives the initial -1
    // as counterpart.
    default: return false;
  }
  cGameMenus::replaceOption(item, counterpart);
  // Turning the music off makes no click; every other toggle clicks once the sound allows it.
  if (item != ITEM_MUSIC_OFF) sideScreens::click(SOUND_MENU_SELECT);
  return true;
}

void cGameSideScreens::handleOptionsState(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::openMenuScreen(MENU_OPTIONS, kMainScreen);
      cGameScreens::createMenuBackdropPlayer();
      cGameMenus::clearSoftKeys();
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      // A closed box takes up the whole update: the list is neither moved nor read until the next
      // one, so a box answer and a menu choice are never handled together.
      if (s->s_msgResultPending) {
        takeBoxResult();
        // Question and notice come back through the same flag and are told apart by the text id.
        // Answer 1 to the question runs the reset, which opens the notice; closing that notice
        // arrives in a later update and takes the second branch.
        if (s->s_msgTextId == TEXT_RESET_QUESTION && s->s_msgAnswer == 1) {
          resetFromOptions();
        } else if (s->s_msgTextId == TEXT_RESET_NOTICE) {
          // The character reload was done with the reset; the options stay open.
          s->s_loadTarget = 12;
          s->s_targetState = STATE_OPTIONS;
        }
        break;
      }
      screenSupport::updateMenuScreen();
      const jint action = cGameScreens::readListAction();
      if (action == ACTION_BACK) {
        sideScreens::click(SOUND_MENU_BACK);
        cGameScreens::closeToState(STATE_MAIN_MENU);
        break;
      }
      if (!sideScreens::isSelect(action)) break;
      const jint item = screenSupport::selectedItem();
      // The toggles are tried first, so the switch below has to deal with the reset, the help and
      // the credits only.
      if (applyToggle(item, kOptionsMusic)) break;
      switch (item) {
        case ITEM_RESET:
          sideScreens::click(SOUND_MENU_SELECT);
          cGameScreens::openBox(TEXT_RESET_QUESTION);
          break;
        case ITEM_HELP:
          sideScreens::click(SOUND_MENU_SELECT);
          // The help pages read this for their way back: takeBackRoad passes it on as the target
          // of the load, which brings the player here again.
          s->s_returnState = STATE_OPTIONS;
          cGameScreens::loadRoad(25, 9, STATE_PAGED_SCREEN_29);
          break;
        case ITEM_CREDITS:
          sideScreens::click(SOUND_MENU_SELECT);
          cGameScreens::closeToState(STATE_TEXT_SCROLL);
          break;
        default:
          break;
      }
      break;
    }
    case MSG_PAINT:
      paintBlackAndBackdrop();
      cGameMenus::paintMenuScreen(0);
      s->s_repaintNeeded = 1;
      break;
    case MSG_LEAVE:
      screenSupport::rememberSelection(MENU_OPTIONS);
      // The next enter message creates a new player, and the painting copes with null in between.
      s->s_menuBackdropPlayer = nullptr;
      cGameMenus::leaveMenuScreen();
      cGame::saveProgress();
      break;
    default:
      break;
  }
}

void cGameSideScreens::handleInGameOptionsState(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::openMenuScreen(MENU_INGAME_OPTIONS, kMainScreen);
      // This handler has no branch for the reset, so the item is disabled as soon as the menu is
      // open.
      cGameMenus::disableOption(ITEM_RESET, 1);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      const jint action = cGameScreens::readListAction();
      if (action == ACTION_BACK) {
        sideScreens::click(SOUND_MENU_BACK);
        // Only the level map menu is recognised as an opener; any other value of s_returnState
        // leads to the pause menu.
        cGameScreens::closeToState(s->s_returnState == STATE_LEVEL_MAP_MENU ? STATE_LEVEL_MAP_MENU
                                                                           : STATE_PAUSE);
      } else if (sideScreens::isSelect(action)) {
        const jint item = screenSupport::selectedItem();
        // The order inside the condition matters: applyToggle does its work as a side effect, and
        // the help test is reached only when it has declined the item.
        if (!applyToggle(item, s->s_levelSelectMusic) && item == ITEM_HELP) {
          sideScreens::click(SOUND_MENU_SELECT);
          cGameScreens::closeToState(STATE_PAGED_SCREEN_30);
        }
      }
      screenSupport::updateMenuScreen();
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (g) {
        g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
        if (s->s_backdropImage) g->drawImage(s->s_backdropImage, 0, 0, 0);
      }
      cGameMenus::paintMenuScreen(0);
      s->s_repaintNeeded = 1;
      break;
    }
    case MSG_LEAVE:
      screenSupport::rememberSelection(MENU_INGAME_OPTIONS);
      cGameMenus::leaveMenuScreen();
      break;
    default:
      break;
  }
}

void cGameSideScreens::handleSoundQuestionState(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::openMenuScreen(MENU_SOUND_QUESTION, kMainScreen);
      cGameScreens::createMenuBackdropPlayer();
      cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_CONFIRM, 0);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      screenSupport::updateMenuScreen();
      const jint action = cGameScreens::readListAction();
      if (sideScreens::isSelect(action)) {
        const jint item = screenSupport::selectedItem();
        if (item == ITEM_ALL_SOUND_ON) {
          // One answer sets both flags together, while the toggles of the options change them one
          // at a time.
          s->s_musicOn = 1;
          s->s_soundOn = 1;
        } else if (item == ITEM_ALL_SOUND_OFF) {
          cGameSounds::stopSound();
          s->s_musicOn = 0;
          s->s_soundOn = 0;
        }
      }
      // Back leads to the options just as an answer does, but leaves both sound flags as they
      // were.
      if (sideScreens::isSelect(action) || action == ACTION_BACK) {
        cGameScreens::closeToState(STATE_OPTIONS);
      }
      break;
    }
    case MSG_PAINT:
      if (!s->s_repaintNeeded && !s->s_repaintAll) break;
      paintBlackAndBackdrop();
      cGameMenus::paintMenuScreen(-1);
      s->s_repaintNeeded = 1;
      break;
    case MSG_LEAVE:
      screenSupport::rememberSelection(MENU_SOUND_QUESTION);
      cGameMenus::leaveMenuScreen();
      s->s_menuMascotPlayer = nullptr;
      s->s_menuArrowPlayerA = nullptr;
      s->s_menuArrowPlayerB = nullptr;
      s->s_menuBackdropPlayer = nullptr;
      break;
    default:
      break;
  }
}

// Ties ten states to their handlers, and has to run before any of them is entered. A new side
// screen needs its own line here besides its handler.
void cGameSideScreens::installSideScreens() {
  setStateHandler(STATE_OPTIONS, handleOptionsState);
  setStateHandler(STATE_INGAME_OPTIONS, handleInGameOptionsState);
  setStateHandler(STATE_SOUND_QUESTION, handleSoundQuestionState);
  setStateHandler(STATE_PAGED_SCREEN_24, handlePagedScreenState24);
  setStateHandler(STATE_PAGED_SCREEN_25, handlePagedScreenState25);
  setStateHandler(STATE_PAGED_SCREEN_26, handlePagedScreenState26);
  setStateHandler(STATE_PAGED_SCREEN_29, handlePagedScreenState29);
  setStateHandler(STATE_PAGED_SCREEN_30, handlePagedScreenState30);
  setStateHandler(STATE_EXTRA_LEVELS, handleExtraLevelGridState);
  setStateHandler(STATE_LEVEL_GRID, handleLevelGridState);
}
