// The level grid (state 8): every level of worlds 0 to 7 as a row of level numbers inside the
// dialog frame, the selected level highlighted and named in the title; select starts it at once.
//
// Unlike the levels of the maps, the grid keeps its column in a static of its own: the saved
// progress is never touched. The keys move over the eight rows the grid draws, and a cell is
// touched inside the very highlight that marks it.
#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/framework/navigation.h"
#include "game/framework/state_machine.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string_buffer.h"

namespace {

constexpr jint kDialogFill = (jint)0x800000FF;
constexpr jint kHighlightColour = 0x222222;
constexpr jint kConstRowPrefix = 271;
constexpr jint kConstEmpty = 46;
constexpr jint kFirstTitle = 304;
constexpr jint kAnchorLeftVCentre = 6;
constexpr jint kAnchorCentre = 3;

// Levels of world row (0 for a row outside the table).
jint levelsOf(jint row) {
  IntArray* t = getStatics()->s_levelsPerWorld;
  return t && row >= 0 && row < t->m_length ? (*t)[row] : 0;
}

// One cell of the grid as laid out: where its label is drawn and its highlight (which is also
// its touch box).
struct Cell {
  jint x, y;
  jint boxX, boxY, boxW, boxH;
};

// The width and height of text in the grid's font.
void measure(ASprite* font, String* text, jint* w, jint* h) {
  StaticClass* s = getStatics();
  *w = 0;
  *h = 0;
  if (!font || !text) return;
  font->updateStringSize(text, nullptr);
  *w = s->s_textWidth;
  *h = s->s_textHeight;
}

// Lays the grid out row by row and calls visit(row, column, cell, text) for each level cell
// (and visitRow(row, y, text) for each row label); a visit answering false stops the walk.
template <typename RowVisit, typename CellVisit>
void layOut(RowVisit visitRow, CellVisit visitCell) {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(kMainFont);
  jint y = s->s_dialogY;
  for (jint row = 0; row < kLevelGridRows; ++row) {
    String* rowText = sideScreens::numberText(kConstRowPrefix, row + 1);
    jint w = 0;
    jint h = 0;
    measure(font, rowText, &w, &h);
    y += h;
    visitRow(row, y, rowText);
    jint x = 2 * s->s_dialogX + 101;
    for (jint c = 0; c < levelsOf(row); ++c) {
      x += 22 + (c > 9 ? 6 : 0);
      const jint e = c < 9 ? 0 : 4;
      const jint f = c < 9 ? 0 : 8;
      String* text = sideScreens::numberText(kConstEmpty, c + 1);
      jint lw = 0;
      jint lh = 0;
      measure(font, text, &lw, &lh);
      const Cell cell{x, y, x - lw / 2 + e, y - (lh + 2) / 2, 2 * lw - f, lh + 2};
      if (!visitCell(row, c, cell, text)) return;
    }
  }
}

// The title: game text 304 + k, k counting the drawn cells up to the selected one.
jint titleIndex() {
  StaticClass* s = getStatics();
  jint k = 0;
  for (jint r = 0; r < s->s_levelGridRow && r < kLevelGridRows; ++r) k += levelsOf(r);
  return kFirstTitle + k + s->s_levelGridColumn;
}

void paintGrid() {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  ASprite* font = cGameSprites::spriteAt(kMainFont);
  if (!g || !font) return;
  layOut(
      [&](jint, jint y, String* text) {
        if (text) font->drawString(g, text, s->s_dialogX + 11, y, kAnchorLeftVCentre, 1);
      },
      [&](jint row, jint c, const Cell& cell, String* text) {
        if (row == s->s_levelGridRow && c == s->s_levelGridColumn) {
          g->setColor(kHighlightColour);
          g->fillRect(cell.boxX, cell.boxY, cell.boxW, cell.boxH);
        }
        if (text) font->drawString(g, text, cell.x, cell.y, kAnchorLeftVCentre, 1);
        return true;
      });
  String* title = cGame::getString(titleIndex());
  if (title) font->drawString(g, title, s->s_screenWidth / 2, s->s_topBarY + 20, kAnchorCentre, 1);
}

// The cell under the held pointer becomes the selection.
void pointAtCell() {
  StaticClass* s = getStatics();
  layOut([](jint, jint, String*) {},
         [&](jint row, jint c, const Cell& cell, String*) {
           if (cGameInput::isPointerInRect(cell.boxX, cell.boxY, cell.boxW - 1, cell.boxH - 1)) {
             s->s_levelGridRow = row;
             s->s_levelGridColumn = c;
             s->s_repaintNeeded = 1;
           }
           return true;
         });
}

}  // namespace

void cGameSideScreens::handleLevelGridState(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER: {
      cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_CONFIRM, 0);
      ObjectArray* sprites = s->s_sprites;
      if (sprites && kMenuBackdropSprite < sprites->m_length) (*sprites)[kMenuBackdropSprite] = nullptr;
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      s->s_levelGridRow = 0;
      s->s_levelGridColumn = 0;
      break;
    }
    case MSG_UPDATE: {
      const jint action = cGameInput::getReleasedAction();
      pointAtCell();
      jint& row = s->s_levelGridRow;
      jint& column = s->s_levelGridColumn;
      const jint n = levelsOf(row);
      if ((action == 3 || action == 10) && n > 0) column = jrem(column - 1 + n, n), s->s_repaintNeeded = 1;
      if ((action == 4 || action == 12) && n > 0) column = jrem(column + 1, n), s->s_repaintNeeded = 1;
      if (action == 1 || action == 8 || action == 2 || action == 14) {
        const jint step = (action == 1 || action == 8) ? kLevelGridRows - 1 : 1;
        row = jrem(row + step, kLevelGridRows);
        if (column > levelsOf(row) - 1) column = levelsOf(row) - 1;
        s->s_repaintNeeded = 1;
      }
      if (sideScreens::isSelect(action)) {
        s->s_worldIndex = row;
        s->s_levelIndex = column;
        s->s_levelChosenFlag = 0;  // not started from the level map
        cGameScreens::loadRoad(2, -1, STATE_PLAY);
        sideScreens::click(SOUND_MENU_SELECT);
      } else if (action == ACTION_BACK) {
        cGameScreens::loadRoad(1, -1, STATE_MAIN_MENU);
        sideScreens::click(SOUND_MENU_BACK);
      }
      screenSupport::updateMenuTransition(1);
      break;
    }
    case MSG_PAINT: {
      if (!s->s_repaintNeeded && !s->s_repaintAll) break;
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      g->setColor(0);
      g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
      cGameDrawing::paintDialogFrame(kDialogFill, -1);
      paintGrid();
      s->s_repaintNeeded = 0;
      break;
    }
    case MSG_LEAVE:
      s->s_returnState = STATE_LEVEL_GRID;
      s->s_levelGridRow = -1;
      break;
    default:
      break;
  }
}
