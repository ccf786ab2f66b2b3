// The landing of a shot: its cell, the reactions of the bubbles around it, the spin it gives,
// the match against its colour and the score of a matched group.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// A match may reach into another cluster through one bubble of the shot's colour this close
// (Manhattan distance of the centres, 16.16).
constexpr jint kCrossMatchReach = 0x4A0000;
constexpr jint kSpinLimit = 46080;
// Twelve pixels in 16.16, the sideways push matchShot gives a type-0 cluster.
constexpr jint kNudge = 12 * 65536;

jint clampSpin(jint v) { return v > kSpinLimit ? kSpinLimit : (v < -kSpinLimit ? -kSpinLimit : v); }

// The special-bubble slots and the walkers belong to the level mechanics (BoardHooks).
void hitSpecialSlot(Bubble* b) {
  if (boardHooks().chargeSpecialBubble) boardHooks().chargeSpecialBubble(b);
}
void spawnWalker(Bubble* b, jint dir) {
  if (boardHooks().spawnWalker) boardHooks().spawnWalker(b, dir);
}

// A cluster that does not take the shot into its grid: the shot bounces off, is caught or sinks.
// Answers true when the cluster refused it.
bool refuseShot(Bubble* shot, cGame_CBubbleBunch* c) {
  // The shot leaves straight away from the cluster's origin at four times its offset, and its own
  // velocity is dropped: 20 px right and 30 px below gives 80 and 120 px/s.
  auto bounce = [&] {
    shot->m_vx = jmul(jsub(shot->m_x, c->m_x), 4);
    shot->m_vy = jmul(jsub(shot->m_y, c->m_y), 4);
    shot->m_flags |= BUBBLE_FLAG_FALLING;
  };
  switch (c->m_type) {
    case 7: {
      shot->m_bunch = BUNCH_DETACHED;
      // A shot that is already popping counts as refused but must not be caught a second time.
      if (shot->isPopping()) return true;
      bool fromSide = true;
      const jint d = shot->m_moveDir;
      // Variants 0, 1 and 2 each accept two of the six travel directions; with another variant
      // fromSide stays true.
      if (c->m_variant == 0) fromSide = d == 4 || d == 5;
      else if (c->m_variant == 1) fromSide = d == 5 || d == 0;
      else if (c->m_variant == 2) fromSide = d == 4 || d == 3;
      // The catch is open only from stage 1 on, once m_timer has reached m_timer2 and no delay is
      // running. Otherwise the shot bounces.
      if (c->m_stage >= 1 && c->m_timer >= c->m_timer2 && c->m_delay <= 0 && fromSide) {
        shot->m_flags |= BUBBLE_FLAG_POPPING;
        cActor* sign = c->extraActor(1);
        // The number of the sign's animation doubles as the kind it asks for. Either way the shot
        // is used up: a right one restarts m_timer and hides both actors, a wrong one sets a delay
        // that makes later shots bounce.
        if (sign && sign->m_player && shot->m_kind == sign->m_player->m_anim) {
          c->m_timer = 0;
          cActor::setVisible(c->extraActor(0), false);
          cActor::setVisible(sign, false);
          cGameBoard::playSound(SOUND_CATCH);
        } else {
          c->m_delay = 1000;
          if (c->m_actor) cActor::setAnim(c->m_actor, c->m_variant == 1 ? 8 : 17, ACTOR_STATE_ONCE, 1);
        }
      } else {
        bounce();
      }
      return true;
    }
    case 5:
      shot->m_bunch = BUNCH_DETACHED;
      // -1 means the cluster holds nothing. The first shot leaves its kind in m_param, and while
      // that stands further shots bounce.
      if (c->m_param == -1) {
        c->m_timer = 0;
        c->m_param = shot->m_kind;
        shot->m_flags |= BUBBLE_FLAG_POPPING;
        cGameBoard::playSound(SOUND_CATCH);
      } else {
        bounce();
      }
      return true;
    case 15:
      shot->m_bunch = BUNCH_DETACHED;
      // Sinking keeps a quarter of the sideways speed and replaces the vertical speed with 148
      // px/s downwards (148 * 65536).
      shot->m_vx = jshr(shot->m_vx, 2);
      shot->m_vy = 9699328;
      shot->m_flags |= BUBBLE_FLAG_FALLING;
      return true;
    default:
      return false;
  }
}

// The cell beside hit in direction dir, turned along the wall when it lies beyond one.
jint wallSideDirection(Bubble* shot, Bubble* hit, jint dir) {
  StaticClass* s = getStatics();
  // cellToPos leaves its answer in s_cellPosX, so it has to run before the wall tests below.
  cGameBoard::cellToPos(hit->m_bunch, hit->m_col + kHexDx[dir], hit->m_row + kHexDy[dir], true,
                        true);
  const bool above = shot->m_y < hit->m_y;
  jint d = -1;
  // Adding 5 modulo 6 is one step back. With dir 0 past the left wall, a shot above hit gets
  // direction 1 and one below it gets 5; at the right wall the two are swapped.
  if (s->s_cellPosX < s->s_fieldLeftX) d = (dir + (above ? 1 : 5)) % 6;
  else if (s->s_cellPosX > s->s_fieldRightX) d = (dir + (above ? 5 : 1)) % 6;
  // The turned direction is used only when hit has no neighbour there; otherwise the original one
  // stands.
  return d >= 0 && !hit->neighbour(d) ? d : dir;
}

void markTutorial(Bubble* n) {
  StaticClass* s = getStatics();
  BoolArray* marks = s->s_tutorialGoalReached;
  static constexpr jint kMarks[3] = {BUBBLE_FLAG_TUTORIAL_MARK0, BUBBLE_FLAG_TUTORIAL_MARK1,
                                     BUBBLE_FLAG_TUTORIAL_MARK2};
  for (jint k = 0; k < 3; ++k) {
    // A mark counts only during its own step: a bubble with mark 1 touched in step 0 changes
    // nothing.
    if ((n->m_flags & kMarks[k]) && s->s_tutorialStep == k && marks && k < marks->m_length) {
      (*marks)[k] = 1;
    }
  }
}

// The reaction of neighbour n (in direction i of the shot) to the landing; true when n was a
// container that opened.
bool reactToLanding(Bubble* shot, Bubble* n, jint i) {
  const jint kind = n->m_kind;
  if (kind == BUBBLE_KIND_BOMB || kind == BUBBLE_KIND_LINE_DIAGONAL ||
      kind == BUBBLE_KIND_LINE_ROW || kind == 37 || kind == 38 ||
      (kind >= BUBBLE_KIND_PAINT && kind < BUBBLE_KIND_PAINT + 7)) {
    if (!n->isHolder()) {
      n->m_impactVx = shot->m_impactVx;
      n->m_impactVy = shot->m_impactVy;
      n->schedulePop(0, false);
    }
  } else if (kind >= BUBBLE_KIND_COLOUR_BOMB && kind < BUBBLE_KIND_COLOUR_BOMB + 7) {
    // The offset within the kind range is the colour: BUBBLE_KIND_COLOUR_BOMB + 3 pops the kind-3
    // bubbles of the shot's cluster, with delays 0, 1, 2 and so on in list order.
    const jint colour = kind - BUBBLE_KIND_COLOUR_BOMB;
    cGame_CBubbleBunch* c = cGameBoard::bunch(shot->m_bunch);
    jint delay = 0;
    for (jint k = 0; c && k < c->m_count; ++k) {
      Bubble* b = c->bubbleAt(k);
      if (b && !b->isHolder() && b->m_kind == colour) b->schedulePop(delay++, true);
    }
    n->schedulePop(0, false);
  } else if (kind == BUBBLE_KIND_WILDCARD) {
    if (shot->isPlain()) {
      // The anchor flag stays with the bubble that had it: n keeps its own and never takes the
      // shot's, while the other flags come from the shot.
      const jint keep = n->m_flags & BUBBLE_FLAG_ANCHOR;
      n->m_kind = shot->m_kind;
      n->m_flags = (shot->m_flags & ~(BUBBLE_FLAG_RING | BUBBLE_FLAG_VISITED | BUBBLE_FLAG_ANCHOR)) |
                   keep | BUBBLE_FLAG_DIRTY;
      n->restartLookTransition(0);
      cGameBoard::playSound(SOUND_LAND);
    }
  } else if (kind == BUBBLE_KIND_CONTAINER_SEALED) {
    // A sealed container needs two landings: this one only unseals it, and a later one takes the
    // branch below and opens it.
    if (!n->isHolder()) n->m_kind = BUBBLE_KIND_CONTAINER;
  } else if (kind == BUBBLE_KIND_CONTAINER) {
    cGameBoard::spawnFallingObject(n->m_px, n->m_py);
    n->m_kind = BUBBLE_KIND_EMPTY_SHELL;
    n->detachFromBunch();
    return true;
  } else if (kind == BUBBLE_KIND_POP_ON_TOUCH) {
    if (!n->isHolder()) n->schedulePop(0, false);
  } else if (kind == KIND_SPECIAL) {
    hitSpecialSlot(n);
  } else if (kind >= BUBBLE_KIND_WALKER && kind < BUBBLE_KIND_WALKER + 7) {
    if (shot->m_kind != BUBBLE_KIND_BOMB && shot->m_kind != BUBBLE_KIND_LINE_DIAGONAL &&
        shot->m_kind != BUBBLE_KIND_LINE_ROW) {
      // i points from the shot to n, but the hook expects the direction from the walker back to
      // the shot.
      spawnWalker(n, hexOpposite(i));
      n->schedulePop(0, false);
    }
  }
  return false;
}

}  // namespace

void cGameBoard::grantPlayAward(jint award) {
  StaticClass* s = getStatics();
  IntArray* awards = s->s_awards;
  if (!awards || award < 0 || award >= awards->m_length) {
    logMessage("board: no award %d to grant", award);
    return;
  }
  // An entry of 1 means the award was already given, so the popup is not shown again.
  if ((*awards)[award] == 1) return;
  (*awards)[award] = 1;
  cGameHud::showAwardPopup(award);
  s->s_popupOpen = 1;
}

// Runs one landing in a fixed order: landing records, placement, neighbour reactions, cluster
// kick, match, the shot's own effect, then streaks and sound. A negative cluster index or a
// refusal returns after the records, so such a shot changes neither streak and plays no landing
// sound here.
void cGameBoard::onShotContact(Bubble* shot, Bubble* hit, jint i, jint dir, jint col, jint row) {
  StaticClass* s = getStatics();
  if (!shot) return;
  cGameEvents::pushEvent(EVENT_SHOT_LANDED);
  s->s_shotLandedFlag = 1;
  s->s_shotsSinceRow += 1;
  s->s_landingX = shot->m_px;
  s->s_landingY = shot->m_py;
  // Cleared before any reaction, because its value at the end decides between pop and miss for the
  // streaks and the sound.
  s->s_bubblesPopping = 0;
  s->s_holdTimerMs = shot->isPlain() ? 500 : 1250;
  // Saved before placement, since a bounce overwrites m_vx and m_vy; the kick, the match and the
  // neighbours' pops work from this copy.
  shot->m_impactVx = shot->m_vx;
  shot->m_impactVy = shot->m_vy;
  cGame_CBubbleBunch* c = bunch(i);
  if (i < 0) return;
  if (!c) {
    logMessage("board: a shot landed on cluster %d, which does not exist", i);
    return;
  }
  if (!hit) {
    putBubbleInCell(shot, i, col, row);
  } else {
    if (refuseShot(shot, c)) return;
    // wallSideDirection indexes the hex offset tables with dir, so a value outside 0..5 must not
    // get that far.
    if (dir < 0 || dir >= 6) {
      logMessage("board: contact direction %d outside 0..5, taken as 0", dir);
      dir = 0;
    }
    dir = wallSideDirection(shot, hit, dir);
    attachShotBeside(shot, hit, dir);
  }
  shot->updateSpatialCell();
  jint sumX = 0, sumY = 0, count = 0;
  bool opened = false;
  for (jint d = 0; d < 6; ++d) {
    Bubble* n = shot->neighbour(d);
    if (!n) continue;
    // With two neighbours at 100 and 140 px the eighths add up to 30 px; halved and shifted back
    // by 3 they give 120 px.
    sumX = jadd(sumX, jshr(n->m_x, 3));
    sumY = jadd(sumY, jshr(n->m_y, 3));
    ++count;
    if (!n->isHolder()) n->startWobble(d, false);
    markTutorial(n);
    if (n->m_flags & BUBBLE_FLAG_HIDDEN_COLOUR) {
      n->m_shownFrame = FRAME_HIDDEN;
      n->restartLookTransition(0);
      n->m_flags &= ~BUBBLE_FLAG_HIDDEN_COLOUR;
    }
    // The call stands left of the || so that every neighbour reacts even after one has opened.
    opened = reactToLanding(shot, n, d) || opened;
  }
  if (count > 0) {
    // The average of up to six 16.16 positions, summed an eighth at a time to stay in range.
    kickBunch(shot->m_bunch >= 0 ? shot->m_bunch : i, jshl(jdiv(sumX, count), 3),
              jshl(jdiv(sumY, count), 3), shot->m_impactVx, shot->m_impactVy);
    // A wildcard shot becomes the bubble it was heading for and then matches as that colour. With
    // no bubble along its motion it stays a wildcard and no match is tried.
    if (shot->m_kind == BUBBLE_KIND_WILDCARD) {
      if (Bubble* along = shot->findNeighbourAlongMotion()) {
        shot->m_kind = along->m_kind;
        shot->m_flags = (along->m_flags & ~(BUBBLE_FLAG_RING | BUBBLE_FLAG_VISITED | BUBBLE_FLAG_BIG)) |
                        BUBBLE_FLAG_DIRTY | BUBBLE_FLAG_IN_USE |
                        (shot->m_flags & BUBBLE_FLAG_ANCHOR);
        shot->restartLookTransition(0);
        playSound(SOUND_LAND);
        matchShot(shot, shot->m_impactVx);
      }
    } else if (shot->isPlain()) {
      matchShot(shot, shot->m_impactVx);
    }
  }
  // Read again after the match step, because a wildcard shot may have changed its kind there.
  const jint k = shot->m_kind;
  if (k == BUBBLE_KIND_BOMB || k == BUBBLE_KIND_LINE_DIAGONAL || k == BUBBLE_KIND_LINE_ROW ||
      k == 37 || k == 38) {
    shot->schedulePop(0, true);
  } else if (k >= BUBBLE_KIND_PAINT && k < BUBBLE_KIND_PAINT + 7) {
    // A paint shot recolours its neighbours without starting a match: BUBBLE_KIND_PAINT + 2 turns
    // each into kind 2.
    for (jint d = 0; d < 6; ++d) {
      if (Bubble* n = shot->neighbour(d)) {
        n->m_kind = k - BUBBLE_KIND_PAINT;
        n->restartLookTransition(0);
      }
    }
    shot->schedulePop(0, true);
  }
  if (s->s_bubblesPopping) {
    s->s_popStreak += 1;
    s->s_missStreak = 0;
  } else {
    s->s_popStreak = 0;
    s->s_missStreak += 1;
  }
  // When the shot went straight into a cell, dir was not checked above, so an outside value is
  // replaced by 0 here.
  shot->startWobble(hexOpposite(dir >= 0 && dir < 6 ? dir : 0), true);
  // Left until the reactions and the match are over, because they still walk the cluster's
  // neighbour links.
  if (opened) breakBunch(i);
  playSound(s->s_bubblesPopping ? SOUND_POP : SOUND_LAND);
}

// Turns an impact at (x, y) into spin. Type 9 looks only at the horizontal speed, types 8 and 11
// at where and in which direction the blow falls, and other types are not moved.
void cGameBoard::kickBunch(jint i, jint x, jint y, jint vx, jint vy) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  if (c->m_type == 9) {
    // A shot moving right lowers the spin: at 160 px/s, vx >> 8 is 40960, and three eighths of
    // that takes off 15360.
    c->m_angularSpeed = clampSpin(jsub(c->m_angularSpeed, jdiv(jmul(jshr(vx, 8), 3), 8)));
  } else if (c->m_type == 8 || c->m_type == 11) {
    const jint rx = jsub(x, c->m_x), ry = jsub(y, c->m_y);
    const jint a0 = cGameMath::atan256(rx, ry);
    // The turn is the change in angle, seen from the cluster's origin, when the contact point
    // moves on by a sixteenth of the velocity.
    const jint a1 = cGameMath::atan256(jadd(rx, jdiv(vx, 16)), jadd(ry, jdiv(vy, 16)));
    // Angles wrap at 256, so the difference is brought into -128..128: from 250 to 4 is -246,
    // which becomes 10.
    jint d = a1 - a0;
    while (d > 128) d -= 256;
    while (d < -128) d += 256;
    const jlong area = (jlong)s->s_screenWidth * s->s_screenWidth +
                       (jlong)s->s_screenHeight * s->s_screenHeight;
    // Whole-number division drops weak blows: on a 240 x 320 screen the area is 160000, so d = 10
    // gives 3 but d = 2 gives 0. The test on area avoids dividing by zero.
    const jlong k = area > 0 ? (jlong)d * 57600 / area : 0;
    const jlong px = jshr(rx, 16), py = jshr(ry, 16);
    // The effect grows with the squared distance from the origin: a contact 30 px across and 40 px
    // down with k = 3 adds 7500. The sum is kept in 64 bits and limited before it is narrowed.
    const jlong spin = (jlong)c->m_angularSpeed + (py * py + px * px) * k;
    c->m_angularSpeed = clampSpin((jint)(spin > kSpinLimit ? kSpinLimit : (spin < -kSpinLimit ? -kSpinLimit : spin)));
    // Type 11 also drifts, taking on three eighths of the impact velocity: 160 px/s adds 60.
    if (c->m_type == 11) {
      c->m_vx = jadd(c->m_vx, jdiv(jmul(vx, 3), 8));
      c->m_vy = jadd(c->m_vy, jdiv(jmul(vy, 3), 8));
    }
  }
}

// Has to run before each match walk: popMatchedGroup pops whatever carries the mark, so a leftover
// one would pop an unrelated bubble.
void cGameBoard::clearVisitMarks() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    if (Bubble* b = liveBubble(i)) b->m_flags &= ~BUBBLE_FLAG_VISITED;
  }
}

// Depth-first walk over neighbour links that marks and numbers what it reaches and returns the
// count. In match mode it follows only the given kind and wildcards, otherwise every linked
// bubble. The visited mark is what ends the recursion.
jint cGameBoard::walkConnected(Bubble* b, bool matchMode, jint depth, jint kind) {
  StaticClass* s = getStatics();
  b->m_flags |= BUBBLE_FLAG_VISITED;
  b->m_walkDepth = depth;
  b->m_visitOrder = s->s_visitOrder;
  s->s_visitOrder += 1;
  jint count = 1;
  for (jint d = 0; d < 6; ++d) {
    Bubble* n = b->neighbour(d);
    if (!n || (n->m_flags & (BUBBLE_FLAG_VISITED | BUBBLE_FLAG_POPPING))) continue;
    if (!matchMode) {
      count += walkConnected(n, false, depth + 1, 0);
      continue;
    }
    // A bubble with a parent is judged by the parent's kind. It is walked and marked, but its own
    // count is taken off again, so a parent with two such bubbles adds 1 to the group, not 3.
    const jint k = n->m_parent ? n->m_parent->m_kind : n->m_kind;
    if ((k == kind || k == BUBBLE_KIND_WILDCARD) && !n->isHolder()) {
      const jint satellite = n->m_parent ? 1 : 0;
      count += walkConnected(n, true, depth + 1, kind) - satellite;
    }
  }
  return count;
}

// The match walk of level type 8, which uses distance in place of neighbour links. It scans the
// whole live list for each bubble it reaches, and wildcards do not join.
jint cGameBoard::floodByDistance(Bubble* b, jint depth, jint kind) {
  StaticClass* s = getStatics();
  b->m_flags |= BUBBLE_FLAG_VISITED;
  b->m_walkDepth = depth;
  b->m_visitOrder = s->s_visitOrder;
  s->s_visitOrder += 1;
  jint count = 1;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* c = liveBubble(i);
    if (!c || (c->m_flags & (BUBBLE_FLAG_VISITED | BUBBLE_FLAG_POPPING))) continue;
    const jint dx = c->m_px - b->m_px, dy = c->m_py - b->m_py;
    // Centres up to 49 px apart connect, as 49 squared is 2401: offsets of 30 and 38 give 2344 and
    // pass, 35 and 35 give 2450 and fail.
    if (dx <= -50 || dx >= 50 || dy <= -50 || dy >= 50 || dx * dx + dy * dy >= 2402) continue;
    if (c->m_kind != kind || c->isHolder()) continue;
    count += floodByDistance(c, depth + 1, kind);
  }
  return count;
}

// The nudge's velocity term: the horizontal offset between the cluster origin and the touched
// bubble, a quarter of it, as a 16.16 velocity (the cluster update clamps it to +-0x10000).
// Shifting that offset further left would leave 32 bits for any offset above half a pixel.
static jint nudgeVelocity(cGame_CBubbleBunch* c, Bubble* touched) {
  return jshr(jsub(c->m_x, touched->m_x), 2);
}

// Collects the shot's group and pops it from three bubbles up. A smaller group pops nothing and
// may only push the cluster. The marks and visit numbers left here are the input of
// popMatchedGroup.
void cGameBoard::matchShot(Bubble* shot, jint impactVx) {
  StaticClass* s = getStatics();
  clearVisitMarks();
  s->s_visitOrder = 0;
  jint n;
  if (s->s_levelType == 8) {
    n = floodByDistance(shot, 0, shot->m_kind);
  } else {
    n = walkConnected(shot, true, 0, shot->m_kind);
    if (countNonEmptyBunches(false) >= 2) {
      // A bubble of another cluster joins the match only while it sits in a cluster: a falling
      // or loose bubble passing by is on its way out of play.
      for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
        Bubble* o = liveBubble(i);
        if (!o || o->m_bunch == shot->m_bunch || o->m_bunch < 0 || o->m_kind != shot->m_kind ||
            o->isHolder() || (o->m_flags & (BUBBLE_FLAG_VISITED | BUBBLE_FLAG_POPPING))) {
          continue;
        }
        // The reach is 74 px, horizontal and vertical offsets added together.
        if (o->manhattanTo(shot) >= kCrossMatchReach) continue;
        // Visit numbers run on from the first walk, so the second group pops after it. The break
        // lets only the first fitting bubble in list order extend the match.
        n += walkConnected(o, true, 0, shot->m_kind);
        break;
      }
    }
  }
  cGame_CBubbleBunch* c = bunch(shot->m_bunch);
  Bubble* touched = s->s_contactBubble;
  if (n >= 3) {
    if (c) {
      c->m_missCount -= 1;
      if (c->m_type == 0 && touched) {
        // The push goes away from the touched bubble: right when the cluster's origin is level
        // with it or to its right, otherwise left.
        nudgeBunch(shot->m_bunch, c->m_x >= touched->m_x ? kNudge : -kNudge, 0,
                   nudgeVelocity(c, touched), 0);
      }
    }
    popMatchedGroup(n);
  } else if (s->s_shotKicksBunch && c && c->m_type == 0) {
    // A miss pushes the cluster the way the shot was travelling; a vertical shot, with impactVx 0,
    // pushes it right.
    nudgeBunch(shot->m_bunch, impactVx < 0 ? -kNudge : kNudge, 0, 0, 0);
  }
}

// Scores 100 per bubble, 200 for the match and 200 for each bubble beyond the best group so far:
// five bubbles after a best of three give 500 + 200 + 400 = 1100.
void cGameBoard::popMatchedGroup(jint n) {
  StaticClass* s = getStatics();
  cGameLevelSupport::addScore(jmul(n, 100), false);
  s->s_statBubblesPopped += n;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    // The visit number serves as the pop delay, so the burst spreads outwards from the shot in
    // walking order.
    if (b && (b->m_flags & BUBBLE_FLAG_VISITED)) b->schedulePop(b->m_visitOrder, true);
  }
  s->s_statMatches += 1;
  if (n >= 5) {
    s->s_statBigMatches += 1;
    // Tests for exactly the third match of five or more, so later big matches do not ask for the
    // award again.
    if (s->s_levelType != 2 && s->s_statBigMatches == 3) grantPlayAward(2);
  }
  cGameLevelSupport::addScore(200, false);
  if (n > s->s_bestGroupSize) {
    cGameLevelSupport::addScore(jmul(n - s->s_bestGroupSize, 200), false);
    s->s_bestGroupSize = n;
  }
}
