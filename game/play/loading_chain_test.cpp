// Tests of the loading chain: every target run to its end by a scripted frame driver, what it
// loads and releases (and that a load with its release gives all the memory back), the level load
// with and without a restart in place, the screen size around a level's steps, the progress
// count, and the world music's release when one free fails.
#include "game/play/loading_chain.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/play/testing/play_fixture.h"
#include "runtime/exception.h"

namespace {

class LoadingChainTest : public PlayFixture {
 protected:
  static std::set<jint> loadedSlots() {
    std::set<jint> out;
    for (jint i = 0; i < 63; ++i) {
      if (slot(i)) out.insert(i);
    }
    return out;
  }
};

// A screen with records of the hooks the chain calls.
std::vector<int> g_calls;
void recordGroup(jint g) { g_calls.push_back(1000 + g); }
void recordScreen(jint s) { g_calls.push_back(2000 + s); }
void recordReleaseGroup(jint g) { g_calls.push_back(-1000 - g); }
void recordReleaseScreen(jint s) { g_calls.push_back(-2000 - s); }
void recordHud() { g_calls.push_back(-1); }

constexpr jlong kUnsplitFragmentRest = 8 + 32;

void forgetLevelEffects() {
  StaticClass* s = getStatics();
  s->s_effectTable = s->s_effectTable3976 = nullptr;
  s->s_effectActors = s->s_effectActors2 = s->s_effectList3992 = nullptr;
}

TEST_F(LoadingChainTest, MenuTargetsLoadTheirSlotsAndTheirReleaseGivesEverythingBack) {
  struct Case {
    jint load, release;
    std::set<jint> slots;     // loaded by the load
    std::set<jint> staying;   // still there after the release
    std::vector<int> players; // players made by the load
    std::vector<int> released; // players released by the release
  };
  const Case cases[] = {
      {1, 25, {21}, {}, {}, {}},
      {4, 16, {}, {}, {1003, 2011}, {-2011, -1003}},
      {5, 17, {30, 18, 19, 33}, {}, {1004, 1006, 1007, 1005, 1008, 2012, 2013, 2014},
       {-2012, -2013, -2014, -1004, -1006, -1007, -1005, -1008}},
      {6, 18, {62, 10, 11}, {}, {1002, 2005}, {-2005}},
      {8, 19, {9, 34}, {9}, {2015}, {-2015}},
      {9, 20, {30, 26}, {}, {2016}, {-2016}},
      {10, 21, {}, {}, {2010}, {-2010}},
      {11, 22, {44, 60, 30}, {60}, {}, {}},
      {13, 23, {19}, {}, {2013}, {-2013}},
      {14, 24, {}, {}, {2014}, {-2014}},
  };
  PlayScreenHooks hooks;
  hooks.createGroupPlayers = recordGroup;
  hooks.createScreenPlayers = recordScreen;
  hooks.releaseTemplatePlayers = recordReleaseGroup;
  hooks.releaseScreenPlayers = recordReleaseScreen;
  setPlayScreenHooks(hooks);
  StaticClass* s = getStatics();
  s->s_worldIndex = 3;
  s->s_mapWorld = 3;
  s->s_worldMusicTable = newByteArray(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    for (jint i = 0; i < 63; ++i) (*getStatics()->s_sprites)[i] = nullptr;
    // A first pass leaves the pack reader's tables of these packs in place.
    runTarget(c.load);
    runTarget(c.release);
    for (jint i = 0; i < 63; ++i) (*getStatics()->s_sprites)[i] = nullptr;
    // The level effects keep their tables until the next level's effects replace them.
    forgetLevelEffects();
    const jlong before = heapInUse();
    g_calls.clear();
    EXPECT_EQ(runTarget(c.load), cGameLoading::getLoadStepCount(c.load));
    EXPECT_EQ(loadedSlots(), c.slots);
    EXPECT_EQ(g_calls, c.players);
    g_calls.clear();
    runTarget(c.release);
    EXPECT_EQ(g_calls, c.released);
    EXPECT_EQ(loadedSlots(), c.staying);
    for (jint i : c.staying) (*getStatics()->s_sprites)[i] = nullptr;
    forgetLevelEffects();
    // A block the second load placed in another free fragment may keep the fragment's unsplit
    // rest (at most a header and 32 bytes) with it.
    EXPECT_LE(heapInUse(), before + kUnsplitFragmentRest);
  }
}

TEST_F(LoadingChainTest, StartupLoadFillsTheSlotsTablesAndPalette) {
  StaticClass* s = getStatics();
  s->s_collectibleCount = 15;
  s->s_progressReserved = 0;
  s->s_worldProgress = nullptr;
  (*s->s_sprites)[4] = nullptr;
  openEntries({sprite(false)});
  (*s->s_sprites)[4] = ASprite::createFromPackEntry(0, 3, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(runTarget(LOAD_STARTUP), 18);
  const std::set<jint> expected = {4,  6,  7,  8,  13, 14, 15, 16, 17, 21, 22, 23, 24,
                                   25, 29, 31, 35, 36, 37, 38, 39, 46, 48, 61};
  EXPECT_EQ(loadedSlots(), expected);
  EXPECT_EQ(getStatics()->s_blendPalette, 2);  // the font's two palettes, then the blended one
  EXPECT_NE(getStatics()->s_worldProgress, nullptr);
  EXPECT_EQ(getStatics()->s_loadStepsDone, 18);
  // Raw data stays only where no images are built.
  EXPECT_NE(slot(23)->m_pixelData, nullptr);
  EXPECT_EQ(slot(24)->m_pixelData, nullptr);
}

TEST_F(LoadingChainTest, LevelLoadThenLeaveAndTheRestartKeepsTheSprites) {
  StaticClass* s = getStatics();
  serveLevels(3, 4);
  s->s_worldIndex = 2;
  EXPECT_EQ(runTarget(LOAD_LEVEL), 21);
  const std::set<jint> level = {30, 33, 49, 55, 56, 57, 60};
  EXPECT_EQ(loadedSlots(), level);
  EXPECT_EQ(getStatics()->s_ceilingY, kFieldTop);
  EXPECT_EQ(getStatics()->s_levelScript, 1);
  EXPECT_EQ(getStatics()->s_bossType, -1);
  EXPECT_EQ(getStatics()->s_screenHeight, 800);
  EXPECT_TRUE(cGameEvents::isEventQueued(40));

  // Leaving to restart keeps them; the restart runs in one frame and opens no pack.
  PlayScreenHooks hooks;
  hooks.releaseHudActors = recordHud;
  setPlayScreenHooks(hooks);
  getStatics()->s_retryLevel = 1;
  getStatics()->s_launcherActor = cActor::spawnAnim(slot(33), 0, 0, 0, 1, 0, 30, 2, 0);
  g_calls.clear();
  EXPECT_EQ(runTarget(LOAD_LEAVE_LEVEL), 3);
  EXPECT_EQ(g_calls, std::vector<int>{-1});
  EXPECT_EQ(getStatics()->s_launcherActor, nullptr);
  EXPECT_EQ(loadedSlots(), level);
  const int opensBefore = opens("pack87") + opens("pack64");
  EXPECT_EQ(runTarget(LOAD_LEVEL_RESTART), 1);
  EXPECT_EQ(opens("pack87") + opens("pack64"), opensBefore);
  EXPECT_EQ(getStatics()->s_screenHeight, 800);

  // A level load while retrying runs steps 0 and 14 to 20 only: no pack is opened.
  getStatics()->s_retryLevel = 1;
  EXPECT_EQ(runTarget(LOAD_LEVEL), 8);
  EXPECT_EQ(opens("pack87") + opens("pack64"), opensBefore);
  EXPECT_EQ(getStatics()->s_loadStepsDone, 21 + 3 + 1 + 8);

  // Leaving for good drops every level sprite.
  getStatics()->s_retryLevel = 0;
  runTarget(LOAD_LEAVE_LEVEL);
  EXPECT_EQ(loadedSlots(), std::set<jint>{});
}

// A canvas whose size changes are recorded.
std::vector<jint> g_heights;
class RecordingGame : public cGame {
 public:
  void sizeChanged(jint w, jint h) override {
    g_heights.push_back(h);
    cGame::sizeChanged(w, h);
  }
};

TEST_F(LoadingChainTest, LevelStepsRunOnTheSmallerScreenAndADoneLoadChangesNothing) {
  RecordingGame* game = newObject<RecordingGame>();
  ASSERT_NE(game, nullptr);
  getStatics()->s_game = game;
  g_heights.clear();
  EXPECT_EQ(runTarget(LOAD_LEVEL_RESTART), 1);
  EXPECT_EQ(g_heights, (std::vector<jint>{640, 800}));
  cGameLoading::runLoadingStep();
  EXPECT_EQ(g_heights.size(), 2u);
  g_heights.clear();
  runTarget(5);
  EXPECT_TRUE(g_heights.empty());
  // Targets outside 0..25 have no steps: the first call ends the load.
  for (jint target : {-1, 26}) {
    EXPECT_EQ(cGameLoading::getLoadStepCount(target), 0);
    EXPECT_EQ(runTarget(target), 1);
  }
  getStatics()->s_game = nullptr;
}

TEST_F(LoadingChainTest, SwitchingTheLevelMapsWorldSwapsItsScreenPlayers) {
  PlayScreenHooks hooks;
  hooks.createScreenPlayers = recordScreen;
  hooks.releaseScreenPlayers = recordReleaseScreen;
  setPlayScreenHooks(hooks);
  struct Case {
    jint from, to;
    std::vector<int> calls;
  };
  const Case cases[] = {{3, 4, {-2005, 2006}}, {7, 8, {-2009}}, {8, 9, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    getStatics()->s_mapWorld = c.from;
    getStatics()->s_worldIndex = c.to;
    g_calls.clear();
    EXPECT_EQ(runTarget(7), 3);
    EXPECT_EQ(g_calls, c.calls);
  }
}

std::vector<jint> g_freed;
void failingFree(jint sound) {
  g_freed.push_back(sound);
  if (g_freed.size() == 1) throwNew<java_lang_Exception>(nullptr);
}

TEST_F(LoadingChainTest, AFailingWorldMusicFreeDoesNotSkipTheOthers) {
  StaticClass* s = getStatics();
  s->s_worldIndex = 5;
  s->s_mapWorld = 4;
  s->s_worldMusicTable = newByteArray(8);
  (*s->s_worldMusicTable)[5] = 3;
  s->s_soundIsMusic = newByteArray(38);
  (*s->s_soundIsMusic)[32] = 1;
  runTarget(6);
  EXPECT_EQ(getStatics()->s_levelSelectMusic, 7);
  EXPECT_EQ((*getStatics()->s_soundIsMusic)[7], 1);
  EXPECT_EQ((*getStatics()->s_soundIsMusic)[32], 0);
  setSoundFreeFunction(failingFree);
  g_freed.clear();
  EXPECT_EQ(runTarget(18), 3);
  EXPECT_EQ(g_freed, (std::vector<jint>{7, 32, 33}));
  EXPECT_EQ(getPendingException(), nullptr);
}

}  // namespace
