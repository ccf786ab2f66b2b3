// Level type 3, the descending field: the launcher line climbs 26 pixels every few shots (level
// parameter 5) towards the bubbles, with a warning shake on the two shots before a climb; the
// level is won when only row 0 of the clusters is left. Two edge actors mark the line, sparks
// run along it and a flare now and then rises from it.
#include <cstdint>

#include "game/board/board.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kEdgeAnimA = 0;
constexpr jint kEdgeAnimB = 3;
constexpr jint kEdgeDepthA = 97;
constexpr jint kEdgeDepthB = 98;
constexpr jint kFirstSpark = 4;
constexpr jint kFirstFlare = 37;
constexpr jint kFlareEnd = 39;
constexpr jint kSparkDepth = 98;
constexpr jint kFlareDepth = 200;
constexpr jint kSparkPeriodMs = 50;
constexpr jint kFlareMinMs = 3000;
constexpr jint kFlareMaxMs = 10000;
constexpr jint kShortShake = 24;
constexpr jint kLongShake = 36;
constexpr jint kDrawList = 1;

// A value in [min, max) from s_random: min plus the next 32 bits' magnitude modulo the span. The
// magnitude is taken unsigned, so the smallest int never gives a value below min.
jint randomIn(jint min, jint max) {
  java_util_Random* r = getStatics()->s_random;
  if (max <= min || !r) return min;
  const jint raw = java_util_Random::next(r, 32);
  const uint32_t magnitude = raw < 0 ? 0u - (uint32_t)raw : (uint32_t)raw;
  return min + (jint)(magnitude % (uint32_t)(max - min));
}

cActor* spawnEdge(jint anim, jint depth) {
  StaticClass* s = getStatics();
  return cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_DESCENT_EDGE), 0, s->s_screenWidth / 2,
                           s->s_screenHeight, anim, depth, ACTOR_STATE_LOOP, kDrawList, 0);
}

void spawnOnce(jint x, jint y, jint anim, jint depth) {
  cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_DESCENT_EDGE), 0, x, y, anim, depth,
                    ACTOR_STATE_ONCE_EVENT, kDrawList, 0);
}

void placeActor(cActor* a, jint x, jint y) {
  if (!a || a->m_kind == ACTOR_KIND_FREE) return;
  a->m_x = x;
  a->m_y = y;
}

void startShake(jint frames) {
  StaticClass* s = getStatics();
  s->s_shakeBaseX = s->s_shooterX;
  s->s_shakeBaseY = s->s_shooterY;
  s->s_type3WarnFrames = frames;
  s->s_type3ShakeAmplitude = 1;
}

}  // namespace

void cGameDescent::releaseEdgeActors() {
  StaticClass* s = getStatics();
  cActor::releaseAndClear(s->s_type3EdgeActorA);
  cActor::releaseAndClear(s->s_type3EdgeActorB);
}

void cGameDescent::updateLevelType3() {
  StaticClass* s = getStatics();
  if (s->s_levelType != kLevelTypeDescending || s->s_roundOver) return;
  if (!s->s_type3EdgeActorA) s->s_type3EdgeActorA = spawnEdge(kEdgeAnimA, kEdgeDepthA);
  if (!s->s_type3EdgeActorB) s->s_type3EdgeActorB = spawnEdge(kEdgeAnimB, kEdgeDepthB);

  if (s->s_onlyTopRowLeft && s->s_levelScript != 2) cGameEvents::pushEvent(EVENT_LEVEL_WON);

  if (s->s_type3DropPending && s->s_popBurstsActive == 0) {
    s->s_type3DropPending = false;
    s->s_boardDirty = 1;
    s->s_type3Offset -= kDescentClimb;
  }

  // A level without a shot count per climb (0 or less) never climbs.
  const jint perClimb = levelread::get(s->s_levelParams, 5);
  if (perClimb > 0) {
    if (s->s_shotContactFlag && s->s_shotsSinceRow == perClimb - 2) startShake(kShortShake);
    if (s->s_shotContactFlag && s->s_shotsSinceRow == perClimb - 1) startShake(kLongShake);
    if (s->s_shotsSinceRow >= perClimb) {
      s->s_type3DropPending = true;
      s->s_shotsSinceRow = 0;
      s->s_type3WarnFrames = 0;
    }
  }

  jint y = s->s_type3Offset;
  if (s->s_type3WarnFrames > 0) {
    const jint a = s->s_type3ShakeAmplitude;
    y = (s->s_type3WarnFrames & 1) == 0 ? y + a : y - a;
    s->s_type3WarnFrames -= 1;
  }
  const jint cx = s->s_screenWidth / 2;
  s->s_shooterY = y;
  s->s_sceneActor1Y = s->s_sceneActor2Y = s->s_sceneActor3Y = s->s_sceneActor4Y = y;
  placeActor(s->s_type3EdgeActorA, cx, y);
  placeActor(s->s_type3EdgeActorB, cx, y);
  if (y != s->s_type3ShownOffset) s->s_shotLandedFlag = 1;
  s->s_type3ShownOffset = y;

  s->s_type3SparkTimer += s->s_frameMs;
  if (s->s_type3SparkTimer > kSparkPeriodMs) {
    for (jint k = 0; k < 2; ++k) spawnOnce(cx, y, randomIn(kFirstSpark, kFirstFlare), kSparkDepth);
    s->s_type3SparkTimer = 0;
  }
  s->s_type3FlareTimer -= s->s_frameMs;
  if (s->s_type3FlareTimer < 0) {
    const jint h = s->s_screenHeight;
    const jint fy = y + randomIn(-h / 16, h / 8);
    spawnOnce(cx, fy, randomIn(kFirstFlare, kFlareEnd), kFlareDepth);
    s->s_type3FlareTimer = randomIn(kFlareMinMs, kFlareMaxMs);
  }
}
