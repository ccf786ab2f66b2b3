// The shared helpers of the state handlers: the roads out of a state, the menu sounds, the notice
// box, the menu backdrop, the list-menu action and the installation of every handler.
#include "game/framework/cgame.h"
#include "game/framework/game_data.h"
#include "game/play/play_services.h"
#include "game/screens/hud.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/menu_transition.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"


// Gives the state handlers their common ways out of a state, their message box and sound helpers,
// and connects all handlers at start-up. A handler leaves either at once, through goState, which
// raises a pending change, or by way of a transition, where closeToState and loadRoad record what
// is to follow in the statics. installScreens fills the handler table and the hook structures
// through which the play code opens boxes and builds layouts. The screenSupport functions wrap
// menu calls and prepare box texts, using the font and width stored beforehand.
void cGameScreens::goState(jint state) {
  StaticClass* s = getStatics();
  s->s_nextState = state;
  s->s_stateChangePending = 1;
}

void cGameScreens::closeToState(jint state) {
  StaticClass* s = getStatics();
  s->s_pendingTransition = kTransitionGotoState;
  s->s_targetState = state;
}

void cGameScreens::openBox(jint textId) {
  getStatics()->s_pendingTransition = kTransitionOpenBox;
  openQuestionBox(textId, 0, 1);
}

// Describes one load or two in a row. With second negative, the target state follows the first
// load directly. Otherwise the first load leads to STATE_LOADING again, and second and state wait
// in the s_next fields for that round.
void cGameScreens::loadRoad(jint first, jint second, jint state) {
  StaticClass* s = getStatics();
  s->s_pendingTransition = kTransitionLoad;
  s->s_loadTarget = first;
  if (second < 0) {
    s->s_targetState = state;
    return;
  }
  s->s_targetState = STATE_LOADING;
  s->s_nextLoadTarget = second;
  s->s_nextTargetState = state;
}

void cGameScreens::goLoading(jint first, jint second, jint state) {
  loadRoad(first, second, state);
  // loadRoad has just requested a transition. It is cancelled here, after that call, because
  // goState enters the loading state directly; the load targets stay set.
  getStatics()->s_pendingTransition = kTransitionNone;
  goState(STATE_LOADING);
}


void cGameScreens::startOpeningTransition() {
  StaticClass* s = getStatics();
  s->s_transitionPhase = 1;
  s->s_transitionTime = 0;
}

void cGameScreens::playMenuSound(jint sound) {
  if (getStatics()->s_soundOn) cGameSounds::playSound(sound, 1);
}

void cGameScreens::playMusic(jint music) {
  if (getStatics()->s_musicOn) cGameSounds::playSound(music, 1);
}

jint cGameScreens::readListAction() {
  StaticClass* s = getStatics();
  // Runs before s_currentAction is read, so that an action set by the tap counts in this same
  // call.
  cGameInput::selectListRowByTap();
  if (s->s_currentAction != ACTION_NONE) {
    s->s_actionTaken = 1;
    return s->s_currentAction;
  }
  // Released keys count only while no transition is running, whereas an action already chosen
  // above is returned in any phase. -1 means nothing to do.
  return s->s_transitionPhase == 0 ? cGameInput::getReleasedAction() : -1;
}

void cGameScreens::openNoticeBox(jint textId) {
  StaticClass* s = getStatics();
  if (screenSupport::refuseSecondBox("notice", textId)) return;
  s->s_msgType = MSGBOX_PLAIN;
  s->s_msgCentreY = 320;
  // The font has to be set before prepareBoxText, which wraps and measures the text with
  // s_msgFont.
  s->s_msgFont = 3;
  screenSupport::prepareBoxText(textId);
}

void cGameScreens::createMenuBackdropPlayer() {
  StaticClass* s = getStatics();
  QXLibPlayer* p = newObject<QXLibPlayer>();
  // On a failed allocation the earlier backdrop player stays in place. The new one is published
  // only after it is fully set up.
  if (!p) return;
  QXLibPlayer::init(p, cGameSprites::spriteAt(21), 0, 0);
  p->setAnim(0, -1);
  s->s_menuBackdropPlayer = p;
}

void cGameScreens::installScreens() {
  installInitStateHandler();
  cGameMenus::installMenus();
  setStateHandler(STATE_SPLASH, handleSplashState);
  setStateHandler(STATE_SOUND_PROMPT, handleSoundPromptState);
  setStateHandler(STATE_LOADING, handleLoadingState);
  setStateHandler(STATE_TITLE, handleTitleState);
  setStateHandler(STATE_PAUSE, handlePauseState);
  setStateHandler(STATE_INFO_OVER_GAME, handleInfoOverGameState);
  setStateHandler(STATE_PLAY, handlePlayState);
  setStateHandler(STATE_TEXT_SCROLL, handleTextScrollState);
  cGameSideScreens::installSideScreens();
  cGameMaps::installMaps();
  ScreenServices services;
  services.updateMessageBox = updateMessageBox;
  services.paintMessageBoxContent = paintMessageBoxContent;
  services.paintMessageBoxFrame = paintMessageBoxFrame;
  services.updateMessageBoxSoftKeys = cGameMenus::updateMessageBoxSoftKeys;
  services.updateSoftKeys = cGameMenus::updateSoftKeys;
  setScreenServices(services);
  setTouchBarPainter(paintTouchBar);
  // The boxes the play phases open.
  PlayScreenHooks hooks = playScreenHooks();
  // The hook carries the flag as a number, so this wrapper turns any nonzero value into true.
  hooks.openIconMessageBox = [](jint textId, jint font, jint icon, jint flag) {
    openIconMessageBox(textId, font, icon, flag != 0);
  };
  hooks.openTwoTextMessageBox = openTwoTextMessageBox;
  hooks.openMessageBox = openMessageBox;
  hooks.openQuestionBox = openQuestionBox;
  hooks.showTimedMessage = showTimedMessage;
  hooks.showAwardPopup = showAwardPopup;
  // The layouts and their players, which the loading chain reads, makes and releases.
  hooks.createLayoutTables = cGameMenus::createLayoutTables;
  hooks.parseLayoutTemplates = cGameMenus::parseLayoutTemplates;
  hooks.parseScreenLayouts = cGameMenus::parseScreenLayouts;
  hooks.assignLayoutPlayerSlots = cGameMenus::assignLayoutPlayerSlots;
  hooks.createGroupPlayers = cGameMenus::createGroupPlayers;
  hooks.createScreenPlayers = cGameMenus::createScreenPlayers;
  hooks.releaseScreenPlayers = cGameMenus::releaseScreenPlayers;
  hooks.releaseTemplatePlayers = cGameMenus::releaseTemplatePlayers;
  // hooks is a copy of the current set, so entries not assigned above keep their values. Any hook
  // set elsewhere between taking the copy and this call would be overwritten.
  setPlayScreenHooks(hooks);
  // The HUD, the banners, the popups, the awards and the results panel.
  cGameHudScreens::install();
}

// ---- the scaffolding of the screens' neighbours ----

namespace screenSupport {

// True means that a box is already open and the caller must return without touching the message
// fields, which still describe that box.
bool refuseSecondBox(const char* opener, jint textId) {
  StaticClass* s = getStatics();
  if (!s->s_popupOpen) return false;
  logMessage("message box: %s box (text %d) refused, the box of text %d is still open", opener,
             textId, s->s_msgTextId);
  return true;
}

void prepareBoxText(jint textId) {
  StaticClass* s = getStatics();
  s->s_msgTextId = textId;
  s->s_msgText = cGame::getString(textId);
  // Font and box width must be in the statics by now. The call also stores the wrapped height in
  // s_msgTextHeight.
  s->s_wrappedText = wrapForBox(s->s_msgText, &s->s_msgTextHeight);
  s->s_repaintNeeded = 1;
}

String* wrapForBox(String* text, jint* height) {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(s->s_msgFont);
  *height = 0;
  if (!font || !text) return text;
  // The text is wrapped 40 pixels narrower than the box, so a box 440 wide gives lines of up to
  // 400. If wrapping fails, the unwrapped text is returned with height 0.
  String* wrapped = font->wrapTextToString(text, s->s_msgBoxWidth - 40);
  ZT_RETURN_IF_PENDING(1, text);
  font->updateStringSize(wrapped, nullptr);
  *height = s->s_textHeight;
  return wrapped;
}

bool updateMenuTransition(jboolean apply) { return cGameTransitions::updateMenuTransition(apply); }

void setSoftKeys(jint left, jint right, jboolean overDialog) {
  // The order of the keys is swapped on purpose: callers here pass left first, while the menu
  // function takes right first.
  cGameMenus::setSoftKeys(right, left, overDialog);
}

void openMenuScreen(jint menu, jint screen) {
  cGameMenus::openMenuScreen(menu, screen);
  // Written after the screen is opened, so this id stands whatever the call itself did to the
  // field.
  getStatics()->s_openMenuId = menu;
}

void updateMenuScreen() { cGameMenus::updateMenuScreen(); }

void rememberSelection(jint menu) { cGameMenus::rememberSelection(menu); }

jint selectedItem() { return cGameMenus::selectedItem(); }

}  // namespace screenSupport
