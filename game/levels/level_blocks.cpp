// The blocks of the level types other than the grid: the stage table of type 2, the paths of
// type 4, the row templates with the scrolling rows, timed drops and timed rows of types 5 to 7,
// and the track of type 8. Each parser reads its block at the cursor, fills its tables and sets
// the start state of its level type; it leaves the cursor where the colour script begins.
#include <algorithm>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/data_cursor.h"
#include "game/framework/static_init.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/levels/level_rules.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;
using levelread::row;

namespace {

using R = cGameDataCursor;

// Must equal the bytes the stage loop reads: 4 single values, 5 for the mask, 6 more single
// values, then rows of 4 and 6. Records beyond the capacity are skipped by this size.
constexpr jint kStageRecordBytes = 25;
constexpr jint kStageTableK = 4;
constexpr jint kStageTableL = 6;
constexpr jint kAnchorAboveCeiling = 15;
constexpr jint kType2AnchorFlags = kBubbleFlagRing | 0x4;
// Five shells on either side of the middle one make the eleven of the anchor row.
constexpr jint kType2AnchorHalfWidth = 5;
constexpr jint kType6StartHealth = 100;
// The first timed row is due this long after the row clock starts, or after the delay when
// that is shorter.
constexpr jint kRowLeadMs = 6000;
// Scrolling rows start this far before (or, scrolling left, after) their place.
constexpr jint kRowStartOffset = 30 << 16;
// Track lengths in 16.16: a straight move is one unit, a quarter turn of radius 1/2 is pi/4.
constexpr jint kTrackStraight = 0x10000;
// pi/4 is 0.7854, times 65536 gives 51471.
constexpr jint kTrackTurn = 0xC90F;
// Moves below this value are straight, those from it upwards are turns.
constexpr jint kTrackFirstTurn = 4;

// A template, path or waypoint index from the data: kept when it names one of count entries,
// else 0 (logged).
jint checkedIndex(jint index, jint count, const char* what) {
  // With a count of 0 the answer is still 0, so a caller gets an index inside the table but
  // possibly to an entry nobody filled.
  if (index >= 0 && index < count) return index;
  logMessage("level data: %s %d names none of the %d there are, 0 taken", what, index, count);
  return 0;
}

ByteArray* newStageBytes() { return newByteArray(kStageCapacity); }

ObjectArray* newByteTable(jint rows, jint columns) {
  const jint counts[2] = {rows, columns};
  return static_cast<ObjectArray*>(multianewarray("[[B", counts, 2));
}

}  // namespace

// Shared by types 5, 6 and 7, and run first by each, since later indexes are checked against
// s_type5RowCount. A template is an int count followed by cells of 7 bytes: column, row, kind and
// an int of flags. Two counts run through all the parsers: how many records are read and how many
// are kept.
void cGameLevels::readRowTemplates(ByteArray* data) {
  StaticClass* s = getStatics();
  const jint t = levelread::recordCount(data, R::readByte(data), 4, "row template");
  const jint templates = levelread::keptCount(t, kBlockCapacity, "row templates");
  s->s_type5RowCount = templates;
  for (jint i = 0; i < t; ++i) {
    const jint n = levelread::recordCount(data, R::readInt(data), 7, "template bubble");
    // A template beyond the capacity keeps no cells, but its cells are still read.
    const jint kept = i < templates ? levelread::keptCount(n, kBlockCellCapacity, "template bubbles") : 0;
    put(s->s_blockCounts, i, kept);
    ByteArray* columns = row<ByteArray>(s->s_blockTable2612, i);
    ByteArray* rows = row<ByteArray>(s->s_blockTable2616, i);
    ByteArray* kinds = row<ByteArray>(s->s_blockTable2620, i);
    IntArray* flags = row<IntArray>(s->s_blockTable2624, i);
    for (jint e = 0; e < n; ++e) {
      const jint column = R::readByte(data);
      const jint rowValue = R::readByte(data);
      const jint kind = R::readByte(data);
      const jint bits = R::readInt(data);
      // Tested after the reads, so a surplus cell still moves the cursor by its 7 bytes. Leaving
      // the loop early would make everything after it read from the wrong place.
      if (e >= kept) continue;
      put(columns, e, column);
      put(rows, e, rowValue);
      put(kinds, e, kind);
      put(flags, e, bits);
    }
  }
}

// Reads the number of start rows and the stage table, then builds the opening board. The order
// matters: the tables are filled and their divisors repaired before any row is generated, and the
// anchor row stands before the start rows are made.
void cGameLevels::parseLevelParams(ByteArray* data) {
  StaticClass* s = getStatics();
  const jint startRows = R::readByte(data);
  const jint n = levelread::recordCount(data, R::readInt(data), kStageRecordBytes, "stage");
  const jint stages = levelread::keptCount(n, kStageCapacity, "stages");
  s->s_colourSetCount = stages;

  // Sized by the capacity, not by the count in the data, so the tables have the same shape on each
  // level.
  s->s_colourSetA = newStageBytes();
  s->s_colourSetB = newStageBytes();
  s->s_colourSetC = newStageBytes();
  s->s_colourSetD = newStageBytes();
  s->s_colourSetMask = newIntArray(kStageCapacity);
  s->s_colourSetE = newStageBytes();
  s->s_colourSetF = newStageBytes();
  s->s_colourSetG = newStageBytes();
  s->s_colourSetH = newStageBytes();
  s->s_colourSetI = newStageBytes();
  s->s_colourSetJ = newStageBytes();
  s->s_colourSetPairs = newByteTable(kStageCapacity, kStageTableL);
  s->s_colourSetTriples = newByteTable(kStageCapacity, kStageTableK);

  for (jint i = 0; i < n; ++i) {
    if (i >= stages) {
      levelread::skip(kStageRecordBytes);
      continue;
    }
    put(s->s_colourSetA, i, R::readByte(data));
    put(s->s_colourSetB, i, R::readByte(data));
    put(s->s_colourSetC, i, R::readByte(data));
    put(s->s_colourSetD, i, R::readByte(data));
    // Five bytes become a bit mask: values below 7 add nothing, 7 sets bit 0, 8 sets bit 1. The
    // bytes 7, 9, 0, 0, 0 give 1 + 4 = 5.
    jint mask = 0;
    for (jint k = 0; k < 5; ++k) {
      const jint v = R::readByte(data);
      if (v >= 7) mask |= jshl(1, v - 7);
    }
    put(s->s_colourSetMask, i, mask);
    put(s->s_colourSetE, i, R::readByte(data));
    put(s->s_colourSetF, i, R::readByte(data));
    put(s->s_colourSetG, i, R::readByte(data));
    put(s->s_colourSetH, i, R::readByte(data));
    put(s->s_colourSetI, i, R::readByte(data));
    put(s->s_colourSetJ, i, R::readByte(data));
    // The data holds the row of four first and the row of six after it; the sizes come from the
    // constants, not from the table names.
    ByteArray* k = row<ByteArray>(s->s_colourSetTriples, i);
    for (jint j = 0; j < kStageTableK; ++j) put(k, j, R::readByte(data));
    ByteArray* l = row<ByteArray>(s->s_colourSetPairs, i);
    for (jint j = 0; j < kStageTableL; ++j) put(l, j, R::readByte(data));
  }

  // With the ceiling at 40 the anchor row lies at 25. The value is in pixels and is shifted to
  // 16.16 where it is stored.
  const jint anchorY = s->s_ceilingY - kAnchorAboveCeiling;
  s->s_type2OriginY = anchorY << 16;
  s->s_colourSetIndex = 0;
  s->s_type2Stage = 0;
  s->s_type2PendingRows = 0;
  s->s_specialPopCount = 0;
  s->s_type2PopCount = 0;

  // The anchor row: eleven shells in row 0 of bunch 0, columns -5 to 5, at the top middle.
  // The origin is set first so that every shell, the anchor too, stands at its cell from the start.
  cGameBoard::setBunchOrigin(0, jshl(s->s_screenWidth >> 1, 16), jshl(anchorY, 16));
  cGameBoard::createBubbleAt(kBubbleKindShell, 0, 0, 0, kType2AnchorFlags);
  // Each pass adds one shell to the right and its mirror to the left.
  for (jint k = 1; k <= kType2AnchorHalfWidth; ++k) {
    cGameBoard::createBubbleAt(kBubbleKindShell, 0, k, 0, kType2AnchorFlags);
    cGameBoard::createBubbleAt(kBubbleKindShell, 0, -k, 0, kType2AnchorFlags);
  }

  s->s_type2RowsMade = 0;
  cGameNextColour::applyColourSet(0);
  // A stage with no shots per row or no pops to its target would divide by 0 in play: refused,
  // both taken as 1.
  for (jint i = 0; i < stages; ++i) {
    if (get(s->s_colourSetB, i) <= 0 || get(s->s_colourSetD, i) <= 0) {
      logMessage("level data: stage %d has %d shots per row and %d pops to its target; 1 taken",
                 i, get(s->s_colourSetB, i), get(s->s_colourSetD, i));
      // Only the value that is out of range is replaced; the other keeps what the data says.
      if (get(s->s_colourSetB, i) <= 0) put(s->s_colourSetB, i, 1);
      if (get(s->s_colourSetD, i) <= 0) put(s->s_colourSetD, i, 1);
    }
  }
  // The rows come from stage 0, set above. A count of zero or less makes none.
  for (jint r = 0; r < startRows; ++r) cGameStages::generateLevelType2Rows();
  s->s_rowColours = newIntArray(kType2RowWidth);
  cGameNextColour::generateRowColours();

  // The repair loop covers only stages that exist, so an empty table needs this check before the
  // division.
  const jint rowLimit =
      levelread::checkedDivisor(get(s->s_colourSetB, s->s_colourSetIndex), "shots per row");
  // Eleven cells divided by the shots per row: 4 shots give 2, hence a delay of 3 and a counter of
  // -3. With more than 11 shots the quotient is 0 and the delay is 1.
  const jint q = 11 / rowLimit;
  s->s_type2RowDelay = q + 1;
  s->s_counter3780 = -(q + 1);
  s->s_type2NoticeMs = 0;
  // Comes last so that the anchor and the start rows are both counted.
  cGameCensus::countBoardBubbles();
}

// Reads waypoints, then paths over them, then the mover sequence over the paths. Each part is
// checked against the count kept from the part before, so this order cannot change.
void cGameLevels::parseLevelType4(ByteArray* data) {
  StaticClass* s = getStatics();
  const jint w = levelread::recordCount(data, R::readInt(data), 4, "waypoint");
  const jint waypoints = levelread::keptCount(w, kWaypointCapacity, "waypoints");
  s->s_waypointCount = waypoints;
  for (jint i = 0; i < w; ++i) {
    // Coordinates are thousandths of the screen: 500 on a width of 480 gives 240.
    const jint x = R::readShort(data) * s->s_screenWidth / 1000;
    const jint y = R::readShort(data) * s->s_screenHeight / 1000;
    if (i >= waypoints) continue;
    put(s->s_waypointX, i, x);
    put(s->s_waypointY, i, y);
  }

  const jint p = levelread::recordCount(data, R::readInt(data), 4, "path");
  const jint paths = levelread::keptCount(p, kPathCapacity, "paths");
  s->s_pathCount = paths;
  for (jint i = 0; i < p; ++i) {
    const jint announced = R::readInt(data);
    // The length is kept as a byte, and that byte is the number of points read.
    const jint length = levelread::recordCount(data, (jbyte)announced, 3, "path point");
    if (length != announced) logMessage("level data: path length %d read as %d", announced, length);
    // A path beyond the capacity gets length 0, though all its points are read.
    const jint kept = i < paths ? levelread::keptCount(length, kPathPointCapacity, "path points") : 0;
    put(s->s_pathLength, i, kept);
    ByteArray* points = row<ByteArray>(s->s_pathWaypoints, i);
    IntArray* times = row<IntArray>(s->s_pathTimes, i);
    for (jint j = 0; j < length; ++j) {
      const jint waypoint = R::readByte(data);
      const jint ms = R::readShort(data);
      if (j >= kept) continue;
      put(points, j, checkedIndex(waypoint, waypoints, "path waypoint"));
      put(times, j, ms);
    }
  }

  s->s_moverCount = levelread::keptCount(R::readByte(data), kMoverCapacity, "movers");
  s->s_targetsLeft = R::readByte(data);
  const jint q = levelread::recordCount(data, R::readInt(data), 1, "mover sequence");
  const jint sequence = levelread::keptCount(q, kMoverSequenceCapacity, "mover sequence values");
  s->s_moverSequenceLength = sequence;
  for (jint i = 0; i < q; ++i) {
    jint v = R::readByte(data);
    // Surplus values are read and dropped, so the cursor still ends behind the sequence.
    if (i >= sequence) continue;
    // Pairs of (path, item kind or -1): the path of each pair must be one of the block's.
    if ((i & 1) == 0) v = checkedIndex(v, paths, "mover path");
    put(s->s_moverSequence, i, v);
  }

  for (jint i = 0; i < s->s_moverCount; ++i) put(s->s_moverState, i, -1);
  s->s_moverSequencePos = 0;
  // The shown count starts equal to the real one and to the text of the counter.
  s->s_targetsShown = s->s_targetsLeft;
  cGameHud::setCounterText(s->s_targetsLeft);
}

void cGameLevels::parseLevelType5(ByteArray* data) {
  StaticClass* s = getStatics();
  readRowTemplates(data);
  const jint n = levelread::recordCount(data, R::readInt(data), 2, "row height");
  const jint heights = levelread::keptCount(n, kScrollRowCapacity, "row heights");
  for (jint i = 0; i < n; ++i) {
    // Thousandths of the screen height become pixels here and 16.16 when stored; 250 on a height
    // of 640 gives 160.
    const jint y = R::readShort(data) * s->s_screenHeight / 1000;
    if (i < heights) put(s->s_type5RowY, i, y << 16);
  }
  s->s_targetsLeft = R::readInt(data);
  // Speed and spacing are whole pixels in the data and 16.16 in the statics. The sign of the speed
  // is the direction of scrolling.
  s->s_type5RowSpeed = R::readInt(data) << 16;
  s->s_type5RowSpacing = R::readInt(data) << 16;
  s->s_type5ItemDelayMin = R::readInt(data);
  s->s_type5ItemDelayMax = R::readInt(data);

  // Half the width of all rows side by side: 4 rows spaced 100 px apart give 200 px.
  s->s_type5HalfSpan = (s->s_type5RowCount * s->s_type5RowSpacing) >> 1;
  // With a spacing of 100 px the rows start at -30, 70 and 170 when scrolling right, and at 30,
  // 130 and 230 when scrolling left. A speed of 0 counts as right.
  const jint start = s->s_type5RowSpeed >= 0 ? kRowStartOffset : -kRowStartOffset;
  for (jint i = 0; i < s->s_type5RowCount; ++i) {
    put(s->s_type5RowX, i, i * s->s_type5RowSpacing - start);
  }
  s->s_targetsShown = s->s_targetsLeft;
  cGameHud::setCounterText(s->s_targetsLeft);
  s->s_type5ItemTimer = -1;
}

// Each timed drop takes 8 bytes: template, time as an int, x as a short and speed. After the list
// come the damage and the target count, and then the clock and the health are set to their start
// values.
void cGameLevels::parseLevelType6(ByteArray* data) {
  StaticClass* s = getStatics();
  readRowTemplates(data);
  const jint d = levelread::recordCount(data, R::readInt(data), 8, "timed drop");
  const jint drops = levelread::keptCount(d, kTimedLineCapacity, "timed drops");
  s->s_type6LineCount = drops;
  for (jint i = 0; i < d; ++i) {
    const jint line = R::readByte(data);
    const jint ms = R::readInt(data);
    const jint x = R::readShort(data) * s->s_screenWidth / 1000;
    const jint v = R::readByte(data);
    if (i >= drops) continue;
    // Uses the number of templates kept, so a drop naming a template cut off by the capacity falls
    // back to template 0.
    put(s->s_type6LineDef, i, checkedIndex(line, s->s_type5RowCount, "dropped template"));
    put(s->s_type6LineTime, i, ms);
    put(s->s_type6LineX, i, x);
    // Scaled by four thirds in whole numbers: 10 becomes 13.
    put(s->s_type6LineSpeed, i, (4 * v) / 3);
  }
  s->s_type6LineDamage = R::readByte(data);
  s->s_targetsLeft = R::readByte(data);
  s->s_targetsShown = s->s_targetsLeft;
  s->s_type6NextLine = 0;
  s->s_type6Health = kType6StartHealth;
  s->s_type6Clock = 0;
  cGameHud::setCounterText(s->s_targetsLeft);
}

// The target count is not in the data: each kept row is a target, so it follows from the list of
// timed rows.
void cGameLevels::parseLevelType7(ByteArray* data) {
  StaticClass* s = getStatics();
  readRowTemplates(data);
  s->s_rowInterval = R::readInt(data);
  s->s_rowLaunchDelay = R::readInt(data);
  s->s_rowFallSpeed = R::readShort(data);
  const jint n = levelread::recordCount(data, R::readInt(data), 1, "timed row");
  const jint rows = levelread::keptCount(n, kTimedRowCapacity, "timed rows");
  s->s_rowTableCount = rows;
  for (jint i = 0; i < n; ++i) {
    const jint line = R::readByte(data);
    if (i < rows) put(s->s_rowTable, i, checkedIndex(line, s->s_type5RowCount, "row template"));
  }
  // A delay of 10000 starts the clock at 4000, leaving 6000 ms until the first row. A delay of
  // 4000 starts it at 0, so the row comes after those 4000 ms.
  s->s_rowClock = std::max(0, s->s_rowLaunchDelay - kRowLeadMs);
  s->s_rowsLaunched = 0;
  s->s_rowsAnnounced = 0;
  // Takes the kept count, as a row cut off by the capacity could not be cleared from the counter.
  s->s_targetsLeft = rows;
  s->s_targetsShown = rows;
  cGameHud::setCounterText(s->s_targetsLeft);
}

// Stores the track in full before the chain is built, because buildTrackChain() is handed just the
// data and a count and has to find the rest in the statics.
void cGameLevels::parseLevelType8(ByteArray* data) {
  StaticClass* s = getStatics();
  s->s_trackOriginX = (R::readShort(data) * s->s_screenWidth / 1000) << 16;
  s->s_trackOriginY = (R::readShort(data) * s->s_screenHeight / 1000) << 16;
  // Thousandths turned into 16.16: 1500 becomes 98304, which is 1.5.
  s->s_trackSpeed = (R::readShort(data) << 16) / 1000;
  const jint m = levelread::recordCount(data, R::readInt(data), 1, "track move");
  if (m == 0) logMessage("level data: the track has no moves");
  // Sized by the data, so unlike the other lists of this block type the moves are not cut to a
  // fixed capacity.
  s->s_trackMoves = newByteArray(m);
  s->s_trackLength = 0;
  for (jint i = 0; i < m; ++i) {
    const jint move = R::readByte(data);
    put(s->s_trackMoves, i, move);
    // Adds up the length in 16.16: two straight moves and one turn give 131072 + 51471 = 182543.
    s->s_trackLength += move < kTrackFirstTurn ? kTrackStraight : kTrackTurn;
  }
  const jint k = levelread::recordCount(data, R::readInt(data), 3, "chain bunch");
  s->s_chainLength = levelread::keptCount(k, kChainCapacity, "chain bunches");
  // Receives the full count k, not the kept one, because the chain records have not been read yet
  // and the cursor must get past all of them to reach the colour script.
  cGameMechanics::buildTrackChain(data, k);
}
