// Clusters meeting clusters and shots: the per-frame contact test between moving clusters (the
// push apart, a falling bar absorbed, a match across two clusters), a shot at a hanger, the bump
// of a cluster by its type, the elastic exchange of two pendulums, and the painted decorations
// (chains, beam, ropes, the held bubble, the links of a track chain).
#include "game/board/board.h"
#include "game/board/bunch_rules.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using bunchrules::hangerSlots;
using bunchrules::kPx;

// Bubble centres are bounded by m_minX to m_maxY, so 18 px is added on each side of each cluster:
// two boxes touch once their outermost centres are 36 px apart or less on both axes.
constexpr jint kBoxMargin = 18 * kPx;
constexpr jint kBubbleReach = 0x2F8000;  // 47.5 px, Manhattan
constexpr jint kSpinLimit = 46080;

// Entry (i, j) of the contact table is written from i's point of view: BIT_HANGER_TOUCHES there
// means a hanger of i reaches the box of j, and entry (j, i) then holds BIT_HANGED_BY_OTHER. The
// diagonal entry (i, i) gathers the bits of all pairs of i, so a cluster that met nobody is passed
// over with one look.
constexpr jint BIT_BOXES = 1;
constexpr jint BIT_HANGED_BY_OTHER = 2;
constexpr jint BIT_HANGER_TOUCHES = 4;

// A missing table, a missing row or an index out of range reads as 0, which the callers take as
// "no contact".
jint contact(jint i, jint j) {
  ObjectArray* t = getStatics()->s_bunchContacts;
  if (!t || i < 0 || j < 0 || i >= t->m_length) return 0;
  ByteArray* row = static_cast<ByteArray*>((*t)[i]);
  return row && j < row->m_length ? (*row)[j] : 0;
}

// The bits are added to those already there, because one pair can be marked for its boxes and for
// hangers in the same pass. That is why clearContacts has to run before a new pass.
void mark(jint i, jint j, jint bits) {
  ObjectArray* t = getStatics()->s_bunchContacts;
  if (!t || i < 0 || j < 0 || i >= t->m_length) return;
  ByteArray* row = static_cast<ByteArray*>((*t)[i]);
  if (row && j < row->m_length) (*row)[j] = (jbyte)((*row)[j] | bits);
}

void clearContacts() {
  ObjectArray* t = getStatics()->s_bunchContacts;
  for (jint i = 0; t && i < t->m_length; ++i) {
    ByteArray* row = static_cast<ByteArray*>((*t)[i]);
    for (jint j = 0; row && j < row->m_length; ++j) (*row)[j] = 0;
  }
}

// Edges in 16.16 pixels with y growing downward. They are 64-bit so that an origin plus a bound
// plus a margin cannot wrap.
struct Box {
  jlong l, r, t, b;
};

Box grownBox(const cGame_CBubbleBunch* c) {
  return {(jlong)c->m_x + c->m_minX - kBoxMargin, (jlong)c->m_x + c->m_maxX + kBoxMargin,
          (jlong)c->m_y + c->m_minY - kBoxMargin, (jlong)c->m_y + c->m_maxY + kBoxMargin};
}

bool overlap(const Box& a, const Box& b) { return a.r >= b.l && a.l <= b.r && a.b >= b.t && a.t <= b.b; }

// The x of hanger k of cluster c, or of the hook above the anchor for k = -1.
jint hangerX(const cGame_CBubbleBunch* c, jint k) {
  // Hangers sit on row 0, where a column is 2 x 18.5 = 37 px wide: a hanger in column 2 is 74 px
  // right of the origin. k must be below hangerSlots(c), since the array is read without a check.
  return k < 0 ? c->m_x : jadd(c->m_x, jmul((*c->m_hangerCols)[k], 37 * kPx));
}

// The first of c's hangers (from the last down to the hook) whose box touches box.
bool hangerTouches(const cGame_CBubbleBunch* c, const Box& box) {
  // The count down to -1 makes a cluster without hangers still be tested at its hook. The box is
  // 48 px wide and rises 80 px from the line of the origin.
  for (jint k = hangerSlots(c) - 1; k >= -1; --k) {
    const jlong x = hangerX(c, k);
    const Box h{x - 24 * kPx, x + 24 * kPx, (jlong)c->m_y - 80 * kPx, c->m_y};
    if (overlap(h, box)) return true;
  }
  return false;
}

// The hanger (or hook) of c that bubble b reaches; its x in hx. False when none.
bool bubbleAtHanger(const cGame_CBubbleBunch* c, const Bubble* b, jint* hx) {
  // The limits are those of the hanger box grown by the 18 px margin: 24 + 18 = 42 px to each side
  // and 80 + 18 = 98 px up. Below the origin nothing is added, so a bubble under that line does
  // not count although the coarse box test may have let its cluster through. hx is written on
  // success only.
  for (jint k = hangerSlots(c) - 1; k >= -1; --k) {
    const jint x = hangerX(c, k);
    const jlong dx = (jlong)b->m_x - x;
    if (dx >= -42 * kPx && dx <= 42 * kPx && (jlong)b->m_y >= (jlong)c->m_y - 98 * kPx &&
        b->m_y <= c->m_y) {
      *hx = x;
      return true;
    }
  }
  return false;
}

bool closeBubbles(const Bubble* a, const Bubble* b) {
  const jlong dx = (jlong)b->m_x - a->m_x, dy = (jlong)b->m_y - a->m_y;
  const jlong ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  // Both limits must hold. Offsets of (37, 0) and (38, 9) px touch, with sums of 37 and 47; (30,
  // 18) does not, as its sum of 48 is over 47.5 although each axis is within 38.
  return ax + ay < kBubbleReach && ax <= 38 * kPx && ay <= 38 * kPx;
}

// Rounds v / unit to the nearest whole number, halves away from zero.
jint roundedDiv(jint v, jint unit) {
  // Division cuts toward zero, so half a unit is added away from zero first. With a unit of 37 px,
  // 18 px gives 36 / 37 = 0 and -20 px gives -38 / 37 = -1, in whole pixels.
  const jlong half = unit / 2;
  return (jint)((v >= 0 ? (jlong)v + half : (jlong)v - half) / unit);
}

// Lines between two clusters' rope colours: the line and a copy one pixel to the right.
void doubleLine(javax_microedition_lcdui_Graphics* g, jint x0, jint y0, jint x1, jint y1,
                jint colour, jint colour2) {
  g->setColor(colour);
  g->drawLine(x0, y0, x1, y1);
  g->setColor(colour2);
  g->drawLine(x0 + 1, y0, x1 + 1, y1);
}

void paintChains(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  ASprite* chains = cGameSprites::spriteAt(SPRITE_CHAINS);
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!chains || !g) return;
  const jint ox = jshr(c->m_x, 16), oy = jshr(c->m_y, 16);
  const jint hookH = chains->getFrameHeight(4);
  // The tiling sets its own clip; the caller's is given back afterwards.
  const jint cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
  if (c->m_type == 1) {
    IntArray* r = s->s_rectScratch;
    if (!r || r->m_length < 4) return;
    // The scratch rectangle is shared with other sprite measurements, so values left by an earlier
    // use are cleared before it is filled.
    for (jint k = 0; k < 4; ++k) (*r)[k] = 0;
    chains->getFrameRect(0, 0, r, 0);
    const jint top = jadd((*r)[1], s->s_ceilingY);
    const jint height = (*r)[3];
    chains->tileFrameVertical(3, ox, top + height, oy - hookH - 18, oy);
    cGame_CBubbleBunch* p = cGameBoard::bunch(c->m_partner);
    // Both clusters of a pair come through here, and the comparison lets the one with the lower
    // index draw the chain between them, so it is painted once. A cluster that is its own partner
    // draws none.
    if (p && i < c->m_partner) {
      chains->tileFrameHorizontal(2, ox, top, jshr(p->m_x, 16), jshr(p->m_y, 16));
    }
  } else {
    chains->tileFrameVertical(3, ox, 0, oy - hookH - 18, 0);
  }
  g->setClip(cx, cy, cw, ch);
}

}  // namespace

// Works in two passes. The first compares boxes and fills the contact table; the second walks the
// bubbles of the marked pairs, lets each touching pair collide once and looks for a match of
// colours. A merge ends the call at once, and a match ends the search and is popped after the
// loops.
void cGameBoard::bunchContacts() {
  StaticClass* s = getStatics();
  if (s->s_levelType == 8) return;
  jint filled = 0;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (c && c->m_count > 0) ++filled;
  }
  if (filled < 2) return;
  clearContacts();
  bool any = false;
  for (jint i = BUNCH_COUNT - 1; i >= 0; --i) {
    cGame_CBubbleBunch* ci = bunch(i);
    if (!ci || ci->m_count <= 0) continue;
    for (jint j = i - 1; j >= 0; --j) {
      cGame_CBubbleBunch* cj = bunch(j);
      if (!cj || cj->m_count <= 0 || contact(i, j) != 0) continue;
      const Box bi = grownBox(ci), bj = grownBox(cj);
      if (overlap(bi, bj)) {
        // Both directions and both diagonals are set together; the second pass reads (i, j), (j,
        // i) and (i, i) and relies on them agreeing.
        mark(i, j, BIT_BOXES), mark(i, i, BIT_BOXES), mark(j, i, BIT_BOXES), mark(j, j, BIT_BOXES);
        any = true;
      }
      if (ci->m_type == 0 && hangerTouches(ci, bj)) {
        mark(i, j, BIT_HANGER_TOUCHES), mark(i, i, BIT_HANGER_TOUCHES);
        mark(j, i, BIT_HANGED_BY_OTHER), mark(j, j, BIT_HANGED_BY_OTHER);
        any = true;
      }
      if (cj->m_type == 0 && hangerTouches(cj, bi)) {
        mark(i, j, BIT_HANGED_BY_OTHER), mark(i, i, BIT_HANGED_BY_OTHER);
        mark(j, i, BIT_HANGER_TOUCHES), mark(j, j, BIT_HANGER_TOUCHES);
        any = true;
      }
    }
  }
  if (!any) return;
  Bubble* matchA = nullptr;
  Bubble* matchB = nullptr;
  // Pairs are taken with j below i, so cluster 0 appears as j only. All four loops stop at the
  // first match, so at most one group across clusters is popped in a call, and pairs not yet
  // reached are not collided in it.
  for (jint i = BUNCH_COUNT - 1; i >= 1 && !matchA; --i) {
    cGame_CBubbleBunch* ci = bunch(i);
    if (!ci || ci->m_count <= 0 || contact(i, i) == 0) continue;
    for (jint j = i - 1; j >= 0 && !matchA; --j) {
      cGame_CBubbleBunch* cj = bunch(j);
      const jint bits = contact(i, j);
      if (!cj || cj->m_count <= 0 || bits == 0) continue;
      const bool hangedByJ = contact(j, i) & BIT_HANGER_TOUCHES;
      const bool hangerOfI = bits & BIT_HANGER_TOUCHES;
      // One collision per pair and call. Two clusters lying side by side can have many bubble
      // pairs within reach, and without this flag the push would be applied once for each.
      bool touched = false;
      for (jint ka = ci->m_count - 1; ka >= 0 && !matchA; --ka) {
        Bubble* a = ci->bubbleAt(ka);
        if (!a) continue;
        for (jint kb = cj->m_count - 1; kb >= 0 && !matchA; --kb) {
          Bubble* b = cj->bubbleAt(kb);
          if (!b) continue;
          jint hx = 0;
          if (hangedByJ && !touched && bubbleAtHanger(cj, a, &hx)) {
            a->m_flags |= BUBBLE_FLAG_TOUCHING;
            touched = true;
            // The offset handed to collideBunches points from cluster i to cluster j in all three
            // calls: here from the bubble of i to the hanger of j, below from the hanger of i to
            // the bubble of j. A swapped sign would pull the clusters together.
            collideBunches(i, j, jsub(hx, a->m_x), jsub(cj->m_y, a->m_y));
          }
          if (hangerOfI && !touched && bubbleAtHanger(ci, b, &hx)) {
            b->m_flags |= BUBBLE_FLAG_TOUCHING;
            touched = true;
            collideBunches(i, j, jsub(b->m_x, hx), jsub(b->m_y, ci->m_y));
          }
          if (!(bits & BIT_BOXES) || !closeBubbles(a, b)) continue;
          a->m_flags |= BUBBLE_FLAG_TOUCHING;
          b->m_flags |= BUBBLE_FLAG_TOUCHING;
          if (!touched) {
            touched = true;
            // A falling bar is taken into the cluster it meets; nothing more this frame.
            if (ci->m_type == 15) {
              // The merge empties one list and lengthens the other, so the loop counters no longer
              // fit and the walk must not go on.
              mergeBunches(i, j);
              return;
            }
            if (cj->m_type == 15) {
              mergeBunches(j, i);
              return;
            }
            collideBunches(i, j, jsub(b->m_x, a->m_x), jsub(b->m_y, a->m_y));
          }
          if (ci->m_type == 15 || cj->m_type == 15) continue;
          // Bubbles already on their way out take no part in a new group.
          if (a->isPopping() || b->isPopping() || a->m_popTimer >= 0 || b->m_popTimer >= 0) continue;
          // The colour is judged at the root, so a bubble with a parent counts by its root's kind.
          // Kinds of 7 and above and holders start no match here.
          Bubble* ra = a->root();
          Bubble* rb = b->root();
          if (ra && rb && ra->isPlain() && ra->m_kind == rb->m_kind) {
            matchA = a;
            matchB = b;
          }
        }
      }
    }
  }
  if (!matchA) return;
  // Neighbour links do not cross from one cluster to another, so each side is walked from its own
  // bubble on one clearing of the marks, and the sizes are added. Two bubbles on one side and one
  // on the other give 3 and pop; one and one give 2 and stay.
  clearVisitMarks();
  s->s_visitOrder = 0;
  jint n = walkConnected(matchA, true, 0, matchA->m_kind);
  s->s_visitOrder = 0;
  n += walkConnected(matchB, true, 0, matchB->m_kind);
  if (n >= 3) popMatchedGroup(n);
}

// Finds the whole number of rows and columns between the two origins and gives each bubble the
// cell that lies nearest to where it is. With the target origin 37 px right of and 66 px above the
// old one, rows is 2 and cols 0: cell (0, 0) becomes (0, -2), which is the same spot on screen.
void cGameBoard::mergeBunches(jint from, jint into) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* f = bunch(from);
  cGame_CBubbleBunch* t = bunch(into);
  if (!f || !t || from == into) return;
  const jint rows = -roundedDiv(jsub(t->m_y, f->m_y), 33 * kPx);
  // A row shifts its cells sideways by half a column, 0x128000 being 18.5 px. That part has to be
  // taken out before the rest is divided into columns.
  const jint dx = (jint)((jlong)t->m_x - f->m_x - (jlong)rows * 0x128000);
  const jint cols = roundedDiv(dx, 37 * kPx);
  for (jint k = f->m_count - 1; k >= 0; --k) {
    Bubble* b = f->bubbleAt(k);
    if (!b) continue;
    // The target cluster keeps its own anchor. The anchor flag and the links of the old grid go
    // before the bubble is put into its new cell.
    b->m_flags &= ~BUBBLE_FLAG_ANCHOR;
    b->unlinkNeighbours();
    putBubbleInCell(b, into, b->m_col - cols, b->m_row - rows);
    b->m_flags |= BUBBLE_FLAG_DIRTY;
    (*f->m_bubbles)[k] = nullptr;
    s->s_bubblesInBunches -= 1;
  }
  // The bubbles belong to the target now, so the old cluster has to look empty before it is reset.
  f->m_count = 0;
  resetBunch(from, true);
  // Brings the stored count level with the new one, so that the two do not differ on account of
  // the merge.
  t->m_prevCount = t->m_count;
}

// j is a hanger index, or -1 for the hook. A kind with special effect takes one hanger off, or
// drops the whole cluster when none is left; any other kind sets m_pushPending and changes nothing
// else.
void cGameBoard::hitHanger(jint i, jint j, jint kind) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) {
    logMessage("board: a hanger of cluster %d was hit, but there is no such cluster", i);
    return;
  }
  if (kind != s->s_levelSpecialKind && kind != BUBBLE_KIND_PIERCING && kind != BUBBLE_KIND_BOMB) {
    c->m_pushPending = 1;  // an ordinary shot only makes the cluster sink at its next update
    return;
  }
  s->s_statItemBunchHits += 1;
  if (c->m_hangerCount <= 0) {
    dropBunch(i, false);
    return;
  }
  if (j == -1) j = promoteItemToAnchor(i);
  const jint slots = hangerSlots(c);
  if (j < 0 || j >= slots) return;
  cActor* a = c->extraActor(j);
  if (a) cActor::setAnim(a, 5, ACTOR_STATE_ONCE_EVENT, 1);
  // The bubble is looked up by the hanger's column, so this must come before the column is
  // overwritten below.
  if (Bubble* b = findBubbleInCell(i, (*c->m_hangerCols)[j], 0)) b->m_flags &= ~BUBBLE_FLAG_ITEM;
  // The last hanger fills the gap, in both arrays alike, because one index serves column and
  // actor. With columns {2, 5, 7} and j = 0 the result is {7, 5, 0} and a count of 2. The order of
  // hangers is not kept.
  const jint last = slots - 1;
  (*c->m_hangerCols)[j] = (*c->m_hangerCols)[last];
  (*c->m_extraActors)[j] = (*c->m_extraActors)[last];
  (*c->m_hangerCols)[last] = 0;
  (*c->m_extraActors)[last] = nullptr;
  c->m_hangerCount = last;
  if (cGameLevelSupport::addScore(200, false)) s->s_statDropEvents += 1;
}

// The offset points toward the other cluster, so type 0 moves against it. Type 1 takes back its
// last sinking step, types 4 and 6 are held, and the remaining types do not react.
void cGameBoard::bumpBunch(jint i, jint dx, jint dy) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  switch (c->m_type) {
    case 0: {
      // The direction from the offset taken on 24.8 values, so that no product leaves 32 bits.
      const jint a = cGameMath::atan1024(jshr(dy, 8), jshr(dx, 8));
      const bool rolling = c->m_hasHangers && c->m_hangerCount == 0;
      const jint scale = rolling ? 8 : 2;
      // A turn has 1024 units, so adding 256 turns the sine into the cosine. A cluster whose
      // hangers are all gone is pushed four times as hard, 8 against 2, and also gets a spin.
      const jint pushX = jmul(scale, cGameMath::sin1024(a + 256));
      const jint pushY = jmul(scale, cGameMath::sin1024(a));
      if (rolling) c->m_angularSpeed = pushX > 0 ? 128 : -128;
      c->m_vx = c->m_vy = 0;
      // The displacement from the target is kept and the push is taken from it, so repeated bumps
      // add to the distance already gained.
      nudgeBunch(i, jsub(jsub(c->m_x, c->m_targetX), pushX), jsub(jsub(c->m_y, c->m_targetY), pushY), 0,
                 0);
      break;
    }
    case 1: {
      auto settle = [](cGame_CBubbleBunch* b) {
        // Undoes the last step and makes the place reached the new target. The speed is then 0, so
        // a second call in the same frame, as when the two partners bump each other, moves nothing
        // back twice.
        b->m_y = jsub(b->m_y, b->m_vy);
        b->m_vy = 0;
        b->m_targetY = b->m_y;
      };
      settle(c);
      if (cGame_CBubbleBunch* p = c->m_partner != i ? bunch(c->m_partner) : nullptr) settle(p);
      break;
    }
    case 4:
      // The hold lasts for one update: updateTurning clears it, so the contact has to be reported
      // anew each frame to keep the wheel still.
      if (s->s_bossType != 3) c->m_hold = 1;
      break;
    case 6:
      c->m_hold = 1;
      break;
    default:
      break;
  }
}

void cGameBoard::collideBunches(jint i, jint j, jint dx, jint dy) {
  cGame_CBubbleBunch* a = bunch(i);
  cGame_CBubbleBunch* b = bunch(j);
  if (!a || !b) return;
  if (a->m_type == 9) {
    // One-dimensional elastic exchange of the swings, in 24.8 fixed point, while closing.
    const jlong dv = (jlong)a->m_angularSpeed - b->m_angularSpeed;
    const bool closing = (dv < 0 && a->m_x < b->m_x) || (dv > 0 && a->m_x > b->m_x);
    const jint ma = a->m_count, mb = b->m_count;
    if (!closing || ma <= 0 || mb <= 0) return;
    const jlong t = (dv * 512 + 128) >> 8;
    const jlong sum = 256 / ma + 256 / mb;
    if (sum <= 0) return;
    const jlong impulse = ((-t * 512) / sum + 1) >> 1;
    a->m_angularSpeed = bunchrules::clampLong(a->m_angularSpeed + impulse / ma, kSpinLimit);
    b->m_angularSpeed = bunchrules::clampLong(b->m_angularSpeed - impulse / mb, kSpinLimit);
    return;
  }
  // A cluster carried by a figure takes its origin from that figure, so neither side is bumped.
  if (a->m_type == 5 || b->m_type == 5) return;
  bumpBunch(i, dx, dy);
  bumpBunch(j, jsub(0, dx), jsub(0, dy));
}

void cGameBoard::paintBunchDecorations(jint layer) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  g->setColor(0);
  if (layer == 1) {
    // The links are drawn in a loop of their own, before the anchor marks, so the marks lie on top
    // of the lines. An inactive cluster leaves a gap in the chain.
    for (jint i = 0; i < BUNCH_COUNT - 1; ++i) {
      cGame_CBubbleBunch* c = bunch(i);
      cGame_CBubbleBunch* n = bunch(i + 1);
      if (!c || !c->m_active || c->m_type != 14 || !n || !n->m_active) continue;
      g->drawLine(jshr(c->m_x, 16), jshr(c->m_y, 16), jshr(n->m_x, 16), jshr(n->m_y, 16));
    }
  }
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (!c || !c->m_active) continue;
    const jint ox = jshr(c->m_x, 16), oy = jshr(c->m_y, 16);
    if (layer == 5) {
      const jint ax = c->m_actor ? c->m_actor->m_x : ox;
      const jint top = s->s_ceilingY;
      if (c->m_type == 9) {
        doubleLine(g, ax, top, ox, oy, 0xFF8800, 0xAA5500);
      } else if (c->m_type == 11) {
        // A negative stretch is slack: the middle point of the curve moves right by that amount,
        // so -10 bends it 10 px. From 0 up the rope is straight.
        if (c->m_stretch < 0) {
          cGameDrawing::drawBezierCurve(ax, top, (ox + ax) / 2 - c->m_stretch, (top + oy) / 2, ox, oy, 5,
                                        1, 0x00AA00, 0x007700);
        } else {
          doubleLine(g, ax, top, ox, oy, 0x00AA00, 0x007700);
        }
      } else if (c->m_type == 5 && c->m_param >= 0 && s->s_bubblePaintSprite) {
        s->s_bubblePaintSprite->paintFrame(g, c->m_param, ox, oy, 0);
      }
      continue;
    }
    if (c->m_type == 1 || c->m_type == 6) {
      paintChains(i, c);
    } else if (c->m_type == 14 && s->s_bubblePaintSprite) {
      s->s_bubblePaintSprite->paintFrame(g, FRAME_ANCHOR_MARK, ox, oy, 0);
    }
  }
}
