// The paged screens: the picture pages of the two galleries (type 16), the text pages (type 24),
// the statistics page (type 19), and the five states that show them (24, 25, 26, 29 and 30) with
// their page arrows at the bottom of the screen.
#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/framework/navigation.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

namespace sideScreens {

// The prefix is the number of a constant string, not a text. For the third of nine pages the
// callers ask for kConstEmpty with 3 and kConstSlash with 9, as two separate texts. Null comes
// back when the buffer cannot be made.
String* numberText(jint prefix, jint n) {
  StringBuffer* sb = newStringBuffer(16);
  if (!sb) return nullptr;
  sb->appendString(getConstString(prefix));
  sb->appendInt(n);
  return sb->toString();
}

}  // namespace sideScreens

namespace {

using sideScreens::numberText;

// The value lies above the largest positive jint, hence the cast. The title box colour below is
// small enough to do without one.
constexpr jint kPanelColour = (jint)0xDD000000;
constexpr jint kAnchorLeft = 4;
constexpr jint kTitleBoxColour = 0x77000000;
constexpr jint kConstEmpty = 46;
constexpr jint kConstSlash = 185;
constexpr jint kQuitQuestion = 39;
constexpr jint kLeftArrowX = 130;
constexpr jint kRightArrowX = 350;
constexpr jint kArrowY = 768;
// The touch squares lie around the drawn arrows. The left one starts at x 100 and is 60 wide, with
// its arrow at 130; the right one starts at 310, with its arrow at 350. Both start at y 740 and
// hold the arrow line at 768. An arrow and its square have to be moved together.
constexpr jint kLeftSquareX = 100;
constexpr jint kRightSquareX = 310;
constexpr jint kSquareY = 740;
constexpr jint kSquareSize = 60;
// Element numbers in the screen of the picture pages. The text pages take theirs from
// s_prevPageArrowElement and s_nextPageArrowElement instead.
constexpr jint kPictureArrowPrev = 9;
constexpr jint kPictureArrowNext = 10;

// Works on the screen that is current at the time of the call. An element that is missing, or too
// short to have the visible field, is passed over.
void setElementVisible(jint index, bool visible) {
  ShortArray* e = cGameMenus::screenElement(getStatics()->s_currentScreen, index);
  if (e && e->m_length > kElementVisible) (*e)[kElementVisible] = visible ? 1 : 0;
}

// The dark panel of the first text element (filled, then framed); its element index or -1.
jint paintPanelBox() {
  StaticClass* s = getStatics();
  IntArray* r = newIntArray(4);
  if (!r) return -1;
  // The -1 stands for "before the first", so the search begins at the start of the screen. The
  // array receives x, y, width and height in that order.
  const jint at = cGameMenus::getTextElementRect(-1, r);
  if (at < 0) return -1;
  if (javax_microedition_lcdui_Graphics* g = s->s_drawGraphics) {
    g->setColor(kPanelColour);
    g->fillRect((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
  }
  cGameScreens::paintNineSliceBox((*r)[0], (*r)[1], (*r)[2], (*r)[3], 0);
  return at;
}

// Each text into the text element after the previous one; the last index used.
jint paintChained(jint at, String* const* texts, jint count, bool titleBoxed) {
  // The index travels through the loop: each call gets the element filled last and gives back the
  // one it filled. A negative index ends the chain, the remaining texts are not drawn, and the
  // caller sees the negative value.
  for (jint i = 0; i < count && at >= 0; ++i) {
    at = cGameMenus::paintNextTextElement(0, at, texts[i], titleBoxed && i == 0);
  }
  return at;
}

// The player's sprite shows the page's palette (when the table has a valid one), the animation
// plays in a loop and runs on by the frame time.
void runPagePlayer(QXLibPlayer* p, jint anim) {
  StaticClass* s = getStatics();
  if (!p) return;
  IntArray* table = s->s_pagePaletteTable;
  ASprite* sp = p->m_sprite;
  if (sp && table && s->s_page >= 0 && s->s_page < table->m_length) {
    // The table gives a palette for each page. With three palettes in the sprite, 0 to 2 are taken
    // over, while -1 or 3 leaves the current one. The palette is stored in the sprite and not in
    // the player, so other users of the same sprite see the change too.
    const jint palette = (*table)[s->s_page];
    if (palette >= 0 && palette < sp->m_paletteCount) sp->m_currentPalette = palette;
  }
  p->setAnim(anim, -1);
  p->update(s->s_frameMs);
}

}  // namespace

// ---- type 16: picture pages ----

void cGameSideScreens::openPagedPicture(jint menu) {
  StaticClass* s = getStatics();
  if (menu == MENU_AWARDS) {
    // The awards use the second player: the badge keeps animation 0 and only its palette changes
    // with the page. Page 3 shows text 665 and the palette from s_awards[3].
    initPagedPicture(662, -1, 4, kAwardBadgeSprite, 0, s->s_awards);
  } else if (menu == MENU_COLLECTIBLES) {
    // The collectibles use the first player, whose animation follows the page as well as the
    // palette. Page 3 shows text 708 and animation 3.
    initPagedPicture(705, kCollectibleSprite, 0, -1, 2, s->s_collectibles);
  }
}

void cGameSideScreens::initPagedPicture(jint textBase, jint spriteA, jint animBase, jint spriteB,
                                        jint fixedAnim, IntArray* paletteTable) {
  StaticClass* s = getStatics();
  if (paletteTable) s->s_pagePaletteTable = paletteTable;
  s->s_pageFixedAnim = fixedAnim;
  // Each opening starts at the first page, whatever page was shown before.
  s->s_page = 0;
  s->s_pageTextBase = textBase;
  s->s_pageAnimBase = animBase;
  // A negative sprite number means that this kind of page has no such player. The null left here
  // is skipped by the update and by the painting.
  s->s_pagePlayerA = spriteA < 0 ? nullptr : sideScreens::newPlayer(spriteA, 0, 0, -1);
  s->s_pagePlayerB = spriteB < 0 ? nullptr : sideScreens::newPlayer(spriteB, 0, 0, -1);
}

void cGameSideScreens::updatePagedPicture() {
  StaticClass* s = getStatics();
  // The held flags serve the pressed look of the arrows in paintPageArrows. They do not turn
  // pages; the taps below do.
  s->s_leftArrowHeld = cGameInput::isPointerInRect(kLeftSquareX, kSquareY, kSquareSize, kSquareSize);
  s->s_rightArrowHeld = cGameInput::isPointerInRect(kRightSquareX, kSquareY, kSquareSize, kSquareSize);
  // A tap is stored as action 3 or 4, the same codes that the page tests below look for, and this
  // has to happen before getReleasedAction is asked.
  if (cGameInput::isTapInRect(kLeftSquareX, kSquareY, kSquareSize, kSquareSize)) s->s_currentAction = 3;
  if (cGameInput::isTapInRect(kRightSquareX, kSquareY, kSquareSize, kSquareSize)) s->s_currentAction = 4;
  const jint action = cGameInput::getReleasedAction();
  // The page stops at both ends and does not wrap. With five items it runs from 0 to 4; with none,
  // 0 < -1 fails and it stays at 0.
  if ((action == 3 || action == 10) && s->s_page >= 1) s->s_page -= 1;
  if ((action == 4 || action == 12) && s->s_page < s->s_menuItemCount - 1) s->s_page += 1;
  // The players run after the page change, so animation and palette already belong to the new page
  // in the same update.
  runPagePlayer(s->s_pagePlayerA, s->s_pageAnimBase + s->s_page);
  runPagePlayer(s->s_pagePlayerB, s->s_pageFixedAnim);
  updatePagedPictureArrows();
}

// This switches the arrow elements of the screen itself. The arrows drawn by paintPageArrows go by
// hasNextPage, so a change to the range of pages concerns both places.
void cGameSideScreens::updatePagedPictureArrows() {
  StaticClass* s = getStatics();
  setElementVisible(kPictureArrowPrev, s->s_page > 0);
  setElementVisible(kPictureArrowNext, s->s_page == 0 || s->s_page < s->s_menuItemCount - 1);
}

void cGameSideScreens::paintPagedPicture() {
  StaticClass* s = getStatics();
  const jint panel = paintPanelBox();
  if (panel < 0) return;
  IntArray* items = s->s_menuItems;
  // An item holds more than its text number, and the mask keeps only that number. A page outside
  // the list gives -1.
  const jint item = (items && s->s_page >= 0 && s->s_page < s->s_menuItemCount)
                        ? (*items)[s->s_page] & kItemIdMask
                        : -1;
  // The order has to match the text elements of the screen, as they are filled one after another:
  // title, item text, page text, page number and number of pages. The page counts from 0 inside
  // and from 1 on the screen, so page 2 is shown as 3.
  String* texts[5] = {cGame::getString(s->s_menuTitleText), cGame::getString(item),
                      cGame::getString(s->s_pageTextBase + s->s_page),
                      numberText(kConstEmpty, s->s_page + 1),
                      numberText(kConstSlash, s->s_menuItemCount)};
  const jint last = paintChained(panel, texts, 5, true);
  IntArray* r = newIntArray(4);
  // Just as -1 asks for the first text element, the last one used asks for the one after it. That
  // element gets no text; its rectangle gives the place of the picture.
  if (last < 0 || !r || cGameMenus::getTextElementRect(last, r) < 0) return;
  // The middle of the rectangle: x 100 with width 200 puts the player at 200.
  const jint cx = (*r)[0] + (*r)[2] / 2;
  const jint cy = (*r)[1] + (*r)[3] / 2;
  for (QXLibPlayer* p : {s->s_pagePlayerA, s->s_pagePlayerB}) {
    if (!p) continue;
    p->m_x = cx;
    p->m_y = cy;
    p->render();
  }
}

// ---- type 24: text pages ----

void cGameSideScreens::updatePageArrowElements() {
  // The text pages are counted by s_pagedGridCount, where the picture pages use s_menuItemCount.
  StaticClass* s = getStatics();
  setElementVisible(s->s_prevPageArrowElement, s->s_page > 0);
  setElementVisible(s->s_nextPageArrowElement,
                    s->s_page == 0 || s->s_page < s->s_pagedGridCount - 1);
}

void cGameSideScreens::paintPagedText() {
  StaticClass* s = getStatics();
  const jint panel = paintPanelBox();
  if (panel < 0) return;
  // On these pages s_pagedGridCellSize holds the number of the first text, not a size. Each page
  // owns two texts in a row, so page 3 uses the ones 6 and 7 after the first.
  const jint base = s->s_pagedGridCellSize + 2 * s->s_page;
  String* texts[5] = {cGame::getString(s->s_menuTitleText), cGame::getString(base),
                      cGame::getString(base + 1), numberText(kConstEmpty, s->s_page + 1),
                      numberText(kConstSlash, s->s_pagedGridCount)};
  paintChained(panel, texts, 5, true);
}

// ---- type 19: the statistics page ----

void cGameSideScreens::paintTitleBox(String* text) {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(kTitleFont);
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!font || !text || !g) return;
  font->updateStringSize(text, nullptr);
  // updateStringSize leaves its result in shared statics. The values are copied at once, before
  // another text is measured over them.
  const jint tw = s->s_textWidth;
  const jint th = s->s_textHeight;
  // The box is centred and reaches 20 pixels past the text on each side. On a screen 480 wide, a
  // text of 200 gives a left edge of 120 and a width of 240.
  const jint bx = (s->s_screenWidth - tw) / 2 - 20;
  g->setColor(kTitleBoxColour);
  g->fillRect(bx, 4, tw + 40, th + 32);
  cGameScreens::paintNineSliceBox(bx, 4, tw + 40, th + 32, 1);
  // The text is anchored at the middle of the box: the top at 4 plus half of th + 32 makes th / 2
  // + 20.
  font->drawString(g, text, s->s_screenWidth / 2, th / 2 + 20, ANCHOR_HCENTER | ANCHOR_VCENTER, 1);
}

void cGameSideScreens::paintStatisticsScreen() {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  g->setColor(kPanelColour);
  g->fillRect(24, 140, s->s_statsPanelWidth, s->s_statsPanelHeight);
  cGameScreens::paintNineSliceBox(24, 140, s->s_statsPanelWidth, s->s_statsPanelHeight, 0);
  paintTitleBox(cGame::getString(s->s_menuTitleText));
  ASprite* font = cGameSprites::spriteAt(kMainFont);
  ObjectArray* names = s->s_panelTexts;
  ObjectArray* values = s->s_panelValueTexts;
  IntArray* ys = s->s_panelLineInfo;
  // The shown page is the range of entries from s_pageFirstEntry up to, but not including,
  // s_pageEndEntry. Without the font or the line table the loop does not run at all.
  for (jint i = s->s_pageFirstEntry; font && ys && i < s->s_pageEndEntry; ++i) {
    if (i < 0 || i >= ys->m_length) continue;
    const jint y = (*ys)[i];
    // Names and values are checked against their own lengths, so a line may have just one of the
    // two.
    String* name = names && i < names->m_length ? static_cast<String*>((*names)[i]) : nullptr;
    String* value = values && i < values->m_length ? static_cast<String*>((*values)[i]) : nullptr;
    if (name) {
      font->m_currentPalette = 0;
      font->drawString(g, name, 44, y, ANCHOR_VCENTER | kAnchorLeft, 1);
    }
    if (value) {
      // The font sprite is shared, so the palette is chosen again before each text. A font with a
      // single palette draws the values in the current one.
      if (font->m_paletteCount > 1) font->m_currentPalette = 1;
      // Despite its name, s_statsTextWidth is used as an x position: with the right anchor the
      // values end there, so values of different lengths line up.
      font->drawString(g, value, s->s_statsTextWidth, y, ANCHOR_VCENTER | ANCHOR_RIGHT, 1);
    }
  }
  cGameNavigation::setPageNumberText();
}

// ---- the states of the paged screens ----

namespace {

// One row for each paged state. It gives the menu and screen to open and the few switches in which
// the states differ, so that one handler can serve them all.
struct PagedMember {
  jint state;
  jint menu;
  jint screen;
  // When set, a yes to the quit question ends the game from this state; otherwise closing the box
  // merely opens the screen again.
  bool answersQuit;
  // Background on repaint: black first, the backdrop image after it.
  bool black;
  bool backdrop;
};

// The handlers further down pick their row by a fixed index, 0 to 4 for the states 24, 25, 26, 29
// and 30. A row put in between would give the later states the wrong data.
constexpr PagedMember kMembers[] = {
    {STATE_PAGED_SCREEN_24, MENU_AWARDS, 13, false, true, true},
    {STATE_PAGED_SCREEN_25, MENU_COLLECTIBLES, 13, true, true, true},
    {STATE_PAGED_SCREEN_26, MENU_STATISTICS, 14, true, true, true},
    {STATE_PAGED_SCREEN_29, MENU_HELP_PAGES, 16, true, true, false},
    {STATE_PAGED_SCREEN_30, MENU_LEVEL_TIPS, 18, false, false, true},
};

// The member's back road; false when back leads nowhere from here.
bool takeBackRoad(jint state) {
  StaticClass* s = getStatics();
  const jint from = s->s_returnState;
  switch (state) {
    case STATE_PAGED_SCREEN_24:
    case STATE_PAGED_SCREEN_26:
      if (from == STATE_EXTRA_MENU) {
        cGameScreens::loadRoad(state == STATE_PAGED_SCREEN_24 ? 23 : 24, 1, STATE_EXTRA_MENU);
      } else if (from == STATE_HUB) {
        cGameScreens::closeToState(STATE_HUB);
      } else {
        return false;
      }
      return true;
    case STATE_PAGED_SCREEN_25:
      cGameScreens::closeToState(STATE_HUB);
      return true;
    case STATE_PAGED_SCREEN_29:
      if (from == STATE_HUB) {
        // The load is started here even though the result is false; the caller uses the result for
        // the sound alone.
        cGameScreens::loadRoad(20, 5, STATE_HUB);
        return false;  // back to the hub makes no sound
      }
      // Any other opener, the options among them, is returned to by its own state number.
      cGameScreens::loadRoad(20, 1, from);
      return true;
    case STATE_PAGED_SCREEN_30:
      cGameScreens::closeToState(STATE_INGAME_OPTIONS);
      return true;
    default:
      return false;
  }
}

// The right arrow is shown while there is a page after this one.
bool hasNextPage(jint state) {
  StaticClass* s = getStatics();
  switch (state) {
    case STATE_PAGED_SCREEN_24:
    case STATE_PAGED_SCREEN_25: return s->s_page < s->s_menuItemCount - 1;
    // The statistics are treated as two pages, so a next one exists from page 0 only.
    case STATE_PAGED_SCREEN_26: return s->s_page == 0;
    default: return s->s_page < s->s_pagedGridCount - 1;
  }
}

// The one arrow player plays anim at (x, y), runs on by the frame time and is drawn.
void drawArrow(jint anim, jint x, jint y) {
  StaticClass* s = getStatics();
  // The player is made at the first drawing and then kept in a static. Both arrows share it, so
  // animation and position are set anew for each drawing.
  if (!s->s_pageArrowPlayer) s->s_pageArrowPlayer = sideScreens::newPlayer(kPageArrowSprite, 0, 0, -1);
  QXLibPlayer* p = s->s_pageArrowPlayer;
  if (!p) return;
  p->setAnim(anim, -1);
  p->m_x = x;
  p->m_y = y;
  p->update(s->s_frameMs);
  p->render();
}

void paintPageArrows(jint state) {
  StaticClass* s = getStatics();
  if (s->s_page > 0) {
    drawArrow(0, kLeftArrowX, kArrowY);
    // The pressed look is drawn over the normal arrow at the same place: animation 1 over 0 on the
    // left, 5 over 4 on the right.
    if (s->s_leftArrowHeld) drawArrow(1, kLeftArrowX, kArrowY);
  }
  if (hasNextPage(state)) {
    drawArrow(4, kRightArrowX, kArrowY);
    if (s->s_rightArrowHeld) drawArrow(5, kRightArrowX, kArrowY);
  }
}

void handlePagedMember(const PagedMember& m, jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::openMenuScreen(m.menu, m.screen);
      cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      if (s->s_msgResultPending) {
        s->s_msgResultPending = 0;
        cGameScreens::startOpeningTransition();
        if (m.answersQuit && s->s_msgTextId == kQuitQuestion && s->s_msgAnswer == 1) {
          // The options are written before the run state is set to end the game.
          cGame::saveOptions();
          s->s_runState = -1;
        }
        break;
      }
      screenSupport::updateMenuScreen();
      // takeBackRoad starts the road itself, so it has to stay behind the action test; called
      // first, it would leave the screen without a key.
      if (cGameInput::getReleasedAction() == ACTION_BACK && takeBackRoad(m.state)) {
        sideScreens::click(SOUND_MENU_BACK);
      }
      screenSupport::updateMenuTransition(1);
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      if (s->s_repaintNeeded || s->s_repaintAll) {
        if (m.black) {
          g->setColor(0);
          g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
        }
        // The help pages have black and no image, the level tips have the image and no black, and
        // the other three draw the image over black.
        if (m.backdrop && s->s_backdropImage) g->drawImage(s->s_backdropImage, 0, 0, 0);
        // An open popup holds back this pass, except on the level tips.
        if (!s->s_popupOpen || m.state == STATE_PAGED_SCREEN_30) cGameMenus::paintMenuScreen(-1);
        s->s_repaintNeeded = 1;
      }
      // This pass and the arrows are painted at each paint message, whatever the repaint flags
      // say. The arrows come last so that they lie on top.
      cGameMenus::paintMenuScreen(0);
      paintPageArrows(m.state);
      break;
    }
    case MSG_LEAVE:
      cGameMenus::leaveMenuScreen();
      screenSupport::rememberSelection(m.menu);
      break;
    default:
      break;
  }
}

}  // namespace

void cGameSideScreens::handlePagedScreenState24(jint msg) { handlePagedMember(kMembers[0], msg); }
void cGameSideScreens::handlePagedScreenState25(jint msg) { handlePagedMember(kMembers[1], msg); }
void cGameSideScreens::handlePagedScreenState26(jint msg) { handlePagedMember(kMembers[2], msg); }
void cGameSideScreens::handlePagedScreenState29(jint msg) { handlePagedMember(kMembers[3], msg); }
void cGameSideScreens::handlePagedScreenState30(jint msg) { handlePagedMember(kMembers[4], msg); }

// ---- the extra-level grid (state 28) ----

void cGameSideScreens::handleExtraLevelGridState(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER: {
      // Back from an extra level: its result is saved before the grid shows it.
      if (s->s_returnState == STATE_PLAY) cGame::saveProgress();
      screenSupport::openMenuScreen(MENU_EXTRA_LEVELS, SCREEN_EXTRA_LEVELS);
      cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
      IntArray* last = s->s_menuLastSelection;
      // The grid opens at the remembered entry. When the table is missing or too short for this
      // menu, it opens at entry 0.
      selectGridEntry(last && MENU_EXTRA_LEVELS < last->m_length ? (*last)[MENU_EXTRA_LEVELS] : 0);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    }
    case MSG_UPDATE: {
      // No answer is looked at here: whichever box has closed, the grid simply opens again.
      if (s->s_msgResultPending) {
        s->s_msgResultPending = 0;
        cGameScreens::startOpeningTransition();
        break;
      }
      screenSupport::updateMenuScreen();
      const jint action = cGameInput::getReleasedAction();
      if (action == ACTION_BACK) {
        sideScreens::click(SOUND_MENU_BACK);
        cGameScreens::loadRoad(19, 1, STATE_EXTRA_MENU);
        // This branch leaves the switch early, so it has to run the transition itself.
        screenSupport::updateMenuTransition(1);
        break;
      }
      // Choosing an entry in a locked row does nothing and makes no sound.
      if (sideScreens::isSelect(action) && sideScreens::gridRowUnlocked(s->s_gridCursorRow)) {
        // The selection counts through all the extra levels, ten to a world, and the extra worlds
        // start at 8. Selection 23 gives level 3 of world 10.
        s->s_levelIndex = jrem(s->s_menuSelection, 10);
        s->s_worldIndex = jdiv(s->s_menuSelection, 10) + 8;
        s->s_levelChosenFlag = 0;  // not started from the level map
        sideScreens::click(SOUND_MENU_SELECT);
        cGameScreens::loadRoad(19, 2, STATE_PLAY);
      }
      screenSupport::updateMenuTransition(1);
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      g->setColor(0);
      g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
      cGameMenus::paintMenuScreen(-1);
      s->s_repaintNeeded = 0;
      cGameMenus::paintMenuScreen(0);
      const jint x = s->s_screenWidth / 2;
      // The grid has two pages: page 0 offers the arrow forward, page 1 the arrow back.
      if (s->s_extraGridPage == 1) drawArrow(0, x, 710);
      if (s->s_leftArrowHeld) drawArrow(1, x, 710);
      if (s->s_extraGridPage == 0) drawArrow(4, x, 710);
      if (s->s_rightArrowHeld) drawArrow(5, x, 710);
      break;
    }
    case MSG_LEAVE:
      screenSupport::rememberSelection(MENU_EXTRA_LEVELS);
      // leaveLevel in the play state reads this to bring the player back to this grid from the
      // pause menu.
      s->s_returnState = STATE_EXTRA_LEVELS;
      cGameMenus::leaveMenuScreen();
      break;
    default:
      break;
  }
}
