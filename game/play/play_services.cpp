/*
 * Gives the play code one set of calls for loading, updating and releasing a level, and passes
 * them on to the modules that do the work: data tables, level rules and mechanics, effects,
 * tutorial and board. Most methods add no checks or state, so preconditions and call order are
 * those of the method they forward to. The file keeps two settings of its own, the screen hooks
 * and an optional replacement for freeing sounds. A few methods do more than forward: they write
 * the soft keys, guard an array index, choose how a sound is freed or connect the tutorial to the
 * board.
 */
#include "game/play/play_services.h"

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_data.h"
#include "game/framework/game_math.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/levels/level_rules.h"
#include "game/play/tutorial_script.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/level_effects.h"
#include "game/sprites/sound_channels.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Lives outside the statics, so resetting those does not touch the hooks; they stay until the next
// setPlayScreenHooks.
PlayScreenHooks g_hooks;
// Null means that sounds are freed through the sound channels.
SoundFreeFunction g_freeSound = nullptr;

// A null array, a negative index and an index equal to the length are all out of range: with
// length 3, only 0 to 2 pass. The null test must stay first, because the last test reads the
// length.
bool inRange(const Array* a, jint i) { return a && i >= 0 && i < a->m_length; }

}  // namespace

// Replaces the whole set and merges nothing. To change one hook and keep the others, copy
// playScreenHooks(), edit the copy and pass it back.
void setPlayScreenHooks(const PlayScreenHooks& hooks) { g_hooks = hooks; }
// Returns a reference to the live set, so a caller that holds on to it sees later replacements.
const PlayScreenHooks& playScreenHooks() { return g_hooks; }
// Passing null brings back the default way of freeing.
void setSoundFreeFunction(SoundFreeFunction free) { g_freeSound = free; }

jboolean cGamePlayServices::addScore(jint points, jboolean force) {
  return cGameLevelSupport::addScore(points, force);
}

// The right key comes before the left one. Both are plain jint values, so swapped arguments would
// compile and exchange the keys.
void cGamePlayServices::setSoftKeys(jint right, jint left, jboolean flag) {
  StaticClass* s = getStatics();
  s->s_rightSoftKey = right;
  s->s_leftSoftKey = left;
  s->s_softKeyFlag = flag;
}

// Only the value 1 counts as found. A missing array or an n outside it answers no, so callers may
// ask before the array exists or with -1.
jboolean cGamePlayServices::isCollectibleFound(jint n) {
  IntArray* found = getStatics()->s_collectibles;
  return inRange(found, n) && (*found)[n] == 1;
}

jboolean cGamePlayServices::isScoredAwardId(jint award) {
  return cGameLevelSupport::isScoredAwardId(award);
}

jboolean cGamePlayServices::takeWorld0EndNotice() { return cGameLevelSupport::takeWorld0EndNotice(); }

jint cGamePlayServices::pickRandomUnlockedWorld() {
  return cGameLevelSupport::pickRandomUnlockedWorld();
}

void cGamePlayServices::freeSound(jint sound) {
  // The replacement is called instead of the sound channels, not in addition to them, so it has to
  // do all the freeing itself.
  if (g_freeSound) {
    g_freeSound(sound);
  } else {
    QXLibSoundChannels::freeSound(sound);
  }
}

// ---- data loaders ----

void cGamePlayServices::loadGameTables() { cGameData::loadGameTables(); }
void cGamePlayServices::loadTutorialTables() { cGameData::loadTutorialTables(); }
void cGamePlayServices::loadBossTable() { cGameData::loadBossTable(); }
void cGamePlayServices::loadLevelRamp() { cGameData::loadLevelRamp(); }
void cGamePlayServices::loadWorldMusicTables() { cGameData::loadWorldMusicTables(); }
void cGamePlayServices::loadSounds() { cGameData::loadSounds(); }
void cGamePlayServices::loadHintMessages() { cGameData::loadHintMessages(); }
void cGamePlayServices::loadTutorial(jint record) { cGameData::loadTutorial(record); }
void cGamePlayServices::initLevelEffects(jboolean reuse, jint theme) {
  cGameLevelEffects::initLevelEffects(reuse, theme);
}
void cGamePlayServices::loadEffectDefinitions(ByteArray* bytes) {
  cGameEffects::loadEffectDefinitions(bytes);
}
void cGamePlayServices::createSpriteAnimPlayers() { cGameEffects::createSpriteAnimPlayers(); }
// World comes first here and in findTable2664Value, but loadLevel takes the level first. All are
// jint, so the compiler does not notice a mix-up.
jint cGamePlayServices::findTable3572Value(jint world, jint level) {
  return cGameData::findTable3572Value(world, level);
}
jint cGamePlayServices::findTable2664Value(jint world, jint level) {
  return cGameData::findTable2664Value(world, level);
}

// ---- levels, items, walkers and bosses ----

void cGamePlayServices::loadLevel(jint level, jint world) { cGameLevels::loadLevel(level, world); }
void cGamePlayServices::readLevelMode0Data() { cGameLevels::readLevelMode0Data(); }
// Starts the level first and then connects the board to the tutorial, so the tutorial callback is
// in place whatever hooks the level start leaves set.
void cGamePlayServices::startLevel() {
  cGameLevels::startLevel();
  // The board's dead line in the tutorial shows the step's failure message.
  BoardHooks hooks = boardHooks();
  // Changes one field in a copy of the current hooks and writes the copy back, which keeps the
  // board's other hooks. Starting from an empty BoardHooks would drop them. Repeating this at
  // every level start just sets the same function again.
  hooks.showTutorialMessage = cGameTutorial::showTutorialMessage;
  setBoardHooks(hooks);
}
void cGamePlayServices::initLevelStage2() { cGameLevels::initLevelStage2(); }
void cGamePlayServices::createWalkerSlots() { cGameMechanics::createWalkerSlots(); }
void cGamePlayServices::initShooterPosition() { cGameLevelSupport::initShooterPosition(); }
void cGamePlayServices::initSceneActorSprites() { cGameSceneActors::initSceneActorSprites(); }
void cGamePlayServices::releaseLevelObjects() {
  cGameDescent::releaseEdgeActors();
  // Scaffolding: the rest of the level's tear-down comes with the bosses (issue 33).
}
void cGamePlayServices::releaseWalkers() { cGameMechanics::releaseWalkers(); }
void cGamePlayServices::releaseIncomingProjectiles() {
  cGameMechanics::releaseIncomingProjectiles();
}
void cGamePlayServices::endSpecialSlots() { cGameMechanics::endSpecialSlots(); }
void cGamePlayServices::notifyBossLevelEnd() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::playSceneActorsRoundEnd(jboolean won) {
  cGameSceneActors::playSceneActorsRoundEnd(won);
}
void cGamePlayServices::updateTutorialScript() { cGameTutorial::updateTutorialScript(); }
// The level-type updates live in three modules: type 2 in cGameStages, type 3 in cGameDescent and
// types 5 to 8 in cGameMechanics. None of these wrappers looks at s_levelType, so the caller must
// choose the one that fits the level.
void cGamePlayServices::updateLevelType2() { cGameStages::updateLevelType2(); }
void cGamePlayServices::updateLevelType3() { cGameDescent::updateLevelType3(); }
void cGamePlayServices::updatePathMovers() { cGameMechanics::updatePathMovers(); }
void cGamePlayServices::updateLevelType5() { cGameMechanics::updateLevelType5(); }
void cGamePlayServices::updateLevelType6() { cGameMechanics::updateLevelType6(); }
void cGamePlayServices::updateLevelType7() { cGameMechanics::updateLevelType7(); }
void cGamePlayServices::updateLevelType8() { cGameMechanics::updateLevelType8(); }
void cGamePlayServices::updateSceneActors() { cGameSceneActors::updateSceneActors(); }
void cGamePlayServices::updateItemDrop() { cGameMechanics::updateItemDrop(); }
void cGamePlayServices::updateItemThrower() { cGameMechanics::updateItemThrower(); }
void cGamePlayServices::updateWalkers() { cGameMechanics::updateWalkers(); }
void cGamePlayServices::updateIncomingBubbles() { cGameMechanics::updateIncomingBubbles(); }
void cGamePlayServices::showComboText() { cGameLevelSupport::showComboText(); }
// Triggers have their own module, apart from the mechanics updated above.
void cGamePlayServices::evalTriggers() { cGameTriggers::evalTriggers(); }
void cGamePlayServices::updateThrowerBoss() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::updateBossType1() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::updateJumperBoss() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::updateBossType3() {}  // Scaffolding: the bosses come later.

// ---- the board ----

void cGamePlayServices::dropBunch(jint bunch, jboolean silent) { cGameBoard::dropBunch(bunch, silent); }
void cGamePlayServices::resetBubbleSprites() { cGameBoard::resetBubbleSprites(); }
// The shooter's bubbles belong to the launcher, so this goes to cGameLauncher while the calls
// around it go to cGameBoard.
void cGamePlayServices::replaceShooterBubbleActors() { cGameLauncher::replaceShooterBubbleActors(); }
void cGamePlayServices::paintPlayfield(jint toBackdrop, jint darken, jint colour) {
  // The first two arguments arrive as jint and become bool here: any value other than 0 counts as
  // true, so 2 acts like 1. The colour is passed on unchanged.
  cGameBoard::paintPlayfield(toBackdrop != 0, darken != 0, colour);
}
void cGamePlayServices::updateField() { cGameBoard::updateField(); }
