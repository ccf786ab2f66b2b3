// The aim guide: a line of marching dots along the loaded bubble's path, mirrored at the side
// walls and stopping one dot short of a bubble, and on tutorial levels the shaded sector the
// tutorial asks the player to aim into.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/exception.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kDotStep = 30;
constexpr jint kDotStart = 60;
constexpr jint kPhaseMs = 312;
constexpr jint kStopDistance = 37;
constexpr jint kSearchCells = 2 * ((kStopDistance + 7) / 8) + 1;  // 11 cells of 8 px
constexpr jint kSectorReach = 100;
constexpr jint kSectorColour = (jint)0x90FEFE78;

cActor* dot(jint i) {
  ObjectArray* dots = getStatics()->s_aimGuideDots;
  return dots && i >= 0 && i < dots->m_length ? static_cast<cActor*>((*dots)[i]) : nullptr;
}

// A bubble within the stopping distance of the point (16.16). The spatial grid holds each bubble
// in the 8-pixel cell of its centre, so the cells searched reach the full 37 px either way; a
// narrower window would miss a bubble off to one side and draw the dot on top of it.
bool nearBubble(jint x, jint y) {
  StaticClass* s = getStatics();
  cGameBoard::querySpatialGrid(jshr(x, 19), jshr(y, 19), kSearchCells);
  for (jint h = 0; h < s->s_spatialHitCount; ++h) {
    Bubble* b = cGameBoard::spatialHit(h);
    if (b && b->manhattanDistance(x, y) < jshl(kStopDistance, 16)) return true;
  }
  return false;
}

}  // namespace

void cGameAimGuide::createAimGuideDots() {
  StaticClass* s = getStatics();
  if (!s->s_aimGuideDots || s->s_aimGuideDots->m_length < AIM_GUIDE_DOTS) {
    s->s_aimGuideDots = newObjectArray(0, AIM_GUIDE_DOTS);
    if (getPendingException()) return;
  }
  ASprite* sprite = cGameSprites::spriteAt(SPRITE_AIM_DOTS);
  for (jint i = 0; i < AIM_GUIDE_DOTS; ++i) {
    cActor* old = dot(i);
    if (old && old->m_kind != ACTOR_KIND_FREE) cActor::release(old);
    cActor* a = cActor::spawnAnim(sprite, 0, 0, 0, 1, 200, ACTOR_STATE_LOOP, 1, 0);
    cActor::setVisible(a, 0);
    (*s->s_aimGuideDots)[i] = a;
  }
  s->s_aimGuidePhaseMs = 0;
  s->s_aimGuideFlag = 0;
}

void cGameAimGuide::updateAimGuide() {
  StaticClass* s = getStatics();
  if (cGameEvents::takeEvent(EVENT_AIM_GUIDE_SHORT)) {
    s->s_aimGuideLong = 0;
    s->s_shotLandedFlag = 1;
  }
  if (cGameEvents::takeEvent(EVENT_AIM_GUIDE_LONG)) {
    s->s_aimGuideLong = 1;
    s->s_shotLandedFlag = 1;
  }
  s->s_aimGuideAngle = jshr(s->s_aimAngle, 16) + 512;
  s->s_aimGuideColour = s->s_loadedKind;
  jint dx = cGameMath::sin1024(s->s_aimGuideAngle);
  const jint dy = cGameMath::sin1024(s->s_aimGuideAngle + 256);
  const jint count = s->s_aimGuideLong ? AIM_GUIDE_DOTS : 7;
  const jint ylim = s->s_shooterY - s->s_screenHeight * (s->s_aimGuideLong ? 100 : 80) / 100;
  s->s_aimGuidePhaseMs = jadd(s->s_aimGuidePhaseMs, s->s_frameMs) % kPhaseMs;
  if (s->s_aimGuidePhaseMs < 0) s->s_aimGuidePhaseMs += kPhaseMs;
  const jint s0 = kDotStart + s->s_aimGuidePhaseMs * kDotStep / kPhaseMs;
  const jint y0 = s->s_type3WarnFrames > 0 ? s->s_shakeBaseY : s->s_shooterY;
  jint x = jadd(jshl(s->s_shooterX, 16), jmul(s0, dx));
  jint y = jadd(jshl(y0 - LAUNCHER_BUBBLE_RISE, 16), jmul(s0, dy));
  bool stopped = false;
  for (jint i = 0; i < AIM_GUIDE_DOTS; ++i) {
    cActor* a = dot(i);
    if (stopped || !s->s_aimGuideFlag) {
      cActor::setVisible(a, 0);
      continue;
    }
    if (x < s->s_fieldLeftX || x > s->s_fieldRightX) {
      const jint wall = x < s->s_fieldLeftX ? s->s_fieldLeftX : s->s_fieldRightX;
      x = jsub(jmul(2, wall), x);
      dx = jsub(0, dx);
    }
    if (nearBubble(x, y) || cGameBoard::findHangerAt(x, y) || i >= count || jshr(y, 16) < ylim) {
      stopped = true;
      cActor::setVisible(a, 0);
      continue;
    }
    if (a) {
      a->m_x = jshr(x, 16);
      a->m_y = jshr(y, 16);
      a->m_palette = s->s_aimGuideColour;
      cActor::setVisible(a, 1);
    }
    x = jadd(x, jmul(kDotStep, dx));
    y = jadd(y, jmul(kDotStep, dy));
  }
}

void cGameAimGuide::paintAimGuide() {
  StaticClass* s = getStatics();
  if (s->s_levelScript != 2 || !s->s_aimGuideShown) return;
  const jint cx = s->s_shooterX, cy = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
  auto corner = [&](jint angle, jint& x, jint& y) {
    x = jshr(jadd(jshl(cx, 16), jmul(kSectorReach, cGameMath::sin1024(angle + 512))), 16);
    y = jshr(jadd(jshl(cy, 16), jmul(kSectorReach, cGameMath::sin1024(angle + 768))), 16);
  };
  jint x1, y1, x2, y2;
  corner(s->s_aimGuideAngle1, x1, y1);
  corner(s->s_aimGuideAngle2, x2, y2);
  cGameDrawing::setFillRowColour(kSectorColour);
  cGameDrawing::fillTriangleRgb(cx, cy, x1, y1, x2, y2);
}
