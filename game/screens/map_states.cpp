// The states around the maps: the world map, the level map, the level-map menu, the character
// choice and the hub. Each opens its layout screen, reacts to what the screen reports and takes
// the roads out of the state; the screens themselves are world_map.cpp, level_map.cpp and
// choice_grid.cpp.
#include "game/framework/cgame.h"
#include "game/framework/progress.h"
#include "game/play/play_services.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/menu_transition.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kWorldMapMusic = 1;
constexpr jint kChoiceMusic = 12;
// Sounds for the four cells lie in a row from here: the choice state plays 34 + 2 * row + column,
// so row 1, column 1 plays 37.
constexpr jint kFirstCellSound = 34;
constexpr jint kLevelMapMenuScreen = 1;
// These rectangles are x, y, width, height in a 480 by 800 screen. This one fills the bottom right
// corner, as 400 + 80 = 480 and 720 + 80 = 800; the play rectangle ends at x 295, so no tap can
// hit both.
constexpr jint kBackRect[4] = {400, 720, 80, 80};
constexpr jint kPlayRect[4] = {185, 690, 110, 110};
// The hub's hot spots, in the order of the screen's spots (its list items).
constexpr jint kHubSpots[5][4] = {
    {360, 230, 100, 220}, {0, 396, 116, 150}, {76, 568, 118, 162}, {252, 598, 218, 92}, {196, 200, 116, 196}};
constexpr jint kMenuBackdropColour = (jint)0xB5022C00;
// Item ids of the level-map menu, matched against selectedItem(). They are separate from the kText
// ids below, which name the question a box asks and come back in s_msgTextId with the answer.
constexpr jint kItemResume = 210;
constexpr jint kItemOptions = 64;
constexpr jint kItemWorldMap = 68;
constexpr jint kItemToMainMenu = 224;
constexpr jint kItemQuit = 67;
constexpr jint kItemReset = 182;
constexpr jint kTextToWorldMap = 41;
constexpr jint kTextToMainMenu = 212;
constexpr jint kTextQuit = 39;

// Load targets of these roads.
constexpr jint LOAD_MENUS = 1;
// A road usually pairs two targets: a LOAD_LEAVE_ one for the state being left, then one for the
// state being entered.
constexpr jint LOAD_LEVEL = 2;
constexpr jint LOAD_CHOICE = 4;
constexpr jint LOAD_HUB = 5;
constexpr jint LOAD_LEVEL_MAP = 6;
constexpr jint LOAD_SWITCH_WORLD = 7;
constexpr jint LOAD_TEXT_PAGES = 9;
constexpr jint LOAD_WORLD_MAP = 10;
constexpr jint LOAD_LEAVE_CHOICE = 16;
constexpr jint LOAD_LEAVE_HUB = 17;
constexpr jint LOAD_LEAVE_LEVEL_MAP = 18;
constexpr jint LOAD_LEAVE_WORLD_MAP = 21;

StaticClass* st() { return getStatics(); }

// Three action codes count as a confirmation. The taps handled below are turned into
// ACTION_SELECT, so they pass this test like a key.
bool isSelect(jint a) { return a == ACTION_SOFT_LEFT || a == 5 || a == ACTION_SELECT; }

// Sets the entry that a menu is to have selected when it next opens. A missing list or a menu id
// outside it is ignored, so callers need no check.
void setRemembered(jint menu, jint value) {
  IntArray* last = st()->s_menuLastSelection;
  if (last && menu >= 0 && menu < last->m_length) (*last)[menu] = value;
}

// Returns -2 for a missing list or a world outside it as well as for a stored -2. The level map
// relies on this when it leaves a world: one past the last gives the same answer as one marked -2.
jint progressOf(jint world) {
  IntArray* p = st()->s_worldProgress;
  return p && world >= 0 && world < p->m_length ? (*p)[world] : -2;
}

// Draws through s_drawGraphics, so it fills whichever surface is current; snapshotLevelMap uses
// this to fill the backdrop image. The clip is widened first, or a smaller clip left by earlier
// painting would leave part of the screen unfilled.
void fillScreen(jint colour) {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
  g->setColor(colour);
  g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
}

void drawBackdrop() {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
  if (s->s_backdropImage) g->drawImage(s->s_backdropImage, 0, 0, 0);
}

// Two passes over the open screen, with s_repaintNeeded cleared between them so that the second
// pass starts without the request.
void paintScreenTwice() {
  cGameMenus::paintMenuScreen(-1);
  st()->s_repaintNeeded = 0;
  cGameMenus::paintMenuScreen(0);
}

void standardSoftKeys() { cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0); }

// Shared entry step of the world map, level map, character choice and hub. The level-map menu
// opens its screen by itself, because it does not take the standard soft keys.
void enterMenuState(jint menu, jint screen) {
  cGameMenus::openMenuScreen(menu, screen);
  st()->s_openMenuId = menu;
  standardSoftKeys();
}

// The box result step of a menu state: the flag cleared, the screen opening again.
bool takeBoxResult() {
  // The flag is cleared as it is read, so one answer is reported once. The text id and the answer
  // stay in their fields for the caller to read afterwards.
  StaticClass* s = st();
  if (!s->s_msgResultPending) return false;
  s->s_msgResultPending = 0;
  s->s_transitionPhase = 1;
  s->s_transitionTime = 0;
  return true;
}

}  // namespace

// ---- world map ----

void cGameMaps::handleWorldMapState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      enterMenuState(MENU_WORLD_MAP, SCREEN_WORLD_MAP);
      // The transition is set to phase 0 by hand here, where the other map states call
      // startOpeningTransition().
      s->s_transitionPhase = 0;
      s->s_transitionTime = 0;
      s->s_repaintNeeded = 1;
      cGameScreens::playMusic(kWorldMapMusic);
      break;
    case MSG_UPDATE: {
      cGameMenus::updateMenuScreen();
      // The way in without a key press: once the marker rests, the road to the level map starts by
      // itself. s_worldIndex is not written on this path, so the level map opens for the world it
      // already holds.
      if (s->s_worldMapMarkerState == WORLDMAP_AT_REST && s->s_worldMapAutoEnter == 1) {
        s->s_returnState = STATE_WORLD_MAP;
        cGameScreens::loadRoad(LOAD_LEAVE_WORLD_MAP, LOAD_LEVEL_MAP, STATE_LEVEL_MAP);
      }
      const jint action = cGameInput::getReleasedAction();
      // Read and cleared in one go, so a confirmation counts for this update alone. If the marker
      // is still moving, it is dropped, not kept until the marker rests.
      const bool confirmed = s->s_worldMapConfirm;
      s->s_worldMapConfirm = 0;
      if (confirmed || isSelect(action)) {
        if (s->s_worldMapMarkerState == WORLDMAP_AT_REST && s->s_mapWorld >= 0) {
          // Must be set before the level map is entered, because that state picks its screen from
          // s_worldIndex.
          s->s_worldIndex = s->s_mapWorld;
          s->s_returnState = STATE_WORLD_MAP;
          cGameScreens::loadRoad(LOAD_LEAVE_WORLD_MAP, LOAD_LEVEL_MAP, STATE_LEVEL_MAP);
          cGameScreens::playMenuSound(SOUND_MENU_SELECT);
        }
      } else if (action == ACTION_BACK &&
                 (s->s_leftSoftKey == SOFTKEY_BACK || s->s_rightSoftKey == SOFTKEY_BACK)) {
        // Back does not wait for the marker to rest, unlike a selection, but it needs a soft key
        // that currently shows Back.
        cGameScreens::loadRoad(LOAD_LEAVE_WORLD_MAP, LOAD_MENUS, STATE_MAIN_MENU);
        cGameScreens::playMenuSound(SOUND_MENU_BACK);
      }
      // Game key 7 opens no world here: that was a testing aid, and an ordinary key must not
      // rewrite the saved progress.
      cGameTransitions::updateMenuTransition(1);
      standardSoftKeys();
      break;
    }
    case MSG_PAINT: {
      fillScreen(0);
      paintScreenTwice();
      IntArray* items = s->s_menuItems;
      // s_mapWorld doubles as the index into the menu items, and the masked item is the text id of
      // the world's name. A negative world or one past the list paints no name.
      if (s->s_mapWorld >= 0 && items && s->s_mapWorld < items->m_length) {
        cGameMenus::paintNextTextElement(-1, -1, cGame::getString((*items)[s->s_mapWorld] & kItemIdMask), 1);
      }
      IntArray* marks = s->s_worldMapPressedPoints;
      const jint w = s->s_worldMapOtherPressedWorld;
      // Points are stored flat as x, y pairs: world 3 uses entries 6 and 7, so the list must hold
      // at least 8 values for it to be drawn.
      if (s->s_worldMapOtherPressed && marks && w >= 0 && 2 * w + 1 < marks->m_length) {
        if (ASprite* sp = cGameSprites::spriteAt(kWorldMapSprite)) {
          sp->paintFrame(s->s_drawGraphics, 78, (*marks)[2 * w], (*marks)[2 * w + 1], 0);
        }
      }
      break;
    }
    case MSG_LEAVE:
      cGameMenus::leaveMenuScreen();
      cGameMenus::rememberSelection(MENU_WORLD_MAP);
      break;
    default:
      break;
  }
}

// ---- level map ----

void cGameMaps::handleLevelSelectState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      // Coming from the world map, its selection is stored before enterMenuState replaces the open
      // menu with this one.
      if (s->s_returnState == STATE_WORLD_MAP) cGameMenus::rememberSelection(MENU_WORLD_MAP);
      // The worlds' map screens follow one another, so world 2 opens kFirstLevelMapScreen + 2.
      enterMenuState(MENU_LEVEL_MAP, s->s_worldIndex + kFirstLevelMapScreen);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      cGameScreens::playMusic(s->s_levelSelectMusic);
      if (s->s_drawGraphics) s->s_drawGraphics->setClip(0, 0, 480, 800);
      break;
    case MSG_UPDATE: {
      // An update that takes a box answer does nothing else, so the input that closed the box
      // cannot also act on the map.
      if (takeBoxResult()) break;
      cGameMenus::updateMenuScreen();
      // Taps are written into s_currentAction before getReleasedAction() is called, so pen and
      // keys share the branches below.
      if (cGameInput::isTapInRect(kBackRect[0], kBackRect[1], kBackRect[2], kBackRect[3])) {
        s->s_currentAction = ACTION_BACK;
      }
      if (cGameInput::isTapInRect(kPlayRect[0], kPlayRect[1], kPlayRect[2], kPlayRect[3])) {
        s->s_currentAction = ACTION_SELECT;
      }
      // Follows the pointer on every update that gets this far, apart from the tap test above: it
      // is 1 while the pointer is on the button and starts nothing.
      s->s_playButtonHeld =
          cGameInput::isPointerInRect(kPlayRect[0], kPlayRect[1], kPlayRect[2], kPlayRect[3]) ? 1 : 0;
      const jint action = cGameInput::getReleasedAction();
      // The map has finished leaving, so this comes before any action and ends the update. A world
      // with progress other than -2 is loaded straight into a new level map; otherwise the road
      // leads out to the world map.
      if (s->s_mapPhase == MAP_PHASE_GONE) {
        if (progressOf(s->s_worldIndex) != -2) {
          s->s_loadTarget = LOAD_SWITCH_WORLD;
          s->s_targetState = STATE_LEVEL_MAP;
          setRemembered(MENU_WORLD_MAP, s->s_mapWorld);
        } else {
          // Two loads in a row: the first frees the level map and ends in STATE_LOADING again, and
          // the s_next fields name the second load and the state after it.
          s->s_loadTarget = LOAD_LEAVE_LEVEL_MAP;
          s->s_targetState = STATE_LOADING;
          s->s_nextLoadTarget = LOAD_WORLD_MAP;
          s->s_nextTargetState = STATE_WORLD_MAP;
        }
        cGameScreens::goState(STATE_LOADING);
        break;
      }
      const bool atRest = s->s_mapCursorMove == MAP_AT_REST;
      if (isSelect(action)) {
        if (atRest && s->s_mapSelectedLevel > 0) {
          // Progress counts nodes from 1 and levels count from 0, so a progress of 3 starts level
          // 2. Node 0 is the hub and never reaches this line.
          s->s_levelIndex = progressOf(s->s_mapWorld) - 1;
          s->s_levelChosenFlag = 1;  // the round's end records the result and comes back here
          cGameScreens::goLoading(LOAD_LEAVE_LEVEL_MAP, LOAD_LEVEL, STATE_PLAY);
          cGameScreens::playMenuSound(SOUND_MENU_SELECT);
        } else if (atRest && s->s_mapSelectedLevel == 0) {
          cGameMenus::rememberSelection(MENU_HUB);
          s->s_returnState = STATE_LEVEL_MAP;
          cGameScreens::goLoading(LOAD_LEAVE_LEVEL_MAP, LOAD_HUB, STATE_HUB);
          cGameScreens::playMenuSound(SOUND_MENU_SELECT);
        }
      } else if ((action == ACTION_BACK || s->s_repaintAll) && atRest) {
        setRemembered(MENU_LEVEL_MAP_MENU, 0);
        // The picture has to be taken before s_mapFrozen is set, because from then on painting
        // shows only the backdrop image.
        snapshotLevelMap();
        s->s_targetState = STATE_LEVEL_MAP_MENU;
        s->s_mapFrozen = 1;
        // The state is not changed here: s_targetState and the pending transition are left for the
        // transition update to carry out.
        s->s_pendingTransition = kTransitionGotoState;
        cGameScreens::playMenuSound(SOUND_MENU_BACK);
      }
      cGameTransitions::updateMenuTransition(1);
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!s->s_mapFrozen) {
        if (g && (g->getClipWidth() != s->s_screenWidth || g->getClipHeight() != s->s_screenHeight)) {
          g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
        }
        if (g) {
          g->setColor(0);
          g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
        }
        // Painting order is stacking order: the map pages lie at the bottom, the screen's elements
        // over them and the level information on top.
        paintMapPages();
        paintScreenTwice();
        paintLevelInfo(1);
      } else {
        cGameMenus::clearSoftKeys();
        drawBackdrop();
      }
      break;
    }
    case MSG_LEAVE:
      cGameMenus::leaveMenuScreen();
      // The level-map menu tests this value on entry to decide whether to fill the backdrop, and
      // the hub uses it to find its way back.
      s->s_returnState = STATE_LEVEL_MAP;
      break;
    case MSG_RESUME:
      cGameSounds::stopSound();
      cGameScreens::playMusic(s->s_levelSelectMusic);
      break;
    default:
      break;
  }
}

// Paints the level map into the backdrop image, which the frozen map then shows. It works by
// pointing s_drawGraphics at that image, so the usual painting helpers draw there. Without an
// image or its graphics it does nothing, and the old backdrop stays.
void cGameMaps::snapshotLevelMap() {
  StaticClass* s = st();
  javax_microedition_lcdui_Image* img = s->s_backdropImage;
  javax_microedition_lcdui_Graphics* g = s->s_backdropGraphics;
  if (!img || !g) return;
  g->setClip(0, 0, img->getWidth(), img->getHeight());
  g->setColor(0);
  g->fillRect(0, 0, img->getWidth(), img->getHeight());
  s->s_drawGraphics = g;
  // Screen elements 1 to pages are the map pages: a map 2 screens wide and 3 high uses elements 1
  // to 6. Element 0 is left alone.
  const jint pages = s->s_mapWidthScreens * s->s_mapHeightScreens;
  auto setPagesVisible = [&](jshort visible) {
    for (jint e = 1; e <= pages; ++e) {
      ShortArray* page = cGameMenus::screenElement(s->s_currentScreen, e);
      if (page && page->m_length > kElementVisible) (*page)[kElementVisible] = visible;
    }
  };
  // The live frame draws its pages with paintMapPages(), which is not called here. The pages are
  // made visible for this one painting, so the screen painter draws them, and are hidden again
  // below.
  setPagesVisible(1);
  fillScreen(0);
  paintScreenTwice();
  paintLevelInfo(0);
  setPagesVisible(0);
  // Must be reached on every path once s_drawGraphics has been redirected, or later frames would
  // be drawn into the backdrop instead of the screen. Add no early return above it.
  s->s_drawGraphics = s->s_frameGraphics;
}

// ---- level-map menu ----

void cGameMaps::handleLevelMapMenuState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      cGameSounds::stopSound();
      if (s->s_returnState == STATE_LEVEL_MAP && s->s_backdropGraphics) {
        // The colour's alpha is dropped like every colour's: the snapshot becomes a flat fill.
        s->s_backdropGraphics->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
        s->s_backdropGraphics->setColor(kMenuBackdropColour);
        s->s_backdropGraphics->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
        s->s_drawGraphics = s->s_frameGraphics;
      }
      cGameMenus::openMenuScreen(MENU_LEVEL_MAP_MENU, kLevelMapMenuScreen);
      s->s_openMenuId = MENU_LEVEL_MAP_MENU;
      // The reset entry is disabled at each opening, and the selection switch below has no case
      // for its id.
      cGameMenus::disableOption(kItemReset, 1);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      if (takeBoxResult()) {
        // Only answer 1 carries the question out. With any other answer the box is gone and the
        // menu simply stays open.
        if (s->s_msgAnswer != 1) break;
        // The box's text id tells which question was answered, so a new question needs both an
        // openBox() call below and a case here.
        switch (s->s_msgTextId) {
          case kTextToWorldMap:
            cGameScreens::goLoading(LOAD_LEAVE_LEVEL_MAP, LOAD_WORLD_MAP, STATE_WORLD_MAP);
            break;
          case kTextToMainMenu:
            cGameScreens::goLoading(LOAD_LEAVE_LEVEL_MAP, LOAD_MENUS, STATE_MAIN_MENU);
            break;
          case kTextQuit:
            // Options are saved before the run state is set to -1, as that value is what ends the
            // program after Quit.
            cGame::saveOptions();
            s->s_runState = -1;
            break;
          default:
            break;
        }
        break;
      }
      const jint action = cGameScreens::readListAction();
      if (action == ACTION_BACK) {
        cGameScreens::playMenuSound(SOUND_MENU_BACK);
        cGameScreens::closeToState(STATE_LEVEL_MAP);
      } else if (isSelect(action)) {
        switch (cGameMenus::selectedItem()) {
          case kItemResume:
            cGameScreens::playMenuSound(SOUND_MENU_SELECT);
            cGameScreens::closeToState(STATE_LEVEL_MAP);
            break;
          case kItemOptions:
            cGameScreens::playMenuSound(SOUND_MENU_SELECT);
            setRemembered(MENU_INGAME_OPTIONS, 0);
            cGameScreens::closeToState(STATE_INGAME_OPTIONS);
            break;
          case kItemWorldMap:
            cGameScreens::playMenuSound(SOUND_MENU_SELECT);
            // Opening the box starts no road yet. The load begins in a later update, when
            // takeBoxResult() delivers the answer.
            cGameScreens::openBox(kTextToWorldMap);
            break;
          case kItemToMainMenu:
            cGameScreens::playMenuSound(SOUND_MENU_SELECT);
            cGameScreens::openBox(kTextToMainMenu);
            break;
          case kItemQuit:
            cGameScreens::playMenuSound(SOUND_MENU_SELECT);
            cGameScreens::openBox(kTextQuit);
            break;
          default:
            break;
        }
      }
      if (s->s_repaintAll) s->s_menuSelection = 0;
      cGameMenus::updateMenuScreen();
      break;
    }
    case MSG_PAINT:
      drawBackdrop();
      cGameMenus::paintMenuScreen(0);
      // Set again after each painting, so the menu keeps asking for a new frame as long as it is
      // open.
      s->s_repaintNeeded = 1;
      break;
    case MSG_LEAVE:
      cGameMenus::rememberSelection(MENU_LEVEL_MAP_MENU);
      s->s_returnState = STATE_LEVEL_MAP_MENU;
      cGameMenus::leaveMenuScreen();
      break;
    default:
      break;
  }
}

// ---- character choice ----

void cGameMaps::handleCharacterChoiceState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      cGameSounds::stopSound();
      s->s_previousCharacterChoice = s->s_characterChoice;
      enterMenuState(MENU_CHARACTER_CHOICE, SCREEN_CHOICE);
      // The tapped cell starts out equal to the cursor's cell, so a first tap on that cell already
      // chooses it, while any other cell needs two taps.
      s->s_choiceTapRow = s->s_choiceRow;
      s->s_choiceTapColumn = s->s_choiceColumn;
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      cGameScreens::playMusic(kChoiceMusic);
      break;
    case MSG_UPDATE: {
      if (s->s_repaintAll) cGameScreens::playMusic(kChoiceMusic);
      cGameMenus::updateMenuScreen();
      // Left and top of each cell, row by row: k = 2 is row 1, column 0. With a size of 170 and
      // steps of 200, a gap of 30 keeps the cells apart, so a tap hits one at most.
      static constexpr jint kCells[4][2] = {{56, 134}, {256, 134}, {56, 334}, {256, 334}};
      for (jint k = 0; k < 4; ++k) {
        if (!cGameInput::isTapInRect(kCells[k][0], kCells[k][1], 170, 170)) continue;
        s->s_choiceRow = k / 2;
        s->s_choiceColumn = k % 2;
        if (s->s_choiceRow == s->s_choiceTapRow && s->s_choiceColumn == s->s_choiceTapColumn) {
          s->s_currentAction = ACTION_SELECT;  // a second tap on the same cell chooses it
        } else {
          // A tap on a different cell moves the cursor and remembers the cell, without choosing
          // it.
          s->s_choiceTapRow = s->s_choiceRow;
          s->s_choiceTapColumn = s->s_choiceColumn;
        }
        break;
      }
      const jint action = cGameInput::getReleasedAction();
      // s_choiceRowsUnlocked is the highest open row, not a count: 0 opens row 0 alone. Selecting
      // a locked row does nothing, not even a sound.
      if (isSelect(action) && s->s_choiceRow <= s->s_choiceRowsUnlocked) {
        // The road leads back to where the choice was opened from; a new game, coming from the
        // main menu, goes on to the world map.
        switch (s->s_returnState) {
          case STATE_MAIN_MENU:
          case STATE_WORLD_MAP:
            cGameScreens::loadRoad(LOAD_LEAVE_CHOICE, LOAD_WORLD_MAP, STATE_WORLD_MAP);
            break;
          case STATE_LEVEL_MAP:
            cGameScreens::loadRoad(LOAD_LEAVE_CHOICE, LOAD_LEVEL_MAP, STATE_LEVEL_MAP);
            break;
          case STATE_HUB:
            cGameScreens::loadRoad(LOAD_LEAVE_CHOICE, LOAD_HUB, STATE_HUB);
            break;
          default:
            break;
        }
        cGameScreens::playMenuSound(kFirstCellSound + 2 * s->s_choiceRow + s->s_choiceColumn);
        java_lang_Thread::sleep(20);
        // Row and column are stored before saveProgress(), so the saved game holds the new choice
        // and not the previous one.
        s->s_characterChoice = s->s_choiceRow;
        s->s_characterVariant = s->s_choiceColumn;
        cGame::saveProgress();
      } else if (action == ACTION_BACK) {
        switch (s->s_returnState) {
          case STATE_MAIN_MENU:
            setRemembered(MENU_MAIN, 0);
            cGameScreens::loadRoad(LOAD_LEAVE_CHOICE, LOAD_MENUS, STATE_MAIN_MENU);
            break;
          case STATE_LEVEL_MAP:
            cGameScreens::loadRoad(LOAD_LEAVE_CHOICE, LOAD_LEVEL_MAP, STATE_LEVEL_MAP);
            break;
          case STATE_HUB:
            cGameScreens::loadRoad(LOAD_LEAVE_CHOICE, LOAD_HUB, STATE_HUB);
            break;
          default:
            break;
        }
        cGameScreens::playMenuSound(SOUND_MENU_BACK);
      }
      cGameTransitions::updateMenuTransition(1);
      standardSoftKeys();
      break;
    }
    case MSG_PAINT: {
      fillScreen(0);
      paintScreenTwice();
      const jint title = cGameMenus::paintNextTextElement(-1, -1, cGame::getString(s->s_menuTitleText), 1);
      IntArray* items = s->s_menuItems;
      const jint cell = 2 * s->s_choiceRow + s->s_choiceColumn;
      // The title's return value is passed on to place the cell's name after it. A negative one
      // skips the name, as does a cell without a menu item.
      if (title >= 0 && items && cell >= 0 && cell < items->m_length) {
        cGameMenus::paintNextTextElement(-1, title, cGame::getString((*items)[cell] & kItemIdMask), 1);
      }
      break;
    }
    case MSG_LEAVE:
      cGameMenus::leaveMenuScreen();
      break;
    default:
      break;
  }
}

// ---- hub ----

void cGameMaps::handleHubState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      enterMenuState(MENU_HUB, SCREEN_HUB);
      cGameScreens::startOpeningTransition();
      s->s_repaintNeeded = 1;
      break;
    case MSG_UPDATE: {
      // No box-result step here: the hint list reads s_msgResultPending itself.
      cGameMenus::updateMenuScreen();
      // The index of the spot is also the menu selection, so the order of kHubSpots must match the
      // cases below. The rectangles do not overlap, so stopping at the first hit loses nothing.
      for (jint k = 0; k < 5; ++k) {
        if (cGameInput::isTapInRect(kHubSpots[k][0], kHubSpots[k][1], kHubSpots[k][2], kHubSpots[k][3])) {
          // The touched spot is the selection (the hint list's own update picks the same one).
          s->s_menuSelection = k;
          s->s_currentAction = ACTION_SELECT;
          break;
        }
      }
      const jint action = cGameInput::getReleasedAction();
      bool back = action == ACTION_BACK;
      if (s->s_tutorialMessagesQueued || s->s_tutorialEndRequested) {
        cGameMenus::clearSoftKeys();
        // While hints are running, a Back press is overwritten and a selection is not looked at.
        // The player leaves only when the hints themselves request the end.
        back = s->s_tutorialEndRequested;
      } else if (isSelect(action)) {
        cGameMenus::rememberSelection(MENU_HUB);
        switch (s->s_menuSelection) {
          // The first two spots go through the loading state, while the other three close straight
          // into their paged screens.
          case 0: cGameScreens::loadRoad(LOAD_LEAVE_HUB, LOAD_CHOICE, STATE_CHARACTER_CHOICE); break;
          case 1: cGameScreens::loadRoad(LOAD_LEAVE_HUB, LOAD_TEXT_PAGES, STATE_PAGED_SCREEN_29); break;
          case 2: cGameScreens::closeToState(STATE_PAGED_SCREEN_26); break;
          case 3: cGameScreens::closeToState(STATE_PAGED_SCREEN_25); break;
          case 4: cGameScreens::closeToState(STATE_PAGED_SCREEN_24); break;
          default: break;
        }
        cGameScreens::playMenuSound(SOUND_MENU_SELECT);
        // This branch leaves the update early, so it has to advance the transition itself;
        // otherwise a selection would cost the transition one step.
        cGameTransitions::updateMenuTransition(1);
        break;
      }
      if (back) {
        if (s->s_returnState == STATE_MAIN_MENU) {
          cGameScreens::loadRoad(LOAD_LEAVE_HUB, -1, STATE_MAIN_MENU);
        } else {
          // Any return state other than the main menu leads back to the level map.
          cGameScreens::loadRoad(LOAD_LEAVE_HUB, LOAD_LEVEL_MAP, STATE_LEVEL_MAP);
        }
        cGameScreens::playMenuSound(SOUND_MENU_BACK);
      }
      cGameTransitions::updateMenuTransition(1);
      break;
    }
    case MSG_PAINT:
      fillScreen(0);
      paintScreenTwice();
      break;
    case MSG_LEAVE:
      cGameMenus::leaveMenuScreen();
      // The character choice reads this to return to the hub, both after a choice and on Back.
      s->s_returnState = STATE_HUB;
      break;
    default:
      break;
  }
}

// Registers the handlers of the five map states. It has to run before one of them is entered, as
// the state machine reaches them through these slots.
void cGameMaps::installMaps() {
  setStateHandler(STATE_WORLD_MAP, handleWorldMapState);
  setStateHandler(STATE_LEVEL_MAP, handleLevelSelectState);
  setStateHandler(STATE_LEVEL_MAP_MENU, handleLevelMapMenuState);
  setStateHandler(STATE_CHARACTER_CHOICE, handleCharacterChoiceState);
  setStateHandler(STATE_HUB, handleHubState);
  // The current hooks are copied, one is replaced and the whole set is put back, so hooks that
  // others have installed are kept.
  PlayScreenHooks hooks = playScreenHooks();
  hooks.clearLevelMapPlayers = clearLevelMapPlayers;
  setPlayScreenHooks(hooks);
}
