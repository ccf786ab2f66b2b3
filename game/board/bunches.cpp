// The ten clusters: creation and reset, lookups, lines from level data, boxes and field lines.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {


// Keeps the clusters as reusable slots of one fixed table: a slot is made once, filled from level
// data or bubble by bubble, and emptied again by a reset, never freed. Lookups go through bunch(),
// which answers null for a bad index, so the methods here start with that check. A cluster's
// position, its target and its box are 16.16 values, the box being relative to the position. Cells
// are column and row offsets from the cluster's origin, so moving the origin means renumbering the
// columns. Several searches leave their answer in the statics for the caller to read.
void growBox(cGame_CBubbleBunch* c, jint x, jint y) {
  if (x < c->m_minX) c->m_minX = x;
  if (x > c->m_maxX) c->m_maxX = x;
  if (y < c->m_minY) c->m_minY = y;
  if (y > c->m_maxY) c->m_maxY = y;
}

// Level tables come as byte, short or int arrays, so the class id picks the cast. A missing table,
// an index out of range or another array class reads as 0, which the callers take as ordinary
// data.
jint levelTable(Array* a, jint i) {
  if (!a || i < 0 || i >= a->m_length) return 0;
  if (a->m_classId == kClass_ByteArray) return (*static_cast<ByteArray*>(a))[i];
  if (a->m_classId == kClass_ShortArray) return (*static_cast<ShortArray*>(a))[i];
  if (a->m_classId == kClass_IntArray) return (*static_cast<IntArray*>(a))[i];
  return 0;
}

// Entry j of row block of one of the level's row-template tables.
jint blockValue(ObjectArray* table, jint block, jint j) {
  if (!table || block < 0 || block >= table->m_length) return 0;
  return levelTable(static_cast<Array*>((*table)[block]), j);
}

// Gives 0 for a slot without a sprite, so a sum of heights still works while sprites are missing.
jint spriteFrameHeight(jint slot, jint frame) {
  ASprite* sp = cGameSprites::spriteAt(slot);
  return sp ? sp->getFrameHeight(frame) : 0;
}

}  // namespace

void cGame_CBubbleBunch::initFields(cGame_CBubbleBunch* self) {
  registerRefFields(self, {&self->m_bubbles, &self->m_anchor, &self->m_actor, &self->m_actor2,
                           &self->m_extraActors, &self->m_hangerCols});
}

// The table holds hangers in some clusters and ring or sign actors in others, so the index is
// checked against the table's length and not against m_hangerCount.
cActor* cGame_CBubbleBunch::extraActor(jint i) const {
  return m_extraActors && i >= 0 && i < m_extraActors->m_length
             ? static_cast<cActor*>((*m_extraActors)[i])
             : nullptr;
}

// Both limits are needed: the table may be shorter than BUNCH_COUNT, and a longer one must not
// yield extra clusters. An entry that was never filled also comes back as null.
cGame_CBubbleBunch* cGameBoard::bunch(jint i) {
  ObjectArray* all = getStatics()->s_bunches;
  if (!all || i < 0 || i >= all->m_length || i >= BUNCH_COUNT) return nullptr;
  return static_cast<cGame_CBubbleBunch*>((*all)[i]);
}

// Can run again: entries that exist are skipped and only reset at the end. The colours, period and
// variant are set here because resetBunch leaves these four fields alone.
void cGameBoard::createBunches() {
  StaticClass* s = getStatics();
  if (!s->s_bunches) {
    logMessage("board: the cluster table is missing");
    return;
  }
  for (jint i = 0; i < BUNCH_COUNT && i < s->s_bunches->m_length; ++i) {
    if ((*s->s_bunches)[i]) continue;
    cGame_CBubbleBunch* c = newObject<cGame_CBubbleBunch>();
    if (!c) {
      logMessage("board: only %d clusters could be made", i);
      break;
    }
    cGame_CBubbleBunch::initFields(c);
    c->m_colourA = 0;
    c->m_colourB = 1;
    c->m_period = 1000;
    c->m_variant = 0;
    (*s->s_bunches)[i] = c;
    // The cluster is already in the table when its list is allocated, so it can be reached from
    // the statics during that allocation.
    c->m_bubbles = newObjectArray(0, BUNCH_CAPACITY);
  }
  resetAllBunches();
  s->s_bubbleSprite = cGameSprites::spriteAt(SPRITE_HANGERS);
}

// Silent resets, so no closing animation starts and no actor is released here. Clearing already
// subtracts each cluster's count; the final 0 removes whatever difference remains in the total.
void cGameBoard::resetAllBunches() {
  for (jint i = 0; i < BUNCH_COUNT; ++i) resetBunch(i, true);
  getStatics()->s_bubblesInBunches = 0;
}

// Empties the slot and makes it free for findFreeBunch. Closing animations and releases happen
// only for an active cluster and a non-silent call. The colours, period and variant keep their old
// values, so whoever reuses the slot has to set them, as addBubbleLine and splitItemGroup do.
void cGameBoard::resetBunch(jint i, bool silent) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  clearBunchBubbles(i);
  if (c->m_active && !silent) {
    // Has to come before the fields are cleared: the cases read the type, the delay, the hanger
    // count and the actor references that are wiped below.
    switch (c->m_type) {
      case 0:
        if (c->m_actor) cActor::setAnim(c->m_actor, 5, ACTOR_STATE_ONCE_EVENT, 0);
        for (jint h = 0; h < c->m_hangerCount; ++h) {
          if (cActor* a = c->extraActor(h)) cActor::setAnim(a, 5, ACTOR_STATE_ONCE_EVENT, 0);
        }
        break;
      case 2:
        if (c->m_actor) cActor::setAnim(c->m_actor, 1, ACTOR_STATE_ONCE_EVENT, 0);
        for (jint k = 0; k < 6; ++k) {
          if (cActor* a = c->extraActor(k)) cActor::setAnim(a, 14 + k, ACTOR_STATE_ONCE_EVENT, 0);
        }
        break;
      case 3:
        if (c->m_actor) cActor::setAnim(c->m_actor, 2, ACTOR_STATE_ONCE, 0);
        break;
      case 4:
        // The same 20000 limit as in dropBunch, which leaves a type 4 cluster with a shorter delay
        // standing when it falls without silent.
        if (c->m_delay >= 20000) cActor::release(c->m_actor);
        break;
      case 8:
        if (s->s_bossType == 1) cActor::release(c->m_actor);
        break;
      default:
        break;
    }
  }
  c->m_partner = -1;
  c->m_timer = c->m_timer2 = c->m_slideMs = c->m_delay = c->m_stage = c->m_param = 0;
  c->m_steps = c->m_fromX = 0;
  c->m_type = 0;
  c->m_active = 0;
  c->m_prevCount = c->m_prevMissCount = 0;
  c->m_x = c->m_y = c->m_targetX = c->m_targetY = c->m_vx = c->m_vy = 0;
  c->m_hold = c->m_pushPending = 0;
  c->m_countdown = 0;
  c->m_actor = c->m_actor2 = nullptr;
  c->m_extraActors = nullptr;
  c->m_fallSpeed = c->m_angle = c->m_sin = c->m_angularSpeed = c->m_stretch = 0;
  c->m_hangerCount = 0;
  c->m_hangerCols = nullptr;
  // 256 stands for 1.0, so together with the zero sine and angle this is the unturned state; a
  // cosine of 0 would not be.
  c->m_cos = 256;
  c->m_hasHangers = 0;
}

// Empties the list but leaves position, type, hangers and m_active alone. The bubbles themselves
// are not told: their m_bunch still names this cluster unless the caller changes it, as dropBunch
// does beforehand.
void cGameBoard::clearBunchBubbles(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  StaticClass* s = getStatics();
  // Must precede the zeroing of m_count, or the total over the clusters would keep counting these
  // bubbles.
  s->s_bubblesInBunches -= c->m_count;
  if (c->m_bubbles) {
    for (jint k = 0; k < c->m_bubbles->m_length; ++k) (*c->m_bubbles)[k] = nullptr;
  }
  c->m_count = 0;
  c->m_anchor = nullptr;
  c->m_holderCount = c->m_placedCount = c->m_missCount = 0;
  c->m_minX = c->m_maxX = c->m_minY = c->m_maxY = 0;
}

// Position and target are set together, so the cluster has no remaining way to go after being
// placed.
void cGameBoard::setBunchOrigin(jint i, jint x, jint y) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  c->m_x = c->m_targetX = x;
  c->m_y = c->m_targetY = y;
}

// Free means not active; an empty cluster that is still active is passed over. The lowest such
// index is answered without being claimed, so a second call before the slot becomes active gives
// the same one.
jint cGameBoard::findFreeBunch() {
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (c && !c->m_active) return i;
  }
  return -1;
}

// Counts by bubbles held, not by m_active, so a cluster kept standing after its bubbles fell does
// not count.
jint cGameBoard::countNonEmptyBunches(bool includeTypes5And7) {
  jint n = 0;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (!c || c->m_count <= 0) continue;
    if (!includeTypes5And7 && (c->m_type == 5 || c->m_type == 7)) continue;
    ++n;
  }
  return n;
}

// A linear search of the list by cluster-relative cell; null means the cell is empty or the
// cluster does not exist.
Bubble* cGameBoard::findBubbleInCell(jint i, jint col, jint row) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return nullptr;
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (b && b->m_col == col && b->m_row == row) return b;
  }
  return nullptr;
}

// The edges are inclusive: ranges 0..10 and 10..20 overlap, 0..10 and 11..20 do not.
bool cGameBoard::rangesOverlap(jint l1, jint r1, jint t1, jint b1, jint l2, jint r2, jint t2,
                               jint b2) {
  return r1 >= l2 && l1 <= r2 && b1 >= t2 && t1 <= b2;
}

// Looks 80 px above the origin of type 0 clusters that still hold bubbles and takes the first
// hanger closer than 40 px, not the nearest. Index -1 stands for the one above the origin, others
// index the hanger tables. On false the two hit statics keep their earlier values, so they mean
// something only after true.
bool cGameBoard::findHangerAt(jint x, jint y) {
  StaticClass* s = getStatics();
  const jint reach = 40 * 65536;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (!c || c->m_count < 1 || c->m_type != 0) continue;
    const jint hy = jsub(c->m_y, 80 * 65536);
    if (manhattan(x, y, c->m_x, hy) < reach) {
      s->s_hangerHitBunch = i;
      s->s_hangerHitIndex = -1;
      return true;
    }
    for (jint j = 0; j < c->m_hangerCount; ++j) {
      if (!c->m_hangerCols || j >= c->m_hangerCols->m_length) break;
      // Columns are 37 px apart: with the cluster at x 240, the hanger of column 2 is tested at
      // 240 + 74 = 314.
      const jint hx = jadd(c->m_x, jmul((*c->m_hangerCols)[j], 37 * 65536));
      if (manhattan(x, y, hx, hy) < reach) {
        s->s_hangerHitBunch = i;
        s->s_hangerHitIndex = j;
        return true;
      }
    }
  }
  return false;
}

// Only a colour of -1 is chosen here; a colour already given stays, even when it equals avoid.
void cGameBoard::pickBunchColours(jint i, jint avoid) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  if (c->m_colourA == -1) {
    jint k = cGameMath::randomInt(0, 7);
    if (k == avoid) k = (k + 1) % 7;
    c->m_colourA = k;
  }
  if (c->m_colourB == -1) {
    jint k = cGameMath::randomInt(0, 7);
    // Steps on until the colour differs from both avoid and the first colour: with avoid 3, first
    // colour 4 and a draw of 3 it goes 3, 4, 5. Two excluded values out of seven never need all
    // the steps the guard allows.
    for (jint guard = 0; (k == avoid || k == c->m_colourA) && guard < 7; ++guard) k = (k + 1) % 7;
    c->m_colourB = k;
  }
}

// Gathers the cluster bubbles with an open side, draws one, then picks its side and the kind to
// attach. The result lies in the s_attachSpot statics; on false s_attachSpotBubble is null.
bool cGameBoard::pickRandomAttachSpot() {
  StaticClass* s = getStatics();
  s->s_attachSpotBubble = nullptr;
  ObjectArray* scratch = s->s_bubbleScratch;
  if (!scratch) return false;
  static constexpr jint kLower[4] = {1, 2, 3, 0};
  jint n = 0;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    if (!b || b->m_bunch < 0) continue;
    bool ok = false;
    for (jint d : kLower) ok = ok || b->canAttachAt(d);
    cGame_CBubbleBunch* c = bunch(b->m_bunch);
    // Directions 4 and 5 count as an opening only when the cluster is turned.
    if (!ok && c && c->m_angle != 0) ok = b->canAttachAt(4) || b->canAttachAt(5);
    // Candidates beyond the scratch table's length are dropped, so n never exceeds what can be
    // read back.
    if (ok && n < scratch->m_length) (*scratch)[n++] = b;
  }
  if (n == 0) return false;
  s->s_randomSeed = jadd(jmul(s->s_randomSeed, 1664525), 1013904223);
  // Uses the upper 16 bits of the new seed, shifted without sign, so the remainder is an index
  // from 0 to n - 1; n is at least 1 here.
  Bubble* chosen = static_cast<Bubble*>((*scratch)[(jint)((uint32_t)jushr(s->s_randomSeed, 16) % (uint32_t)n)]);
  // The scratch table is shared, so the references are taken out again once the choice has been
  // made.
  for (jint k = 0; k < n; ++k) (*scratch)[k] = nullptr;
  s->s_attachSpotBubble = chosen;
  static constexpr jint kOrder[6] = {1, 2, 3, 4, 5, 0};
  s->s_attachSpotDir = 1;
  for (jint d : kOrder) {
    if (chosen->canAttachAt(d)) {
      s->s_attachSpotDir = d;
      break;
    }
  }
  // Repeats the last bubble's kind, except that a negative or piercing one is replaced by a colour
  // drawn from the mask.
  s->s_attachSpotKind = s->s_lastBubbleKind >= 0 && s->s_lastBubbleKind != BUBBLE_KIND_PIERCING
                            ? s->s_lastBubbleKind
                            : cGameNextColour::randomColourFromMask();
  return true;
}

// Builds one cluster from row template block, whose kind, flags, column and row come from parallel
// tables. Existing bubbles are not cleared first. When the pool runs out the line simply ends
// shorter, and the linking and counting below still run on what was placed.
void cGameBoard::addBubbleLine(jint block, jint i, jint x, jint y, jint type, jint look) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) {
    logMessage("board: no cluster %d for a line", i);
    return;
  }
  IntArray* counts = s->s_blockCounts;
  if (!counts || block < 0 || block >= counts->m_length) {
    logMessage("board: no row template %d for a line", block);
    return;
  }
  const jint n = (*counts)[block];
  c->m_type = type;
  c->m_partner = -1;
  c->m_colourA = c->m_colourB = c->m_period = c->m_variant = 0;
  setBunchOrigin(i, x, y);
  for (jint j = 0; j < n; ++j) {
    Bubble* b = allocBubble();
    if (!b) break;
    // The template's first entry is the anchor and takes the cluster's origin as its position;
    // breakBunch later starts its connection walk from the anchor.
    if (j == 0) {
      b->m_flags |= BUBBLE_FLAG_ANCHOR;
      b->m_x = x;
      b->m_y = y;
    }
    // Assigned before the bubble goes into its cell, so the placement already sees the bubble's
    // kind and template flags.
    b->m_kind = blockValue(s->s_blockTable2620, block, j);
    b->m_flags |= blockValue(s->s_blockTable2624, block, j);
    putBubbleInCell(b, i, blockValue(s->s_blockTable2612, block, j),
                    blockValue(s->s_blockTable2616, block, j));
    b->m_flags |= BUBBLE_FLAG_RING;
    b->syncPixelPos();
    b->updateSpatialCell();
    if (look != -1) {
      b->m_shownFrame = look;
      // The look runs from the last bubble to the first: with n = 5 the delays are 8, 6, 4, 2 and
      // 0.
      const jint delay = (n - j - 1) * 2;
      if (b->m_parent) {
        b->m_parent->restartLookTransition(delay);
      } else {
        b->m_lookFrom = look;
        b->m_lookStep = 9;
        b->m_lookDelay = delay;
        s->s_boardLooksChanged = 1;
      }
    }
  }
  // Waits until the whole line stands, since a big bubble can only claim neighbours that are
  // already linked to it.
  linkBigBubbles(i);
  c->m_placedCount = c->m_missCount = 0;
  c->m_prevCount = c->m_count;
}

// Makes each big bubble the parent of its neighbours. A bubble beside two big ones belongs to the
// later one in the list, and parents set earlier are not cleared.
void cGameBoard::linkBigBubbles(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (!b || !(b->m_flags & BUBBLE_FLAG_BIG)) continue;
    for (jint d = 0; d < 6; ++d) {
      if (Bubble* n = b->neighbour(d)) n->m_parent = b;
    }
  }
}

// Hands the anchor's role to the last item bubble in the list and moves the origin there,
// renumbering columns so that nothing shifts on screen. With the old anchor in column 0 and the
// item in column 3, d is -3: the item becomes 0 and the old anchor -3. Rows are not renumbered, so
// both must share a row. Answers the hanger entry that was reassigned, or -1.
jint cGameBoard::promoteItemToAnchor(jint i) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return -1;
  Bubble* item = nullptr;
  for (jint k = c->m_count - 1; k >= 0 && !item; --k) {
    Bubble* b = c->bubbleAt(k);
    if (b && (b->m_flags & BUBBLE_FLAG_ITEM)) item = b;
  }
  if (!item) return -1;
  Bubble* old = c->m_anchor;
  c->m_x = c->m_targetX = item->m_x;
  c->m_y = c->m_targetY = item->m_y;
  const jint d = old ? old->m_col - item->m_col : 0;
  for (jint k = 0; k < c->m_count; ++k) {
    if (Bubble* b = c->bubbleAt(k)) b->m_col += d;
  }
  jint answer = -1;
  for (jint h = 0; h < c->m_hangerCount && c->m_hangerCols && h < c->m_hangerCols->m_length; ++h) {
    jint col = (*c->m_hangerCols)[h] + d;
    // Column 0 now belongs to the new anchor, so its hanger entry passes to the old one: 3 - 3 =
    // 0, then -3 again. The actor moves along, 3 x 37 = 111 px left of the new origin.
    if (col == 0) {
      col += d;
      if (cActor* a = c->extraActor(h)) {
        a->m_x = jshr(c->m_x, 16) + col * 37;
        a->m_y = jshr(c->m_y, 16);
      }
      answer = h;
    }
    (*c->m_hangerCols)[h] = col;
  }
  // The swap of flags mirrors the swapped hanger entry, so a later removeItemAtColumn on the old
  // anchor finds it.
  if (old) {
    old->m_flags &= ~BUBBLE_FLAG_ANCHOR;
    old->m_flags |= BUBBLE_FLAG_ITEM;
  }
  item->m_flags |= BUBBLE_FLAG_ANCHOR;
  item->m_flags &= ~BUBBLE_FLAG_ITEM;
  c->m_anchor = item;
  return answer;
}

// The box spans bubble positions, without their radius, and starts from 0, so it includes the
// origin even when the bubbles lie to one side.
void cGameBoard::computeBunchBounds() {
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = bunch(i);
    if (!c) continue;
    c->m_minX = c->m_maxX = c->m_minY = c->m_maxY = 0;
    for (jint k = 0; k < c->m_count; ++k) {
      if (Bubble* b = c->bubbleAt(k)) growBox(c, jsub(b->m_x, c->m_x), jsub(b->m_y, c->m_y));
    }
  }
}

void cGameBoard::setBunchRotation(cGame_CBubbleBunch* c, jint angle) {
  // 24.8 degrees to 256 steps per turn: degrees x 256 / 360.
  const jint steps = (jint)(((jlong)angle * 256 / 360) >> 8);
  c->m_cos = cGameMath::cos256(steps);
  // The sine is the cosine a quarter turn (64 steps) away: 90 degrees is 23040, which gives 64
  // steps and thus cos256(0).
  c->m_sin = cGameMath::cos256(64 - steps);
}

// Measures the box the cluster would have at another angle. cellToPos reads the rotation from the
// cluster itself, so the trial values are put in and taken back afterwards; only the box stays
// changed.
void cGameBoard::computeRotatedBounds(jint i, jint angle) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  const jint full = 360 << 8;
  // One correction only, so the angle may lie at most a turn outside the range: -10 degrees
  // becomes 350.
  if (angle < 0) angle += full;
  else if (angle > full) angle -= full;
  const jint oldSin = c->m_sin, oldCos = c->m_cos, oldAngle = c->m_angle;
  setBunchRotation(c, angle);
  c->m_angle = angle == 0 ? 1 : angle;  // rotation applies while the box is measured
  c->m_minX = c->m_maxX = c->m_minY = c->m_maxY = 0;
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (!b) continue;
    cellToPos(i, b->m_col, b->m_row, false, true);
    growBox(c, s->s_cellPosX, s->s_cellPosY);
  }
  c->m_angle = oldAngle;
  c->m_sin = oldSin;
  c->m_cos = oldCos;
}

bool cGameBoard::isCellInField(jint i, jint col, jint row) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return false;
  // Half a column is 18.5 px (0x128000) and a row 33 px (0x210000), with rows counting upwards.
  // Column 1, row 1 therefore lies 55.5 px right of and 33 px above the origin. The cluster's
  // angle plays no part, and 64-bit sums keep far cells from wrapping round.
  const jlong x = (jlong)c->m_x + (jlong)(2 * col + row) * 0x128000;
  const jlong y = (jlong)c->m_y - (jlong)row * 0x210000;
  return x >= s->s_fieldLeftX && x <= s->s_fieldRightX && y >= (jlong)(s->s_ceilingY + 18) * 65536 &&
         y <= (jlong)(s->s_screenHeight - 18) * 65536;
}

// A bubble in this cell is compared as a 36 px square with the bubbles of other clusters. Needs
// current boxes and pixel positions of those clusters.
bool cGameBoard::isCellClearOfOtherBunches(jint i, jint col, jint row) {
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return false;
  const jint px = (jint)(((jlong)c->m_x + (jlong)(2 * col + row) * 0x128000) >> 16);
  const jint py = (jint)(((jlong)c->m_y - (jlong)row * 0x210000) >> 16);
  for (jint j = 0; j < BUNCH_COUNT; ++j) {
    cGame_CBubbleBunch* o = bunch(j);
    if (j == i || !o || o->m_count <= 0) continue;
    // Two squares touch at up to 36 px between centres, so widening the box by 36 rejects no
    // cluster that the finer test would have hit.
    const jint l = jshr(jadd(o->m_x, o->m_minX), 16) - 36, r = jshr(jadd(o->m_x, o->m_maxX), 16) + 36;
    const jint t = jshr(jadd(o->m_y, o->m_minY), 16) - 36, b = jshr(jadd(o->m_y, o->m_maxY), 16) + 36;
    if (px < l || px > r || py < t || py > b) continue;
    for (jint k = 0; k < o->m_count; ++k) {
      Bubble* ob = o->bubbleAt(k);
      // Touching counts as a hit: centres 36 px apart on the same row block the cell, 37 px leave
      // it clear.
      if (ob && rangesOverlap(px - 18, px + 18, py - 18, py + 18, ob->m_px - 18, ob->m_px + 18,
                              ob->m_py - 18, ob->m_py + 18)) {
        return false;
      }
    }
  }
  return true;
}

// The lines are computed on whole pixels and widened to 16.16 only at the end, so no product
// leaves 32 bits whatever the screen height.
void cGameBoard::computeFieldLines() {
  StaticClass* s = getStatics();
  s->s_lowShotLineY = s->s_ceilingY + 37;
  // With a ceiling at 27 and a screen height of 800, the top line is 64 and h is 600, so the 25
  // percent line falls at 214 px and the 90 percent line at 604.
  const jint h = s->s_screenHeight - s->s_lowShotLineY - 136;
  s->s_fieldHeight = jshl(h, 16);
  s->s_fieldTop = jshl(s->s_lowShotLineY, 16);
  auto line = [&](jint percent) {
    // The product needs 64 bits: 600 x 65536 x 90 is already beyond the range of a jint.
    return jadd(s->s_fieldTop, (jint)((jlong)h * 65536 * percent / 100));
  };
  s->s_fieldLine25 = line(25);
  s->s_fieldLine50 = line(50);
  s->s_fieldLine75 = line(75);
  s->s_fieldLine90 = line(90);
  s->s_fieldBottom = jadd(s->s_fieldTop, s->s_fieldHeight);
  ASprite* chains = cGameSprites::spriteAt(SPRITE_CHAINS);
  s->s_scalesTopLimit =
      chains ? jshl(s->s_ceilingY + spriteFrameHeight(SPRITE_CHAINS, 4) +
                        spriteFrameHeight(SPRITE_CHAINS, 0) + 18, 16)
             : 0;
}

// Takes over the actor: it is stored with its column at the same index of two parallel tables, or
// released when the cluster type takes no hangers.
void cGameBoard::addHanger(jint i, cActor* actor, jint col) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c) return;
  if (c->m_type == 2 || c->m_type == 7) {
    // These clusters keep their ring or sign actors in the table the hangers would use: an item
    // bubble in them stays an ordinary bubble.
    logMessage("board: cluster %d (type %d) takes no hangers", i, c->m_type);
    cActor::release(actor);
    return;
  }
  const jint need = c->m_hangerCount + 1;
  if (!c->m_hangerCols || c->m_hangerCols->m_length < need) {
    // Tables start with room for 2 and double when a cluster carries more hangers.
    const jint room = c->m_hangerCols ? c->m_hangerCols->m_length * 2 : 2;
    // A third hanger finds tables of length 2 and makes them 4 long. The larger of doubled room
    // and need is used, so a table of length 0 grows as well.
    IntArray* cols = newIntArray(room < need ? need : room);
    if (!cols) return;
    if (IntArray* old = c->m_hangerCols) {
      for (jint k = 0; k < old->m_length; ++k) (*cols)[k] = (*old)[k];
    }
    c->m_hangerCols = cols;
  }
  if (!c->m_extraActors || c->m_extraActors->m_length < need) {
    const jint room = c->m_extraActors ? c->m_extraActors->m_length * 2 : 2;
    ObjectArray* actors = newObjectArray(0, room < need ? need : room);
    if (!actors) return;
    if (ObjectArray* old = c->m_extraActors) {
      for (jint k = 0; k < old->m_length; ++k) (*actors)[k] = (*old)[k];
    }
    c->m_extraActors = actors;
  }
  (*c->m_hangerCols)[c->m_hangerCount] = col;
  (*c->m_extraActors)[c->m_hangerCount] = actor;
  // Raised only after both tables took the entry; an allocation that failed above leaves the count
  // as it was.
  c->m_hangerCount += 1;
  // Stays set when hangers are removed later, so code that needs a hanger also looks at
  // m_hangerCount.
  c->m_hasHangers = 1;
  (void)s;
}

// Shifts the target and the speed, not the position. Level types 2 and 3 ignore the push, and type
// 5 takes only its vertical part.
void cGameBoard::nudgeBunch(jint i, jint dx, jint dy, jint dvx, jint dvy) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!c || s->s_levelType == 2 || s->s_levelType == 3) return;
  c->m_targetY = jadd(c->m_targetY, dy);
  c->m_vy = jadd(c->m_vy, dvy);
  if (s->s_levelType == 5) return;
  c->m_targetX = jadd(c->m_targetX, dx);
  c->m_vx = jadd(c->m_vx, dvx);
  if (dx != 0 && c->m_actor) {
    // dx is not 0 here, so dx < 1 means a push to the left.
    cActor::setAnimThen(c->m_actor, dx < 1 ? 7 : 6, ACTOR_STATE_ONCE, 0, c->m_countdown,
                        ACTOR_STATE_LOOP);
  }
}

