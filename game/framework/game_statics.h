// The static fields of the game's classes, as one list (see runtime/statics.h, which lays them
// out in the statics block and builds the collector's root table from this list).
//
// REF(Class, name): a static that holds a reference to an object of Class (or null).
// VAL(type, name, start): a static of a primitive type with the value the block is zeroed to
// (start values that the class initialisers set are theirs, not this list's).
// Add a game static here, in the group of the part of the game that owns it.
#pragma once

// Defines the game's static state as one macro list that other code expands with its own REF and
// VAL, so storage, start values and collector roots can come from the same entries and cannot
// drift apart. An entry becomes a field reached through getStatics(), as in s->s_randomSeed, and
// its name must therefore be unique in the whole list. REF entries hold objects and VAL entries
// hold primitives with a start value. The classes are declared by name alone because the list
// needs them just as reference types, which keeps their headers out of this one. The list is a
// single logical line, so each line but the last ends in a backslash, and notes inside it must be
// block comments: a line comment would swallow the entries after it.
class Object;
// Strings are heap objects, so their statics are REF entries like any other reference. An object
// held through a VAL entry would be missing from the roots built from REF, and the collector could
// free it while it was still in use. The String entries include wrapped and unwrapped text side by
// side (s_msgText, s_wrappedText2), so replacing one leaves the other as it was. The text pack is
// kept differently: s_textBytes and s_textOffsets are primitive arrays, and s_texts is an
// ObjectArray.
class String;
// The entry records that the static is an array of references, not the class of its elements. Code
// that takes an element out has to know the class itself, and the compiler cannot check the choice
// from this list. Names do not always show the difference: s_backgroundImage is an ObjectArray
// while s_backdropImage is a single image, and s_panelPlayers is an array next to the single
// s_panelPlayer. One root is enough for a whole table, since its elements are reached through the
// array.
class ObjectArray;
// The list gives neither length nor contents, so an array static is null until some code assigns
// it, and readers must allow for that. The maths tables show how much rests on the length:
// s_sinTable1024 and s_sqrtTable need 256 entries, s_cosTable needs 65 because both ends of its
// quarter are stored, and s_atanTable256 is created on the first atan256. Groups such as s_moverX,
// s_moverY and s_moverSegmentTime are separate arrays, and nothing here ties their lengths
// together.
class IntArray;
// The element width is part of the entry: changing ShortArray to IntArray here changes the type
// that every user of the static sees. Single values choose their width in the same way, in VAL:
// s_packPartCount is a jshort although its neighbours are jint, and s_lastFrameTime and
// s_transitionTime are jlong. Storing a wider result in a narrow static drops its upper bits
// without notice, so check the entry's type before a new calculation writes to it.
class ShortArray;
// Elements are signed bytes, so a table with values above 127 has to be masked with 0xFF when it
// is read. s_atanTable1024 is such a case: its angles reach 128, which a byte holds as -128, and
// reading it without the mask would turn a 45 degree angle negative. Tables whose values fit in
// -128 to 127 can be read as they are, which suits small signed steps. The list does not say which
// kind a table is; that is known where it is filled and read.
class ByteArray;
// For flags kept one per element, such as s_moverHit and s_moverFacesRight, while a flag on its
// own is a VAL of type jboolean. The two kinds start differently: a single flag has its start
// value as soon as the block is set up, but an array of flags is a null reference until it is
// allocated. Code that may run before the allocation can test a single flag at once, but must test
// the array for null first.
class BoolArray;
// Used for s_packStream. A java.io.InputStream does not report how far it has been read, and
// s_packStreamPos beside it is an ordinary number that does not follow the stream by itself. Code
// that replaces, skips or reads the stream has to keep the two in step. The reference also keeps
// the stream object alive for as long as it stays here. Clearing the static lets the object be
// collected, but that is not the same as closing the stream.
class java_io_InputStream;
// Images appear in the list next to the Graphics that go with their group: s_mapLayerImage with
// s_mapLayerGraphics, s_backBufferImage with s_backBufferGraphics. They are independent entries,
// so assigning a new image does not redirect the Graphics stored beside it. Code that replaces one
// must replace the other, or drawing goes on into the earlier image. For the same reason,
// releasing a large image means clearing every static that can still reach it.
class javax_microedition_lcdui_Image;
// The two key maps, s_keypadKeyMap and s_navKeyMap, are hash tables, while the key states
// s_keyStateLive and s_keyState are byte arrays. Rooting the table object is enough for its
// contents: the keys and values stored in it are reached by tracing on from the table, so they
// need no entries of their own. Like the other references they are null at first, and a lookup
// before the maps have been made has no table to search.
class java_util_Hashtable;
// The game has two random generators that do not affect each other. s_random is this object,
// seeded through cGameMath::seedRandom and drawn from by randomInt. s_randomSeed is a plain jint
// stepped by random and randomBetween. Seeding s_random therefore does not change the sequence of
// random, which starts from 0 on every run. Moving a call from one family to the other shifts the
// later results of both, which matters where a sequence is expected to repeat.
class java_util_Random;
// For s_display, in the group of the MIDlet and canvas. The MIDlet obtains its display with
// getDisplay(this) in the first startApp and passes it to cGame::gameInit together with itself,
// before s_game is set. Code that runs earlier than that start cannot count on s_display, s_midlet
// or s_game: as REF entries they begin as null. They are three separate roots, so clearing one
// does not release what the other two still reach.
class javax_microedition_lcdui_Display;
// Several drawing targets exist side by side: s_frameGraphics and s_drawGraphics for the frame,
// and others for the backdrop, the map layer and the back buffer. A state's paint code draws
// through s_drawGraphics, not through a Graphics it is handed, because the state handler receives
// nothing but a message number. Whoever sends the paint message has to have set s_drawGraphics
// first. Colour and clip belong to the individual Graphics, so setting them on one does not change
// another.
class javax_microedition_lcdui_Graphics;
// s_game doubles as the sign that the game exists. startApp creates the game when it is null and
// stores it between gameInit and gameStart, and destroyApp leaves s_runState alone while it is
// null. Code that cleared s_game would make the next startApp build a second game. s_runState
// starts at -1, the same value destroyApp writes to end the loop, so the loop needs another value
// there before it can run.
class cGame;
// Sprites can be held singly, as in s_launcherSprite or s_bubbleSprite, and also in the
// ObjectArray s_sprites. A single static is a second reference to whatever it points at, not a
// copy. Taking a sprite out of a table therefore does not free it while one of these statics still
// points to it, and replacing a table entry does not update the static. Code that unloads sprites
// has to clear both.
class ASprite;
// Actors also come as single references and as arrays. The single ones, such as s_launcherActor
// and s_popupActor, can be null, so test them before use. s_actorPool, s_effectActors and
// s_walkerActors are ObjectArrays, where both the array and an element can be null. Note that
// s_shotBubbleActor, s_nextBubbleActor and s_heldBubbleActor are typed as cActor despite the word
// bubble in their names, so they cannot be passed where a Bubble is needed.
class cActor;
// For s_midlet, the game's own reference to its MIDlet. The runtime keeps another one, m_midlet,
// which newGameMIDlet sets before the constructor runs so that the object is reachable from the
// start. The two are assigned at different times: between the factory and the first startApp the
// runtime's reference may be the sole one. Code that needs the MIDlet during construction should
// therefore not look for it in this static.
class PmrkZNT2;
// Repeating a forward declaration is legal in C++ and has no effect, so a group of entries can
// bring the names it needs without checking what is declared above. The name must match the class
// definition exactly, including its namespace, because a declaration with another spelling simply
// introduces a different, incomplete class. The mistake would then show up where a static is used,
// not here.
class ASprite;
// The statics s_sceneActor1 to s_sceneActor4 and the array s_sceneActors are different storage
// despite their similar names. The four single references are grouped with the launcher, each with
// its own sprite, x and y entries, while the array belongs to the cutscene group beside the
// dialogue and script. Filling one does not fill the other. The positions are plain jint values,
// so clearing an actor reference leaves its last coordinates in place.
class cActor;
// For s_recordStore, MIDP's persistent storage. The progress tables listed after it
// (s_worldProgress, s_levelStatus, s_awards, s_collectibles) are ordinary arrays in memory, so
// changing them saves nothing until code writes them to a store. The list gives failed saves their
// own flags, s_progressSaveFailed and s_optionsSaveFailed. Dropping the reference is not a way to
// close a store: MIDP counts opens and closes, and an open has to be matched by an explicit close.
class javax_microedition_rms_RecordStore;
// The type of the animated parts of menus, maps and panels. Many are single references, and groups
// of them are kept in ObjectArrays such as s_layoutPlayers, s_levelNodePlayers and s_pathPlayers.
// The word player in a name does not settle the type: s_soundPlayers and s_channelPlayers belong
// to the sound groups, and s_currentSoundPlayer is declared as plain Object, so the compiler will
// not accept it as a QXLibPlayer without a cast. Check the entry, not the name, before passing one
// on.
class QXLibPlayer;
// References to single bubbles, such as s_contactBubble, s_attachSpotBubble and s_throwTarget,
// stand beside the arrays s_bubblePool and s_liveBubbles. Each one points to an object that other
// code can also reach, so the bubble may change or leave the field while the static still refers
// to it. The collector keeps it in memory, which makes the pointer usable but does not mean the
// bubble is still in play. Code that removes a bubble has to consider these references as well.
class Bubble;
// Related state is often split between an actor and plain values. The boss group has s_bossActor
// next to s_bossState and s_bossHitPoints, and the item drop has two actors next to its position,
// start, target and time entries. The block does not reset such a set together, so code that
// starts a new round has to set every member. A value that is left out keeps what the previous
// round stored, because start values apply when the block is set up and not at each level.
class cActor;
// Not every VAL below starts at zero, so clearing the whole block to zero bytes is no substitute
// for applying the listed values. s_nextState, s_openMenuId, s_mapWorld and s_shooterState start
// at -1, s_repaintAll and s_jumperDirection at 1, and s_columnCentre at 24. For an entry used as
// an index or a state number 0 can be a real value, so choose the start value of a new entry
// deliberately. An entry added after the present last one also needs a backslash on the line
// before it.
class ASprite;

// Tables of game objects (bubbles, clusters, actors, sound players) are ObjectArrays.
#define ZT_GAME_STATICS(REF, VAL)                                  \
  /* Screen size, frame period and fixed-point units */            \
  VAL(jint, s_screenWidth, 0)                                      \
  VAL(jint, s_screenHeight, 0)                                     \
  VAL(jint, s_frameTargetMs, 0)                                    \
  VAL(jint, s_fixedOne, 0)                                         \
  VAL(jint, s_fixedHalf, 0)                                        \
  VAL(jint, s_unit256, 0)                                          \
  VAL(jint, s_angleQuarter, 0)                                     \
  VAL(jint, s_angleHalf, 0)                                        \
  VAL(jint, s_angleThreeQuarters, 0)                               \
  VAL(jint, s_angleFullTurn, 0)                                    \
  /* Screen layout of dialogs, message boxes and statistics */     \
  VAL(jint, s_dialogWidth, 0)                                      \
  VAL(jint, s_dialogHeight, 0)                                     \
  VAL(jint, s_dialogX, 0)                                          \
  VAL(jint, s_dialogY, 0)                                          \
  VAL(jint, s_topBarY, 0)                                          \
  VAL(jint, s_msgBoxWidth, 0)                                      \
  VAL(jint, s_msgBoxX, 0)                                          \
  VAL(jint, s_statsPanelWidth, 0)                                  \
  VAL(jint, s_statsPanelHeight, 0)                                 \
  VAL(jint, s_statsTextWidth, 0)                                   \
  VAL(jint, s_statsValueX, 0)                                      \
  REF(IntArray, s_screenColours)                                   \
  /* Texts, message boxes and the painters' scratch */             \
  REF(String, s_textEncoding)                                      \
  VAL(jint, s_msgFont, 0)                                          \
  VAL(jint, s_popupSpeed, 0)                                       \
  REF(IntArray, s_msgIconAnimTable)                                \
  REF(IntArray, s_msgIconAnimTable2)                               \
  REF(IntArray, s_msgIconAnimTable3)                               \
  REF(IntArray, s_boxScratch)                                      \
  REF(IntArray, s_msgBoxScratch)                                   \
  REF(IntArray, s_rectScratch)                                     \
  /* Input: actions, soft keys and the pointer */                  \
  VAL(jint, s_currentAction, 0)                                    \
  VAL(jint, s_heldAction, 0)                                       \
  VAL(jboolean, s_softKeyReleasedA, 0)                             \
  VAL(jboolean, s_softKeyReleasedB, 0)                             \
  VAL(jboolean, s_msgButtonTouched, 0)                             \
  VAL(jint, s_leftSoftKey, 0)                                      \
  VAL(jint, s_rightSoftKey, 0)                                     \
  REF(QXLibPlayer, s_softKeyPlayer)                              \
  VAL(jboolean, s_softKeysOverDialog, 0)                         \
  VAL(jint, s_softKeyCornerWidth, 0)                               \
  VAL(jint, s_softKeyCornerHeight, 0)                              \
  VAL(jint, s_tapX, 0)                                             \
  VAL(jint, s_tapY, 0)                                             \
  VAL(jint, s_releaseX, 0)                                         \
  VAL(jint, s_releaseY, 0)                                         \
  VAL(jint, s_pressX, 0)                                           \
  VAL(jint, s_pressY, 0)                                           \
  VAL(jint, s_pointerX, 0)                                         \
  VAL(jint, s_pointerY, 0)                                         \
  /* Loading, options and level scripts */                         \
  VAL(jint, s_levelScript, 0)                                      \
  VAL(jboolean, s_tipsEnabled, 0)                                  \
  VAL(jboolean, s_optionFlag, 0)                                   \
  VAL(jboolean, s_loadStopsSound, 0)                               \
  VAL(jint, s_nextLoadTarget, 0)                                   \
  VAL(jint, s_nextTargetState, 0)                                  \
  VAL(jint, s_loadTarget, 0)                                     \
  VAL(jint, s_returnState, 0)                                    \
  VAL(jint, s_targetState, 0)                                      \
  /* Loading chain: the target, its steps and progress, what it chains to */ \
  VAL(jint, s_textScrollY, 0)                                      \
  VAL(jint, s_loadStepCount, 0)                                    \
  VAL(jboolean, s_loadingDone, 0)                                  \
  VAL(jint, s_loadStepsDone, 0)                                    \
  VAL(jint, s_loadStepsTotal, 0)                                   \
  VAL(jboolean, s_loadingActive, 0)                                \
  VAL(jboolean, s_retryLevel, 0)                                   \
  VAL(jboolean, s_retryTutorial, 0)                                \
  VAL(jint, s_tutorialIndex, 0)                                    \
  VAL(jint, s_blendPalette, 0)                                     \
  VAL(jint, s_randomThemeWorld, 0)                                 \
  VAL(jint, s_levelSelectMusic, 0)                                 \
  REF(ByteArray, s_worldMusicTable)                                \
  REF(ObjectArray, s_backgroundImage)                              \
  REF(javax_microedition_lcdui_Graphics, s_backdropGraphics)       \
  VAL(jint, s_previousCharacterChoice, 0)                          \
  VAL(jboolean, s_musicOn, 0)                                      \
  VAL(jboolean, s_softKeyFlag, 0)                                  \
  /* The level being played: what the level reader and start set, the round's counters */ \
  VAL(jint, s_worldIndex, 0)                                       \
  VAL(jint, s_levelIndex, 0)                                       \
  VAL(jint, s_levelType, 0)                                        \
  VAL(jint, s_levelTheme, 0)                                       \
  VAL(jint, s_levelCollectible, 0)                                 \
  VAL(jint, s_gradeTime1, 0)                                       \
  VAL(jint, s_gradeTime2, 0)                                       \
  VAL(jint, s_timeBonus, 0)                                        \
  VAL(jint, s_tutorialMessageCount, 0)                             \
  VAL(jint, s_wonMessageCount, 0)                                  \
  VAL(jint, s_lostMessageCount, 0)                                 \
  REF(BoolArray, s_levelOptionalSprites)                           \
  VAL(jint, s_bossType, -1)                                        \
  VAL(jint, s_ceilingY, 0)                                         \
  VAL(jint, s_type2Stage, 0)                                       \
  VAL(jint, s_score, 0)                                            \
  VAL(jint, s_statDropEvents, 0)                                   \
  VAL(jint, s_statBubblesDropped, 0)                               \
  VAL(jint, s_statBubblesPopped, 0)                                \
  VAL(jint, s_targetsHit, 0)                                       \
  VAL(jint, s_levelFailCount, 0)                                   \
  VAL(jint, s_levelTime, 0)                                        \
  VAL(jint, s_playFrames, 0)                                       \
  VAL(jint, s_triggerTimerA, 0)                                    \
  VAL(jint, s_triggerTimerB, 0)                                    \
  VAL(jint, s_triggerTimerLatch, 0)                                \
  VAL(jboolean, s_roundOver, 0)                                    \
  REF(cActor, s_introActor)                                        \
  REF(cActor, s_launcherActor)                                     \
  REF(ASprite, s_launcherSprite)                                   \
  REF(cActor, s_itemDropActor)                                     \
  REF(cActor, s_itemDropShadowActor)                               \
  REF(cActor, s_itemCActor)                                        \
  REF(cActor, s_itemCActor2)                                       \
  /* Play phases: the round's end, grade, messages, awards and results */ \
  VAL(jboolean, s_roundWon, 0)                                     \
  VAL(jint, s_introTimer, 0)                                       \
  VAL(jint, s_phaseTimer, 0)                                       \
  VAL(jint, s_hintStep, 0)                                         \
  VAL(jint, s_endMessageIndex, 0)                                  \
  VAL(jint, s_levelGrade, 0)                                       \
  VAL(jint, s_awardCursor, -1)                                     \
  VAL(jint, s_resultsStage, 0)                                     \
  VAL(jboolean, s_msgResultPending, 0)                             \
  VAL(jint, s_msgAnswer, 0)                                        \
  VAL(jint, s_transitionPhase, 0)                                  \
  VAL(jlong, s_transitionTime, 0)                                  \
  /* Worlds, level packs and collectibles */                       \
  REF(IntArray, s_levelsPerWorld)                                  \
  REF(ObjectArray, s_levelPackNames)                               \
  REF(IntArray, s_worldOrder)                                      \
  VAL(jint, s_collectibleCount, 0)                                 \
  REF(IntArray, s_scoredAwardIds)                                  \
  /* Saved progress and options: the record store, the progress tables, the stored statistics */ \
  REF(javax_microedition_rms_RecordStore, s_recordStore)          \
  REF(IntArray, s_worldProgress)                                   \
  REF(ObjectArray, s_levelStatus)                                  \
  REF(IntArray, s_awards)                                          \
  REF(IntArray, s_collectibles)                                    \
  VAL(jint, s_mapWorld, -1)                                        \
  VAL(jint, s_highestWorld, 0)                                     \
  VAL(jint, s_progressReserved, 0)                                 \
  VAL(jint, s_menuHintPending, 0)                                  \
  VAL(jint, s_totalScore, 0)                                       \
  VAL(jint, s_stat0, 0)                                            \
  VAL(jint, s_stat1, 0)                                            \
  VAL(jint, s_stat2, 0)                                            \
  VAL(jint, s_stat3, 0)                                            \
  VAL(jint, s_stat4, 0)                                            \
  VAL(jint, s_stat9, -1)                                           \
  VAL(jint, s_stat10, -1)                                          \
  VAL(jint, s_stat13, 0)                                           \
  VAL(jint, s_stat14, 0)                                           \
  VAL(jint, s_characterChoice, 0)                                  \
  VAL(jint, s_characterVariant, 0)                                 \
  VAL(jint, s_world0EndNoticeShown, 0)                             \
  VAL(jboolean, s_progressSaveFailed, 0)                           \
  VAL(jboolean, s_optionsSaveFailed, 0)                            \
  /* A won level's result: what the round began with, what the level map plays next */ \
  VAL(jint, s_lastResultLevel, 0)                                  \
  VAL(jint, s_previousLevelResult, 0)                              \
  VAL(jboolean, s_levelResultPending, 0)                           \
  VAL(jboolean, s_levelChosenFlag, 0)                              \
  /* Game data tables */                                           \
  REF(IntArray, s_firstTable)                                      \
  VAL(jint, s_firstTableValue, 0)                                  \
  REF(ShortArray, s_effectEventCodes)                              \
  REF(ShortArray, s_effectEventValues)                             \
  REF(ByteArray, s_hexDirDx)                                       \
  REF(ByteArray, s_hexDirDy)                                       \
  REF(ByteArray, s_hexOppositeDir)                                 \
  REF(ShortArray, s_comboThresholds)                               \
  REF(ShortArray, s_colourKindTable)                               \
  REF(ByteArray, s_rampPack)                                       \
  REF(ByteArray, s_rampLevel)                                      \
  REF(ByteArray, s_rampValue)                                      \
  REF(ByteArray, s_worldMusic)                                     \
  REF(ByteArray, s_worldFinalMusic)                                \
  REF(ByteArray, s_table2664)                                      \
  REF(ByteArray, s_bossTableLevel)                                 \
  REF(ByteArray, s_bossTableType)                                  \
  REF(ByteArray, s_table3572)                                      \
  REF(ByteArray, s_tutorialTableLevel)                             \
  REF(ByteArray, s_tutorialTableIndex)                             \
  REF(ObjectArray, s_aimGuideRules)                                \
  /* Start-up: the init state's tables and choices */              \
  VAL(jint, s_soundChoice, 0)                                      \
  VAL(jboolean, s_pauseTouchArmed, 0)                              \
  /* Level effects: the backdrop's sprites and actors */           \
  REF(ASprite, s_levelEffectSprite)                                \
  REF(cActor, s_levelEffectActor)                                  \
  REF(ObjectArray, s_effectTable)                                  \
  REF(ObjectArray, s_effectTable3976)                              \
  REF(ObjectArray, s_effectActors)                                 \
  REF(ObjectArray, s_effectActors2)                                \
  REF(ObjectArray, s_effectList3992)                               \
  /* Sounds and the sound-channel engine */                        \
  VAL(jint, s_currentSoundId, 0)                                   \
  VAL(jint, s_currentSoundLoops, 0)                                \
  VAL(jint, s_pausedSoundId, 0)                                    \
  VAL(jint, s_pausedSoundLoops, 0)                                 \
  REF(ObjectArray, s_soundPlayers)                                 \
  REF(ObjectArray, s_soundData)                                    \
  REF(ByteArray, s_soundIsMusic)                                   \
  VAL(jint, s_soundSlotCount, 0)                                   \
  VAL(jint, s_soundChannelCount, 0)                                \
  REF(Object, s_currentSoundPlayer)                                \
  REF(ObjectArray, s_soundContentTypes)                            \
  VAL(jboolean, s_soundOn, 0)                                      \
  VAL(jint, s_soundEngineVolume, 0)                                \
  VAL(jboolean, s_soundEngineOn, 0)                                \
  VAL(jboolean, s_soundThreadRunning, 0)                           \
  REF(IntArray, s_soundTypes)                                      \
  REF(ObjectArray, s_channelPlayers)                               \
  REF(IntArray, s_channelSound)                                    \
  REF(IntArray, s_channelPriority)                                 \
  REF(IntArray, s_channelParam)                                    \
  REF(IntArray, s_channelLoops)                                    \
  REF(IntArray, s_channelState)                                    \
  REF(IntArray, s_channelQueue)                                    \
  REF(IntArray, s_channelQueueHead)                                \
  REF(IntArray, s_channelQueueCount)                               \
  /* Menus, the main menu's mascot and the hint element lists */   \
  REF(ObjectArray, s_menuOptionLists)                              \
  REF(IntArray, s_menuLastSelection)                               \
  REF(IntArray, s_menuItems)                                       \
  VAL(jint, s_mascotSpeed, 0)                                      \
  VAL(jint, s_mascotDirection, 0)                                  \
  VAL(jint, s_mascotX, 0)                                          \
  VAL(jint, s_mascotY, 0)                                          \
  VAL(jint, s_mascotWalking, 0)                                  \
  REF(QXLibPlayer, s_menuMascotPlayer)                           \
  REF(QXLibPlayer, s_menuBackdropPlayer)                         \
  REF(IntArray, s_menuOptionRow)                                 \
  VAL(jint, s_menuTitleText, 0)                                  \
  VAL(jint, s_menuFirstVisible, 0)                               \
  VAL(jint, s_menuVisibleRows, 0)                                \
  VAL(jboolean, s_menuWraps, 0)                                  \
  /* Layout tables, the open screen and its element players */   \
  REF(ObjectArray, s_screenLayouts)                              \
  REF(ObjectArray, s_layoutTemplates)                            \
  REF(ObjectArray, s_layoutPlayers)                              \
  VAL(jint, s_currentScreen, 0)                                  \
  VAL(jint, s_layoutScrollX, 0)                                  \
  VAL(jint, s_layoutScrollY, 0)                                  \
  /* Message boxes: the open box and its answer */               \
  VAL(jint, s_msgType, 0)                                        \
  VAL(jint, s_msgTextId, 0)                                      \
  VAL(jboolean, s_msgHasTwoButtons, 0)                           \
  REF(IntArray, s_hintElements0)                                   \
  REF(IntArray, s_hintElements1)                                   \
  REF(IntArray, s_hintElements2)                                   \
  REF(IntArray, s_hintElements3)                                   \
  REF(IntArray, s_hintElements4)                                   \
  /* Screens: the roads between states, the menu transition, the loading chain */ \
  VAL(jboolean, s_loadChained, 0)                                  \
  VAL(jint, s_openMenuId, -1)                                      \
  VAL(jboolean, s_levelTipsShown, 0)                               \
  VAL(jboolean, s_loadingTipsShown, 0)                             \
  VAL(jint, s_loadingTipText, 0)                                   \
  /* Screens: start-up, title, scrolling text, backdrops */        \
  VAL(jint, s_splashStep, 0)                                       \
  REF(QXLibPlayer, s_loadingMarkerPlayer)                          \
  REF(String, s_wrappedText)                                       \
  REF(ShortArray, s_scrollTextLines)                               \
  VAL(jint, s_scrollTextHeight, 0)                                 \
  /* Screens: the play state and the pause menu */                 \
  VAL(jboolean, s_touchButtonGesture, 0)                           \
  /* Screens: the message box */                                   \
  REF(String, s_msgText)                                           \
  REF(String, s_wrappedText2)                                      \
  VAL(jint, s_msgTextHeight, 0)                                    \
  VAL(jint, s_msgCentreY, 0)                                       \
  VAL(jint, s_messageBoxButtonsY, 0)                               \
  VAL(jint, s_msgTimeLeft, 0)                                      \
  VAL(jint, s_msgBurstsLeft, 0)                                    \
  REF(IntArray, s_msgSparkleGroups)                                \
  /* Menu transitions, the carousel, the arrows and the pages */   \
  VAL(jint, s_pendingTransition, 0)                                \
  VAL(jint, s_carouselAngle, 0)                                    \
  VAL(jint, s_carouselSpeed, 0)                                    \
  VAL(jint, s_carouselFace, 0)                                     \
  VAL(jint, s_carouselTurnState, 0)                                \
  VAL(jint, s_carouselTurnTime, 0)                                 \
  VAL(jint, s_carouselCloseFace, -1)                               \
  VAL(jint, s_carouselRingVisible, 0)                              \
  VAL(jint, s_carouselLocked, 0)                                   \
  VAL(jint, s_carouselMenu, 0)                                     \
  REF(ObjectArray, s_carouselItems)                              \
  REF(QXLibPlayer, s_carouselFlashPlayer)                        \
  REF(QXLibPlayer, s_carouselBackdropPlayer)                     \
  VAL(jint, s_carouselFont, 0)                                   \
  VAL(jint, s_carouselItemHeight, 0)                             \
  VAL(jint, s_carouselGap, 0)                                    \
  VAL(jint, s_carouselRingAngle, 0)                              \
  VAL(jint, s_carouselRingSpeed, 0)                              \
  VAL(jint, s_carouselSwingTurn, 0)                              \
  VAL(jint, s_carouselSwingOpen, 0)                              \
  VAL(jint, s_carouselRingAmplitude, 0)                          \
  VAL(jint, s_arrowLeftX, 0)                                       \
  VAL(jint, s_arrowLeftY, 0)                                       \
  VAL(jint, s_arrowRightX, 0)                                      \
  VAL(jint, s_arrowRightY, 0)                                      \
  VAL(jint, s_page, 0)                                             \
  VAL(jboolean, s_leftArrowHeld, 0)                                \
  VAL(jboolean, s_rightArrowHeld, 0)                               \
  VAL(jint, s_pageFirstEntry, 0)                                   \
  VAL(jint, s_pageEndEntry, 0)                                     \
  VAL(jint, s_menuItemCount, 0)                                    \
  VAL(jint, s_pagedGridCount, 0)                                   \
  VAL(jint, s_pagedGridCellSize, 0)                                \
  VAL(jint, s_prevPageArrowElement, 0)                             \
  VAL(jint, s_nextPageArrowElement, 0)                             \
  REF(ObjectArray, s_panelTexts)                                   \
  REF(ObjectArray, s_panelValueTexts)                              \
  REF(IntArray, s_panelLineInfo)                                   \
  REF(ObjectArray, s_panelPlayers)                                 \
  REF(QXLibPlayer, s_panelPlayer)                                  \
  REF(cActor, s_panelActor)                                        \
  REF(QXLibPlayer, s_menuArrowPlayerA)                             \
  REF(QXLibPlayer, s_menuArrowPlayerB)                             \
  REF(QXLibPlayer, s_msgIconPlayer)                                \
  /* Screens: paged screens, the grid select, the level grid, the hint list */ \
  REF(QXLibPlayer, s_pageArrowPlayer)                              \
  REF(QXLibPlayer, s_pagePlayerA)                                  \
  REF(QXLibPlayer, s_pagePlayerB)                                  \
  REF(IntArray, s_pagePaletteTable)                                \
  VAL(jint, s_pageAnimBase, 0)                                     \
  VAL(jint, s_pageFixedAnim, 0)                                    \
  VAL(jint, s_pageTextBase, 0)                                     \
  VAL(jint, s_gridColumns, 0)                                      \
  VAL(jint, s_gridRows, 0)                                         \
  VAL(jint, s_gridCursorRow, 0)                                    \
  VAL(jint, s_gridCursorColumn, 0)                                 \
  VAL(jint, s_gridCursorOffsetX, 0)                                \
  VAL(jint, s_gridScrollSpeed, 0)                                  \
  VAL(jint, s_extraGridPage, 0)                                    \
  REF(ObjectArray, s_gridCellPlayers)                              \
  VAL(jint, s_levelGridRow, -1)                                    \
  VAL(jint, s_levelGridColumn, 0)                                  \
  VAL(jint, s_hintPrevSelection, 0)                                \
  VAL(jint, s_hintLeavePlayer, -1)                                 \
  VAL(jint, s_hintEnterPlayer, -1)                                 \
  VAL(jint, s_hintSequenceState, 0)                                \
  REF(IntArray, s_hintStepElements)                                \
  VAL(jboolean, s_screenPainterActive, 0)                          \
  /* World map and level map */                                    \
  VAL(jint, s_worldMapShownWorld, 0)                               \
  VAL(jint, s_levelMapShown, 0)                                    \
  VAL(jint, s_mapSelectedLevel, 0)                                 \
  VAL(jint, s_mapNodeWidth, 0)                                     \
  VAL(jint, s_mapNodeHeight, 0)                                    \
  VAL(jint, s_worldMapSpotSize, 0)                                 \
  VAL(jint, s_mapArrowUpOffsetX, 0)                                \
  VAL(jint, s_mapArrowUpOffsetY, 0)                                \
  VAL(jint, s_mapArrowDownOffsetY, 0)                              \
  VAL(jint, s_mapArrowSideOffsetY, 0)                              \
  VAL(jint, s_mapArrowLeftOffsetX, 0)                              \
  VAL(jint, s_mapArrowRightOffsetX, 0)                             \
  VAL(jint, s_mapWalkSpeed, 0)                                     \
  VAL(jint, s_levelInfoX, 0)                                       \
  VAL(jint, s_levelInfoY, 0)                                       \
  REF(IntArray, s_worldMapSpots)                                   \
  REF(IntArray, s_worldMapPressedPoints)                           \
  REF(IntArray, s_mapPaths)                                        \
  REF(IntArray, s_levelLinks)                                      \
  REF(IntArray, s_pathDotIndex)                                    \
  REF(IntArray, s_pathDotCount)                                    \
  REF(IntArray, s_pathStepX)                                       \
  REF(IntArray, s_pathStepY)                                       \
  REF(IntArray, s_mapNodePositions)                                \
  REF(ObjectArray, s_mapArrowPlayers)                            \
  REF(IntArray, s_mapArrowShown)                                 \
  REF(IntArray, s_mapArrowPressed)                               \
  VAL(jint, s_mapArrowNode, 0)                                   \
  VAL(jint, s_mapArrowCentreX, 0)                                \
  VAL(jint, s_mapArrowCentreY, 0)                                \
  VAL(jint, s_mapCameraX, 0)                                     \
  VAL(jint, s_mapCameraY, 0)                                     \
  REF(QXLibPlayer, s_mapFigurePlayer)                            \
  REF(QXLibPlayer, s_mapFigureHeldPlayer)                        \
  REF(QXLibPlayer, s_levelInfoPlayerA)                           \
  REF(QXLibPlayer, s_levelInfoPlayerB)                           \
  REF(ObjectArray, s_pathPlayers)                                \
  REF(ObjectArray, s_levelNodePlayers)                           \
  REF(javax_microedition_lcdui_Image, s_mapLayerImage)           \
  REF(javax_microedition_lcdui_Graphics, s_mapLayerGraphics)     \
  /* Level map: the figure, the camera, the pages and the path reveal */ \
  VAL(jint, s_mapPhase, 0)                                       \
  VAL(jint, s_mapCursorMove, 0)                                  \
  VAL(jboolean, s_mapFrozen, 0)                                  \
  VAL(jboolean, s_playButtonHeld, 0)                             \
  VAL(jint, s_mapWidthScreens, 0)                                \
  VAL(jint, s_mapHeightScreens, 0)                               \
  VAL(jboolean, s_mapVertical, 0)                                \
  VAL(jint, s_mapCursorX, 0)                                     \
  VAL(jint, s_mapCursorY, 0)                                     \
  VAL(jint, s_mapCursorDestX, 0)                                 \
  VAL(jint, s_mapCursorDestY, 0)                                 \
  VAL(jint, s_mapCursorTarget, 0)                                \
  VAL(jint, s_mapMoveDirection, 0)                               \
  VAL(jint, s_mapEntryPathState, 0)                              \
  VAL(jint, s_mapExitPathState, 0)                               \
  VAL(jboolean, s_mapSaveRequested, 0)                           \
  VAL(jboolean, s_mapSelectedNodeHeld, 0)                        \
  VAL(jint, s_mapBufferedPage, -1)                               \
  VAL(jint, s_playPanelBlink, 0)                                 \
  VAL(jint, s_mapPathCount, 0)                                   \
  VAL(jint, s_pathsRevealed, 0)                                  \
  REF(IntArray, s_newlyOpenedNodes)                              \
  REF(QXLibPlayer, s_selectionCursorPlayer)                      \
  /* World map: the walk between worlds and the completion */    \
  VAL(jint, s_worldMapMarkerState, 0)                            \
  VAL(jint, s_worldMapAutoEnter, 0)                              \
  VAL(jboolean, s_worldMapConfirm, 0)                            \
  VAL(jboolean, s_worldMapOtherPressed, 0)                       \
  VAL(jint, s_worldMapOtherPressedWorld, 0)                      \
  VAL(jboolean, s_worldMapPickedPressed, 0)                      \
  VAL(jint, s_worldMapPickedWorld, -1)                           \
  VAL(jint, s_worldMapPreviousWorld, 0)                          \
  VAL(jint, s_worldMapMessagesPending, 0)                        \
  VAL(jint, s_worldMapMarkerFromX, 0)                            \
  VAL(jint, s_worldMapMarkerFromY, 0)                            \
  VAL(jint, s_worldMapMarkerToX, 0)                              \
  VAL(jint, s_worldMapMarkerToY, 0)                              \
  VAL(jint, s_walkMajorDelta, 0)                                 \
  VAL(jint, s_walkMinorDelta, 0)                                 \
  VAL(jboolean, s_walkSteep, 0)                                  \
  VAL(jint, s_walkMajorStep, 0)                                  \
  VAL(jint, s_walkMinorStep, 0)                                  \
  VAL(jint, s_walkErrorStraight, 0)                              \
  VAL(jint, s_walkErrorDiagonal, 0)                              \
  VAL(jint, s_walkError, 0)                                      \
  REF(QXLibPlayer, s_worldMapWorldPlayer)                        \
  REF(QXLibPlayer, s_worldMapOverlayPlayer)                      \
  /* Character choice (the 2x2 grid) and the hub */              \
  VAL(jint, s_choiceRow, 0)                                      \
  VAL(jint, s_choiceColumn, 0)                                   \
  VAL(jint, s_choiceTapRow, 0)                                   \
  VAL(jint, s_choiceTapColumn, 0)                                \
  VAL(jint, s_choiceRowsUnlocked, 0)                             \
  REF(ObjectArray, s_gridMenuCells)                              \
  VAL(jboolean, s_tutorialMessagesQueued, 0)                     \
  VAL(jboolean, s_tutorialEndRequested, 0)                       \
  /* HUD */                                                        \
  REF(ObjectArray, s_hudMarkers)                                   \
  REF(ByteArray, s_clockChars)                                     \
  REF(cActor, s_hudFrameActor)                                   \
  REF(cActor, s_hudLineActor)                                    \
  REF(cActor, s_hudModeActor)                                    \
  REF(cActor, s_hudExtraActor)                                   \
  REF(String, s_hudNumberText)                                   \
  REF(String, s_levelLabel)                                      \
  REF(String, s_counterText)                                     \
  VAL(jint, s_shownScore, 0)                                     \
  VAL(jint, s_stageProgress, 0)                                  \
  VAL(jint, s_hudMarkerCount, 0)                                 \
  VAL(jint, s_popupX, 0)                                         \
  VAL(jint, s_popupY, 0)                                         \
  VAL(jint, s_popupLimitY, 0)                                    \
  VAL(jboolean, s_popupRising, 0)                                \
  /* Results panel and the statistics texts */                   \
  REF(String, s_timeText)                                        \
  VAL(jint, s_resultsKind, 0)                                    \
  VAL(jint, s_resultsDelay, 0)                                   \
  VAL(jint, s_resultsRevealTimer, 0)                             \
  VAL(jint, s_resultsRevealed, 0)                                \
  VAL(jint, s_resultsTileCount, 0)                               \
  VAL(jboolean, s_resultsDone, 0)                                \
  VAL(jint, s_moversLaunched, 0)                                 \
  /* Level header and the level-type blocks' row templates */      \
  REF(IntArray, s_levelParams)                                     \
  REF(IntArray, s_tutorialMessageTexts)                            \
  REF(IntArray, s_tutorialMessageKinds)                            \
  REF(ShortArray, s_wonMessageTexts)                               \
  REF(ShortArray, s_wonMessageKinds)                               \
  REF(ShortArray, s_lostMessageTexts)                              \
  REF(ShortArray, s_lostMessageKinds)                              \
  REF(ByteArray, s_pickColourWeights)                              \
  REF(ByteArray, s_colourScript)                                   \
  REF(IntArray, s_blockCounts)                                     \
  REF(ObjectArray, s_blockTable2612)                               \
  REF(ObjectArray, s_blockTable2616)                               \
  REF(ObjectArray, s_blockTable2620)                               \
  REF(ObjectArray, s_blockTable2624)                               \
  /* Level data: the entry, the header's values, the waves */     \
  REF(ByteArray, s_levelData)                                      \
  VAL(jint, s_levelDataBodyPos, 0)                                 \
  VAL(jboolean, s_levelUnplayable, 0)                              \
  VAL(jint, s_levelFlags, 0)                                       \
  VAL(jint, s_colourScriptRepeats, 0)                              \
  VAL(jboolean, s_hudCountdown, 0)                                 \
  VAL(jint, s_pickRollChance, 0)                                   \
  VAL(jint, s_pickRollChanceStart, 0)                              \
  VAL(jint, s_pickRollChanceStep, 0)                               \
  VAL(jint, s_levelSpecialKind, 0)                                 \
  VAL(jint, s_gridWave, 0)                                         \
  VAL(jint, s_gridWaveCount, 0)                                    \
  VAL(jint, s_boardLooksChanged, 0)                                \
  VAL(jint, s_incomingSlotCount, 0)                                \
  VAL(jint, s_specialCount, 0)                                     \
  REF(IntArray, s_specialState)                                    \
  REF(IntArray, s_specialSubState)                                 \
  REF(BoolArray, s_specialFlag)                                    \
  REF(IntArray, s_specialGroup)                                    \
  REF(IntArray, s_specialProgress)                                 \
  VAL(jint, s_bubblesInQuarter1, 0)                                \
  VAL(jint, s_bubblesInQuarter2, 0)                                \
  VAL(jint, s_bubblesInQuarter3, 0)                                \
  VAL(jint, s_bubblesInQuarter4, 0)                                \
  VAL(jint, s_bubblesPast90, 0)                                    \
  /* Level types' start state: descending field, stages, paths */  \
  VAL(jint, s_type3Offset, 0)                                      \
  VAL(jint, s_type3ShownOffset, 0)                                 \
  VAL(jboolean, s_type3DropPending, 0)                             \
  VAL(jint, s_type3SparkTimer, 0)                                  \
  VAL(jint, s_type3FlareTimer, 0)                                  \
  VAL(jint, s_type3WarnFrames, 0)                                  \
  VAL(jint, s_levelType3Value, 0)                                  \
  VAL(jboolean, s_boardDirty, 0)                                   \
  VAL(jint, s_colourSetCount, 0)                                   \
  REF(ByteArray, s_colourSetA)                                     \
  REF(ByteArray, s_colourSetB)                                     \
  REF(ByteArray, s_colourSetC)                                     \
  REF(ByteArray, s_colourSetD)                                     \
  REF(IntArray, s_colourSetMask)                                   \
  REF(ByteArray, s_colourSetE)                                     \
  REF(ByteArray, s_colourSetF)                                     \
  REF(ByteArray, s_colourSetG)                                     \
  REF(ByteArray, s_colourSetH)                                     \
  REF(ByteArray, s_colourSetI)                                     \
  REF(ByteArray, s_colourSetJ)                                     \
  REF(ObjectArray, s_colourSetTriples)                             \
  REF(ObjectArray, s_colourSetPairs)                               \
  VAL(jint, s_colourSetIndex, 0)                                   \
  VAL(jint, s_type2OriginY, 0)                                     \
  VAL(jint, s_type2PendingRows, 0)                                 \
  VAL(jint, s_specialPopCount, 0)                                  \
  VAL(jint, s_type2PopCount, 0)                                    \
  VAL(jint, s_type2RowsMade, 0)                                    \
  VAL(jint, s_type2RowDelay, 0)                                    \
  VAL(jint, s_counter3780, 0)                                      \
  VAL(jint, s_type2NoticeMs, 0)                                    \
  REF(IntArray, s_rowColours)                                      \
  VAL(jint, s_waypointCount, 0)                                    \
  VAL(jint, s_pathCount, 0)                                        \
  VAL(jint, s_moverCount, 0)                                       \
  VAL(jint, s_moverSequenceLength, 0)                              \
  VAL(jint, s_moverSequencePos, 0)                                 \
  VAL(jint, s_targetsLeft, 0)                                      \
  VAL(jint, s_targetsShown, 0)                                     \
  /* Level types' start state: lines, rows and the track */        \
  VAL(jint, s_type5RowCount, 0)                                    \
  VAL(jint, s_type5RowSpeed, 0)                                    \
  VAL(jint, s_type5RowSpacing, 0)                                  \
  VAL(jint, s_type5ItemDelayMin, 0)                                \
  VAL(jint, s_type5ItemDelayMax, 0)                                \
  VAL(jint, s_type5HalfSpan, 0)                                    \
  VAL(jint, s_type5ItemTimer, 0)                                   \
  VAL(jint, s_type6LineCount, 0)                                   \
  VAL(jint, s_type6LineDamage, 0)                                  \
  VAL(jint, s_type6NextLine, 0)                                    \
  VAL(jint, s_type6Health, 0)                                      \
  VAL(jint, s_type6Clock, 0)                                       \
  VAL(jint, s_rowInterval, 0)                                      \
  VAL(jint, s_rowLaunchDelay, 0)                                   \
  VAL(jint, s_rowFallSpeed, 0)                                     \
  VAL(jint, s_rowTableCount, 0)                                    \
  VAL(jint, s_rowClock, 0)                                         \
  VAL(jint, s_rowsLaunched, 0)                                     \
  VAL(jint, s_rowsAnnounced, 0)                                    \
  VAL(jint, s_trackOriginX, 0)                                     \
  VAL(jint, s_trackOriginY, 0)                                     \
  VAL(jint, s_trackSpeed, 0)                                       \
  REF(ByteArray, s_trackMoves)                                     \
  VAL(jint, s_trackLength, 0)                                      \
  VAL(jint, s_chainLength, 0)                                      \
  /* Level start: the shooter's script, the round's counters */    \
  VAL(jint, s_colourScriptLeft, 0)                                 \
  VAL(jint, s_colourScriptLength, 0)                               \
  VAL(jint, s_triggerCount, 0)                                     \
  VAL(jint, s_lastBubbleKind, 0)                                   \
  VAL(jboolean, s_looseBubbleSeen, 0)                              \
  VAL(jint, s_holdTimerMs, 0)                                      \
  VAL(jint, s_bubbleEventFlag, 0)                                  \
  VAL(jint, s_popStreak, 0)                                        \
  VAL(jint, s_missStreak, 0)                                       \
  VAL(jint, s_shotsSinceRow, 0)                                    \
  VAL(jint, s_shotsLostCount, 0)                                   \
  REF(ASprite, s_bubblePaintSprite)                                \
  REF(ASprite, s_bubblePaintSprite2)                               \
  REF(ASprite, s_bubbleOverlaySprite)                              \
  VAL(jint, s_fieldMarginRight, 0)                                 \
  VAL(jint, s_fieldLeftX, 0)                                       \
  VAL(jint, s_fieldRightX, 0)                                      \
  VAL(jint, s_fieldLeftEdge, 0)                                    \
  VAL(jint, s_fieldRightInset, 0)                                  \
  VAL(jint, s_statMatches, 0)                                      \
  VAL(jint, s_bestGroupSize, 0)                                    \
  VAL(jint, s_statItemBunchHits, 0)                                \
  VAL(jint, s_statBigMatches, 0)                                   \
  VAL(jint, s_statSpecialPops, 0)                                  \
  VAL(jint, s_statWallBounces, 0)                                  \
  VAL(jboolean, s_aimGuideLong, 0)                                 \
  REF(cActor, s_type3EdgeActorA)                                   \
  REF(cActor, s_type3EdgeActorB)                                   \
  REF(cActor, s_popupActor)                                        \
  REF(ObjectArray, s_walkerActors)                                 \
  /* Tutorial script */                                            \
  REF(IntArray, s_tutorialStepText)                                \
  REF(IntArray, s_tutorialStepArg)                                 \
  REF(BoolArray, s_tutorialGoalReached)                            \
  VAL(jint, s_tutorialStepCount, 0)                                \
  VAL(jint, s_tutorialEndText, 0)                                  \
  VAL(jint, s_tutorialEndArg, 0)                                   \
  VAL(jint, s_tutorialStep, 0)                                     \
  VAL(jint, s_tutorialState, 0)                                    \
  VAL(jboolean, s_tutorialAimGuide, 0)                             \
  VAL(jint, s_tutorialWait, 0)                                     \
  /* Trigger rules: the condition bits and their edges */          \
  VAL(jint, s_triggerBits, 0)                                      \
  VAL(jint, s_triggerPrevBits, 0)                                  \
  VAL(jint, s_triggerRising, 0)                                    \
  VAL(jint, s_triggerFalling, 0)                                   \
  /* Descending field and colour stages during play */             \
  VAL(jint, s_type3ShakeAmplitude, 0)                              \
  VAL(jint, s_shakeBaseX, 0)                                       \
  VAL(jint, s_newRowMark, 0)                                       \
  /* Level types and bosses: paths, movers, lines, walkers, triggers */ \
  VAL(jint, s_trackStepLength, 0)                                  \
  VAL(jint, s_type5ValueA, 0)                                      \
  VAL(jint, s_type5ValueB, 0)                                      \
  VAL(jint, s_cellWalkSpeed, 0)                                    \
  VAL(jint, s_bossType1LineSpeed2, 0)                              \
  VAL(jint, s_bossType1LineSpeed3, 0)                              \
  VAL(jint, s_bossType1LineSpeed4, 0)                              \
  VAL(jint, s_rowScrollSpeed, 0)                                   \
  REF(IntArray, s_waypointX)                                       \
  REF(IntArray, s_waypointY)                                       \
  REF(ObjectArray, s_pathMoverActorsA)                             \
  REF(ObjectArray, s_pathMoverActorsB)                             \
  REF(IntArray, s_moverSegmentTime)                                \
  REF(IntArray, s_moverX)                                          \
  REF(IntArray, s_moverY)                                          \
  REF(ByteArray, s_moverState)                                     \
  REF(ByteArray, s_moverSegment)                                   \
  REF(ByteArray, s_moverItem)                                      \
  REF(BoolArray, s_moverFacesRight)                                \
  REF(BoolArray, s_moverHit)                                       \
  REF(ByteArray, s_pathLength)                                     \
  REF(ObjectArray, s_pathWaypoints)                                \
  REF(ObjectArray, s_pathTimes)                                    \
  REF(ByteArray, s_moverSequence)                                  \
  REF(IntArray, s_walkerValues)                                    \
  REF(ByteArray, s_type6LineDef)                                   \
  REF(ByteArray, s_type6LineSpeed)                                 \
  REF(IntArray, s_type6LineTime)                                   \
  REF(ShortArray, s_type6LineX)                                    \
  REF(IntArray, s_rowTable)                                        \
  REF(IntArray, s_type5RowX)                                       \
  REF(IntArray, s_type5RowY)                                       \
  /* Level mechanics: path movers, item drop and thrower, incoming bubbles */ \
  VAL(jint, s_itemDropState, 0)                                    \
  VAL(jint, s_itemDropTimeLeft, 0)                                 \
  VAL(jint, s_itemDropDuration, 0)                                 \
  VAL(jint, s_itemDropX, 0)                                        \
  VAL(jint, s_itemDropY, 0)                                        \
  VAL(jint, s_itemDropStartX, 0)                                   \
  VAL(jint, s_itemDropStartY, 0)                                   \
  VAL(jint, s_itemDropTargetX, 0)                                  \
  VAL(jint, s_itemDropTargetY, 0)                                  \
  VAL(jboolean, s_itemDropAlt, 0)                                  \
  VAL(jint, s_itemDropPending, 0)                                  \
  VAL(jboolean, s_itemDropHitThisFlight, 0)                        \
  VAL(jint, s_itemCPhase, 0)                                       \
  VAL(jboolean, s_itemCFromLeft, 0)                                \
  VAL(jboolean, s_itemCThrowing, 0)                                \
  VAL(jint, s_itemCThrowMs, 0)                                     \
  VAL(jint, s_itemCPending, 0)                                     \
  REF(ObjectArray, s_incomingActors)                               \
  REF(ObjectArray, s_incomingTargets)                              \
  REF(IntArray, s_incomingX)                                       \
  REF(IntArray, s_incomingY)                                       \
  REF(IntArray, s_incomingKind)                                    \
  REF(IntArray, s_incomingSide)                                    \
  REF(IntArray, s_incomingTimer)                                   \
  VAL(jint, s_type5ItemYMin, 0)                                    \
  VAL(jint, s_type5ItemYMax, 0)                                    \
  /* Level mechanics: special-bubble slots, walkers and the chain on the track */ \
  REF(ObjectArray, s_specialBubble)                                \
  REF(IntArray, s_specialStart)                                    \
  REF(IntArray, s_specialControl)                                  \
  VAL(jint, s_specialDecayMs, 0)                                   \
  VAL(jint, s_specialTargetX, 0)                                   \
  VAL(jint, s_specialTargetY, 0)                                   \
  REF(ObjectArray, s_walkerBubbles)                                \
  REF(IntArray, s_walkerDir)                                       \
  REF(IntArray, s_walkerColour)                                    \
  REF(IntArray, s_walkerTimer)                                     \
  REF(IntArray, s_walkerFrom)                                      \
  REF(IntArray, s_walkerSteps)                                     \
  REF(IntArray, s_walkerChoices)                                   \
  REF(IntArray, s_chainBunches)                                    \
  REF(IntArray, s_chainPositions)                                  \
  VAL(jint, s_trackScroll, 0)                                      \
  VAL(jint, s_trackStep, 0)                                        \
  REF(IntArray, s_triggerCode)                                     \
  REF(IntArray, s_triggerFlags)                                    \
  REF(IntArray, s_triggerRequireSet)                               \
  REF(IntArray, s_triggerRequireClear)                             \
  REF(IntArray, s_triggerRequireRising)                            \
  REF(IntArray, s_triggerRequireFalling)                           \
  REF(IntArray, s_triggerActive)                                   \
  /* Bubble board: neighbourhoods, clusters, bubble pool, grid */  \
  REF(ObjectArray, s_sectorCellOffsets)                            \
  REF(ObjectArray, s_dirFromDelta)                                 \
  REF(ObjectArray, s_bunches)                                      \
  REF(ObjectArray, s_bunchSecondTable)                             \
  REF(ObjectArray, s_bunchContacts)                                \
  REF(ObjectArray, s_bunchHelperObjects)                           \
  REF(ObjectArray, s_aimGuideDots)                                 \
  REF(IntArray, s_colourCounts)                                    \
  VAL(jint, s_spatialGridCols, 0)                                  \
  VAL(jint, s_spatialGridRows, 0)                                  \
  REF(ObjectArray, s_spatialGrid)                                  \
  REF(ObjectArray, s_spatialHits)                                  \
  REF(ObjectArray, s_bubblePool)                                   \
  REF(ObjectArray, s_liveBubbles)                                  \
  REF(ObjectArray, s_bubbleScratch)                                \
  VAL(jint, s_popBurstsActive, 0)                                  \
  VAL(jboolean, s_bubblesPopping, 0)                               \
  VAL(jint, s_fieldMargin, 0)                                      \
  /* Bubble board: the pool, the cells and the shot's flight */    \
  VAL(jint, s_liveBubbleCount, 0)                                  \
  VAL(jint, s_cellPosX, 0)                                         \
  VAL(jint, s_cellPosY, 0)                                         \
  VAL(jint, s_spatialHitCount, 0)                                  \
  VAL(jint, s_bubblesInBunches, 0)                                 \
  VAL(jint, s_contactDir, 0)                                       \
  VAL(jint, s_contactX, 0)                                         \
  VAL(jint, s_contactY, 0)                                         \
  VAL(jint, s_lowShotDir, 0)                                       \
  VAL(jint, s_movedBubbles, 0)                                     \
  VAL(jint, s_updateStart, 0)                                      \
  VAL(jint, s_shotSpeed, 0)                                        \
  VAL(jboolean, s_bunchesChanged, 0)                               \
  VAL(jboolean, s_shotContactFlag, 0)                              \
  VAL(jboolean, s_shotKicksBunch, 0)                               \
  VAL(jboolean, s_shotLostFlag, 0)                                 \
  REF(Bubble, s_contactBubble)                                     \
  REF(Bubble, s_lastContactBubble)                                 \
  /* Bubble board: landing, matching, dropping and popping */      \
  VAL(jint, s_landingX, 0)                                         \
  VAL(jint, s_landingY, 0)                                         \
  VAL(jint, s_visitOrder, 0)                                       \
  VAL(jint, s_lastPopX, 0)                                         \
  VAL(jint, s_lastPopY, 0)                                         \
  VAL(jint, s_kind40X, 0)                                          \
  VAL(jint, s_kind40Y, 0)                                          \
  VAL(jint, s_kind40Vx, 0)                                         \
  VAL(jint, s_kind40Speed, 0)                                      \
  VAL(jboolean, s_shotLandedFlag, 0)                               \
  VAL(jboolean, s_climbShiftParity, 0)                             \
  REF(cActor, s_heldBubbleActor)                                   \
  /* Bubble board: the field update, its paint and the clusters */ \
  VAL(jint, s_bubbleAnimPhase, 0)                                  \
  VAL(jint, s_hangerHitBunch, 0)                                   \
  VAL(jint, s_hangerHitIndex, 0)                                   \
  VAL(jint, s_lowShotLineY, 0)                                     \
  VAL(jint, s_fieldHeight, 0)                                      \
  VAL(jint, s_fieldTop, 0)                                         \
  VAL(jint, s_fieldLine25, 0)                                      \
  VAL(jint, s_fieldLine50, 0)                                      \
  VAL(jint, s_fieldLine75, 0)                                      \
  VAL(jint, s_fieldLine90, 0)                                      \
  VAL(jint, s_fieldBottom, 0)                                      \
  VAL(jint, s_scalesTopLimit, 0)                                   \
  VAL(jint, s_attachSpotDir, 0)                                    \
  VAL(jint, s_attachSpotKind, 0)                                   \
  VAL(jint, s_opponentBunch, -1)                                   \
  VAL(jboolean, s_coloursHidden, 0)                                \
  REF(ASprite, s_bubbleSprite)                                     \
  REF(Bubble, s_attachSpotBubble)                                  \
  /* Bubble board: the census of the field */                      \
  VAL(jint, s_colourMask, 0)                                       \
  VAL(jint, s_fieldFillScore, 0)                                   \
  VAL(jint, s_minBubbleY, 0)                                       \
  VAL(jint, s_pendingPopCount, 0)                                  \
  VAL(jboolean, s_bubbleBelowLine, 0)                              \
  VAL(jboolean, s_onlyTopRowLeft, 0)                               \
  VAL(jboolean, s_looseBubbleSeenInTutorial, 0)                    \
  /* Level state the board reads and scores into (set by the level start and play) */\
  VAL(jint, s_levelThemeAnim, 0)                                   \
  REF(IntArray, s_tutorialMarkTable)                               \
  REF(javax_microedition_lcdui_Image, s_backdropImage)             \
  REF(javax_microedition_lcdui_Graphics, s_secondaryGraphics)      \
  /* Combo text, the launcher's loading constants and the per-level lookups */\
  VAL(jint, s_shooterX, 0)                                         \
  VAL(jint, s_aimLimit, 0)                                         \
  VAL(jint, s_launcherFrameCount, 0)                               \
  VAL(jint, s_aimGuideShown, 0)                                    \
  VAL(jint, s_aimGuideAngle1, 0)                                   \
  VAL(jint, s_aimGuideAngle2, 0)                                   \
  REF(ByteArray, s_levelByteKeyWorld)                              \
  REF(ByteArray, s_levelByteKeyLevel)                              \
  REF(ByteArray, s_levelByteValue)                                 \
  REF(IntArray, s_levelIntKeyWorld)                                \
  REF(IntArray, s_levelIntKeyLevel)                                \
  REF(IntArray, s_levelIntValue)                                   \
  /* The launcher, the next colour, the aim guide and the scene actors */\
  VAL(jint, s_shooterY, 0)                                         \
  VAL(jint, s_shakeBaseY, 0)                                       \
  VAL(jint, s_aimAngle, 0)                                         \
  VAL(jint, s_prevAimAngle, 0)                                     \
  VAL(jint, s_aimAngularSpeed, 0)                                  \
  VAL(jint, s_shotsFired, 0)                                       \
  VAL(jint, s_shooterState, -1)                                    \
  VAL(jint, s_prevShooterState, 0)                                 \
  VAL(jint, s_loadedKind, 0)                                       \
  VAL(jint, s_nextKind, 0)                                         \
  VAL(jint, s_pendingShotColour, 0)                                \
  VAL(jint, s_pendingNextColour, 0)                                \
  REF(cActor, s_shotBubbleActor)                                   \
  REF(cActor, s_nextBubbleActor)                                   \
  VAL(jint, s_reloadMs, 0)                                         \
  VAL(jint, s_shooterTimer, 0)                                     \
  VAL(jint, s_rapidShots, 0)                                       \
  VAL(jint, s_cooldownMs, 0)                                       \
  VAL(jboolean, s_fireBlocked, 0)                                  \
  VAL(jboolean, s_aimGuideFlag, 0)                                 \
  VAL(jint, s_kind40Time, 0)                                       \
  VAL(jint, s_type2PatternChance, 0)                               \
  VAL(jint, s_aimGuideAngle, 0)                                    \
  VAL(jint, s_aimGuideColour, 0)                                   \
  VAL(jint, s_aimGuidePhaseMs, 0)                                  \
  REF(ASprite, s_sceneActor1Sprite)                                \
  REF(ASprite, s_sceneActor2Sprite)                                \
  REF(ASprite, s_sceneActor3Sprite)                                \
  REF(ASprite, s_sceneActor4Sprite)                                \
  REF(cActor, s_sceneActor1)                                       \
  REF(cActor, s_sceneActor2)                                       \
  REF(cActor, s_sceneActor3)                                       \
  REF(cActor, s_sceneActor4)                                       \
  VAL(jint, s_sceneActor1BaseAnim, 0)                              \
  VAL(jint, s_sceneActor2BaseAnim, 0)                              \
  VAL(jint, s_sceneActor1X, 0)                                     \
  VAL(jint, s_sceneActor1Y, 0)                                     \
  VAL(jint, s_sceneActor2X, 0)                                     \
  VAL(jint, s_sceneActor2Y, 0)                                     \
  VAL(jint, s_sceneActor3X, 0)                                     \
  VAL(jint, s_sceneActor3Y, 0)                                     \
  VAL(jint, s_sceneActor4X, 0)                                     \
  VAL(jint, s_sceneActor4Y, 0)                                     \
  /* Effect groups and the event-code queue */                     \
  REF(ObjectArray, s_effectEntries)                                \
  REF(ObjectArray, s_effectGroups)                                 \
  REF(ObjectArray, s_effectGroupDefs)                              \
  REF(ObjectArray, s_effectEntryDefs)                              \
  REF(ObjectArray, s_effectAnimPlayers)                            \
  VAL(jint, s_effectEntryBudget, 0)                                \
  VAL(jint, s_liveEffectEntries, 0)                                \
  REF(IntArray, s_eventQueue)                                      \
  VAL(jint, s_eventCount, 0)                                       \
  VAL(jint, s_eventsDropped, 0)                                    \
  /* Scene actors and draw lists */                                \
  REF(ObjectArray, s_drawLists)                                    \
  REF(ObjectArray, s_actorPool)                                    \
  REF(IntArray, s_actorParams)                                     \
  /* Animation player */                                           \
  VAL(jint, s_animTimeUnit, 0)                                     \
  /* Sprites, fonts and pixel effects */                           \
  REF(IntArray, s_transformTable)                                  \
  REF(IntArray, s_flipXTransform)                                  \
  REF(IntArray, s_flipYTransform)                                  \
  REF(IntArray, s_rotateTransform)                                 \
  REF(IntArray, s_boundsScratch)                                   \
  VAL(jint, s_textRangeStart, 0)                                   \
  VAL(jint, s_textRangeEnd, 0)                                     \
  VAL(jint, s_textCharLimit, 0)                                    \
  VAL(jboolean, s_gcDuringSpriteLoad, 0)                           \
  VAL(jboolean, s_fullScreenEffectsAllowed, 0)                     \
  VAL(jboolean, s_pixelEffectsAllowed, 0)                          \
  /* Resource packs, LZMA entries, typed arrays and the text pack */ \
  REF(String, s_packName)                                          \
  REF(java_io_InputStream, s_packStream)                           \
  VAL(jint, s_packStreamPos, 0)                                    \
  VAL(jint, s_packEntryCount, 0)                                   \
  VAL(jshort, s_packPartCount, 0)                                  \
  REF(ShortArray, s_packPartFirst)                                 \
  VAL(jint, s_packPart, 0)                                         \
  REF(IntArray, s_packOffsets)                                     \
  VAL(jboolean, s_packEntryCompressed, 0)                          \
  REF(ByteArray, s_packSkipBuffer)                                 \
  REF(ByteArray, s_lzmaIn)                                         \
  VAL(jint, s_lzmaInSize, 0)                                       \
  REF(ByteArray, s_lzmaOut)                                        \
  VAL(jint, s_arrayBytesRead, 0)                                   \
  VAL(jint, s_textCount, 0)                                        \
  REF(IntArray, s_textOffsets)                                     \
  REF(ByteArray, s_textBytes)                                      \
  REF(ObjectArray, s_texts)                                        \
  /* The data cursor of the parsers of pack data */                \
  VAL(jint, s_dataCursor, 0)                                       \
  /* The game's MIDlet and canvas: life cycle, frame and pause */  \
  REF(cGame, s_game)                                               \
  REF(PmrkZNT2, s_midlet)                                          \
  REF(javax_microedition_lcdui_Display, s_display)                 \
  VAL(jint, s_runState, -1)                                        \
  VAL(jboolean, s_paused, 0)                                       \
  VAL(jboolean, s_painting, 0)                                     \
  VAL(jint, s_frameMs, 0)                                          \
  VAL(jlong, s_lastFrameTime, 0)                                   \
  VAL(jboolean, s_repaintAll, 1)                                   \
  VAL(jboolean, s_repaintNeeded, 0)                                \
  REF(javax_microedition_lcdui_Graphics, s_frameGraphics)          \
  REF(javax_microedition_lcdui_Graphics, s_drawGraphics)           \
  VAL(jboolean, s_touchBarForced, 0)                               \
  VAL(jboolean, s_touchLeftHeld, 0)                                \
  VAL(jboolean, s_touchRightHeld, 0)                               \
  VAL(jboolean, s_touchFireHeld, 0)                                \
  /* The top-level state machine */                                \
  VAL(jint, s_gameState, 0)                                        \
  VAL(jint, s_nextState, -1)                                       \
  VAL(jboolean, s_stateChangePending, 0)                           \
  VAL(jboolean, s_stateEntered, 0)                                 \
  VAL(jint, s_stateTimeMs, 0)                                      \
  VAL(jint, s_lastDispatchedState, 0)                              \
  /* Set by screens, play and effects; read by frame, input and math */ \
  VAL(jboolean, s_popupOpen, 0)                                    \
  VAL(jboolean, s_ignorePointer, 0)                                \
  VAL(jint, s_playPhase, 0)                                        \
  VAL(jint, s_deadLineY, 0)                                        \
  REF(IntArray, s_listRowTops)                                     \
  REF(IntArray, s_listRowBottoms)                                  \
  REF(IntArray, s_carouselPositions)                               \
  VAL(jint, s_menuSelection, 0)                                    \
  VAL(jboolean, s_listTapped, 0)                                   \
  VAL(jint, s_pixelEffectTime, 0)                                  \
  /* Game keys, key maps and the pointer latch */                  \
  REF(java_util_Hashtable, s_keypadKeyMap)                         \
  REF(java_util_Hashtable, s_navKeyMap)                            \
  REF(ByteArray, s_keyStateLive)                                   \
  REF(ByteArray, s_keyState)                                       \
  VAL(jboolean, s_actionTaken, 0)                                  \
  VAL(jboolean, s_releasePending, 0)                               \
  /* Random numbers and fixed-point math */                        \
  VAL(jint, s_randomSeed, 0)                                       \
  REF(java_util_Random, s_random)                                  \
  REF(IntArray, s_sinTable1024)                                    \
  REF(ByteArray, s_atanTable1024)                                  \
  REF(IntArray, s_cosTable)                                        \
  REF(IntArray, s_sqrtTable)                                       \
  REF(IntArray, s_atanTable256)                                    \
  VAL(jint, s_curveX, 0)                                           \
  VAL(jint, s_curveY, 0)                                           \
  REF(IntArray, s_fillRow)                                         \
  VAL(jint, s_fillRowColour, 0)                                    \
  /* Sprites: the sprite table, the shared pixel buffers, measuring */\
  REF(ObjectArray, s_sprites)                                      \
  REF(IntArray, s_decodeBuffer)                                    \
  REF(IntArray, s_transformBuffer)                                 \
  VAL(jint, s_computeBoundsMode, 0)                                \
  VAL(jint, s_boundsMinX, 0)                                       \
  VAL(jint, s_boundsMinY, 0)                                       \
  VAL(jint, s_boundsMaxX, 0)                                       \
  VAL(jint, s_boundsMaxY, 0)                                       \
  /* Fonts, text measuring and the wrapped-line table */           \
  VAL(jint, s_textWidth, 0)                                        \
  VAL(jint, s_textHeight, 0)                                       \
  VAL(jint, s_textSavedPalette, 0)                                 \
  REF(ShortArray, s_wrapTable)                                     \
  /* Pixel effects */                                              \
  VAL(jint, s_pixelEffects, 0)                                     \
  REF(ObjectArray, s_pixelEffectParams)                            \
  VAL(jint, s_pixelEffectsReady, 0)                                \
  VAL(jint, s_backBufferEffects, 0)                                \
  REF(javax_microedition_lcdui_Image, s_backBufferImage)           \
  REF(javax_microedition_lcdui_Graphics, s_backBufferGraphics)     \
  VAL(jboolean, s_effectAlpha, 0)                                  \
  VAL(jint, s_effectWidth, 0)                                      \
  VAL(jint, s_effectHeight, 0)                                     \
  /* Cutscenes: the scenes, their actors, dialogue, script and flyers */ \
  VAL(jint, s_cutsceneScene, 0)                                    \
  VAL(jint, s_cutsceneStepTime, 0)                                 \
  REF(IntArray, s_cutsceneDialogue)                                \
  VAL(jint, s_cutsceneLine, 0)                                     \
  REF(IntArray, s_cutsceneScript)                                  \
  VAL(jint, s_cutsceneScriptPos, 0)                                \
  REF(ObjectArray, s_sceneActors)                                  \
  REF(ObjectArray, s_timedEventActors)                             \
  REF(IntArray, s_timedEventTimes)                                 \
  REF(IntArray, s_timedEventDuration)                              \
  REF(IntArray, s_timedEventStartY)                                \
  REF(IntArray, s_timedEventEndY)                                  \
  REF(BoolArray, s_timedEventLeftward)                             \
  /* Bosses: the common protocol */                                \
  REF(cActor, s_bossActor)                                         \
  VAL(jint, s_bossState, 0)                                        \
  VAL(jint, s_bossHitPoints, 0)                                    \
  /* Bosses: the thrower (types 0 and 4) */                        \
  VAL(jint, s_opponentRow, 0)                                      \
  VAL(jint, s_opponentRowPos, 0)                                   \
  VAL(jint, s_opponentRowTarget, 0)                                \
  VAL(jint, s_opponentRowMaxCol, 0)                                \
  VAL(jint, s_opponentRowMinCol, 0)                                \
  VAL(jint, s_throwerTimer, 0)                                     \
  VAL(jint, s_throwCount, 0)                                       \
  REF(Bubble, s_throwTarget)                                       \
  VAL(jint, s_throwDir, 0)                                         \
  VAL(jint, s_throwColour, 0)                                      \
  VAL(jint, s_throwX, 0)                                           \
  VAL(jint, s_throwY, 0)                                           \
  VAL(jint, s_throwVx, 0)                                          \
  VAL(jint, s_throwVy, 0)                                          \
  REF(cActor, s_throwActor)                                        \
  VAL(jint, s_throwerHurt, 0)                                      \
  VAL(jint, s_throwerHurtTime, 0)                                  \
  /* Bosses: the cell walker (type 1) */                           \
  REF(ObjectArray, s_bossType1Map)                                 \
  VAL(jint, s_bossType1MapCol0, 0)                                 \
  VAL(jint, s_bossType1MapRow0, 0)                                 \
  VAL(jint, s_bossType1Bunch, -1)                                  \
  VAL(jint, s_bossType1Col, 0)                                     \
  VAL(jint, s_bossType1Row, 0)                                     \
  VAL(jint, s_bossType1PrevCol, 0)                                 \
  VAL(jint, s_bossType1PrevRow, 0)                                 \
  VAL(jint, s_cellWalkProgress, 0)                                 \
  VAL(jint, s_bossType1DestCol, 0)                                 \
  VAL(jint, s_bossType1DestRow, 0)                                 \
  REF(Bubble, s_bossType1PathStart)                                \
  REF(Bubble, s_bossType1PathEnd)                                  \
  REF(Bubble, s_bossType1PathBubble)                               \
  REF(ObjectArray, s_bossType1Queue)                               \
  VAL(jint, s_bossType1QueueLength, 0)                             \
  VAL(jint, s_bossType1GoalCol, 0)                                 \
  VAL(jint, s_bossType1GoalRow, 0)                                 \
  VAL(jint, s_bossType1NeighbourDir, 0)                            \
  VAL(jint, s_bossType1FillDir, 0)                                 \
  VAL(jint, s_bossType1MapColours, 0)                              \
  VAL(jint, s_bossType1NextState, 0)                               \
  VAL(jint, s_bossType1Timer, 0)                                   \
  VAL(jint, s_bossType1SubState, 0)                                \
  VAL(jint, s_bossType1AnchorCol, 0)                               \
  VAL(jint, s_bossType1AnchorRow, 0)                               \
  VAL(jint, s_bossType1LineAngle, 0)                               \
  VAL(jint, s_bossType1LineLength, 0)                              \
  VAL(jint, s_bossType1LineProgress, 0)                            \
  VAL(jbyte, s_bossType1Hit, 0)                                    \
  /* Bosses: the jumper (types 2 and 5) */                         \
  VAL(jint, s_jumperBunch, 0)                                      \
  REF(IntArray, s_columnTops)                                      \
  VAL(jint, s_columnCentre, 24)                                    \
  VAL(jint, s_columnMin, 0)                                        \
  VAL(jint, s_columnMax, 0)                                        \
  VAL(jint, s_jumperColumn, 0)                                     \
  VAL(jint, s_jumperRow, 0)                                        \
  VAL(jint, s_jumperDirection, 1)                                  \
  VAL(jint, s_climbRunCol, 0)                                      \
  VAL(jint, s_jumpStartX, 0)                                       \
  VAL(jint, s_jumpStartY, 0)                                       \
  VAL(jint, s_climbX, 0)                                           \
  VAL(jint, s_climbY, 0)                                           \
  VAL(jint, s_jumperTimer, 0)                                      \
  VAL(jint, s_jumperTurns, 0)                                      \
  VAL(jint, s_jumperMaxTurns, 1)                                   \
  VAL(jbyte, s_jumperPendingHit, 0)                                \
  VAL(jbyte, s_jumperPendingRoundEnd, 0)                           \
  VAL(jbyte, s_jumperPendingSpecial, 0)                            \
  VAL(jint, s_jumperAnimBase, 0)                                   \
  /* Bosses: the orbiting boss (type 3) */                         \
  VAL(jint, s_bossType3X, 0)                                       \
  VAL(jint, s_bossType3Y, 0)                                       \
  VAL(jboolean, s_bossType3AltAnims, 0)                            \
  VAL(jint, s_bossType3IdleTime, 0)                                \
  VAL(jint, s_bossType3OrbitAngle, 0)                              \
  REF(IntArray, s_bossType3Groups)                                 \
  REF(IntArray, s_bossType3SlotRadius)                             \
  VAL(jboolean, s_bossType3SpotFound, 0)                           \
  VAL(jint, s_bossType3AttackGroup, -1)                            \
  VAL(jint, s_bossType3AttackTime, 0)                              \
  VAL(jint, s_bossType3AttackStartX, 0)                            \
  VAL(jint, s_bossType3AttackStartY, 0)                            \
  VAL(jint, s_bossType3TargetCol, 0)                               \
  VAL(jint, s_bossType3TargetRow, 0)                               \
  VAL(jint, s_bossType3AttackHops, 0)                              \
  VAL(jint, s_bossType3SpotCol, 0)                                 \
  VAL(jint, s_bossType3SpotRow, 0)
