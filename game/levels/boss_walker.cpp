// The cell walker (boss type 1): it walks from cell to cell over its own spun wheel (a type-8
// cluster), remembers the colour every cell had at the start and puts bubbles back into the holes
// of that shape; with nothing to repair it climbs to the topmost bubble. A shot knocks it off: it
// drops to the height of the nearest bubble, shoots a line to it, swings and climbs back. Only a
// hit while it hangs costs a hit point; popping the bubble its line holds defeats it at once.
//
// States: 0 standing, 1 climbing, 2 walking to a repair, 3 repairing (500 ms), 4 finishing a step,
// 5 knocked off (phases 0 wait, 1 drop, 2 line out, 3 swing, 4 climb back), 1001 defeated.
//
// The path search keeps its own queue (s_bossType1Queue, one slot per pool bubble, ordered by
// distance, newest first among equals), so a full actor pool never cuts a search short.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/levels/boss.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

StaticClass* st() { return getStatics(); }

constexpr jint kStand = 0, kClimb = 1, kToRepair = 2, kRepair = 3, kFinishStep = 4, kKnocked = 5;
constexpr jint kAnimStand = 0, kAnimWalk = 1, kAnimRepair = 3, kAnimDefeat = 8, kAnimKnocked = 9;
constexpr jint kSoundRepair = 31;
// Tolerance on squared pixel distances: findFreeCellNearBunchOrigin treats holes whose squared
// distances differ by less than this as equally near.
constexpr jint kNearTie = 5184;  // 72 squared
constexpr jint kQueueSize = BUBBLE_POOL_SIZE;
constexpr jint kMaxPathSteps = BUBBLE_POOL_SIZE;

jint bunchIndex() { return st()->s_bossType1Bunch; }

// Returns null both for an empty cell and when there is no wheel, so callers need one null test.
Bubble* bubbleAt(jint col, jint row) {
  return bunchIndex() < 0 ? nullptr : cGameBoard::findBubbleInCell(bunchIndex(), col, row);
}

// Starting bound for the nearest-bubble and nearest-hole searches. They compare with a strict
// less-than, so a candidate at least as far away as the longer screen side is not picked.
jlong screenReachSquared() {
  StaticClass* s = st();
  const jlong m = s->s_screenWidth > s->s_screenHeight ? s->s_screenWidth : s->s_screenHeight;
  return m * m;
}

// cellToPos leaves its answer in the shared s_cellPosX and s_cellPosY as 16.16 fixed point, so it
// must be read before the next call replaces it. The shift by 16 gives whole pixels.
void cellPixel(jint col, jint row, jint* x, jint* y) {
  cGameBoard::cellToPos(bunchIndex(), col, row, true, true);
  *x = jshr(st()->s_cellPosX, 16);
  *y = jshr(st()->s_cellPosY, 16);
}

void originPixel(jint* x, jint* y) {
  cGame_CBubbleBunch* c = cGameBoard::bunch(bunchIndex());
  *x = c ? jshr(c->m_x, 16) : 0;
  *y = c ? jshr(c->m_y, 16) : 0;
}

jlong squaredDistance(jint x0, jint y0, jint x1, jint y1) {
  // Widened to 64 bits before subtracting, so neither the differences nor the sum of squares can
  // overflow 32-bit arithmetic.
  const jlong dx = (jlong)x1 - x0, dy = (jlong)y1 - y0;
  return dx * dx + dy * dy;
}

bool poppingNow(const Bubble* b) { return b->m_flags & BUBBLE_FLAG_POPPING; }

void setAnim(jint anim, jint state, jboolean restart) {
  cActor::setAnim(st()->s_bossActor, anim, state, restart);
}

void placeActor(jint x, jint y) {
  cActor* a = st()->s_bossActor;
  if (a) {
    a->m_x = x;
    a->m_y = y;
  }
}

void playRepairSound() {
  if (st()->s_soundOn) cGameSounds::playSound(kSoundRepair, 1);
}

// ---- the search queue ----

jint queueFind(ObjectArray* q, Bubble* b) {
  for (jint i = 0; i < st()->s_bossType1QueueLength; ++i) {
    if ((*q)[i] == b) return i;
  }
  return -1;
}

void queueRemoveAt(ObjectArray* q, jint i) {
  for (jint k = i; k + 1 < st()->s_bossType1QueueLength; ++k) (*q)[k] = (*q)[k + 1];
  // After the shift the last slot still holds a duplicate, so it is cleared as the length shrinks.
  if (st()->s_bossType1QueueLength > 0) (*q)[--st()->s_bossType1QueueLength] = nullptr;
}

// Queues b at distance with parent; a queued entry at least as short is kept.
void queuePut(ObjectArray* q, Bubble* b, jint distance, Bubble* parent) {
  const jint at = queueFind(q, b);
  if (at >= 0) {
    // Keeping the entry also keeps its parent. A longer route must not replace m_pathParent,
    // because the finished path is read back through those links.
    if (b->m_pathDistance <= distance) return;
    queueRemoveAt(q, at);
  }
  if (st()->s_bossType1QueueLength >= q->m_length) {
    logMessage("boss: the walker's path queue is full");
    return;
  }
  b->m_pathParent = parent;
  b->m_pathDistance = distance;
  // Stops at the first entry that is not shorter, which puts b ahead of its equals. With queued
  // distances 1, 2, 2 and a new distance of 2, pos ends at 1 and both older entries move back.
  jint pos = 0;
  while (pos < st()->s_bossType1QueueLength && static_cast<Bubble*>((*q)[pos])->m_pathDistance < distance) ++pos;
  for (jint k = st()->s_bossType1QueueLength; k > pos; --k) (*q)[k] = (*q)[k - 1];
  (*q)[pos] = b;
  ++st()->s_bossType1QueueLength;
}

// Call this after a path search: it picks the cell to walk to from the new path and starts that
// step at zero progress, so movement left from an earlier plan is not carried over.
void stepTowardsNext() {
  cGameBosses::findPreviousPathBubble();
  st()->s_cellWalkProgress = 0;
}

void hudAlert(jboolean on) { cGameSceneActors::setHudMarkerAnims(on); }

Bubble* anchorBubble() { return bubbleAt(st()->s_bossType1AnchorCol, st()->s_bossType1AnchorRow); }

// Puts the boss at a polar offset from the anchor, with the angle in degrees. Screen y grows
// downwards, so 90 is straight below the anchor.
void positionOnLine(Bubble* anchor, jint angle, jint radius) {
  placeActor(cGameMath::addCos(anchor->m_px, radius, angle),
             cGameMath::addSin(anchor->m_py, radius, angle));
}

// Swing offset in degrees, between about -10 and 10. The timer counts as degrees: 0 gives
// cos256(64), a quarter turn, so the swing starts at 0, and 90 gives cos256(0), the full 10. The
// timer gains 256 per second while swinging, so one cycle takes about 1.4 seconds.
jint wobble() {
  const jint t = st()->s_bossType1Timer;
  return 10 * cGameMath::cos256(64 - t * 256 / 360) / 256;
}

void updateKnocked() {
  StaticClass* s = st();
  cActor* a = s->s_bossActor;
  Bubble* anchor = nullptr;
  // From phase 1 on the anchor is looked up again by its cell every frame, so losing that bubble
  // is noticed at once and ends the fight whatever hit points remain. Phase 0 needs no anchor yet.
  if (s->s_bossType1SubState >= 1) {
    anchor = anchorBubble();
    if (!anchor || !a) {
      cGameBosses::setBossType1State(BOSS_STATE_DEFEATED);
      return;
    }
  }
  const jint dt = s->s_frameMs;
  switch (s->s_bossType1SubState) {
    case 0:
      // Waits until the board has settled. The anchor picked when the boss was knocked off may
      // have popped or dropped since then, so it is chosen again here.
      if (!s->s_looseBubbleSeen && !s->s_bubblesPopping) {
        s->s_bossType1SubState = 1;
        setAnim(kAnimKnocked, ACTOR_STATE_LOOP, 1);
        st()->s_bossType1Timer = 0;
        cGameBosses::findBossType1Anchor();
        st()->s_bossType1LineProgress = 0;
      }
      break;
    case 1:
      if (a->m_y < anchor->m_py) {
        // Falls at 140 pixels per second, computed in 1/256 pixel and rounded by the 128. With dt
        // = 50 this is 1792 + 128 = 1920, shifted down to 7 pixels. A boss already level with or
        // below the anchor skips the fall.
        a->m_y += jshr(140 * 256 * dt / 1000 + 128, 8);
      } else {
        s->s_bossType1SubState = 2;
      }
      break;
    case 2:
      // Progress runs from 0 to 256 while the line travels from the boss to the anchor;
      // paintBossLine draws that fraction of it.
      s->s_bossType1LineProgress += dt * s->s_bossType1LineSpeed2 / 1000;
      if (s->s_bossType1LineProgress > 256) {
        s->s_bossType1SubState = 3;
        s->s_bossType1LineProgress = 0;
        // Converts the 256-step circle to degrees: a result of 64 becomes 90.
        jint angle = cGameMath::lerp(0, 360,
                                     cGameMath::atan256(a->m_x - anchor->m_px, a->m_y - anchor->m_py),
                                     256);
        // The angle of the boss as seen from the anchor: atan256 of the anchor-to-boss vector.
        if (angle < 0) angle += 360;
        // Together with the test above this keeps the angle within 0 to 359 before it becomes the
        // start of the swing.
        if (angle >= 360) angle -= 360;
        s->s_bossType1LineAngle = angle;
        const jlong d2 = squaredDistance(a->m_x, a->m_y, anchor->m_px, anchor->m_py);
        // The squared distance is 64 bits wide but is passed on as a jint, so it is capped at the
        // largest jint before narrowing.
        s->s_bossType1LineLength = cGameMath::sqrtFixed(d2 > 0x7FFFFFFF ? 0x7FFFFFFF : (jint)d2);
      }
      break;
    // The line turns from the angle at which it caught towards straight down and grows by 80, with
    // the wobble added on top. The phase lasts until progress passes 512, two of the 256-unit
    // spans used for interpolation.
    case 3: {
      s->s_bossType1LineProgress += dt * s->s_bossType1LineSpeed3 / 1000;
      s->s_bossType1Timer += 256 * dt / 1000;
      const jint p = s->s_bossType1LineProgress;
      const jint angle = cGameMath::lerp(s->s_bossType1LineAngle, 90, p, 256) + wobble();
      const jint radius =
          cGameMath::lerp(s->s_bossType1LineLength, s->s_bossType1LineLength + 80, p, 256);
      positionOnLine(anchor, angle, radius);
      if (p > 512) {
        // Stores the end values of the swing, because phase 4 measures from the saved length and
        // angle. The timer is not reset, so the wobble goes on without a jump.
        s->s_bossType1LineLength += 80;
        s->s_bossType1LineAngle = 90;
        s->s_bossType1SubState = 4;
        s->s_bossType1LineProgress = 0;
      }
      break;
    }
    // Shortens the line from its full length to 0 at a fixed mean angle, which pulls the boss up
    // onto the anchor bubble.
    case 4: {
      s->s_bossType1LineProgress += dt * s->s_bossType1LineSpeed4 / 1000;
      s->s_bossType1Timer += 256 * dt / 1000;
      const jint p = s->s_bossType1LineProgress;
      const jint angle = s->s_bossType1LineAngle + wobble();
      positionOnLine(anchor, angle, cGameMath::lerp(s->s_bossType1LineLength, 0, p, 256));
      if (p > 256) {
        // Setting both cells to the anchor's leaves no step pending, so the next
        // walkActorBetweenCells simply places the boss on that bubble.
        s->s_bossType1Col = s->s_bossType1PrevCol = anchor->m_col;
        s->s_bossType1Row = s->s_bossType1PrevRow = anchor->m_row;
        s->s_bossType1Hit = 0;
        cGameBosses::setBossType1State(kStand);
      }
      break;
    }
    default:
      break;
  }
}

// Fills the hole beside the cell the boss stands on, in the direction saved by
// planBossType1Repair. Nothing happens if the direction is out of range, the cell is not part of
// the remembered shape, the bubble underfoot is gone or the hole has been filled meanwhile.
void repairHole() {
  StaticClass* s = st();
  // Must come before the map is read, so that the new bubble gets a colour from the updated map.
  cGameBosses::recolourBossType1Map();
  s = st();
  const jint d = s->s_bossType1FillDir;
  if (d < 0 || d >= 6) return;
  const jint col = s->s_bossType1Col + kHexDx[d], row = s->s_bossType1Row + kHexDy[d];
  const jint colour = cGameBosses::bossType1MapAt(col, row);
  Bubble* here = bubbleAt(s->s_bossType1Col, s->s_bossType1Row);
  if (colour < 0 || !here || bubbleAt(col, row)) return;
  Bubble* b = cGameBoard::allocBubble();
  if (!b) {
    logMessage("boss: no free bubble for the walker's repair");
    return;
  }
  b->m_kind = colour;
  cGameBoard::attachShotBeside(b, here, d);
  playRepairSound();
}

}  // namespace

// The wheel must already be on the board, because the map is copied from its bubbles here. The
// queue is created once and reused by each path search.
void cGameBosses::initBossType1() {
  StaticClass* s = st();
  s->s_bossType1PathStart = s->s_bossType1PathEnd = s->s_bossType1PathBubble = nullptr;
  cActor::releaseAndClear(s->s_bossActor);
  cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_BOSS_WALKER), 0, 0, 0, kAnimStand,
                                400, ACTOR_STATE_LOOP, 1, 0);
  st()->s_bossActor = a;
  ObjectArray* q = newObjectArray(0, kQueueSize);
  st()->s_bossType1Queue = q;
  st()->s_bossType1QueueLength = 0;
  initBossType1Map();
  s = st();
  s->s_bossType1Hit = 0;
  // The actor was just spawned with the standing animation, so it needs setting again only when
  // the state was a different one.
  if (s->s_bossState != kStand) {
    s->s_bossState = kStand;
    setAnim(kAnimStand, ACTOR_STATE_LOOP, 0);
  }
  s->s_bossHitPoints = 3;
  cGameHud::showHudMarkers(3);
}

void cGameBosses::initBossType1Map() {
  StaticClass* s = st();
  // Everything is reset before the search for the wheel. If none is found, the index stays -1 and
  // the map null, and the other methods test for those values.
  s->s_bossType1Bunch = -1;
  s->s_bossType1Col = s->s_bossType1Row = s->s_bossType1PrevCol = s->s_bossType1PrevRow = 0;
  s->s_bossType1DestCol = s->s_bossType1DestRow = 0;
  s->s_bossType1GoalCol = s->s_bossType1GoalRow = 0;
  s->s_cellWalkProgress = 0;
  s->s_bossType1Map = nullptr;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    if (c && c->m_active && c->m_type == 8 && c->m_anchor) {
      s->s_bossType1Bunch = i;
      break;
    }
  }
  cGame_CBubbleBunch* c = cGameBoard::bunch(s->s_bossType1Bunch);
  if (!c) {
    logMessage("boss: the walker finds no spun wheel (cluster of type 8) to walk on; it stays idle");
    return;
  }
  // The bounds start at 0, so the box always includes cell (0, 0) and the minimums are never
  // positive. Columns -3 to 2 give w = 6.
  jint minCol = 0, maxCol = 0, minRow = 0, maxRow = 0;
  for (jint k = 0; k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (!b) continue;
    if (b->m_col < minCol) minCol = b->m_col;
    if (b->m_col > maxCol) maxCol = b->m_col;
    if (b->m_row < minRow) minRow = b->m_row;
    if (b->m_row > maxRow) maxRow = b->m_row;
  }
  const jint w = maxCol - minCol + 1, h = maxRow - minRow + 1;
  ObjectArray* map = newObjectArray(0, w);
  if (!map) return;
  st()->s_bossType1Map = map;
  for (jint x = 0; x < w; ++x) {
    IntArray* column = newIntArray(h);
    if (!column) return;
    // -1 marks a cell that was empty at the start, and such cells are not repaired.
    for (jint y = 0; y < h; ++y) (*column)[y] = -1;
    (*st()->s_bossType1Map)[x] = column;
  }
  s = st();
  // Offsets that turn cell coordinates into array indexes. With minCol = -3 the offset is 3, so
  // column -3 is index 0 and column 2 is index 5.
  s->s_bossType1MapCol0 = -minCol;
  s->s_bossType1MapRow0 = -minRow;
  c = cGameBoard::bunch(s->s_bossType1Bunch);
  for (jint k = 0; c && k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    if (!b) continue;
    IntArray* column = static_cast<IntArray*>((*s->s_bossType1Map)[b->m_col + s->s_bossType1MapCol0]);
    if (column) (*column)[b->m_row + s->s_bossType1MapRow0] = b->m_kind;
  }
}

// Takes cell coordinates, which may be negative. It gives -1 both outside the box and for cells
// that were not part of the shape, so a single sign test covers both.
jint cGameBosses::bossType1MapAt(jint col, jint row) {
  StaticClass* s = st();
  ObjectArray* map = s->s_bossType1Map;
  const jint x = col + s->s_bossType1MapCol0, y = row + s->s_bossType1MapRow0;
  if (!map || x < 0 || x >= map->m_length) return -1;
  IntArray* column = static_cast<IntArray*>((*map)[x]);
  if (!column || y < 0 || y >= column->m_length) return -1;
  return (*column)[y];
}

// Builds a bit mask of the colours 0 to 6 in the map. Colours 1 and 4 give 2 + 16 = 18; empty
// cells and other kinds are left out.
void cGameBosses::collectBossType1MapColours() {
  StaticClass* s = st();
  jint mask = 0;
  ObjectArray* map = s->s_bossType1Map;
  for (jint x = 0; map && x < map->m_length; ++x) {
    IntArray* column = static_cast<IntArray*>((*map)[x]);
    for (jint y = 0; column && y < column->m_length; ++y) {
      const jint v = (*column)[y];
      if (v >= 0 && v < 7) mask |= 1 << v;
    }
  }
  s->s_bossType1MapColours = mask;
}

void cGameBosses::replaceBossType1MapColour(jint oldColour, jint newColour) {
  ObjectArray* map = st()->s_bossType1Map;
  for (jint x = 0; map && x < map->m_length; ++x) {
    IntArray* column = static_cast<IntArray*>((*map)[x]);
    for (jint y = 0; column && y < column->m_length; ++y) {
      if ((*column)[y] == oldColour) (*column)[y] = newColour;
    }
  }
}

// Replaces map colours that are missing from s_colourMask. If the map holds 1 and 4 (mask 18) and
// s_colourMask is 16, every cell of colour 1 gets the same newly drawn colour. This alters the
// remembered map, not the bubbles on the board.
void cGameBosses::recolourBossType1Map() {
  collectBossType1MapColours();
  for (jint c = 0; c < 7; ++c) {
    StaticClass* s = st();
    if (!(s->s_bossType1MapColours & (1 << c)) || (s->s_colourMask & (1 << c))) continue;
    replaceBossType1MapColour(c, cGameNextColour::randomColourFromMask());
  }
}

// Moves the boss from its current cell towards the next one and may cross several cells in one
// call, up to eight. Frame time is added once, on the first pass when consume is set, and what
// exceeds a cell is carried into the next.
void cGameBosses::walkActorBetweenCells(jboolean consume) {
  StaticClass* s = st();
  for (jint guard = 0; guard < 8; ++guard) {
    Bubble* a = bubbleAt(s->s_bossType1Col, s->s_bossType1Row);
    // Despite the name, the Prev cell is the one being walked to. The boss stands still when it
    // equals the current cell.
    Bubble* b = bubbleAt(s->s_bossType1PrevCol, s->s_bossType1PrevRow);
    // No step is pending, or the target bubble has vanished. The step is dropped and the boss
    // snaps to the bubble of its current cell.
    if (!b || (s->s_bossType1PrevCol == s->s_bossType1Col &&
               s->s_bossType1PrevRow == s->s_bossType1Row)) {
      s->s_bossType1PrevCol = s->s_bossType1Col;
      s->s_bossType1PrevRow = s->s_bossType1Row;
      if (a) placeActor(a->m_px, a->m_py);
      return;
    }
    if (consume) {
      // 256 units make one cell, so s_cellWalkSpeed is in 1/256 cell per second.
      s->s_cellWalkProgress += s->s_frameMs * s->s_cellWalkSpeed / 1000;
      consume = 0;
    }
    jint leftover = 0;
    if (s->s_cellWalkProgress > 256) {
      // With progress 200 and a gain of 120 the total is 320: the boss arrives at 256 and starts
      // the next cell at 64, so its speed does not depend on the frame rate at cell borders.
      leftover = s->s_cellWalkProgress - 256;
      s->s_cellWalkProgress = 256;
    }
    const jint p = s->s_cellWalkProgress;
    if (a) {
      placeActor(a->m_px + jshr((b->m_px - a->m_px) * p + 128, 8),
                 a->m_py + jshr((b->m_py - a->m_py) * p + 128, 8));
    } else {
      placeActor(b->m_px, b->m_py);
    }
    if (p < 256) return;
    s->s_cellWalkProgress = leftover;
    s->s_bossType1Col = b->m_col;
    s->s_bossType1Row = b->m_row;
    // While finishing a step no further cell is chosen. Both cells are then equal, which
    // updateBossType1 reads as arrived before it enters s_bossType1NextState.
    if (s->s_bossState != kFinishStep) findPreviousPathBubble();
    s = st();
    if (leftover == 0) return;
  }
}

// Finds the cell that follows the current one on the path. Parent links lead from the destination
// back to the start, so it walks back until a bubble's parent is the current cell. On a path A, B,
// C with the boss at A, it starts at C, moves to B, sees parent A and picks B. At the destination,
// or without a path, both cells stay equal and the boss stops.
void cGameBosses::findPreviousPathBubble() {
  StaticClass* s = st();
  s->s_bossType1PrevCol = s->s_bossType1Col;
  s->s_bossType1PrevRow = s->s_bossType1Row;
  Bubble* b = s->s_bossType1PathBubble;
  // The step limit ends the walk even if the parent links should form a loop.
  for (jint steps = 0; b && steps < kMaxPathSteps; ++steps) {
    Bubble* parent = b->m_pathParent;
    if (!parent) return;
    if (parent->m_col == s->s_bossType1Col && parent->m_row == s->s_bossType1Row &&
        parent->m_bunch == b->m_bunch) {
      s->s_bossType1PrevCol = b->m_col;
      s->s_bossType1PrevRow = b->m_row;
      return;
    }
    b = parent;
  }
}

// Shortest-path search over touching bubbles, where each step costs 1. On success
// s_bossType1PathBubble is the destination, with parent links back to the start; if there is no
// route or no start bubble it is null.
void cGameBosses::findBossType1Path(jint bunch, jint fromCol, jint fromRow, jint toCol,
                                    jint toRow) {
  StaticClass* s = st();
  // Visited marks are flags on the bubbles themselves, so marks left by an earlier search would
  // block cells in this one.
  cGameBoard::clearVisitMarks();
  ObjectArray* q = s->s_bossType1Queue;
  s->s_bossType1DestCol = toCol;
  s->s_bossType1DestRow = toRow;
  s->s_bossType1PathStart = cGameBoard::findBubbleInCell(bunch, fromCol, fromRow);
  s->s_bossType1PathEnd = cGameBoard::findBubbleInCell(bunch, toCol, toRow);
  s->s_bossType1PathBubble = nullptr;
  if (!q) return;
  for (jint i = 0; i < st()->s_bossType1QueueLength; ++i) (*q)[i] = nullptr;
  st()->s_bossType1QueueLength = 0;
  Bubble* start = s->s_bossType1PathStart;
  if (!start) return;
  queuePut(q, start, 0, nullptr);
  start->m_flags |= BUBBLE_FLAG_VISITED;
  while (st()->s_bossType1QueueLength > 0) {
    Bubble* b = static_cast<Bubble*>((*q)[0]);
    queueRemoveAt(q, 0);
    s->s_bossType1PathBubble = b;
    b->m_flags |= BUBBLE_FLAG_VISITED;
    if (b->m_col == toCol && b->m_row == toRow) return;
    for (jint d = 0; d < 6; ++d) {
      Bubble* n = b->neighbour(d);
      // A popping bubble will soon be gone, so no route may lead across it. Bubbles touching from
      // other clusters are left out too.
      if (!n || n->m_bunch != bunch || (n->m_flags & BUBBLE_FLAG_VISITED) || poppingNow(n)) continue;
      queuePut(q, n, b->m_pathDistance + 1, b);
    }
  }
  s->s_bossType1PathBubble = nullptr;
}

// Goes round the six cells next to the given one and returns the bubble nearest the cluster's
// origin, ignoring popping ones. It also sets s_bossType1NeighbourDir, which keeps its old value
// when nothing is found.
Bubble* cGameBosses::findNearestNeighbourBubble(jint bunch, jint col, jint row) {
  StaticClass* s = st();
  cGame_CBubbleBunch* c = cGameBoard::bunch(bunch);
  if (!c) return nullptr;
  const jint ox = jshr(c->m_x, 16), oy = jshr(c->m_y, 16);
  jlong best = screenReachSquared();
  Bubble* found = nullptr;
  jint x = col + 1, y = row;
  for (jint i = 0; i < 6; ++i) {
    Bubble* b = cGameBoard::findBubbleInCell(bunch, x, y);
    if (b && !poppingNow(b)) {
      cGameBoard::cellToPos(bunch, x, y, true, true);
      const jlong d = squaredDistance(ox, oy, jshr(st()->s_cellPosX, 16), jshr(st()->s_cellPosY, 16));
      if (d < best) {
        best = d;
        found = b;
        // The neighbour lies in direction i from the cell, so the way back from the bubble to the
        // cell is the opposite one: i = 1 gives 4. repairHole needs this direction.
        s->s_bossType1NeighbourDir = (i + 3) % 6;
      }
    }
    // Walks the ring: two directions further on from i leads from neighbour i to neighbour i + 1.
    const jint step = (i + 2) % 6;
    x += kHexDx[step];
    y += kHexDy[step];
  }
  return found;
}

// Picks the hole to repair: a cell of the remembered shape that is empty now and has a bubble
// beside it to stand on. Goal (0, 0) means there is none, and updateBossType1 tests for exactly
// that.
void cGameBosses::findFreeCellNearBunchOrigin() {
  StaticClass* s = st();
  s->s_bossType1GoalCol = s->s_bossType1GoalRow = 0;
  ObjectArray* map = s->s_bossType1Map;
  if (!map || bunchIndex() < 0) return;
  jint ox = 0, oy = 0;
  originPixel(&ox, &oy);
  jlong best = screenReachSquared();
  jint goalY = 0;
  // Each probe below overwrites the shared direction, so it is saved here and restored at the end.
  const jint savedDir = s->s_bossType1NeighbourDir;
  for (jint x = 0; x < map->m_length; ++x) {
    IntArray* column = static_cast<IntArray*>((*st()->s_bossType1Map)[x]);
    for (jint y = 0; column && y < column->m_length; ++y) {
      if ((*column)[y] < 0) continue;
      const jint col = x - st()->s_bossType1MapCol0, row = y - st()->s_bossType1MapRow0;
      if (bubbleAt(col, row) || !findNearestNeighbourBubble(bunchIndex(), col, row)) continue;
      jint px = 0, py = 0;
      cellPixel(col, row, &px, &py);
      const jlong d = squaredDistance(ox, oy, px, py);
      // A clearly nearer hole wins outright; among near ties the one higher on the screen wins.
      // With best = 10000, a distance below 4816 wins, while from 4816 up to 15183 the smaller y
      // decides.
      if (d < best - kNearTie || (d < best + kNearTie && py < goalY)) {
        best = d;
        goalY = py;
        st()->s_bossType1GoalCol = col;
        st()->s_bossType1GoalRow = row;
      }
    }
  }
  st()->s_bossType1NeighbourDir = savedDir;
}

void cGameBosses::planBossType1Climb() {
  StaticClass* s = st();
  cGame_CBubbleBunch* c = cGameBoard::bunch(bunchIndex());
  Bubble* top = nullptr;
  for (jint k = 0; c && k < c->m_count; ++k) {
    Bubble* b = c->bubbleAt(k);
    // The smallest y is the topmost bubble; on equal height the later one in the list is taken.
    if (b && (!top || b->m_py <= top->m_py)) top = b;
  }
  if (!top) return;
  findBossType1Path(bunchIndex(), s->s_bossType1Col, s->s_bossType1Row, top->m_col, top->m_row);
  stepTowardsNext();
}

// Uses the goal cell set by findFreeCellNearBunchOrigin. It returns 0 if that hole no longer has a
// usable neighbour, and the caller goes back to standing.
jboolean cGameBosses::planBossType1Repair() {
  StaticClass* s = st();
  Bubble* b = findNearestNeighbourBubble(bunchIndex(), s->s_bossType1GoalCol, s->s_bossType1GoalRow);
  if (!b) return 0;
  s = st();
  // Copied because later neighbour searches overwrite s_bossType1NeighbourDir before the boss
  // arrives and repairs.
  s->s_bossType1FillDir = s->s_bossType1NeighbourDir;
  findBossType1Path(bunchIndex(), s->s_bossType1Col, s->s_bossType1Row, b->m_col, b->m_row);
  stepTowardsNext();
  return 1;
}

// Chooses the bubble nearest the boss that is not popping, and stores its cell rather than a
// pointer, so anchorBubble can tell when it has gone. If none qualifies, the cell stays (0, 0).
void cGameBosses::findBossType1Anchor() {
  StaticClass* s = st();
  s->s_bossType1AnchorCol = s->s_bossType1AnchorRow = 0;
  cGame_CBubbleBunch* c = cGameBoard::bunch(bunchIndex());
  cActor* a = s->s_bossActor;
  if (!c || !a) return;
  jlong best = screenReachSquared();
  for (jint k = c->m_count - 1; k >= 0; --k) {
    Bubble* b = c->bubbleAt(k);
    if (!b || poppingNow(b)) continue;
    const jlong d = squaredDistance(a->m_x, a->m_y, b->m_px, b->m_py);
    if (d < best) {
      best = d;
      s->s_bossType1AnchorCol = b->m_col;
      s->s_bossType1AnchorRow = b->m_row;
    }
  }
}

void cGameBosses::setBossType1State(jint state) {
  StaticClass* s = st();
  // Runs even when the state does not change, so any call for a state other than knocked off ends
  // the blinking.
  if (state != kKnocked) s->s_bossType1Hit = 0;
  // Asking for the current state again does not restart its animation or timer.
  if (s->s_bossState == state) return;
  s->s_bossState = state;
  switch (state) {
    case kStand:
      hudAlert(0);
      setAnim(kAnimStand, ACTOR_STATE_LOOP, 0);
      break;
    case kClimb:
      planBossType1Climb();
      s = st();
      // Already at the top, or no route: the plan left no step to take, so it returns to standing
      // instead of walking on the spot.
      if (s->s_bossType1PrevCol != s->s_bossType1Col || s->s_bossType1PrevRow != s->s_bossType1Row) {
        setAnim(kAnimWalk, ACTOR_STATE_LOOP, 0);
      } else {
        setBossType1State(kStand);
      }
      break;
    case kToRepair:
      setAnim(kAnimWalk, ACTOR_STATE_LOOP, 0);
      if (!planBossType1Repair()) setBossType1State(kStand);
      break;
    case kRepair:
      setAnim(kAnimRepair, ACTOR_STATE_LOOP, 0);
      st()->s_bossType1Timer = 0;
      break;
    case kKnocked:
      hudAlert(1);
      s->s_bossType1SubState = 0;
      setAnim(kAnimKnocked, ACTOR_STATE_LOOP, 1);
      st()->s_bossType1Timer = 0;
      findBossType1Anchor();
      break;
    case BOSS_STATE_DEFEATED: {
      cGameHud::showHudMarkers(0);
      hudAlert(0);
      // The position is read before the release, so the defeat animation appears where the old
      // actor was.
      cActor* old = s->s_bossActor;
      const jint x = old ? old->m_x : 0, y = old ? old->m_y : 0;
      cActor::release(old);
      st()->s_bossActor = nullptr;
      cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_BOSS_WALKER), 0, x, y,
                                    kAnimDefeat, 1100, ACTOR_STATE_ONCE, 1, EVENT_BOSS_LEVEL_WON);
      st()->s_bossActor = a;
      if (!a) cGameEvents::pushEvent(EVENT_BOSS_LEVEL_WON);  // no actor to carry the end event
      playRepairSound();
      break;
    }
    default:
      break;
  }
}

void cGameBosses::updateBossType1() {
  StaticClass* s = st();
  cActor* a = s->s_bossActor;
  if (a) {
    if (s->s_bossType1Hit) {
      blinkBoss();
    } else {
      a->m_palette = 0;
    }
  }
  // Handled before the wheel test, so a defeat event takes effect even without a wheel.
  if (cGameEvents::takeEvent(EVENT_BOSS_DEFEAT)) setBossType1State(BOSS_STATE_DEFEATED);
  s = st();
  if (bunchIndex() < 0) return;  // no wheel: it stays where it is
  const jint state = s->s_bossState;
  // The bubble it stood on is gone. This knocks the boss off like a shot does, without costing a
  // hit point.
  if (state != kKnocked && state != BOSS_STATE_DEFEATED &&
      !bubbleAt(s->s_bossType1Col, s->s_bossType1Row)) {
    setBossType1State(kKnocked);
  }
  s = st();
  // Moves before the state is examined, so the walking flag below reflects this frame's arrival.
  if (s->s_bossState >= kStand && s->s_bossState <= kFinishStep) walkActorBetweenCells(1);
  s = st();
  const bool walking =
      s->s_bossType1PrevCol != s->s_bossType1Col || s->s_bossType1PrevRow != s->s_bossType1Row;
  switch (s->s_bossState) {
    case kStand:
      findFreeCellNearBunchOrigin();
      s = st();
      if (s->s_bossType1GoalCol != 0 || s->s_bossType1GoalRow != 0) {
        if (!s->s_looseBubbleSeen && !s->s_bubblesPopping) {
          // Set directly, not through setBossType1State: finishing a step has no entry action. The
          // repair is planned in a later frame, once the boss rests on a cell.
          s->s_bossState = kFinishStep;
          s->s_bossType1NextState = kToRepair;
          s->s_bossType1Hit = 0;
        }
      } else {
        setBossType1State(kClimb);
      }
      break;
    case kClimb:
      if (walking) {
        // Popping may break the planned route. The boss completes the current step and then
        // stands, where holes are looked for again.
        if (s->s_bubblesPopping) {
          s->s_bossState = kFinishStep;
          s->s_bossType1NextState = kStand;
        }
      } else {
        setBossType1State(kStand);
      }
      break;
    case kToRepair:
      if (s->s_bubblesPopping) {
        // Drops the repair plan at once; standing will choose a new hole when the board has
        // settled.
        setBossType1State(kStand);
      } else if (!walking) {
        setBossType1State(kRepair);
      }
      break;
    case kRepair:
      s->s_bossType1Timer += s->s_frameMs;
      if (s->s_bossType1Timer > 500) {
        repairHole();
        setBossType1State(kStand);
      }
      break;
    case kFinishStep:
      if (!walking) setBossType1State(s->s_bossType1NextState);
      break;
    case kKnocked:
      updateKnocked();
      break;
    default:
      break;
  }
}

// Returns 1 only for the hit that defeats the boss. The first shot just knocks it off and later
// ones cost a point each while it hangs, so with 3 points it takes three such hits.
jboolean cGameBosses::hitBossType1() {
  StaticClass* s = st();
  if (s->s_bossState == kKnocked) {
    hudAlert(0);
    s = st();
    s->s_bossHitPoints -= 1;
    cGameHud::showHudMarkers(s->s_bossHitPoints);
    if (st()->s_bossHitPoints <= 0) {
      setBossType1State(BOSS_STATE_DEFEATED);
      return 1;
    }
    // Makes the boss blink and isBossType1Hittable return false until it is back on the wheel.
    st()->s_bossType1Hit = 1;
    return 0;
  }
  if (s->s_bossState != BOSS_STATE_DEFEATED) setBossType1State(kKnocked);
  return 0;
}

jboolean cGameBosses::isBossType1Hittable() { return st()->s_bossType1Hit == 0; }

void cGameBosses::paintBossLine() {
  StaticClass* s = st();
  cActor* a = s->s_bossActor;
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (s->s_bossType != BOSS_TYPE_1 || s->s_bossState != kKnocked || !a || !g) return;
  Bubble* anchor = anchorBubble();
  if (!anchor) return;
  jint x2 = anchor->m_px, y2 = anchor->m_py;
  if (s->s_bossType1SubState == 2) {
    const jint p = s->s_bossType1LineProgress;
    // The line grows out from the boss: at p = 128 its end is halfway to the anchor. In phases 3
    // and 4 the full line is drawn.
    x2 = a->m_x - cGameMath::lerp(0, a->m_x - anchor->m_px, p, 256);
    y2 = a->m_y - cGameMath::lerp(0, a->m_y - anchor->m_py, p, 256);
  } else if (s->s_bossType1SubState < 2) {
    return;
  }
  g->setColor(0xFFFFFF);
  g->drawLine(a->m_x, a->m_y, x2, y2);
  // A second line one pixel up and to the left makes the rope look thicker.
  g->drawLine(a->m_x - 1, a->m_y - 1, x2 - 1, y2 - 1);
}
