// The menu screens built from layout data: the layout records and their tables, the engine that
// opens, updates and paints a layout screen, the option lists with their focus and scrolling, the
// soft-key bar, the carousel, and the main menu and extra menu that stand on them.
//
// Layout pack entries (entry 0 the templates, entries 1 to 19 screens 1 to 19) are plain runs of
// records, every value a signed 16-bit little-endian number:
//   type, reserved (ignored), x, y, n, then n parameters.
// An element in memory is a ShortArray: [0] type, [1] x, [2] y, [3] .. [n + 2] the parameters.
// Animated elements (types 5, 11 and 23 in screens, 5 in templates) get two run-time shorts more,
// addressed as [8] (player slot) and [9] (visible flag); such an element must carry exactly five
// parameters, and a record that does not is refused with a log line (its shorts [8] and [9]
// would fall on data). A screen is an ObjectArray: [0] the header short[4] {main element index
// or -1, screen type, first list item, figure element}, then its elements. A template is an
// ObjectArray of its type-1 record (absolute x, y) and the following records (x, y relative to
// it).
//
// Layout data is untrusted: a record cut short is dropped with a log line, an element index read
// from the data is checked before use, a screen that has no main element is refused by the opener
// with a log line, and painting skips elements it cannot address. Fills that look translucent in
// the data (0x77000000 behind a boxed text, the dialog's 0x800000FF) are painted opaque, as every
// colour is; the content picks colours that look right so.
#pragma once

#include "runtime/jtypes.h"

class IntArray;
class ObjectArray;
class ShortArray;
class String;
class ByteArray;
class QXLibPlayer;

// Element types.
inline constexpr jint LAYOUT_TEMPLATE_START = 1;
inline constexpr jint LAYOUT_STATE_MARKER = 2;
inline constexpr jint LAYOUT_OPTION_LIST = 3;
inline constexpr jint LAYOUT_LIST_ITEM = 4;
inline constexpr jint LAYOUT_ANIM = 5;
inline constexpr jint LAYOUT_TEXT = 6;
inline constexpr jint LAYOUT_LEVEL_MAP = 10;
inline constexpr jint LAYOUT_FIGURE_ANIM = 11;
inline constexpr jint LAYOUT_WORLD_MAP = 12;
inline constexpr jint LAYOUT_CHOICE_GRID = 13;
inline constexpr jint LAYOUT_HINT_LIST = 14;
inline constexpr jint LAYOUT_PAGED_PICTURE = 16;
inline constexpr jint LAYOUT_STATISTICS = 19;
inline constexpr jint LAYOUT_CAROUSEL = 20;
inline constexpr jint LAYOUT_GRID_SELECT = 22;
inline constexpr jint LAYOUT_PAGE_ANIM = 23;
inline constexpr jint LAYOUT_PAGED_GRID = 24;
inline constexpr jint LAYOUT_SCREEN_PLAIN = 25;

// Run-time shorts of animated elements, and the parameters they must carry.
inline constexpr jint LAYOUT_RUNTIME_SHORTS = 2;
inline constexpr jint kAnimParams = 5;
inline constexpr jint kElementSlot = 8;
inline constexpr jint kElementVisible = 9;
// Screens 1..19 live in a table of 20; a level map has at most 14 nodes.
inline constexpr jint kLayoutScreens = 20;
inline constexpr jint kMapNodes = 14;
// Screen header entries.
inline constexpr jint kHeaderMain = 0;
inline constexpr jint kHeaderType = 1;
inline constexpr jint kHeaderFirstItem = 2;
inline constexpr jint kHeaderFigure = 3;
// Sprite-table offsets of an element's sprite and font parameters.
inline constexpr jint kElementSpriteBase = 9;
inline constexpr jint kElementFontBase = 3;

// The soft-key bar: labels, and the actions of a frame.
inline constexpr jint SOFTKEY_NONE = -1;
inline constexpr jint SOFTKEY_ICON = -2;
inline constexpr jint SOFTKEY_CONFIRM = 0;
inline constexpr jint SOFTKEY_BACK = 2;
inline constexpr jint ACTION_SOFT_LEFT = 18;
inline constexpr jint ACTION_BACK = 19;
inline constexpr jint ACTION_SELECT = 11;
// The soft-key sprite and the font of the labels.
inline constexpr jint kSoftKeySprite = 32;
inline constexpr jint kMainFont = 3;
inline constexpr jint kSoftKeySquare = 80;
inline constexpr jint kRightSoftKeyX = 400;
inline constexpr jint kRightSoftKeyIconX = 404;
// Sprites of the menu screens.
inline constexpr jint kCarouselSprite = 20;
inline constexpr jint kMascotSprite = 15;
inline constexpr jint kMenuArrowSprite = 46;
inline constexpr jint kMenuBackdropSprite = 21;

// Menu ids and game texts of the main and extra menus.
inline constexpr jint MENU_MAIN = 0;
inline constexpr jint MENU_OPTIONS = 5;
inline constexpr jint MENU_EXTRA = 13;
inline constexpr jint kMaxMenuItems = 50;
inline constexpr jint ITEM_CONTINUE = 209;
inline constexpr jint ITEM_NEW_GAME = 60;
inline constexpr jint ITEM_EXTRA = 62;
inline constexpr jint ITEM_OPTIONS = 64;
inline constexpr jint ITEM_LEVEL_GRID = 74;
inline constexpr jint ITEM_QUIT = 67;
inline constexpr jint ITEM_STATISTICS = 228;
inline constexpr jint ITEM_AWARDS = 636;
inline constexpr jint ITEM_BONUS_LEVEL = 70;
inline constexpr jint ITEM_EXTRA_LEVELS = 71;
inline constexpr jint TEXT_RESET_QUESTION = 201;
inline constexpr jint TEXT_RESET_NOTICE = 202;
inline constexpr jint TEXT_MENU_BOX_206 = 206;
inline constexpr jint kItemIdMask = 0x0FFFFFFF;
inline constexpr jint kItemDisabled = (jint)0x80000000;

struct cGameMenus {
  // ---- layout data ----
  static void createLayoutTables();
  static void parseLayoutTemplates(ByteArray* data);
  static void parseScreenLayouts(jint screen, ByteArray* data);
  static void assignLayoutPlayerSlots();
  static void releaseTemplatePlayers(jint templ);
  static void releaseScreenPlayers(jint screen);
  static jint findTemplateState(jint templ, jint state);
  static jint lastListElement(jint screen);
  static bool usesTitleTemplate(jint screen);
  static jint getTextElementRect(jint after, IntArray* rect);
  static jint paintNextTextElement(jint minLevel, jint after, String* text, jboolean boxed);
  static void paintNthTextElement(jint minLevel, jint n, String* text, jboolean boxed);
  static void paintTemplateState(jint screen, jint x, jint y, jint state, String* text,
                                 jboolean useTitleTemplate, jint minLevel, jint templ);
  // Reads the layout pack (string constant 70) into the tables, numbers the slots and makes the
  // players of templates 0 and 1 and of screen 1.
  static void loadLayoutPack();
  // Element e of screen s / template t, or null when there is none.
  static ShortArray* screenElement(jint screen, jint e);
  static jint screenElementCount(jint screen);  // elements after the header
  static ShortArray* screenHeader(jint screen);
  static ObjectArray* layoutTemplate(jint templ);
  // Short i of an element, 0 when it lies outside it.
  static jint param(ShortArray* element, jint i);

  // ---- menu screens ----
  static void openMenuScreen(jint menu, jint screen);
  static void updateMenuScreen();
  // Every element of the open screen from index 1, painted from level minLevel on.
  static void paintMenuScreen(jint minLevel);
  static void paintLayoutElement(ShortArray* element, jint dx, jint dy, String* text,
                                 jint minLevel, jboolean inTemplate, jboolean boxed);
  static void createGroupPlayers(jint templ);
  static void createScreenPlayers(jint screen);
  static void createLevelMapPlayers();
  static void createCarouselPlayer();
  static void paintTextBackdrop(jint x, jint y, jint w, jint h);
  // What the open screen's type made, released when a menu state leaves it.
  static void leaveMenuScreen();

  // ---- option lists and soft keys ----
  static void openOptionList(jint menu, IntArray* row, jint visibleRows, jboolean wraps,
                             jint screen);
  static void restoreMenuSelection(jint menu, jint visibleRows);
  static void disableOption(jint optionId, jboolean remove);
  static void replaceOption(jint oldItem, jint newItem);
  static void navigateOptionList();
  static void paintOptionList(jint centreY);
  static void setSoftKeys(jint right, jint left, jboolean overDialog);
  static void clearSoftKeys();
  static void updateSoftKeys();
  static void setActionFromButton(QXLibPlayer* player, jint action);
  static void updateMessageBoxSoftKeys();
  // The selection is remembered for menu; the selected item without its flag bits (-1: none).
  static void rememberSelection(jint menu);
  static jint selectedItem();

  // ---- carousel ----
  static void initCarouselMenu(jint menu, jint font);
  static void updateCarouselRing();
  static void snapCarouselRotation();
  static void paintCarousel();
  static void paintCarouselItems();
  static void getCarouselItemRect(jint item, IntArray* rect, jint index);

  // ---- main menu and extra menu ----
  static void handleMainMenuState(jint msg);
  static void handleState27Menu(jint msg);
  static void createMainMenuPlayers();
  static void updateMenuMascot();

  // Installs the menus' state handlers and their services in the framework's hook tables (the
  // program entry calls it once, after the other screens are installed).
  static void installMenus();
};
