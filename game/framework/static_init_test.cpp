// Tests of the game's static initialisation: start and layout values at 480x800, the constant
// tables, the capacities, and that every table is a collector root.
#include "game/framework/static_init.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/constants.h"
#include "runtime/heap.h"
#include "runtime/lang.h"
#include "runtime/object_manager.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"
#include "runtime/testing/test_text.h"

namespace {

// A "/constants.bin" whose constant n is the text "c<n>", so that each index taken is visible.
constexpr int kConstantCount = 266;

// Builds the file in memory: a four-byte big-endian count, then for each constant a two-byte
// length and its characters. The count 266 is written as 0, 0, 1, 10, and it is the smallest that
// makes index 265, the text encoding, exist.
std::vector<uint8_t> makeConstantsFile() {
  std::vector<uint8_t> out = {0, 0, (uint8_t)(kConstantCount >> 8), (uint8_t)kConstantCount};
  for (int i = 0; i < kConstantCount; ++i) {
    std::string text = "c" + std::to_string(i);
    // The high byte of the length is always 0, because the longest text, such as "c265", has four
    // characters.
    out.push_back(0);
    out.push_back((uint8_t)text.size());
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

// Stands in for the resource opener. It knows a single file, recognised by the length of its name
// and its second character; other names get null.
java_io_InputStream* serveConstants(String* name) {
  // Static, so the bytes are built once and outlive the streams that read from them.
  static const std::vector<uint8_t> file = makeConstantsFile();
  if (name->length() != 14 || name->charAt(1) != 'c') return nullptr;  // "/constants.bin"
  return streamOver(file.data(), file.size());
}

// The cast is unchecked, so the object passed in must be a String.
std::string text(Object* object) { return textOf(static_cast<String*>(object)); }

// Copies an array of any element type into jints, so that one comparison serves int and byte
// tables; a byte of -1 stays -1. A null array and an empty one both give an empty vector, so a
// caller that must tell them apart checks for null first.
template <class A>
std::vector<jint> elements(A* array) {
  std::vector<jint> out;
  for (jint i = 0; array && i < array->m_length; ++i) out.push_back((jint)(*array)[i]);
  return out;
}

// Reads a row as ints without checking its class, so it suits int tables and not s_dirFromDelta,
// whose rows are bytes. The table must not be null and i must be in range; a null row comes back
// empty.
std::vector<jint> row(ObjectArray* table, jint i) {
  return elements(static_cast<IntArray*>((*table)[i]));
}

// Runs the runtime's start-up with the game's halves of the static initialisation installed.
class StaticInitTest : public RuntimeFixture {
 protected:
  // The opener and the two initialisers go in first because the base SetUp runs the start-up,
  // which loads the constants and then calls both halves. Installed later, they would have no
  // effect on this run.
  void SetUp() override {
    setResourceOpener(serveConstants);
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
  }
  // Undoes SetUp in reverse: the runtime goes down while its hooks are still in place, then they
  // are cleared so that other fixtures in the same program start without the game's initialisers.
  void TearDown() override {
    RuntimeFixture::TearDown();
    setGameStaticInitializers(nullptr, nullptr);
    setResourceOpener(nullptr);
  }
};

// The stress variant runs the whole start-up with a collection before every allocation and a
// compaction before every body allocation.
class StaticInitStressTest : public StaticInitTest {
 protected:
  // Stress mode has to be on before the base SetUp, since the allocations under test happen inside
  // it and not in the test body.
  void SetUp() override {
    m_stressBefore = gcStressMode();
    setGcStressMode(true);
    StaticInitTest::SetUp();
  }
  void TearDown() override {
    StaticInitTest::TearDown();
    // Puts back the mode found at the start instead of assuming it was off, so a run with stress
    // on for all tests stays that way.
    setGcStressMode(m_stressBefore);
  }
  bool m_stressBefore = false;
};

// Compares scalar statics with literal numbers instead of the header's constants, so a changed
// constant or formula shows up as a failure here. Flags widen to 0 or 1, which lets one table of
// jints hold them all.
void expectStartAndLayoutValues() {
  StaticClass* s = getStatics();
  struct Case {
    const char* name;
    jint actual;
    jint expected;
  };
  // Several expected values are results, not start values: 33280 is 130 * 256, s_dialogX is (480 -
  // 470) / 2 = 5, s_msgBoxX is (480 - 420) / 2 = 30, s_levelInfoY is 800 - 104 = 696 and
  // s_levelInfoX is 480 / 2 + 48 = 288.
  const Case cases[] = {
      {"s_screenWidth", s->s_screenWidth, 480},
      {"s_screenHeight", s->s_screenHeight, 800},
      {"s_frameTargetMs", s->s_frameTargetMs, 40},
      {"s_fixedOne", s->s_fixedOne, 256},
      {"s_fixedHalf", s->s_fixedHalf, 128},
      {"s_unit256", s->s_unit256, 256},
      {"s_angleQuarter", s->s_angleQuarter, 64},
      {"s_angleHalf", s->s_angleHalf, 128},
      {"s_angleThreeQuarters", s->s_angleThreeQuarters, 192},
      {"s_angleFullTurn", s->s_angleFullTurn, 256},
      {"s_msgFont", s->s_msgFont, 3},
      {"s_levelScript", s->s_levelScript, 1},
      {"s_tipsEnabled", s->s_tipsEnabled, 1},
      {"s_optionFlag", s->s_optionFlag, 1},
      {"s_loadStopsSound", s->s_loadStopsSound, 1},
      {"s_currentAction", s->s_currentAction, 257},
      {"s_heldAction", s->s_heldAction, 257},
      {"s_softKeyReleasedA", s->s_softKeyReleasedA, 1},
      {"s_softKeyReleasedB", s->s_softKeyReleasedB, 1},
      {"s_msgButtonTouched", s->s_msgButtonTouched, 1},
      {"s_nextLoadTarget", s->s_nextLoadTarget, -1},
      {"s_nextTargetState", s->s_nextTargetState, -1},
      {"s_currentSoundId", s->s_currentSoundId, -1},
      {"s_currentSoundLoops", s->s_currentSoundLoops, -1},
      {"s_pausedSoundId", s->s_pausedSoundId, -1},
      {"s_pausedSoundLoops", s->s_pausedSoundLoops, -1},
      {"s_leftSoftKey", s->s_leftSoftKey, -1},
      {"s_rightSoftKey", s->s_rightSoftKey, -1},
      {"s_worldMapShownWorld", s->s_worldMapShownWorld, -1},
      {"s_levelMapShown", s->s_levelMapShown, -1},
      {"s_mapSelectedLevel", s->s_mapSelectedLevel, -1},
      {"s_tapX", s->s_tapX, -1},
      {"s_tapY", s->s_tapY, -1},
      {"s_releaseX", s->s_releaseX, -1},
      {"s_releaseY", s->s_releaseY, -1},
      {"s_pressX", s->s_pressX, -1},
      {"s_pressY", s->s_pressY, -1},
      {"s_pointerX", s->s_pointerX, -1},
      {"s_pointerY", s->s_pointerY, -1},
      {"s_softKeyCornerWidth", s->s_softKeyCornerWidth, 80},
      {"s_softKeyCornerHeight", s->s_softKeyCornerHeight, 80},
      {"s_mapNodeWidth", s->s_mapNodeWidth, 80},
      {"s_mapNodeHeight", s->s_mapNodeHeight, 60},
      {"s_worldMapSpotSize", s->s_worldMapSpotSize, 60},
      {"s_mascotSpeed", s->s_mascotSpeed, 100},
      {"s_mascotDirection", s->s_mascotDirection, 1},
      {"s_mascotX", s->s_mascotX, 240},
      {"s_mascotY", s->s_mascotY, 640},
      {"s_mapArrowUpOffsetX", s->s_mapArrowUpOffsetX, 24},
      {"s_mapArrowUpOffsetY", s->s_mapArrowUpOffsetY, 120},
      {"s_mapArrowDownOffsetY", s->s_mapArrowDownOffsetY, 40},
      {"s_mapArrowSideOffsetY", s->s_mapArrowSideOffsetY, 24},
      {"s_mapArrowLeftOffsetX", s->s_mapArrowLeftOffsetX, 120},
      {"s_mapArrowRightOffsetX", s->s_mapArrowRightOffsetX, 50},
      {"s_mapWalkSpeed", s->s_mapWalkSpeed, 33280},
      {"s_trackStepLength", s->s_trackStepLength, 28416},
      {"s_type5ValueA", s->s_type5ValueA, 1000},
      {"s_type5ValueB", s->s_type5ValueB, 1000},
      // Layout at 480x800.
      {"s_dialogWidth", s->s_dialogWidth, 470},
      {"s_dialogHeight", s->s_dialogHeight, 680},
      {"s_dialogX", s->s_dialogX, 5},
      {"s_dialogY", s->s_dialogY, 80},
      {"s_topBarY", s->s_topBarY, 20},
      {"s_msgBoxWidth", s->s_msgBoxWidth, 420},
      {"s_msgBoxX", s->s_msgBoxX, 30},
      {"s_statsPanelWidth", s->s_statsPanelWidth, 432},
      {"s_statsPanelHeight", s->s_statsPanelHeight, 560},
      {"s_statsTextWidth", s->s_statsTextWidth, 436},
      {"s_statsValueX", s->s_statsValueX, 288},
      {"s_spatialGridCols", s->s_spatialGridCols, 61},
      {"s_spatialGridRows", s->s_spatialGridRows, 101},
      // Set by the program-wide initialiser around the class pieces.
      {"s_animTimeUnit", s->s_animTimeUnit, 40},
      {"s_soundChannelCount", s->s_soundChannelCount, 1},
      {"s_popupSpeed", s->s_popupSpeed, 400 << 8},
      {"s_cellWalkSpeed", s->s_cellWalkSpeed, 512},
      {"s_bossType1LineSpeed2", s->s_bossType1LineSpeed2, 1024},
      {"s_bossType1LineSpeed3", s->s_bossType1LineSpeed3, 256},
      {"s_bossType1LineSpeed4", s->s_bossType1LineSpeed4, 128},
      {"s_rowScrollSpeed", s->s_rowScrollSpeed, 256},
      {"s_soundSlotCount", s->s_soundSlotCount, 1},
      {"s_collectibleCount", s->s_collectibleCount, 15},
      {"s_levelInfoY", s->s_levelInfoY, 696},
      {"s_levelInfoX", s->s_levelInfoX, 288},
      // Effect flags and the font painter's text range.
      {"s_fullScreenEffectsAllowed", s->s_fullScreenEffectsAllowed, 0},
      {"s_pixelEffectsAllowed", s->s_pixelEffectsAllowed, 1},
      {"s_textRangeStart", s->s_textRangeStart, -1},
      {"s_textRangeEnd", s->s_textRangeEnd, -1},
      {"s_textCharLimit", s->s_textCharLimit, -1},
      {"s_gcDuringSpriteLoad", s->s_gcDuringSpriteLoad, 1},
  };
  // EXPECT keeps the loop going after a mismatch, so one run reports all wrong values, and the
  // streamed name tells which static each belongs to.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Checks tables whose contents are fixed. The ASSERT macros return from the function they stand
// in, so this helper must return void, and a failure here ends the helper but not the test that
// called it.
void expectConstantTables() {
  StaticClass* s = getStatics();
  struct Case {
    const char* name;
    Array* table;
    std::vector<jint> expected;
  };
  const Case cases[] = {
      {"s_screenColours",
       s->s_screenColours,
       {0xFF0000, 0x00FF00, 0x0000FF, 0xB34102, 0xFFC12C, 0x93CEE5, 0xC2EAF9, 0xA8B6CE, 0xD9CDCA,
        0xF9F8EA, 0xFF9836, 0xFFEDBE, 0x86BFFF, 0xBFEDFF}},
      {"s_levelsPerWorld", s->s_levelsPerWorld, {13, 13, 13, 13, 13, 13, 13, 13, 10, 10, 10, 1}},
      {"s_worldOrder", s->s_worldOrder, {0, 3, 5, 4, 2, 1, 7, 6}},
      {"s_worldMapSpots",
       s->s_worldMapSpots,
       {290, 560, 364, 440, 268, 440, 348, 310, 256, 312, 184, 276, 104, 220, 180, 162}},
      {"s_worldMapPressedPoints",
       s->s_worldMapPressedPoints,
       {304, 566, 378, 450, 290, 446, 362, 326, 268, 326, 204, 286, 122, 230, 202, 164}},
      {"s_firstTable", s->s_firstTable, {0}},
      {"s_transformTable", s->s_transformTable, {0, 2, 1, 3, 5, 7, 4, 6}},
      {"s_flipXTransform", s->s_flipXTransform, {1, 0, 3, 2, 6, 7, 4, 5}},
      {"s_flipYTransform", s->s_flipYTransform, {2, 3, 0, 1, 5, 4, 7, 6}},
      {"s_rotateTransform", s->s_rotateTransform, {4, 5, 6, 7, 3, 2, 1, 0}},
      {"s_scoredAwardIds", s->s_scoredAwardIds, {16, 17, 19, 20, 22, 23}},
      {"s_hintElements0", s->s_hintElements0, {}},
      {"s_hintElements1", s->s_hintElements1, {4, 3}},
      {"s_hintElements2", s->s_hintElements2, {2, 1}},
      {"s_hintElements3", s->s_hintElements3, {}},
      {"s_hintElements4", s->s_hintElements4, {0}},
      {"s_msgIconAnimTable", s->s_msgIconAnimTable, {7, 9}},
      {"s_msgIconAnimTable2", s->s_msgIconAnimTable2, {6, 8}},
      {"s_msgIconAnimTable3", s->s_msgIconAnimTable3, {10, 11}},
  };
  for (const Case& c : cases) {
    // The null check cannot be left to the comparison below: elements() turns null into an empty
    // vector, and s_hintElements0 and s_hintElements3 are expected to be empty, so a missing table
    // would pass as correct.
    ASSERT_NE(c.table, nullptr) << c.name;
    // The class is compared as well as the contents, because the element width follows from it and
    // the cast in the next statement relies on it.
    EXPECT_EQ(c.table->m_classId, kClass_IntArray) << c.name;
    EXPECT_EQ(elements(static_cast<IntArray*>(c.table)), c.expected) << c.name;
  }

  // One row per direction, each holding five coordinate pairs as flat numbers, so ten elements a
  // row.
  const std::vector<std::vector<jint>> sectors = {
      {1, 0, 1, -1, 2, -1, 2, 0, 2, -2},    {0, -1, 1, -1, 1, -2, 0, -2, 2, -2},
      {-1, 0, 0, -1, -1, -1, -2, 0, 0, -2}, {-1, 0, -1, 1, -2, 1, -2, 0, -2, 2},
      {-1, 1, 0, 1, -1, 2, -2, 2, 0, 2},    {0, 1, 1, 0, 1, 1, 0, 2, 2, 0}};
  ASSERT_NE(s->s_sectorCellOffsets, nullptr);
  // Fatal, because the loop below reads six rows by index and a shorter table would be read past
  // its end.
  ASSERT_EQ(s->s_sectorCellOffsets->m_length, 6);
  for (jint d = 0; d < 6; ++d)
    EXPECT_EQ(row(s->s_sectorCellOffsets, d), sectors[d]) << "direction " << d;

  const std::vector<std::vector<jint>> directions = {{-1, 3, 4}, {2, -1, 5}, {1, 0, -1}};
  ASSERT_NE(s->s_dirFromDelta, nullptr);
  ASSERT_EQ(s->s_dirFromDelta->m_length, 3);
  for (jint i = 0; i < 3; ++i) {
    // These rows are bytes, so they are read through ByteArray here and not through row(), which
    // would take them for ints. The row index is the column delta plus 1, hence i - 1 in the
    // message.
    Object* r = (*s->s_dirFromDelta)[i];
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_classId, kClass_ByteArray);
    EXPECT_EQ(elements(static_cast<ByteArray*>(r)), directions[i]) << "column delta " << i - 1;
  }

  // Pack names are constants 0 to 11; the text encoding is constant 265.
  ASSERT_NE(s->s_levelPackNames, nullptr);
  ASSERT_EQ(s->s_levelPackNames->m_length, 12);
  for (jint world = 0; world < 12; ++world) {
    // The pointers are compared first, which shows that the table holds the permanent constant
    // itself and not a copy. The text then shows that index n was really taken, since constant n
    // reads "c<n>".
    EXPECT_EQ((*s->s_levelPackNames)[world], getConstString(world));
    EXPECT_EQ(text((*s->s_levelPackNames)[world]), "c" + std::to_string(world));
  }
  EXPECT_EQ(text(s->s_textEncoding), "c265");
}

// Menus 0, 10, 11, 12, 18 and 20 are compared element by element; the other fifteen by their
// length and by the -1 at index 1.
void expectMenuOptionLists() {
  ObjectArray* lists = getStatics()->s_menuOptionLists;
  ASSERT_NE(lists, nullptr);
  ASSERT_EQ(lists->m_length, 21);
  // Lengths include the header and its separator, so an entry of 2 is a menu without options and
  // the 17 of menu 11 means 15 collectibles.
  const jint lengths[21] = {8, 2, 8, 4, 4, 9, 10, 2, 6, 7, 27, 17, 27, 6, 2, 2, 2, 2, 7, 2, 7};
  for (jint id = 0; id < 21; ++id) {
    std::vector<jint> r = row(lists, id);
    EXPECT_EQ((jint)r.size(), lengths[id]) << "menu " << id;
    // Guards the read of r[1]: a null or empty row gives a short vector, and its wrong length has
    // already been reported above.
    if (r.size() >= 2) {
      EXPECT_EQ(r[1], -1) << "menu " << id;
    }
  }
  EXPECT_EQ(row(lists, 0), (std::vector<jint>{69, -1, 209, 60, 62, 74, 64, 67}));
  EXPECT_EQ(row(lists, 18), (std::vector<jint>{64, -1, 186, 184, 188, 191, 65}));
  EXPECT_EQ(row(lists, 20), (std::vector<jint>{207, -1, 210, 64, 68, 224, 67}));

  // The expected row is built up by a loop of its own, giving 2 + 15 = 17 elements, so both ends
  // of newMenuRange's range are checked: 690 must be in and 704 must be the last.
  std::vector<jint> collectibles = {689, -1};
  for (jint id = 690; id <= 704; ++id) collectibles.push_back(id);
  EXPECT_EQ(row(lists, 11), collectibles);
  // The longer range, 2 + 25 = 27 elements.
  std::vector<jint> menu10 = {636, -1};
  for (jint id = 637; id <= 661; ++id) menu10.push_back(id);
  EXPECT_EQ(row(lists, 10), menu10);

  std::vector<jint> menu12 = row(lists, 12);
  // Collects the position of each -1 in menu 12. The first, at index 1, ends the header; the other
  // seven divide the 18 options into eight groups of 3, 2, 1, 2, 2, 2, 3 and 3.
  std::vector<jint> separators;
  for (jint i = 0; i < (jint)menu12.size(); ++i) {
    if (menu12[i] == -1) separators.push_back(i);
  }
  // Checked apart from the contents, so that a shifted group shows up as a list of positions,
  // which is easier to read than two rows of 27 numbers.
  EXPECT_EQ(separators, (std::vector<jint>{1, 5, 8, 10, 13, 16, 19, 23}));
  EXPECT_EQ(menu12,
            (std::vector<jint>{228, -1,  732, 721, 722, -1, 734, 240, -1,  241, -1, 230, 242, -1,
                               243, 244, -1,  245, 246, -1, 71,  247, 248, -1,  70, 249, 250}));
}

// Checks class, length and body of the fixed tables, again against literals, so a change to a
// capacity in the header must be repeated here on purpose. Contents are not looked at, since these
// tables are filled later.
void expectCapacities() {
  StaticClass* s = getStatics();
  struct Case {
    const char* name;
    Array* table;
    jint classId;
    jint length;
  };
  const Case cases[] = {
      {"s_soundPlayers", s->s_soundPlayers, kClass_ObjectArray, 38},
      {"s_soundData", s->s_soundData, kClass_ObjectArray, 38},
      {"s_soundIsMusic", s->s_soundIsMusic, kClass_ByteArray, 38},
      {"s_menuLastSelection", s->s_menuLastSelection, kClass_IntArray, 21},
      {"s_menuItems", s->s_menuItems, kClass_IntArray, 50},
      {"s_boxScratch", s->s_boxScratch, kClass_IntArray, 4},
      {"s_msgBoxScratch", s->s_msgBoxScratch, kClass_IntArray, 5},
      {"s_levelParams", s->s_levelParams, kClass_IntArray, 13},
      {"s_tutorialMessageTexts", s->s_tutorialMessageTexts, kClass_IntArray, 6},
      {"s_tutorialMessageKinds", s->s_tutorialMessageKinds, kClass_IntArray, 6},
      {"s_wonMessageTexts", s->s_wonMessageTexts, kClass_ShortArray, 6},
      {"s_wonMessageKinds", s->s_wonMessageKinds, kClass_ShortArray, 6},
      {"s_lostMessageTexts", s->s_lostMessageTexts, kClass_ShortArray, 6},
      {"s_lostMessageKinds", s->s_lostMessageKinds, kClass_ShortArray, 6},
      {"s_pickColourWeights", s->s_pickColourWeights, kClass_ByteArray, 22},
      {"s_colourScript", s->s_colourScript, kClass_ByteArray, 20},
      {"s_mapPaths", s->s_mapPaths, kClass_IntArray, 8},
      {"s_levelLinks", s->s_levelLinks, kClass_IntArray, 4},
      {"s_pathDotIndex", s->s_pathDotIndex, kClass_IntArray, 2},
      {"s_pathDotCount", s->s_pathDotCount, kClass_IntArray, 2},
      {"s_pathStepX", s->s_pathStepX, kClass_IntArray, 2},
      {"s_pathStepY", s->s_pathStepY, kClass_IntArray, 2},
      {"s_mapNodePositions", s->s_mapNodePositions, kClass_IntArray, 28},
      {"s_rectScratch", s->s_rectScratch, kClass_IntArray, 4},
      {"s_bunches", s->s_bunches, kClass_ObjectArray, 10},
      {"s_bunchSecondTable", s->s_bunchSecondTable, kClass_ObjectArray, 10},
      {"s_bunchHelperObjects", s->s_bunchHelperObjects, kClass_ObjectArray, 3},
      {"s_waypointX", s->s_waypointX, kClass_IntArray, 16},
      {"s_waypointY", s->s_waypointY, kClass_IntArray, 16},
      {"s_blockCounts", s->s_blockCounts, kClass_IntArray, 7},
      {"s_pathMoverActorsA", s->s_pathMoverActorsA, kClass_ObjectArray, 10},
      {"s_pathMoverActorsB", s->s_pathMoverActorsB, kClass_ObjectArray, 10},
      {"s_moverSegmentTime", s->s_moverSegmentTime, kClass_IntArray, 10},
      {"s_moverX", s->s_moverX, kClass_IntArray, 10},
      {"s_moverY", s->s_moverY, kClass_IntArray, 10},
      {"s_moverState", s->s_moverState, kClass_ByteArray, 10},
      {"s_moverSegment", s->s_moverSegment, kClass_ByteArray, 10},
      {"s_moverItem", s->s_moverItem, kClass_ByteArray, 10},
      {"s_moverFacesRight", s->s_moverFacesRight, kClass_BoolArray, 10},
      {"s_moverHit", s->s_moverHit, kClass_BoolArray, 10},
      {"s_pathLength", s->s_pathLength, kClass_ByteArray, 16},
      {"s_moverSequence", s->s_moverSequence, kClass_ByteArray, 48},
      {"s_walkerValues", s->s_walkerValues, kClass_IntArray, 6},
      {"s_type6LineDef", s->s_type6LineDef, kClass_ByteArray, 20},
      {"s_type6LineSpeed", s->s_type6LineSpeed, kClass_ByteArray, 20},
      {"s_type6LineTime", s->s_type6LineTime, kClass_IntArray, 20},
      {"s_rowTable", s->s_rowTable, kClass_IntArray, 20},
      {"s_type6LineX", s->s_type6LineX, kClass_ShortArray, 20},
      {"s_tutorialStepText", s->s_tutorialStepText, kClass_IntArray, 12},
      {"s_tutorialStepArg", s->s_tutorialStepArg, kClass_IntArray, 12},
      {"s_tutorialGoalReached", s->s_tutorialGoalReached, kClass_BoolArray, 6},
      {"s_eventQueue", s->s_eventQueue, kClass_IntArray, 40},
      {"s_type5RowX", s->s_type5RowX, kClass_IntArray, 7},
      {"s_type5RowY", s->s_type5RowY, kClass_IntArray, 7},
      {"s_aimGuideDots", s->s_aimGuideDots, kClass_ObjectArray, 10},
      {"s_triggerCode", s->s_triggerCode, kClass_IntArray, 50},
      {"s_triggerFlags", s->s_triggerFlags, kClass_IntArray, 50},
      {"s_triggerRequireSet", s->s_triggerRequireSet, kClass_IntArray, 50},
      {"s_triggerRequireClear", s->s_triggerRequireClear, kClass_IntArray, 50},
      {"s_triggerRequireRising", s->s_triggerRequireRising, kClass_IntArray, 50},
      {"s_triggerRequireFalling", s->s_triggerRequireFalling, kClass_IntArray, 50},
      {"s_triggerActive", s->s_triggerActive, kClass_IntArray, 50},
      {"s_hudMarkers", s->s_hudMarkers, kClass_ObjectArray, 3},
      {"s_clockChars", s->s_clockChars, kClass_ByteArray, 5},
      {"s_colourCounts", s->s_colourCounts, kClass_IntArray, 7},
      {"s_spatialHits", s->s_spatialHits, kClass_ObjectArray, 25},
      {"s_bubblePool", s->s_bubblePool, kClass_ObjectArray, 170},
      {"s_liveBubbles", s->s_liveBubbles, kClass_ObjectArray, 170},
      {"s_bubbleScratch", s->s_bubbleScratch, kClass_ObjectArray, 170},
      {"s_boundsScratch", s->s_boundsScratch, kClass_IntArray, 4},
      {"s_drawLists", s->s_drawLists, kClass_ObjectArray, 8},
      {"s_actorPool", s->s_actorPool, kClass_ObjectArray, 300},
      {"s_actorParams", s->s_actorParams, kClass_IntArray, 8},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.table, nullptr) << c.name;
    // The class settles how wide an element is: s_wonMessageTexts must be shorts while
    // s_tutorialMessageTexts must be ints, though both have length 6.
    EXPECT_EQ(c.table->m_classId, c.classId) << c.name;
    EXPECT_EQ(c.table->m_length, c.length) << c.name;
    // An array object can exist without its body when memory runs out, so the object being there
    // is not enough.
    EXPECT_NE(c.table->m_body, nullptr) << c.name;
  }

  // Two-dimensional tables: rows x columns, every row its own array of the element type.
  struct Table {
    const char* name;
    ObjectArray* table;
    jint rowClassId;
    jint rows;
    jint columns;
  };
  const Table tables[] = {
      {"s_effectEntries", s->s_effectEntries, kClass_IntArray, 3000, 11},
      {"s_effectGroups", s->s_effectGroups, kClass_IntArray, 50, 11},
      {"s_bunchContacts", s->s_bunchContacts, kClass_ByteArray, 10, 10},
      {"s_blockTable2612", s->s_blockTable2612, kClass_ByteArray, 7, 20},
      {"s_blockTable2616", s->s_blockTable2616, kClass_ByteArray, 7, 20},
      {"s_blockTable2620", s->s_blockTable2620, kClass_ByteArray, 7, 20},
      {"s_blockTable2624", s->s_blockTable2624, kClass_IntArray, 7, 20},
      {"s_pathWaypoints", s->s_pathWaypoints, kClass_ByteArray, 16, 12},
      {"s_pathTimes", s->s_pathTimes, kClass_IntArray, 16, 12},
      {"s_spatialGrid", s->s_spatialGrid, kClass_ObjectArray, 61, 101},
  };
  // Walks all 3181 rows of the ten tables. Rows are arrays of their own, so a table can have the
  // right length and still lack a row or hold one of the wrong class.
  for (const Table& t : tables) {
    ASSERT_NE(t.table, nullptr) << t.name;
    // Fatal, because the inner loop indexes up to the expected number of rows.
    ASSERT_EQ(t.table->m_length, t.rows) << t.name;
    for (jint r = 0; r < t.rows; ++r) {
      Array* line = static_cast<Array*>((*t.table)[r]);
      // Stops at the first bad row: the next checks read through the pointer, and s_effectEntries
      // alone could otherwise report 3000 failures.
      ASSERT_NE(line, nullptr) << t.name << " row " << r;
      ASSERT_EQ(line->m_classId, t.rowClassId) << t.name << " row " << r;
      ASSERT_EQ(line->m_length, t.columns) << t.name << " row " << r;
    }
  }
}

// The start-up has already run in SetUp, so the bodies of these tests just read the statics it
// left behind.
TEST_F(StaticInitTest, StartAndLayoutValuesAt480x800) { expectStartAndLayoutValues(); }

TEST_F(StaticInitTest, ConstantTablesHoldTheirListedContents) { expectConstantTables(); }

TEST_F(StaticInitTest, MenuOptionListsRowByRow) { expectMenuOptionLists(); }

TEST_F(StaticInitTest, CapacitiesOfTheFixedTables) { expectCapacities(); }

// Every table is reachable from the statics: a collection frees none of them and leaves their
// contents as they were.
TEST_F(StaticInitTest, CollectionKeepsEveryTable) {
  // The count is taken after the start-up, so it must also include no garbage: an unreachable
  // object left behind by an initialiser would be freed by the collection and make the two counts
  // differ.
  const jint before = getObjectManager()->m_count;
  java_lang_System::gc();
  EXPECT_EQ(getObjectManager()->m_count, before);
  // The count shows that nothing was freed but not that the contents survived, so all three table
  // checks run again after the collection.
  expectConstantTables();
  expectMenuOptionLists();
  expectCapacities();
}

// By now SetUp has built the tables under stress. A table held in just a local variable while the
// next one was allocated would have been freed then, and a row stored through an old body pointer
// would have been lost when the body moved. The extra collection here makes sure that what is left
// is also reachable.
TEST_F(StaticInitStressTest, StartUpUnderCollectionStressKeepsEveryTable) {
  java_lang_System::gc();
  expectStartAndLayoutValues();
  expectConstantTables();
  expectMenuOptionLists();
  expectCapacities();
}

}  // namespace
