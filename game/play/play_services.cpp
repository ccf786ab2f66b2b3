#include "game/play/play_services.h"

#include "game/framework/game_math.h"
#include "game/sprites/sound_channels.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

PlayScreenHooks g_hooks;
SoundFreeFunction g_freeSound = nullptr;

bool inRange(const Array* a, jint i) { return a && i >= 0 && i < a->m_length; }

}  // namespace

void setPlayScreenHooks(const PlayScreenHooks& hooks) { g_hooks = hooks; }
const PlayScreenHooks& playScreenHooks() { return g_hooks; }
void setSoundFreeFunction(SoundFreeFunction free) { g_freeSound = free; }

jboolean cGamePlayServices::addScore(jint points, jboolean force) {
  StaticClass* s = getStatics();
  if (s->s_roundOver && !s->s_roundWon) return 0;
  if (s->s_playPhase != 9 && !force) return 0;
  s->s_score += points;
  return 1;
}

void cGamePlayServices::setSoftKeys(jint right, jint left, jboolean flag) {
  StaticClass* s = getStatics();
  s->s_rightSoftKey = right;
  s->s_leftSoftKey = left;
  s->s_softKeyFlag = flag;
}

jboolean cGamePlayServices::isCollectibleFound(jint n) {
  IntArray* found = getStatics()->s_collectibles;
  return inRange(found, n) && (*found)[n] == 1;
}

jboolean cGamePlayServices::isScoredAwardId(jint award) {
  IntArray* ids = getStatics()->s_scoredAwardIds;
  for (jint i = 0; ids && i < ids->m_length; ++i) {
    if ((*ids)[i] == award) return 1;
  }
  return 0;
}

jboolean cGamePlayServices::takeWorld0EndNotice() {
  StaticClass* s = getStatics();
  if (s->s_levelIndex != 12 || s->s_worldIndex != 0 || s->s_world0EndNoticeShown) return 0;
  s->s_world0EndNoticeShown = 1;
  return 1;
}

jint cGamePlayServices::pickRandomUnlockedWorld() {
  StaticClass* s = getStatics();
  IntArray* order = s->s_worldOrder;
  if (!order || order->m_length == 0) return 0;
  jint n = s->s_highestWorld + 1;
  if (n < 1) return (*order)[0];
  if (n > order->m_length) n = order->m_length;
  jint k = cGameMath::randomInt(0, n);
  if (k < 0 || k >= n) k = 0;  // the generator's one value whose sign flip stays negative
  return (*order)[k];
}

void cGamePlayServices::freeSound(jint sound) {
  if (g_freeSound) {
    g_freeSound(sound);
  } else {
    QXLibSoundChannels::freeSound(sound);
  }
}

// ---- data loaders ----

void cGamePlayServices::loadGameTables() {}  // Scaffolding: the game tables' loader comes with issue 20.
void cGamePlayServices::loadTutorialTables() {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::loadBossTable() {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::loadLevelRamp() {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::loadWorldMusicTables() {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::loadSounds() {}  // Scaffolding: the sounds' loader comes with issue 20.
void cGamePlayServices::loadHintMessages() {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::loadTutorial(jint) {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::initLevelEffects(jboolean, jint) {}  // Scaffolding: comes with issue 20.
void cGamePlayServices::loadEffectDefinitions(ByteArray*) {}  // Scaffolding: the effect groups come with issue 18.
jint cGamePlayServices::findTable3572Value(jint, jint) { return -1; }  // Scaffolding: the tutorial table comes with issue 20.
jint cGamePlayServices::findTable2664Value(jint, jint) { return -1; }  // Scaffolding: the boss table comes with issue 20.

// ---- levels, items, walkers and bosses ----

void cGamePlayServices::loadLevel(jint, jint) {}  // Scaffolding: the level reader comes with issue 21.
void cGamePlayServices::readLevelMode0Data() {}  // Scaffolding: comes with issue 21.
void cGamePlayServices::startLevel() {}  // Scaffolding: the level start comes with issue 21.
void cGamePlayServices::initLevelStage2() { getStatics()->s_playPhase = 0; }  // Scaffolding: the rest comes with issue 21.
void cGamePlayServices::createWalkerSlots() {}  // Scaffolding: the walkers come with the levels' items.
void cGamePlayServices::initShooterPosition() {}  // Scaffolding: the launcher comes with issue 24.
void cGamePlayServices::initSceneActorSprites() {}  // Scaffolding: the scene actors come with the levels' items.
void cGamePlayServices::releaseLevelObjects() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::releaseWalkers() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::releaseIncomingProjectiles() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::endSpecialSlots() {}  // Scaffolding: the special bubbles come with issue 24.
void cGamePlayServices::notifyBossLevelEnd() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::playSceneActorsRoundEnd(jboolean) {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::updateTutorialScript() {}  // Scaffolding: the tutorial script comes later.
void cGamePlayServices::updateLevelType2() {}  // Scaffolding: the level types' updates come later.
void cGamePlayServices::updateLevelType3() {}  // Scaffolding: comes with the level types.
void cGamePlayServices::updatePathMovers() {}  // Scaffolding: comes with the level types.
void cGamePlayServices::updateLevelType5() {}  // Scaffolding: comes with the level types.
void cGamePlayServices::updateLevelType6() {}  // Scaffolding: comes with the level types.
void cGamePlayServices::updateLevelType7() {}  // Scaffolding: comes with the level types.
void cGamePlayServices::updateLevelType8() {}  // Scaffolding: comes with the level types.
void cGamePlayServices::updateSceneActors() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::updateItemDrop() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::updateItemThrower() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::updateWalkers() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::updateIncomingBubbles() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::showComboText() {}  // Scaffolding: comes with the levels' items.
void cGamePlayServices::evalTriggers() {}  // Scaffolding: the trigger rules come later.
void cGamePlayServices::updateThrowerBoss() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::updateBossType1() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::updateJumperBoss() {}  // Scaffolding: the bosses come later.
void cGamePlayServices::updateBossType3() {}  // Scaffolding: the bosses come later.

// ---- the board ----

void cGamePlayServices::dropBunch(jint, jboolean) {}  // Scaffolding: the board comes with issue 24.
void cGamePlayServices::resetBubbleSprites() {}  // Scaffolding: comes with issue 24.
void cGamePlayServices::replaceShooterBubbleActors() {}  // Scaffolding: comes with issue 24.
void cGamePlayServices::paintPlayfield(jint, jint, jint) {}  // Scaffolding: comes with issue 24.
void cGamePlayServices::updateField() {}  // Scaffolding: the field's update comes with issue 24.
