// The main menu (the carousel on screen 1 over the animated backdrop, with its arrows and the
// walking mascot) and the extra menu, and the installation of the menus' handlers and services.
#include "game/framework/cgame.h"
#include "game/framework/navigation.h"
#include "game/framework/state_machine.h"
#include "game/screens/hud.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/menu_transition.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Runs the main menu and the extra menu as two handlers driven by enter, update, paint and leave
// messages. Entering opens the screen, creates its players and starts the opening movement; an
// update turns the player's action into a closing transition, a load, a direct state change or a
// message box. A box's answer comes back in a later update through s_msgResultPending, with
// s_msgTextId telling which question it belongs to. The handlers share their state through the
// statics, and s_returnState tells one menu where the player came from. installMenus has to run
// before either state can be reached.
constexpr jint kMainScreen = 1;
constexpr jint kCharacterPackConstant = 66;
constexpr jint SOUND_BACK = 13;
constexpr jint SOUND_SELECT = 14;
constexpr jint MUSIC_MENU = 0;
constexpr jint kMascotMinX = 40;
constexpr jint kMascotMaxX = 300;
constexpr jint kQuitQuestion = 39;

// ---- the roads out of a menu state ----

void go(jint state) {
  StaticClass* s = getStatics();
  // Asks for the change directly, without the closing transition that closeTo requests.
  s->s_nextState = state;
  s->s_stateChangePending = 1;
}
// Only records the target: the state changes when the pending transition has been played, so the
// menu can swing out first.
void closeTo(jint state) {
  StaticClass* s = getStatics();
  s->s_pendingTransition = TRANSITION_TARGET_STATE;
  s->s_targetState = state;
}
void load(jint first, jint second, jint state) { cGameScreens::loadRoad(first, second, state); }
void box(jint textId) {
  cGameScreens::openBox(textId);
}
void notice(jint textId) {
  cGameScreens::openNoticeBox(textId);
  // While this is set, the extra menu paints its backdrop without the menu screen.
  getStatics()->s_popupOpen = 1;
}
void sound(jint id) {
  if (getStatics()->s_soundOn) cGameSounds::playSound(id, 1);
}
void music() {
  if (getStatics()->s_musicOn) cGameSounds::playSound(MUSIC_MENU, 1);
}
void startOpening() {
  StaticClass* s = getStatics();
  s->s_transitionPhase = 1;
  s->s_transitionTime = 0;
  s->s_repaintNeeded = 1;
}
// The action of a list menu in this frame (-1 none).
jint listAction() {
  StaticClass* s = getStatics();
  // Runs first, so that a tap on a row can count as an action in this same update.
  cGameInput::selectListRowByTap();
  if (s->s_currentAction != ACTION_NONE) {
    s->s_actionTaken = 1;
    return s->s_currentAction;
  }
  // A released key counts only in phase 0, so keys are ignored while the menu is still swinging.
  // An action already in s_currentAction is taken in any phase.
  return s->s_transitionPhase == 0 ? cGameInput::getReleasedAction() : -1;
}
bool isSelect(jint a) { return a == ACTION_SOFT_LEFT || a == 5 || a == ACTION_SELECT; }

void createMenuBackdrop() {
  cGameScreens::createMenuBackdropPlayer();
}

void clearScreen() {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
  g->setColor(0);
  g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
  // Without a backdrop player the screen simply stays black.
  QXLibPlayer* b = s->s_menuBackdropPlayer;
  if (b) b->m_x = 0, b->m_y = 0, b->render();
}

// Returns null when the player cannot be created, which is why the painting code tests each
// pointer.
QXLibPlayer* newLoopingPlayer(jint slot, jint anim) {
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (!p) return nullptr;
  QXLibPlayer::init(p, cGameSprites::spriteAt(slot), 0, 0);
  p->setAnim(anim, -1);
  return p;
}

// The character choice: the group and screen players of the choice grid, then its state.
void toCharacterChoice() {
  cGameMenus::createGroupPlayers(3);
  cGameMenus::createScreenPlayers(11);
  go(STATE_CHARACTER_CHOICE);
}

void reloadCharacterSprites() {
  StaticClass* s = getStatics();
  cGame::openPack(getConstString(kCharacterPackConstant));
  const bool first = s->s_characterChoice == 0;
  static constexpr jint kSlots[3] = {17, 16, 15};
  // Each character has three pack entries, matched by position with kSlots: slot 16 takes entry 0
  // for character 0 and entry 3 otherwise.
  const jint entries[3] = {first ? 1 : 4, first ? 0 : 3, first ? 2 : 5};
  for (jint i = 0; i < 3; ++i) {
    // Palette mask 1, module images built, raw data dropped, as the start-up load does.
    ASprite* sp = ASprite::createFromPackEntry(entries[i], 1, 0, 0, 1, 1, nullptr);
    ObjectArray* table = getStatics()->s_sprites;
    // An entry that fails to load leaves the sprite already in that slot in place.
    if (sp && table && kSlots[i] < table->m_length) (*table)[kSlots[i]] = sp;
  }
  cGame::closeResourceStream();
}

// Gives a value that is never negative, so the modulo tests of the mascot work: -7 becomes 7. The
// smallest jint has no positive counterpart and becomes 0. Without a generator the result is 0,
// which passes each of those tests.
jint randomValue() {
  StaticClass* s = getStatics();
  const jint v = s->s_random ? java_util_Random::nextInt(s->s_random) : 0;
  return v == (jint)0x80000000 ? 0 : (v < 0 ? -v : v);
}

}  // namespace

void cGameMenus::createMainMenuPlayers() {
  StaticClass* s = getStatics();
  s->s_menuMascotPlayer = newLoopingPlayer(kMascotSprite, 4);
  IntArray* rect = newIntArray(4);
  // If the element has no rectangle, the arrow keeps the position it had.
  if (rect && getTextElementRect(-1, rect) >= 0) {
    const jint x = (*rect)[0];
    const jint y = (*rect)[1] + (*rect)[3] / 2;
    IntArray* arrow = newIntArray(4);
    ASprite* sp = cGameSprites::spriteAt(kMenuArrowSprite);
    if (arrow && sp) sp->getAFrameRect(2, 0, 0, arrow, 0, 1);
    s->s_arrowLeftX = x;
    // The arrow sits one arrow height below the middle of the element: with a top of 200, a height
    // of 60 and an arrow 20 high, that is 230 + 20 = 250.
    s->s_arrowLeftY = y + (arrow ? (*arrow)[3] : 0);
  }
  s->s_menuArrowPlayerA = newLoopingPlayer(kMenuArrowSprite, 16);
  s->s_menuArrowPlayerB = newLoopingPlayer(kMenuArrowSprite, 1);
}

void cGameMenus::updateMenuMascot() {
  StaticClass* s = getStatics();
  QXLibPlayer* p = s->s_menuMascotPlayer;
  if (s->s_mascotWalking == 1) {
    // The speed is in pixels per second. At 40 ms a frame, speed 50 gives 2 pixels; speed 20 gives
    // 0, because the division drops the fraction.
    const jint dx = s->s_mascotDirection * s->s_frameMs * s->s_mascotSpeed / 1000;
    if (p) p->setAnim(s->s_mascotDirection != -1 ? 4 : 3, -1);
    // A chance of about one in 20 per update to stop; the step already worked out is still taken.
    if (randomValue() % 20 == 0) s->s_mascotWalking = 0;
    const jint nx = s->s_mascotX + dx;
    // A step that would leave the range 40 to 300 is dropped and only the direction turns. From
    // 299, a step of 2 would reach 301, so the mascot stays at 299 and walks back from the next
    // step on.
    if (nx < kMascotMinX || nx > kMascotMaxX) s->s_mascotDirection = -s->s_mascotDirection;
    else s->s_mascotX = nx;
  } else if (s->s_mascotWalking == 0) {
    // Asked for only when the player is not yet on it, not on every update of the pause.
    if (p && p->m_anim != 5) p->setAnim(5, -1);
    // About one update in 10 ends the pause, and one in five of those also turns the mascot round.
    if (randomValue() % 10 == 0) {
      s->s_mascotWalking = 1;
      if (randomValue() % 5 == 0) s->s_mascotDirection = -s->s_mascotDirection;
    }
  }
  if (p) p->update(s->s_frameMs);
}

void cGameMenus::handleMainMenuState(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER:
      openMenuScreen(MENU_MAIN, kMainScreen);
      createMainMenuPlayers();
      createMenuBackdrop();
      clearSoftKeys();
      // Sets phase 1, which makes listAction ignore released keys until the opening is over.
      startOpening();
      music();
      break;
    case MSG_UPDATE: {
      // An answer takes up the whole update: the break below keeps the list from being read in it.
      // Phase 1 at time 0 swings the menu in again.
      if (s->s_msgResultPending) {
        s->s_msgResultPending = 0;
        s->s_transitionPhase = 1;
        s->s_transitionTime = 0;
        const bool yes = s->s_msgAnswer == 1;
        if (s->s_msgTextId == kQuitQuestion && yes) {
          // The options are saved before the run state ends the program.
          cGame::saveOptions();
          s->s_runState = -1;
        } else if (s->s_msgTextId == TEXT_MENU_BOX_206) {
          leaveMenuScreen();
          openMenuScreen(MENU_MAIN, kMainScreen);
        } else if (s->s_msgTextId == TEXT_RESET_QUESTION && yes) {
          // Remembered because the reset can change the choice; the sprites are reloaded only if
          // it did.
          const jint before = s->s_characterChoice;
          cGame::resetProgress();
          cGame::saveProgress();
          if (s->s_characterChoice != before) reloadCharacterSprites();
          // The reset takes two boxes. Closing this notice brings its text id back to this chain,
          // and any answer then leads to the character choice.
          notice(TEXT_RESET_NOTICE);
        } else if (s->s_msgTextId == TEXT_RESET_NOTICE) {
          toCharacterChoice();
        }
        break;
      }
      const jint action = listAction();
      if (isSelect(action)) {
        switch (selectedItem()) {
          case ITEM_CONTINUE: sound(SOUND_SELECT); load(10, -1, STATE_WORLD_MAP); break;
          case ITEM_NEW_GAME:
            sound(SOUND_SELECT);
            // With no saved map, s_mapWorld is -1 and there is nothing to lose, so the question is
            // skipped.
            if (s->s_mapWorld != -1) box(TEXT_RESET_QUESTION);
            else toCharacterChoice();
            break;
          case ITEM_EXTRA: sound(SOUND_SELECT); closeTo(STATE_EXTRA_MENU); break;
          case ITEM_OPTIONS:
            sound(SOUND_SELECT);
            // The options menu opens on its first row each time it is entered from here; the
            // length check guards against a shorter array.
            if (s->s_menuLastSelection && MENU_OPTIONS < s->s_menuLastSelection->m_length) {
              (*s->s_menuLastSelection)[MENU_OPTIONS] = 0;
            }
            closeTo(STATE_OPTIONS);
            break;
          case ITEM_LEVEL_GRID: sound(SOUND_SELECT); closeTo(STATE_LEVEL_GRID); break;
          case ITEM_QUIT: sound(SOUND_SELECT); box(kQuitQuestion); break;
          default: break;
        }
      }
      updateMenuScreen();
      updateMenuMascot();
      cGameTransitions::updateMenuArrowButtons();
      break;
    }
    case MSG_PAINT: {
      clearScreen();
      // Cleared but not tested here: this menu paints on every paint message, unlike the extra
      // menu.
      s->s_repaintNeeded = 0;
      paintMenuScreen(0);
      if (s->s_carouselRingVisible == 1) {
        if (QXLibPlayer* a = s->s_menuArrowPlayerA) a->m_x = s->s_arrowLeftX, a->m_y = s->s_arrowLeftY, a->render();
        if (QXLibPlayer* b = s->s_menuArrowPlayerB) b->m_x = s->s_arrowRightX, b->m_y = s->s_arrowRightY, b->render();
      }
      if (QXLibPlayer* m = s->s_menuMascotPlayer) m->m_x = s->s_mascotX, m->m_y = s->s_mascotY, m->render();
      break;
    }
    case MSG_LEAVE:
      // Lets the extra menu see that it was entered from here and start on its first row.
      s->s_returnState = STATE_MAIN_MENU;
      leaveMenuScreen();
      // Entering creates these players anew, and the paint skips those that are null.
      s->s_menuMascotPlayer = nullptr;
      s->s_menuArrowPlayerA = nullptr;
      s->s_menuArrowPlayerB = nullptr;
      s->s_menuBackdropPlayer = nullptr;
      rememberSelection(MENU_MAIN);
      break;
    case MSG_RESUME:
      // Stopped first, so the menu music starts afresh if it is switched on.
      cGameSounds::stopSound();
      music();
      break;
    default:
      break;
  }
}

void cGameMenus::handleState27Menu(jint msg) {
  StaticClass* s = getStatics();
  switch (msg) {
    case MSG_ENTER:
      // Coming from the main menu starts on row 0; coming back from another screen keeps the
      // remembered row. This has to be settled before the screen is opened.
      if (s->s_returnState == STATE_MAIN_MENU && s->s_menuLastSelection &&
          MENU_EXTRA < s->s_menuLastSelection->m_length) {
        (*s->s_menuLastSelection)[MENU_EXTRA] = 0;
      }
      openMenuScreen(MENU_EXTRA, kMainScreen);
      createMenuBackdrop();
      clearSoftKeys();
      startOpening();
      break;
    case MSG_UPDATE: {
      // No box asks for a decision here, so its end only swings the menu in again.
      if (s->s_msgResultPending) {
        s->s_msgResultPending = 0;
        s->s_transitionPhase = 1;
        s->s_transitionTime = 0;
        break;
      }
      // Runs before the action is read, the reverse of the main menu's order, so a choice uses the
      // selection this update leaves behind.
      updateMenuScreen();
      const jint action = listAction();
      if (action == ACTION_BACK) {
        sound(SOUND_BACK);
        closeTo(STATE_MAIN_MENU);
      } else if (isSelect(action)) {
        switch (selectedItem()) {
          // The four loads of this menu share the first target 25 and differ in the second target
          // and the state they end in.
          case ITEM_STATISTICS: sound(SOUND_SELECT); load(25, 14, STATE_PAGED_SCREEN_26); break;
          case ITEM_AWARDS: sound(SOUND_SELECT); load(25, 13, STATE_PAGED_SCREEN_24); break;
          case ITEM_BONUS_LEVEL:
            // World and level are set before the load begins, since getMaxRampValue reads them
            // when the loading state picks a tip page.
            s->s_worldIndex = 11;
            s->s_levelIndex = 0;
            s->s_levelChosenFlag = 0;  // not started from the level map
            sound(SOUND_SELECT);
            load(25, 2, STATE_PLAY);
            break;
          case ITEM_EXTRA_LEVELS: sound(SOUND_SELECT); load(25, 8, STATE_EXTRA_LEVELS); break;
          default: break;
        }
      }
      break;
    }
    case MSG_PAINT:
      if (!s->s_repaintNeeded && !s->s_repaintAll) break;
      clearScreen();
      if (!s->s_popupOpen) paintMenuScreen(-1);
      // Raised again after painting, so the next paint message is not skipped and the backdrop
      // keeps moving.
      s->s_repaintNeeded = 1;
      break;
    case MSG_LEAVE:
      rememberSelection(MENU_EXTRA);
      s->s_returnState = STATE_EXTRA_MENU;
      s->s_menuBackdropPlayer = nullptr;
      leaveMenuScreen();
      break;
    default:
      break;
  }
}

void cGameMenus::installMenus() {
  setStateHandler(STATE_MAIN_MENU, handleMainMenuState);
  setStateHandler(STATE_EXTRA_MENU, handleState27Menu);
  // Hands the menu screen code its helpers as function pointers.
  MenuScreenServices m;
  m.clearSoftKeys = clearSoftKeys;
  m.setSoftKeys = setSoftKeys;
  m.snapCarouselRotation = snapCarouselRotation;
  m.updateCarouselRing = updateCarouselRing;
  m.getCarouselItemRect = getCarouselItemRect;
  m.paintNextTextElement = paintNextTextElement;
  m.computedStatistic = cGameAwards::computedStatistic;
  setMenuScreenServices(m);
  // The bars after the paint; the message boxes' own services join this table when installed.
  ScreenServices bars;
  // Only the two bar entries are filled in; the others keep their defaults.
  bars.updateSoftKeys = updateSoftKeys;
  bars.updateMessageBoxSoftKeys = updateMessageBoxSoftKeys;
  setScreenServices(bars);
}
