// The board's operations (the game canvas class's, gathered by concern; see the note in
// game/framework/pack_reader.h on cGame's operations): the pool, the cells and the spatial grid
// (pool.cpp, grid.cpp), the shot's flight and contact (flight.cpp), the landing and the match
// (attach.cpp), drops (drop.cpp), pops (pop.cpp), the clusters (bunches.cpp), the field update and
// paint (field.cpp), the census (census.cpp) and the scoring and level helpers
// (level_support.cpp).
//
// Indices that reach the board from level data or play (cluster indices, pool indices, kinds,
// directions) are checked at each entry: a bad one is logged and the call does nothing.
#pragma once

#include "game/board/bubble.h"

class cActor;

// What the board needs of the layers above it (the levels install these); until then the
// defaults stand.
struct BoardHooks {
  // Loads the grid of wave s_gridWave of the current level.
  void (*loadNextWave)() = nullptr;
  // The boss of a boss level: whether it can be hit now (none: false), its hit by the boss type
  // (true when the hit defeated it), the orbiting boss's shield groups tested against a shot, and
  // the two paints of the playfield (the walker's line, the orbiting boss's effect groups).
  jboolean (*isBossHittable)() = nullptr;
  jboolean (*hitBoss)() = nullptr;
  void (*hitBossType3Slots)(Bubble* shot) = nullptr;
  void (*paintBossLine)() = nullptr;
  void (*paintBossEffects)() = nullptr;
  // The jumper's column table, rebuilt whenever the grid of its heap (a type-12 cluster) changes.
  void (*computeColumnHeights)() = nullptr;
  // A bubble reached the dead line in the tutorial: the step's failure message (none when
  // empty: the tutorial then just goes on).
  void (*showTutorialMessage)() = nullptr;
  // The HUD, the play banners and the popups, which the screens own and install; until then
  // nothing is shown (see cGameHud).
  void (*createHudActors)() = nullptr;
  void (*paintHud)() = nullptr;
  void (*paintPlayOverlay)() = nullptr;
  void (*setCounterText)(jint toGo) = nullptr;
  void (*setHudNumberText)(jint n) = nullptr;
  void (*showHudMarkers)(jint n) = nullptr;
  void (*startFloatingPopup)(jint x, jint y, jboolean rising) = nullptr;
  void (*showAwardPopup)(jint award) = nullptr;

  // The level mechanics (path movers, items, special-bubble slots, walkers, incoming bubbles,
  // the lines of level types 5 to 7). An empty hook does nothing, answers false or state 0.
  // The shot's tests against the path movers, the item drop and the item thrower.
  void (*hitPathMovers)(Bubble* shot) = nullptr;
  void (*hitItemDrop)(Bubble* shot) = nullptr;
  void (*hitItemThrower)(Bubble* shot) = nullptr;
  // A cluster bubble of level type 6 below the dead line.
  void (*onDeadLineType6)(Bubble* b) = nullptr;
  // A special bubble beside a landed shot (chargeSpecialSlot of its slot).
  void (*chargeSpecialBubble)(Bubble* special) = nullptr;
  // A walker bubble beside a landed shot; dir points from it towards the shot.
  void (*spawnWalker)(Bubble* walker, jint dir) = nullptr;
  // A special bubble that falls with its cluster part (startSpecialHops of its slot).
  void (*startSpecialHops)(Bubble* special) = nullptr;
  // A bubble that a bomb or line pop schedules.
  void (*onSpecialBubbleBlasted)(Bubble* b) = nullptr;
  // A bubble going back to the pool: its walkers and its special-bubble slot let go of it.
  void (*releaseWalkerOnBubble)(Bubble* b) = nullptr;
  void (*onSpecialBubbleReleased)(Bubble* b) = nullptr;
  // A shot was fired: every special-bubble slot may take a charge again.
  void (*markSpecialSlots)() = nullptr;
  void (*updateSpecialSlots)() = nullptr;
  bool (*isAnySpecialSlotFlying)() = nullptr;
  // The state of the special-bubble slot of a kind-36 bubble.
  jint (*specialSlotState)(const Bubble* special) = nullptr;
  void (*paintRowPreviews)() = nullptr;
  void (*paintSpecialSlotEffects)() = nullptr;
  bool (*hasIncomingSlots)() = nullptr;
  // A cluster throws a bubble of kind onto the board (the figures of carried and sign clusters).
  void (*launchIncomingBubble)(jint bunch, jint kind) = nullptr;
  // The level's tear-down: the special-bubble slots end and their tables go.
  void (*releaseSpecialSlots)() = nullptr;
};
void setBoardHooks(const BoardHooks& hooks);
const BoardHooks& boardHooks();

// The HUD's entry points for the board and the levels, through the hooks above; each does
// nothing while its hook is empty.
struct cGameHud {
  // Builds the level's HUD actors and its number text (the level start).
  static void createHudActors() { if (auto f = boardHooks().createHudActors) f(); }
  // The HUD's texts and bar over the field, and the banners of the play phases after it.
  static void paintHud() { if (auto f = boardHooks().paintHud) f(); }
  static void paintPlayOverlay() { if (auto f = boardHooks().paintPlayOverlay) f(); }
  // The counter of level types 4 to 7: done (s_targetsShown - toGo) over s_targetsShown.
  static void setCounterText(jint toGo) { if (auto f = boardHooks().setCounterText) f(toGo); }
  // The HUD's number text: n + 1.
  static void setHudNumberText(jint n) { if (auto f = boardHooks().setHudNumberText) f(n); }
  // The boss markers: marker k (0..2) shows while n >= 3 - k.
  static void showHudMarkers(jint n) { if (auto f = boardHooks().showHudMarkers) f(n); }
  // The floating popup from (x, y): rising from the bottom edge to y, or falling off the screen.
  static void startFloatingPopup(jint x, jint y, jboolean rising) {
    if (auto f = boardHooks().startFloatingPopup) f(x, y, rising);
  }
  // The award popup of award (the caller marks the award and raises s_popupOpen).
  static void showAwardPopup(jint award) { if (auto f = boardHooks().showAwardPopup) f(award); }
};

// Sound ids of the board.
inline constexpr jint SOUND_POP = 15;
inline constexpr jint SOUND_LAND = 16;
inline constexpr jint SOUND_WALL = 17;
inline constexpr jint SOUND_POPUP = 19;
inline constexpr jint SOUND_BOMB = 20;
inline constexpr jint SOUND_PAINT = 24;
inline constexpr jint SOUND_CATCH = 26;

// Events of the board.
inline constexpr jint EVENT_SHOT_LANDED = 21;
inline constexpr jint EVENT_POP_BURST = 22;
inline constexpr jint EVENT_POP_ON_TOUCH_GONE = 24;
inline constexpr jint EVENT_POPS_SETTLED = 31;
inline constexpr jint EVENT_HIDE_LAUNCHER = 40;
inline constexpr jint EVENT_HIDE_COLOURS = 44;
inline constexpr jint EVENT_REVEAL_COLOURS = 45;

// Sprite-table slots of the board.
inline constexpr jint SPRITE_HANGERS = 23;
inline constexpr jint SPRITE_BUBBLES = 25;
inline constexpr jint SPRITE_CHAINS = 26;
inline constexpr jint SPRITE_POP_BURST = 35;
inline constexpr jint SPRITE_WALL_HIT = 38;
inline constexpr jint SPRITE_LOOK_OVERLAY = 39;
inline constexpr jint SPRITE_WALKER_OVERLAY = 49;

inline constexpr jint SHOT_SPEED = 800;
inline constexpr jint GRAVITY = 26738688;  // 16.16 px/s^2 (408 px/s^2)
inline constexpr jint PLAY_PHASE_PLAYING = 9;

struct cGameBoard {
  // ---- the pool (pool.cpp) ----
  static void createBubblePool();
  static Bubble* allocBubble();
  static void releaseBubble(jint poolIndex);
  static void resetBubblePool();
  static void shuffleLiveBubbles();
  static Bubble* liveBubble(jint i);
  static Bubble* poolBubble(jint i);
  static jboolean isPopBurstActive();
  static jint manhattan(jint x1, jint y1, jint x2, jint y2);
  // The game's sound request, when sound is on.
  static void playSound(jint id);

  // ---- cells and the spatial grid (grid.cpp) ----
  static void cellToPos(jint bunch, jint col, jint row, bool addOrigin, bool rotate);
  static void putBubbleInCell(Bubble* b, jint bunch, jint col, jint row);
  static Bubble* createBubbleAt(jint kind, jint bunch, jint col, jint row, jint flags);
  static void attachShotBeside(Bubble* shot, Bubble* hit, jint dir);
  static bool isCellFreeForAttach(Bubble* b, jint dir, bool ignoreDeadLine);
  static bool isNearAnyBubble(jint x, jint y, jint radius);
  static void clearSpatialGrid();
  static void rebuildSpatialGrid();
  static bool querySpatialGrid(jint cellX, jint cellY, jint size);
  static Bubble* spatialBucket(jint cx, jint cy);
  static void setSpatialBucket(jint cx, jint cy, Bubble* b);
  static Bubble* spatialHit(jint i);

  // ---- clusters (bunches.cpp) ----
  static cGame_CBubbleBunch* bunch(jint i);
  static void createBunches();
  static void resetAllBunches();
  static void resetBunch(jint i, bool silent);
  static void clearBunchBubbles(jint i);
  static void setBunchOrigin(jint i, jint x, jint y);
  static jint findFreeBunch();
  static jint countNonEmptyBunches(bool includeTypes5And7);
  static Bubble* findBubbleInCell(jint i, jint col, jint row);
  static bool rangesOverlap(jint l1, jint r1, jint t1, jint b1, jint l2, jint r2, jint t2, jint b2);
  static bool findHangerAt(jint x, jint y);
  static void pickBunchColours(jint i, jint avoid);
  static bool pickRandomAttachSpot();
  static void addBubbleLine(jint block, jint i, jint x, jint y, jint type, jint look);
  static void linkBigBubbles(jint i);
  static jint promoteItemToAnchor(jint i);
  static void computeBunchBounds();
  static void computeRotatedBounds(jint i, jint angle);
  static bool isCellInField(jint i, jint col, jint row);
  static bool isCellClearOfOtherBunches(jint i, jint col, jint row);
  static void computeFieldLines();
  static void nudgeBunch(jint i, jint dx, jint dy, jint dvx, jint dvy);
  // Appends a hanger (actor and column) to cluster i, growing its tables as needed.
  static void addHanger(jint i, cActor* actor, jint col);
  // The sine and cosine (256 = 1.0) of a 24.8 angle in degrees.
  static void setBunchRotation(cGame_CBubbleBunch* c, jint angle);

  // ---- cluster motion (bunch_motion.cpp) ----
  static void updateBunches();
  static void rollWheelBunch(jint i);
  static bool rotationPushesPastWalls(jint i, jint dAngle);
  static void updateRopeBunch(jint i);

  // ---- clusters with figures and timers (bunch_figures.cpp) ----
  // The decoration actors of a ring, growing-rings, carried or sign-row cluster's activation.
  static void spawnBunchFigures(jint i);
  static void refreshRingActors(jint i);
  // x, y in 16.16: the point lies on a carrying figure (which steps back when it holds nothing).
  static bool hitThrowerFigure(jint x, jint y);
  static void knockBubblesWithBunchActor(jint i);

  // ---- contacts, hits, bumps and decorations (bunch_contacts.cpp) ----
  static void bunchContacts();
  static void mergeBunches(jint from, jint into);
  static void hitHanger(jint i, jint j, jint kind);
  static void bumpBunch(jint i, jint dx, jint dy);
  static void collideBunches(jint i, jint j, jint dx, jint dy);
  static void paintBunchDecorations(jint layer);

  // ---- the shot's flight (flight.cpp) ----
  static bool findContact(jint x, jint y, jint stepX, jint stepY);
  static void hitBossWithShot(Bubble* shot);
  // The boss's hit rectangle on the screen (rectangle 0 of the frame it shows, at its position):
  // false, with nothing written, when no boss stands (none, defeated, no sprite) or the frame
  // names no rectangle.
  static bool bossHitRect(jint& x, jint& y, jint& w, jint& h);
  // The 1024-step turn of a cluster's rotation, whole degrees.
  static jint bunchAngle1024(jint bunch);

  // ---- the landing and the match (attach.cpp) ----
  static void onShotContact(Bubble* shot, Bubble* hit, jint bunch, jint dir, jint col, jint row);
  static void kickBunch(jint bunch, jint x, jint y, jint vx, jint vy);
  static void matchShot(Bubble* shot, jint impactVx);
  static jint walkConnected(Bubble* b, bool matchMode, jint depth, jint kind);
  static jint floodByDistance(Bubble* b, jint depth, jint kind);
  static void popMatchedGroup(jint n);
  static void clearVisitMarks();
  // Awards earned in play: recorded and shown once.
  static void grantPlayAward(jint award);

  // ---- drops (drop.cpp) ----
  static void breakBunch(jint i);
  static void dropBunch(jint i, bool silent);
  static void splitItemGroup(jint i);
  static void removeItemAtColumn(Bubble* b, bool animate);

  // ---- pops (pop.cpp) ----
  static void spawnBubblePopEffect(Bubble* b, jint anim);
  static void spawnFallingObject(jint x, jint y);
  static void paintSector(Bubble* b, jint dx, jint dy);
  static void countRingPop(Bubble* b);

  // ---- the field (field.cpp) ----
  static void updateField();
  static void setColoursHidden(bool hide, bool instant);
  static void paintPlayfield(bool toBackdrop, bool flash, jint flashColour);
  static void paintBubbles();
  static void resetBubbleSprites();
};

// The board census and the cluster-drop countdown (census.cpp).
struct cGameCensus {
  static void countBoardBubbles();
  static void countDownBunchDrop();
};

// Scoring and the small level helpers shared by the board, the levels and the loading chain
// (level_support.cpp).
struct cGameLevelSupport {
  static jboolean addScore(jint points, jboolean force);
  static void showComboText();
  static jboolean isNotLevelType2();
  static jboolean isScoredAwardId(jint id);
  static jboolean takeWorld0EndNotice();
  static jint findLevelByteValue(jint world, jint level);
  static jint findLevelIntValue(jint world, jint level);
  static jint pickRandomUnlockedWorld();
  static void findAimGuide(jint a, jint b);
  static void initShooterPosition();
  static jint findTopType7BunchColour();
  static jboolean hasIncomingSlots();
  // The level's play has ended in a loss.
  static bool roundLost();
};
