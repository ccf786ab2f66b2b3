// The level mechanics that run beside the board: targets on waypoint paths (level type 4,
// path_movers.cpp), the item drop and the item thrower (items.cpp), incoming bubbles
// (incoming.cpp), the special-bubble slots (special_slots.cpp), walkers (walkers.cpp), the chain
// of bubbles on a track (level type 8, track_chain.cpp) and the sliding, timed and announced
// lines of level types 5, 6 and 7 (line_levels.cpp).
//
// Each keeps its state in the game statics (the "Level mechanics" groups of game_statics.h) and
// has a per-frame update that the play tick calls. The board reaches what it needs of them (the
// shot's hit tests, the landing's charges and walkers, the pool's releases, the field update's
// special slots and the paint's row previews) through the BoardHooks that installMechanicsHooks
// fills; the level start installs them.
//
// Positions are pixels unless a comment says 16.16. Every count and index that comes from the
// level data is checked before it is used: an empty sequence, a path without points, a chain
// without moves or a zero duration leaves its mechanic standing still, never dividing by zero
// or reading past a table. Random table indices are never negative.
#pragma once

#include "runtime/jtypes.h"

class Bubble;
class ByteArray;
class Object;
class cActor;
class ObjectArray;

// Event codes of the level mechanics.
inline constexpr jint EVENT_ITEM_DROP_START = 28;
inline constexpr jint EVENT_ITEM_DROP_LEFT = 29;
inline constexpr jint EVENT_ITEM_HIT = 45;
inline constexpr jint EVENT_MECH_LEVEL_WON = 50;
inline constexpr jint EVENT_MECH_LEVEL_LOST = 51;
inline constexpr jint EVENT_ITEM_THROWER_START = 61;
inline constexpr jint EVENT_ITEM_THROWER_END = 73;

// Sprite-table slots the mechanics draw from.
inline constexpr jint SPRITE_FLYERS = 24;       // path-mover figures and the item carrier
inline constexpr jint SPRITE_ITEM_BUBBLES = 25; // carried, thrown and incoming bubbles (anim = kind)
inline constexpr jint SPRITE_ROW_PREVIEWS = 40;
inline constexpr jint SPRITE_THROWER = 46;
inline constexpr jint SPRITE_WALKERS = 49;

// Thrower animations on sprite 46 (from the left edge / from the right edge).
inline constexpr jint THROWER_ENTER_LEFT = 17;
inline constexpr jint THROWER_LEAVE_LEFT = 18;
inline constexpr jint THROWER_HIT_LEFT = 19;
inline constexpr jint THROWER_ENTER_RIGHT = 20;
inline constexpr jint THROWER_LEAVE_RIGHT = 21;
inline constexpr jint THROWER_HIT_RIGHT = 22;

inline constexpr jint kSpecialSlots = 5;
inline constexpr jint kWalkerSlots = 3;
inline constexpr jint kWalkerLastStep = 10;
inline constexpr jint kTrackUnitPx = 111;

struct cGameMechanics {
  // ---- shared helpers (mechanics_support.cpp) ----

  // A point packed as x << 16 OR (y AND 0xFFFF); both halves keep their sign.
  static jint packPoint(jint x, jint y);
  static jint unpackX(jint packed);
  static jint unpackY(jint packed);
  // A random index 0..n-1 from s_random, never negative; 0 for n < 1.
  static jint randomIndex(jint n);
  // The quadratic curve point (pixels, t 0..256) into s_curveX/s_curveY, worked in 64 bits.
  static void curvePoint(jint x0, jint y0, jint cx, jint cy, jint x1, jint y1, jint t);
  // One moving target or item hit: s_targetsHit + 1 and award 14 at exactly 12 (not type 2).
  static void countTargetHit();
  // s_targetsLeft - 1; event 50 when it reaches 0.
  static void countTargetDown();
  // The HUD's target counter shows s_targetsLeft (of s_targetsShown).
  static void showTargetCounter();
  // Entry i of a table of actors or bubbles (null outside the table or for another class), and
  // the entry set (nothing outside the table).
  static cActor* actorIn(ObjectArray* table, jint i);
  static Bubble* bubbleIn(ObjectArray* table, jint i);
  static void setIn(ObjectArray* table, jint i, Object* o);
  // Fills the board's hooks with the mechanics' operations.
  static void installMechanicsHooks();
  // Clears every table of the mechanics that points at a bubble (a restart makes them anew).
  static void clearBubbleReferences();

  // ---- targets on waypoint paths, level type 4 (path_movers.cpp) ----
  static void recreatePathMoverActors();
  static void releasePathMoverActors();
  static void updatePathMovers();
  static void hitPathMovers(Bubble* shot);

  // ---- item drop and item thrower (items.cpp) ----
  static void createItemDropActors();
  static void createItemActorsC();
  static jboolean isItemActive();
  static void startItemDrop();
  static void startItemThrower();
  static void launchItemDrop(jint y, jboolean fromLeft);
  static void updateItemDrop();
  static void updateItemThrower();
  static void hitItemDrop(Bubble* shot);
  static void hitItemThrower(Bubble* shot);
  static void dropBubbleFromItem();
  static void releaseItemActors();

  // ---- incoming bubbles (incoming.cpp) ----
  static void createIncomingSlots(jint n);
  static jboolean hasIncomingSlots();
  static void launchIncomingBubble(jint bunch, jint kind);
  static void updateIncomingBubbles();
  static void releaseIncomingProjectiles();

  // ---- special-bubble slots (special_slots.cpp) ----
  // The flight points, bubbles and decay of the five slots made by the level start.
  static void createSpecialSlotTables();
  static void endSpecialSlots();
  // The level's tear-down: every slot ends and the slot tables are dropped.
  static void releaseSpecialSlots();
  static jboolean isAnySpecialSlotFlying();
  static void markSpecialSlots();
  static void chargeSpecialSlot(jint slot);
  static void launchSpecialSlot(jint slot);
  static void retireSpecialSlot(jint slot);
  static void moveSpecialToRandomBubble(jint slot);
  static void startSpecialHops(jint slot);
  static void onSpecialBubbleBlasted(Bubble* b);
  static void onSpecialBubbleReleased(Bubble* b);
  static void updateSpecialSlots();
  static void paintSpecialSlotEffects();
  // The slot's state for the bubble's look (0 without a slot).
  static jint specialSlotStateOf(const Bubble* b);

  // ---- walkers (walkers.cpp) ----
  static void createWalkerSlots();
  static void releaseWalkers();
  static void releaseWalkerOnBubble(Bubble* b);
  static void spawnWalker(Bubble* b, jint dir);
  static jboolean pickWalkerDirection(jint slot, jint avoidDir);
  static void startWalkerStep(jint slot);
  static void updateWalkers();

  // ---- the chain on the track, level type 8 (track_chain.cpp) ----
  // The chain's bunches from the chain records at the cursor (the track itself is read by the
  // level block's parser).
  static void buildTrackChain(ByteArray* data, jint records);
  static void updateLevelType8();
  static void moveBunchesAlongTrack();
  static void removeLevelType8Rows(jint from, jint to);

  // ---- lines of level types 5, 6 and 7 (line_levels.cpp) ----
  static void updateLevelType5();
  static void updateLevelType6();
  static void updateLevelType7();
  static void startTimedLine(jint bunch, jint entry);
  static void onDeadLineType6(Bubble* b);
  static void paintRowPreviews();
};
