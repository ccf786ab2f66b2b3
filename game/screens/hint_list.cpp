// The hint list (screen type 14): a picture with five hot spots. The selected spot's label shows
// in the text element after text element n (n the spot); a change of selection plays the old
// spot's leave animation and the new one's enter animation, the first animated element after the
// state-5 and state-0 markers of the spot's own template.
//
// After a progress reset the screen first runs its hints: five icon messages, each followed by a
// few seconds in which the spots it talks about blink (state 4 while the countdown, counted from
// 5000 ms down, lies between 500 and 4500 and has its bit 1024 set). Closing a message with back
// skips the rest. The countdown starts from zero, so the first message never waits for time left
// over from another screen.
#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kSpots = 5;
constexpr jint kHintCount = 5;
constexpr jint kHintTexts[kHintCount] = {626, 627, 628, 629, 630};
constexpr jint kHintKinds[kHintCount] = {1, 2, 1, 2, 1};
constexpr jint kBlinkMs = 5000;
constexpr jint kStateEntering = 0;
constexpr jint kStateNormal = 1;
constexpr jint kStateSelected = 4;
constexpr jint kStateLeaving = 5;
// The touch squares of the spots (x, y, w, h), tried in the order 0, 2, 3, 1, 4.
constexpr jint kSquares[kSpots][4] = {
    {360, 230, 100, 220}, {0, 396, 116, 150}, {76, 568, 118, 162}, {252, 598, 218, 92},
    {196, 200, 116, 196}};
constexpr jint kSquareOrder[kSpots] = {0, 2, 3, 1, 4};

// The list item of spot k, or null.
ShortArray* spot(jint k) {
  const jint screen = getStatics()->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  const jint first = header ? (*header)[kHeaderFirstItem] : 0;
  if (first <= 0 || k < 0 || k >= kSpots) return nullptr;
  ShortArray* e = cGameMenus::screenElement(screen, first + k);
  return e && (*e)[0] == LAYOUT_LIST_ITEM ? e : nullptr;
}

QXLibPlayer* layoutPlayer(jint slot) {
  ObjectArray* players = getStatics()->s_layoutPlayers;
  if (!players || slot < 0 || slot >= players->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*players)[slot]);
}

// The spot's template element after the marker of state plays its animation again, once; its
// player slot, or -1 when the template has none there.
jint replayStateAnim(jint k, jint state) {
  const jint templ = cGameMenus::param(spot(k), 4);
  ObjectArray* tp = cGameMenus::layoutTemplate(templ);
  const jint marker = cGameMenus::findTemplateState(templ, state);
  if (!tp || marker < 0 || marker + 1 >= tp->m_length) return -1;
  ShortArray* e = static_cast<ShortArray*>((*tp)[marker + 1]);
  if (!e || (*e)[0] != LAYOUT_ANIM) return -1;
  const jint slot = cGameMenus::param(e, kElementSlot);
  QXLibPlayer* p = layoutPlayer(slot);
  if (!p) return -1;
  p->m_ended = true;  // an ended player restarts from its first frame
  p->setAnim(p->m_anim, 1);
  return slot;
}

void moveSelection(jint target) {
  StaticClass* s = getStatics();
  const jint old = s->s_menuSelection;
  if (target == old || !spot(target)) return;
  s->s_hintLeavePlayer = replayStateAnim(old, kStateLeaving);
  s->s_hintEnterPlayer = replayStateAnim(target, kStateEntering);
  s->s_hintPrevSelection = old;
  s->s_menuSelection = target;
}

bool finished(jint slot) {
  QXLibPlayer* p = layoutPlayer(slot);
  return !p || p->m_anim < 0 || (p->m_ended && p->m_loops >= 0);
}

// The text of spot k's item.
String* spotText(jint k) {
  IntArray* items = getStatics()->s_menuItems;
  const jint n = getStatics()->s_menuItemCount;
  return items && k >= 0 && k < n ? cGame::getString((*items)[k] & kItemIdMask) : nullptr;
}

void paintSpot(jint k, jint state) {
  StaticClass* s = getStatics();
  ShortArray* e = spot(k);
  if (!e) return;
  const jint templ = (cGameMenus::param(e, 3) & 1) ? -1 : cGameMenus::param(e, 4);
  cGameMenus::paintTemplateState(s->s_currentScreen, (*e)[1], (*e)[2], state, nullptr, 0, -1, templ);
}

// The header frame at the top and the title into the first text element.
void paintHeaderAndTitle() {
  StaticClass* s = getStatics();
  if (ASprite* header = cGameSprites::spriteAt(kHeaderSprite)) {
    if (header->hasFrame(0) && s->s_drawGraphics) {
      header->paintFrame(s->s_drawGraphics, 0, s->s_screenWidth / 2, 0, 0, 0, 0);
    }
  }
  cGameMenus::paintNextTextElement(0, -1, cGame::getString(s->s_menuTitleText), 1);
}

bool inList(IntArray* list, jint k) {
  for (jint i = 0; list && i < list->m_length; ++i) {
    if ((*list)[i] == k) return true;
  }
  return false;
}

}  // namespace

void cGameSideScreens::resetMenuHighlight() {
  StaticClass* s = getStatics();
  startMenuHints();
  s->s_hintPrevSelection = s->s_menuSelection;
  s->s_tutorialEndRequested = 0;
  s->s_hintLeavePlayer = -1;
  s->s_hintEnterPlayer = -1;
}

void cGameSideScreens::startMenuHints() {
  StaticClass* s = getStatics();
  s->s_hintSequenceState = s->s_menuHintPending;
  if (s->s_hintSequenceState != 1) return;
  s->s_menuHintPending = 0;
  s->s_hintStep = -1;
  s->s_carouselTurnTime = 0;
  s->s_tutorialMessageCount = kHintCount;
  IntArray* texts = newIntArray(kHintCount);
  IntArray* kinds = newIntArray(kHintCount);
  for (jint i = 0; texts && kinds && i < kHintCount; ++i) {
    (*texts)[i] = kHintTexts[i];
    (*kinds)[i] = kHintKinds[i];
  }
  s->s_tutorialMessageTexts = texts;
  s->s_tutorialMessageKinds = kinds;
  s->s_tutorialMessagesQueued = 1;
}

void cGameSideScreens::dropFinishedHighlights() {
  StaticClass* s = getStatics();
  if (s->s_hintSequenceState != 0) return;
  if (s->s_hintEnterPlayer != -1 && finished(s->s_hintEnterPlayer)) s->s_hintEnterPlayer = -1;
  if (s->s_hintLeavePlayer != -1 && finished(s->s_hintLeavePlayer)) s->s_hintLeavePlayer = -1;
}

void cGameSideScreens::selectHintElements() {
  StaticClass* s = getStatics();
  IntArray* lists[kHintCount] = {s->s_hintElements0, s->s_hintElements1, s->s_hintElements2,
                                 s->s_hintElements3, s->s_hintElements4};
  const jint step = s->s_hintStep;
  s->s_hintStepElements = step >= 0 && step < kHintCount ? lists[step] : nullptr;
}

void cGameSideScreens::updateHintList() {
  StaticClass* s = getStatics();
  if (s->s_hintSequenceState == 1) {
    if (!s->s_tutorialMessagesQueued) return;
    s->s_carouselTurnTime -= s->s_frameMs;
    if (s->s_carouselTurnTime >= 0) return;
    s->s_hintStep += 1;
    selectHintElements();
    if (s->s_msgResultPending) {
      s->s_msgResultPending = 0;
      if (s->s_msgAnswer == kIconBoxBack) s->s_hintStep = s->s_tutorialMessageCount;
    }
    const jint step = s->s_hintStep;
    IntArray* texts = s->s_tutorialMessageTexts;
    IntArray* kinds = s->s_tutorialMessageKinds;
    if (step < s->s_tutorialMessageCount && texts && kinds && step < texts->m_length &&
        step < kinds->m_length) {
      cGameScreens::startOpeningTransition();
      cGameScreens::openIconMessageBox((*texts)[step], 3, (*kinds)[step] - 1, 0);
      s->s_popupOpen = 1;
      IntArray* lit = s->s_hintStepElements;
      s->s_carouselTurnTime = lit && lit->m_length > 0 ? kBlinkMs : 0;
      return;
    }
    s->s_tutorialEndRequested = 0;
    s->s_tutorialMessagesQueued = 0;
    cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
    s->s_hintSequenceState = 0;
    resetMenuHighlight();
    return;
  }
  dropFinishedHighlights();
  jint direction = -1;
  switch (cGameInput::getReleasedAction()) {
    case 3: case 10: direction = 0; break;
    case 1: case 8: direction = 1; break;
    case 4: case 12: direction = 2; break;
    case 2: case 14: direction = 3; break;
    default: break;
  }
  for (jint k : kSquareOrder) {
    const jint* q = kSquares[k];
    if (cGameInput::isPointerInRect(q[0], q[1], q[2], q[3])) {
      moveSelection(k);
      break;
    }
  }
  if (direction >= 0) {
    const jint next = cGameMenus::param(spot(s->s_menuSelection), 5 + direction);
    if (next != -1) moveSelection(next);
  }
}

void cGameSideScreens::paintHintList() {
  StaticClass* s = getStatics();
  for (jint k = 0; k < kSpots; ++k) {
    jint state = kStateNormal;
    if (k == s->s_hintPrevSelection) state = s->s_hintLeavePlayer != -1 ? kStateLeaving : kStateNormal;
    if (k == s->s_menuSelection) state = s->s_hintLeavePlayer != -1 ? kStateEntering : kStateSelected;
    paintSpot(k, state);
  }
  cGameMenus::paintNthTextElement(0, s->s_menuSelection, spotText(s->s_menuSelection), 0);
  paintHeaderAndTitle();
}

void cGameSideScreens::paintHintListHints() {
  StaticClass* s = getStatics();
  const jint t = s->s_carouselTurnTime;
  const bool blinkOn = s->s_hintStep >= 0 && s->s_hintStep < s->s_tutorialMessageCount &&
                       (t & 1024) != 0 && t > 500 && t < 4500;
  for (jint k = 0; k < kSpots; ++k) {
    const bool lit = blinkOn && inList(s->s_hintStepElements, k);
    paintSpot(k, lit ? kStateSelected : kStateNormal);
    if (lit) cGameMenus::paintNthTextElement(0, k, spotText(k), 0);
  }
  paintHeaderAndTitle();
}
