// The movement half of a bubble's update: the shot's flight in sub-steps with wall bounces and
// contact, falling bubbles, cluster bubbles following their cells, and the dead line.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/event_queue.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kBossBurstSprite = 48;

// Goes through jsub because plain negation of the lowest jint is undefined in C++.
jint iabs(jint v) { return v < 0 ? jsub(0, v) : v; }

// The path movers and the two item figures belong to the level mechanics (BoardHooks).
void hitPathMovers(Bubble* b) {
  if (boardHooks().hitPathMovers) boardHooks().hitPathMovers(b);
}
void hitItems(Bubble* b) {
  if (boardHooks().hitItemDrop) boardHooks().hitItemDrop(b);
  if (boardHooks().hitItemThrower) boardHooks().hitItemThrower(b);
}
void hitBossType3Slots(Bubble* shot) {
  if (boardHooks().hitBossType3Slots) boardHooks().hitBossType3Slots(shot);
}
void onDeadLineType6(Bubble* b) {
  if (boardHooks().onDeadLineType6) boardHooks().onDeadLineType6(b);
}
// The tutorial's own answer to the dead line: the step's failure message, which ends the script.
void showTutorialMessage() {
  if (boardHooks().showTutorialMessage) boardHooks().showTutorialMessage();
}

void gravity(Bubble* b, jint frameMs) {
  b->m_vy = jd2i((jdouble)b->m_vy + 26738688.0 * frameMs / 1000.0);
}

// The two wall-hit effects of a bounce at the wall x0.
void spawnWallEffects(Bubble* b, jint travelX) {
  StaticClass* s = getStatics();
  if (s->s_levelType == 2 || s->s_levelType == 3) return;
  ASprite* sp = s->s_bubblePaintSprite2;
  const jint x0 = b->m_vx >= 0 ? 0 : s->s_screenWidth;
  cActor::spawnAnim(sp, 0, x0, b->m_py, 0, 0, ACTOR_STATE_ONCE_EVENT, 1, 0);
  const jint a = jadd(cGameMath::atan1024(b->m_vy, jsub(0, travelX)), 256);
  const jint ex = jadd(x0, jshr(jmul(cGameMath::sin1024(a), 30), 16));
  const jint ey = jadd(b->m_py, jshr(jmul(cGameMath::sin1024(jadd(a, 256)), -30), 16));
  cActor::spawnAnim(sp, 0, ex, ey, 1, 0, ACTOR_STATE_ONCE_EVENT, 1, 0);
}

}  // namespace

// The bunch angle is in 1/256 degree and is rounded to whole degrees first. A quarter turn of
// 23040 gives 90 degrees, and 90 * 1024 / 360 = 256. A missing bunch counts as not turned.
jint cGameBoard::bunchAngle1024(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c || c->m_angle == 0) return 0;
  const jint degrees = jshr(jadd(c->m_angle, 128), 8);
  return jdiv(jmul(degrees, 1024), 360);
}

// A false result means the bubble is popping, has been dealt with by a contact or has left the
// field, so the pop and look half must not run for it.
void Bubble::update() {
  if (updateMovement()) updatePopAndLook();
}

bool Bubble::updateMovement() {
  StaticClass* s = getStatics();
  m_bunchAtUpdate = m_bunch;
  // Only bubbles outside a bunch can leave the field, and only once they are more than 37 px
  // beyond an edge. The popping flag makes the next updateField return them to the pool; a loose
  // shot also counts as lost unless it is piercing.
  if (m_bunch < 0 && (m_px < -37 || m_px > s->s_screenWidth + 37 || m_py < -37 ||
                      m_py > s->s_screenHeight + 37)) {
    m_flags |= BUBBLE_FLAG_POPPING;
    if (m_bunch == BUNCH_LOOSE && m_kind != BUBBLE_KIND_PIERCING) {
      s->s_shotLostFlag = 1;
      s->s_shotsLostCount += 1;
    }
    if (m_bunch == BUNCH_DETACHED) return false;
  }
  if (m_bunch == BUNCH_LOOSE) return updateFlight();
  if (m_flags & BUBBLE_FLAG_POPPING) return false;
  if (m_bunch == BUNCH_DETACHED) {
    // Dividing before multiplying keeps the product within 32 bits. 600 px/s is 39321600, which
    // becomes 39321 and then 1966050 over 50 ms, just under 30 px.
    m_x = jadd(m_x, jmul(jdiv(m_vx, 1000), s->s_frameMs));
    m_y = jadd(m_y, jmul(jdiv(m_vy, 1000), s->s_frameMs));
    if (m_flags & BUBBLE_FLAG_FALLING) gravity(this, s->s_frameMs);
  } else {
    updateCellPosition();
  }
  m_px = jshr(m_x, 16);
  m_py = jshr(m_y, 16);
  cGame_CBubbleBunch* c = cGameBoard::bunch(m_bunch);
  // The dead line counts only for bubbles in a bunch, outside type 15, once the hold timer has run
  // out and while the round is on. Level script 3 is asked first, so it loses even on level type
  // 6.
  if (!s->s_roundOver && c && c->m_type != 15 && s->s_holdTimerMs <= 0 && m_py > s->s_deadLineY) {
    if (s->s_levelScript == 3) {
      cGameEvents::pushEvent(EVENT_LEVEL_LOST);
    } else if (s->s_levelType == 6) {
      onDeadLineType6(this);
    } else if (s->s_levelScript == 2) {
      showTutorialMessage();
    } else {
      cGameEvents::pushEvent(EVENT_LEVEL_LOST);
    }
  }
  // The previous pixel is renewed only in the next updateField, which the dirty flag asks for.
  // Moving s_updateStart on makes the next frame's walk begin at another bubble.
  if (m_px != m_prevPx || m_py != m_prevPy) {
    s->s_movedBubbles += 1;
    s->s_updateStart += 1;
    m_flags |= BUBBLE_FLAG_MOVED | BUBBLE_FLAG_DIRTY;
  }
  return true;
}

// The frame's travel is cut into short sub-steps so that a fast shot cannot jump over a bubble or
// a wall. It returns false when the shot was handed to a contact or knocked down, and its flight
// for this frame ends there.
bool Bubble::updateFlight() {
  StaticClass* s = getStatics();
  m_flags |= BUBBLE_FLAG_MOVED | BUBBLE_FLAG_DIRTY;
  s->s_lastBubbleKind = m_kind;
  if (m_flags & BUBBLE_FLAG_FALLING) gravity(this, s->s_frameMs);
  const jint frameMs = s->s_frameMs;
  // One sub-step for about every 4 px covered at SHOT_SPEED: 40 px in a frame gives ten. At least
  // one is needed, as the lambda below divides by n.
  jint n = jdiv(jdiv(jmul(frameMs, SHOT_SPEED), 1000), 4);
  if (n < 1) n = 1;
  auto steps = [&](jint& sx, jint& sy) {
    sx = jdiv(jmul(jdiv(m_vx, 1000), frameMs), n);
    sy = jdiv(jmul(jdiv(m_vy, 1000), frameMs), n);
  };
  jint stepX, stepY;
  steps(stepX, stepY);
  jint travelX = 0;
  for (jint k = 0; k < n; ++k) {
    m_x = jadd(m_x, stepX);
    m_y = jadd(m_y, stepY);
    travelX = jadd(travelX, stepX);
    bool bounced = false;
    if (m_x < s->s_fieldLeftX) {
      // Mirrors the overshoot back into the field: with the edge at 20, a shot at 17 lands at 23.
      // The step and the speed turn together, so the remaining sub-steps already head the other
      // way.
      m_x = jadd(m_x, jmul(2, jsub(s->s_fieldLeftX, m_x)));
      bounced = true;
    } else if (m_x > s->s_fieldRightX) {
      m_x = jsub(m_x, jmul(2, jsub(m_x, s->s_fieldRightX)));
      bounced = true;
    }
    if (bounced) {
      stepX = jsub(0, stepX);
      m_vx = jsub(0, m_vx);
      updateMoveDir();
      s->s_shotKicksBunch = 1;
      // The flag limits the statistic to one count per shot, however many walls it meets.
      if (!(m_flags & BUBBLE_FLAG_BOUNCED)) {
        s->s_statWallBounces += 1;
        m_flags |= BUBBLE_FLAG_BOUNCED;
      }
      cGameBoard::playSound(SOUND_WALL);
      m_px = jshr(m_x, 16);
      m_py = jshr(m_y, 16);
      spawnWallEffects(this, travelX);
    }
    if (m_y > 0) {
      if (cGameBoard::findContact(m_x, m_y, stepX, stepY)) {
        Bubble* hit = s->s_contactBubble;
        // An ordinary shot ends its flight at the first contact and onShotContact takes over. A
        // piercing one pops what it touches and flies on, except that a holder deflects it.
        if (m_kind != BUBBLE_KIND_PIERCING) {
          s->s_shotContactFlag = 1;
          m_px = jshr(m_x, 16);
          m_py = jshr(m_y, 16);
          cGameBoard::onShotContact(this, hit, hit->m_bunch, s->s_contactDir, 0, 0);
          s->s_lastContactBubble = hit;
          return false;
        }
        if (!hit->isHolder()) {
          hit->schedulePop(0, false);
        } else if (hit != s->s_lastContactBubble) {
          m_x = s->s_contactX;
          m_y = s->s_contactY;
          const jint a = cGameMath::atan256(jshr(jsub(hit->m_x, m_x), 16), jshr(jsub(hit->m_y, m_y), 16));
          const jint b = cGameMath::atan256(jshr(m_vx, 16), jshr(m_vy, 16));
          jint d = b - a;
          while (d > 128) d -= 256;
          while (d < -128) d += 256;
          // Mirrors the flight direction about the line to the holder, with 256 units to a circle.
          // A head-on hit has d = 0 and nd = b + 128, straight back; d = 32 gives b + 64, a
          // quarter turn; a graze with d = 64 leaves the direction as it was.
          const jint nd = 128 - 2 * d + b;
          m_vx = jshl(jmul(cGameMath::cos256(nd), s->s_shotSpeed), 8);
          m_vy = jshl(jmul(cGameMath::cos256(64 - nd), s->s_shotSpeed), 8);
          steps(stepX, stepY);
          updateMoveDir();
        }
        s->s_lastContactBubble = hit;
      } else {
        s->s_lastContactBubble = nullptr;
        // Hangers and the thrower are tried only when no bubble was touched. A piercing shot
        // passes through a hanger, any other is set to pop; the thrower knocks the shot down to
        // fall as a detached bubble.
        if (cGameBoard::findHangerAt(m_x, m_y)) {
          if (m_kind != BUBBLE_KIND_PIERCING) schedulePop(0, true);
          cGameBoard::hitHanger(s->s_hangerHitBunch, s->s_hangerHitIndex, m_kind);
        } else if (cGameBoard::hitThrowerFigure(m_x, m_y)) {
          m_vx = m_vy = 0;
          m_flags |= BUBBLE_FLAG_FALLING;
          m_bunch = BUNCH_DETACHED;
          return false;
        }
      }
    }
    m_px = jshr(m_x, 16);
    m_py = jshr(m_y, 16);
    if (s->s_levelScript == 3) {
      cGameBoard::hitBossWithShot(this);
      hitBossType3Slots(this);
    } else if (s->s_levelType == 4) {
      hitPathMovers(this);
    }
    hitItems(this);
    // The handlers above may have detached the shot or set it to pop, and then the remaining
    // sub-steps must not move it.
    if (m_bunch != BUNCH_LOOSE || m_popTimer >= 0) break;
  }
  if (m_py > s->s_lowShotLineY) s->s_lowShotDir = m_vx > 0 ? 0 : 3;
  return true;
}

// Finds a settled bubble touching the shot, then walks the sub-step again from its start to get
// the place where they first met. The first accepted bubble in grid order wins. s_contactDir is
// also written for refused bubbles, so the results hold only after a true return.
bool cGameBoard::findContact(jint x, jint y, jint stepX, jint stepY) {
  StaticClass* s = getStatics();
  querySpatialGrid(jshr(x, 19), jshr(y, 19), 8);
  const jint px = jshr(x, 16), py = jshr(y, 16);
  for (jint h = 0; h < s->s_spatialHitCount; ++h) {
    Bubble* b = spatialHit(h);
    if (!b || b->m_bunch < 0 || b->m_popTimer >= 0) continue;
    // A cheap box test that spares most candidates the exact check.
    if (iabs(b->m_px - px) > 42 || iabs(b->m_py - py) > 42) continue;
    if (!b->isWithinContact(px, py)) continue;
    const jint ax = iabs(stepX) >> 16, ay = iabs(stepY) >> 16;
    // The longer axis in whole pixels sets the number of walk positions: a step of 3 by -4 px
    // gives four, each 0.75 by -1 px apart. Zero is skipped, as it would be a divisor below.
    const jint m = ax > ay ? ax : ay;
    if (m == 0) continue;
    cGame_CBubbleBunch* c = bunch(b->m_bunch);
    const jint ux = jdiv(stepX, m), uy = jdiv(stepY, m);
    jint qx = jsub(x, stepX), qy = jsub(y, stepY);
    for (jint k = 0; k < m; ++k, qx = jadd(qx, ux), qy = jadd(qy, uy)) {
      const jint qpx = jshr(qx, 16), qpy = jshr(qy, 16);
      if (!b->isWithinContact(qpx, qpy)) continue;
      jint angle = cGameMath::atan1024(qpy - b->m_py, qpx - b->m_px);
      if (c && c->m_angle != 0) {
        // Takes the bunch's own turn out, so that the side is counted in the bunch's frame.
        angle -= bunchAngle1024(b->m_bunch);
        if (angle < 0) angle += 1024;
      }
      // Splits the circle into six sides centred on multiples of 170: angle 84 is side 0, 85 is
      // side 1, and 1000 gives 1085 / 170 = 6, which wraps to side 0.
      const jint dir = ((angle + 85) / 170) % 6;
      s->s_contactDir = dir;
      // Sides 4 and 5 lie above the bubble. In a type 0 bunch they are refused for row 0 and
      // higher, so a shot does not settle over the top row, unless the bunch had hangers and none
      // are left.
      const bool accepted = !c || c->m_type != 0 || (c->m_hasHangers && c->m_hangerCount == 0) ||
                            b->m_row < 0 || (dir != 4 && dir != 5);
      if (!accepted) continue;
      s->s_contactBubble = b;
      s->s_contactX = qx;
      s->s_contactY = qy;
      return true;
    }
  }
  return false;
}

// The rectangle comes from the boss's current animation frame, moved to the actor's position. The
// outputs are written only on success, so they mean nothing after a false return.
bool cGameBoard::bossHitRect(jint& x, jint& y, jint& w, jint& h) {
  StaticClass* s = getStatics();
  cActor* boss = s->s_bossActor;
  if (s->s_bossType == -1 || s->s_bossState == 1001 || !boss || !boss->m_player) return false;
  QXLibPlayer* p = boss->m_player;
  IntArray* r = s->s_rectScratch;
  if (!p->m_sprite || !r || r->m_length < 4) return false;
  (*r)[0] = (*r)[1] = (*r)[2] = (*r)[3] = 0;
  p->m_sprite->getAFrameRect(p->m_anim, p->m_frame, 0, r, 0, 1);
  // The scratch array was zeroed before the call, so a frame without a rectangle fails here and no
  // stale size is used.
  if ((*r)[2] <= 0 || (*r)[3] <= 0) return false;
  x = jadd((*r)[0], boss->m_x);
  y = jadd((*r)[1], boss->m_y);
  w = (*r)[2];
  h = (*r)[3];
  return true;
}

// The shot drops away at half its sideways speed, turned round, before the hooks are asked; it
// therefore bounces off even a boss that cannot be hurt just now. Being detached also ends the
// sub-step loop in updateFlight.
void cGameBoard::hitBossWithShot(Bubble* shot) {
  jint rx = 0, ry = 0, rw = 0, rh = 0;
  if (!shot || !bossHitRect(rx, ry, rw, rh) || !shot->overlapsRect(rx, ry, rw, rh)) return;
  StaticClass* s = getStatics();
  cActor* boss = s->s_bossActor;
  shot->m_bunch = BUNCH_DETACHED;
  shot->m_vx = jsub(0, jshr(shot->m_vx, 1));
  shot->m_vy = 0;
  shot->m_flags |= BUBBLE_FLAG_FALLING;
  const BoardHooks& h = boardHooks();
  if (!h.isBossHittable || !h.hitBoss || !h.isBossHittable()) return;
  // Read before the hit, as hitBoss may change the hit points. Boss type 1 goes by the hook's
  // answer instead.
  const bool lastPoint = s->s_bossHitPoints == 1;
  const bool defeated = h.hitBoss();
  s = getStatics();
  const bool final = s->s_bossType == 1 ? defeated : lastPoint;
  // Picks the range of burst animations: all from 0 to 13 for the final hit, 10 to 13 for the
  // lowest quarter of the rectangle, 5 to 8 for a shot left of it, otherwise 0 to 3. With ry 100
  // and rh 80 the lowest quarter starts below y 160.
  jint from = 0, to = 3;
  if (final) {
    to = 13;
  } else if (shot->m_py > ry + rh - rh / 4) {
    from = 10, to = 13;
  } else if (shot->m_px < rx) {
    from = 5, to = 8;
  }
  ASprite* burst = cGameSprites::spriteAt(kBossBurstSprite);
  for (jint a = from; burst && a <= to; ++a) {
    cActor::spawnAnim(burst, 0, boss->m_x, boss->m_y, a, 400, ACTOR_STATE_ONCE_EVENT, 1, 0);
  }
}
