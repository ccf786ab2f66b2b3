// The world map: the figure walking between the worlds reached (a line walked pixel by pixel at
// 160 px per second), picking a world by touch or keys, the direction marks, the sequence after
// a completed world (completion animation, walk to the new world, the world's hint messages) and
// the pictures of the world and of the paths reached so far.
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

// Moves the map figure through four marker states: at rest, walking, completion and messages.
// initWorldMap chooses the starting state, updateWorldMap advances it once per update, and arrival
// leads to the messages or to rest. The "from" coordinates are the figure's current position and
// change during the walk, while s_mapWorld already names the destination when a walk begins. A
// walk needs its start and target set before startMapWalk, which prepares the line that
// stepMapWalk follows. Positions reach the screen only when copied into the layout's figure
// element.
constexpr jint kWorlds = 8;
constexpr jint kFirstMark = 3;           // elements 3..6: the direction marks up, down, left, right
constexpr jint kWalkPixelsPerSecond = 160;
constexpr jint kFigureAnim = 9;          // 9 + direction: walking and facing
constexpr jint kFigureHeldAnim = 39;
constexpr jint kWorldPictureAnim = 1;    // + world
constexpr jint kCompletionAnim = 20;     // + world
constexpr jint kOverlayAnim = 27;        // + highest world
constexpr jint kHintTextBase = 480;
constexpr jint kIconBoxFont = 3;

StaticClass* st() { return getStatics(); }

// The worlds' nodes are consecutive elements: with a first item of 10, world 3 is element 13. Null
// is returned for a world outside 0 to 7 or an element of another type, so callers need no range
// check of their own.
ShortArray* worldNode(jint world) {
  const jint screen = st()->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  if (!header || world < 0 || world >= kWorlds || (*header)[kHeaderFirstItem] <= 0) return nullptr;
  ShortArray* e = cGameMenus::screenElement(screen, (*header)[kHeaderFirstItem] + world);
  return e && (*e)[0] == LAYOUT_LIST_ITEM ? e : nullptr;
}

// Short i of world's node; -1 when the node or the short is missing.
jint nodeShort(jint world, jint i) {
  ShortArray* e = worldNode(world);
  return e && i < e->m_length ? (*e)[i] : -1;
}

// The type and length are checked before writing, so a layout with another element at this index
// stays untouched.
void setMarkVisible(jint mark, jint visible) {
  ShortArray* e = cGameMenus::screenElement(st()->s_currentScreen, kFirstMark + mark);
  if (e && (*e)[0] == LAYOUT_ANIM && e->m_length > kElementVisible) {
    (*e)[kElementVisible] = (jshort)visible;
  }
}

void hideMarks() {
  for (jint d = 0; d < 4; ++d) setMarkVisible(d, 0);
}

ShortArray* figureElement() {
  const jint screen = st()->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  ShortArray* e = header ? cGameMenus::screenElement(screen, (*header)[kHeaderFigure]) : nullptr;
  return e && (*e)[0] == LAYOUT_FIGURE_ANIM ? e : nullptr;
}

// The layout holds its own copy of the position in shorts 1 and 2, so this has to run after each
// move for the figure to follow.
void copyFigurePosition() {
  StaticClass* s = st();
  if (ShortArray* e = figureElement()) {
    (*e)[1] = (jshort)s->s_worldMapMarkerFromX;
    (*e)[2] = (jshort)s->s_worldMapMarkerFromY;
  }
}

void standAt(jint world) {
  StaticClass* s = st();
  s->s_worldMapMarkerFromX = cGameSprites::getLayoutRectX(world);
  s->s_worldMapMarkerFromY = cGameSprites::getLayoutRectY(world);
}

// Sets only the target. startMapWalk has to follow, or the step values would still belong to the
// previous line.
void walkTo(jint world) {
  StaticClass* s = st();
  s->s_worldMapMarkerToX = cGameSprites::getLayoutRectX(world);
  s->s_worldMapMarkerToY = cGameSprites::getLayoutRectY(world);
}

QXLibPlayer* newWorldMapPlayer() {
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (p) QXLibPlayer::init(p, cGameSprites::spriteAt(kWorldMapSprite), 0, 0);
  return p;
}

void showConfirmKeys() { cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_CONFIRM, 0); }

// Turns an action into one of eight direction slots, several of them reachable by two actions.
// Slot n selects short 7 + n of the current node: action 9 gives slot 2 and so short 9, which
// names the neighbouring world.
jint slotOf(jint action) {
  switch (action) {
    case 7: return 0;
    case 1: case 8: return 1;
    case 9: return 2;
    case 3: case 10: return 3;
    case 4: case 12: return 4;
    case 13: return 5;
    case 2: case 14: return 6;
    case 15: return 7;
    default: return -1;
  }
}

jint signOf(jint v) { return v < 0 ? -1 : 1; }
jint absOf(jint v) { return v < 0 ? -v : v; }

// The hint messages of the world, one box at a time; true while one is open or about to.
bool runMessages() {
  StaticClass* s = st();
  // With s_optionFlag at 0 this block runs on each call and moves the step to the end, so no box
  // opens. With the flag set it runs only after an answer, and the back answer skips the remaining
  // hints.
  if (s->s_msgResultPending || !s->s_optionFlag) {
    const jint answer = s->s_msgAnswer;
    s->s_msgResultPending = 0;
    if (answer == kIconBoxBack || !s->s_optionFlag) s->s_hintStep = s->s_tutorialMessageCount;
  }
  IntArray* texts = s->s_tutorialMessageTexts;
  IntArray* kinds = s->s_tutorialMessageKinds;
  const jint step = s->s_hintStep;
  if (step < s->s_tutorialMessageCount && texts && kinds && step >= 0 && step < texts->m_length &&
      step < kinds->m_length) {
    s->s_transitionPhase = 1;
    // The stored numbers are offsets: text 5 with kind 1 opens text 485 with 0 as the third
    // argument.
    cGameScreens::openIconMessageBox((*texts)[step] + kHintTextBase, kIconBoxFont, (*kinds)[step] - 1, 0);
    s->s_popupOpen = 1;
    // Advanced as the box opens, so the next pass continues with the following hint.
    s->s_hintStep += 1;
    return true;
  }
  s->s_worldMapMarkerState = WORLDMAP_AT_REST;
  // With no world picked yet, the one the figure stands on becomes the pick, so the confirm key
  // and touch input have a world to act on.
  if (s->s_worldMapPickedWorld == -1) {
    showConfirmKeys();
    s->s_worldMapPickedWorld = s->s_mapWorld;
  }
  return false;
}

void updateAtRest() {
  StaticClass* s = st();
  // Cleared on each update, so the pressed marks last only while the pointer stays on a world.
  s->s_worldMapPickedPressed = 0;
  s->s_worldMapOtherPressed = 0;
  IntArray* spots = s->s_worldMapSpots;
  const jint size = s->s_worldMapSpotSize;
  // Touch is read only when the figure stands on the picked world; during a journey over several
  // worlds the spots do not respond.
  if (s->s_worldMapPickedWorld == s->s_mapWorld && spots) {
    // The spots are x and y pairs, world i at 2i and 2i + 1. The loop stops at the highest world
    // reached, so later worlds cannot be tapped.
    for (jint i = 0; i < kWorlds && i <= s->s_highestWorld && 2 * i + 1 < spots->m_length; ++i) {
      const jint x = (*spots)[2 * i];
      const jint y = (*spots)[2 * i + 1];
      const bool picked = i == s->s_worldMapPickedWorld;
      if (cGameInput::isPointerInRect(x, y, size, size)) {
        if (picked) {
          s->s_worldMapPickedPressed = 1;
        } else {
          s->s_worldMapOtherPressed = 1;
          s->s_worldMapOtherPressedWorld = i;
        }
      }
      if (cGameInput::isTapInRect(x, y, size, size)) {
        // Tapping the world the figure stands on confirms it; tapping another only picks it, and
        // the walk starts further down.
        if (picked) s->s_worldMapConfirm = 1;
        else s->s_worldMapPickedWorld = i;
      }
    }
    cGameMaps::setScreenFigureAnim(s->s_currentScreen,
                                   s->s_worldMapPickedPressed ? kFigureHeldAnim : kFigureAnim);
  }
  const jint slot = slotOf(cGameInput::getReleasedAction());
  jint target;
  if (slot < 0) {
    if (s->s_worldMapPickedWorld == s->s_mapWorld) return;
    // The figure goes one world at a time. From world 2 with world 5 picked it walks to 3, comes
    // to rest, and later updates send it on to 4 and 5.
    target = s->s_worldMapPickedWorld > s->s_mapWorld ? s->s_mapWorld + 1 : s->s_mapWorld - 1;
  } else {
    target = nodeShort(s->s_mapWorld, 7 + slot);
  }
  // Also catches the -1 that nodeShort gives for a direction without a neighbour.
  if (target < 0 || target > s->s_highestWorld || target >= kWorlds) return;
  s->s_menuSelection = target;
  s->s_worldMapPreviousWorld = s->s_mapWorld;
  s->s_mapWorld = target;
  // A key moves the pick along with the figure, so the walk ends at this neighbour.
  if (slot >= 0) s->s_worldMapPickedWorld = target;
  walkTo(target);
  cGameMaps::startMapWalk();
  s->s_worldMapMarkerState = WORLDMAP_WALKING;
  cGameMaps::stepMapWalk();
}

}  // namespace

void cGameMaps::initWorldMap() {
  StaticClass* s = st();
  cGameMenus::clearSoftKeys();
  hideMarks();
  s->s_worldMapMarkerState = WORLDMAP_AT_REST;
  s->s_worldMapAutoEnter = 0;
  s->s_worldMapMessagesPending = 0;
  s->s_worldMapConfirm = 0;
  s->s_worldMapWorldPlayer = newWorldMapPlayer();
  s->s_worldMapOverlayPlayer = newWorldMapPlayer();
  if (QXLibPlayer* o = s->s_worldMapOverlayPlayer) o->setAnim(s->s_highestWorld + kOverlayAnim, -1);
  // Coming back from the level map with a world index that differs from the map's world selects
  // the completion sequence.
  if (s->s_returnState == STATE_LEVEL_MAP && s->s_worldIndex != s->s_mapWorld && s->s_mapWorld >= 0) {
    // The world's last level was won: its completion, then the walk to the new world.
    s->s_menuSelection = s->s_mapWorld;
    standAt(s->s_mapWorld);
    s->s_worldMapMarkerState = WORLDMAP_COMPLETION;
    s->s_hintStep = 0;
    s->s_worldMapMessagesPending = 1;
    s->s_worldMapAutoEnter = 1;
    // Played once, as updateWorldMap waits for this animation to end before it starts the walk.
    if (QXLibPlayer* o = s->s_worldMapOverlayPlayer) o->setAnim(s->s_mapWorld + kCompletionAnim, 1);
    s->s_worldMapPickedWorld = s->s_worldIndex;
  } else if (s->s_mapWorld == -1) {
    // A new game: in from the left edge to world 0.
    s->s_worldMapMarkerFromX = -60;
    // The start lies at world 0's own height, so the line is level and the figure walks in facing
    // right.
    s->s_worldMapMarkerFromY = cGameSprites::getLayoutRectY(0);
    s->s_menuSelection = 0;
    s->s_mapWorld = 0;
    walkTo(0);
    s->s_hintStep = 0;
    s->s_worldMapMessagesPending = 1;
    startMapWalk();
    cGame::saveProgress();
    s->s_worldMapMarkerState = WORLDMAP_WALKING;
  } else {
    showWorldMapPaths();
    if (s->s_worldMapPickedWorld == s->s_mapWorld) showConfirmKeys();
    s->s_worldMapMarkerState = WORLDMAP_AT_REST;
    // Has to run before s_worldMapPreviousWorld is overwritten below, because the facing depends
    // on which world the figure came from.
    updateMapFigureAnim();
    s->s_menuSelection = s->s_mapWorld;
    s->s_worldMapPreviousWorld = s->s_mapWorld;
    standAt(s->s_mapWorld);
  }
  copyFigurePosition();
}

void cGameMaps::updateWorldMap() {
  StaticClass* s = st();
  if (QXLibPlayer* o = s->s_worldMapOverlayPlayer) o->update(s->s_frameMs);
  if (QXLibPlayer* w = s->s_worldMapWorldPlayer) w->update(s->s_frameMs);
  copyFigurePosition();
  // When no hint is left, runMessages sets the state to rest and returns false, so the rest
  // handling runs in this same update.
  if (s->s_worldMapMarkerState == WORLDMAP_MESSAGES && runMessages()) return;
  if (s->s_worldMapMarkerState == WORLDMAP_AT_REST) updateAtRest();
  // Tested after the rest handling, so a walk begun there also reaches this branch in the same
  // update.
  if (s->s_worldMapMarkerState == WORLDMAP_WALKING) {
    stepMapWalk();
  } else if (s->s_worldMapMarkerState == WORLDMAP_COMPLETION) {
    QXLibPlayer* o = s->s_worldMapOverlayPlayer;
    // Waits for the completion animation. A missing player or an animation that cannot play does
    // not hold up the walk.
    if (o && o->hasPlayableAnim() && !o->m_ended) return;
    s->s_mapWorld += 1;
    walkTo(s->s_mapWorld);
    startMapWalk();
    if (o) o->setAnim(s->s_highestWorld + kOverlayAnim, -1);
    s->s_worldMapMarkerState = WORLDMAP_WALKING;
  }
  copyFigurePosition();
}

// Prepares an integer line walk (Bresenham) along the longer axis. For dx 10 and dy 4 the straight
// term is 8, the diagonal term -12 and the starting error -2, so the first step moves x alone, the
// second moves both, and after ten steps y has moved 4.
void cGameMaps::startMapWalk() {
  StaticClass* s = st();
  const jint dx = s->s_worldMapMarkerToX - s->s_worldMapMarkerFromX;
  const jint dy = s->s_worldMapMarkerToY - s->s_worldMapMarkerFromY;
  const bool steep = absOf(dx) < absOf(dy);
  // Directions are 0 up, 1 down, 2 left and 3 right, in the same order as the marks. Equal
  // distances on both axes count as horizontal.
  const jint d = steep ? (dy < 0 ? 0 : 1) : (dx > 0 ? 3 : 2);
  setScreenFigureAnim(s->s_currentScreen, kFigureAnim + d);
  const jint major = steep ? dy : dx;
  const jint minor = steep ? dx : dy;
  s->s_walkSteep = steep;
  s->s_walkMajorStep = signOf(major);
  s->s_walkMinorStep = signOf(minor);
  s->s_walkMajorDelta = absOf(major);
  s->s_walkMinorDelta = absOf(minor);
  s->s_walkErrorStraight = 2 * s->s_walkMinorDelta;
  s->s_walkErrorDiagonal = 2 * s->s_walkMinorDelta - 2 * s->s_walkMajorDelta;
  s->s_walkError = 2 * s->s_walkMinorDelta - s->s_walkMajorDelta;
  // Keys and marks stay away during the walk; stepMapWalk brings back those that apply on arrival.
  cGameMenus::clearSoftKeys();
  hideMarks();
}

void cGameMaps::stepMapWalk() {
  StaticClass* s = st();
  // One step is one pixel on the longer axis. A frame of 40 ms gives 6 steps, as the division
  // drops the fraction; a frame of 6 ms gives none.
  const jint steps = jdiv(s->s_frameMs * kWalkPixelsPerSecond, 1000);
  // References to the statics, so each step moves the stored position itself.
  jint& x = s->s_worldMapMarkerFromX;
  jint& y = s->s_worldMapMarkerFromY;
  const jint endX = s->s_worldMapMarkerToX;
  const jint endY = s->s_worldMapMarkerToY;
  // Tested before the loop, so a walk of zero length arrives even in a frame without steps.
  bool arrived = x == endX && y == endY;
  for (jint i = 0; i < steps && !arrived; ++i) {
    jint& majorC = s->s_walkSteep ? y : x;
    jint& minorC = s->s_walkSteep ? x : y;
    const jint majorEnd = s->s_walkSteep ? endY : endX;
    const jint minorEnd = s->s_walkSteep ? endX : endY;
    if (majorC != majorEnd) majorC += s->s_walkMajorStep;
    if (s->s_walkError > 0) {
      if (minorC != minorEnd) minorC += s->s_walkMinorStep;
      s->s_walkError += s->s_walkErrorDiagonal;
    } else {
      s->s_walkError += s->s_walkErrorStraight;
    }
    // The line ends on its end point; should rounding leave the minor coordinate short there,
    // the figure is put on it.
    if (majorC == majorEnd) minorC = minorEnd;
    arrived = x == endX && y == endY;
  }
  copyFigurePosition();
  if (!arrived) return;
  showWorldMapPaths();
  if (s->s_worldMapPickedWorld == s->s_mapWorld) showConfirmKeys();
  // Hints are shown only after an arrival for which initWorldMap set the pending flag.
  s->s_worldMapMarkerState = s->s_worldMapMessagesPending == 1 ? WORLDMAP_MESSAGES : WORLDMAP_AT_REST;
  updateMapFigureAnim();
}

// Short 5 of a node is the direction to the previous world and short 6 to the next. Coming from a
// higher world the figure faces the previous one, otherwise the next, so it looks onward along its
// way.
void cGameMaps::updateMapFigureAnim() {
  StaticClass* s = st();
  jint d = s->s_worldMapPreviousWorld > s->s_mapWorld ? nodeShort(s->s_mapWorld, 5)
                                                     : nodeShort(s->s_mapWorld, 6);
  // A node without a usable direction falls back to up for world 0 and down for the others,
  // animations 9 and 10.
  if (d < 0 || d > 3) d = s->s_mapWorld == 0 ? 0 : 1;
  setScreenFigureAnim(s->s_currentScreen, kFigureAnim + d);
}

void cGameMaps::setScreenFigureAnim(jint screen, jint anim) {
  StaticClass* s = st();
  ShortArray* header = cGameMenus::screenHeader(screen);
  ShortArray* e = header ? cGameMenus::screenElement(screen, (*header)[kHeaderFigure]) : nullptr;
  ObjectArray* players = s->s_layoutPlayers;
  const jint slot = cGameMenus::param(e, kElementSlot);
  if (!e || !players || slot < 0 || slot >= players->m_length) return;
  QXLibPlayer* p = static_cast<QXLibPlayer*>((*players)[slot]);
  // Setting the animation only when it differs keeps it running, since updateAtRest asks for the
  // same one on successive updates.
  if (p && p->m_anim != anim) p->setAnim(anim, -1);
}

void cGameMaps::showWorldMapPaths() {
  StaticClass* s = st();
  const jint toNext = nodeShort(s->s_mapWorld, 6);
  const jint toPrevious = nodeShort(s->s_mapWorld, 5);
  // The way onward is marked only when the next world has been reached. This method only shows
  // marks, so it relies on hideMarks having cleared the old ones.
  if (toNext >= 0 && toNext < 4 && s->s_mapWorld < s->s_highestWorld) setMarkVisible(toNext, 1);
  if (toPrevious >= 0 && toPrevious < 4) setMarkVisible(toPrevious, 1);
}

void cGameMaps::paintWorldMapPlayers() {
  StaticClass* s = st();
  QXLibPlayer* w = s->s_worldMapWorldPlayer;
  ASprite* sp = cGameSprites::spriteAt(kWorldMapSprite);
  // The world's picture appears only at rest, so it is gone during walks, hints and the
  // completion.
  if (s->s_worldMapMarkerState == WORLDMAP_AT_REST && s->s_mapWorld >= 0 && w && sp) {
    IntArray* r = s->s_rectScratch;
    // The scratch rectangle is shared and replaced if it is missing or too short for four values.
    if (!r || r->m_length < 4) r = s->s_rectScratch = newIntArray(4);
    w->setAnim(s->s_mapWorld + kWorldPictureAnim, -1);
    if (r) {
      sp->getFrameRect(0, s->s_mapWorld, r, 0);
      w->m_x = (*r)[0];
      w->m_y = (*r)[1];
    }
    w->render();
  }
  // Painted in each state and after the world picture, so it lies on top of it.
  if (QXLibPlayer* o = s->s_worldMapOverlayPlayer) o->render();
}
