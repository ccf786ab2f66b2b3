// The game's static initialisation: the start values of the game's statics, the screen layout
// computed from the screen size, the constant tables and every fixed-capacity table of the game.
//
// The runtime's start-up zeroes the statics block, loads the string constants and builds the
// root table; then it runs the game's share in two halves around the class library's own
// initialisers (System and Boolean):
//
//   before the library: the animation player's and sound engine's units, cGame's start values
//     and board tables, the scored awards, the screen colours, the motion speeds and hint
//     element lists, the actor tables, the layout, the sound slots, the statistics layout and
//     the message-box icon animations;
//   after the library: the effect flags, the level packs, the sprite class's statics, then the
//     collectible count and the level info panel's place.
//
// Each piece runs once per run, in this order (later pieces read what earlier ones set: every
// layout value follows from s_screenWidth and s_screenHeight, which cGame's piece sets first).
// A table whose allocation fails stays null, or empty, and the pieces go on.
#pragma once

#include "runtime/jtypes.h"

// The screen size that every layout value is computed from.
inline constexpr jint kGameScreenWidth = 480;
inline constexpr jint kGameScreenHeight = 800;

// Capacities of the game's fixed tables: the limits of the features that use them.
inline constexpr jint kSoundCount = 38;        // sound ids 0..37
inline constexpr jint kMenuCount = 21;         // menu ids 0..20
inline constexpr jint kMenuItemCapacity = 50;  // options of the current menu
inline constexpr jint kWorldCount = 12;        // level packs
inline constexpr jint kMapWorldCount = 8;      // worlds on the world map
inline constexpr jint kLevelParamCount = 13;
inline constexpr jint kLevelMessageCapacity = 6;  // intro, hint, won and lost messages each
inline constexpr jint kColourWeightCount = 22;
inline constexpr jint kColourScriptCapacity = 20;
inline constexpr jint kEffectEntryCapacity = 3000;  // particle entries of the effect groups
inline constexpr jint kEffectGroupCapacity = 50;
inline constexpr jint kEffectWords = 11;        // words of one entry or group
inline constexpr jint kBlockCapacity = 7;       // row templates
inline constexpr jint kBlockCellCapacity = 20;  // cells of one row template
inline constexpr jint kWaypointCapacity = 16;
inline constexpr jint kPathCapacity = 16;
inline constexpr jint kPathPointCapacity = 12;
inline constexpr jint kMoverCapacity = 10;
inline constexpr jint kMoverSequenceCapacity = 48;
inline constexpr jint kTimedLineCapacity = 20;  // item drops, timed lines and rows
inline constexpr jint kScrollRowCapacity = 7;
inline constexpr jint kTutorialStepCapacity = 12;
inline constexpr jint kTutorialGoalCount = 6;
inline constexpr jint kEventQueueCapacity = 40;
inline constexpr jint kTriggerRuleCapacity = 50;
inline constexpr jint kBunchCount = 10;  // bubble clusters
inline constexpr jint kBubblePoolSize = 170;
inline constexpr jint kSpatialHitCapacity = 25;
inline constexpr jint kColourCount = 7;
inline constexpr jint kDrawListCount = 8;
inline constexpr jint kActorPoolSize = 300;

// The class-initialiser pieces of cGame, until the cGame class itself exists.
struct cGameStatics {
  // Screen size 480x800, frame period, fixed-point and angle units, the "none" values of input,
  // sound and maps, the text encoding and every table that is not the board's, the screen
  // colours', the level packs' or the sprites'.
  static void staticInit();
  // The hex neighbourhood tables, the clusters, the bubble pool and lists, the spatial grid.
  static void initStaticsBoard();
  // s_screenColours, the 0xRRGGBB colours by index.
  static void initStaticsScreenColours();
  // Dialog, top bar and message-box geometry.
  static void initStaticsLayout();
  // Geometry of the statistics screen.
  static void initStaticsStatisticsLayout();
  // Which pixel effects are allowed.
  static void initStaticsFlags();
  // The resource names of the level packs and the levels of each world.
  static void initStaticsLevelPacks();
};

// The class-initialiser piece of ASprite, until the ASprite class itself exists: the module
// transform tables, the bounds scratch and the text range of the font painter.
struct ASpriteStatics {
  static void staticInit();
};

// The game's two halves of the program-wide static initialisation, for
// setGameStaticInitializers (runtime/resources.h).
void runGameStaticInitializersBeforeLibrary();
void runGameStaticInitializersAfterLibrary();
