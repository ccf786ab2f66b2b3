// The clusters' motion, once per field update: each active cluster's rule by its type, then the
// common tail (the rotation kept in range, its sine and cosine, a cluster of only holders let
// fall), then the counts of this update remembered for the next one.
//
// The physical types live here: hanging (0), scales (1), the wheels (6 and 8), the pendulum (9),
// the rope (11), the boss heap (12), sinking (13) and the dropping bar (15). The types carried by
// a decoration or a figure (2, 3, 4, 5, 7) are in bunch_figures.cpp.
//
// Products of a frame time with a speed or a distance are taken in 64 bits and stored back with
// the profile's wrap: a slow frame (up to 1000 ms) would otherwise overflow 32 bits, while every
// value that fitted gives the same result as before.
#include "game/board/board.h"
#include "game/board/bunch_rules.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using bunchrules::clampLong;
using bunchrules::kFullTurn;
using bunchrules::kPx;

constexpr jint kSpringClamp = 0x10000;
constexpr jint kScalesClamp = 0x80000;
constexpr jint kWheelClamp = 0x80000;
constexpr jint kRopeSpinClamp = 46080;

jint frameMs() { return getStatics()->s_frameMs; }

// Runs body once per whole 100 ms of the cluster's damping accumulator.
template <typename F>
void per100Ms(cGame_CBubbleBunch* c, F body) {
  c->m_timer = jadd(c->m_timer, frameMs());
  while (c->m_timer > 100) {
    c->m_timer -= 100;
    body();
  }
}

// v x num / 100, rounded towards zero.
jint damp(jint v, jint num) { return (jint)((jlong)v * num / 100); }

// Places the hanging cluster's decoration and hanger actors on its origin and columns.
void placeHangerActors(cGame_CBubbleBunch* c) {
  if (c->m_actor) {
    c->m_actor->m_x = jshr(c->m_x, 16);
    c->m_actor->m_y = jshr(c->m_y, 16);
  }
  for (jint j = 0; j < bunchrules::hangerSlots(c); ++j) {
    cActor* a = c->extraActor(j);
    if (!a) continue;
    a->m_x = jshr(jadd(c->m_x, jmul((*c->m_hangerCols)[j], 37 * kPx)), 16);
    a->m_y = jshr(c->m_y, 16);
  }
}

// The countdown picture n on the decoration and every hanger: the running animation ends once,
// then n loops.
void showCountdown(cGame_CBubbleBunch* c, jint n) {
  const bool change = c->m_actor && c->m_actor->m_player && c->m_actor->m_player->m_anim != n;
  auto queue = [&](cActor* a) {
    if (!a) return;
    a->m_nextAnim = n;
    a->m_nextState = ACTOR_STATE_LOOP;
    a->m_kind = ACTOR_KIND_ANIM_QUEUED;
    if (change) a->m_state = ACTOR_STATE_ONCE;
  };
  queue(c->m_actor);
  for (jint j = 0; j < bunchrules::hangerSlots(c); ++j) queue(c->extraActor(j));
}

void updateHanging(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  if (s->s_levelType == 2 || s->s_levelType == 3) return;
  const jint dt = frameMs();
  // Height tiers: the lower the cluster hangs, the smaller its steps.
  const jlong y1 = (jlong)c->m_maxY + c->m_y + 18 * kPx;
  jint down = 4, push = 10;
  if (y1 < s->s_fieldLine25) down = 10, push = 60;
  else if (y1 < s->s_fieldLine50) down = 8, push = 40;
  else if (y1 < s->s_fieldLine75) down = 6, push = 30;
  const jlong y2 = (jlong)c->m_y - 18 * kPx;
  const jint up = y2 < s->s_fieldLine50 ? 4 : (y2 < s->s_fieldLine75 ? 6 : 8);
  // Weight: every bubble that joined lowers the target, every bubble that left raises it.
  const jint d = c->m_count - c->m_prevCount;
  c->m_targetY = jadd(c->m_targetY, jmul(d, (d > 0 ? down : up) * kPx));
  // The countdown of missed shots towards the next push. A divisor of 0 or less from the level
  // data means no countdown and no push.
  const jint period = bunchrules::levelParam(0);
  if (c->m_fallSpeed == 0 && c->m_missCount != c->m_prevMissCount && period > 0) {
    const jint m = c->m_missCount;
    if (jrem(m, period) != 0) {
      if (c->m_actor) {
        jint n = 0;
        if (jrem(m + 1, period) == 0) n = 3;
        else if (jrem(m + 2, period) == 0) n = 2;
        else if (jrem(m + 3, period) == 0) n = 1;
        c->m_countdown = n;
        showCountdown(c, n);
      }
    } else {
      c->m_pushPending = 1;
    }
  }
  if (c->m_pushPending) {
    if (c->m_fallSpeed == 0) {
      cGameBoard::nudgeBunch(i, 0, push * kPx, 0, 0);
      c->m_countdown = 0;
      cActor::setAnimThen(c->m_actor, 4, ACTOR_STATE_ONCE, 0, 0, ACTOR_STATE_LOOP);
      for (jint j = 0; j < bunchrules::hangerSlots(c); ++j) {
        cActor::setAnimThen(c->extraActor(j), 4, ACTOR_STATE_ONCE, 0, 0, ACTOR_STATE_LOOP);
      }
    }
    c->m_pushPending = 0;
  }
  if (c->m_targetY < s->s_fieldTop) c->m_targetY = s->s_fieldTop;
  // The spring: the new velocity is the pull plus twice the old velocity (so the cluster keeps
  // swaying round its target at the clamp instead of settling).
  auto spring = [dt](jint target, jint origin, jint v) {
    const jlong a = ((jlong)jsub(target, origin) * 10 / 100) * 16 / 1000;
    return a * dt + 2 * (jlong)v;
  };
  jlong vx = spring(c->m_targetX, c->m_x, c->m_vx);
  jlong vy = spring(c->m_targetY, c->m_y, c->m_vy);
  c->m_timer = jadd(c->m_timer, dt);
  while (c->m_timer > 100) {
    c->m_timer -= 100;
    vy = vy * 87 / 100;
    vx = vx * 74 / 100;
  }
  c->m_vx = clampLong(vx, kSpringClamp);
  c->m_vy = clampLong(vy, kSpringClamp);
  c->m_x = jadd(c->m_x, (jint)((jlong)c->m_vx * dt * 16 / 1000));
  if (c->m_fallSpeed != 0) {
    c->m_y = jadd(c->m_y, (jint)((jlong)c->m_fallSpeed * dt / 1000));
  } else {
    c->m_y = jadd(c->m_y, (jint)((jlong)c->m_vy * dt * 16 / 1000));
  }
  // The walls correct the target, not the origin.
  if ((jlong)c->m_x + c->m_maxX > s->s_fieldRightX && c->m_targetX > c->m_x) {
    c->m_targetX = jsub(s->s_fieldRightX, c->m_maxX);
  }
  if ((jlong)c->m_x + c->m_minX < s->s_fieldLeftX && c->m_targetX < c->m_x) {
    c->m_targetX = jsub(s->s_fieldLeftX, c->m_minX);
  }
  placeHangerActors(c);
  // Once every hanger has been released the cluster turns like a wheel.
  if (c->m_hasHangers && c->m_hangerCount == 0) cGameBoard::rollWheelBunch(i);
}

void updateScales(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  // A partner that never received a bubble would leave this pan sinking for ever: the pair is
  // only weighed once both pans are in use.
  cGame_CBubbleBunch* p = c->m_partner != i ? cGameBoard::bunch(c->m_partner) : nullptr;
  if (!p || !p->m_active) {
    if (bunchrules::g_lonelyScalesLogged.first(i)) {
      logMessage("board: scales cluster %d has no partner (%d)", i, c->m_partner);
    }
    return;
  }
  const jint dt = frameMs();
  const jint top = s->s_scalesTopLimit;
  const jint mid = (jint)(((jlong)c->m_y + p->m_y) >> 1);
  if (c->m_partner > i) {
    jint off = 0;
    if (c->m_count > 0 && p->m_count > 0) off = jmul(c->m_count - p->m_count, 6 * kPx);
    else if (c->m_count > 0) off = mid;
    else if (p->m_count > 0) off = jsub(0, mid);
    if ((jlong)mid + off < top) {
      off = jsub(top, mid);
      c->m_targetY = jadd(mid, off);
      p->m_targetY = jsub(mid, off);
    } else if ((jlong)mid - off < top) {
      c->m_targetY = jsub(jmul(2, mid), top);
      p->m_targetY = top;
    } else {
      c->m_targetY = jadd(mid, off);
      p->m_targetY = jsub(mid, off);
    }
  }
  const jlong a = ((jlong)jsub(c->m_targetY, c->m_y) * 10 / 100) * 16 / 1000;
  jlong vy = (jlong)c->m_vy + a * dt;
  c->m_timer = jadd(c->m_timer, dt);
  while (c->m_timer > 100) {
    c->m_timer -= 100;
    vy = vy * 87 / 100;
  }
  c->m_vy = clampLong(vy, kScalesClamp);
  c->m_y = jadd(c->m_y, (jint)(((jlong)c->m_vy * 16 / 1000) * dt));
  if (c->m_y < top) {
    c->m_y = c->m_targetY = top;
    c->m_vy = 0;
    p->m_vy = 0;
    p->m_y = p->m_targetY = jsub(jmul(2, mid), top);
  }
  if (c->m_actor) {
    c->m_actor->m_x = jshr(c->m_x, 16);
    c->m_actor->m_y = jshr(c->m_y, 16) - 18;
  }
}

void updateSpunWheel(jint i, cGame_CBubbleBunch* c) {
  const jint step = (jint)((jlong)c->m_angularSpeed * frameMs() / 1000);
  if (!cGameBoard::rotationPushesPastWalls(i, step)) {
    c->m_angle = jadd(c->m_angle, step);
  } else {
    c->m_angularSpeed = 0;
  }
  per100Ms(c, [c] { c->m_angularSpeed = damp(c->m_angularSpeed, 95); });
  if (c->m_count == 1) cGameBoard::dropBunch(i, false);
}

void updatePendulum(jint i, cGame_CBubbleBunch* c) {
  per100Ms(c, [c] {
    const jint a = c->m_angle;
    if (a + 128 >= 0 && a + 128 <= 255 && c->m_angularSpeed > -256 && c->m_angularSpeed < 256) {
      c->m_angle = 0;
      c->m_angularSpeed = 0;
    }
    // A pull back towards straight down, with 3 % lost per step.
    const jlong w = c->m_angularSpeed;
    if (c->m_angle >= 180 << 8) {
      c->m_angularSpeed = (jint)((w + (kFullTurn - c->m_angle) / 2) * 97 / 100);
    } else {
      c->m_angularSpeed = (jint)((w - c->m_angle / 2) * 97 / 100);
    }
  });
  c->m_angle = jadd(c->m_angle, (jint)((jlong)c->m_angularSpeed * frameMs() / 1000));
  if (!c->m_actor) return;
  const jint a = c->m_angle / 360;
  const jlong sn = cGameMath::cos256(64 - a), cs = cGameMath::cos256(a);
  const jlong arm = c->m_param;
  cGameBoard::setBunchOrigin(i, (jint)(((jlong)c->m_actor->m_x << 16) - sn * arm * 256),
                             (jint)(((jlong)c->m_actor->m_y << 16) + cs * arm * 256));
}

void updateSinking(cGame_CBubbleBunch* c) {
  c->m_y = jadd(c->m_y, (jint)((((jlong)c->m_fallSpeed << 16) * frameMs()) / 1000));
}

void updateDroppingBar(jint i, cGame_CBubbleBunch* c) {
  jlong step = (jlong)frameMs() * (148 << 16) / 1000;
  if (step > 0x108000) step = 0x108000;
  cGameBoard::setBunchOrigin(i, c->m_x, jadd(c->m_y, (jint)step));
  if (jshr(c->m_y, 16) > getStatics()->s_deadLineY) cGameBoard::dropBunch(i, false);
}

// Scaffolding: the jumper boss's column heights come with the bosses.
void computeColumnHeights() {}

void commonTail(jint i, cGame_CBubbleBunch* c) {
  if (c->m_angle < 0) c->m_angle = jadd(c->m_angle, kFullTurn);
  else if (c->m_angle >= kFullTurn) c->m_angle = jsub(c->m_angle, kFullTurn);
  const jint a = c->m_angle / 360;
  c->m_sin = cGameMath::cos256(64 - a);
  c->m_cos = cGameMath::cos256(a);
  if (c->m_count > 0 && c->m_count == c->m_holderCount && getStatics()->s_levelScript != 3) {
    cGameBoard::dropBunch(i, false);
  }
}

}  // namespace

void cGameBoard::updateBunches() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (!c) continue;
    if (c->m_active) {
      switch (c->m_type) {
        case 0: updateHanging(i, c); break;
        case 1: updateScales(i, c); break;
        case 2: bunchrules::updateRing(i, c); break;
        case 3: bunchrules::updateGrowingRings(i, c); break;
        case 4: bunchrules::updateTurning(i, c); break;
        case 5: bunchrules::updateCarried(i, c); break;
        case 6:
          if (c->m_count > 0) rollWheelBunch(i);
          break;
        case 7: bunchrules::updateSignRow(i, c); break;
        case 8: updateSpunWheel(i, c); break;
        case 9: updatePendulum(i, c); break;
        case 11: updateRopeBunch(i); break;
        case 12:
          if (s->s_bunchesChanged) {
            s->s_bunchesChanged = 0;
            computeColumnHeights();
          }
          break;
        case 13: updateSinking(c); break;
        case 15: updateDroppingBar(i, c); break;
        default: break;  // 10 and 14 have no motion of their own
      }
      commonTail(i, c);
    }
    c->m_prevMissCount = c->m_missCount;
    c->m_prevCount = c->m_count;
  }
}

void cGameBoard::rollWheelBunch(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  if (!c->m_hold) {
    const jint dt = frameMs();
    jlong sum = 0;
    for (jint k = 0; k < c->m_count; ++k) {
      if (Bubble* b = c->bubbleAt(k)) sum += (jlong)b->m_x - c->m_x;
    }
    jlong mean = c->m_count > 0 ? (sum / c->m_count) >> 8 : 0;
    const jint w0 = c->m_angularSpeed;
    if (mean > -256 && mean < 256 && w0 > -64 && w0 < 64) mean = 0;  // the wheel comes to rest
    const jlong torque = mean * 10 / 100;
    c->m_timer = jadd(c->m_timer, dt);
    jlong w = w0 + torque * dt * 16 / 1000;
    while (c->m_timer > 100) {
      c->m_timer -= 100;
      w = w * 93 / 100;
    }
    c->m_angularSpeed = clampLong(w, kWheelClamp);
    if (rotationPushesPastWalls(i, c->m_angularSpeed)) c->m_angularSpeed = 0;
    c->m_angle = jadd(c->m_angle, (jint)((jlong)c->m_angularSpeed * dt * 16 / 1000));
  }
  c->m_hold = 0;
}

bool cGameBoard::rotationPushesPastWalls(jint i, jint dAngle) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return false;
  auto outL = [&] {
    const jlong v = (jlong)s->s_fieldLeftX - c->m_minX - c->m_x;
    return v > 0 ? v : 0;
  };
  auto outR = [&] {
    const jlong v = (jlong)c->m_maxX - s->s_fieldRightX + c->m_x;
    return v > 0 ? v : 0;
  };
  const jlong l0 = outL(), r0 = outR();
  computeRotatedBounds(i, jadd(c->m_angle, dAngle));
  if (outL() > l0) return true;
  return outR() > r0;
}

void cGameBoard::updateRopeBunch(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  const jint dt = frameMs();
  c->m_x = jadd(c->m_x, (jint)((jlong)c->m_vx * dt / 1000));
  c->m_y = jadd(c->m_y, (jint)((jlong)c->m_vy * dt / 1000));
  c->m_angle = jadd(c->m_angle, (jint)((jlong)c->m_angularSpeed * dt / 1000));
  c->m_vy = jadd(c->m_vy, (jint)((jlong)dt * (300 << 16) / 1000));  // gravity, 300 px/s^2
  if (!c->m_actor) return;
  const jint dx = jshr(c->m_x, 16) - c->m_actor->m_x;
  const jint dy = jshr(c->m_y, 16) - c->m_actor->m_y;
  const jlong sq = (jlong)dx * dx + (jlong)dy * dy;
  const jint d = cGameMath::sqrtFixed(sq > 0x7FFFFFFF ? 0x7FFFFFFF : (jint)sq);
  c->m_stretch = jsub(d, c->m_param);
  const jlong st = c->m_stretch;
  if (st > 0 && d > 0) {
    // Taut: the rope pulls the cluster back towards its fixing point and turns it to line up.
    const jlong ux = ((jlong)dx << 16) / d, uy = ((jlong)dy << 16) / d;
    c->m_vx = (jint)(c->m_vx - (st * ux * 80 / 1000) * dt);
    c->m_vy = (jint)(c->m_vy - (st * uy * 80 / 1000) * dt);
    jint diff = cGameMath::atan256(dx, dy) - 64 - c->m_angle / 360;
    if (diff > 128) diff -= 256;
    else if (diff < -128) diff += 256;
    c->m_angularSpeed = (jint)(c->m_angularSpeed + st * diff * dt * 180 / 1000);
  }
  per100Ms(c, [c] {
    c->m_angularSpeed = damp(c->m_angularSpeed, 90);
    c->m_vx = damp(c->m_vx, 95);
    c->m_vy = damp(c->m_vy, 95);
  });
  if (c->m_angularSpeed > kRopeSpinClamp) c->m_angularSpeed = kRopeSpinClamp;
  if (c->m_angularSpeed < -kRopeSpinClamp) c->m_angularSpeed = -kRopeSpinClamp;
}
