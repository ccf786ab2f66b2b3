// Scoring and the small helpers that the board, the levels and the loading chain share.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Keeps the score and answers small questions for play, working on the shared statics and holding
// no state of its own. Table lookups scan from the front, take the first match and treat a missing
// table as no match. Some calls also record that they have happened, by taking an event or setting
// a flag, so repeating them gives a different answer. The launcher set-up stores a sprite pointer,
// so the sprite must be loaded before it runs.
constexpr jint kComboTextFirst = 217;
constexpr jint kLauncherSprite = 36;
constexpr jint kLastLevel = 12;

// Reads byte and int arrays alike by their runtime class. A null array, an index out of range or
// another element type gives 0, which a caller cannot tell from a stored 0.
jint arrayValue(Array* a, jint i) {
  if (!a || i < 0 || i >= a->m_length) return 0;
  switch (a->m_classId) {
    case kClass_ByteArray: return (*static_cast<ByteArray*>(a))[i];
    case kClass_IntArray: return (*static_cast<IntArray*>(a))[i];
    default: return 0;
  }
}

// The value column at the first index whose key columns are (world, level); -1 with none.
jint findLevelValue(Array* worlds, Array* levels, Array* values, jint world, jint level) {
  if (!worlds || !levels || !values) return -1;
  // The three columns may differ in length; only rows present in all of them count.
  jint n = worlds->m_length;
  if (levels->m_length < n) n = levels->m_length;
  if (values->m_length < n) n = values->m_length;
  for (jint i = 0; i < n; ++i) {
    if (arrayValue(worlds, i) == world && arrayValue(levels, i) == level) return arrayValue(values, i);
  }
  return -1;
}

}  // namespace

bool cGameLevelSupport::roundLost() {
  StaticClass* s = getStatics();
  return s->s_roundOver && !s->s_roundWon;
}

jboolean cGameLevelSupport::addScore(jint points, jboolean force) {
  StaticClass* s = getStatics();
  // A lost round refuses points even when forced; force only lifts the demand that play is
  // running.
  if (roundLost()) return false;
  if (s->s_playPhase != PLAY_PHASE_PLAYING && !force) return false;
  s->s_score = jadd(s->s_score, points);
  return true;
}

void cGameLevelSupport::showComboText() {
  StaticClass* s = getStatics();
  // The event is taken before the other checks, so it is used up even when no text appears.
  if (!cGameEvents::takeEvent(EVENT_POPS_SETTLED)) return;
  if (s->s_roundOver || s->s_levelScript == 2 || s->s_popStreak < 2) return;
  ShortArray* thresholds = s->s_comboThresholds;
  // The tier is the number of thresholds reached from the front, so the table must ascend. With 2,
  // 4, 7 a streak of 4 gives tier 2 and text 217 + 2 = 219; without a table the tier stays 0.
  jint tier = 0;
  const jint n = thresholds ? thresholds->m_length : 0;
  while (tier < n && s->s_popStreak >= (*thresholds)[tier]) ++tier;
  // The text appears halfway between the last pop and the place where the shot landed.
  cActor::spawnFloatingText(kComboTextFirst + tier, (s->s_lastPopX + s->s_landingX) / 2,
                            (s->s_lastPopY + s->s_landingY) / 2, 1);
}

jboolean cGameLevelSupport::isNotLevelType2() { return getStatics()->s_levelType != 2; }

jboolean cGameLevelSupport::isScoredAwardId(jint id) {
  IntArray* ids = getStatics()->s_scoredAwardIds;
  for (jint i = 0; ids && i < ids->m_length; ++i) {
    if ((*ids)[i] == id) return true;
  }
  return false;
}

// True once only: the flag is set by the first call that finds world 0 at its last level, and
// other levels leave it alone.
jboolean cGameLevelSupport::takeWorld0EndNotice() {
  StaticClass* s = getStatics();
  if (s->s_worldIndex != 0 || s->s_levelIndex != kLastLevel || s->s_world0EndNoticeShown) return false;
  s->s_world0EndNoticeShown = 1;
  return true;
}

jint cGameLevelSupport::findLevelByteValue(jint world, jint level) {
  StaticClass* s = getStatics();
  return findLevelValue(s->s_levelByteKeyWorld, s->s_levelByteKeyLevel, s->s_levelByteValue, world,
                        level);
}

jint cGameLevelSupport::findLevelIntValue(jint world, jint level) {
  StaticClass* s = getStatics();
  return findLevelValue(s->s_levelIntKeyWorld, s->s_levelIntKeyLevel, s->s_levelIntValue, world,
                        level);
}

// The world is drawn from the unlocked ones and never from beyond the order table, whatever the
// progress record says, and the smallest random value cannot make the index negative.
jint cGameLevelSupport::pickRandomUnlockedWorld() {
  StaticClass* s = getStatics();
  IntArray* order = s->s_worldOrder;
  if (!order || order->m_length == 0) return 0;
  if (s->s_highestWorld < 0) return (*order)[0];
  // s_highestWorld is an index, so 0 means one unlocked world. The count is then cut to the
  // table's length.
  jint count = s->s_highestWorld + 1;
  if (count > order->m_length) count = order->m_length;
  java_util_Random* random = s->s_random;
  const jint raw = random ? java_util_Random::nextInt(random) : 0;
  // |raw| as an unsigned value: the smallest int has no positive counterpart.
  const uint32_t magnitude = raw < 0 ? 0u - (uint32_t)raw : (uint32_t)raw;
  return (*order)[(jint)(magnitude % (uint32_t)count)];
}

// A rule is a row of two keys followed by two angles. The first match stores its angles and sets
// the shown flag, and while that flag is set further calls change nothing.
void cGameLevelSupport::findAimGuide(jint a, jint b) {
  StaticClass* s = getStatics();
  ObjectArray* rules = s->s_aimGuideRules;
  if (s->s_aimGuideShown != 0 || !rules) return;
  for (jint i = 0; i < rules->m_length; ++i) {
    IntArray* r = static_cast<IntArray*>((*rules)[i]);
    if (!r || r->m_length < 4) continue;
    if ((*r)[0] == a && (*r)[1] == b) {
      s->s_aimGuideShown = 1;
      s->s_aimGuideAngle1 = (*r)[2];
      s->s_aimGuideAngle2 = (*r)[3];
      return;
    }
  }
}

void cGameLevelSupport::initShooterPosition() {
  StaticClass* s = getStatics();
  s->s_shooterX = s->s_screenWidth / 2;
  // The limit to either side is 219 of 1024 steps, about 77 degrees, in 16.16.
  s->s_aimLimit = 219 * 65536;
  s->s_launcherSprite = cGameSprites::spriteAt(kLauncherSprite);
  s->s_launcherFrameCount = 51;
}

// Picks the active type 7 bunch of stage 1 or more with the largest m_timer2; on a tie the later
// index wins. Its colour is the animation number of its extra actor 1, or -1 if that actor or its
// player is missing.
jint cGameLevelSupport::findTopType7BunchColour() {
  jint best = -1, bestTime = 0;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    if (!c || !c->m_active || c->m_type != 7 || c->m_stage < 1) continue;
    if (best < 0 || c->m_timer2 >= bestTime) {
      best = i;
      bestTime = c->m_timer2;
    }
  }
  cGame_CBubbleBunch* c = cGameBoard::bunch(best);
  cActor* sign = c ? c->extraActor(1) : nullptr;
  return sign && sign->m_player ? sign->m_player->m_anim : -1;
}

// The incoming-bubble slots belong to the level mechanics (BoardHooks).
jboolean cGameLevelSupport::hasIncomingSlots() {
  // The hook is optional; left unset, the answer is false.
  return boardHooks().hasIncomingSlots && boardHooks().hasIncomingSlots();
}
