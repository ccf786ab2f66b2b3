// Tests of the maps on small layouts built here: unlocking along the level map's links and the
// queries over the level status, the level map's movement rules, walk and path reveal, the world
// map's keys, the character choice's taps, the hub and the level-map menu.
#include "game/screens/maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/file.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/statics.h"

namespace {

using Bytes = packtest::Bytes;

Bytes rec(std::vector<int> e) {  // {type, x, y, params...}
  Bytes b;
  auto put = [&](int v) { b.push_back((uint8_t)(v & 0xFF)); b.push_back((uint8_t)((v >> 8) & 0xFF)); };
  put(e[0]); put(0); put(e[1]); put(e[2]); put((int)e.size() - 3);
  for (size_t i = 3; i < e.size(); ++i) put(e[i]);
  return b;
}

ByteArray* bytes(const Bytes& b) {
  ByteArray* a = newByteArray((jint)b.size());
  for (size_t i = 0; i < b.size(); ++i) (*a)[(jint)i] = (jbyte)b[i];
  return a;
}

struct Node {
  int x, y, back, forward, up, down, left, right;
};

// A one-screen level map: node 1 leads up to node 2 and right to node 3; nodes 4..13 climb on
// from node 2; node 3 has only links that name no level node; node 0's down link leads to the
// world before (which world 0 does not have).
std::vector<Node> testNodes() {
  std::vector<Node> n = {
      {240, 740, 1, 0, 1, -2, -1, -1},  {240, 640, 1, 0, 2, 0, -1, 3},  {240, 540, 1, 0, 4, 1, -1, -1},
      {340, 640, 2, -1, 99, -2, 1, 14}, {240, 440, 1, 0, 5, 2, -1, -1},
  };
  for (int k = 5; k < 14; ++k) n.push_back({100, 440 - 30 * (k - 4), 1, 0, k < 13 ? k + 1 : 14, k - 1, -1, -1});
  return n;
}

Bytes levelMapScreen(const std::vector<Node>& nodes) {
  Bytes b = rec({5, 0, 0, -1, 1, 0, 0, 0});
  auto add = [&](const Bytes& r) { b.insert(b.end(), r.begin(), r.end()); };
  add(rec({10, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
  for (const Node& n : nodes) add(rec({4, n.x, n.y, 0, 0, n.back, n.forward, n.up, n.down, n.left, n.right, 0}));
  add(rec({6, 40, 24, 0, 400, 50, 0, 0, 0, 1, 1}));
  return b;
}

class MapsTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    // Saves go to a folder of the test's own.
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-maps-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    m_oldFolder = programFolder();
    setProgramFolder(m_folder);
    StaticClass* s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 800;
    s->s_frameMs = 40;
    s->s_keyState = newByteArray(kGameKeyCount);
    s->s_currentAction = ACTION_NONE;
    s->s_tapX = s->s_tapY = s->s_pointerX = s->s_pointerY = -1;
    cGame::createProgressTables();
    cGameMenus::createLayoutTables();
    cGameMenus::parseScreenLayouts(2, bytes(levelMapScreen(testNodes())));
  }
  void TearDown() override {
    setProgramFolder(m_oldFolder);
    std::filesystem::remove_all(m_folder);
    SpriteFixture::TearDown();
  }
  static void setStatus(jint world, jint node, jint v) { (*cGame::levelStatusRow(world))[node] = v; }
  static jint status(jint world, jint node) { return (*cGame::levelStatusRow(world))[node]; }
  static std::vector<jint> opened() {
    IntArray* a = getStatics()->s_newlyOpenedNodes;
    std::vector<jint> v;
    for (jint i = 0; a && i < a->m_length; ++i) v.push_back((*a)[i]);
    return v;
  }
  // World 0's map opened with the figure on node (or walking in for -1 and -2).
  static void openMap(jint progress) {
    StaticClass* s = getStatics();
    s->s_worldIndex = 0;
    (*s->s_worldProgress)[0] = progress;
    s->s_currentScreen = 2;
    cGameMenus::createLevelMapPlayers();
    cGameMaps::initLevelMap(1, 1);
  }
  static void update(jint action = ACTION_NONE) {
    StaticClass* s = getStatics();
    s->s_currentAction = action;
    cGameMaps::updateLevelMap();
    s->s_currentAction = ACTION_NONE;
  }
  std::string m_folder;
  std::string m_oldFolder;
};

}  // namespace

TEST_F(MapsTest, AWinOpensOnlyTheLockedSuccessorsAlongTheMapsLinks) {
  cGame::unlockNextLevels(0, 0);  // level 0 = node 1: up to 2, right to 3
  EXPECT_EQ(opened(), (std::vector<jint>{2, -1, -1, 3}));
  EXPECT_EQ(status(0, 2), -1);
  EXPECT_EQ(status(0, 3), -1);
  EXPECT_EQ(status(0, 4), -2);
  // Node 3's links are 99, -2, the node before it and 14: none opens anything.
  cGame::unlockNextLevels(2, 0);
  EXPECT_EQ(opened(), (std::vector<jint>{-1, -1, -1, -1}));
  EXPECT_EQ(status(0, 1), -2);
  // An open or finished successor keeps its status and is not listed as opened.
  setStatus(0, 4, 1);
  cGame::unlockNextLevels(1, 0);
  EXPECT_EQ(opened(), (std::vector<jint>{-1, -1, -1, -1}));
  EXPECT_EQ(status(0, 4), 1);
  // A world without a map (no layout screen) opens nothing.
  cGame::unlockNextLevels(0, 3);
  EXPECT_EQ(status(3, 2), -2);
}

TEST_F(MapsTest, PathsAreDrawnFromFinishedNodesAndRevealedToWhatTheWinOpened) {
  StaticClass* s = getStatics();
  s->s_mapWorld = 0;
  IntArray* out = newIntArray(4);
  cGame::unlockNextLevels(0, 0);
  setStatus(0, 1, 2);
  EXPECT_EQ(cGame::listRevealTargets(1, out), 2);
  EXPECT_EQ((*out)[0], 2);
  EXPECT_EQ((*out)[1], 3);
  EXPECT_EQ(cGame::getOpenLinkedLevels(1, out), 2);
  EXPECT_EQ(cGame::getOpenLinkedLevels(2, out), 0);  // node 2 is open, not finished
  // Already finished successors are revealed after the opened ones; nothing opened: only them.
  for (jint k = 0; k < 4; ++k) (*s->s_newlyOpenedNodes)[k] = -1;
  setStatus(0, 3, 0);
  EXPECT_EQ(cGame::listRevealTargets(1, out), 1);
  EXPECT_EQ((*out)[0], 3);
}

TEST_F(MapsTest, AllLevelsAtAGradeCountsTheMapWorldsAndOptionallyTheExtraOnes) {
  EXPECT_FALSE(cGame::allLevelsAtLeast(0, 0));
  for (jint w = 0; w < 11; ++w) {
    for (jint node = 1; node <= (w < 8 ? 13 : 10); ++node) setStatus(w, node, w < 8 ? 0 : -1);
  }
  EXPECT_TRUE(cGame::allLevelsAtLeast(0, 0));
  EXPECT_FALSE(cGame::allLevelsAtLeast(1, 0));
  EXPECT_FALSE(cGame::allLevelsAtLeast(0, 1));
  setStatus(7, 13, -1);
  EXPECT_FALSE(cGame::allLevelsAtLeast(0, 0));
}

TEST_F(MapsTest, TheLinksThatMayBeFollowedDependOnTheLevelStatus) {
  StaticClass* s = getStatics();
  openMap(1);
  struct Case {
    const char* what;
    jint world, selected, selectedStatus, target, targetStatus, highest;
    bool followable;
  } cases[] = {
      {"forward from an open node", 0, 1, -1, 2, -1, 0, false},
      {"back from an open node to a finished one", 0, 1, -1, 0, 0, 0, true},
      {"forward from a finished node to an open one", 0, 1, 0, 2, -1, 0, true},
      {"forward from a finished node to a locked one", 0, 1, 0, 2, -2, 0, false},
      {"back to an open node", 0, 2, 1, 1, -1, 0, false},
      {"no link", 0, 1, 0, -1, 0, 0, false},
      {"a link that names no node", 0, 1, 0, 99, 0, 0, false},
      {"the world before world 0", 0, 0, 0, NODE_PREVIOUS_WORLD, 0, 0, false},
      {"the world before world 1", 1, 0, 0, NODE_PREVIOUS_WORLD, 0, 1, true},
      {"the next world, reached", 0, 13, 1, NODE_NEXT_WORLD, 0, 1, true},
      {"the next world, not reached", 0, 13, 1, NODE_NEXT_WORLD, 0, 0, false},
      {"the next world from an open node", 0, 13, -1, NODE_NEXT_WORLD, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s->s_mapWorld = c.world;
    s->s_highestWorld = c.highest;
    s->s_mapSelectedLevel = c.selected;
    setStatus(c.world, c.selected, c.selectedStatus);
    if (c.target >= 0 && c.target < 14) setStatus(c.world, c.target, c.targetStatus);
    EXPECT_EQ(cGameMaps::canFollow(c.target), c.followable);
  }
}

TEST_F(MapsTest, ANewWorldOpensItsFirstLevelAndTheFigureWalksInToItByItself) {
  StaticClass* s = getStatics();
  openMap(-2);
  EXPECT_EQ(status(0, 1), -1);
  EXPECT_EQ((*s->s_worldProgress)[0], -1);
  EXPECT_EQ(s->s_mapCursorMove, MAP_WALKING);
  // In from below the map's bottom edge (node 0's back direction is down).
  EXPECT_EQ(s->s_mapCursorY, (800 + 60) << 8);
  int frames = 0;
  while (s->s_mapCursorMove != MAP_AT_REST && frames < 200) {
    update(frames % 2 ? 4 : 8);  // keys while walking do nothing
    ++frames;
  }
  EXPECT_EQ(s->s_mapSelectedLevel, 1);
  EXPECT_EQ(s->s_mapCursorY, 640 << 8);
  EXPECT_EQ((*s->s_worldProgress)[0], 1);
  EXPECT_EQ(s->s_rightSoftKey, SOFTKEY_BACK);
}

TEST_F(MapsTest, TheFigureStopsExactlyOnTheNodeItWalksTo) {
  StaticClass* s = getStatics();
  setStatus(0, 1, 0);
  setStatus(0, 2, -1);
  openMap(1);
  EXPECT_EQ(s->s_mapCursorMove, MAP_AT_REST);
  update(3);  // left: no link
  EXPECT_EQ(s->s_mapCursorMove, MAP_AT_REST);
  update(1);  // up to node 2, 100 px away
  EXPECT_EQ(s->s_mapCursorMove, MAP_WALKING);
  EXPECT_EQ(s->s_mapCursorTarget, 2);
  s->s_frameMs = 1000;  // a step of 130 px
  update();
  EXPECT_EQ(s->s_mapCursorY, 540 << 8);
  EXPECT_EQ(s->s_mapSelectedLevel, 2);
  EXPECT_EQ(s->s_mapCursorMove, MAP_AT_REST);
  EXPECT_EQ((*s->s_worldProgress)[0], 2);
  // A tap on another node does nothing; a tap on the selected one selects it.
  s->s_tapX = 340 - s->s_mapCameraX;
  s->s_tapY = 640 - s->s_mapCameraY;
  update();
  EXPECT_EQ(s->s_mapCursorMove, MAP_AT_REST);
  EXPECT_EQ(s->s_currentAction, ACTION_NONE);
  s->s_tapX = 240 - s->s_mapCameraX;
  s->s_tapY = 540 - s->s_mapCameraY;
  s->s_currentAction = ACTION_NONE;
  cGameMaps::updateLevelMap();
  EXPECT_EQ(s->s_currentAction, ACTION_SELECT);
}

TEST_F(MapsTest, AWonLevelsTwoPathsAreRevealedTogetherAndTheFigureStaysAtAFork) {
  StaticClass* s = getStatics();
  cGame::unlockNextLevels(0, 0);
  setStatus(0, 1, 1);
  s->s_levelResultPending = 1;
  s->s_lastResultLevel = 0;
  openMap(1);
  EXPECT_EQ(s->s_levelResultPending, 0);
  EXPECT_EQ(s->s_mapCursorMove, MAP_REVEAL);
  EXPECT_EQ(s->s_mapPathCount, 2);
  // Both paths are 100 px: seven dots each, one dot per frame here (the test sprite has no dot
  // animation), revealed side by side.
  EXPECT_EQ((*s->s_pathDotCount)[0], 6);
  EXPECT_EQ((*s->s_pathDotCount)[1], 6);
  int frames = 0;
  while (s->s_mapCursorMove == MAP_REVEAL && frames < 50) {
    update(ACTION_SELECT);  // no input counts during the reveal
    ++frames;
  }
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(s->s_pathsRevealed, 2);
  update();
  // Two ways on: the figure waits on its node.
  EXPECT_EQ(s->s_mapCursorMove, MAP_AT_REST);
  EXPECT_EQ(s->s_mapSelectedLevel, 1);
}

TEST_F(MapsTest, ANodeWithMoreSuccessorsThanThePathSlotsRevealsTwo) {
  StaticClass* s = getStatics();
  std::vector<Node> nodes = testNodes();
  nodes[1].left = 5;  // a third successor of node 1
  cGameMenus::parseScreenLayouts(2, bytes(levelMapScreen(nodes)));
  cGame::unlockNextLevels(0, 0);
  EXPECT_EQ(status(0, 5), -1);
  setStatus(0, 1, 0);
  s->s_levelResultPending = 1;
  s->s_lastResultLevel = 0;
  std::string log = packtest::logged([] { openMap(1); });
  EXPECT_NE(log.find("only 2 are revealed"), std::string::npos) << log;
  EXPECT_EQ(s->s_mapPathCount, 2);
  for (int i = 0; i < 60 && s->s_mapCursorMove != MAP_AT_REST; ++i) update();
  EXPECT_EQ(s->s_mapCursorMove, MAP_AT_REST);
}

TEST_F(MapsTest, TheLastLevelsWinRevealsTheExitAndTheFigureLeavesForTheNextWorld) {
  StaticClass* s = getStatics();
  setStatus(0, 13, 2);
  s->s_highestWorld = 1;
  s->s_levelResultPending = 1;
  s->s_lastResultLevel = 12;
  openMap(13);
  EXPECT_EQ(s->s_worldIndex, 1);
  EXPECT_EQ((*s->s_worldProgress)[1], -2);
  EXPECT_EQ(s->s_mapPathCount, -1);
  EXPECT_EQ(s->s_mapExitPathState, 1);
  for (int i = 0; i < 400 && s->s_mapPhase != MAP_PHASE_GONE; ++i) update();
  EXPECT_EQ(s->s_mapPhase, MAP_PHASE_GONE);
  EXPECT_EQ(s->s_mapExitPathState, 2);
  EXPECT_EQ(s->s_mapCursorY, -60 << 8);  // beyond the top edge, node 13's way out
}

TEST_F(MapsTest, GameKeySevenOpensNoWorldOnTheWorldMap) {
  StaticClass* s = getStatics();
  Bytes screen = rec({12, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, -1});
  auto add = [&](const Bytes& r) { screen.insert(screen.end(), r.begin(), r.end()); };
  for (int m = 0; m < 4; ++m) add(rec({5, 0, 0, 0, 23, 4 + m, 0, 1}));
  add(rec({6, 40, 24, 0, 400, 50, 0, 1, 0, 1, 1}));
  add(rec({11, 0, 0, 0, 4, 9, 0, 1}));
  for (int w = 0; w < 8; ++w) add(rec({4, 0, 0, 0, 0, -1, 0, -1, w < 7 ? w + 1 : -1, -1, -1, -1, -1, -1, -1}));
  cGameMenus::parseScreenLayouts(10, bytes(screen));
  s->s_mapWorld = 0;
  s->s_worldMapPickedWorld = 0;
  cGameMaps::handleWorldMapState(MSG_ENTER);
  ASSERT_EQ(s->s_worldMapMarkerState, WORLDMAP_AT_REST);
  for (int i = 0; i < 5; ++i) {
    s->s_currentAction = 7;
    cGameMaps::handleWorldMapState(MSG_UPDATE);
  }
  EXPECT_EQ(s->s_highestWorld, 0);
  EXPECT_EQ((*s->s_worldProgress)[1], -2);
  EXPECT_EQ(status(0, 1), -2);
  EXPECT_EQ(s->s_worldMapMarkerState, WORLDMAP_AT_REST);
  // Up leads to world 1 only once it is reached.
  s->s_currentAction = 1;
  cGameMaps::handleWorldMapState(MSG_UPDATE);
  EXPECT_EQ(s->s_mapWorld, 0);
  s->s_highestWorld = 1;
  s->s_currentAction = 1;
  cGameMaps::handleWorldMapState(MSG_UPDATE);
  EXPECT_EQ(s->s_mapWorld, 1);
  EXPECT_EQ(s->s_worldMapPickedWorld, 1);
}

TEST_F(MapsTest, TheCharacterChoiceMovesOnOneTapChoosesOnTheSecondAndKeepsLockedRowsShut) {
  StaticClass* s = getStatics();
  Bytes screen = rec({13, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1});
  auto add = [&](const Bytes& r) { screen.insert(screen.end(), r.begin(), r.end()); };
  add(rec({6, 40, 70, 0, 400, 50, 0, 0, 0, 1, 1}));
  for (int k = 0; k < 4; ++k) add(rec({4, 141 + 200 * (k % 2), 219 + 200 * (k / 2), 1, 3}));
  add(rec({11, 141, 219, 0, 5, 0, 0, 1}));
  add(rec({6, 40, 560, 0, 400, 50, 0, 0, 0, 1, 1}));
  cGameMenus::parseScreenLayouts(11, bytes(screen));
  s->s_returnState = STATE_MAIN_MENU;
  cGameMaps::handleCharacterChoiceState(MSG_ENTER);
  s->s_transitionPhase = 0;
  s->s_loadTarget = -1;
  auto tapCell = [&](jint x, jint y) {
    s->s_tapX = s->s_pointerX = x;
    s->s_tapY = s->s_pointerY = y;
    s->s_currentAction = ACTION_NONE;
    cGameMaps::handleCharacterChoiceState(MSG_UPDATE);
    s->s_tapX = s->s_tapY = s->s_pointerX = s->s_pointerY = -1;
  };
  tapCell(340, 220);  // row 0 column 1: the cursor moves there, nothing is chosen
  EXPECT_EQ(s->s_choiceColumn, 1);
  EXPECT_EQ(s->s_loadTarget, -1);
  tapCell(140, 420);  // row 1 is locked until world 1 is reached
  tapCell(140, 420);
  EXPECT_EQ(s->s_choiceRow, 1);
  EXPECT_EQ(s->s_loadTarget, -1);
  EXPECT_EQ(s->s_characterChoice, 0);
  tapCell(340, 220);
  tapCell(340, 220);  // the second tap on the cursor's cell chooses it
  // Chosen and saved, the road loads the world map (the idle transition closes at once).
  EXPECT_EQ(s->s_loadTarget, 16);
  EXPECT_EQ(s->s_nextTargetState, STATE_WORLD_MAP);
  EXPECT_EQ(s->s_characterChoice, 0);
  EXPECT_EQ(s->s_characterVariant, 1);
}

TEST_F(MapsTest, TheHubLeavesABoxResultToItsHintListAndTheMapMenuFillsItsBackdropOpaque) {
  StaticClass* s = getStatics();
  s->s_msgResultPending = 1;
  cGameMaps::handleHubState(MSG_UPDATE);
  EXPECT_EQ(s->s_msgResultPending, 1);
  // The level-map menu's backdrop colour has an alpha part; it is painted opaque.
  s->s_backdropImage = javax_microedition_lcdui_Image::createImage(480, 800);
  s->s_backdropGraphics = s->s_backdropImage->getGraphics();
  s->s_returnState = STATE_LEVEL_MAP;
  cGameMaps::handleLevelMapMenuState(MSG_ENTER);
  IntArray* px = newIntArray(1);
  s->s_backdropImage->getRGB(px, 0, 1, 100, 100, 1, 1);
  EXPECT_EQ((*px)[0] & 0xFFFFFFFF, (jint)0xFF002C00);
}
