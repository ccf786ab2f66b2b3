// The grid-select screen (type 22): 30 entries in 5 columns and 6 rows, shown as two halves of 3
// rows one screen width apart. The entries' places are the rectangles of the first frame of the
// grid backdrop's animation 0; each entry's look (unlocked, locked, cursor) comes from its kind,
// short 11 of its list item: animations 7k + 38, 7k + 39 and 7k + 40 of the cell sprite.
#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/framework/progress.h"
#include "game/screens/menus.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string_buffer.h"

namespace {

// The base animations for kind 0. Each further kind moves all three up by 7, so kind 2 uses 52
// unlocked, 53 locked and 54 for the cursor.
constexpr jint kCellAnimUnlocked = 38;
constexpr jint kCellAnimLocked = 39;
constexpr jint kCellAnimCursor = 40;
constexpr jint kCounterText = 293;
constexpr jint kLockedRowText = 80;
constexpr jint kConstSpace = 146;
constexpr jint kConstSlash = 185;
// The touch squares of the shown half and the half button (x, y, w, h; bounds inclusive).
constexpr jint kSquareX = 44;
// With the steps below, column 4 starts at x 364 and row 2 at y 406. The steps are larger than the
// square sizes, so no two squares overlap and a touch hits at most one entry.
constexpr jint kSquareY = 136;
constexpr jint kSquareStepX = 80;
constexpr jint kSquareStepY = 135;
constexpr jint kSquareW = 74;
constexpr jint kSquareH = 94;
constexpr jint kHalfButton[4] = {210, 680, 60, 60};

// Null stands for a missing array, an index outside it or an entry that was not filled. The loops
// over all 30 entries rely on this, because initGridSelect can stop before the array is full.
QXLibPlayer* cellPlayer(jint i) {
  ObjectArray* cells = getStatics()->s_gridCellPlayers;
  return cells && i >= 0 && i < cells->m_length ? static_cast<QXLibPlayer*>((*cells)[i]) : nullptr;
}

// The cursor on the selected entry, minus the slide.
void placeCursor() {
  StaticClass* s = getStatics();
  QXLibPlayer* c = s->s_selectionCursorPlayer;
  jint x = 0;
  jint y = 0;
  if (!c) return;
  // The result is ignored on purpose of the zeros written first: an entry without a place puts the
  // cursor at the left top, still shifted by the slide.
  sideScreens::gridEntryPosition(s->s_menuSelection, &x, &y);
  c->m_x = x - s->s_gridCursorOffsetX;
  c->m_y = y;
}

// The kind can differ between entries, so the animation has to be chosen again whenever the
// selection changes. Set s_menuSelection before the call, since both the animation and the place
// are read from it.
void showCursor() {
  StaticClass* s = getStatics();
  if (QXLibPlayer* c = s->s_selectionCursorPlayer) {
    c->setAnim(7 * sideScreens::gridEntryKind(s->s_menuSelection) + kCellAnimCursor, -1);
  }
  placeCursor();
}

}  // namespace

namespace sideScreens {

// Gives the place before sliding; callers subtract s_gridCursorOffsetX themselves. On failure it
// returns false with both outputs at 0, so a caller may use them unchecked.
bool gridEntryPosition(jint index, jint* x, jint* y) {
  *x = 0;
  *y = 0;
  ASprite* sp = cGameSprites::spriteAt(kGridBackdropSprite);
  IntArray* r = newIntArray(4);
  // Animation 0 and its first frame must exist before the rectangle can be asked for.
  if (!sp || !r || sp->getAnimCount() < 1 || sp->getAFrameCount(0) < 1) return false;
  // A missing rectangle reads as an empty one.
  sp->getAFrameRect(0, 0, index, r, 0, 0);
  if ((*r)[2] <= 0) return false;
  *x = (*r)[0];
  *y = (*r)[1];
  return true;
}

// Entries are consecutive items of the current screen, so entry 4 is the element at first + 4.
// Without a header, a first item or a valid index the kind is 0, which still selects a usable
// animation number.
jint gridEntryKind(jint index) {
  const jint screen = getStatics()->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  const jint first = header ? (*header)[kHeaderFirstItem] : 0;
  if (first <= 0 || index < 0) return 0;
  return cGameMenus::param(cGameMenus::screenElement(screen, first + index), 11);
}

// A whole row shares one award. The row picks an award id, and only the value 1 at that id counts
// as unlocked; a missing table or an id outside it reads as locked.
bool gridRowUnlocked(jint row) {
  StaticClass* s = getStatics();
  IntArray* ids = s->s_scoredAwardIds;
  IntArray* awards = s->s_awards;
  if (!ids || !awards || row < 0 || row >= ids->m_length) return false;
  const jint award = (*ids)[row];
  return award >= 0 && award < awards->m_length && (*awards)[award] == 1;
}

}  // namespace sideScreens

void cGameSideScreens::selectGridEntry(jint index) {
  StaticClass* s = getStatics();
  // The column count is a divisor below, so it gets its value here if initGridSelect has not set
  // it yet.
  if (s->s_gridColumns <= 0) s->s_gridColumns = kGridColumns;
  if (index < 0 || index >= kGridEntries) index = 0;
  // Entry 17 becomes row 3, column 2. The half is not set here; updateGridSelect derives it from
  // the row on its next pass.
  s->s_gridCursorRow = jdiv(index, s->s_gridColumns);
  s->s_gridCursorColumn = jrem(index, s->s_gridColumns);
  s->s_menuSelection = index;
  showCursor();
  cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
}

// Builds the players with the slide at 0. The selection is checked only for the row and column;
// updateGridSelect later writes s_menuSelection back from those two.
void cGameSideScreens::initGridSelect() {
  StaticClass* s = getStatics();
  s->s_gridColumns = kGridColumns;
  s->s_gridRows = kGridRows;
  s->s_gridScrollSpeed = kGridSlideSpeed;
  s->s_gridCursorOffsetX = 0;
  s->s_menuBackdropPlayer = sideScreens::newPlayer(kGridBackdropSprite, 0, 0, 0);
  // The cursor starts with animation -1; showCursor gives it the animation and place of the
  // selected entry.
  s->s_selectionCursorPlayer = sideScreens::newPlayer(kGridCellSprite, 0, 0, -1);
  jint selection = s->s_menuSelection;
  if (selection < 0 || selection >= kGridEntries) selection = 0;
  s->s_gridCursorColumn = jrem(selection, kGridColumns);
  s->s_gridCursorRow = jdiv(selection, kGridColumns);
  s->s_gridCellPlayers = newObjectArray(0, kGridEntries);
  for (jint r = 0; r < kGridRows; ++r) {
    // The look is found once per row, because the award behind it covers all five entries.
    const jint look = sideScreens::gridRowUnlocked(r) ? kCellAnimUnlocked : kCellAnimLocked;
    for (jint c = 0; c < kGridColumns; ++c) {
      const jint i = c + kGridColumns * r;
      jint x = 0;
      jint y = 0;
      sideScreens::gridEntryPosition(i, &x, &y);
      // A locked entry of kind 3 gets animation 7 * 3 + 39 = 60.
      QXLibPlayer* p = sideScreens::newPlayer(kGridCellSprite, x, y,
                                              7 * sideScreens::gridEntryKind(i) + look);
      ObjectArray* cells = s->s_gridCellPlayers;
      // One failed player ends the filling. The remaining entries keep null and are skipped when
      // updating and painting.
      if (!p || !cells) return;
      (*cells)[i] = p;
    }
  }
}

void cGameSideScreens::updateGridSelect() {
  StaticClass* s = getStatics();
  // The old values are kept so that the end of the pass can tell whether touch, button or keys
  // changed anything.
  const jint column = s->s_gridCursorColumn;
  const jint row = s->s_gridCursorRow;
  const jint slide = s->s_gridCursorOffsetX;
  // The shown half's squares: held moves the cursor, a tap selects.
  for (jint r = 0; r < kGridHalfRows; ++r) {
    for (jint c = 0; c < kGridColumns; ++c) {
      const jint x = kSquareX + kSquareStepX * c;
      const jint y = kSquareY + kSquareStepY * r;
      if (cGameInput::isPointerInRect(x, y, kSquareW, kSquareH)) {
        s->s_gridCursorColumn = c;
        // A square stands for a different row in each half: the top squares mean row 0 in half 0
        // and row 3 in half 1.
        s->s_gridCursorRow = r + kGridHalfRows * s->s_extraGridPage;
      }
      // The tap only raises the action. The entry it applies to is s_menuSelection, computed
      // further down in the same pass.
      if (cGameInput::isTapInRect(x, y, kSquareW, kSquareH)) s->s_currentAction = ACTION_SELECT;
    }
  }
  // The half button: held shows which way it goes, a tap crosses to the other half.
  s->s_leftArrowHeld = 0;
  s->s_rightArrowHeld = 0;
  const jint* hb = kHalfButton;
  if (cGameInput::isPointerInRect(hb[0], hb[1], hb[2], hb[3])) {
    // Rows 0 to 2 can only go right and rows 3 to 5 only left, so a held button sets exactly one
    // flag.
    if (s->s_gridCursorRow + kGridHalfRows < kGridRows) s->s_rightArrowHeld = 1;
    if (s->s_gridCursorRow - kGridHalfRows >= 0) s->s_leftArrowHeld = 1;
  }
  if (cGameInput::isTapInRect(hb[0], hb[1], hb[2], hb[3])) {
    // Crossing keeps the column and the row within the half: row 1 goes to row 4 and back.
    if (s->s_gridCursorRow + kGridHalfRows < kGridRows) {
      s->s_gridCursorRow += kGridHalfRows;
      s->s_extraGridPage += 1;
    } else {
      s->s_gridCursorRow -= kGridHalfRows;
      s->s_extraGridPage -= 1;
    }
  }
  // The row decides the half, whatever changed it, so the two cannot drift apart.
  s->s_extraGridPage = s->s_gridCursorRow < kGridHalfRows ? 0 : 1;
  // Keys: up and down stay within the half; left and right run on into the other half.
  const jint action = cGameInput::getReleasedAction();
  jint& cr = s->s_gridCursorRow;
  jint& cc = s->s_gridCursorColumn;
  // Rows 0 and 3 are the tops of the halves, and rows 2 and 5 below are the bottoms; the cursor
  // stops there.
  if ((action == 1 || action == 8) && cr != 0 && cr != kGridHalfRows) cr -= 1;
  if ((action == 2 || action == 14) && cr != kGridHalfRows - 1 && cr != kGridRows - 1) cr += 1;
  if (action == 3 || action == 10) {
    // From row 4, column 0, left leads to row 1, column 4. In the first half, column 0 is the end.
    if (cc > 0) cc -= 1;
    else if (cr - kGridHalfRows >= 0) cc = kGridColumns - 1, cr -= kGridHalfRows;
  }
  if (action == 4 || action == 12) {
    if (cc < kGridColumns - 1) cc += 1;
    else if (cr + kGridHalfRows < kGridRows) cc = 0, cr += kGridHalfRows;
  }
  s->s_menuSelection = cc + kGridColumns * cr;
  // The slide runs toward the half that holds the selection.
  const jint step = jdiv(s->s_frameMs * kGridSlideSpeed, 1000);
  // Entries 0 to 14 pull the slide to 0 and the others to the screen width. Clamping at both ends
  // lets it come to rest exactly, which stops the repositioning below.
  if (s->s_menuSelection < kGridEntries / 2) {
    s->s_gridCursorOffsetX -= step;
    if (s->s_gridCursorOffsetX < 0) s->s_gridCursorOffsetX = 0;
  } else {
    s->s_gridCursorOffsetX += step;
    if (s->s_gridCursorOffsetX > s->s_screenWidth) s->s_gridCursorOffsetX = s->s_screenWidth;
  }
  // This comes after the slide step, so the cursor is placed with the new offset.
  if (cc != column || cr != row) {
    cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
    showCursor();
  }
  // Cells move only while the slide does. The cursor has to follow too, even when the selection
  // did not change in this pass.
  if (s->s_gridCursorOffsetX != slide) {
    for (jint i = 0; i < kGridEntries; ++i) {
      QXLibPlayer* p = cellPlayer(i);
      jint x = 0;
      jint y = 0;
      if (!p) continue;
      sideScreens::gridEntryPosition(i, &x, &y);
      p->m_x = x - s->s_gridCursorOffsetX;
      p->m_y = y;
    }
    placeCursor();
  }
  for (jint i = 0; i < kGridEntries; ++i) {
    if (QXLibPlayer* p = cellPlayer(i)) p->update(s->s_frameMs);
  }
  if (QXLibPlayer* c = s->s_selectionCursorPlayer) c->update(s->s_frameMs);
  if (QXLibPlayer* b = s->s_menuBackdropPlayer) {
    b->m_x = -s->s_gridCursorOffsetX;
    b->m_y = 0;
  }
  s->s_layoutScrollX = s->s_gridCursorOffsetX;
  s->s_layoutScrollY = 0;
}

// Painted from back to front: backdrop, cells, cursor, texts, then the grades over the cells.
void cGameSideScreens::paintGridSelect() {
  StaticClass* s = getStatics();
  if (QXLibPlayer* b = s->s_menuBackdropPlayer) b->render();
  for (jint i = 0; i < kGridEntries; ++i) {
    if (QXLibPlayer* p = cellPlayer(i)) p->render();
  }
  if (QXLibPlayer* c = s->s_selectionCursorPlayer) c->render();
  // The returned element is where the search for the next text begins. A negative result ends the
  // chain, so the counter and the row text are left out.
  const jint title = cGameMenus::paintNextTextElement(0, -1, cGame::getString(s->s_menuTitleText), 1);
  StringBuffer* sb = newStringBuffer(32);
  if (sb) {
    sb->appendString(cGame::getString(kCounterText));
    sb->appendString(getConstString(kConstSpace));
    // Entries count from 0 but are shown from 1, so the last one reads as 30 of 30.
    sb->appendInt(s->s_menuSelection + 1);
    sb->appendString(getConstString(kConstSlash));
    sb->appendInt(kGridEntries);
  }
  const jint counter = title < 0 ? -1 : cGameMenus::paintNextTextElement(0, title, sb ? sb->toString() : nullptr, 0);
  // Rows 0 to 5 use texts 80 to 85, shown only while the cursor's row is locked.
  if (counter >= 0 && !sideScreens::gridRowUnlocked(s->s_gridCursorRow)) {
    cGameMenus::paintNextTextElement(0, counter, cGame::getString(kLockedRowText + s->s_gridCursorRow), 0);
  }
  paintGridSelectGrades();
}

void cGameSideScreens::paintGridSelectGrades() {
  StaticClass* s = getStatics();
  ASprite* grades = cGameSprites::spriteAt(kGradeSprite);
  if (!grades || !s->s_drawGraphics) return;
  for (jint i = 0; i < kGridEntries; ++i) {
    // Ten entries share one status row, and column 0 of it is not used here: entry 23 reads row
    // 10, column 4.
    IntArray* status = cGame::levelStatusRow(8 + i / 10);
    const jint level = 1 + i % 10;
    if (!status || level >= status->m_length) continue;
    const jint grade = (*status)[level];
    jint x = 0;
    jint y = 0;
    // A negative grade, a grade without a frame or an entry without a place draws nothing. The
    // sign is tested first, so hasFrame is asked only about numbers from 0 up.
    if (grade < 0 || !grades->hasFrame(grade) || !sideScreens::gridEntryPosition(i, &x, &y)) continue;
    grades->paintFrame(s->s_drawGraphics, grade, x - s->s_gridCursorOffsetX, y, 0, 0, 0);
  }
}
