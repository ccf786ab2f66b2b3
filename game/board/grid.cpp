// Cells of the clusters' hexagonal grids and the screen-wide spatial grid.
#include "game/board/board.h"
#include "game/sprites/actors.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Direction from one cell to a touching one, or -1. On screen the numbers run clockwise from the
// right: 0 right, 1 down-right, 2 down-left, 3 left, 4 up-left, 5 up-right. The deltas (1, 1) and
// (-1, -1) give -1 because the rows are slanted: those cells are 55.5 px apart sideways. The table
// has to agree with kHexDx, kHexDy and hexOpposite.
jint dirFromDelta(jint dc, jint dr) {
  static constexpr jint kTable[3][3] = {{-1, 3, 4}, {2, -1, 5}, {1, 0, -1}};
  if (dc < -1 || dc > 1 || dr < -1 || dr > 1) return -1;
  return kTable[dc + 1][dr + 1];
}

ObjectArray* gridColumn(jint cx) {
  StaticClass* s = getStatics();
  ObjectArray* grid = s->s_spatialGrid;
  // Both the array length and the column count in use are checked, so a grid array larger than the
  // current field is fine.
  if (!grid || cx < 0 || cx >= grid->m_length || cx >= s->s_spatialGridCols) return nullptr;
  return static_cast<ObjectArray*>((*grid)[cx]);
}

bool inGrid(jint cx, jint cy) {
  ObjectArray* col = gridColumn(cx);
  return col && cy >= 0 && cy < col->m_length && cy < getStatics()->s_spatialGridRows;
}

// The decoration actors of a cluster's first placement.
void activateBunch(jint i, cGame_CBubbleBunch* c) {
  StaticClass* s = getStatics();
  // putBubbleInCell comes here just while this flag is 0, so the actors are spawned once for a
  // cluster that stays active.
  c->m_active = 1;
  const jint ox = jshr(c->m_x, 16);
  const jint oy = jshr(c->m_y, 16);
  auto sprite = [](jint slot) { return cGameSprites::spriteAt(slot); };
  switch (c->m_type) {
    case 0:
      c->m_actor = cActor::spawnAnim(s->s_bubbleSprite, s->s_levelSpecialKind, ox, oy,
                                     c->m_countdown, 300, ACTOR_STATE_LOOP, 1, 0);
      break;
    case 1:
      c->m_actor2 = cActor::spawnAnim(sprite(SPRITE_CHAINS), 0, ox, s->s_ceilingY,
                                      i >= c->m_partner ? 1 : 0, 300, ACTOR_STATE_LOOP, 1, 0);
      c->m_actor = cActor::spawnAnim(sprite(SPRITE_CHAINS), 0, ox, 0, 4, 300, ACTOR_STATE_LOOP,
                                     1, 0);
      break;
    case 4:
    case 8:
      if (s->s_bossType != 3) {
        c->m_actor = cActor::spawnAnim(sprite(SPRITE_BUBBLES), 0, ox, oy, 32, 300,
                                       ACTOR_STATE_LOOP, 1, 0);
      }
      break;
    case 6:
      c->m_actor = cActor::spawnAnim(sprite(SPRITE_CHAINS), 0, ox, oy - 18, 4, 300,
                                     ACTOR_STATE_LOOP, 1, 0);
      break;
    case 9:
    case 11:
      c->m_actor = cActor::spawnAnim(sprite(SPRITE_CHAINS), 0, ox, s->s_ceilingY, 4, 300,
                                     ACTOR_STATE_LOOP, 1, 0);
      // Keeps how many pixels the cluster's origin hangs below the ceiling at this moment.
      c->m_param = oy - s->s_ceilingY;
      break;
    case 12:
      // Target and position are moved together, so the cluster does not drift towards an old
      // target. The first bubble gets its position after this step and so already uses the new
      // origin.
      c->m_x = c->m_targetX = jshl(s->s_screenWidth / 2 + 18, 16);
      break;
    case 2:
    case 3:
    case 5:
    case 7:
      cGameBoard::spawnBunchFigures(i);
      break;
    default:
      break;
  }
}


}  // namespace

// Leaves the cell's 16.16 position in s_cellPosX and s_cellPosY, which the next call overwrites,
// so callers copy it at once. Without a cluster the plain offset from cell (0, 0) is given.
void cGameBoard::cellToPos(jint i, jint col, jint row, bool addOrigin, bool rotate) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  // A column is 37 px wide and each row up shifts half of that, 18.5 px, to the right. Rows grow
  // upwards while y grows downwards: cell (1, -1) is at x (-1 + 2) * 18.5 = 18.5 and y +33.
  jint x = jmul(jadd(row, jmul(2, col)), 0x128000);
  jint y = jmul(row, -0x210000);
  if (rotate && c && c->m_angle != 0) {
    // Drops to 24.8 for the product with the 1/256 sine and cosine; adding 128 before the shift
    // rounds to nearest, and the shift by 8 at the end returns to 16.16.
    const jlong x8 = jshr(x, 8);
    const jlong y8 = jshr(y, 8);
    const jlong cs = c->m_cos, sn = c->m_sin;
    const jlong xr = ((x8 * cs + 128) >> 8) - ((y8 * sn + 128) >> 8);
    const jlong yr = ((y8 * cs + 128) >> 8) + ((x8 * sn + 128) >> 8);
    x = jshl((jint)xr, 8);
    y = jshl((jint)yr, 8);
  }
  // Cuts the offset down to whole pixels, -18.5 to -19, before the origin is added. The origin
  // keeps its fraction, so the bubbles of a moving cluster keep fixed distances.
  x &= (jint)0xFFFF0000;
  y &= (jint)0xFFFF0000;
  if (addOrigin && c) {
    x = jadd(x, c->m_x);
    y = jadd(y, c->m_y);
  }
  s->s_cellPosX = x;
  s->s_cellPosY = y;
}

void Bubble::updateCellPosition() {
  if (m_bunch < 0) return;
  cGameBoard::cellToPos(m_bunch, m_col, m_row, true, true);
  m_x = getStatics()->s_cellPosX;
  m_y = getStatics()->s_cellPosY;
  m_px = jshr(m_x, 16);
  m_py = jshr(m_y, 16);
}

// Files the bubble in the cluster, links it with its neighbours and sets its position. Its kind
// has to be set before the call, because an anchor's kind decides the cluster's colours. A bubble
// that finds no room is marked as popping and is not filed.
void cGameBoard::putBubbleInCell(Bubble* b, jint i, jint col, jint row) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* c = bunch(i);
  if (!b || !c) {
    if (b && i >= 0) logMessage("board: no cluster %d to put a bubble into", i);
    return;
  }
  // A taken cell passes the bubble on to the first free side of its occupant, counted from
  // direction 0. With six neighbours there is no such side.
  if (Bubble* occupant = findBubbleInCell(i, col, row)) {
    jint d = 0;
    while (d < 6 && occupant->neighbour(d)) ++d;
    if (d == 6) {
      b->m_flags |= BUBBLE_FLAG_POPPING;
      return;
    }
    col += kHexDx[d];
    row += kHexDy[d];
  }
  if (c->m_count >= BUNCH_CAPACITY || !c->m_bubbles || c->m_count >= c->m_bubbles->m_length) {
    logMessage("board: cluster %d is full (%d bubbles), bubble removed", i, c->m_count);
    b->m_flags |= BUBBLE_FLAG_POPPING;
    return;
  }
  s->s_bubblesInBunches += 1;
  s->s_bunchesChanged = 1;
  c->m_placedCount += 1;
  c->m_missCount += 1;
  if (!c->m_active) activateBunch(i, c);
  (*c->m_bubbles)[c->m_count] = b;
  c->m_count += 1;
  if (b->isHolder()) c->m_holderCount += 1;
  // Judged after the possible move to another cell, so a bubble pushed off (0, 0) becomes the
  // anchor only if it carries the flag.
  const bool anchor = (b->m_flags & BUBBLE_FLAG_ANCHOR) || (col == 0 && row == 0);
  if (anchor) {
    c->m_anchor = b;
    b->m_flags |= BUBBLE_FLAG_ANCHOR;
  }
  if (b->m_flags & BUBBLE_FLAG_ITEM) {
    cActor* hanger = cActor::spawnAnim(s->s_bubbleSprite, s->s_levelSpecialKind, 0, 0,
                                       c->m_countdown, 300, ACTOR_STATE_LOOP, 1, 0);
    addHanger(i, hanger, col);
  }
  b->m_row = row;
  b->m_bunch = i;
  b->m_col = col;
  // Links are set on both ends: a bubble at delta (1, 0) becomes neighbour 0 of the new one, which
  // becomes its neighbour in the opposite direction. Row and column must be stored by now, since
  // later bubbles compare against them.
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* o = c->bubbleAt(k);
    if (!o || o == b) continue;
    const jint d = dirFromDelta(o->m_col - col, o->m_row - row);
    if (d < 0) continue;
    b->setNeighbour(d, o);
    o->setNeighbour(hexOpposite(d), b);
  }
  b->m_vx = b->m_vy = 0;
  b->updateCellPosition();
  if (!anchor) {
    if (c->m_type == 2) refreshRingActors(i);
    return;
  }
  pickBunchColours(i, b->m_kind);
  if (c->m_type != 2) return;
  // A type 2 anchor brings its own ring, with the two colours alternating by odd and even
  // direction. The nested calls place bubbles that are not anchors, so they return before this
  // loop. When the pool runs out, the ring stays shorter.
  for (jint d = 0; d < 6; ++d) {
    Bubble* r = allocBubble();
    if (!r) break;
    r->m_kind = (d & 1) ? c->m_colourB : c->m_colourA;
    putBubbleInCell(r, i, kHexDx[d], kHexDy[d]);
    r->m_flags |= BUBBLE_FLAG_RING;
    r->syncPixelPos();
    r->updateSpatialCell();
  }
  // The nested calls refreshed the actors before their bubble had its ring flag, so one more
  // refresh is needed once the flags are set.
  refreshRingActors(i);
}

Bubble* cGameBoard::createBubbleAt(jint kind, jint i, jint col, jint row, jint flags) {
  // Tested before a bubble is taken from the pool, so that none is left there without a place.
  if (!bunch(i)) {
    logMessage("board: no cluster %d for a new bubble", i);
    return nullptr;
  }
  Bubble* b = allocBubble();
  if (!b) return nullptr;
  if (col == 0 && row == 0) b->m_flags |= BUBBLE_FLAG_ANCHOR;
  b->m_kind = kind;
  putBubbleInCell(b, i, col, row);
  // These flags come after the placing, so putBubbleInCell does not see them. A bubble it refused
  // is still returned, marked as popping.
  b->m_flags |= flags;
  b->syncPixelPos();
  b->updateSpatialCell();
  return b;
}

void cGameBoard::attachShotBeside(Bubble* shot, Bubble* hit, jint dir) {
  if (!shot || !hit || hit->m_bunch < 0 || dir < 0 || dir >= 6) return;
  cGame_CBubbleBunch* c = bunch(hit->m_bunch);
  if (!c) return;
  if (c->m_type == 3 && c->m_actor) cActor::setAnimThen(c->m_actor, 0, ACTOR_STATE_ONCE, 0, 1,
                                                        ACTOR_STATE_LOOP);
  putBubbleInCell(shot, hit->m_bunch, hit->m_col + kHexDx[dir], hit->m_row + kHexDy[dir]);
}

// Judges the position of the cell beside b but not whether a linked neighbour already sits there;
// canAttachAt adds that test.
bool cGameBoard::isCellFreeForAttach(Bubble* b, jint dir, bool ignoreDeadLine) {
  StaticClass* s = getStatics();
  if (!b || dir < 0 || dir >= 6) return false;
  cGame_CBubbleBunch* c = bunch(b->m_bunch);
  if (!c || c->m_type == 7 || c->m_type == 5) return false;
  const jint row = b->m_row + kHexDy[dir];
  cellToPos(b->m_bunch, b->m_col + kHexDx[dir], row, true, true);
  const jint px = s->s_cellPosX, py = s->s_cellPosY;
  // Type 14 takes nothing in its row 0 and nothing within 18 px of a filed bubble, whichever
  // cluster that bubble belongs to.
  if (c->m_type == 14 && (row == 0 || isNearAnyBubble(px, py, 18))) return false;
  if (!ignoreDeadLine && (jlong)py > (jlong)s->s_deadLineY * 65536) return false;
  // The cell must not lie above the cluster's origin: without rotation, row 1 is 33 px higher and
  // is refused.
  return (jlong)py >= (jlong)s->s_ceilingY * 65536 && py >= c->m_y && px >= s->s_fieldLeftX &&
         px <= s->s_fieldRightX;
}

bool Bubble::canAttachAt(jint dir) {
  return m_bunch >= 0 && dir >= 0 && dir < 6 && !neighbour(dir) &&
         cGameBoard::isCellFreeForAttach(this, dir, false);
}

bool Bubble::canAttachOnSide(jint dir, jint side) {
  if (!canAttachAt(dir)) return false;
  cGame_CBubbleBunch* o = cGameBoard::bunch(getStatics()->s_opponentBunch);
  if (!o) return false;
  // Compares this bubble's own x with the opponent's, not the x of the cell to be filled. Equal
  // positions pass for both sides.
  return side == 2 ? m_x <= o->m_x : m_x >= o->m_x;
}

bool cGameBoard::isNearAnyBubble(jint x, jint y, jint radius) {
  // The shift by 19 turns 16.16 into buckets of 8 px. A point at x 100 is in bucket 12 and the
  // window takes buckets 10 to 13, which is 80 to 111 px. The query replaces the shared hit list,
  // so a caller walking that list must not call this.
  querySpatialGrid(jshr(x, 19), jshr(y, 19), 4);
  const jint n = getStatics()->s_spatialHitCount;
  for (jint k = 0; k < n; ++k) {
    Bubble* b = spatialHit(k);
    if (b && (jlong)b->manhattanDistance(x, y) <= (jlong)radius * 65536) return true;
  }
  return false;
}

Bubble* cGameBoard::spatialBucket(jint cx, jint cy) {
  if (!inGrid(cx, cy)) return nullptr;
  return static_cast<Bubble*>((*gridColumn(cx))[cy]);
}

void cGameBoard::setSpatialBucket(jint cx, jint cy, Bubble* b) {
  if (inGrid(cx, cy)) (*gridColumn(cx))[cy] = b;
}

Bubble* cGameBoard::spatialHit(jint i) {
  ObjectArray* hits = getStatics()->s_spatialHits;
  return hits && i >= 0 && i < hits->m_length ? static_cast<Bubble*>((*hits)[i]) : nullptr;
}

void cGameBoard::clearSpatialGrid() {
  StaticClass* s = getStatics();
  for (jint cx = 0; cx < s->s_spatialGridCols; ++cx) {
    ObjectArray* col = gridColumn(cx);
    if (!col) continue;
    // Clears the whole column, also past the row count in use, so that no old bubble shows up when
    // the count grows.
    for (jint cy = 0; cy < col->m_length; ++cy) (*col)[cy] = nullptr;
  }
}

void cGameBoard::rebuildSpatialGrid() {
  StaticClass* s = getStatics();
  clearSpatialGrid();
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    if (!b) continue;
    const jint cx = jshr(b->m_x, 19), cy = jshr(b->m_y, 19);
    // Loose bubbles are not filed. A bucket holds one bubble: of two in the same 8 px square the
    // later one stays findable, though both remember the cell.
    if (b->m_bunch >= 0 && inGrid(cx, cy)) {
      b->m_cellX = cx;
      b->m_cellY = cy;
      setSpatialBucket(cx, cy, b);
    } else {
      b->m_cellX = b->m_cellY = -1;
    }
  }
}

// A bucket is given up only while it still holds this bubble: another bubble filed there since
// stays findable.
void Bubble::updateSpatialCell() {
  auto leave = [this] {
    if (m_cellX >= 0 && cGameBoard::spatialBucket(m_cellX, m_cellY) == this) {
      cGameBoard::setSpatialBucket(m_cellX, m_cellY, nullptr);
    }
  };
  if (m_bunch < 0) {
    leave();
    m_cellX = m_cellY = -1;
    return;
  }
  jint cx = -1, cy = -1;
  // A position at or beyond the left or top edge becomes cell -1, the same value as not filed.
  if (m_x > 0 && m_y > 0) {
    cx = jshr(m_x, 19);
    cy = jshr(m_y, 19);
  }
  // A bubble still in its bucket's square is left alone, even if another one has taken the bucket
  // over.
  if (cx == m_cellX && cy == m_cellY) return;
  leave();
  if (inGrid(cx, cy)) {
    cGameBoard::setSpatialBucket(cx, cy, this);
    m_cellX = cx;
    m_cellY = cy;
  } else {
    m_cellX = m_cellY = -1;
  }
}

// Collects the bubbles of size by size buckets into the shared hit list. The window starts half a
// size before the cell and ends before cell - h + size: cell 10 with size 4 covers 8 to 11, and
// cell 1 is cut to 0 to 2. Hits beyond the list's length are dropped.
bool cGameBoard::querySpatialGrid(jint cellX, jint cellY, jint size) {
  StaticClass* s = getStatics();
  s->s_spatialHitCount = 0;
  ObjectArray* hits = s->s_spatialHits;
  const jint h = size >> 1;
  const jint c0 = cellX - h > 0 ? cellX - h : 0;
  const jint c1 = cellX - h + size < s->s_spatialGridCols ? cellX - h + size : s->s_spatialGridCols;
  const jint r0 = cellY - h > 0 ? cellY - h : 0;
  const jint r1 = cellY - h + size < s->s_spatialGridRows ? cellY - h + size : s->s_spatialGridRows;
  for (jint cx = c0; cx < c1; ++cx) {
    for (jint cy = r0; cy < r1; ++cy) {
      Bubble* b = spatialBucket(cx, cy);
      if (!b) continue;
      if (hits && s->s_spatialHitCount < hits->m_length) (*hits)[s->s_spatialHitCount++] = b;
    }
  }
  return s->s_spatialHitCount > 0;
}
