// The two-by-two choice grid (the character choice's screen): four cells with a picture and a
// frame each, a cursor on the selected cell, the second row locked until world 1 is reached.
#include "game/framework/cgame.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Each player is created with the animation of its own index, so a cell picture is picked by
// picking an index.
constexpr jint kCellPlayers = 12;
// Indexes 0 to 3 are the open cells' pictures, and 4 and 5 the locked second row's. Those are the
// ones paintChoiceCell can ask for.
constexpr jint kUpdatedCells = 6;
constexpr jint kCellSize = 170;
// Top left corners of the touch squares, in the order row * 2 + column. With a side of 170 the
// columns cover x from 56 and from 256, so a touch in the 30 pixels between them selects nothing.
constexpr jint kCellSquares[4][2] = {{56, 134}, {256, 134}, {56, 334}, {256, 334}};
constexpr jint kLockedText = 50;
constexpr jint kLockedItemA = 632;
constexpr jint kLockedItemB = 633;
constexpr jint kFrameAnim = 3;
constexpr jint kStateNormal = 1;
constexpr jint kStateLocked = 3;

StaticClass* st() { return getStatics(); }

// Stops the cursor at the grid's edges instead of wrapping it, and pulls an out-of-range stored
// choice back onto the grid.
jint clamp01(jint v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The list item of cell (row, column) on the open screen, or null.
ShortArray* cellItem(jint row, jint column) {
  const jint screen = st()->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  if (!header || (*header)[kHeaderFirstItem] <= 0) return nullptr;
  // The four items must follow each other in the list, row by row: cell (1, 0) is the first item
  // plus 2.
  ShortArray* e = cGameMenus::screenElement(screen, (*header)[kHeaderFirstItem] + 2 * row + column);
  return e && (*e)[0] == LAYOUT_LIST_ITEM ? e : nullptr;
}

// Copies the selected item's position into the screen's figure element, which serves as the
// cursor. It must run after each change of row or column. If either element is missing or of
// another type, the figure stays where it was.
void moveCursorElement() {
  StaticClass* s = st();
  const jint screen = s->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  ShortArray* figure = header ? cGameMenus::screenElement(screen, (*header)[kHeaderFigure]) : nullptr;
  ShortArray* item = cellItem(s->s_choiceRow, s->s_choiceColumn);
  if (!figure || !item || (*figure)[0] != LAYOUT_FIGURE_ANIM) return;
  (*figure)[1] = (*item)[1];
  (*figure)[2] = (*item)[2];
}

QXLibPlayer* cellPlayer(jint i) {
  ObjectArray* cells = st()->s_gridMenuCells;
  if (!cells || i < 0 || i >= cells->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*cells)[i]);
}

}  // namespace

void cGameMaps::initChoiceGrid() {
  StaticClass* s = st();
  // This is the highest open row index, not a count: 0 leaves only the first row open, 1 opens
  // both. It has to be set before createChoiceGridPlayers, which reads it.
  s->s_choiceRowsUnlocked = s->s_highestWorld >= 1 ? 1 : 0;
  cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_CONFIRM, 0);
  s->s_choiceRow = clamp01(s->s_characterChoice);
  s->s_choiceColumn = clamp01(s->s_characterVariant);
  moveCursorElement();
  createChoiceGridPlayers();
}

void cGameMaps::createChoiceGridPlayers() {
  StaticClass* s = st();
  if (s->s_choiceRowsUnlocked < 1) {
    cGameMenus::replaceOption(kLockedItemA, kLockedText);
    cGameMenus::replaceOption(kLockedItemB, kLockedText);
  }
  s->s_gridMenuCells = newObjectArray(0, kCellPlayers);
  for (jint i = 0; i < kCellPlayers; ++i) {
    QXLibPlayer* p = newObject<QXLibPlayer>();
    // Stopping here leaves the later slots unfilled. The array is already in the statics, so
    // cellPlayer has to allow for empty entries.
    if (!p) return;
    QXLibPlayer::init(p, cGameSprites::spriteAt(kChoiceCellSprite), 0, 0);
    p->setAnim(i, -1);
    ObjectArray* cells = st()->s_gridMenuCells;
    if (cells) (*cells)[i] = p;
  }
}

void cGameMaps::updateGridMenu2x2() {
  StaticClass* s = st();
  const jint row = s->s_choiceRow;
  const jint column = s->s_choiceColumn;
  for (jint k = 0; k < 4; ++k) {
    // A touch moves the cursor first, then a released key moves it one step from there. The clamp
    // below covers both.
    if (cGameInput::isPointerInRect(kCellSquares[k][0], kCellSquares[k][1], kCellSize, kCellSize)) {
      s->s_choiceRow = k / 2;
      s->s_choiceColumn = k % 2;
      break;
    }
  }
  switch (cGameInput::getReleasedAction()) {
    case 3: case 10: s->s_choiceColumn -= 1; break;
    case 4: case 12: s->s_choiceColumn += 1; break;
    case 1: case 8: s->s_choiceRow -= 1; break;
    case 2: case 14: s->s_choiceRow += 1; break;
    default: break;
  }
  s->s_choiceRow = clamp01(s->s_choiceRow);
  s->s_choiceColumn = clamp01(s->s_choiceColumn);
  // Compared with the values from the start of the call, so a push against an edge (column 1 to 2,
  // clamped back to 1) touches neither the soft keys nor the cursor.
  if (row != s->s_choiceRow || column != s->s_choiceColumn) {
    // With only row 0 open, moving to row 1 gives 1 > 0 and takes the confirm key away. Moving
    // back restores it.
    cGameMenus::setSoftKeys(SOFTKEY_BACK,
                            s->s_choiceRow > s->s_choiceRowsUnlocked ? SOFTKEY_NONE : SOFTKEY_CONFIRM, 0);
    moveCursorElement();
  }
  for (jint i = 0; i < kUpdatedCells; ++i) {
    if (QXLibPlayer* p = cellPlayer(i)) p->update(s->s_frameMs);
  }
}

void cGameMaps::paintChoiceGrid() {
  // A cell template that holds a choice grid itself would paint the grid again without end.
  static bool painting = false;
  if (painting) return;
  // The destructor clears the flag on every way out, including the early returns below. A flag
  // left set would stop all later painting of the grid.
  struct Guard {
    Guard() { painting = true; }
    ~Guard() { painting = false; }
  } guard;
  StaticClass* s = st();
  const jint screen = s->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  if (!header || (*header)[kHeaderFirstItem] <= 0) return;
  const jint first = (*header)[kHeaderFirstItem];
  const jint last = cGameMenus::lastListElement(screen);
  // The counter k turns list order into cells: 0 and 1 are the first row, 2 and 3 the second. A
  // shorter list ends the loop early.
  for (jint i = first, k = 0; i <= last && k < 4; ++i, ++k) {
    ShortArray* item = cGameMenus::screenElement(screen, i);
    if (!item) break;
    const jint row = k / 2;
    const jint column = k % 2;
    const jint state = row > s->s_choiceRowsUnlocked ? kStateLocked : kStateNormal;
    // Bit 0 of parameter 3 means the item has no template of its own, passed on as -1. Otherwise
    // parameter 4 names it.
    const jint templ = (cGameMenus::param(item, 3) & 1) ? -1 : cGameMenus::param(item, 4);
    // The template goes first, so the cell's picture and frame land on top of it.
    cGameMenus::paintTemplateState(screen, (*item)[1], (*item)[2], state, nullptr, 0, -1, templ);
    paintChoiceCell(row, column, state, (*item)[1], (*item)[2]);
  }
}

void cGameMaps::paintChoiceCell(jint row, jint column, jint state, jint x, jint y) {
  StaticClass* s = st();
  ASprite* cells = cGameSprites::spriteAt(kChoiceCellSprite);
  // The palette is set on the sprite that all the cell players share, so it must be chosen before
  // render and put back at the end, or a locked cell's palette would carry over to later users of
  // the sprite.
  if (cells && cells->m_paletteCount > 0) cells->m_currentPalette = 0;
  jint index = column + 2 * row;
  if (state == kStateLocked) {
    // A locked cell (1, 0) uses player 4 instead of 2, and a locked (1, 1) uses 5 instead of 3.
    index = column + 4;
    if (cells && cells->m_paletteCount > 1) cells->m_currentPalette = 1;
  }
  if (QXLibPlayer* p = cellPlayer(index)) {
    p->m_x = x;
    p->m_y = y;
    p->render();
  }
  ASprite* frame = cGameSprites::spriteAt(kChoiceFrameSprite);
  IntArray* r = s->s_rectScratch;
  if (!r || r->m_length < 4) r = s->s_rectScratch = newIntArray(4);
  if (frame && r) {
    // The scratch array is shared and may hold old values. Zeroing it means that a call which
    // writes no size leaves width and height at 0, and no box is drawn.
    for (jint k = 0; k < 4; ++k) (*r)[k] = 0;
    frame->getAFrameRect(kFrameAnim, 0, 0, r, 0, 0);
    const jint fw = (*r)[2];
    const jint fh = (*r)[3];
    // The box is centred on the cell's position: a width of 100 puts its left edge at x - 50.
    if (fw > 0 && fh > 0) cGameScreens::paintNineSliceBox(x - fw / 2, y - fh / 2, fw, fh, 0);
  }
  if (cells && cells->m_paletteCount > 0) cells->m_currentPalette = 0;
}
