// What each kind of actor does: set-up, per-frame update and paint; the animation control of
// animated actors and their frame and end events.
#include "game/framework/text_pack.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// A floating text blinks for a second, rises 32 pixels over the next half second and goes.
constexpr jint kFloatTextSteadyMs = 1000;
constexpr jint kFloatTextEndMs = 1500;
constexpr jint kFloatTextRise = 32;
constexpr jint kFloatTextRiseMs = 500;
// Bit 8 of the age flips every 256 ms, so the text is hidden at ages 0 to 255, shown from 256,
// hidden from 512 and shown again from 768.
constexpr jint kFloatTextBlinkBit = 256;

// A missing array or one that is too short reads as 0, so a kind can be set up from fewer
// parameters than it knows.
jint param(IntArray* p, jint i) { return p && i < p->m_length ? (*p)[i] : 0; }

ASprite* floatTextFont() { return cGameSprites::spriteAt(ACTOR_FLOAT_TEXT_FONT); }

// The end of an animated actor's animation is reported. The end of a pop burst is counted right
// here, once, instead of travelling through the queue where a full queue could lose it.
void pushEndEvent(cActor* actor, bool burstCanEnd) {
  // Only the low byte is compared, so flag bits above it do not matter: 282 is 0x11A and matches
  // as 26.
  if (burstCanEnd && (actor->m_endEvent & 0xFF) == EVENT_POP_BURST_END) {
    cGameEvents::countPopBurstEnd();
    return;
  }
  cGameEvents::pushEvent(actor->m_endEvent);
}

void updateFloatText(cActor* a) {
  a->m_age = jadd(a->m_age, getStatics()->s_frameMs);
  if (a->m_age <= kFloatTextSteadyMs) return;
  if (a->m_age <= kFloatTextEndMs) {
    // Computed afresh from m_y, which keeps the starting height, so rounding never adds up. At age
    // 1256 with m_y 30: (1000 - 1256) * 32 / 500 is -16, giving 14.
    a->m_targetY =
        jadd(a->m_y, jdiv(jmul(jsub(kFloatTextSteadyMs, a->m_age), kFloatTextRise), kFloatTextRiseMs));
    return;
  }
  cActor::release(a);
}

void updateAnim(cActor* a) {
  switch (a->m_state) {
    case ACTOR_STATE_ONCE_EVENT:
      // Frame events go first, so one set for the last frame is queued ahead of the end event and
      // before the release resets the player.
      cActor::checkFrameEvents(a);
      if (a->animFinished()) {
        pushEndEvent(a, true);
        cActor::release(a);
      }
      break;
    case ACTOR_STATE_LOOP:
      cActor::checkFrameEvents(a);
      // This tests the frame being shown, not a change of frame, so the event is pushed in every
      // update that finds the last frame up.
      if (a->onLastFrame()) pushEndEvent(a, false);
      break;
    case ACTOR_STATE_ONCE:
      cActor::checkFrameEvents(a);
      if (a->animFinished()) {
        pushEndEvent(a, false);
        // The animation still counts as finished in later updates; clearing the code keeps the
        // event from being reported again.
        a->m_endEvent = 0;
      }
      break;
    default:
      break;
  }
}

// While a follow-up is waiting, m_state is not consulted: the first animation neither pushes an
// end event nor releases the actor.
void updateQueuedAnim(cActor* a) {
  cActor::checkFrameEvents(a);
  if (!a->onLastFrame()) return;
  // The follow-up starts as soon as the last frame shows, without waiting for its time.
  a->m_state = a->m_nextState;
  a->m_kind = ACTOR_KIND_ANIM;
  a->m_player->setAnim(a->m_nextAnim, a->m_nextState == ACTOR_STATE_LOOP ? -1 : 1);
}

void paintFloatText(cActor* a) {
  if (a->m_age < kFloatTextSteadyMs + 1 && !(a->m_age & kFloatTextBlinkBit)) return;
  ASprite* font = floatTextFont();
  String* text = cGameTexts::getString(a->m_textId);
  if (!font || !text) return;
  font->drawString(getStatics()->s_drawGraphics, text, a->m_targetX, a->m_targetY,
                   ANCHOR_HCENTER | ANCHOR_VCENTER, true);
}

void paintAnim(cActor* a) {
  if (a->m_flags & ACTOR_FLAG_HIDDEN) return;
  QXLibPlayer* player = a->m_player;
  ASprite* sprite = player->m_sprite;
  // An actor whose sprite is missing (content that failed to load) is skipped.
  if (!sprite) return;
  // The palette is set on the sprite itself and stays there, so an actor whose index is out of
  // range paints with whatever palette was used last.
  if (a->m_palette >= 0 && a->m_palette < sprite->m_paletteCount) {
    sprite->m_currentPalette = a->m_palette;
  }
  player->m_x = a->m_x;
  player->m_y = a->m_y;
  player->render();
}

}  // namespace

// The meaning of each parameter depends on the kind. When set-up fails the kind goes back to free,
// so findFree can hand the actor out again.
void cActor::init(cActor* actor, jint kind, IntArray* p) {
  if (!actor) return;
  actor->m_kind = kind;
  switch (kind) {
    case ACTOR_KIND_EMITTER:
      actor->m_x = param(p, 0);
      actor->m_y = param(p, 1);
      actor->m_z = param(p, 2);
      actor->m_effectGroup =
          cGameEffects::startEffectGroup(param(p, 0), param(p, 1), param(p, 3), -1, 1);
      if (actor->m_effectGroup < 0) {
        actor->m_effectGroup = -1;
        actor->m_kind = ACTOR_KIND_FREE;
      }
      break;
    case ACTOR_KIND_POINT:
      actor->m_x = param(p, 0);
      actor->m_y = param(p, 1);
      actor->m_z = param(p, 2);
      break;
    case ACTOR_KIND_FLOAT_TEXT: {
      actor->m_x = actor->m_targetX = param(p, 0);
      actor->m_y = actor->m_targetY = param(p, 1);
      actor->m_z = ACTOR_FLOAT_TEXT_DEPTH;
      actor->m_textId = param(p, 2);
      ASprite* font = floatTextFont();
      String* text = cGameTexts::getString(actor->m_textId);
      jint width = 0;
      if (font && text) {
        font->updateStringSize(text, nullptr);
        // updateStringSize leaves its result in the shared s_textWidth, so it is read straight
        // away.
        width = getStatics()->s_textWidth;
      }
      StaticClass* s = getStatics();
      // Half the width keeps the centred text inside the field. With a width of 60, a field margin
      // of 20 and a screen of 480, the margin is 54 and x is held between 54 and 426.
      const jint margin = jadd(jadd(s->s_fieldMargin, jshr(width, 1)), 4);
      if (actor->m_targetX < margin) {
        actor->m_targetX = margin;
      } else if (actor->m_targetX > jsub(s->s_screenWidth, margin)) {
        actor->m_targetX = jsub(s->s_screenWidth, margin);
      }
      actor->m_age = 0;
      break;
    }
    case ACTOR_KIND_GRADIENT:
      actor->m_x = param(p, 0);
      actor->m_y = param(p, 1);
      actor->m_z = param(p, 2);
      actor->m_controlX = param(p, 3);
      actor->m_controlY = param(p, 4);
      // For a gradient this field holds the first colour, not a palette index; paint hands it on
      // together with m_colour2.
      actor->m_palette = param(p, 5);
      actor->m_colour2 = param(p, 6);
      actor->m_steps = param(p, 7);
      break;
    case ACTOR_KIND_ANIM:
      actor->m_x = param(p, 0);
      actor->m_y = param(p, 1);
      actor->m_z = param(p, 2);
      // Pool actors are reused, so flags and frame events of an earlier use must not carry over.
      actor->m_flags = 0;
      actor->m_frameEventFrame = -1;
      actor->m_frameEvent2Frame = -1;
      break;
    default:
      logMessage("cActor: no actor kind %d", kind);
      actor->m_kind = ACTOR_KIND_FREE;
      break;
  }
}

void cActor::update() {
  // The player advances before the kind's own step, which therefore sees the new frame. Freezing
  // stops only the player; event and end checks still run.
  if (!(m_flags & ACTOR_FLAG_FROZEN) && m_player) m_player->update(getStatics()->s_frameMs);
  switch (m_kind) {
    case ACTOR_KIND_FREE:
      unlinkFromList(this);
      break;
    case ACTOR_KIND_EMITTER:
      if (m_effectGroup >= 0 && !cGameEffects::isEffectGroupActive(m_effectGroup)) release(this);
      break;
    case ACTOR_KIND_FLOAT_TEXT:
      updateFloatText(this);
      break;
    case ACTOR_KIND_ANIM:
      if (m_player) updateAnim(this);
      break;
    case ACTOR_KIND_ANIM_QUEUED:
      if (m_player) updateQueuedAnim(this);
      break;
    default:
      break;
  }
}

void cActor::paint() {
  switch (m_kind) {
    case ACTOR_KIND_GRADIENT:
      cGameDrawing::fillGradientRect(m_x, m_y, m_controlX, m_controlY, m_palette, m_colour2,
                                     m_steps);
      break;
    case ACTOR_KIND_EMITTER:
      cGameEffects::paintEffectGroup(m_effectGroup, m_palette);
      break;
    case ACTOR_KIND_FLOAT_TEXT:
      paintFloatText(this);
      break;
    case ACTOR_KIND_ANIM:
    case ACTOR_KIND_ANIM_QUEUED:
      if (m_player) paintAnim(this);
      break;
    default:
      break;
  }
}

bool cActor::animFinished() const {
  // With nothing to play, a once-only actor ends at once instead of staying for ever, while
  // onLastFrame answers false, so a loop pushes no end events.
  if (!m_player || !m_player->hasPlayableAnim()) return true;
  // A loop count of 1 is held as 0 and an endless -1 as -2, so a negative count means the
  // animation never finishes.
  return m_player->m_loops >= 0 && m_player->m_ended;
}

bool cActor::onLastFrame() const {
  if (!m_player || !m_player->hasPlayableAnim()) return false;
  return m_player->m_frame == m_player->frameCount() - 1;
}

void cActor::checkFrameEvents(cActor* actor) {
  if (!actor || !actor->m_player) return;
  const jint frame = actor->m_player->m_frame;
  if (actor->m_frameEventFrame == frame) {
    cGameEvents::pushEvent(actor->m_frameEvent);
    // Each slot fires once: code and frame are cleared, so a loop coming round to the frame again
    // pushes nothing.
    actor->m_frameEvent = 0;
    actor->m_frameEventFrame = -1;
  }
  if (actor->m_frameEvent2Frame == frame) {
    cGameEvents::pushEvent(actor->m_frameEvent2);
    actor->m_frameEvent2 = 0;
    actor->m_frameEvent2Frame = -1;
  }
}

void cActor::setAnim(cActor* actor, jint anim, jint state, jboolean restart) {
  if (!actor || !actor->m_player) return;
  actor->m_kind = ACTOR_KIND_ANIM;
  actor->m_state = state;
  QXLibPlayer* player = actor->m_player;
  // Asking the player for the animation it already has keeps its frame, so a restart first makes
  // it forget the current one.
  if (restart && anim == player->m_anim && (player->m_ended || player->m_anim >= 0)) {
    player->m_anim = -1;
    player->m_loops = 0;
    player->m_ended = false;
  }
  player->setAnim(anim, state == ACTOR_STATE_LOOP ? -1 : 1);
}

void cActor::setAnimThen(cActor* actor, jint anim, jint state, jint /*flag*/, jint nextAnim,
                         jint nextState) {
  if (!actor || !actor->m_player) return;
  actor->m_frameEvent = 0;
  actor->m_endEvent = 0;
  // setAnim sets the kind to plain animation, so the queued kind can only be set after this call.
  setAnim(actor, anim, state, true);
  if (actor->m_player->m_anim >= 0) {
    actor->m_player->m_frame = 0;
    actor->m_player->m_time = 0;
  }
  actor->m_state = state;
  actor->m_nextState = nextState;
  actor->m_nextAnim = nextAnim;
  // A nextAnim of -1 means no follow-up, and the actor then ends by the rules of its state.
  if (nextAnim != -1) actor->m_kind = ACTOR_KIND_ANIM_QUEUED;
  unfreeze(actor);
}
