// What the loading chain, the play phases and the tick call in the rest of the game: the small
// helpers they own (scoring, the soft keys, the award and collectible tests, the random theme
// world), the operations of the board, the levels and the data loaders, and the screens' services.
//
// The screens sit above this layer, so their services reach it through a table of hooks that
// the screens install (setPlayScreenHooks). A hook left null gives the answer that lets a round
// go on: a message or question box is taken as closed with its default answer (nothing is
// opened), the results panel is finished at once, a layout or player operation does nothing, the
// floating popup has arrived.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;

struct PlayScreenHooks {
  // Layouts and the layout screens' animation players.
  void (*createLayoutTables)() = nullptr;
  void (*parseLayoutTemplates)(ByteArray* bytes) = nullptr;
  void (*parseScreenLayouts)(jint screen, ByteArray* bytes) = nullptr;
  void (*assignLayoutPlayerSlots)() = nullptr;
  void (*createGroupPlayers)(jint group) = nullptr;
  void (*createScreenPlayers)(jint screen) = nullptr;
  void (*releaseScreenPlayers)(jint screen) = nullptr;
  void (*releaseTemplatePlayers)(jint group) = nullptr;
  void (*clearLevelMapPlayers)() = nullptr;
  // Actors that the screens own.
  void (*releaseEffectActors)() = nullptr;
  void (*releaseSceneActors)() = nullptr;
  void (*releaseHudActors)() = nullptr;
  void (*updateHud)() = nullptr;
  // Boxes and popups; the play phases raise s_popupOpen after calling an opener.
  void (*openMessageBox)(jint textId, jint font, jint centreY) = nullptr;
  void (*openIconMessageBox)(jint textId, jint font, jint icon, jint flag) = nullptr;
  void (*openTwoTextMessageBox)(jint textA, jint textB, jint font) = nullptr;
  void (*openQuestionBox)(jint textId, jint presetAnswer, jboolean withBack) = nullptr;
  void (*showTimedMessage)(jint textId) = nullptr;
  void (*showAwardPopup)(jint award) = nullptr;
  void (*startFloatingPopup)(jint x, jint y, jboolean upwards) = nullptr;
  jboolean (*floatingPopupArrived)() = nullptr;  // gone, or at its target
  void (*releaseFloatingPopup)() = nullptr;
  void (*updateFloatingPopup)() = nullptr;
  // The results panel and the award search.
  void (*openResultsPanel)(jint kind) = nullptr;
  jboolean (*updateResultsPanel)() = nullptr;  // true once it has finished
  void (*releaseResultsPanel)() = nullptr;
  jint (*findNextEarnedAward)(jint after) = nullptr;
  void (*updateMenuTransition)(jint kind) = nullptr;
};
void setPlayScreenHooks(const PlayScreenHooks& hooks);
const PlayScreenHooks& playScreenHooks();

// The world-music frees go through this function (the sound engine's freeSound unless a test
// installs its own); null restores the engine's.
using SoundFreeFunction = void (*)(jint sound);
void setSoundFreeFunction(SoundFreeFunction free);

struct cGamePlayServices {
  // ---- helpers owned here ----

  // Adds points to s_score unless the round is over and lost, or the phase is not 9 and force is
  // false; true when added.
  static jboolean addScore(jint points, jboolean force);
  // The right and left soft-key labels (-1 none) and the flag.
  static void setSoftKeys(jint right, jint left, jboolean flag);
  // s_collectibles[n] is 1; false for n < 0 or beyond the table.
  static jboolean isCollectibleFound(jint n);
  // award is one of the scored award ids (s_scoredAwardIds).
  static jboolean isScoredAwardId(jint award);
  // True once: level 12 of world 0 finished and the notice not shown yet; then marks it shown.
  static jboolean takeWorld0EndNotice();
  // A world drawn with s_random among the first s_highestWorld + 1 of s_worldOrder (entry 0 when
  // s_highestWorld is -1 or there is no order).
  static jint pickRandomUnlockedWorld();
  static void freeSound(jint sound);

  // ---- data loaders ----
  static void loadGameTables();
  static void loadTutorialTables();
  static void loadBossTable();
  static void loadLevelRamp();
  static void loadWorldMusicTables();
  static void loadSounds();
  static void loadHintMessages();
  static void loadTutorial(jint record);
  static void initLevelEffects(jboolean reuse, jint theme);
  static void loadEffectDefinitions(ByteArray* bytes);
  static void createSpriteAnimPlayers();
  static jint findTable3572Value(jint world, jint level);
  static jint findTable2664Value(jint world, jint level);

  // ---- levels, items, walkers and bosses ----
  static void loadLevel(jint level, jint world);
  static void readLevelMode0Data();
  static void startLevel();
  static void initLevelStage2();
  static void createWalkerSlots();
  static void initShooterPosition();
  static void initSceneActorSprites();
  static void releaseLevelObjects();
  static void releaseWalkers();
  static void releaseIncomingProjectiles();
  static void endSpecialSlots();
  static void notifyBossLevelEnd();
  static void playSceneActorsRoundEnd(jboolean won);
  static void updateTutorialScript();
  static void updateLevelType2();
  static void updateLevelType3();
  static void updatePathMovers();
  static void updateLevelType5();
  static void updateLevelType6();
  static void updateLevelType7();
  static void updateLevelType8();
  static void updateSceneActors();
  static void updateItemDrop();
  static void updateItemThrower();
  static void updateWalkers();
  static void updateIncomingBubbles();
  static void showComboText();
  static void evalTriggers();
  static void updateThrowerBoss();
  static void updateBossType1();
  static void updateJumperBoss();
  static void updateBossType3();

  // ---- the board ----
  static void dropBunch(jint bunch, jboolean silent);
  static void resetBubbleSprites();
  static void replaceShooterBubbleActors();
  static void paintPlayfield(jint toBackdrop, jint darken, jint colour);
  static void updateField();
};
