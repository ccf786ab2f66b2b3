// The shared helpers of the state handlers: the roads out of a state, the menu sounds, the notice
// box, the menu backdrop, the list-menu action and the installation of every handler.
#include "game/framework/cgame.h"
#include "game/framework/game_data.h"
#include "game/play/play_services.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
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
  cGameInput::selectListRowByTap();
  if (s->s_currentAction != ACTION_NONE) {
    s->s_actionTaken = 1;
    return s->s_currentAction;
  }
  return s->s_transitionPhase == 0 ? cGameInput::getReleasedAction() : -1;
}

void cGameScreens::leaveMenuScreen() {
  // Scaffolding: the screen types' players (world map, choice grid, carousel, grid select...) come
  // with the layout screens; the option list is all a screen holds until then.
  getStatics()->s_openMenuId = -1;
}

void cGameScreens::paintMenuScreen(jint minLevel) {
  // Scaffolding: the layout elements of the screen are painted by the layout screens' issue.
  (void)minLevel;
}

void cGameScreens::openNoticeBox(jint textId) {
  StaticClass* s = getStatics();
  if (screenSupport::refuseSecondBox("notice", textId)) return;
  s->s_msgType = MSGBOX_PLAIN;
  s->s_msgCentreY = 320;
  s->s_msgFont = 3;
  screenSupport::prepareBoxText(textId);
}

void cGameScreens::createMenuBackdropPlayer() {
  StaticClass* s = getStatics();
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (!p) return;
  QXLibPlayer::init(p, cGameSprites::spriteAt(21), 0, 0);
  p->setAnim(0, -1);
  s->s_menuBackdropPlayer = p;
}

void cGameScreens::installScreens() {
  installInitStateHandler();
  setStateHandler(STATE_SPLASH, handleSplashState);
  setStateHandler(STATE_SOUND_PROMPT, handleSoundPromptState);
  setStateHandler(STATE_LOADING, handleLoadingState);
  setStateHandler(STATE_TITLE, handleTitleState);
  setStateHandler(STATE_PAUSE, handlePauseState);
  setStateHandler(STATE_INFO_OVER_GAME, handleInfoOverGameState);
  setStateHandler(STATE_PLAY, handlePlayState);
  setStateHandler(STATE_TEXT_SCROLL, handleTextScrollState);
  ScreenServices services;
  services.updateMessageBox = updateMessageBox;
  services.paintMessageBoxContent = paintMessageBoxContent;
  services.paintMessageBoxFrame = paintMessageBoxFrame;
  setScreenServices(services);
  setTouchBarPainter(paintTouchBar);
  // The boxes the play phases open.
  PlayScreenHooks hooks = playScreenHooks();
  hooks.openIconMessageBox = [](jint textId, jint font, jint icon, jint flag) {
    openIconMessageBox(textId, font, icon, flag != 0);
  };
  hooks.openTwoTextMessageBox = openTwoTextMessageBox;
  hooks.openQuestionBox = openQuestionBox;
  hooks.showTimedMessage = showTimedMessage;
  hooks.showAwardPopup = showAwardPopup;
  setPlayScreenHooks(hooks);
}

// ---- the scaffolding of the screens' neighbours ----

namespace screenSupport {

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
  s->s_wrappedText = wrapForBox(s->s_msgText, &s->s_msgTextHeight);
  s->s_repaintNeeded = 1;
}

String* wrapForBox(String* text, jint* height) {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(s->s_msgFont);
  *height = 0;
  if (!font || !text) return text;
  String* wrapped = font->wrapTextToString(text, s->s_msgBoxWidth - 40);
  ZT_RETURN_IF_PENDING(1, text);
  font->updateStringSize(wrapped, nullptr);
  *height = s->s_textHeight;
  return wrapped;
}

bool updateMenuTransition(jboolean apply) { return cGameTransitions::updateMenuTransition(apply); }

void setSoftKeys(jint left, jint right, jboolean overDialog) {
  StaticClass* s = getStatics();
  s->s_leftSoftKey = left;
  s->s_rightSoftKey = right;
  s->s_softKeysOverDialog = overDialog;
}

void openMenuScreen(jint menu, jint screen) {
  // Scaffolding: the layout screen and its option list come with the layout screens' issue; the
  // open menu and its remembered selection are all that is set until then.
  StaticClass* s = getStatics();
  (void)screen;
  s->s_openMenuId = menu;
  IntArray* last = s->s_menuLastSelection;
  s->s_menuSelection = (last && menu >= 0 && menu < last->m_length) ? (*last)[menu] : 0;
  // The option row: [0] title, [1] unused, then the items.
  ObjectArray* lists = s->s_menuOptionLists;
  IntArray* row = (lists && menu >= 0 && menu < lists->m_length)
                      ? static_cast<IntArray*>((*lists)[menu])
                      : nullptr;
  IntArray* items = s->s_menuItems;
  if (!row || !items) return;
  jint n = 0;
  for (jint i = 2; i < row->m_length && n < items->m_length; ++i) (*items)[n++] = (*row)[i];
  s->s_menuItemCount = n;
  for (jint i = n; i < items->m_length; ++i) (*items)[i] = -1;
  if (s->s_menuSelection < 0 || s->s_menuSelection >= n) s->s_menuSelection = 0;
}

void updateMenuScreen() {
  // Scaffolding: the screen types' updates come with the layout screens; the list's menu
  // transition is all that runs until then.
  updateMenuTransition(1);
}

void rememberSelection(jint menu) {
  StaticClass* s = getStatics();
  IntArray* last = s->s_menuLastSelection;
  if (last && menu >= 0 && menu < last->m_length) (*last)[menu] = s->s_menuSelection;
}

jint selectedItem() {
  StaticClass* s = getStatics();
  IntArray* items = s->s_menuItems;
  if (!items || s->s_menuSelection < 0 || s->s_menuSelection >= items->m_length ||
      s->s_menuSelection >= s->s_menuItemCount) {
    return -1;
  }
  return (*items)[s->s_menuSelection] & 0x0FFFFFFF;
}

}  // namespace screenSupport
