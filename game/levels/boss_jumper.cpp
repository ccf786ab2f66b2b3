// The jumper (boss types 2 and 5; type 5 plays animations 16 higher): it lives on the heap of
// cluster 0 (a type-12 cluster), which it sees as 48 half-cell columns with a top each. It walks
// one column per 500 ms, jumps to a flat run of five columns when its ground changes or its way
// ends, and every landing sinks the heap one row towards the launcher. After a turn with nowhere
// to jump it drops a bar of four bubbles onto the low ground beside it. Three hits, or the ground
// taken from under its feet, defeat it. Hits and the round end that come while it is in the air
// wait for the landing.
//
// States: 0 idle (2000 ms), 1 walking, 2 crouching, 3 in the air (1000 ms), 4 landing, 5 falling
// (250 ms), 6 special attack, 1000 hit, 1001 defeated, 1002 round end.
//
// A bubble column outside the table of 48 is not recorded (logged when the table is made), and a
// column read outside it is empty. The boss never stands on a column without ground: on an empty
// column it stands on the other column under its feet, and with both empty it keeps its place.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/levels/boss.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

StaticClass* st() { return getStatics(); }

constexpr jint kColumns = 48;
// The sentinel lies below the real rows, so an empty column loses each "higher than" test and
// counts as lower than the boss's row without a special case. Code that looks for the lowest
// ground must skip it explicitly.
constexpr jint kEmpty = -1000;
constexpr jint kIdle = 0, kWalk = 1, kCrouch = 2, kAir = 3, kLand = 4, kFall = 5, kSpecial = 6;
constexpr jint kSoundJumper = 29;
constexpr jint kHalfColumn16 = 0x128000;  // 18.5 pixels in 16.16

// One row per state: the animation facing right, the one facing left, how it plays, and the event
// put in the actor's m_endEvent. The rows with 69 belong to the states whose update branch waits
// for EVENT_BOSS_RECOVER; idle, walking, air and fall run on s_jumperTimer instead.
struct AnimRow {
  jint state, right, left, actorState, endEvent;
};
constexpr AnimRow kAnims[] = {
    {kIdle, 4, 3, ACTOR_STATE_LOOP, 0},       {kWalk, 6, 5, ACTOR_STATE_LOOP, 0},
    {kCrouch, 10, 7, ACTOR_STATE_ONCE, 69},   {kAir, 11, 8, ACTOR_STATE_ONCE, 0},
    {kLand, 12, 9, ACTOR_STATE_ONCE, 69},     {kFall, 15, 15, ACTOR_STATE_ONCE, 0},
    {kSpecial, 1, 0, ACTOR_STATE_ONCE, 69},   {BOSS_STATE_HIT, 14, 13, ACTOR_STATE_ONCE, 69},
    {BOSS_STATE_DEFEATED, 2, 2, ACTOR_STATE_ONCE, 50}, {BOSS_STATE_ROUND_END, 1, 0, ACTOR_STATE_LOOP, 0},
};

// Looks the state up in kAnims and does nothing for a state without a row. Walking left as the
// alternate boss gives 5 + 16 = 21. For a hit the end event depends on the hit points left, so the
// caller must subtract the hit before calling this.
void playStateAnim(jint state) {
  StaticClass* s = st();
  for (const AnimRow& r : kAnims) {
    if (r.state != state) continue;
    const jint anim = (s->s_jumperDirection > 0 ? r.right : r.left) + s->s_jumperAnimBase;
    cActor* a = s->s_bossActor;
    cActor::setAnim(a, anim, r.actorState, 1);
    if (a) {
      a->m_nextAnim = -1;
      a->m_endEvent = r.endEvent;
      if (state == BOSS_STATE_HIT) a->m_endEvent = s->s_bossHitPoints <= 0 ? 68 : 69;
    }
    return;
  }
}

void playJumperSound() {
  if (st()->s_soundOn) cGameSounds::playSound(kSoundJumper, 1);
}

bool hasGround(jint c) { return cGameBosses::columnTop(c) != kEmpty; }

// The boss on its column: the column's top, or the other column under its feet when that one is
// empty; with no ground under it at all it keeps its place.
void standOnColumn() {
  StaticClass* s = st();
  cActor* a = s->s_bossActor;
  if (!a) return;
  const jint c = s->s_jumperColumn;
  // The x position follows s_jumperColumn even when the height is borrowed from column c - 1. With
  // both columns empty only m_y stays as it was.
  a->m_x = cGameBosses::jumperColumnX(c);
  if (hasGround(c)) {
    a->m_y = cGameBosses::jumperColumnY(c);
  } else if (hasGround(c - 1)) {
    a->m_y = cGameBosses::jumperColumnY(c - 1);
  }
}

// Run on each frame of the air, landing and fall branches: a hit that waits for the ground shows
// as blinking, and without one the palette goes back to 0.
void blinkIfPending() {
  StaticClass* s = st();
  if (s->s_jumperPendingHit) {
    cGameBosses::blinkBoss();
  } else if (s->s_bossActor) {
    s->s_bossActor->m_palette = 0;
  }
}

// After a landing or a fall: a waiting round end or hit, else idle.
void runPendingChecks() {
  StaticClass* s = st();
  if (s->s_jumperPendingRoundEnd) {
    s->s_jumperPendingRoundEnd = 0;
    // setJumperBossState puts off hits and round ends while the state lies between kCrouch and
    // kFall. Leaving that range first makes it act now; otherwise the request would just be marked
    // as pending again. The round end is tested before the hit, so it wins when both wait.
    s->s_bossState = -1;
    cGameBosses::setJumperBossState(BOSS_STATE_ROUND_END);
  } else if (s->s_jumperPendingHit) {
    s->s_jumperPendingHit = 0;
    s->s_bossState = -1;
    cGameBosses::setJumperBossState(BOSS_STATE_HIT);
  } else {
    cGameBosses::setJumperBossState(kIdle);
  }
}

cGame_CBubbleBunch* heap() { return cGameBoard::bunch(st()->s_jumperBunch); }

}  // namespace

// Reads outside the table, or before it exists, give kEmpty. The other methods rely on this when
// they look at neighbours such as c - 1 or c + 8 without a range check of their own.
jint cGameBosses::columnTop(jint c) {
  IntArray* t = st()->s_columnTops;
  if (!t || c < 0 || c >= t->m_length) return kEmpty;
  return (*t)[c];
}

// Columns are 18.5 pixels apart and column 24 lies on the heap's origin. Column 27 gives 3 * 37 =
// 111, halved to 55 pixels right of it.
jint cGameBosses::jumperColumnX(jint c) {
  cGame_CBubbleBunch* h = heap();
  const jint ox = h ? jshr(h->m_x, 16) : 0;
  return ox + jshr((c - 24) * 37, 1);
}

jint cGameBosses::jumperColumnY(jint c) {
  cGame_CBubbleBunch* h = heap();
  const jlong oy = h ? h->m_y : 0;
  // A row is 33 pixels high and higher rows have smaller y: with the origin at 0, a top of 2 gives
  // -66 - 18 = -84. The sum is 64 bits wide because kEmpty * 33 * 65536 is about -2.16 billion,
  // which does not fit in 32 bits.
  const jlong y = (oy - (jlong)columnTop(c) * 33 * 65536) >> 16;
  return static_cast<jint>(y - 18);
}

// Rebuilds the tops from the bubbles of the heap, so it must run again after their rows or columns
// change. The table is made on the first call; if that fails, the method leaves at once and
// columnTop keeps answering kEmpty.
void cGameBosses::computeColumnHeights() {
  StaticClass* s = st();
  const bool first = !s->s_columnTops;
  if (first) {
    IntArray* t = newIntArray(kColumns);
    if (!t) return;
    st()->s_columnTops = t;
  }
  s = st();
  IntArray* t = s->s_columnTops;
  for (jint i = 0; i < t->m_length; ++i) (*t)[i] = kEmpty;
  s->s_columnCentre = t->m_length / 2;
  cGame_CBubbleBunch* h = heap();
  bool outside = false;
  for (jint k = 0; h && k < h->m_count; ++k) {
    Bubble* b = h->bubbleAt(k);
    // Bubbles that are already popping no longer carry the boss, so the ground counts as gone from
    // the moment the pop begins.
    if (!b || b->m_popTimer >= 0 || (b->m_flags & BUBBLE_FLAG_POPPING)) continue;
    // A bubble is two half-cell columns wide. Row 2, column -3 gives 2 - 6 + 24 = 20, so it raises
    // the tops of columns 19 and 20, and the highest row seen in a column wins.
    const jint c = b->m_row + 2 * b->m_col + 24;
    for (jint cc = c - 1; cc <= c; ++cc) {
      if (cc < 0 || cc >= t->m_length) {
        outside = true;
      } else if ((*t)[cc] < b->m_row) {
        (*t)[cc] = b->m_row;
      }
    }
  }
  if (outside && first) logMessage("boss: the jumper's heap reaches past its %d columns", kColumns);
  // The range in which the boss looks for ground is 10 to 35 with the parity clear and 9 to 34
  // with it set. It moves by one column along with the renumbering in shiftBunchDownOneRow, so it
  // keeps its place on the screen.
  s->s_columnMin = 24 - 12 - (s->s_climbShiftParity ? 3 : 2);
  s->s_columnMax = 24 + 10 + (s->s_climbShiftParity ? 0 : 1);
}

void cGameBosses::initJumperBoss() {
  StaticClass* s = st();
  s->s_jumperAnimBase = s->s_bossType == BOSS_JUMPER_ALT ? 16 : 0;
  cActor::releaseAndClear(s->s_bossActor);
  cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(SPRITE_BOSS_JUMPER), 0, 0, 0,
                                4 + s->s_jumperAnimBase, 400, ACTOR_STATE_LOOP, 1, 0);
  s = st();
  s->s_bossActor = a;
  // The cluster index and the parity must be set before computeColumnHeights, which reads the heap
  // through the one and derives the column limits from the other. The boss's start column and row
  // are taken from its results.
  s->s_jumperBunch = 0;
  s->s_climbShiftParity = 0;
  computeColumnHeights();
  s = st();
  s->s_jumperColumn = s->s_columnCentre;
  s->s_jumperRow = columnTop(s->s_columnCentre);
  s->s_jumperDirection = 1;
  s->s_jumperTurns = 0;
  s->s_jumperPendingHit = s->s_jumperPendingRoundEnd = s->s_jumperPendingSpecial = 0;
  s->s_jumperTimer = 0;
  s->s_bossState = kIdle;
  s->s_bossHitPoints = 3;
  // With a limit of 1, the first turn without a jump in decideJumperWalk already leads to the
  // special attack.
  s->s_jumperMaxTurns = 1;
  cGame_CBubbleBunch* h = heap();
  if (!h || h->m_type != 12 || h->m_count == 0) {
    logMessage("boss: the jumper finds no heap (cluster 0 of type 12) to stand on; it stays idle");
  }
  standOnColumn();
  cGameHud::showHudMarkers(3);
}

// Lowers the heap by one row while its bubbles keep their x. In this grid a row less means half a
// cell to the left, so the origin moves half a cell right. On the next call the column goes up by
// one and the origin moves back, so that two landings leave m_x where it began.
void cGameBosses::shiftBunchDownOneRow() {
  StaticClass* s = st();
  cGame_CBubbleBunch* h = heap();
  if (!h) return;
  const bool parity = s->s_climbShiftParity;
  for (jint k = 0; k < h->m_count; ++k) {
    Bubble* b = h->bubbleAt(k);
    if (!b) continue;
    b->m_row -= 1;
    if (parity) b->m_col += 1;
  }
  h->m_x = jadd(h->m_x, parity ? -kHalfColumn16 : kHalfColumn16);
  h->m_targetX = h->m_x;
  h->m_targetY = h->m_y;
  // A second pass is needed because the cell positions are to be refreshed after the origin and
  // the cells have changed.
  for (jint k = 0; k < h->m_count; ++k) {
    if (Bubble* b = h->bubbleAt(k)) b->updateCellPosition();
  }
  s->s_bunchesChanged = 1;
  // The boss's own row, columns and landing height are measured on the heap and must move with it.
  // With the parity clear each bubble's half-cell column drops by one, with it set it rises by
  // one; without the same step here the boss would stand half a cell off.
  s->s_jumperRow -= 1;
  s->s_jumperColumn += parity ? 1 : -1;
  s->s_climbRunCol += parity ? 1 : -1;
  s->s_climbY += 33;
  s->s_climbShiftParity = !parity;
  // Comes last because it needs both the new rows and the flipped parity.
  computeColumnHeights();
}

// Tells whether a dropping bar hangs or falls over the column, with a margin of 37 pixels on both
// sides. Only the x range is compared, so the bar's height does not matter.
jboolean cGameBosses::isColumnCoveredByType15Bunch(jint c) {
  const jlong x = (jlong)jumperColumnX(c) << 16;
  const jlong margin = 37LL << 16;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* b = cGameBoard::bunch(i);
    if (!b || !b->m_active || b->m_type != 15) continue;
    if ((jlong)b->m_x + b->m_minX - margin <= x && x <= (jlong)b->m_x + b->m_maxX + margin) return 1;
  }
  return 0;
}

// Scans from the boss's own column in its walking direction for five neighbouring columns of equal
// height. On success it stores the target in s_climbRunCol and its top in s_jumperRow; on failure
// both stay unchanged. Entering kCrouch depends on that stored target.
jboolean cGameBosses::findRunOfFiveInHeights() {
  StaticClass* s = st();
  const jint dir = s->s_jumperDirection > 0 ? 1 : -1;
  jint c = s->s_jumperColumn;
  jint runStart = c, runHeight = 0, runLength = 0;
  bool haveRun = false;
  // The guard ends the scan after 51 columns even if the limits are never reached.
  for (jint guard = 0; guard <= kColumns + 2; ++guard) {
    if ((dir > 0 && c > s->s_columnMax) || (dir < 0 && c < s->s_columnMin)) return 0;
    const jint top = columnTop(c);
    // The column that breaks a run becomes the start of the next one and counts as its first.
    // Empty columns cannot form a run, since each of them starts over.
    if (!haveRun || isColumnCoveredByType15Bunch(c) || top != runHeight || top == kEmpty) {
      runStart = c;
      runHeight = top;
      runLength = 0;
      haveRun = true;
    }
    if (++runLength == 5) {
      // Both formulas leave level ground from target - 2 to target + 1, the columns
      // checkJumperGround tests. Going right from 30 the run is 30 to 34 and the target 33; going
      // left from 34 it is 34 to 30 and the target 32.
      const jint target = dir > 0 ? runStart + 3 : runStart - 2;
      s->s_climbRunCol = target;
      s->s_jumperRow = columnTop(target);
      return 1;
    }
    c += dir;
  }
  return 0;
}

// Used on landing, where one column with ground is enough to fall to. With the row at 5 and tops
// of 3 and kEmpty this is true, while jumperCanDrop, which wants ground in both columns, is false.
jboolean cGameBosses::jumperMustFall() {
  StaticClass* s = st();
  const jint a = columnTop(s->s_jumperColumn), b = columnTop(s->s_jumperColumn - 1);
  return a < s->s_jumperRow && b < s->s_jumperRow && !(a == kEmpty && b == kEmpty);
}

jboolean cGameBosses::jumperCanDrop() {
  StaticClass* s = st();
  const jint a = columnTop(s->s_jumperColumn), b = columnTop(s->s_jumperColumn - 1);
  return a < s->s_jumperRow && b < s->s_jumperRow && a != kEmpty && b != kEmpty;
}

// Returns 1 when it has changed the state, and the caller must then leave its own branch. When the
// four columns around the feet are not level with s_jumperRow, it tries a jump ahead, then a jump
// the other way, then a drop, and accepts defeat last.
jboolean cGameBosses::checkJumperGround() {
  StaticClass* s = st();
  bool level = true;
  for (jint c = s->s_jumperColumn - 2; c <= s->s_jumperColumn + 1; ++c) {
    if (columnTop(c) != s->s_jumperRow) level = false;
  }
  if (level) return 0;
  if (findRunOfFiveInHeights()) {
    setJumperBossState(kCrouch);
    return 1;
  }
  st()->s_jumperDirection = -st()->s_jumperDirection;
  if (findRunOfFiveInHeights()) {
    setJumperBossState(kCrouch);
  } else if (jumperCanDrop()) {
    setJumperBossState(kFall);
  } else {
    setJumperBossState(BOSS_STATE_DEFEATED);
  }
  return 1;
}

jboolean cGameBosses::decideJumperWalk() {
  StaticClass* s = st();
  // placeDroppingBar sets this flag when the bar would have come down on the boss. The attack is
  // tried again after a walking step, when the boss stands on another column.
  if (s->s_bossState == kWalk && s->s_jumperPendingSpecial) {
    s->s_jumperPendingSpecial = 0;
    setJumperBossState(kSpecial);
    return 1;
  }
  // The feet cover columns c - 1 and c, so the third column beyond them is c + 3 to the right and
  // c - 4 to the left. Ground of the same height there lets the walk go on, and the method returns
  // 0.
  const jint ahead = s->s_jumperDirection > 0 ? s->s_jumperColumn + 3 : s->s_jumperColumn - 4;
  if (columnTop(ahead) == s->s_jumperRow) return 0;
  if (findRunOfFiveInHeights()) {
    setJumperBossState(kCrouch);
    return 1;
  }
  s = st();
  // The direction is turned before the state is set, because playStateAnim picks the left or right
  // animation from it.
  s->s_jumperDirection = -s->s_jumperDirection;
  s->s_jumperTurns += 1;
  if (s->s_jumperTurns >= s->s_jumperMaxTurns) {
    s->s_jumperTurns = 0;
    setJumperBossState(kSpecial);
  } else {
    setJumperBossState(kIdle);
  }
  return 1;
}

void cGameBosses::jumperSpecialAttack() {
  StaticClass* s = st();
  const jint col = s->s_jumperColumn;
  // -1 can mark "nothing found" because the searched columns begin at 9 or 10. Each side is
  // searched for its lowest ground outside the boss's reach, and equal tops are chosen between at
  // random.
  jint left = -1, leftTop = 0, k = 2;
  for (jint c = s->s_columnMin; c <= col - 4; ++c) {
    const jint t = columnTop(c);
    if (t == kEmpty) continue;
    if (left == -1 || t < leftTop) {
      left = c, leftTop = t, k = 2;
    } else if (t == leftTop && randomBelow(k) == 0) {
      left = c;
      ++k;
    }
  }
  jint right = -1, rightTop = 0;
  k = 2;
  for (jint c = s->s_columnMax; c >= col + 2; --c) {
    const jint t = columnTop(c);
    if (t == kEmpty) continue;
    if (right == -1 || t < rightTop) {
      right = c, rightTop = t, k = 2;
    } else if (t == rightTop && randomBelow(k) == 0) {
      right = c;
      ++k;
    }
  }
  s = st();
  const jint centre = s->s_columnCentre;
  // Off the centre, the bar goes to the side on which the centre lies, and to the other one only
  // if that side has no ground. The two conditions exclude each other, so at most one bar is
  // placed.
  if (left != -1 && (col > centre || right == -1)) {
    // Four bubbles cover the eight columns c to c + 7. The bar ends on the lowest column unless
    // that would pass the limit: with a minimum of 10 and left = 12, c becomes 10 instead of 5.
    const jint c = left - 7 > s->s_columnMin ? left - 7 : s->s_columnMin;
    placeDroppingBar(4, c);
  }
  s = st();
  if (right != -1 && (col < centre || left == -1)) {
    const jint c = right < s->s_columnMax - 7 ? right : s->s_columnMax - 7;
    placeDroppingBar(4, c);
  }
}

void cGameBosses::placeDroppingBar(jint n, jint c) {
  StaticClass* s = st();
  jint h = kEmpty;
  for (jint i = c; i <= c + 7; ++i) {
    if (columnTop(i) > h) h = columnTop(i);
  }
  // The bar comes to rest on row h + 1, and a bubble fits the grid there only if h plus its left
  // column is even. Otherwise the bar moves one column: left if the column to its right is higher
  // or the limit is reached, else right.
  if (((h + c) & 1) != 0) {
    c = (columnTop(c + 8) > h || c + 7 >= s->s_columnMax) ? c - 1 : c + 1;
  }
  // Keeps the bar off columns s_jumperColumn - 2 to s_jumperColumn + 1. For a boss on column 20
  // this rejects c from 11 to 21 and leaves the attack pending.
  if (c + 7 > s->s_jumperColumn - 3 && c < s->s_jumperColumn + 2) {
    s->s_jumperPendingSpecial = 1;
    return;
  }
  spawnDroppingBar(n, c);
}

void cGameBosses::spawnDroppingBar(jint n, jint c) {
  const jint i = cGameBoard::findFreeBunch();
  cGame_CBubbleBunch* bar = cGameBoard::bunch(i);
  cGame_CBubbleBunch* h = heap();
  if (!bar || !h) {
    logMessage("boss: no free cluster for the jumper's bar; nothing is dropped");
    return;
  }
  bar->m_type = 15;
  bar->m_partner = -1;
  bar->m_colourA = bar->m_colourB = bar->m_period = bar->m_variant = 0;
  // The first bubble covers columns c and c + 1, so its centre lies about half a cell, 18 pixels,
  // right of the x of column c.
  const jint x = jadd(jadd(h->m_x, jmul(c - 24, kHalfColumn16)), 18 << 16);
  cGameBoard::setBunchOrigin(i, x, 0);
  for (jint k = 0; k < n; ++k) {
    Bubble* b = cGameBoard::allocBubble();
    // When no bubble is to be had, its place stays open and the rest of the bar still drops.
    if (!b) continue;
    b->m_kind = cGameNextColour::randomColourFromMask();
    cGameBoard::putBubbleInCell(b, i, k, 0);
  }
}

// While one hit waits for the landing no other is accepted, so a single jump costs at most one hit
// point.
jboolean cGameBosses::isJumperBossHittable() { return st()->s_jumperPendingHit == 0; }

// The entry point for each change of state. A request for the present state is ignored, so it
// restarts neither animation nor timer. A branch may call the method again to pass straight on to
// another state, as the landing does.
void cGameBosses::setJumperBossState(jint state) {
  StaticClass* s = st();
  if (s->s_bossState >= kCrouch && s->s_bossState <= kFall) {
    if (state == BOSS_STATE_HIT) {
      if (s->s_bossHitPoints > 1) {
        // The marker drops at once, but the hit point itself is taken when BOSS_STATE_HIT is
        // entered after the landing: with 3 left, 2 are shown now and 3 becomes 2 later. The last
        // hit does not wait and defeats the boss in the air.
        cGameHud::showHudMarkers(s->s_bossHitPoints - 1);
        st()->s_jumperPendingHit = 1;
        return;
      }
      state = BOSS_STATE_DEFEATED;
    } else if (state == BOSS_STATE_ROUND_END) {
      s->s_jumperPendingRoundEnd = 1;
      return;
    }
  }
  if (s->s_bossState == state) return;
  s->s_bossState = state;
  cActor* a = s->s_bossActor;
  switch (state) {
    case kIdle:
    case kWalk:
      playStateAnim(state);
      st()->s_jumperTimer = 0;
      break;
    case kCrouch:
      playStateAnim(state);
      // The timer is cleared here and stands still during the crouch, so the flight begins at 0
      // when kAir is entered. The end point is measured before the heap sinks;
      // shiftBunchDownOneRow lowers it by 33 on landing.
      s->s_jumperTimer = 0;
      s->s_jumpStartX = a ? a->m_x : 0;
      s->s_jumpStartY = a ? a->m_y : 0;
      s->s_climbX = jumperColumnX(s->s_climbRunCol);
      s->s_climbY = jumperColumnY(s->s_climbRunCol);
      break;
    case kAir:
      playStateAnim(state);
      break;
    case kLand:
      // The heap sinks first, which renumbers s_climbRunCol, and only then does the boss take it
      // as its column. The ground may have changed during the flight, so it is tested again: none
      // means defeat, lower ground a fall.
      shiftBunchDownOneRow();
      s = st();
      s->s_jumperColumn = s->s_climbRunCol;
      if (!hasGround(s->s_jumperColumn) && !hasGround(s->s_jumperColumn - 1)) {
        setJumperBossState(BOSS_STATE_DEFEATED);
      } else if (!jumperMustFall()) {
        playStateAnim(state);
      } else {
        setJumperBossState(kFall);
      }
      break;
    case kFall: {
      playStateAnim(state);
      s->s_jumperTimer = 0;
      s->s_jumpStartY = a ? a->m_y : 0;
      // The callers have made sure that at least one of the two columns has ground. Storing its
      // top in s_jumperRow makes that column the height the next ground check expects.
      const jint c = hasGround(s->s_jumperColumn) ? s->s_jumperColumn : s->s_jumperColumn - 1;
      s->s_climbY = jumperColumnY(c);
      s->s_jumperRow = columnTop(c);
      break;
    }
    case kSpecial:
      playStateAnim(state);
      jumperSpecialAttack();
      playJumperSound();
      break;
    case BOSS_STATE_HIT:
      standOnColumn();
      s->s_bossHitPoints -= 1;
      cGameHud::showHudMarkers(st()->s_bossHitPoints);
      playStateAnim(state);
      break;
    case BOSS_STATE_DEFEATED:
      cGameHud::showHudMarkers(0);
      playStateAnim(state);
      if (st()->s_bossActor) st()->s_bossActor->m_palette = 0;
      playJumperSound();
      break;
    case BOSS_STATE_ROUND_END:
      playStateAnim(state);
      if (a) a->m_palette = 0;
      break;
    default:
      break;
  }
}

void cGameBosses::updateJumperBoss() {
  StaticClass* s = st();
  if (cGameEvents::takeEvent(EVENT_BOSS_DEFEAT)) setJumperBossState(BOSS_STATE_DEFEATED);
  s = st();
  cActor* a = s->s_bossActor;
  const jint dt = s->s_frameMs;
  switch (s->s_bossState) {
    case kIdle:
      if (checkJumperGround()) break;
      s->s_jumperTimer += dt;
      if (s->s_jumperTimer >= 2000 && !decideJumperWalk()) setJumperBossState(kWalk);
      // The checks above may have started a crouch or another state, whose position must not be
      // overwritten.
      if (st()->s_bossState == kIdle) standOnColumn();
      break;
    case kWalk:
      if (checkJumperGround()) break;
      s->s_jumperTimer += dt;
      if (a) {
        // Moves 18 pixels over the 500 ms of a step: 250 ms to the right gives 9. The next column
        // then takes over as the base, and the time left over is kept for it.
        a->m_x = jumperColumnX(s->s_jumperColumn) + s->s_jumperTimer * s->s_jumperDirection * 18 / 500;
        if (hasGround(s->s_jumperColumn)) a->m_y = jumperColumnY(s->s_jumperColumn);
      }
      if (s->s_jumperTimer >= 500) {
        s->s_jumperColumn += s->s_jumperDirection;
        s->s_jumperTimer -= 500;
        s->s_jumperRow = columnTop(s->s_jumperColumn);
        decideJumperWalk();
      }
      break;
    case kCrouch:
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) setJumperBossState(kAir);
      break;
    case kAir:
      s->s_jumperTimer += dt;
      if (s->s_jumperTimer > 1000) {
        setJumperBossState(kLand);
        break;
      }
      // The middle point lies halfway between start and end and 111 pixels higher, which makes the
      // arc. The time is scaled to 0..256, so 500 ms gives 128, and the result is read from
      // s_curveX and s_curveY.
      cGameMath::bezier2(s->s_jumpStartX, s->s_jumpStartY, (s->s_jumpStartX + s->s_climbX) / 2,
                         (s->s_jumpStartY + s->s_climbY) / 2 - 111, s->s_climbX, s->s_climbY,
                         256 * s->s_jumperTimer / 1000);
      s = st();
      if (a) {
        a->m_x = s->s_curveX;
        a->m_y = s->s_curveY;
      }
      blinkIfPending();
      break;
    case kLand:
      if (a) {
        a->m_x = s->s_climbX;
        a->m_y = s->s_climbY;
      }
      blinkIfPending();
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) runPendingChecks();
      break;
    case kFall:
      s->s_jumperTimer += dt;
      if (!a) break;
      a->m_x = jumperColumnX(s->s_jumperColumn);
      if (s->s_jumperTimer > 250) {
        a->m_y = s->s_climbY;
        runPendingChecks();
      } else {
        // A straight drop over 250 ms: from 100 to 166, 125 ms gives 133. Past 250 ms the exact
        // end height is set before a waiting hit or round end is handled.
        a->m_y = s->s_jumpStartY + (s->s_climbY - s->s_jumpStartY) * s->s_jumperTimer / 250;
        blinkIfPending();
      }
      break;
    case kSpecial:
      // Losing the ground cuts the attack animation short, as it does idling and walking.
      if (checkJumperGround()) break;
      standOnColumn();
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) setJumperBossState(kIdle);
      break;
    case BOSS_STATE_HIT:
      blinkBoss();
      standOnColumn();
      if (cGameEvents::takeEvent(EVENT_BOSS_RECOVER)) {
        if (st()->s_bossActor) st()->s_bossActor->m_palette = 0;
        setJumperBossState(kIdle);
      }
      break;
    case BOSS_STATE_ROUND_END:
      standOnColumn();
      break;
    default:
      break;
  }
}
