// The bosses: an animated opponent on a boss level that stands on or beside a cluster, acts on
// its own timers and is hit three times with shots (or brought down by the board) to win.
//
//   type  behaviour (file)                      its cluster
//   0, 4  thrower (boss_thrower.cpp)            the first active type-6 wheel with an anchor
//   1     cell walker (boss_walker.cpp)         the first active type-8 wheel with an anchor
//   2, 5  jumper (boss_jumper.cpp)              the heap of cluster 0 (type 12)
//   3     orbiting boss (boss_orbiter.cpp)      cluster 0
//
// Common protocol (boss_protocol.cpp): s_bossType (-1 none), s_bossActor, s_bossState (0 idle at
// set-up, 1000 hit, 1001 defeated, 1002 round end, others by type) and s_bossHitPoints (3 at
// set-up, shown by the HUD markers). The hit animation ends with event 68 (no hit point left) or
// 69 (recovered); the defeat animation ends with event 50, the level won. Every state setter does
// nothing when asked for the state the boss already has.
//
// A boss whose cluster is missing from the level stays idle and is logged once at set-up: it
// never reads a cluster that is not there. The content tool refuses such a level.
//
// The boss statics that point at bubbles, paths or actors are cleared by every set-up and by
// endBossMode, so none of them outlives its level's bubble pool.
#pragma once

#include "runtime/jtypes.h"

class Bubble;

inline constexpr jint BOSS_NONE = -1;
inline constexpr jint BOSS_THROWER = 0;
inline constexpr jint BOSS_TYPE_1 = 1;
inline constexpr jint BOSS_JUMPER = 2;
inline constexpr jint BOSS_TYPE_3 = 3;
inline constexpr jint BOSS_THROWER_ALT = 4;
inline constexpr jint BOSS_JUMPER_ALT = 5;

inline constexpr jint BOSS_STATE_IDLE = 0;
inline constexpr jint BOSS_STATE_HIT = 1000;
inline constexpr jint BOSS_STATE_DEFEATED = 1001;
inline constexpr jint BOSS_STATE_ROUND_END = 1002;

inline constexpr jint EVENT_BOSS_DEFEAT = 68;
inline constexpr jint EVENT_BOSS_RECOVER = 69;
inline constexpr jint EVENT_BOSS_LEVEL_WON = 50;

// Sprite-table slots of the bosses.
inline constexpr jint SPRITE_BOSS_THROWER = 46;
inline constexpr jint SPRITE_BOSS_THROWER_ALT = 47;
inline constexpr jint SPRITE_BOSS_WALKER = 58;
inline constexpr jint SPRITE_BOSS_JUMPER = 28;
inline constexpr jint SPRITE_BOSS_ORBITER = 59;
inline constexpr jint SPRITE_BOSS_PROJECTILE = 25;

struct cGameBosses {
  // ---- the protocol (boss_protocol.cpp) ----

  // Puts the boss entries into the board's hooks (the level start calls it).
  static void installBoardHooks();
  // The set-up of s_bossType, after the level's grid and clusters exist.
  static void initBoss();
  // The per-frame update of s_bossType.
  static void updateBoss();
  static jboolean isBossHittable();
  // The hit of s_bossType; true when the hit defeated the boss.
  static jboolean hitBoss();
  // A lost round: the jumper and the orbiting boss play their round end.
  static void notifyBossLevelEnd();
  static void endBossMode();
  // The loader's tear-down: the pool, the type-3 counters, the play scene actors, the boss.
  static void releaseLevelObjects();
  static void paintBossEffects();
  // The boss actor's palette: 1 while bit 8 of the clock is set, else 0.
  static void blinkBoss();
  // |r| mod n of the next int of s_random, never negative; 0 for n < 1.
  static jint randomBelow(jint n);

  // ---- thrower, types 0 and 4 (boss_thrower.cpp) ----
  static void initThrowerBoss();
  static void updateThrowerBoss();
  static void hitThrowerBoss();
  static jboolean isThrowerBossHittable();
  static void setThrowerBossState(jint state);
  static void findOpponentBunch();
  static jboolean opponentWaitOver();
  static void steerThrowerBoss();
  static void scrollOpponentAlongRow();
  static void startThrowerThrow();
  static void updateThrowerThrow();
  // Whole degrees of the opponent cluster's lean, 0 without one.
  static jint throwerTilt();

  // ---- cell walker, type 1 (boss_walker.cpp) ----
  static void initBossType1();
  static void updateBossType1();
  static jboolean hitBossType1();
  static jboolean isBossType1Hittable();
  static void setBossType1State(jint state);
  static void paintBossLine();
  static void initBossType1Map();
  static void walkActorBetweenCells(jboolean consume);
  static void findPreviousPathBubble();
  static void findBossType1Path(jint bunch, jint fromCol, jint fromRow, jint toCol, jint toRow);
  static void findFreeCellNearBunchOrigin();
  static Bubble* findNearestNeighbourBubble(jint bunch, jint col, jint row);
  static void planBossType1Climb();
  static jboolean planBossType1Repair();
  static void findBossType1Anchor();
  // The remembered colour of cell (col, row); -1 outside the map.
  static jint bossType1MapAt(jint col, jint row);
  static void recolourBossType1Map();
  static void collectBossType1MapColours();
  static void replaceBossType1MapColour(jint oldColour, jint newColour);

  // ---- jumper, types 2 and 5 (boss_jumper.cpp) ----
  static void initJumperBoss();
  static void updateJumperBoss();
  static void setJumperBossState(jint state);
  static jboolean isJumperBossHittable();
  static void computeColumnHeights();
  // The top of column c (-1000 for an empty column or one outside the table).
  static jint columnTop(jint c);
  static jint jumperColumnX(jint c);
  static jint jumperColumnY(jint c);
  static jboolean findRunOfFiveInHeights();
  static jboolean isColumnCoveredByType15Bunch(jint c);
  static void shiftBunchDownOneRow();
  static jboolean checkJumperGround();
  static jboolean decideJumperWalk();
  static jboolean jumperMustFall();
  static jboolean jumperCanDrop();
  static void jumperSpecialAttack();
  static void placeDroppingBar(jint n, jint c);
  static void spawnDroppingBar(jint n, jint c);

  // ---- orbiting boss, type 3 (boss_orbiter.cpp) ----
  static void initBossType3();
  static void updateBossType3();
  static void setBossType3State(jint state);
  static void hitBossType3Slots(Bubble* bubble);
  static void startOrbitGroup(jint slot);
  static jboolean findFreeCellOnRing(jint radius);
  static jboolean pickBossType3Target();
  static void stopBossType3Groups();
};
