// The menu screens' small shared mechanisms that need nothing but the framework: the zoom clip of
// an opening screen, the carousel's turn, the page arrows of the paged screens, the page-number
// text, the statistic values by id, the sizes of the two paged grids, and formatText, which fills
// the numbered placeholders of a game text. (The open and close transitions and the main menu's
// arrow animations work on animation players and sit with the sprites, menu_transition.h.)
//
// Times are milliseconds of frame time (s_frameMs). The menu transition time s_transitionTime is
// one 64-bit count: 0 with the screen closed, 200 (or 1000 for the carousel screens) fully open;
// painters read its low word.
//
// Some steps call services of the screens, which sit above this layer: the soft keys, the
// carousel's ring, swing and item rectangles, the layout's text elements and the statistics
// computed from the progress. The screens install them with setMenuScreenServices; until then
// each answers what lets the game go on (see navigation.cpp).
#pragma once

#include "runtime/jtypes.h"

class IntArray;
class ObjectArray;
class String;

// Statistic ids of getStatistic.
inline constexpr jint STAT_0 = 0;
inline constexpr jint STAT_1 = 1;
inline constexpr jint STAT_2 = 2;
inline constexpr jint STAT_3 = 3;
inline constexpr jint STAT_4 = 4;
inline constexpr jint STAT_LEVELS_DONE_PERCENT = 5;
inline constexpr jint STAT_WORLDS_REACHED = 6;
inline constexpr jint STAT_AWARDS = 7;
inline constexpr jint STAT_COLLECTIBLES = 8;
inline constexpr jint STAT_9 = 9;
inline constexpr jint STAT_10 = 10;
inline constexpr jint STAT_AWARD_SCORE = 11;
inline constexpr jint STAT_EXTRA_LEVELS_DONE = 12;
inline constexpr jint STAT_13 = 13;
inline constexpr jint STAT_14 = 14;

// What a closing transition does once the screen is closed (s_pendingTransition).
inline constexpr jint TRANSITION_NONE = 0;
inline constexpr jint TRANSITION_LOADING = 1;
inline constexpr jint TRANSITION_OPEN_BOX = 2;
inline constexpr jint TRANSITION_CLOSE_BOX = 3;
inline constexpr jint TRANSITION_TARGET_STATE = 4;

// The page arrows of the paged screens: two 60 x 60 touch squares at the bottom.
inline constexpr jint kPageArrowLeftX = 100;
inline constexpr jint kPageArrowRightX = 310;
inline constexpr jint kPageArrowY = 740;
inline constexpr jint kPageArrowSize = 60;
// The two-page statistics screen shows entries 0..12 on its first page.
inline constexpr jint kFirstPageEntries = 13;
// A key turn of the carousel lasts this long.
inline constexpr jint kCarouselTurnMs = 700;

// The screens' services that these steps call; a missing one is the scaffolding of navigation.cpp.
struct MenuScreenServices {
  void (*clearSoftKeys)() = nullptr;
  void (*setSoftKeys)(jint right, jint left, jboolean overDialog) = nullptr;
  void (*snapCarouselRotation)() = nullptr;
  void (*updateCarouselRing)() = nullptr;
  // x, y, width, height of rectangle index of carousel item item into rect.
  void (*getCarouselItemRect)(jint item, IntArray* rect, jint index) = nullptr;
  // Paints text into the first text element of the screen after index after; its index or -1.
  jint (*paintNextTextElement)(jint minLevel, jint after, String* text, jboolean boxed) = nullptr;
  // The statistics computed from the progress (ids 5 to 8, 11 and 12).
  jint (*computedStatistic)(jint id) = nullptr;
};
void setMenuScreenServices(const MenuScreenServices& services);

struct cGameNavigation {
  // The clip of s_drawGraphics: the screen scaled by the transition time / 200 about its centre.
  static void clipZoom();
  // One frame of the carousel screen: the running turn, a new turn on an up or down action, the
  // angle, the ring, and whether the ring shows.
  static void updateCarouselMenu();
  // The page arrows of the two-page statistics screen (pages 0 and 1) and of the paged grid
  // (pages 0 to s_pagedGridCount - 1): held state, taps, and the page they move to.
  static void updateTwoPageArrows();
  static void updatePageArrows();
  // "<page + 1>" into the first text element of the screen and string constant #0 into the next.
  static void setPageNumberText();
  // The statistic of the id; 0 for an unknown id.
  static jint getStatistic(jint id);
  // The grid size, cell size and arrow elements of the paged grid of menu 15 or 19.
  static void setPagedGridSize(jint menu);
  // format with each "%s<n>" (n one digit) replaced by args[n]; format itself without any '%'.
  static String* formatText(String* format, ObjectArray* args);

  // The screens' services (or their scaffolding).
  static void clearSoftKeys();
  static void setSoftKeys(jint right, jint left, jboolean overDialog);
  static void snapCarouselRotation();
  static void updateCarouselRing();
  static void getCarouselItemRect(jint item, IntArray* rect, jint index);
  static jint paintNextTextElement(jint minLevel, jint after, String* text, jboolean boxed);
};
