// The screens off the main road: the options menus (options, in-game options, the sound
// question), the paged screens (the awards and collectibles galleries, the statistics page, the
// help pages and the level tips) with their page arrows, the extra-level grid over the grid-select
// screen, the level grid, and the hint list that the hub shows.
//
// Screen types handled here, by the layout engine's dispatch (menu_screens.cpp):
//   14 hint list     five hot spots, selected by touch or by the keys along each item's
//                    neighbour links; after a progress reset five icon messages run first, each
//                    followed by a few seconds in which the spots it talks about blink;
//   16 paged picture one page per menu item: its name, description and a picture whose palette
//                    shows whether the item is earned (palette 1) or not (0);
//   19 statistics    the lines prepared by the statistics code, drawn on a dark panel;
//   22 grid select   30 entries, 5 columns by 6 rows, in two halves of 3 rows one screen width
//                    apart that slide at 600 pixels per second; each row is unlocked by an award;
//   24 paged text    pages of two game texts each (a heading and its body).
//
// The level grid (state 8) draws itself: every level of worlds 0 to 7 as rows of numbers. Its
// column lives in a static of its own (never in saved progress), its keys move over the eight
// rows it draws, and a cell's touch box is the highlight drawn around it.
#pragma once

#include "game/screens/hud.h"   // kGradeSprite
#include "game/screens/maps.h"  // MENU_INGAME_OPTIONS
#include "runtime/jtypes.h"

class IntArray;
class QXLibPlayer;
class String;

// Menus and screens of these states.
inline constexpr jint MENU_SOUND_QUESTION = 3;
inline constexpr jint MENU_AWARDS = 10;
inline constexpr jint MENU_COLLECTIBLES = 11;
inline constexpr jint MENU_STATISTICS = 12;
inline constexpr jint MENU_EXTRA_LEVELS = 14;
inline constexpr jint MENU_HELP_PAGES = 15;
inline constexpr jint MENU_LEVEL_TIPS = 19;
inline constexpr jint SCREEN_EXTRA_LEVELS = 15;

// The option items that toggle a setting (each is replaced by its counterpart when chosen).
inline constexpr jint ITEM_SOUND_ON = 186;
inline constexpr jint ITEM_SOUND_OFF = 185;
inline constexpr jint ITEM_MUSIC_ON = 184;
inline constexpr jint ITEM_MUSIC_OFF = 183;
inline constexpr jint ITEM_HINTS_ON = 192;
inline constexpr jint ITEM_HINTS_OFF = 191;
inline constexpr jint ITEM_RESET = 182;
inline constexpr jint ITEM_HELP = 65;
inline constexpr jint ITEM_CREDITS = 66;
inline constexpr jint ITEM_ALL_SOUND_ON = 34;
inline constexpr jint ITEM_ALL_SOUND_OFF = 35;

// Sprites of these screens.
inline constexpr jint kPageArrowSprite = 31;
inline constexpr jint kAwardBadgeSprite = 19;
inline constexpr jint kCollectibleSprite = 30;
inline constexpr jint kGridBackdropSprite = 34;
inline constexpr jint kGridCellSprite = 9;
inline constexpr jint kHeaderSprite = 20;
inline constexpr jint kTitleFont = 4;

// The grid select: entries, halves, slide speed.
inline constexpr jint kGridColumns = 5;
inline constexpr jint kGridRows = 6;
inline constexpr jint kGridEntries = kGridColumns * kGridRows;
inline constexpr jint kGridHalfRows = 3;
inline constexpr jint kGridSlideSpeed = 600;

// The level grid draws worlds 0 to 7.
inline constexpr jint kLevelGridRows = 8;

struct cGameSideScreens {
  // ---- the options menus ----
  static void handleOptionsState(jint msg);
  static void handleInGameOptionsState(jint msg);
  static void handleSoundQuestionState(jint msg);
  // The effect of a toggle item of either options menu; answers whether it was one. music is the
  // music that item 184 starts.
  static bool applyToggle(jint item, jint music);

  // ---- the paged screens and the extra-level grid ----
  static void handlePagedScreenState24(jint msg);
  static void handlePagedScreenState25(jint msg);
  static void handlePagedScreenState26(jint msg);
  static void handlePagedScreenState29(jint msg);
  static void handlePagedScreenState30(jint msg);
  static void handleExtraLevelGridState(jint msg);
  // Puts the grid-select cursor on an entry.
  static void selectGridEntry(jint index);

  // ---- the level grid ----
  static void handleLevelGridState(jint msg);

  // ---- the hint list (screen type 14) ----
  static void resetMenuHighlight();
  static void startMenuHints();
  static void dropFinishedHighlights();
  static void selectHintElements();
  static void updateHintList();
  static void paintHintList();
  static void paintHintListHints();

  // ---- paged screens (types 16, 19, 24) ----
  static void openPagedPicture(jint menu);
  static void initPagedPicture(jint textBase, jint spriteA, jint animBase, jint spriteB,
                               jint fixedAnim, IntArray* paletteTable);
  static void updatePagedPicture();
  static void updatePagedPictureArrows();
  static void paintPagedPicture();
  static void updatePageArrowElements();
  static void paintPagedText();
  static void paintStatisticsScreen();
  // The boxed title of the statistics page: text in the title font, centred at the top of the
  // screen over a dark box with a nine-slice border.
  static void paintTitleBox(String* text);

  // ---- grid select (type 22) ----
  static void initGridSelect();
  static void updateGridSelect();
  static void paintGridSelect();
  static void paintGridSelectGrades();

  // Puts these states' handlers in the state table (installScreens calls it).
  static void installSideScreens();
};

namespace sideScreens {

// Sound id once, when the sound is on.
void click(jint sound);
// Actions 18, 5 and 11 select.
bool isSelect(jint action);
// The rectangle index of the first frame of animation 0 of the grid's backdrop sprite into x, y;
// false (x, y 0) when the sprite has no such rectangle.
bool gridEntryPosition(jint index, jint* x, jint* y);
// The kind of grid entry index (short 11 of its list item), 0 when the layout has none.
jint gridEntryKind(jint index);
// Row r of the grid is unlocked by its award.
bool gridRowUnlocked(jint row);
// String constant prefix followed by n in decimal.
String* numberText(jint prefix, jint n);
// A new player on sprite slot at (x, y) playing anim in a loop (-1: no animation).
QXLibPlayer* newPlayer(jint slot, jint x, jint y, jint anim);

}  // namespace sideScreens
