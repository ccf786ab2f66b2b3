// The game's static initialisation: start values, layout values, constant and capacity tables.
//
// Every new array is stored in its static (a collector root) before the next allocation, and a
// row of a two-dimensional table is stored through its table's current body, which is read only
// after the row has been made.
#include "game/framework/static_init.h"

#include <initializer_list>

#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// The action value that means "no action".
constexpr jint kNoAction = 257;
// Walking speed of the level map's figure: 130 pixels per second in 24.8 fixed point.
constexpr jint kMapWalkSpeed = 130 * 256;
// Unit length of a cluster track: 111 pixels in 24.8 fixed point.
constexpr jint kTrackStepLength = 111 * 256;

// A new int array holding values in order; null when the object heap is exhausted, empty when
// its body could not be had.
IntArray* newIntTable(std::initializer_list<jint> values) {
  IntArray* table = newIntArray((jint)values.size());
  if (!table) return nullptr;
  jint i = 0;
  for (jint v : values) {
    // The limit is the array's own length, not values.size(): an array without a body reports
    // length 0, so the loop leaves at once and nothing is written.
    if (i >= table->m_length) break;
    (*table)[i++] = v;
  }
  return table;
}

// The byte counterpart of newIntTable, with the same null and empty results. Values are narrowed
// to signed bytes, so entries must lie in -128 to 127; the callers here pass numbers from -1 to 5.
ByteArray* newByteTable(std::initializer_list<jint> values) {
  ByteArray* table = newByteArray((jint)values.size());
  if (!table) return nullptr;
  jint i = 0;
  for (jint v : values) {
    if (i >= table->m_length) break;
    (*table)[i++] = (jbyte)v;
  }
  return table;
}

// A menu's option list: its header value, the -1 that ends the header, then the option ids
// first, first + 1, ... last.
IntArray* newMenuRange(jint header, jint first, jint last) {
  // The length counts the header, the separator and both ends of the range: newMenuRange(689, 690,
  // 704) makes 2 + 15 = 17 elements.
  IntArray* row = newIntArray(2 + last - first + 1);
  // A null or body-less row goes back as it is, because the two fixed elements below need a length
  // of at least 2.
  if (!row || row->m_length < 2) return row;
  (*row)[0] = header;
  (*row)[1] = -1;
  // Index 2 receives first and the final index receives last: for 690 to 704, element 16 is 690 +
  // 16 - 2 = 704.
  for (jint i = 2; i < row->m_length; ++i) (*row)[i] = first + i - 2;
  return row;
}

// Element i of table := row. The table's body is read here, after the row was made.
void putRow(ObjectArray* table, jint i, Object* row) {
  // A null table or an index out of range drops the row silently, which lets an initialiser run on
  // after a failed allocation. Callers may hold the table pointer across allocations because its
  // static keeps the object alive, but not its body pointer, since making a row can move the body.
  if (table && i >= 0 && i < table->m_length) (*table)[i] = row;
}

// A new rows x columns table of the element letter's type ('I', 'B' or 'L' for objects).
ObjectArray* newTable(const char* descriptor, jint rows, jint columns) {
  // The descriptor names the whole array type and the counts go outer dimension first: "[[B" with
  // 7 and 20 gives 7 byte arrays of length 20.
  const jint counts[2] = {rows, columns};
  return static_cast<ObjectArray*>(multianewarray(descriptor, counts, 2));
}

// Builds the table indexed by menu id. A row of just a header and -1, such as that of menu 1, 7 or
// 14, has no options. A new menu needs a larger kMenuCount as well as a row, because putRow
// ignores an index past the end.
void initMenuOptionLists(StaticClass* s) {
  s->s_menuOptionLists = newObjectArray(0, kMenuCount);
  ObjectArray* lists = s->s_menuOptionLists;
  putRow(lists, 0, newIntTable({69, -1, 209, 60, 62, 74, 64, 67}));
  putRow(lists, 1, newIntTable({207, -1}));
  putRow(lists, 2, newIntTable({207, -1, 210, 211, 64, 225, 224, 67}));
  putRow(lists, 3, newIntTable({207, -1, 34, 35}));
  putRow(lists, 4, newIntTable({207, -1, 6, 7}));
  putRow(lists, 5, newIntTable({64, -1, 186, 184, 188, 191, 65, 66, 182}));
  putRow(lists, 6, newIntTable({68, -1, 193, 194, 195, 196, 197, 198, 199, 200}));
  putRow(lists, 7, newIntTable({207, -1}));
  putRow(lists, 8, newIntTable({72, -1, 635, 634, 633, 632}));
  putRow(lists, 9, newIntTable({78, -1, 72, 65, 228, 689, 636}));
  putRow(lists, 10, newMenuRange(636, 637, 661));
  // initCollectiblesAndLevelInfo later takes s_collectibleCount from this row's length, so
  // changing the range changes that count too.
  putRow(lists, 11, newMenuRange(689, 690, 704));
  // Here -1 also occurs after the header, where it splits the options into groups, so a -1 beyond
  // index 1 does not mean the end of the row.
  putRow(lists, 12, newIntTable({228, -1,  732, 721, 722, -1, 734, 240, -1,  241, -1, 230, 242, -1,
                                 243, 244, -1,  245, 246, -1, 71,  247, 248, -1,  70, 249, 250}));
  putRow(lists, 13, newIntTable({62, -1, 70, 71, 228, 636}));
  putRow(lists, 14, newIntTable({71, -1}));
  putRow(lists, 15, newIntTable({65, -1}));
  putRow(lists, 16, newIntTable({65, -1}));
  putRow(lists, 17, newIntTable({64, -1}));
  // The same list as menu 5 without its last two options, 66 and 182.
  putRow(lists, 18, newIntTable({64, -1, 186, 184, 188, 191, 65}));
  putRow(lists, 19, newIntTable({65, -1}));
  putRow(lists, 20, newIntTable({207, -1, 210, 64, 68, 224, 67}));
}

// Scalar start values of cGame.
void initStartValues(StaticClass* s) {
  // The statics block is already zeroed, so this function lists just the fields whose start value
  // is not 0 or false.
  s->s_screenWidth = kGameScreenWidth;
  s->s_screenHeight = kGameScreenHeight;
  s->s_frameTargetMs = 40;
  s->s_fixedOne = 256;
  s->s_fixedHalf = 128;
  s->s_unit256 = 256;
  // Angles count 256 units to a full turn, so 64 is 90 degrees and 192 is 270 degrees.
  s->s_angleQuarter = 64;
  s->s_angleHalf = 128;
  s->s_angleThreeQuarters = 192;
  s->s_angleFullTurn = 256;
  // Takes string constant 265, so the constants must be loaded by now and number at least 266.
  s->s_textEncoding = getConstString(265);
  s->s_msgFont = 3;
  s->s_levelScript = 1;
  s->s_tipsEnabled = true;
  s->s_optionFlag = true;
  s->s_loadStopsSound = true;
  s->s_currentAction = kNoAction;
  s->s_heldAction = kNoAction;
  s->s_softKeyReleasedA = true;
  s->s_softKeyReleasedB = true;
  s->s_msgButtonTouched = true;
  s->s_nextLoadTarget = -1;
  s->s_nextTargetState = -1;
  // Sound ids begin at 0, so a field left zeroed would name a real sound; -1 stands for none.
  s->s_currentSoundId = -1;
  s->s_currentSoundLoops = -1;
  s->s_pausedSoundId = -1;
  s->s_pausedSoundLoops = -1;
  s->s_leftSoftKey = -1;
  s->s_rightSoftKey = -1;
  s->s_worldMapShownWorld = -1;
  s->s_levelMapShown = -1;
  s->s_mapSelectedLevel = -1;
  // Coordinate 0 is a real place at the screen's edge, so the pointer fields start at -1 instead.
  s->s_tapX = -1;
  s->s_tapY = -1;
  s->s_releaseX = -1;
  s->s_releaseY = -1;
  s->s_pressX = -1;
  s->s_pressY = -1;
  s->s_pointerX = -1;
  s->s_pointerY = -1;
  s->s_softKeyCornerWidth = 80;
  s->s_softKeyCornerHeight = 80;
  s->s_mapNodeWidth = 80;
  s->s_mapNodeHeight = 60;
  s->s_worldMapSpotSize = 60;
  s->s_mascotSpeed = 100;
  s->s_mascotDirection = 1;
  // These two are literals and do not follow the screen constants: 240 is half of 480, and 640
  // lies 160 above the bottom of 800.
  s->s_mascotX = 240;
  s->s_mascotY = 640;
  s->s_mapArrowUpOffsetX = 24;
  s->s_mapArrowUpOffsetY = 120;
  s->s_mapArrowDownOffsetY = 40;
  s->s_mapArrowSideOffsetY = 24;
  s->s_mapArrowLeftOffsetX = 120;
  s->s_mapArrowRightOffsetX = 50;
  s->s_mapWalkSpeed = kMapWalkSpeed;
  s->s_trackStepLength = kTrackStepLength;
  s->s_type5ValueA = 1000;
  s->s_type5ValueB = 1000;
}

// The constant tables of the menus and maps, and the tables the level header, the level types,
// the effects and the HUD fill.
void initTables(StaticClass* s) {
  s->s_worldOrder = newIntTable({0, 3, 5, 4, 2, 1, 7, 6});
  // Sixteen numbers, two for each of the eight worlds on the map. The pressed points below keep
  // the same order and lie 2 to 22 above the matching number here, so a moved spot needs both
  // lists edited.
  s->s_worldMapSpots =
      newIntTable({290, 560, 364, 440, 268, 440, 348, 310, 256, 312, 184, 276, 104, 220, 180, 162});
  s->s_worldMapPressedPoints =
      newIntTable({304, 566, 378, 450, 290, 446, 362, 326, 268, 326, 204, 286, 122, 230, 202, 164});
  s->s_firstTable = newIntTable({0});
  initMenuOptionLists(s);

  s->s_soundPlayers = newObjectArray(0, kSoundCount);
  s->s_soundData = newObjectArray(0, kSoundCount);
  s->s_soundIsMusic = newByteArray(kSoundCount);
  s->s_menuLastSelection = newIntArray(kMenuCount);
  s->s_menuItems = newIntArray(kMenuItemCapacity);
  s->s_boxScratch = newIntArray(4);
  s->s_msgBoxScratch = newIntArray(5);

  s->s_levelParams = newIntArray(kLevelParamCount);
  s->s_tutorialMessageTexts = newIntArray(kLevelMessageCapacity);
  s->s_tutorialMessageKinds = newIntArray(kLevelMessageCapacity);
  // The won and lost tables hold shorts, unlike the int tables above, so their values must fit in
  // 16 bits.
  s->s_wonMessageTexts = newShortArray(kLevelMessageCapacity);
  s->s_wonMessageKinds = newShortArray(kLevelMessageCapacity);
  s->s_lostMessageTexts = newShortArray(kLevelMessageCapacity);
  s->s_lostMessageKinds = newShortArray(kLevelMessageCapacity);
  s->s_pickColourWeights = newByteArray(kColourWeightCount);
  s->s_colourScript = newByteArray(kColourScriptCapacity);

  // Makes 3000 separate rows of 11 ints besides the outer table, so a larger capacity costs one
  // more array object per entry.
  s->s_effectEntries = newTable("[[I", kEffectEntryCapacity, kEffectWords);
  s->s_effectGroups = newTable("[[I", kEffectGroupCapacity, kEffectWords);

  s->s_mapPaths = newIntArray(8);
  s->s_levelLinks = newIntArray(4);
  s->s_pathDotIndex = newIntArray(2);
  s->s_pathDotCount = newIntArray(2);
  s->s_pathStepX = newIntArray(2);
  s->s_pathStepY = newIntArray(2);
  s->s_mapNodePositions = newIntArray(28);
  s->s_rectScratch = newIntArray(4);

  s->s_waypointX = newIntArray(kWaypointCapacity);
  s->s_waypointY = newIntArray(kWaypointCapacity);
  s->s_blockCounts = newIntArray(kBlockCapacity);
  // The four block tables share one shape, so a template and cell index valid in one is valid in
  // the others. The first three hold bytes; s_blockTable2624 holds ints and can take values beyond
  // 127.
  s->s_blockTable2612 = newTable("[[B", kBlockCapacity, kBlockCellCapacity);
  s->s_blockTable2616 = newTable("[[B", kBlockCapacity, kBlockCellCapacity);
  s->s_blockTable2620 = newTable("[[B", kBlockCapacity, kBlockCellCapacity);
  s->s_blockTable2624 = newTable("[[I", kBlockCapacity, kBlockCellCapacity);
  // The tables from here to s_moverHit all have kMoverCapacity elements, so one mover index from 0
  // to 9 fits each of them.
  s->s_pathMoverActorsA = newObjectArray(0, kMoverCapacity);
  s->s_pathMoverActorsB = newObjectArray(0, kMoverCapacity);
  s->s_moverSegmentTime = newIntArray(kMoverCapacity);
  s->s_moverX = newIntArray(kMoverCapacity);
  s->s_moverY = newIntArray(kMoverCapacity);
  s->s_moverState = newByteArray(kMoverCapacity);
  s->s_moverSegment = newByteArray(kMoverCapacity);
  s->s_moverItem = newByteArray(kMoverCapacity);
  s->s_moverFacesRight = newBoolArray(kMoverCapacity);
  s->s_moverHit = newBoolArray(kMoverCapacity);
  s->s_pathLength = newByteArray(kPathCapacity);
  s->s_pathWaypoints = newTable("[[B", kPathCapacity, kPathPointCapacity);
  s->s_pathTimes = newTable("[[I", kPathCapacity, kPathPointCapacity);
  s->s_moverSequence = newByteArray(kMoverSequenceCapacity);
  s->s_walkerValues = newIntArray(6);
  s->s_type6LineDef = newByteArray(kTimedLineCapacity);
  s->s_type6LineSpeed = newByteArray(kTimedLineCapacity);
  s->s_type6LineTime = newIntArray(kTimedLineCapacity);
  s->s_rowTable = newIntArray(kTimedLineCapacity);
  s->s_type6LineX = newShortArray(kTimedLineCapacity);

  s->s_tutorialStepText = newIntArray(kTutorialStepCapacity);
  s->s_tutorialStepArg = newIntArray(kTutorialStepCapacity);
  s->s_tutorialGoalReached = newBoolArray(kTutorialGoalCount);
  s->s_eventQueue = newIntArray(kEventQueueCapacity);
  s->s_type5RowX = newIntArray(kScrollRowCapacity);
  s->s_type5RowY = newIntArray(kScrollRowCapacity);

  // Seven tables of equal length: a rule index from 0 to 49 is valid in all of them, and they must
  // be resized together.
  s->s_triggerCode = newIntArray(kTriggerRuleCapacity);
  s->s_triggerFlags = newIntArray(kTriggerRuleCapacity);
  s->s_triggerRequireSet = newIntArray(kTriggerRuleCapacity);
  s->s_triggerRequireClear = newIntArray(kTriggerRuleCapacity);
  s->s_triggerRequireRising = newIntArray(kTriggerRuleCapacity);
  s->s_triggerRequireFalling = newIntArray(kTriggerRuleCapacity);
  s->s_triggerActive = newIntArray(kTriggerRuleCapacity);

  s->s_hudMarkers = newObjectArray(0, 3);
  s->s_clockChars = newByteArray(5);
}

// Units of the animation player and the number of sound-engine channels.
void initPlayerUnits(StaticClass* s) {
  s->s_animTimeUnit = 40;  // milliseconds per time unit of an animation frame
  s->s_soundChannelCount = 1;
}

// The awards that scoring grants.
void initScoredAwards(StaticClass* s) {
  s->s_scoredAwardIds = newIntTable({16, 17, 19, 20, 22, 23});
}

// Speeds derived from the screen height and the fixed-point unit, and the hint element lists.
void initSpeedsAndHints(StaticClass* s) {
  const jint one = s->s_fixedOne;
  // Half the screen height in 24.8 fixed point: 800 / 2 = 400, shifted left by 8, is 102400.
  s->s_popupSpeed = jshl(s->s_screenHeight / 2, 8);
  s->s_cellWalkSpeed = 2 * one;
  s->s_bossType1LineSpeed2 = 4 * one;
  s->s_bossType1LineSpeed3 = one;
  // Half a unit: 256 shifted right by 1 is 128.
  s->s_bossType1LineSpeed4 = jshr(one, 1);
  s->s_rowScrollSpeed = 256;
  // An empty list is a real array of length 0, not null, so it can be read through its length like
  // the others.
  s->s_hintElements0 = newIntTable({});
  s->s_hintElements1 = newIntTable({4, 3});
  s->s_hintElements2 = newIntTable({2, 1});
  s->s_hintElements3 = newIntTable({});
  s->s_hintElements4 = newIntTable({0});
}

// The actors' draw lists, pool and spawn parameters.
void initActorTables(StaticClass* s) {
  s->s_drawLists = newObjectArray(0, kDrawListCount);
  s->s_actorPool = newObjectArray(0, kActorPoolSize);
  s->s_actorParams = newIntArray(8);
}

// The icon animations of the message boxes.
void initMessageIcons(StaticClass* s) {
  s->s_msgIconAnimTable = newIntTable({7, 9});
  s->s_msgIconAnimTable2 = newIntTable({6, 8});
  s->s_msgIconAnimTable3 = newIntTable({10, 11});
}

// The collectibles are the options of menu 11 (its header and separator aside), and the level
// info panel sits near the bottom right of the screen.
void initCollectiblesAndLevelInfo(StaticClass* s) {
  ObjectArray* lists = s->s_menuOptionLists;
  Array* collectibles = lists && lists->m_length > 11 ? static_cast<Array*>((*lists)[11]) : nullptr;
  jint options = collectibles ? collectibles->m_length - 2 : 0;
  // A row without a body has length 0 and would give -2, so the result is held at 0 or above. The
  // full row gives 17 - 2 = 15.
  s->s_collectibleCount = options > 0 ? options : 0;
  s->s_levelInfoY = s->s_screenHeight - 104;
  s->s_levelInfoX = s->s_screenWidth / 2 + 48;
}

}  // namespace

void cGameStatics::staticInit() {
  StaticClass* s = getStatics();
  initStartValues(s);
  initTables(s);
}

void cGameStatics::initStaticsBoard() {
  StaticClass* s = getStatics();
  // Each row is five coordinate pairs: two adjacent neighbours of a cell, their sum, then the
  // double of each. Row 0 has (1, 0) and (1, -1), then (2, -1), (2, 0) and (2, -2). Row d lies
  // between directions d and d + 1 of s_dirFromDelta, and row 5 wraps round to direction 0.
  s->s_sectorCellOffsets = newObjectArray(0, 6);
  ObjectArray* sectors = s->s_sectorCellOffsets;
  putRow(sectors, 0, newIntTable({1, 0, 1, -1, 2, -1, 2, 0, 2, -2}));
  putRow(sectors, 1, newIntTable({0, -1, 1, -1, 1, -2, 0, -2, 2, -2}));
  putRow(sectors, 2, newIntTable({-1, 0, 0, -1, -1, -1, -2, 0, 0, -2}));
  putRow(sectors, 3, newIntTable({-1, 0, -1, 1, -2, 1, -2, 0, -2, 2}));
  putRow(sectors, 4, newIntTable({-1, 1, 0, 1, -1, 2, -2, 2, 0, 2}));
  putRow(sectors, 5, newIntTable({0, 1, 1, 0, 1, 1, 0, 2, 2, 0}));

  // Indexed by both coordinate deltas plus 1, first delta first: (1, -1) reads row 2, element 0
  // and gives direction 1. The entries of -1 are the centre and the two diagonals that are not
  // neighbours on a hex grid.
  s->s_dirFromDelta = newObjectArray(0, 3);
  ObjectArray* directions = s->s_dirFromDelta;
  putRow(directions, 0, newByteTable({-1, 3, 4}));
  putRow(directions, 1, newByteTable({2, -1, 5}));
  putRow(directions, 2, newByteTable({1, 0, -1}));

  s->s_bunches = newObjectArray(0, kBunchCount);
  s->s_bunchSecondTable = newObjectArray(0, kBunchCount);
  s->s_bunchContacts = newTable("[[B", kBunchCount, kBunchCount);
  s->s_bunchHelperObjects = newObjectArray(0, 3);
  s->s_aimGuideDots = newObjectArray(0, 10);
  s->s_colourCounts = newIntArray(kColourCount);

  // 8x8-pixel buckets covering the screen.
  s->s_spatialGridCols = jshr(s->s_screenWidth, 3) + 1;
  // The extra bucket takes a coordinate equal to the screen size: 800 shifted right by 3 is 100,
  // which is valid in the 101 rows. The 480 pixels across give 61 columns in the same way.
  s->s_spatialGridRows = jshr(s->s_screenHeight, 3) + 1;
  // The column is the outer index, so a bucket is reached as column first, then row.
  s->s_spatialGrid = newTable("[[LBubble;", s->s_spatialGridCols, s->s_spatialGridRows);
  s->s_spatialHits = newObjectArray(0, kSpatialHitCapacity);
  s->s_bubblePool = newObjectArray(0, kBubblePoolSize);
  s->s_liveBubbles = newObjectArray(0, kBubblePoolSize);
  s->s_bubbleScratch = newObjectArray(0, kBubblePoolSize);
}

void cGameStatics::initStaticsScreenColours() {
  getStatics()->s_screenColours =
      newIntTable({0xFF0000, 0x00FF00, 0x0000FF, 0xB34102, 0xFFC12C, 0x93CEE5, 0xC2EAF9, 0xA8B6CE,
                   0xD9CDCA, 0xF9F8EA, 0xFF9836, 0xFFEDBE, 0x86BFFF, 0xBFEDFF});
}

void cGameStatics::initStaticsLayout() {
  StaticClass* s = getStatics();
  const jint w = s->s_screenWidth;
  const jint h = s->s_screenHeight;
  s->s_dialogWidth = w - 10;
  s->s_dialogHeight = h - 120;
  s->s_dialogX = jshr(w - s->s_dialogWidth, 1);
  // The height cancels out, so the dialog starts at 80 on a screen of any height. With a height of
  // h - 120 it ends 40 above the bottom, at 760 for 800.
  s->s_dialogY = (h - 40) - (h - 120);
  s->s_topBarY = s->s_dialogY - 60;
  s->s_msgBoxWidth = w - 60;
  s->s_msgBoxX = jshr(w - s->s_msgBoxWidth, 1);
}

void cGameStatics::initStaticsStatisticsLayout() {
  StaticClass* s = getStatics();
  const jint w = s->s_screenWidth;
  const jint h = s->s_screenHeight;
  s->s_statsPanelWidth = w - 48;
  s->s_statsPanelHeight = h - 240;
  s->s_statsTextWidth = w - 44;
  // Multiplying before dividing keeps the fraction until the end: a width of 482 gives 289, while
  // 482 / 5 * 3 would give 288.
  s->s_statsValueX = w * 3 / 5;
}

void cGameStatics::initStaticsFlags() {
  StaticClass* s = getStatics();
  s->s_fullScreenEffectsAllowed = false;
  s->s_pixelEffectsAllowed = true;
}

void cGameStatics::initStaticsLevelPacks() {
  StaticClass* s = getStatics();
  // One entry per level pack, in the order of s_levelPackNames below; a new pack needs an entry
  // here, a name constant and a larger kWorldCount.
  s->s_levelsPerWorld = newIntTable({13, 13, 13, 13, 13, 13, 13, 13, 10, 10, 10, 1});
  // The pack names are string constants 0 to 11, permanent, so taking them allocates nothing.
  s->s_levelPackNames = newObjectArray(0, kWorldCount);
  for (jint world = 0; world < kWorldCount; ++world) {
    putRow(s->s_levelPackNames, world, getConstString(world));
  }
}

void ASpriteStatics::staticInit() {
  StaticClass* s = getStatics();
  s->s_transformTable = newIntTable({0, 2, 1, 3, 5, 7, 4, 6});
  // Flipping twice gives back the starting value, here (4 to 6 to 4) and in the Y table. Four
  // steps through s_rotateTransform do the same: 0, 4, 3, 7, 0. Two rotations equal both flips,
  // since 0 goes to 1 and then 3, so an edit to one table must agree with the others.
  s->s_flipXTransform = newIntTable({1, 0, 3, 2, 6, 7, 4, 5});
  s->s_flipYTransform = newIntTable({2, 3, 0, 1, 5, 4, 7, 6});
  s->s_rotateTransform = newIntTable({4, 5, 6, 7, 3, 2, 1, 0});
  s->s_boundsScratch = newIntArray(4);
  s->s_textRangeStart = -1;
  s->s_textRangeEnd = -1;
  s->s_textCharLimit = -1;
  s->s_gcDuringSpriteLoad = true;
}

// cGame's staticInit has to come before the board, speed and layout pieces, which read the screen
// size, and initSpeedsAndHints also reads s_fixedOne. The awards, colours, actor tables and icons
// read no statics.
void runGameStaticInitializersBeforeLibrary() {
  StaticClass* s = getStatics();
  initPlayerUnits(s);
  cGameStatics::staticInit();
  cGameStatics::initStaticsBoard();
  initScoredAwards(s);
  cGameStatics::initStaticsScreenColours();
  initSpeedsAndHints(s);
  initActorTables(s);
  cGameStatics::initStaticsLayout();
  s->s_soundSlotCount = 1;
  cGameStatics::initStaticsStatisticsLayout();
  initMessageIcons(s);
}

void runGameStaticInitializersAfterLibrary() {
  cGameStatics::initStaticsFlags();
  cGameStatics::initStaticsLevelPacks();
  ASpriteStatics::staticInit();
  // Reads menu row 11 and the screen size, both set in the half before the library.
  initCollectiblesAndLevelInfo(getStatics());
}
