// What every boss type shares: the dispatch by s_bossType, the hittable test, the round end, the
// tear-down, the HUD markers and the board's hooks.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/levels/boss.h"
#include "game/levels/level_mechanics.h"
#include "game/sprites/actors.h"
#include "game/sprites/effect_groups.h"
#include "runtime/array.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

StaticClass* st() { return getStatics(); }

}  // namespace

// Starts from the hooks already set and replaces six of them, so that the hooks this code does not
// own survive the write-back.
void cGameBosses::installBoardHooks() {
  BoardHooks hooks = boardHooks();
  hooks.isBossHittable = isBossHittable;
  hooks.hitBoss = hitBoss;
  hooks.hitBossType3Slots = hitBossType3Slots;
  hooks.paintBossLine = paintBossLine;
  hooks.paintBossEffects = paintBossEffects;
  hooks.computeColumnHeights = computeColumnHeights;
  setBoardHooks(hooks);
}

// s_bossType must hold the level's boss type before this runs, because the dispatch reads it. An
// unknown type leaves the state idle, with nothing set up but a log line.
void cGameBosses::initBoss() {
  // Whatever the last level left here belongs to its bubble pool and actors.
  StaticClass* s = st();
  // Cleared for whichever type comes next, since endBossMode drops just the fields of the type
  // that is ending. A walker's path bubble would otherwise outlive a thrower level.
  s->s_throwTarget = nullptr;
  s->s_bossType1PathStart = s->s_bossType1PathEnd = s->s_bossType1PathBubble = nullptr;
  s->s_bossState = BOSS_STATE_IDLE;
  switch (s->s_bossType) {
    case BOSS_NONE: break;
    case BOSS_THROWER: case BOSS_THROWER_ALT: initThrowerBoss(); break;
    case BOSS_TYPE_1: initBossType1(); break;
    case BOSS_JUMPER: case BOSS_JUMPER_ALT: initJumperBoss(); break;
    case BOSS_TYPE_3: initBossType3(); break;
    default: logMessage("boss: type %d has no set-up", st()->s_bossType); break;
  }
}

void cGameBosses::updateBoss() {
  switch (st()->s_bossType) {
    case BOSS_THROWER: case BOSS_THROWER_ALT: updateThrowerBoss(); break;
    case BOSS_TYPE_1: updateBossType1(); break;
    case BOSS_JUMPER: case BOSS_JUMPER_ALT: updateJumperBoss(); break;
    case BOSS_TYPE_3: updateBossType3(); break;
    default: break;
  }
}

// The hit state refuses a shot for all types before their own tests run. The defeated state is not
// looked at here; hitBoss turns that one away.
jboolean cGameBosses::isBossHittable() {
  StaticClass* s = st();
  if (s->s_bossState == BOSS_STATE_HIT) return 0;
  switch (s->s_bossType) {
    case BOSS_THROWER: case BOSS_THROWER_ALT: return isThrowerBossHittable();
    case BOSS_TYPE_1: return isBossType1Hittable();
    case BOSS_JUMPER: case BOSS_JUMPER_ALT: return isJumperBossHittable();
    case BOSS_TYPE_3: return 1;
    default: return 0;
  }
}

// Returns whether the boss is beaten, not whether the hit counted. The thrower's last hit leaves
// state HIT with 0 points, so the answer is already 1 before its defeat animation starts.
jboolean cGameBosses::hitBoss() {
  StaticClass* s = st();
  if (s->s_bossState == BOSS_STATE_DEFEATED) return 0;
  switch (s->s_bossType) {
    case BOSS_THROWER: case BOSS_THROWER_ALT: hitThrowerBoss(); break;
    // The walker decides for itself, as its first hit may just knock it off without costing a
    // point.
    case BOSS_TYPE_1: return hitBossType1();
    case BOSS_JUMPER: case BOSS_JUMPER_ALT: setJumperBossState(BOSS_STATE_HIT); break;
    case BOSS_TYPE_3: setBossType3State(BOSS_STATE_HIT); break;
    default: return 0;
  }
  return st()->s_bossState == BOSS_STATE_DEFEATED || st()->s_bossHitPoints <= 0;
}

void cGameBosses::notifyBossLevelEnd() {
  switch (st()->s_bossType) {
    case BOSS_JUMPER: case BOSS_JUMPER_ALT: setJumperBossState(BOSS_STATE_ROUND_END); break;
    case BOSS_TYPE_3: setBossType3State(BOSS_STATE_ROUND_END); break;
    default: break;
  }
}

void cGameBosses::endBossMode() {
  StaticClass* s = st();
  // Makes a second call harmless: the first one ends by setting BOSS_NONE.
  if (s->s_bossType == BOSS_NONE) return;
  cActor::releaseAndClear(s->s_bossActor);
  switch (s->s_bossType) {
    case BOSS_THROWER: case BOSS_THROWER_ALT:
      s->s_throwTarget = nullptr;
      cActor::releaseAndClear(s->s_throwActor);
      break;
    case BOSS_TYPE_1:
      s->s_bossType1Map = nullptr;
      s->s_bossType1Queue = nullptr;
      s->s_bossType1PathStart = s->s_bossType1PathEnd = s->s_bossType1PathBubble = nullptr;
      break;
    case BOSS_JUMPER: case BOSS_JUMPER_ALT:
      s->s_columnTops = nullptr;
      break;
    case BOSS_TYPE_3:
      stopBossType3Groups();
      break;
    default:
      break;
  }
  // Cleared last, because the switch above needs the type to know which fields to drop.
  st()->s_bossType = BOSS_NONE;
}

// The bubble pool is reset first, then the references to bubbles and actors are dropped, with the
// boss's own left to endBossMode. Until that returns, s_throwTarget may still point at a bubble of
// the reset pool, so nothing in between may use it.
void cGameBosses::releaseLevelObjects() {
  cGameBoard::resetBubblePool();
  StaticClass* s = st();
  s->s_bubbleSprite = nullptr;
  if (s->s_levelType == 3) {
    s->s_type3WarnFrames = 0;
    s->s_type3SparkTimer = 0;
    s->s_type3FlareTimer = 0;
  }
  cActor::releaseAndClear(s->s_sceneActor1);
  cActor::releaseAndClear(s->s_sceneActor2);
  cActor::releaseAndClear(s->s_sceneActor3);
  cActor::releaseAndClear(s->s_sceneActor4);
  s->s_sceneActor1BaseAnim = 0;
  s->s_sceneActor2BaseAnim = 0;
  cGameMechanics::releasePathMoverActors();
  endBossMode();
}

void cGameBosses::paintBossEffects() {
  StaticClass* s = st();
  IntArray* groups = s->s_bossType3Groups;
  // The null test sits in the loop condition, so without a group array the loop is skipped and the
  // attack group is still painted. An entry of -1 is a slot with no group.
  for (jint i = 0; groups && i < groups->m_length; ++i) {
    if ((*groups)[i] != -1) cGameEffects::paintEffectGroup((*groups)[i], 0);
  }
  if (s->s_bossType3AttackGroup != -1) cGameEffects::paintEffectGroup(s->s_bossType3AttackGroup, 0);
}

void cGameBosses::blinkBoss() {
  StaticClass* s = st();
  if (!s->s_bossActor) return;
  // Bit 8 of the millisecond clock flips every 256 ms: 512 to 767 gives palette 0, 768 to 1023
  // gives palette 1. The blink needs no timer of its own.
  s->s_bossActor->m_palette = (java_lang_System::currentTimeMillis() & 0x100) ? 1 : 0;
}

jint cGameBosses::randomBelow(jint n) {
  StaticClass* s = st();
  if (n < 1 || !s->s_random) return 0;
  // Widened to 64 bits before the sign flip: -2147483648 has no positive 32-bit counterpart, but
  // here it becomes 2147483648, and with n = 7 the result is 2.
  const jlong r = java_util_Random::nextInt(s->s_random);
  return static_cast<jint>((r < 0 ? -r : r) % n);
}
