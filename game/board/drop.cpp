// What falls when bubbles leave a cluster: the connection test, a bubble taken out with its fling,
// a whole cluster falling, a group with a hanger split off as a cluster of its own, and hangers
// removed with their bubbles.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Decides what falls once bubbles are gone. breakBunch marks whatever is still connected to the
// anchor, or to the side walls in type 12, and detaches the rest; before that, splitItemGroup may
// move a group held by its own hanger to a free cluster. A detached anchor either passes its role
// to an item bubble or brings the whole cluster down through dropBunch. The walks share the visit
// marks and s_visitOrder, so the marks are cleared before a new question is asked.
constexpr jint kDropAwardCount = 15;

// A falling kind-36 bubble sets its special-bubble slot hopping (the level mechanics, BoardHooks).
void letGoOfSpecialSlot(Bubble* b) {
  if (boardHooks().startSpecialHops) boardHooks().startSpecialHops(b);
}

bool touchesSideWall(const Bubble* b) {
  const jint r = getStatics()->s_climbShiftParity ? b->m_row + 1 : b->m_row;
  // Half of r, rounded up for either sign, undoes the slant of the cells, where each row shifts by
  // half a column. Row 2, column 4 with parity 0 gives 4 + 1 = 5, the right wall of an even row;
  // odd rows reach to 6.
  const jint t = r < 0 ? -((-r) >> 1) : (r + 1) >> 1;
  const jint v = b->m_col + t;
  return v == -6 || (r & 1 ? v == 6 : v == 5);
}

// Removes entry k of the cluster's list: the last entry takes its place.
void removeFromList(cGame_CBubbleBunch* c, jint k) {
  if (k < 0 || k >= c->m_count) return;
  // The order of the list is not kept, so a loop that removes entries must either stay on k or run
  // backwards.
  const jint last = c->m_count - 1;
  (*c->m_bubbles)[k] = (*c->m_bubbles)[last];
  (*c->m_bubbles)[last] = nullptr;
  c->m_count = (jshort)last;
}

// Answers -1 for a bubble not in the list, which removeFromList ignores.
jint indexInList(cGame_CBubbleBunch* c, Bubble* b) {
  for (jint k = 0; k < c->m_count; ++k) {
    if (c->bubbleAt(k) == b) return k;
  }
  return -1;
}

}  // namespace

// The marks decide who stays, so the walks must be finished before the first bubble is detached.
// Without an anchor, clusters other than type 12 are left as they are.
void cGameBoard::breakBunch(jint i) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  if (s->s_levelScript == 3 && s->s_bossType == 3 && c->m_type == 4) return;
  if (c->m_type == 12) {
    // Cleared once for the whole loop: the marks of the walks from different wall bubbles add up.
    clearVisitMarks();
    for (jint k = 0; k < c->m_count; ++k) {
      Bubble* b = c->bubbleAt(k);
      if (!b || (b->m_flags & (BUBBLE_FLAG_VISITED | BUBBLE_FLAG_POPPING)) || !touchesSideWall(b)) {
        continue;
      }
      s->s_visitOrder = 0;
      walkConnected(b, false, 0, 0);
    }
  } else {
    // Goes first because it uses the visit marks itself and takes its group out of the list.
    if (c->m_hasHangers) splitItemGroup(i);
    if (!c->m_anchor) return;
    clearVisitMarks();
    s->s_visitOrder = 0;
    walkConnected(c->m_anchor, false, 0, 0);
  }
  jint dropped = 0;
  for (jint k = 0; k < c->m_count;) {
    Bubble* b = c->bubbleAt(k);
    if (!b || b->m_bunch != i || (b->m_flags & BUBBLE_FLAG_VISITED)) {
      ++k;
      continue;
    }
    // A bubble whose pop is already scheduled still falls, but brings no score and does not count
    // towards the award.
    if (b->m_popTimer < 0) {
      cGameLevelSupport::addScore(200, false);
      s->s_statBubblesDropped += 1;
      ++dropped;
    }
    if (b->m_kind == KIND_SPECIAL) letGoOfSpecialSlot(b);
    // A removal puts another bubble at index k, so k advances only when the count did not change.
    const jint before = c->m_count;
    b->detachFromBunch();
    // A detach that emptied the cluster (its anchor fell with everything) ends the walk.
    if (c->m_count == before) ++k;
  }
  if (s->s_levelType != 2 && dropped >= kDropAwardCount) grantPlayAward(5);
}

// Takes one bubble out of its cluster and sends it falling. An anchor without hangers drops the
// whole cluster instead, except in type 12.
void Bubble::detachFromBunch() {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = cGameBoard::bunch(m_bunch);
  if (!c) return;
  // Kept because dropBunch overwrites m_bunch of this bubble too, while the index is still needed
  // below.
  const jint i = m_bunch;
  const bool popNow = m_kind == BUBBLE_KIND_EMPTY_SHELL;
  s->s_bunchesChanged = 1;
  if (isHolder()) c->m_holderCount -= 1;
  bool whole = false;
  if (c->m_anchor == this) {
    if (!c->m_hasHangers || c->m_hangerCount == 0) {
      if (c->m_type != 12) {
        cGameBoard::dropBunch(i, false);
        whole = true;
      }
    } else {
      // This bubble must still be in the list, so that its column is renumbered with the others.
      // It comes back flagged as an item, and the item branch below then removes the hanger entry
      // it was given.
      cGameBoard::promoteItemToAnchor(i);
    }
  }
  // Skipped after dropBunch, which has already flung the bubbles and corrected the total.
  if (!whole) {
    s->s_bubblesInBunches -= 1;
    if (!popNow) {
      if (c->m_type == 12) {
        m_vx = jadd(m_vx, jshr(jsub(m_x, c->m_x), 2));
        m_vy = jadd(m_vy, jshr(jsub(m_y, c->m_y), 1));
      } else {
        // Flung away from the origin, by twice the offset: 40 px to the right adds 80 px to the
        // speed value. Type 12 adds only a quarter across and half down.
        m_vx = jadd(m_vx, jmul(2, jsub(m_x, c->m_x)));
        m_vy = jadd(m_vy, jmul(2, jsub(m_y, c->m_y)));
      }
      m_flags |= BUBBLE_FLAG_FALLING;
    }
    removeFromList(c, indexInList(c, this));
    if (c->m_anchor == this) c->m_anchor = nullptr;
    if (m_flags & BUBBLE_FLAG_ITEM) {
      cGameBoard::removeItemAtColumn(this, true);
      if (cGameLevelSupport::addScore(200, false)) s->s_statDropEvents += 1;
    }
  }
  unlinkNeighbours();
  // A ring's slot decorations show which slots are filled: the one this bubble left turns empty.
  if (c->m_type == 2) cGameBoard::refreshRingActors(i);
  // Comes after removeItemAtColumn, which finds the cluster through m_bunch.
  m_bunch = BUNCH_DETACHED;
  if (popNow) {
    m_flags |= BUBBLE_FLAG_POPPING;
  } else {
    schedulePop(2 + cGameMath::random(6), false);
  }
}

// Lets the whole cluster fall and, unless its type keeps it standing, resets it for reuse.
// Inactive clusters are ignored.
void cGameBoard::dropBunch(jint i, bool silent) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c || !c->m_active) return;
  // addScore stands last, so it is not called for a silent drop or the excluded level and boss
  // types.
  bool scoring = s->s_levelType != 3 && s->s_bossType != 3 && !silent &&
                 cGameLevelSupport::addScore(200, false);
  if (scoring) s->s_statDropEvents += 1;
  jint dropped = 0;
  // The list is emptied at the end; the bubbles are walked as they stand.
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (!b) continue;
    if (scoring && b->m_popTimer < 0) {
      cGameLevelSupport::addScore(200, false);
      s->s_statBubblesDropped += 1;
      ++dropped;
    }
    b->m_bunch = BUNCH_DETACHED;
    b->unlinkNeighbours();
    b->m_vx = jmul(2, jsub(b->m_x, c->m_x));
    b->m_vy = jmul(2, jsub(b->m_y, c->m_y));
    b->m_flags |= BUBBLE_FLAG_FALLING;
    b->schedulePop(2 + cGameMath::random(6), false);
    if (b->m_kind == KIND_SPECIAL && !s->s_roundOver) letGoOfSpecialSlot(b);
  }
  if (scoring && s->s_levelType != 2 && dropped >= kDropAwardCount) grantPlayAward(5);
  // After the loop, since it wipes the list being walked.
  clearBunchBubbles(i);
  bool keep = false;
  if (!silent) {
    const jint t = c->m_type;
    keep = t == 1 || t == 5 || t == 6 || t == 12 || (t == 4 && c->m_delay < 20000) ||
           (t == 8 && s->s_bossType != 1);
  }
  // The cluster is still active here, so a non-silent reset plays its closing animations even if
  // the drop was silent.
  if (!keep) resetBunch(i, false);
  cGameCensus::countDownBunchDrop();
}

// Moves at most one group per call: the last item bubble in the list that the anchor no longer
// reaches, with what hangs together with it.
void cGameBoard::splitItemGroup(jint i) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c || !c->m_anchor) return;
  clearVisitMarks();
  s->s_visitOrder = 0;
  walkConnected(c->m_anchor, false, 0, 0);
  Bubble* b = nullptr;
  for (jint k = c->m_count - 1; k >= 0 && !b; --k) {
    Bubble* o = c->bubbleAt(k);
    if (o && o->m_bunch == i && !(o->m_flags & BUBBLE_FLAG_VISITED) && (o->m_flags & BUBBLE_FLAG_ITEM)) {
      b = o;
    }
  }
  if (!b) return;
  const jint j = findFreeBunch();
  if (j < 0) {
    // No cluster to take the group: it falls with the rest of the unconnected bubbles.
    logMessage("board: no free cluster to split a hanger group from cluster %d", i);
    return;
  }
  // Cleared before the flags are saved below, so b arrives as the new anchor and not as an item.
  b->m_flags &= ~BUBBLE_FLAG_ITEM;
  removeItemAtColumn(b, false);
  clearVisitMarks();
  s->s_visitOrder = 0;
  walkConnected(b, false, 0, 0);
  cGame_CBubbleBunch* n = bunch(j);
  n->m_x = n->m_targetX = b->m_x;
  n->m_y = n->m_targetY = b->m_y;
  n->m_type = c->m_type;
  n->m_partner = -1;
  n->m_colourA = n->m_colourB = n->m_period = n->m_variant = 0;
  n->m_hasHangers = 1;
  const jint bcol = b->m_col, brow = b->m_row;
  // Runs backwards because a removal fills k with the last entry, which has been looked at
  // already.
  for (jint k = c->m_count - 1; k >= 0; --k) {
    Bubble* o = c->bubbleAt(k);
    if (!o || !(o->m_flags & BUBBLE_FLAG_VISITED)) continue;
    if ((o->m_flags & BUBBLE_FLAG_ITEM) && o != b) removeItemAtColumn(o, false);
    const jint flags = o->m_flags;
    o->unlinkNeighbours();
    // The placement below keeps the hanger flag and spawns the bubble's hanger again in j.
    o->m_flags = flags & ~BUBBLE_FLAG_ANCHOR;
    if (o == b) o->m_flags |= BUBBLE_FLAG_ANCHOR;
    removeFromList(c, k);
    if (o->isHolder()) c->m_holderCount -= 1;
    if (c->m_anchor == o) c->m_anchor = nullptr;
    // Cells become relative to b: with b at column 3, row -1, a bubble at 5, -1 goes to 2, 0.
    putBubbleInCell(o, j, o->m_col - bcol, o->m_row - brow);
    s->s_bubblesInBunches -= 1;
  }
  c->m_prevCount = c->m_count;
  n->m_prevCount = n->m_count;
  nudgeBunch(j, jsub(c->m_x, c->m_targetX), jsub(c->m_y, c->m_targetY), 0, 0);
}

// Matches by column alone, so it must run before the bubble's column or cluster changes. The last
// entry fills the gap in both tables, which keeps them parallel.
void cGameBoard::removeItemAtColumn(Bubble* b, bool animate) {
  if (!b) return;
  cGame_CBubbleBunch* c = bunch(b->m_bunch);
  if (!c || !c->m_hangerCols) return;
  for (jint h = 0; h < c->m_hangerCount && h < c->m_hangerCols->m_length; ++h) {
    if ((*c->m_hangerCols)[h] != b->m_col) continue;
    cActor* a = c->extraActor(h);
    if (animate) {
      if (a) cActor::setAnim(a, 5, ACTOR_STATE_ONCE_EVENT, 1);
    } else {
      cActor::release(a);
    }
    const jint last = c->m_hangerCount - 1;
    (*c->m_hangerCols)[h] = (*c->m_hangerCols)[last];
    if (c->m_extraActors && last < c->m_extraActors->m_length) {
      (*c->m_extraActors)[h] = (*c->m_extraActors)[last];
      (*c->m_extraActors)[last] = nullptr;
    }
    c->m_hangerCount = last;
    return;
  }
}
