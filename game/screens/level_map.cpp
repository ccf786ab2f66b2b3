// The level map of one world: set-up, the figure's walk from node to node (keys, node taps and
// the arrow buttons), the walk in from and out over the map's edges, the camera, the path-reveal
// mode after a won level, and the node and figure animations.
#include "game/framework/cgame.h"
#include "game/framework/progress.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Runs the map as a small state machine on s_mapCursorMove: at rest, walking, continue and reveal,
// with one state handled per frame by updateLevelMap. initLevelMap has to come first; it picks the
// world, the node and the starting state from the saved progress. The figure's position and
// destination are map pixels with 8 fractional bits, while players are placed in whole screen
// pixels after subtracting the camera. All of this lives in statics, and some of them, such as the
// move direction, carry over from one world's map to the next and decide over which edge the
// figure enters.
constexpr jint kFixedShift = 8;
constexpr jint kFixedHalf = 128;
constexpr jint kEdgeMargin = 60;        // px beyond the map edge where walks start and end
constexpr jint kNearNode = 70;          // px: a node reacts to the figure within this distance
constexpr jint kSoundWalk = 32;
constexpr jint kSoundArrive = 33;
constexpr jint kNodeZeroAnim = 30;
constexpr jint kRevealSlots = 2;        // the dot arrays of the reveal hold two paths

StaticClass* st() { return getStatics(); }

// Adding half a pixel before the shift rounds to the nearest one: 384, which is 1.5 px, gives 512
// >> 8 = 2, and 350 gives 478 >> 8 = 1.
jint px(jint fixed) { return jshr(jadd(fixed, kFixedHalf), kFixedShift); }

jint absValue(jint v) { return v < 0 ? -v : v; }

QXLibPlayer* nodePlayer(jint node) {
  ObjectArray* players = st()->s_levelNodePlayers;
  if (!players || node < 0 || node >= players->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*players)[node]);
}

// A node outside the table reports -2, a value that canFollow refuses in both directions, so
// missing data closes a node.
jint statusOf(jint node) {
  IntArray* row = cGame::levelStatusRow(st()->s_mapWorld);
  if (!row || node < 0 || node >= row->m_length) return -2;
  return (*row)[node];
}

void setStatus(jint node, jint value) {
  IntArray* row = cGame::levelStatusRow(st()->s_mapWorld);
  if (row && node >= 0 && node < row->m_length) (*row)[node] = value;
}

void setProgress(jint world, jint value) {
  IntArray* p = st()->s_worldProgress;
  if (p && world >= 0 && world < p->m_length) (*p)[world] = value;
}

// A world outside the table reports -2, which initLevelMap treats like a world not yet entered.
jint progressOf(jint world) {
  IntArray* p = st()->s_worldProgress;
  if (!p || world < 0 || world >= p->m_length) return -2;
  return (*p)[world];
}

bool isNode(jint v) { return v >= 0 && v < LEVEL_NODE_COUNT; }

// The point kEdgeMargin beyond the map edge on side, from (x, y) in map pixels.
void beyondEdge(jint side, jint* x, jint* y) {
  switch (side) {
    // Only the coordinate across the edge changes, so the walk runs straight over it. On a map 480
    // px wide, side 3 gives x = 540 and keeps y. A side outside 0 to 3 leaves the point where it
    // is.
    case 0: *y = -kEdgeMargin; break;
    case 1: *y = cGameMaps::getMapHeight() + kEdgeMargin; break;
    case 2: *x = -kEdgeMargin; break;
    case 3: *x = cGameMaps::getMapWidth() + kEdgeMargin; break;
    default: break;
  }
}

// Sides are paired as top 0 with bottom 1 and left 2 with right 3. An unknown side answers 1, the
// same default direction the figure animations use.
jint oppositeSide(jint side) {
  static constexpr jint kOpposite[4] = {1, 0, 3, 2};
  return side >= 0 && side < 4 ? kOpposite[side] : 1;
}

void placeFigure() {
  StaticClass* s = st();
  // Needs the camera of the same frame, so it runs after centerMapCamera; otherwise the figure
  // would be offset by the last camera movement.
  if (QXLibPlayer* f = s->s_mapFigurePlayer) {
    f->m_x = px(s->s_mapCursorX) - s->s_mapCameraX;
    f->m_y = px(s->s_mapCursorY) - s->s_mapCameraY;
  }
}

void setDestinationToNode(jint node) {
  StaticClass* s = st();
  s->s_mapCursorDestX = jshl(cGameMaps::getElementX(node), kFixedShift);
  s->s_mapCursorDestY = jshl(cGameMaps::getElementY(node), kFixedShift);
}

IntArray* ensureIntArray(IntArray*& field, jint length) {
  // The field is taken by reference, so the new array is stored in the static itself. Growing
  // replaces the array and does not copy the old contents.
  if (!field || field->m_length < length) field = newIntArray(length);
  return field;
}

void setAt(IntArray* a, jint i, jint v) {
  if (a && i >= 0 && i < a->m_length) (*a)[i] = v;
}

jint at(IntArray* a, jint i, jint fallback) {
  return a && i >= 0 && i < a->m_length ? (*a)[i] : fallback;
}

// One step of the walk on one axis: toward the destination, stopping on it.
jint stepToward(jint from, jint to, jint step) {
  // A step that would pass the destination ends on it: from 100 toward 130 by 50 gives 130.
  // updateWalking relies on that, since it tests for arrival by equality. A negative step also
  // lands on the destination.
  if (from < to) return from + step > to || from + step < from ? to : from + step;
  if (from > to) return from - step < to || from - step > from ? to : from - step;
  return from;
}

// The node an arrow press or direction key asks the figure to walk toward.
void followLink(jint d) {
  StaticClass* s = st();
  const jint v = cGameMaps::getElementLink(s->s_mapSelectedLevel, d);
  // Links that are absent or closed stop here, before any sound or state change, so a key press
  // toward them has no effect.
  if (!cGameMaps::canFollow(v)) return;
  cGameScreens::playMenuSound(kSoundWalk);
  cGameMenus::clearSoftKeys();
  if (v == NODE_PREVIOUS_WORLD) {
    // The direction has to be set before walkOutOfLevelMap, which picks the edge by it. Direction
    // 1 together with progress on the last node makes the previous world's set-up bring the figure
    // in over its far edge.
    s->s_mapMoveDirection = 1;
    s->s_worldIndex = s->s_mapWorld - 1;
    setProgress(s->s_worldIndex, LEVEL_NODE_COUNT - 1);
    cGameMaps::walkOutOfLevelMap(0);
    s->s_mapPhase = MAP_PHASE_LEAVING;
    s->s_mapCursorMove = MAP_WALKING;
  } else if (v == NODE_NEXT_WORLD) {
    s->s_mapMoveDirection = -1;
    s->s_worldIndex = s->s_mapWorld + 1;
    // With progress -1 the next world's initLevelMap finds no node to stand on and walks the
    // figure in toward node 0.
    setProgress(s->s_worldIndex, -1);
    s->s_mapCursorMove = MAP_WALKING;
    cGameMaps::walkOutOfLevelMap(0);
    s->s_mapPhase = MAP_PHASE_LEAVING;
  } else {
    s->s_mapCursorTarget = v;
    // 1 means going back to a lower node and -1 going forward. From node 4, node 3 gives 1 and
    // node 5 gives -1.
    s->s_mapMoveDirection = v <= s->s_mapSelectedLevel ? 1 : -1;
    setDestinationToNode(v);
    cGameMaps::setMapFigureWalkAnim(d);
    s->s_mapCursorMove = MAP_WALKING;
  }
}

// Keys, a touch on the selected node and the four arrows are all read here. Directions are 0 up, 1
// down, 2 left and 3 right, the same order as a node's links.
void updateAtRest(jint action) {
  StaticClass* s = st();
  jint direction = -1;
  switch (action) {
    case 1: case 8: direction = 0; break;
    case 2: case 14: direction = 1; break;
    case 3: case 10: direction = 2; break;
    case 4: case 12: direction = 3; break;
    default: break;
  }
  const jint selected = s->s_mapSelectedLevel;
  IntArray* pos = s->s_mapNodePositions;
  s->s_mapSelectedNodeHeld = 0;
  for (jint i = 0; i < LEVEL_NODE_COUNT && pos && 2 * i + 1 < pos->m_length; ++i) {
    const jint x = (*pos)[2 * i] - s->s_mapCameraX;
    const jint y = (*pos)[2 * i + 1] - s->s_mapCameraY;
    // Only the node the figure stands on reacts to touch; other nodes are reached through the
    // arrows or keys.
    if (i != selected) continue;
    if (cGameInput::isPointerInRect(x, y, s->s_mapNodeWidth, s->s_mapNodeHeight)) {
      s->s_mapSelectedNodeHeld = 1;
    }
    if (cGameInput::isTapInRect(x, y, s->s_mapNodeWidth, s->s_mapNodeHeight)) {
      // The tap is turned into a select action for whoever reads s_currentAction. Returning here
      // leaves the arrow flags as they were in the frame before.
      s->s_currentAction = ACTION_SELECT;
      return;
    }
  }
  IntArray* shown = ensureIntArray(s->s_mapArrowShown, 4);
  IntArray* pressed = ensureIntArray(s->s_mapArrowPressed, 4);
  // Cleared before the tests below, so a figure on no node shows no arrows.
  for (jint d = 0; d < 4; ++d) {
    setAt(shown, d, 0);
    setAt(pressed, d, 0);
  }
  s->s_mapArrowNode = selected;
  if (!isNode(selected) || !pos || 2 * selected + 1 >= pos->m_length) return;
  const jint cx = (*pos)[2 * selected] + s->s_mapNodeWidth / 2 - s->s_mapCameraX;
  const jint cy = (*pos)[2 * selected + 1] + s->s_mapNodeHeight / 2 - s->s_mapCameraY;
  // With the node's centre at (160, 200), the up arrow covers x from 136 and y from 80 to 150,
  // ending 50 px above the centre, and the down arrow starts at y = 240, 40 px below it.
  const jint rects[4][4] = {{cx - 24, cy - 120, 50, 70},
                            {cx - 24, cy + 40, 50, 70},
                            {cx - 120, cy - 24, 70, 50},
                            {cx + 50, cy - 24, 70, 50}};
  for (jint d = 0; d < 4; ++d) {
    if (!cGameMaps::canFollow(cGameMaps::getElementLink(selected, d))) continue;
    setAt(shown, d, 1);
    const jint* r = rects[d];
    if (cGameInput::isPointerInRect(r[0], r[1], r[2], r[3])) setAt(pressed, d, 1);
    // A tapped arrow replaces a direction given by a key in the same frame.
    if (cGameInput::isTapInRect(r[0], r[1], r[2], r[3])) direction = d;
  }
  if (direction >= 0) followLink(direction);
}

void updateWalking() {
  StaticClass* s = st();
  // The speed is in fixed-point units per second. At 25600, or 100 px per second, a frame of 50 ms
  // moves 1280 units, which is 5 px. Each axis moves by the full step, so on a slanted walk the
  // shorter axis arrives first.
  const jint step = jdiv(s->s_frameMs * s->s_mapWalkSpeed, 1000);
  s->s_mapCursorX = stepToward(s->s_mapCursorX, s->s_mapCursorDestX, step);
  s->s_mapCursorY = stepToward(s->s_mapCursorY, s->s_mapCursorDestY, step);
  // Camera first, then the pages and the figure, because both are placed against it.
  cGameMaps::centerMapCamera();
  cGameMaps::renderMapPages(0);
  placeFigure();
  const jint selected = s->s_mapSelectedLevel;
  const jint target = s->s_mapCursorTarget;
  // Called on every frame of the walk; playNodeAnim keeps a running animation from being
  // restarted. Node 0 is left out, as it has none of these animations. At exactly 70 px neither
  // test holds.
  if (selected >= 1 && selected < LEVEL_NODE_COUNT &&
      cGameMaps::getCursorDistance(selected) > kNearNode) {
    cGameMaps::playNodeLeaveAnim(selected);
  }
  if (target >= 1 && target < LEVEL_NODE_COUNT && cGameMaps::getCursorDistance(target) < kNearNode) {
    cGameMaps::playNodeApproachAnim(target);
  }
  if (s->s_mapCursorX != s->s_mapCursorDestX || s->s_mapCursorY != s->s_mapCursorDestY) return;
  // The figure is outside the map now, and no node is reached. MAP_PHASE_GONE records that the
  // walk is over.
  if (s->s_mapPhase == MAP_PHASE_LEAVING) {
    s->s_mapPhase = MAP_PHASE_GONE;
    return;
  }
  if (!isNode(target)) return;
  cGameScreens::playMenuSound(kSoundArrive);
  // The selection changes only on arrival. Until then links, directions and the leave animation
  // refer to the node the figure came from.
  s->s_mapSelectedLevel = target;
  cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
  // updateLevelMap handles the request later in the same frame, after it has stored the new node
  // as progress.
  s->s_mapSaveRequested = 1;
  s->s_mapCursorMove = MAP_AT_REST;
  cGameMaps::setMapFigureIdleAnim();
  if (s->s_mapSelectedLevel == 0 && s->s_mapMoveDirection == -1) {
    // Walked in from the start edge: on to the first level by itself.
    cGameMenus::clearSoftKeys();
    // The next frame's updateContinue starts the walk, because the target now differs from the
    // selected node.
    s->s_mapCursorMove = MAP_CONTINUE;
    s->s_mapCursorTarget = 1;
    setDestinationToNode(1);
  }
}

void updateContinue() {
  StaticClass* s = st();
  // A target equal to the selected node means there is nowhere to go by itself, as after a reveal
  // with several ways on, so the player gets control back.
  if (s->s_mapCursorTarget == s->s_mapSelectedLevel) {
    cGameMenus::setSoftKeys(SOFTKEY_ICON, SOFTKEY_CONFIRM, 0);
    s->s_mapCursorMove = MAP_AT_REST;
    return;
  }
  cGameMenus::clearSoftKeys();
  s->s_mapCursorMove = MAP_WALKING;
  // When the figure is leaving the world the target is no node; the destination set by
  // walkOutOfLevelMap then stays in force.
  if (isNode(s->s_mapCursorTarget)) {
    setDestinationToNode(s->s_mapCursorTarget);
    cGameMaps::setMapFigureExitAnim();
  }
}

void updateReveal() {
  StaticClass* s = st();
  cGameMaps::revealMapPaths(s->s_frameMs);
  const jint paths = s->s_mapPathCount < kRevealSlots ? s->s_mapPathCount : kRevealSlots;
  // Waits until each path has counted itself in s_pathsRevealed. With no paths at all the test is
  // skipped and the map goes on at once.
  if (paths > 0 && s->s_pathsRevealed < paths) return;
  // A count of -1 stands for the exit path, which runs alone in slot 0. It is finished when its
  // dot index is -1, and then the path states move from 1, being revealed, to 2.
  if (s->s_mapPathCount == -1) {
    if (at(s->s_pathDotIndex, 0, -1) != -1) return;
    if (s->s_mapEntryPathState == 1) s->s_mapEntryPathState = 2;
    if (s->s_mapExitPathState == 1) s->s_mapExitPathState = 2;
    s->s_pathsRevealed = 0;
  }
  s->s_mapCursorMove = MAP_CONTINUE;
}

// The figure stands on node p (a node of the map) as the map opens.
void setUpOnNode(jint p) {
  // Reads s_mapSelectedLevel through the animation and link helpers, so initLevelMap must have set
  // it to p beforehand.
  StaticClass* s = st();
  s->s_mapCursorX = jshl(cGameMaps::getElementX(p), kFixedShift);
  s->s_mapCursorY = jshl(cGameMaps::getElementY(p), kFixedShift);
  s->s_mapCursorTarget = p;
  if (p != 0) cGameMaps::playNodeOccupiedAnim(p);
  cGameMaps::setMapFigureIdleAnim();
  // The flag is cleared as it is used, so opening the map again does not repeat the reveal.
  if (s->s_levelResultPending && s->s_lastResultLevel < kLastLevel) {
    s->s_levelResultPending = 0;
    s->s_mapSaveRequested = 1;
    s->s_mapCursorMove = MAP_REVEAL;
    s->s_mapMoveDirection = -1;
    // addRevealedPaths appends at this count and setupMapPaths reads up to it, so the reset comes
    // first and the order of the two calls matters.
    s->s_mapPathCount = 0;
    s->s_pathsRevealed = 0;
    cGameMaps::addRevealedPaths(p);
    cGameMaps::setupMapPaths();
    const jint forward = cGameMaps::getElementLink(p, cGameMaps::getNodeForwardDirection(p));
    // With a single way forward the figure walks on by itself after the reveal. Otherwise the
    // target remains p and updateContinue puts the figure to rest.
    if (cGameMaps::countForwardLinks() == 1 && isNode(forward)) s->s_mapCursorTarget = forward;
  } else if (s->s_levelResultPending) {
    // The world's last level was won: the exit path is revealed and the figure leaves for the
    // next world, which opens on the world map.
    s->s_levelResultPending = 0;
    s->s_mapMoveDirection = -1;
    s->s_worldIndex += 1;
    s->s_mapExitPathState = 0;
    // Needs direction -1 from above to choose the exit edge. It also raises the exit path state
    // from 0 to 1, which updateReveal later turns into 2.
    cGameMaps::walkOutOfLevelMap(1);
    // -2 marks the next world as not yet entered, so its initLevelMap also opens node 1 there.
    setProgress(s->s_worldIndex, -2);
  } else if (s->s_mapCursorMove != MAP_WALKING) {
    cGameMenus::setSoftKeys(SOFTKEY_ICON, SOFTKEY_CONFIRM, 0);
  } else {
    cGameMaps::setMapFigureExitAnim();
    // This pair of values is what followLink leaves behind when the figure goes back a world.
    if (s->s_mapMoveDirection == 1 && progressOf(s->s_mapWorld) == LEVEL_NODE_COUNT - 1) {
      // Back from the next world: in over node 13's edge.
      cGameMaps::playNodeIdleAnim(LEVEL_NODE_COUNT - 1);
      s->s_mapExitPathState = 2;
      cGameMaps::walkInToLevelMap();
    }
  }
}

}  // namespace

// ---- the nodes of the open map screen ----

ShortArray* cGameMaps::nodeElement(jint node) {
  // Nodes are consecutive list items: with the first item at element 5, node 3 is element 8. The
  // type test rejects a node number that runs past the end of the list.
  const jint screen = st()->s_currentScreen;
  ShortArray* header = cGameMenus::screenHeader(screen);
  if (!header || !isNode(node)) return nullptr;
  const jint first = (*header)[kHeaderFirstItem];
  if (first <= 0) return nullptr;
  ShortArray* e = cGameMenus::screenElement(screen, first + node);
  return e && (*e)[0] == LAYOUT_LIST_ITEM ? e : nullptr;
}

// A node that is not in the layout reads as position 0.
jint cGameMaps::getElementX(jint node) { return cGameMenus::param(nodeElement(node), 1); }
jint cGameMaps::getElementY(jint node) { return cGameMenus::param(nodeElement(node), 2); }

jint cGameMaps::getElementLink(jint node, jint k) {
  ShortArray* e = nodeElement(node);
  // The four links sit at indexes 7 to 10 of the element, so direction 3 needs a length of at
  // least 11. A shorter element has no link there and gives -1.
  if (!e || k < 0 || k > 3 || e->m_length <= 7 + k) return -1;
  return (*e)[7 + k];
}

// Gives -1 when the element is too short. The back direction lies one index lower, at 5, and has
// the same fallback.
jint cGameMaps::getNodeForwardDirection(jint node) {
  ShortArray* e = nodeElement(node);
  return e && e->m_length > 6 ? (*e)[6] : -1;
}

jint cGameMaps::getNodeBackDirection(jint node) {
  ShortArray* e = nodeElement(node);
  return e && e->m_length > 5 ? (*e)[5] : -1;
}

jint cGameMaps::nodeKind(jint node) { return cGameMenus::param(nodeElement(node), 11); }

jint cGameMaps::getMapWidth() { return st()->s_mapWidthScreens * st()->s_screenWidth; }
jint cGameMaps::getMapHeight() { return st()->s_mapHeightScreens * st()->s_screenHeight; }

jint cGameMaps::getCursorDistance(jint node) {
  StaticClass* s = st();
  const jint dx = absValue(px(s->s_mapCursorX) - getElementX(node));
  const jint dy = absValue(px(s->s_mapCursorY) - getElementY(node));
  // The larger of the two axis distances, not the straight line: 30 px across and 50 px down count
  // as 50. The area in which a node reacts is therefore a square.
  return dx > dy ? dx : dy;
}

// Goes by node number alone and does not ask whether the node is open. From node 3, links to 2, 4
// and 6 count as two.
jint cGameMaps::countForwardLinks() {
  const jint selected = st()->s_mapSelectedLevel;
  jint n = 0;
  for (jint k = 0; k < 4; ++k) {
    if (getElementLink(selected, k) > selected) ++n;
  }
  return n;
}

bool cGameMaps::canFollow(jint v) {
  StaticClass* s = st();
  const jint selected = s->s_mapSelectedLevel;
  // The world links are settled before the node tests, which would refuse them.
  if (v == NODE_PREVIOUS_WORLD) return s->s_mapWorld > 0;  // world 0 has no world before it
  if (v == NODE_NEXT_WORLD) return statusOf(selected) >= 0 && s->s_highestWorld > s->s_mapWorld;
  if (!isNode(v) || !isNode(selected)) return false;
  // Going forward, the node being left needs status 0 or more and the next one at least -1; going
  // back, the conditions change places. From node 4 with status -1 the figure can return to node 3
  // with status 0, but cannot go on to 5.
  return (statusOf(v) >= -1 && v > selected && statusOf(selected) >= 0) ||
         (statusOf(v) >= 0 && v < selected && statusOf(selected) >= -1);
}

// ---- animations ----

void cGameMaps::setMapFigureIdleAnim() {
  StaticClass* s = st();
  const jint selected = s->s_mapSelectedLevel;
  jint d = getNodeForwardDirection(selected);
  // After a walk back, or on a node without a forward direction, the figure faces the way back if
  // there is one. Animations 1 to 4 stand for directions 0 to 3.
  if (d < 0 || s->s_mapMoveDirection == 1) {
    const jint back = getNodeBackDirection(selected);
    if (back >= 0) d = back;
  }
  if (d < 0 || d > 3) d = 1;
  if (QXLibPlayer* f = s->s_mapFigurePlayer) f->setAnim(d + 1, -1);
}

void cGameMaps::setMapFigureWalkAnim(jint dir) {
  // Walking uses animations 5 to 8 for directions 0 to 3; a direction out of range walks down,
  // animation 6.
  if (dir < 0 || dir > 3) dir = 1;
  if (QXLibPlayer* f = st()->s_mapFigurePlayer) f->setAnim(dir + 5, -1);
}

void cGameMaps::setMapFigureExitAnim() {
  StaticClass* s = st();
  const jint selected = s->s_mapSelectedLevel;
  if (!isNode(selected)) return;
  // Takes the direction from the selected node rather than the target, so it suits a figure about
  // to leave that node.
  const jint d = s->s_mapMoveDirection != -1 ? getNodeBackDirection(selected)
                                               : getNodeForwardDirection(selected);
  setMapFigureWalkAnim(d);
}

namespace {

// Each kind owns a block of seven animations: kind 0 starts at 34, kind 2 at 48. From the base
// they are idle, leave, approach and occupied.
jint nodeBase(jint node) { return 7 * cGameMaps::nodeKind(node) + 34; }

// Plays anim of node's player unless it shows one of keep already; loops as QXLibPlayer.
void playNodeAnim(jint node, jint anim, jint loops, jint keepA, jint keepB) {
  QXLibPlayer* p = nodePlayer(node);
  if (!p || node == 0) return;
  // Without this test the calls made on each frame of a walk would start the animation again and
  // again, and it would not get to its end.
  if (p->m_anim == keepA || p->m_anim == keepB) return;
  p->setAnim(anim, loops);
}

}  // namespace

void cGameMaps::playNodeLeaveAnim(jint node) {
  const jint b = nodeBase(node);
  // Also kept when the node is already idle, since it has nothing left to play once the figure has
  // gone.
  playNodeAnim(node, b + 1, 1, b + 1, b);
}

void cGameMaps::playNodeApproachAnim(jint node) {
  const jint b = nodeBase(node);
  // A node that already shows itself occupied does not play the approach again.
  playNodeAnim(node, b + 2, 1, b + 2, b + 3);
}

void cGameMaps::playNodeIdleAnim(jint node) {
  const jint b = nodeBase(node);
  playNodeAnim(node, b, -1, b, b);
}

void cGameMaps::playNodeOccupiedAnim(jint node) {
  const jint b = nodeBase(node);
  playNodeAnim(node, b + 3, -1, b + 3, b + 3);
}

void cGameMaps::advanceLevelNodeAnim(jint node) {
  QXLibPlayer* p = nodePlayer(node);
  if (!p || node == 0) return;
  // An animation started with -1 loops does not count as finished, so idle and occupied go on
  // until something else replaces them.
  const bool finished = p->m_anim < 0 || (p->m_ended && p->m_loops >= 0);
  if (!finished) return;
  const jint b = nodeBase(node);
  // Leaving ends in idle and approaching ends in occupied; other animations are left as they are.
  if (p->m_anim == b + 1) p->setAnim(b, -1);
  else if (p->m_anim == b + 2) p->setAnim(b + 3, -1);
}

// ---- walks and camera ----

void cGameMaps::walkInToLevelMap() {
  StaticClass* s = st();
  // Direction -1 enters at node 0 from its back side, anything else at the last node from its
  // forward side.
  const jint node = s->s_mapMoveDirection != -1 ? LEVEL_NODE_COUNT - 1 : 0;
  const jint side = node == 0 ? getNodeBackDirection(0) : getNodeForwardDirection(node);
  s->s_mapCursorTarget = node;
  jint x = getElementX(node);
  jint y = getElementY(node);
  s->s_mapCursorDestX = jshl(x, kFixedShift);
  s->s_mapCursorDestY = jshl(y, kFixedShift);
  // The destination was taken before x and y are moved out here to become the starting point. A
  // node at x = 40 entered over side 2 starts at x = -60.
  beyondEdge(side, &x, &y);
  s->s_mapCursorX = jshl(x, kFixedShift);
  s->s_mapCursorY = jshl(y, kFixedShift);
  // The state is not set here: the caller has to see to it that s_mapCursorMove is MAP_WALKING, or
  // the figure stays outside the edge.
  centerMapCamera();
  renderMapPages(1);
  setMapFigureWalkAnim(oppositeSide(side));
}

void cGameMaps::walkOutOfLevelMap(jboolean withReveal) {
  StaticClass* s = st();
  // updateWalking reads this on arrival to tell a walk off the map from a walk to a node.
  s->s_mapPhase = MAP_PHASE_LEAVING;
  const jint selected = s->s_mapSelectedLevel;
  jint side;
  if (s->s_mapMoveDirection == 1) {
    s->s_mapCursorTarget = NODE_PREVIOUS_WORLD;
    side = getNodeBackDirection(selected);
  } else {
    s->s_mapCursorTarget = NODE_NEXT_WORLD;
    side = getNodeForwardDirection(selected);
  }
  const jint x0 = getElementX(selected);
  const jint y0 = getElementY(selected);
  jint x = x0;
  jint y = y0;
  beyondEdge(side, &x, &y);
  s->s_mapCursorDestX = jshl(x, kFixedShift);
  s->s_mapCursorDestY = jshl(y, kFixedShift);
  if (withReveal) {
    // -1 tells revealMapPaths and updateReveal that slot 0 holds the exit path. The destination is
    // already set, so the walk can begin as soon as the dots are finished.
    s->s_mapPathCount = -1;
    s->s_mapExitPathState = 1;
    setupPathSegment(0, x0, y0, x, y);
    s->s_mapCursorMove = MAP_REVEAL;
  } else {
    s->s_mapCursorMove = MAP_WALKING;
    setMapFigureWalkAnim(side);
  }
}

void cGameMaps::centerMapCamera() {
  StaticClass* s = st();
  // Keeps the view inside the map. With two screens of 240 px the limit is 240: a figure at 100
  // gives -20, held at 0, and one at 400 gives 280, held at 240.
  auto clamp = [](jint v, jint hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  s->s_mapCameraX = clamp(px(s->s_mapCursorX) - s->s_screenWidth / 2,
                          (s->s_mapWidthScreens - 1) * s->s_screenWidth);
  s->s_mapCameraY = clamp(px(s->s_mapCursorY) - s->s_screenHeight / 2,
                          (s->s_mapHeightScreens - 1) * s->s_screenHeight);
}

// ---- set-up and the per-frame update ----

void cGameMaps::initLevelMap(jint heightScreens, jint widthScreens) {
  StaticClass* s = st();
  cGameMenus::clearSoftKeys();
  if (heightScreens < 1) heightScreens = 1;
  if (widthScreens < 1) widthScreens = 1;
  // Each page is an element of the screen: a size beyond that is damaged data, and it would
  // make every walk over the pages run for ever.
  const jint most = cGameMenus::screenElementCount(s->s_currentScreen);
  // Each size is tested by itself before the product, so two very large values are not multiplied.
  if (heightScreens > most || widthScreens > most || heightScreens * widthScreens > most) {
    logMessage("level map: %d x %d pages on a screen of %d elements; one page is used",
               widthScreens, heightScreens, most);
    heightScreens = 1;
    widthScreens = 1;
  }
  s->s_mapVertical = widthScreens <= heightScreens;
  s->s_mapHeightScreens = heightScreens;
  s->s_mapWidthScreens = widthScreens;
  // Fixes the world for as long as this map is open, because s_worldIndex moves on as soon as the
  // figure starts to leave.
  s->s_mapWorld = s->s_worldIndex;
  s->s_levelInfoX = s->s_screenWidth / 2 + 48;
  s->s_levelInfoY = s->s_screenHeight - 104;
  s->s_mapBufferedPage = -1;
  ensureIntArray(s->s_pathDotIndex, kRevealSlots);
  ensureIntArray(s->s_pathDotCount, kRevealSlots);
  ensureIntArray(s->s_pathStepX, kRevealSlots);
  ensureIntArray(s->s_pathStepY, kRevealSlots);
  ensureIntArray(s->s_mapPaths, 8);
  const jint world = s->s_mapWorld;
  s->s_mapEntryPathState = 2;
  // The exit path is shown complete once a later world is open or the last node has a status of 0
  // or more.
  s->s_mapExitPathState =
      (s->s_highestWorld > world || statusOf(LEVEL_NODE_COUNT - 1) >= 0) ? 2 : 0;
  s->s_mapFrozen = 0;
  s->s_mapPhase = MAP_PHASE_NORMAL;
  jint p = progressOf(world);
  // Progress beyond the nodes falls back to node 0; -1 and -2 are kept, as they mean that the
  // figure has yet to walk in.
  if (p < -2 || p >= LEVEL_NODE_COUNT) p = 0;
  s->s_mapSelectedLevel = p;
  if (p < 0) {
    if (p == -2) {
      setProgress(world, -1);
      // On the first entry node 1 goes from -2 to -1, which lets canFollow accept it as the next
      // step. A status already higher is kept.
      if (statusOf(1) == -2) setStatus(1, -1);
    }
    s->s_mapMoveDirection = -1;
    walkInToLevelMap();
    // Set after walkInToLevelMap, which leaves the state alone.
    s->s_mapCursorMove = MAP_WALKING;
  } else {
    setUpOnNode(p);
  }
  ShortArray* header = cGameMenus::screenHeader(s->s_currentScreen);
  (void)header;
  // The page elements follow the main one; sizes from the layout data never reach past them.
  const jint elements = cGameMenus::screenElementCount(s->s_currentScreen);
  for (jint e = 1; e <= widthScreens * heightScreens && e < elements; ++e) {
    ShortArray* page = cGameMenus::screenElement(s->s_currentScreen, e);
    // An element without room for the flag is passed over, so nothing is written beyond its end.
    if (page && page->m_length > kElementVisible) (*page)[kElementVisible] = 0;
  }
  // The camera has to follow the figure's starting position before pages, nodes and figure are
  // placed against it.
  centerMapCamera();
  renderMapPages(1);
  for (jint i = 0; i < LEVEL_NODE_COUNT; ++i) {
    QXLibPlayer* n = nodePlayer(i);
    if (!n) continue;
    n->m_x = getElementX(i) - s->s_mapCameraX;
    n->m_y = getElementY(i) - s->s_mapCameraY;
    n->update(0);
  }
  placeFigure();
  // Made once and kept for later maps; clearLevelMapPlayers does not release it.
  if (!s->s_selectionCursorPlayer) {
    QXLibPlayer* c = newObject<QXLibPlayer>();
    if (c) QXLibPlayer::init(c, cGameSprites::spriteAt(kMapSprite), 0, 0);
    s->s_selectionCursorPlayer = c;
  }
}

void cGameMaps::updateLevelMap() {
  StaticClass* s = st();
  const jint action = cGameInput::getReleasedAction();
  // The state is read once, so a handler that changes it takes effect in the next frame.
  switch (s->s_mapCursorMove) {
    case MAP_AT_REST: updateAtRest(action); break;
    case MAP_WALKING: updateWalking(); break;
    case MAP_CONTINUE: updateContinue(); break;
    case MAP_REVEAL: updateReveal(); break;
    default: break;
  }
  // Copied after the handler has moved the camera, so the layout scrolls with the current frame.
  s->s_layoutScrollX = s->s_mapCameraX;
  s->s_layoutScrollY = s->s_mapCameraY;
  // The pages are elements 1 to width times height, so with two pages this passes 3, the first
  // index behind them.
  cullMapElements(s->s_mapWidthScreens * s->s_mapHeightScreens + 1);
  for (jint i = 0; i < LEVEL_NODE_COUNT; ++i) {
    QXLibPlayer* n = nodePlayer(i);
    if (!n) continue;
    n->m_x = getElementX(i) - s->s_mapCameraX;
    n->m_y = getElementY(i) - s->s_mapCameraY;
    n->update(s->s_frameMs);
    // Runs after update, which is where the player's time moves on, so a finished animation is
    // followed up in the same frame.
    advanceLevelNodeAnim(i);
  }
  if (QXLibPlayer* h = s->s_mapFigureHeldPlayer) h->update(s->s_frameMs);
  if (QXLibPlayer* f = s->s_mapFigurePlayer) f->update(s->s_frameMs);
  // Stored under s_mapWorld, not s_worldIndex: while the figure walks out, the latter already
  // names the next world, whose progress must not be overwritten.
  setProgress(s->s_mapWorld, s->s_mapSelectedLevel);
  if (s->s_mapSaveRequested) {
    s->s_mapSaveRequested = 0;
    cGame::saveProgress();
  }
}

// ---- the path reveal ----

void cGameMaps::addRevealedPaths(jint node) {
  StaticClass* s = st();
  IntArray* scratch = ensureIntArray(s->s_rectScratch, 4);
  const jint n = cGame::listRevealTargets(node, scratch);
  jint targets[4] = {-1, -1, -1, -1};
  // At most four targets are taken, and those not filled stay -1.
  for (jint i = 0; i < n && i < 4; ++i) targets[i] = at(scratch, i, -1);
  IntArray* paths = ensureIntArray(s->s_mapPaths, 8);
  for (jint i = 0; i < n && i < 4; ++i) {
    if (s->s_mapPathCount >= kRevealSlots) {
      // The dot arrays hold two paths; a third successor's path is drawn whole at once.
      logMessage("level map: node %d of world %d has %d paths to reveal, only %d are revealed",
                 node, s->s_mapWorld, n, kRevealSlots);
      break;
    }
    // Path j uses entries 2j and 2j + 1, from and to. Node 3 with targets 4 and 6 gives 3, 4, 3, 6
    // and a count of 2.
    setAt(paths, 2 * s->s_mapPathCount, node);
    setAt(paths, 2 * s->s_mapPathCount + 1, targets[i]);
    s->s_mapPathCount += 1;
  }
}

void cGameMaps::setupMapPaths() {
  StaticClass* s = st();
  // A count of -1, the exit path, gives no turns here; walkOutOfLevelMap sets that one up itself.
  for (jint j = 0; j < s->s_mapPathCount && j < kRevealSlots; ++j) {
    const jint a = at(s->s_mapPaths, 2 * j, 0);
    const jint b = at(s->s_mapPaths, 2 * j + 1, 0);
    setupPathSegment(j, getElementX(a), getElementY(a), getElementX(b), getElementY(b));
  }
}

void cGameMaps::setupPathSegment(jint j, jint x0, jint y0, jint x1, jint y1) {
  StaticClass* s = st();
  if (j < 0 || j >= kRevealSlots) return;
  const jint dx = x1 - x0;
  const jint dy = y1 - y0;
  // Dots lie 14 px apart. For dx = 100 and dy = 0, nx is 7 and the stored count is 6, the index of
  // the last dot.
  const jint nx = dx / 14;
  const jint ny = dy / 14;
  setAt(s->s_pathDotIndex, j, 0);
  setAt(s->s_pathDotCount, j, (absValue(nx) > absValue(ny) ? absValue(nx) : absValue(ny)) - 1);
  // Half of what is left over goes in front of the first dot to centre the row: 100 - 98 = 2 gives
  // an offset of 1, so the dots lie at 1, 15 and so on up to 85.
  const jint ox = jshr(dx - 14 * nx, 1);
  const jint oy = jshr(dy - 14 * ny, 1);
  const jint stepX = dx > 0 ? 14 : (dx < 0 ? -14 : 0);
  const jint stepY = dy > 0 ? 14 : (dy < 0 ? -14 : 0);
  setAt(s->s_pathStepX, j, stepX);
  setAt(s->s_pathStepY, j, stepY);
  ObjectArray* players = s->s_pathPlayers;
  QXLibPlayer* p = players && j < players->m_length ? static_cast<QXLibPlayer*>((*players)[j]) : nullptr;
  if (!p) return;
  p->setAnim(-1, 0);
  p->m_anim = -1;
  p->m_x = x0 + ox - s->s_mapCameraX;
  p->m_y = y0 + oy - s->s_mapCameraY;
  // Animation 73 serves a path with no horizontal part, 74 the others. It plays once per dot, and
  // its end is the signal for the next one.
  p->setAnim(stepX == 0 ? 73 : 74, 1);
}

void cGameMaps::revealMapPaths(jint dt) {
  StaticClass* s = st();
  if (s->s_mapPathCount == -1) {
    stepPathReveal(dt, 0);
    return;
  }
  for (jint j = 0; j < s->s_mapPathCount && j < kRevealSlots; ++j) stepPathReveal(dt, j);
}

void cGameMaps::stepPathReveal(jint dt, jint j) {
  StaticClass* s = st();
  ObjectArray* players = s->s_pathPlayers;
  QXLibPlayer* p = players && j >= 0 && j < players->m_length
                       ? static_cast<QXLibPlayer*>((*players)[j]) : nullptr;
  const jint index = at(s->s_pathDotIndex, j, -1);
  if (p) p->update(dt);
  // -1 means that this path is done or was not set up. Leaving here keeps it from being counted
  // twice in s_pathsRevealed.
  if (index == -1) return;
  // Without a player (or an animation to play) every dot counts as shown at once.
  const bool finished = !p || !p->hasPlayableAnim() || p->m_ended;
  if (!finished) return;
  // With a count of 6 the indexes 0 to 6 are shown, seven dots in all. A path shorter than 14 px
  // has count -1 and ends after its first dot.
  if (index + 1 > at(s->s_pathDotCount, j, 0)) {
    s->s_pathsRevealed += 1;
    setAt(s->s_pathDotIndex, j, -1);
    return;
  }
  setAt(s->s_pathDotIndex, j, index + 1);
  if (!p) return;
  const jint anim = p->m_anim;
  // One player serves the whole path: it moves on by a step and plays the same animation again at
  // the next dot.
  p->m_x += at(s->s_pathStepX, j, 0);
  p->m_y += at(s->s_pathStepY, j, 0);
  p->setAnim(anim, 1);
}

void cGameMaps::clearLevelMapPlayers() {
  StaticClass* s = st();
  if (ObjectArray* a = s->s_levelNodePlayers) {
    // The entries are emptied but the arrays stay, so nodePlayer and the path code find null and
    // skip their work until new players are stored.
    for (jint i = 0; i < a->m_length; ++i) (*a)[i] = nullptr;
  }
  if (ObjectArray* a = s->s_pathPlayers) {
    for (jint i = 0; i < a->m_length; ++i) (*a)[i] = nullptr;
  }
  s->s_mapFigurePlayer = nullptr;
  s->s_levelInfoPlayerA = nullptr;
  s->s_levelInfoPlayerB = nullptr;
  s->s_mapFigureHeldPlayer = nullptr;
  s->s_mapLayerImage = nullptr;
  s->s_mapLayerGraphics = nullptr;
}
