// The animation player.
#include "game/sprites/anim_player.h"

#include "game/sprites/asprite.h"
#include "game/sprites/pixel_effects.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {
// Animations asked of a sprite that lacks them, logged once each.
LoggedOnce g_missingAnimsLogged;
}  // namespace

void QXLibPlayer::init(QXLibPlayer* self, ASprite* sprite, jint x, jint y) {
  initReset(self);
  self->m_x = x;
  self->m_y = y;
  self->m_sprite = sprite;
  // reset left the player ended, so this is the second half of setSprite.
  self->m_anim = -1;
  // -2 is also the count that setAnim(-1, -1) would leave; it has no effect while m_anim is -1,
  // because update returns before it looks at m_loops.
  self->m_loops = -2;
  self->m_ended = false;
}

void QXLibPlayer::initReset(QXLibPlayer* self) {
  registerRefFields(self, {&self->m_sprite});
  self->reset();
}

void* QXLibPlayer::getInterface(jint interfaceClassId) {
  return interfaceClassId == kClass_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this)
                                                       : nullptr;
}

void QXLibPlayer::reset() {
  m_x = 0;
  m_y = 0;
  m_flags = 0;
  m_sprite = nullptr;
  m_anim = -1;
  m_frame = 0;
  m_time = 0;
  m_loops = 1;
  m_ended = true;
  m_scale = -1;
}

void QXLibPlayer::updateByFrameTime() { update(getStatics()->s_frameMs); }

// The Runnable part is the sound-channel engine's loop (it runs while s_soundThreadRunning).
void QXLibPlayer::run() { runSoundLoop(); }

void QXLibPlayer::setSprite(ASprite* sprite) {
  m_sprite = sprite;
  // An idle player leaves here with only its sprite exchanged, so its m_loops is kept.
  if (!m_ended && m_anim == -1) return;
  m_anim = -1;
  m_loops = -2;
  m_ended = false;
}

void QXLibPlayer::setAnim(jint anim, jint loops) {
  // The return also drops loops: asking for the running animation with another count leaves its
  // remaining passes as they were.
  if (!m_ended && anim == m_anim) return;
  m_anim = anim;
  if (anim >= 0) {
    m_frame = 0;
    m_time = 0;
    if (m_sprite && anim >= m_sprite->getAnimCount() && g_missingAnimsLogged.first(anim)) {
      logMessage("QXLibPlayer: the sprite has no animation %d (%d animations)", anim,
                 m_sprite->getAnimCount());
    }
  }
  // Counts the passes after the current one: 3 gives 2, while 0 gives -1 and -1 gives -2, both
  // negative and so endless in update.
  m_loops = jsub(loops, 1);
  m_ended = false;
}

bool QXLibPlayer::hasPlayableAnim() const { return frameCount() > 0; }

jint QXLibPlayer::frameCount() const {
  return m_sprite && m_anim >= 0 ? m_sprite->getAFrameCount(m_anim) : 0;
}

jint QXLibPlayer::getFrameDuration() const {
  if (m_frame < 0 || m_frame >= frameCount()) return 0;
  // readAnims has checked that first frame plus count stays inside the animation-frame arrays, so
  // with m_frame below frameCount the index needs no further check.
  const jint k = (*m_sprite->m_animFirstFrame)[m_anim] + m_frame;
  return jmul((uint8_t)(*m_sprite->m_afTime)[k], getStatics()->s_animTimeUnit);
}

void QXLibPlayer::update(jint dt) {
  if (m_ended || m_anim < 0) return;
  const jint frames = frameCount();
  if (frames <= 0) return;
  m_time = jadd(m_time, dt);
  const jint d = getFrameDuration();
  if (m_time < d) return;
  // Just one duration is taken off: with frames of 40 ms and dt 100, m_time becomes 60, and the
  // next update steps again even with dt 0.
  m_time = jsub(m_time, d);
  if (m_frame < frames - 1) {
    m_frame += 1;
  } else if (m_loops != 0) {
    // A negative count is not lowered, so it cannot reach 0 and end the animation.
    if (m_loops > 0) m_loops -= 1;
    m_frame = 0;
  } else {
    m_ended = true;
  }
}

void QXLibPlayer::render() {
  if (m_anim < 0 || !hasPlayableAnim()) return;
  StaticClass* s = getStatics();
  if (m_scale != -1) {
    cGamePixelEffects::setPixelEffect(PIXEL_EFFECT_SCALE, false);
    ObjectArray* table = s->s_pixelEffectParams;
    Object* params = table && table->m_length > PIXEL_EFFECT_SCALE ? (*table)[PIXEL_EFFECT_SCALE]
                                                                   : nullptr;
    if (params && params->m_classId == kClass_IntArray &&
        static_cast<IntArray*>(params)->m_length > 1) {
      (*static_cast<IntArray*>(params))[1] = m_scale;
    }
  }
  if (s->s_drawGraphics) {
    m_sprite->paintAFrame(s->s_drawGraphics, m_anim, m_frame, m_x, m_y, m_flags, 0, 0);
  }
  // Reached also without s_drawGraphics, but not after the early return at the top: a player with
  // nothing to paint leaves the caller's one-shot effects set.
  s->s_pixelEffects &= ~PIXEL_EFFECTS_MODULE_MASK;
}
