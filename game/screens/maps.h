// The screens on which the player travels through the game, and the states that frame them:
//
//   world map (state 20, menu 6, screen 10, type 12)  a figure walks between the worlds reached
//       and the player picks the world whose level map opens; after a world's last level it
//       plays the completion, walks on to the new world and opens its level map by itself;
//   level map (state 9, menu 7, screen world + 2, type 10)  a figure walks from node to node of
//       one world along the links of the layout; node 0 leads to the hub, nodes 1..13 start
//       levels 0..12; walking off an edge leads into the previous or next world;
//   level-map menu (state 32, menu 20 on screen 1)  reached by back from the level map, over a
//       flat backdrop;
//   character choice (state 22, menu 8, screen 11, type 13)  the two-by-two choice grid;
//   hub (state 23, menu 9, screen 12)  a picture with five hot spots.
//
// Level-map nodes are the 14 list items of the map screen from header short 2 on; their shorts:
// 1, 2 the centre in map pixels, 5 the back and 6 the forward direction (0 up, 1 down, 2 left,
// 3 right, -1 none; node 0's back direction is the edge the figure enters by, node 13's forward
// direction the edge it leaves by), 7..10 the links up, down, left, right (a node, 14 the next
// world, -2 the previous world, -1 none), 11 the node kind k (animations 7k + 34 .. 7k + 40 of
// sprite 9). The figure's position is 24.8 fixed point. Link values come from data: a value that
// is no node, 14 or -2 is treated as no link, and a link to the previous world is never followed
// on world 0's map (there is no world before it).
//
// The world map's cheat on game key 7 (open the next world and grade every open level) is not
// there: an ordinary key must never change the saved progress.
#pragma once

#include "game/screens/hud.h"  // kGradeSprite
#include "runtime/jtypes.h"

class IntArray;
class QXLibPlayer;
class ShortArray;

// Link values of a level node besides node numbers.
inline constexpr jint NODE_NEXT_WORLD = 14;
inline constexpr jint NODE_PREVIOUS_WORLD = -2;
inline constexpr jint LEVEL_NODE_COUNT = 14;
// Movement modes of the level map's figure (s_mapCursorMove).
inline constexpr jint MAP_AT_REST = 0;
inline constexpr jint MAP_WALKING = 1;
inline constexpr jint MAP_CONTINUE = 3;
inline constexpr jint MAP_REVEAL = 4;
// Phases of the level map (s_mapPhase).
inline constexpr jint MAP_PHASE_NORMAL = 0;
inline constexpr jint MAP_PHASE_LEAVING = 1;
inline constexpr jint MAP_PHASE_GONE = 2;
// World-map figure states (s_worldMapMarkerState).
inline constexpr jint WORLDMAP_AT_REST = 0;
inline constexpr jint WORLDMAP_WALKING = 1;
inline constexpr jint WORLDMAP_COMPLETION = 2;
inline constexpr jint WORLDMAP_MESSAGES = 3;

// Menus and screens of these states.
inline constexpr jint MENU_WORLD_MAP = 6;
inline constexpr jint MENU_LEVEL_MAP = 7;
inline constexpr jint MENU_CHARACTER_CHOICE = 8;
inline constexpr jint MENU_HUB = 9;
inline constexpr jint MENU_LEVEL_MAP_MENU = 20;
inline constexpr jint MENU_INGAME_OPTIONS = 18;
inline constexpr jint SCREEN_WORLD_MAP = 10;
inline constexpr jint SCREEN_CHOICE = 11;
inline constexpr jint SCREEN_HUB = 12;

// Sprite-table slots.
inline constexpr jint kMapSprite = 9;            // figure, nodes, dots, play panel
inline constexpr jint kWorldMapSprite = 13;
inline constexpr jint kChoiceFrameSprite = 14;
inline constexpr jint kChoiceCellSprite = 61;
inline constexpr jint kMapHeldSprite = 62;

struct cGameMaps {
  // ---- the states ----
  static void handleWorldMapState(jint msg);
  static void handleLevelSelectState(jint msg);
  static void handleLevelMapMenuState(jint msg);
  static void handleCharacterChoiceState(jint msg);
  static void handleHubState(jint msg);
  // Paints the level map once into the backdrop image (the level-map menu's background).
  static void snapshotLevelMap();
  // Installs the five handlers and the level map's release in the play hooks.
  static void installMaps();

  // ---- level map ----
  static void initLevelMap(jint heightScreens, jint widthScreens);
  static void updateLevelMap();
  static void walkInToLevelMap();
  static void walkOutOfLevelMap(jboolean withReveal);
  static void centerMapCamera();
  static jint getCursorDistance(jint node);
  static jint getMapWidth();
  static jint getMapHeight();
  static jint countForwardLinks();
  // Whether link value v of the selected node may be followed now.
  static bool canFollow(jint v);
  static void setMapFigureIdleAnim();
  static void setMapFigureWalkAnim(jint dir);
  static void setMapFigureExitAnim();
  static void playNodeLeaveAnim(jint node);
  static void playNodeApproachAnim(jint node);
  static void playNodeIdleAnim(jint node);
  static void playNodeOccupiedAnim(jint node);
  static void advanceLevelNodeAnim(jint node);
  // The node's layout element on the open map screen (null when there is none), its centre and
  // its shorts.
  static ShortArray* nodeElement(jint node);
  static jint getElementX(jint node);
  static jint getElementY(jint node);
  static jint getElementLink(jint node, jint k);
  static jint getNodeForwardDirection(jint node);
  static jint getNodeBackDirection(jint node);
  static jint nodeKind(jint node);

  // ---- level-map painting ----
  static void renderMapPages(jboolean force);
  static void paintMapPages();
  static void paintLevelMap();
  static void paintPathBetween(jint a, jint b);
  static void paintEntryPath();
  static void paintExitPath();
  static void cullMapElements(jint from);
  static void paintFigureHeld();
  static void paintLevelInfo(jboolean withTitle);

  // ---- the path reveal ----
  static void addRevealedPaths(jint node);
  static void setupMapPaths();
  static void setupPathSegment(jint j, jint x0, jint y0, jint x1, jint y1);
  static void revealMapPaths(jint dt);
  static void stepPathReveal(jint dt, jint j);
  static void paintRevealingPath(jint j);
  static void clearLevelMapPlayers();

  // ---- world map ----
  static void initWorldMap();
  static void updateWorldMap();
  static void paintWorldMapPlayers();
  static void startMapWalk();
  static void stepMapWalk();
  static void updateMapFigureAnim();
  static void setScreenFigureAnim(jint screen, jint anim);
  static void showWorldMapPaths();

  // ---- the two-by-two choice grid ----
  static void initChoiceGrid();
  static void createChoiceGridPlayers();
  static void updateGridMenu2x2();
  static void paintChoiceGrid();
  static void paintChoiceCell(jint row, jint column, jint state, jint x, jint y);
};
