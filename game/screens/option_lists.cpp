// The open menu's option list (items, selection, scrolling, painting) and the soft-key bar.
#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/screens/menus.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kWhite = (jint)0xFFFFFFFF;
constexpr jint kSelectedBar = 0x222222;
constexpr jint kRowPitch = 25;  // half the distance between rows
// LEFT (4) plus BOTTOM (32) of the MIDP Graphics anchors.
constexpr jint kAnchorBottomLeft = 36;

bool isDisabled(jint index) {
  IntArray* items = getStatics()->s_menuItems;
  return items && index >= 0 && index < items->m_length && ((*items)[index] & kItemDisabled) != 0;
}

// The first (from 0 up) or last (from count - 1 down) enabled item; 0 when all are disabled.
jint firstEnabled(jint count) {
  for (jint i = 0; i < count; ++i) if (!isDisabled(i)) return i;
  return 0;
}
jint lastEnabled(jint count) {
  for (jint i = count - 1; i >= 0; --i) if (!isDisabled(i)) return i;
  return 0;
}

// The animation of a confirm, back or text label.
jint labelAnim(jint label, bool right) {
  if (label == 0 || label == 1) return 2;
  if (label == SOFTKEY_BACK) return 11;
  return right ? 3 : -1;
}

}  // namespace

void cGameMenus::openOptionList(jint menu, IntArray* row, jint visibleRows, jboolean wraps,
                                jint screen) {
  StaticClass* s = getStatics();
  if (!s->s_menuItems) s->s_menuItems = newIntArray(kMaxMenuItems);
  IntArray* items = s->s_menuItems;
  if (!row || !items) return;
  // The row holds the title text first, then an entry that is not read here, then the items: a row
  // of 6 has 4 items. A row shorter than 2 gives a negative count, raised to 0 below.
  jint count = row->m_length - 2;
  if (count > items->m_length) {
    logMessage("option list: menu %d has %d items, only %d are kept", menu, count, items->m_length);
    count = items->m_length;
  }
  s->s_menuOptionRow = row;
  s->s_menuItemCount = count < 0 ? 0 : count;
  s->s_currentScreen = screen;
  s->s_menuTitleText = row->m_length > 0 ? (*row)[0] : -1;
  s->s_menuWraps = wraps;
  // Items are copied, so disabling, removing or replacing an option later leaves the row itself
  // unchanged. The count must be set before restoreMenuSelection checks the selection against it.
  for (jint i = 0; i < s->s_menuItemCount; ++i) (*items)[i] = (*row)[i + 2];
  restoreMenuSelection(menu, visibleRows);
}

void cGameMenus::restoreMenuSelection(jint menu, jint visibleRows) {
  StaticClass* s = getStatics();
  s->s_page = 0;
  s->s_menuFirstVisible = 0;
  s->s_menuVisibleRows = visibleRows;
  IntArray* last = s->s_menuLastSelection;
  jint sel = (menu >= 0 && last && menu < last->m_length) ? (*last)[menu] : 0;
  // The remembered place may lie beyond the end of a list that has fewer items now; it then falls
  // back to the first.
  if (sel < 0 || sel >= s->s_menuItemCount) sel = 0;
  s->s_menuSelection = sel;
  // Scrolls just far enough to make the selection the last visible row: selection 6 with 4 rows
  // gives first row 3.
  if (sel > visibleRows - 1) s->s_menuFirstVisible = sel - visibleRows + 1;
}

void cGameMenus::disableOption(jint optionId, jboolean remove) {
  StaticClass* s = getStatics();
  IntArray* items = s->s_menuItems;
  if (!items) return;
  for (jint i = 0; i < s->s_menuItemCount; ++i) {
    // Compares without flags, so an option already disabled is still found. Disabling marks each
    // match; removing takes out only the first and returns.
    if (((*items)[i] & kItemIdMask) != optionId) continue;
    if (!remove) {
      (*items)[i] |= kItemDisabled;
      continue;
    }
    for (jint j = i; j + 1 < s->s_menuItemCount; ++j) (*items)[j] = (*items)[j + 1];
    --s->s_menuItemCount;
    // The selection keeps its index, so after a removal at that place it passes to the item that
    // moved up; if there is none it goes to 0. The window then follows, so that the selection
    // stays visible.
    if (s->s_menuSelection >= s->s_menuItemCount) s->s_menuSelection = 0;
    if (s->s_menuSelection > s->s_menuFirstVisible + s->s_menuVisibleRows - 1) {
      s->s_menuFirstVisible = s->s_menuSelection - s->s_menuVisibleRows + 1;
    }
    if (s->s_menuSelection < s->s_menuFirstVisible) s->s_menuFirstVisible = s->s_menuSelection;
    return;
  }
}

void cGameMenus::replaceOption(jint oldItem, jint newItem) {
  StaticClass* s = getStatics();
  IntArray* items = s->s_menuItems;
  for (jint i = 0; items && i < s->s_menuItemCount; ++i) {
    // Compares the whole value, flags included, so a disabled option is found only when oldItem
    // carries the flag too. Just the first match is replaced.
    if ((*items)[i] == oldItem) {
      (*items)[i] = newItem;
      return;
    }
  }
}

void cGameMenus::navigateOptionList() {
  StaticClass* s = getStatics();
  const jint count = s->s_menuItemCount;
  if (count <= 0) return;
  const jint action = cGameInput::getReleasedAction();
  const bool up = action == 1 || action == 8;
  const bool down = action == 2 || action == 14;
  if (!up && !down) return;
  // A list keeps one enabled item; the bound only guards against data that has none.
  for (jint guard = 0; guard <= count; ++guard) {
    if (up) {
      --s->s_menuSelection;
      if (s->s_menuSelection < s->s_menuFirstVisible) --s->s_menuFirstVisible;
      if (s->s_menuSelection < 0) {
        if (s->s_menuWraps) {
          s->s_menuSelection = count - 1;
          // Shows the last page: 7 items and 4 rows give first row 3; a list shorter than the
          // window starts at 0.
          s->s_menuFirstVisible = count - s->s_menuVisibleRows > 0 ? count - s->s_menuVisibleRows : 0;
        } else {
          // Without wrapping, stepping past the end lands on the nearest enabled item: with item 0
          // disabled, going up from item 1 passes 0 and -1 and ends on 1 again.
          s->s_menuSelection = firstEnabled(count);
          s->s_menuFirstVisible = s->s_menuSelection;
        }
      }
    } else {
      ++s->s_menuSelection;
      if (s->s_menuSelection > s->s_menuFirstVisible + s->s_menuVisibleRows - 1) {
        ++s->s_menuFirstVisible;
      }
      if (s->s_menuSelection >= count) {
        if (s->s_menuWraps) {
          s->s_menuSelection = 0;
          s->s_menuFirstVisible = 0;
        } else {
          s->s_menuSelection = lastEnabled(count);
          const jint first = s->s_menuSelection - s->s_menuVisibleRows + 1;
          s->s_menuFirstVisible = first > 0 ? first : 0;
        }
      }
    }
    // A disabled item is skipped by another step in the same direction.
    if (!isDisabled(s->s_menuSelection)) break;
  }
  s->s_repaintNeeded = 1;
}

void cGameMenus::paintOptionList(jint centreY) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  const jint w = s->s_screenWidth;
  const jint count = s->s_menuItemCount;
  if (!g) return;
  if (s->s_menuTitleText > -1) {
    paintTemplateState(s->s_currentScreen, w / 2, s->s_topBarY + 20, 1,
                       cGame::getString(s->s_menuTitleText), 1, -1, -1);
  }
  const jint rows = s->s_menuVisibleRows < count ? s->s_menuVisibleRows : count;
  // Centres the rows on centreY: 4 rows around 200 give y0 = 125 and rows at 125, 175, 225 and
  // 275.
  const jint y0 = centreY - (rows - 1) * kRowPitch;
  g->setColor(kWhite);
  // The upper arrow is built from 11 lines, 20 pixels wide at y0 - 32 and narrowing to a point at
  // y0 - 42.
  for (jint k = 0; k <= 10; ++k) g->drawLine(w / 2 - 10 + k, y0 - 32 - k, w / 2 + 10 - k, y0 - 32 - k);
  for (jint i = 0; i < rows && count > 0; ++i) {
    const jint y = y0 + 2 * kRowPitch * i;
    const jint index = jrem(s->s_menuFirstVisible + i, count);
    IntArray* items = s->s_menuItems;
    const jint item = (index >= 0 && items) ? (*items)[index] : 0;
    String* text = cGame::getString(item & kItemIdMask);
    jint state = 1;
    // Tested before the selection, so a disabled item never gets the bar.
    if (item & kItemDisabled) {
      state = 3;
    } else if (s->s_menuFirstVisible + i == s->s_menuSelection) {
      state = 4;
      const jint th = s->s_textHeight;
      g = s->s_drawGraphics;
      g->setColor(kSelectedBar);
      g->fillRect(s->s_dialogX + 1, y - th / 2, s->s_dialogWidth - 1, th);
    }
    paintTemplateState(s->s_currentScreen, w / 2, y, state, text, 0, -1, -1);
  }
  g = s->s_drawGraphics;
  g->setColor(kWhite);
  // With 4 rows from y0 = 125 this is 125 + 200 - 18 = 307, 32 below the last row, just as the
  // upper arrow starts 32 above the first.
  cGameDrawing::fillArrow(w / 2, y0 + 2 * kRowPitch * rows - 18, 1, 10);
}

void cGameMenus::rememberSelection(jint menu) {
  StaticClass* s = getStatics();
  IntArray* last = s->s_menuLastSelection;
  // Writes the slot that restoreMenuSelection reads. It has to be called before another list is
  // opened, since opening one replaces the selection.
  if (last && menu >= 0 && menu < last->m_length) (*last)[menu] = s->s_menuSelection;
}

jint cGameMenus::selectedItem() {
  StaticClass* s = getStatics();
  IntArray* items = s->s_menuItems;
  if (!items || s->s_menuSelection < 0 || s->s_menuSelection >= s->s_menuItemCount) return -1;
  // The flag is stripped, so a disabled item returns its plain id and the caller cannot tell from
  // the result that it is disabled.
  return (*items)[s->s_menuSelection] & kItemIdMask;
}

// ---- soft keys ----

void cGameMenus::setSoftKeys(jint right, jint left, jboolean overDialog) {
  StaticClass* s = getStatics();
  s->s_rightSoftKey = right;
  s->s_leftSoftKey = left;
  s->s_softKeysOverDialog = overDialog;
}

void cGameMenus::clearSoftKeys() { setSoftKeys(SOFTKEY_NONE, SOFTKEY_NONE, 0); }

namespace {

// One corner of the bar. left: the left corner (square at x 0, icon at 0), else the right one.
void softKeyCorner(jint label, bool left) {
  StaticClass* s = getStatics();
  const jint h = s->s_screenHeight;
  const jint squareX = left ? 0 : kRightSoftKeyX;
  const jint iconX = left ? 0 : kRightSoftKeyIconX;
  ASprite* sprite = cGameSprites::spriteAt(kSoftKeySprite);
  QXLibPlayer* player = s->s_softKeyPlayer;
  // Each corner has its own flag, but both share one player. A press clears the flag, which hides
  // the still picture while the player shows the animation; setActionFromButton sets both flags
  // again when that has ended.
  jboolean& released = left ? s->s_softKeyReleasedA : s->s_softKeyReleasedB;
  if (label == SOFTKEY_NONE) return;
  if (label == SOFTKEY_ICON) {
    if (left) {
      if (sprite) sprite->paintFrame(s->s_drawGraphics, 0, 0, h, 0);
      return;
    }
    // The right icon plays when pressed and gives no action.
    if (cGameInput::isPointerInRect(squareX, h - kSoftKeySquare, kSoftKeySquare, kSoftKeySquare)) {
      player->setAnim(9, 1);
      player->m_x = iconX;
      player->m_y = h;
      released = 0;
      s->s_repaintNeeded = 1;
    } else if (released && sprite) {
      sprite->paintAFrame(s->s_drawGraphics, 9, 0, iconX, h, 0, 0, 0);
    }
    return;
  }
  const bool textLabel = label != 0 && label != 1 && label != SOFTKEY_BACK;
  if (textLabel && left) {
    cGameSprites::drawFontString(kMainFont, 0, cGame::getString(label), 6, h - 6, kAnchorBottomLeft);
    return;
  }
  const jint anim = labelAnim(label, !left);
  if (cGameInput::isPointerInRect(squareX, h - kSoftKeySquare, kSoftKeySquare, kSoftKeySquare)) {
    player->setAnim(anim, 1);
    player->m_x = iconX;
    player->m_y = h;
    released = 0;
    if (left || (label != 0 && label != 1)) s->s_repaintNeeded = 1;
  } else if (cGameInput::isTapInRect(squareX, h - kSoftKeySquare, kSoftKeySquare, kSoftKeySquare)) {
    // Noted here and handed on by updateSoftKeys at the end of the same call. Any label but
    // SOFTKEY_BACK gives ACTION_SOFT_LEFT, in either corner.
    s->s_heldAction = label == SOFTKEY_BACK ? ACTION_BACK : ACTION_SOFT_LEFT;
  } else if (released && sprite) {
    sprite->paintAFrame(s->s_drawGraphics, anim, 0, iconX, h, 0, 0, 0);
  }
}

void levelMapArrows() {
  StaticClass* s = getStatics();
  IntArray* pos = s->s_mapNodePositions;
  const jint node = s->s_mapSelectedLevel;
  // Positions are stored as x, y pairs: node 3 uses entries 6 and 7.
  if (!pos || node < 0 || 2 * node + 1 >= pos->m_length) return;
  // Turns map into screen coordinates: node x 500, width 40 and camera 300 give 220. The centre is
  // set even when no arrow is painted below.
  s->s_mapArrowCentreX = (*pos)[2 * node] + s->s_mapNodeWidth / 2 - s->s_mapCameraX;
  s->s_mapArrowCentreY = (*pos)[2 * node + 1] + s->s_mapNodeHeight / 2 - s->s_mapCameraY;
  if (!s->s_mapArrowPlayers) s->s_mapArrowPlayers = newObjectArray(0, 4);
  for (jint d = 0; d < 4 && s->s_mapArrowPlayers; ++d) {
    if ((*s->s_mapArrowPlayers)[d]) continue;
    QXLibPlayer* p = newObject<QXLibPlayer>();
    if (!p) return;
    QXLibPlayer::init(p, cGameSprites::spriteAt(kSoftKeySprite), 0, 0);
    (*s->s_mapArrowPlayers)[d] = p;
  }
  if (node != s->s_mapArrowNode || !s->s_mapArrowShown || !s->s_mapArrowPressed) return;
  // The animation tables, the positions and the shown and pressed flags share one order: up, down,
  // left, right.
  static constexpr jint kAnims[4] = {4, 5, 6, 7};
  static constexpr jint kPressed[4] = {14, 15, 12, 13};
  const jint cx = s->s_mapArrowCentreX;
  const jint cy = s->s_mapArrowCentreY;
  const jint at[4][2] = {{cx - s->s_mapArrowUpOffsetX, cy - s->s_mapArrowUpOffsetY},
                         {cx - s->s_mapArrowUpOffsetX, cy + s->s_mapArrowDownOffsetY},
                         {cx - s->s_mapArrowLeftOffsetX, cy - s->s_mapArrowSideOffsetY},
                         {cx + s->s_mapArrowRightOffsetX, cy - s->s_mapArrowSideOffsetY}};
  for (jint d = 0; d < 4; ++d) {
    if (d >= s->s_mapArrowShown->m_length || !(*s->s_mapArrowShown)[d]) continue;
    QXLibPlayer* p = static_cast<QXLibPlayer*>((*s->s_mapArrowPlayers)[d]);
    const bool pressed = d < s->s_mapArrowPressed->m_length && (*s->s_mapArrowPressed)[d];
    p->setAnim(pressed ? kPressed[d] : kAnims[d], 1);
    p->m_x = at[d][0];
    p->m_y = at[d][1];
    p->update(s->s_frameMs);
    p->render();
  }
}

}  // namespace

void cGameMenus::updateSoftKeys() {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(kMainFont);
  if (!font || !s->s_softKeyPlayer) return;
  if (font->m_paletteCount > 0) font->m_currentPalette = 0;
  softKeyCorner(s->s_leftSoftKey, true);
  if (s->s_rightSoftKey != SOFTKEY_NONE) {
    softKeyCorner(s->s_rightSoftKey, false);
    if (s->s_gameState == STATE_LEVEL_MAP) levelMapArrows();
  }
  QXLibPlayer* p = s->s_softKeyPlayer;
  // Has to follow the corners, which may just have given the shared player a new animation and
  // place.
  p->update(s->s_frameMs);
  p->render();
  setActionFromButton(s->s_softKeyPlayer, s->s_heldAction);
}

void cGameMenus::setActionFromButton(QXLibPlayer* player, jint action) {
  StaticClass* s = getStatics();
  // An action is delivered once: clearing the held one here makes the next call without a tap set
  // s_currentAction back to none.
  if (action != ACTION_NONE) {
    s->s_currentAction = action;
    s->s_heldAction = ACTION_NONE;
    return;
  }
  s->s_currentAction = ACTION_NONE;
  if (!player) return;
  // A finished press, or no animation at all, returns the player to idle and lets the still
  // pictures of both corners be drawn again.
  if (player->m_anim < 0 || (player->m_ended && player->m_loops >= 0)) {
    player->m_anim = -1;
    player->m_loops = 0;
    player->m_ended = 0;
    s->s_softKeyReleasedA = 1;
    s->s_softKeyReleasedB = 1;
  }
}

void cGameMenus::updateMessageBoxSoftKeys() {
  StaticClass* s = getStatics();
  // The box borrows the bar for one call, so the labels set before are saved here. They must be
  // put back after updateSoftKeys, or the box's keys would remain once it has closed.
  const jint left = s->s_leftSoftKey;
  const jint right = s->s_rightSoftKey;
  const jboolean over = s->s_softKeysOverDialog;
  bool runBar = true;
  switch (s->s_msgType) {
    case 1:
      s->s_leftSoftKey = SOFTKEY_CONFIRM;
      s->s_rightSoftKey = s->s_msgHasTwoButtons ? SOFTKEY_BACK : SOFTKEY_NONE;
      runBar = false;
      break;
    case 3: case 4:
      s->s_leftSoftKey = SOFTKEY_NONE;
      s->s_rightSoftKey = 5;
      break;
    // Other types empty both corners but still run the bar, so the player moves on and a held
    // action is still delivered.
    default:
      s->s_leftSoftKey = SOFTKEY_NONE;
      s->s_rightSoftKey = SOFTKEY_NONE;
      break;
  }
  s->s_softKeysOverDialog = 1;
  if (runBar) updateSoftKeys();
  s->s_leftSoftKey = left;
  s->s_rightSoftKey = right;
  s->s_softKeysOverDialog = over;
}
