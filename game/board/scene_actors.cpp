// The four figures around the launcher: the thrower (actor 1), whose throw releases the shot,
// the commentator (actor 2), who cheers pop streaks, frets at misses, worries when the bubbles
// come close and grows impatient, and the two figures that complete the scene. Every reaction is
// an animation with a follow-up, so each figure returns to its base animation by itself.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kThrowAnim = 1;
constexpr jint kImpatientMs = 6000;

bool live(const cActor* a) { return a && a->m_kind != ACTOR_KIND_FREE && a->m_player; }

jint playing(const cActor* a) { return live(a) ? a->m_player->m_anim : -1; }

void playThen(cActor* a, jint anim, jint next) {
  if (live(a)) cActor::setAnimThen(a, anim, ACTOR_STATE_ONCE, 0, next, ACTOR_STATE_LOOP);
}

void loop(cActor* a, jint anim) {
  if (live(a)) cActor::setAnim(a, anim, ACTOR_STATE_LOOP, 1);
}

cActor* spawn(cActor* old, ASprite* sprite, jint anim, jint depth) {
  if (live(old)) cActor::release(old);
  cActor* a = cActor::spawnAnim(sprite, 0, 0, 0, anim, depth, ACTOR_STATE_LOOP, 1, 0);
  if (a) cActor::setAnim(a, anim, ACTOR_STATE_LOOP, 1);
  return a;
}

void place(cActor* a, jint x, jint y) {
  if (!live(a)) return;
  a->m_x = x;
  a->m_y = y;
}

jint randomMagnitude() {
  java_util_Random* r = getStatics()->s_random;
  const jint raw = r ? java_util_Random::nextInt(r) : 0;
  return (jint)((raw < 0 ? 0u - (uint32_t)raw : (uint32_t)raw) & 0x7FFFFFFF);
}

}  // namespace

void cGameSceneActors::initSceneActorSprites() {
  StaticClass* s = getStatics();
  const bool first = s->s_characterVariant == 0;
  if (!s->s_sceneActor1Sprite) {
    s->s_sceneActor1Sprite = cGameSprites::spriteAt(first ? SPRITE_CHARACTER_A : SPRITE_CHARACTER_B);
  }
  if (!s->s_sceneActor2Sprite) {
    s->s_sceneActor2Sprite = cGameSprites::spriteAt(first ? SPRITE_CHARACTER_B : SPRITE_CHARACTER_A);
  }
  if (!s->s_sceneActor3Sprite) s->s_sceneActor3Sprite = cGameSprites::spriteAt(SPRITE_SCENE_FIGURE);
  if (!s->s_sceneActor4Sprite) s->s_sceneActor4Sprite = cGameSprites::spriteAt(SPRITE_SCENE_PROP);
  const jint x = s->s_screenWidth / 2, y = s->s_screenHeight;
  s->s_sceneActor1X = s->s_sceneActor2X = s->s_sceneActor3X = s->s_sceneActor4X = x;
  s->s_sceneActor1Y = s->s_sceneActor2Y = s->s_sceneActor3Y = s->s_sceneActor4Y = y;
}

void cGameSceneActors::createSceneActors() {
  StaticClass* s = getStatics();
  s->s_sceneActor1BaseAnim = 0;
  s->s_sceneActor1 = spawn(s->s_sceneActor1, s->s_sceneActor1Sprite, 0, 400);
  s->s_sceneActor2BaseAnim = 11;
  s->s_sceneActor2 = spawn(s->s_sceneActor2, s->s_sceneActor2Sprite, 11, 400);
  s->s_sceneActor3 = spawn(s->s_sceneActor3, s->s_sceneActor3Sprite, 0,
                           s->s_characterChoice != 0 ? 200 : 500);
  s->s_sceneActor4 = spawn(s->s_sceneActor4, s->s_sceneActor4Sprite, 0, 100);
  s->s_cooldownMs = 0;
}

void cGameSceneActors::playSceneActorsShot() {
  StaticClass* s = getStatics();
  cGameBoard::playSound(SOUND_THROW);
  cActor* thrower = s->s_sceneActor1;
  ASprite* sprite = live(thrower) ? thrower->m_player->m_sprite : nullptr;
  if (sprite && sprite->getAFrameCount(kThrowAnim) >= 2) {
    playThen(thrower, kThrowAnim, s->s_sceneActor1BaseAnim);
    thrower->m_frameEvent = EVENT_RELEASE_SHOT;
    thrower->m_frameEventFrame = 1;
  } else {
    // Without a throw to show, nothing would ever release the shot (and a throw that cannot
    // play would never end, refusing every later shot): the shot leaves at once and the
    // thrower keeps its animation.
    logMessage("scene actors: the thrower has no throw to play; the shot leaves at once");
    cGameEvents::pushEvent(EVENT_RELEASE_SHOT);
  }
  playThen(s->s_sceneActor2, 9, s->s_sceneActor2BaseAnim);
  playThen(s->s_sceneActor3, 1, 0);
}

void cGameSceneActors::updateSceneActors() {
  StaticClass* s = getStatics();
  if (s->s_roundOver) return;
  cActor* thrower = s->s_sceneActor1;
  if (s->s_cooldownMs > 0 && isSceneActor1Idle()) {
    // Waits, looping, until the launcher's cool-down ends and restarts the base animation.
    loop(thrower, 4);
    thrower->m_nextAnim = s->s_sceneActor1BaseAnim;
    thrower->m_nextState = ACTOR_STATE_LOOP;
  }
  cActor* talker = s->s_sceneActor2;
  if (s->s_shotContactFlag) {
    if (s->s_popStreak >= 2) {
      playThen(talker, s->s_popStreak == 2 ? 17 : s->s_popStreak == 3 ? 18 : 19,
               s->s_sceneActor2BaseAnim);
    } else if (s->s_bubblesPast90 == 0 && s->s_missStreak >= 4) {
      playThen(talker, s->s_missStreak == 4 ? 13 : s->s_missStreak == 5 ? 14 : 15,
               s->s_sceneActor2BaseAnim);
    }
  }
  const jint base = s->s_bubblesPast90 > 0 ? 12 : s->s_shooterTimer > kImpatientMs ? 10 : 11;
  if (base != s->s_sceneActor2BaseAnim) {
    s->s_sceneActor2BaseAnim = base;
    if (live(talker)) {
      // The running animation plays to its end once, then the new base loops.
      talker->m_kind = ACTOR_KIND_ANIM_QUEUED;
      talker->m_state = ACTOR_STATE_ONCE;
      talker->m_nextAnim = base;
      talker->m_nextState = ACTOR_STATE_LOOP;
    }
  }
  place(s->s_sceneActor1, s->s_sceneActor1X, s->s_sceneActor1Y);
  place(s->s_sceneActor2, s->s_sceneActor2X, s->s_sceneActor2Y);
  place(s->s_sceneActor3, s->s_sceneActor3X, s->s_sceneActor3Y);
  place(s->s_sceneActor4, s->s_sceneActor4X, s->s_sceneActor4Y);
}

void cGameSceneActors::playSceneActorsRoundEnd(jboolean won) {
  StaticClass* s = getStatics();
  loop(s->s_sceneActor2, won ? 20 : 16);
  const jint draw = randomMagnitude();
  loop(s->s_sceneActor1, won ? 8 : 5 + draw % 2);
  if (won) loop(s->s_sceneActor3, 2);
}

jboolean cGameSceneActors::isSceneActor1Idle() { return playing(getStatics()->s_sceneActor1) == 0; }

jboolean cGameSceneActors::isSceneActor2InBaseAnim() {
  StaticClass* s = getStatics();
  return live(s->s_sceneActor2) && playing(s->s_sceneActor2) == s->s_sceneActor2BaseAnim;
}

void cGameSceneActors::setHudMarkerAnims(jboolean on) {
  ObjectArray* markers = getStatics()->s_hudMarkers;
  if (!markers || markers->m_length == 0 || !(*markers)[0]) return;
  for (jint i = 0; i < 3 && i < markers->m_length; ++i) {
    loop(static_cast<cActor*>((*markers)[i]), on ? 6 : 5);
  }
}
