// The options menus, the paged screens, the extra-level grid, the level grid and the hint list,
// driven through the state machine on the bundled content: each screen entered, moved by keys and
// by taps, its roads taken, and its picture written to a PNG in the working folder.
#include "game/screens/side_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/progress.h"
#include "game/framework/static_init.h"
#include "game/play/loading_chain.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/file.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/constants.h"

namespace {

constexpr jint kSelectKey = 11;
constexpr jint kBackKey = 19;
constexpr jint kUpKey = 1;
constexpr jint kDownKey = 2;
constexpr jint kLeftKey = 3;
constexpr jint kRightKey = 4;

class SideScreensTest : public BundledGameFixture {
 public:
  // The records these screens save go to a folder of the test's own, beside a copy of the archive.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-side-XXXXXX").string();
    if (std::ifstream("data.bar").good() && mkdtemp(pattern.data())) {
      m_folder = pattern + "/";
      std::filesystem::copy_file("data.bar", m_folder + "data.bar");
      setProgramFolder(m_folder);
    }
    BundledGameFixture::SetUp();
    if (!context()) return;
    StaticClass* s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 800;
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
    m_screen = javax_microedition_lcdui_Image::createImage(480, 800);
    s->s_frameGraphics = m_screen->getGraphics();
    s->s_drawGraphics = s->s_frameGraphics;
    cGameScreens::installScreens();
    cGameScreens::handleSplashState(MSG_ENTER);
    cGameScreens::loadSharedResources();
    cGameMenus::loadLayoutPack();
    // The page arrows come with the start-up load.
    cGame::openPack(getConstString(64));
    (*s->s_sprites)[kPageArrowSprite] = ASprite::createFromPackEntry(3, 1, 0, 0, 1, 1, nullptr);
    cGame::closeResourceStream();
    cGameStates::resetStateMachine();
    cGame::createProgressTables();
    s->s_backdropImage = javax_microedition_lcdui_Image::createImage(480, 800);
    s->s_repaintAll = 0;
  }
  void TearDown() override {
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    BundledGameFixture::TearDown();
    setProgramFolder("");
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }

  void step(jint frameMs = 40) {
    StaticClass* s = getStatics();
    s->s_frameMs = frameMs;
    s->s_drawGraphics = s->s_frameGraphics;
    cGame::updateKeyStates();
    cGameStates::stepState();
    s->s_repaintAll = 0;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void enter(jint state) {
    StaticClass* s = getStatics();
    s->s_nextState = state;
    s->s_stateChangePending = 1;
    step();
    steps(30);  // the opening transition (1000 ms on the carousel screens)
  }
  // Load target, then the state it leads to, through the loading state (a tap ends its wait).
  // returnState, when given, is set once the old state has been left.
  void loadInto(jint target, jint state, jint returnState = -1) {
    StaticClass* s = getStatics();
    s->s_popupOpen = 0;
    s->s_loadChained = 0;
    s->s_loadTarget = target;
    s->s_targetState = state;
    s->s_nextLoadTarget = -1;
    s->s_nextState = STATE_LOADING;
    s->s_stateChangePending = 1;
    step();
    if (returnState >= 0) s->s_returnState = returnState;
    for (int i = 0; i < 200 && s->s_gameState != state; ++i) {
      step();
      if (s->s_gameState == STATE_LOADING && i % 20 == 19) tap(240, 400);
    }
    ASSERT_EQ(s->s_gameState, state);
    steps(10);
  }
  void pressKey(jint key) {
    (*getStatics()->s_keyStateLive)[key] = 1;
    step();
    (*getStatics()->s_keyStateLive)[key] = -1;
    step();
    (*getStatics()->s_keyStateLive)[key] = 0;
  }
  void tap(jint x, jint y) {
    cGame::recordPointerPressed(x, y);
    cGame::recordPointerReleased(x, y);
    step();
    step();
  }
  // A box answer as the box gives it to the state's next update.
  void answer(jint textId, jint value) {
    StaticClass* s = getStatics();
    s->s_popupOpen = 0;
    s->s_msgResultPending = 1;
    s->s_msgTextId = textId;
    s->s_msgAnswer = value;
    step();
  }
  std::vector<jint> items() {
    StaticClass* s = getStatics();
    std::vector<jint> v;
    for (jint i = 0; i < s->s_menuItemCount; ++i) v.push_back((*s->s_menuItems)[i] & kItemIdMask);
    return v;
  }
  jint indexOf(jint item) {
    std::vector<jint> v = items();
    for (size_t i = 0; i < v.size(); ++i) if (v[i] == item) return (jint)i;
    return -1;
  }
  void choose(jint item) {
    const jint at = indexOf(item);
    ASSERT_GE(at, 0) << item;
    getStatics()->s_menuSelection = at;
    pressKey(kSelectKey);
  }
  jint pixel(jint x, jint y) {
    IntArray* rgb = newIntArray(1);
    m_screen->getRGB(rgb, 0, 1, x, y, 1, 1);
    return (*rgb)[0] & 0xFFFFFF;
  }
  void writeScreen(const char* path) {
    getStatics()->s_repaintNeeded = 1;
    step();
    const auto* pixels = reinterpret_cast<const uint16_t*>(m_screen->m_pixels->m_body);
    ASSERT_TRUE(writeRgb565Png(path, pixels, 480, 800, m_screen->m_stride / 2));
  }

  javax_microedition_lcdui_Image* m_screen = nullptr;
  std::string m_folder;
};

}  // namespace

TEST_F(SideScreensTest, OptionTogglesSwapTheirItemsAndChangeTheSettings) {
  StaticClass* s = getStatics();
  s->s_soundOn = 0;
  s->s_musicOn = 0;
  s->s_optionFlag = 0;
  enter(STATE_OPTIONS);
  ASSERT_EQ(s->s_gameState, STATE_OPTIONS);
  writeScreen("side_options.png");
  struct Toggle {
    jint item, counterpart;
    jboolean StaticClass::*flag;
    jboolean after;
  };
  const Toggle toggles[] = {
      {ITEM_SOUND_ON, ITEM_SOUND_OFF, &StaticClass::s_soundOn, 1},
      {ITEM_SOUND_OFF, ITEM_SOUND_ON, &StaticClass::s_soundOn, 0},
      {ITEM_MUSIC_ON, ITEM_MUSIC_OFF, &StaticClass::s_musicOn, 1},
      {ITEM_MUSIC_OFF, ITEM_MUSIC_ON, &StaticClass::s_musicOn, 0},
      {ITEM_HINTS_ON, ITEM_HINTS_OFF, &StaticClass::s_optionFlag, 1},
      {ITEM_HINTS_OFF, ITEM_HINTS_ON, &StaticClass::s_optionFlag, 0},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.item);
    const jint at = indexOf(t.item);
    choose(t.item);
    EXPECT_EQ(s->*t.flag, t.after);
    EXPECT_EQ(indexOf(t.item), -1);
    EXPECT_EQ(indexOf(t.counterpart), at);  // in the same row
    steps(30);
  }
  EXPECT_EQ(s->s_gameState, STATE_OPTIONS);
  // The options never offer the vibration items on the carousel, and 188 would do nothing.
  EXPECT_EQ(indexOf(188), -1);
  // Back leaves for the main menu; leaving saves the options record, read back as it was left.
  choose(ITEM_HINTS_ON);
  ASSERT_EQ(s->s_optionFlag, 1);
  pressKey(kBackKey);
  steps(40);
  EXPECT_EQ(s->s_gameState, STATE_MAIN_MENU);
  s->s_optionFlag = 0;
  cGame::loadOptions();
  EXPECT_EQ(s->s_optionFlag, 1);
}

TEST_F(SideScreensTest, AResetFromTheOptionsReloadsTheFirstCharacterAndKeepsTheOptionsOpen) {
  StaticClass* s = getStatics();
  // A game with progress and the second character, whose sprites are shown.
  s->s_mapWorld = 2;
  s->s_characterChoice = 1;
  cGameLoading::loadCharacterSprites();
  ASprite* second = static_cast<ASprite*>((*s->s_sprites)[15]);
  ASSERT_NE(second, nullptr);
  (*s->s_menuLastSelection)[MENU_MAIN] = 3;
  enter(STATE_OPTIONS);
  choose(ITEM_RESET);
  steps(10);
  EXPECT_EQ(s->s_msgTextId, TEXT_RESET_QUESTION);
  answer(TEXT_RESET_QUESTION, 1);
  EXPECT_EQ(s->s_characterChoice, 0);
  EXPECT_EQ(s->s_mapWorld, -1);
  // The first character's sprites are in the slots again (reloaded, as the main menu's reset does).
  EXPECT_NE((*s->s_sprites)[15], second);
  EXPECT_NE((*s->s_sprites)[15], nullptr);
  // The main menu will lose its first item: its selection stays on the same item.
  EXPECT_EQ((*s->s_menuLastSelection)[MENU_MAIN], 2);
  EXPECT_TRUE(s->s_popupOpen);
  EXPECT_EQ(s->s_msgTextId, TEXT_RESET_NOTICE);
  answer(TEXT_RESET_NOTICE, 0);
  steps(10);
  EXPECT_EQ(s->s_gameState, STATE_OPTIONS);
  // No progress, no first item to lose: the selection is not lowered again.
  choose(ITEM_RESET);
  steps(10);
  answer(TEXT_RESET_QUESTION, 1);
  EXPECT_EQ((*s->s_menuLastSelection)[MENU_MAIN], 2);
}

TEST_F(SideScreensTest, OptionRoadsLeadToTheHelpPagesAndTheCredits) {
  StaticClass* s = getStatics();
  enter(STATE_OPTIONS);
  choose(ITEM_HELP);
  EXPECT_EQ(s->s_returnState, STATE_OPTIONS);
  EXPECT_EQ(s->s_pendingTransition, kTransitionLoad);
  EXPECT_EQ(s->s_loadTarget, 25);
  EXPECT_EQ(s->s_nextLoadTarget, 9);
  EXPECT_EQ(s->s_nextTargetState, STATE_PAGED_SCREEN_29);
  for (int i = 0; i < 200 && s->s_gameState != STATE_PAGED_SCREEN_29; ++i) {
    step();
    if (i % 20 == 19) tap(240, 400);
  }
  EXPECT_EQ(s->s_gameState, STATE_PAGED_SCREEN_29);
  enter(STATE_OPTIONS);
  choose(ITEM_CREDITS);
  steps(40);
  EXPECT_EQ(s->s_gameState, STATE_TEXT_SCROLL);
}

TEST_F(SideScreensTest, InGameOptionsReturnWhereTheyCameFromAndLeadToTheTips) {
  StaticClass* s = getStatics();
  struct Case {
    jint returnState, expected;
  };
  for (const Case& c : {Case{STATE_LEVEL_MAP_MENU, STATE_LEVEL_MAP_MENU}, Case{STATE_PLAY, STATE_PAUSE}}) {
    enter(STATE_INGAME_OPTIONS);  // leaving the state before may set the return state
    s->s_returnState = c.returnState;
    EXPECT_EQ(indexOf(ITEM_RESET), -1);
    pressKey(kBackKey);
    EXPECT_EQ(s->s_pendingTransition, kTransitionGotoState) << c.returnState;
    EXPECT_EQ(s->s_targetState, c.expected) << c.returnState;
    steps(30);
  }
  s->s_returnState = STATE_PLAY;
  enter(STATE_INGAME_OPTIONS);
  writeScreen("side_ingame_options.png");
  choose(ITEM_HELP);
  steps(30);
  EXPECT_EQ(s->s_gameState, STATE_PAGED_SCREEN_30);
  writeScreen("side_level_tips_page0.png");
  // The level tips: 14 pages of texts 86 on; the right key turns, the last page has no right arrow.
  for (int i = 0; i < 20; ++i) pressKey(kRightKey);
  EXPECT_EQ(s->s_page, 13);
  writeScreen("side_level_tips_page13.png");
  pressKey(kBackKey);
  steps(30);
  EXPECT_EQ(s->s_gameState, STATE_INGAME_OPTIONS);
}

TEST_F(SideScreensTest, TheAwardsGalleryShowsEachAwardEarnedOrNot) {
  StaticClass* s = getStatics();
  (*s->s_awards)[5] = 1;
  (*s->s_awards)[6] = 0;
  loadInto(13, STATE_PAGED_SCREEN_24, STATE_EXTRA_MENU);
  EXPECT_EQ(s->s_menuItemCount, 25);
  // Page 0: no left arrow, the left tap changes nothing.
  tap(130, 770);
  EXPECT_EQ(s->s_page, 0);
  writeScreen("side_awards_page0.png");
  for (int i = 0; i < 5; ++i) pressKey(kRightKey);
  ASSERT_EQ(s->s_page, 5);
  ASprite* badge = s->s_pagePlayerB ? s->s_pagePlayerB->m_sprite : nullptr;
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->m_currentPalette, 1);
  writeScreen("side_awards_page5_earned.png");
  const jint earnedPixel = pixel(240, 260);
  tap(340, 770);  // the right arrow
  ASSERT_EQ(s->s_page, 6);
  EXPECT_EQ(badge->m_currentPalette, 0);
  writeScreen("side_awards_page6_not_earned.png");
  EXPECT_NE(pixel(240, 260), earnedPixel);
  // Back from the extra menu's road goes back there through loads 23 and 1.
  pressKey(kBackKey);
  steps(20);
  EXPECT_EQ(s->s_loadTarget == 23 || s->s_loadTarget == 1, true);
}

TEST_F(SideScreensTest, TheCollectiblesGalleryStopsAtItsLastPage) {
  StaticClass* s = getStatics();
  (*s->s_collectibles)[14] = 1;
  loadInto(5, STATE_PAGED_SCREEN_25, STATE_HUB);  // the hub's load brings the treasures in
  EXPECT_EQ(s->s_menuItemCount, 15);
  for (int i = 0; i < 20; ++i) pressKey(kRightKey);
  EXPECT_EQ(s->s_page, 14);
  ShortArray* next = cGameMenus::screenElement(s->s_currentScreen, 10);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ((*next)[kElementVisible], 0);
  writeScreen("side_collectibles_last.png");
  pressKey(kBackKey);
  steps(20);
  EXPECT_EQ(s->s_gameState, STATE_HUB);
}

TEST_F(SideScreensTest, PagedScreensTakeTheirBackRoadByWhereTheyCameFrom) {
  StaticClass* s = getStatics();
  struct Road {
    jint state, load, returnState;
    jint loadTarget, targetState;  // -1: back does nothing
  };
  const Road roads[] = {
      {STATE_PAGED_SCREEN_24, 13, STATE_EXTRA_MENU, 23, STATE_LOADING},
      {STATE_PAGED_SCREEN_24, 13, STATE_MAIN_MENU, -1, -1},
      {STATE_PAGED_SCREEN_26, 14, STATE_EXTRA_MENU, 24, STATE_LOADING},
      {STATE_PAGED_SCREEN_26, 14, STATE_HUB, -1, STATE_HUB},
      {STATE_PAGED_SCREEN_26, 14, STATE_LEVEL_MAP, -1, -1},
      {STATE_PAGED_SCREEN_29, 9, STATE_HUB, 20, STATE_LOADING},
      {STATE_PAGED_SCREEN_29, 9, STATE_OPTIONS, 20, STATE_LOADING},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(testing::Message() << r.state << " from " << r.returnState);
    loadInto(r.load, r.state, r.returnState);
    if (r.state == STATE_PAGED_SCREEN_26) writeScreen("side_statistics.png");
    if (r.state == STATE_PAGED_SCREEN_29) writeScreen("side_help_page0.png");
    s->s_pendingTransition = kTransitionNone;
    s->s_loadTarget = -1;
    s->s_targetState = -1;
    pressKey(kBackKey);
    EXPECT_EQ(s->s_loadTarget, r.loadTarget);
    EXPECT_EQ(s->s_targetState, r.targetState);
    if (r.state == STATE_PAGED_SCREEN_29) {
      EXPECT_EQ(s->s_nextLoadTarget, r.returnState == STATE_HUB ? 5 : 1);
      EXPECT_EQ(s->s_nextTargetState, r.returnState);
    }
    steps(60);
  }
}

TEST_F(SideScreensTest, TheExtraLevelGridStartsOnlyUnlockedRows) {
  StaticClass* s = getStatics();
  (*s->s_awards)[16] = 1;  // row 0
  (*s->s_awards)[19] = 0;  // row 2 stays locked
  loadInto(8, STATE_EXTRA_LEVELS, STATE_EXTRA_MENU);
  writeScreen("side_extra_grid.png");
  EXPECT_EQ(s->s_menuSelection, 0);
  // Down twice to row 2: locked; the counter's hint names its award, select does nothing.
  pressKey(kDownKey);
  pressKey(kDownKey);
  EXPECT_EQ(s->s_gridCursorRow, 2);
  pressKey(kDownKey);  // the half's last row: down does nothing
  EXPECT_EQ(s->s_gridCursorRow, 2);
  ObjectArray* cells = s->s_gridCellPlayers;
  ASSERT_NE(cells, nullptr);
  const jint kind = sideScreens::gridEntryKind(10);
  EXPECT_EQ(static_cast<QXLibPlayer*>((*cells)[10])->m_anim, 7 * kind + 39);
  EXPECT_EQ(static_cast<QXLibPlayer*>((*cells)[0])->m_anim, 7 * sideScreens::gridEntryKind(0) + 38);
  writeScreen("side_extra_grid_locked_row.png");
  s->s_pendingTransition = kTransitionNone;
  pressKey(kSelectKey);
  tap(44 + 37, 136 + 2 * 135 + 47);
  EXPECT_EQ(s->s_pendingTransition, kTransitionNone);
  // Row 0, column 3: world 8, level 3, through loads 19 and 2, not from the level map.
  pressKey(kUpKey);
  pressKey(kUpKey);
  for (int i = 0; i < 3; ++i) pressKey(kRightKey);
  EXPECT_EQ(s->s_menuSelection, 3);
  s->s_levelChosenFlag = 1;
  tap(44 + 3 * 80 + 30, 136 + 40);
  EXPECT_EQ(s->s_pendingTransition, kTransitionLoad);
  EXPECT_EQ(s->s_loadTarget, 19);
  EXPECT_EQ(s->s_nextLoadTarget, 2);
  EXPECT_EQ(s->s_worldIndex, 8);
  EXPECT_EQ(s->s_levelIndex, 3);
  EXPECT_EQ(s->s_levelChosenFlag, 0);
}

TEST_F(SideScreensTest, TheGridSlidesBetweenItsHalves) {
  StaticClass* s = getStatics();
  loadInto(8, STATE_EXTRA_LEVELS);
  // Right from column 4 of row 1 runs on to column 0 of row 4, and the grid slides over.
  pressKey(kDownKey);
  for (int i = 0; i < 4; ++i) pressKey(kRightKey);
  ASSERT_EQ(s->s_menuSelection, 9);
  ASSERT_EQ(s->s_gridCursorOffsetX, 0);
  pressKey(kRightKey);
  EXPECT_EQ(s->s_gridCursorRow, 4);
  EXPECT_EQ(s->s_gridCursorColumn, 0);
  // 600 pixels a second: 480 pixels in 800 ms (20 frames of 40 ms), counted from the key's frame.
  steps(1);
  EXPECT_EQ(s->s_extraGridPage, 1);
  steps(16);
  EXPECT_LT(s->s_gridCursorOffsetX, 480);
  steps(2);
  EXPECT_EQ(s->s_gridCursorOffsetX, 480);
  EXPECT_EQ(s->s_layoutScrollX, 480);
  writeScreen("side_extra_grid_second_half.png");
  // Up from row 3 does nothing; a tap on the second entry of the top shown row selects 16.
  pressKey(kUpKey);
  pressKey(kUpKey);
  EXPECT_EQ(s->s_gridCursorRow, 3);
  s->s_pendingTransition = kTransitionNone;
  (*s->s_awards)[20] = 0;
  tap(44 + 80 + 30, 136 + 30);
  EXPECT_EQ(s->s_menuSelection, 16);
  // The half button goes back to the first half.
  tap(240, 710);
  EXPECT_EQ(s->s_gridCursorRow, 0);
  EXPECT_EQ(s->s_extraGridPage, 0);
}

TEST_F(SideScreensTest, EnteringTheGridBackFromPlaySavesTheProgressFirst) {
  StaticClass* s = getStatics();
  s->s_totalScore = 0;
  cGame::saveProgress();
  s->s_totalScore = 4321;
  loadInto(8, STATE_EXTRA_LEVELS, STATE_EXTRA_MENU);
  s->s_totalScore = 0;
  cGame::loadProgress();
  EXPECT_EQ(s->s_totalScore, 0);  // from the extra menu: nothing saved
  s->s_totalScore = 4321;
  loadInto(8, STATE_EXTRA_LEVELS, STATE_PLAY);
  s->s_totalScore = 0;
  cGame::loadProgress();
  EXPECT_EQ(s->s_totalScore, 4321);
}

namespace {

// Layout records {type, x, y, parameters...} as the pack stores them.
ByteArray* layoutRecords(const std::vector<std::vector<jint>>& records) {
  std::vector<jint> shorts;
  for (const auto& r : records) {
    shorts.insert(shorts.end(), {r[0], 0, r[1], r[2], (jint)r.size() - 3});
    shorts.insert(shorts.end(), r.begin() + 3, r.end());
  }
  ByteArray* bytes = newByteArray((jint)shorts.size() * 2);
  for (size_t i = 0; i < shorts.size(); ++i) {
    (*bytes)[(jint)(2 * i)] = (jbyte)(shorts[i] & 0xFF);
    (*bytes)[(jint)(2 * i + 1)] = (jbyte)((shorts[i] >> 8) & 0xFF);
  }
  return bytes;
}

// The frame's pixels that differ from another frame's inside a rectangle.
int differing(const std::vector<jint>& a, const std::vector<jint>& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += a[y * 480 + x] != b[y * 480 + x];
  }
  return n;
}

}  // namespace

class SideScreensFrameTest : public SideScreensTest {
 public:
  std::vector<jint> frame() {
    IntArray* rgb = newIntArray(480 * 800);
    m_screen->getRGB(rgb, 0, 480, 0, 0, 480, 800);
    std::vector<jint> v((size_t)rgb->m_length);
    for (jint i = 0; i < rgb->m_length; ++i) v[(size_t)i] = (*rgb)[i] & 0xFFFFFF;
    return v;
  }
  // The camp through its load (its sprites, templates and screen players), hint list open.
  void openCamp() { loadInto(5, STATE_HUB, STATE_MAIN_MENU); }
};

TEST_F(SideScreensFrameTest, TheLevelGridMovesOverItsRowsAndIsTouchedInsideItsHighlight) {
  StaticClass* s = getStatics();
  const jint savedWorld11 = (*s->s_worldProgress)[11];
  enter(STATE_LEVEL_GRID);
  ASSERT_EQ(s->s_gameState, STATE_LEVEL_GRID);
  writeScreen("side_level_grid.png");
  EXPECT_EQ(s->s_levelGridRow, 0);
  // Up from the first row goes round to the last row drawn (world 7), never to an extra world.
  pressKey(kUpKey);
  EXPECT_EQ(s->s_levelGridRow, 7);
  pressKey(kDownKey);
  EXPECT_EQ(s->s_levelGridRow, 0);
  pressKey(kLeftKey);
  EXPECT_EQ(s->s_levelGridColumn, 12);
  pressKey(kRightKey);
  EXPECT_EQ(s->s_levelGridColumn, 0);
  // Held anywhere over the grid, the pointer selects the cell whose highlight is under it.
  const jint fill = [&] { return pixel(8, 700); }();
  int selected = 0;
  for (jint y = 90; y < 400; y += 7) {
    for (jint x = 110; x < 470; x += 9) {
      s->s_pointerX = x;
      s->s_pointerY = y;
      const jint row = s->s_levelGridRow, column = s->s_levelGridColumn;
      step();
      if (s->s_levelGridRow == row && s->s_levelGridColumn == column) continue;
      ++selected;
      s->s_repaintNeeded = 1;
      step();
      EXPECT_NE(pixel(x, y), fill) << x << "," << y;
    }
  }
  s->s_pointerX = -1;
  s->s_pointerY = -1;
  EXPECT_GT(selected, 50);
  // Row 3, column 5, then select: that level of world 3 loads straight into play.
  s->s_levelGridRow = 3;
  s->s_levelGridColumn = 4;
  pressKey(kRightKey);
  writeScreen("side_level_grid_selected.png");
  s->s_levelChosenFlag = 1;
  pressKey(kSelectKey);
  EXPECT_EQ(s->s_worldIndex, 3);
  EXPECT_EQ(s->s_levelIndex, 5);
  EXPECT_EQ(s->s_levelChosenFlag, 0);
  EXPECT_EQ(s->s_pendingTransition, kTransitionLoad);
  EXPECT_EQ(s->s_loadTarget, 2);
  EXPECT_EQ(s->s_targetState, STATE_PLAY);
  // Back goes to the main menu through load 1, whatever is selected.
  pressKey(kBackKey);
  EXPECT_EQ(s->s_loadTarget, 1);
  EXPECT_EQ(s->s_targetState, STATE_MAIN_MENU);
  // The column never went into the saved progress.
  EXPECT_EQ((*s->s_worldProgress)[11], savedWorld11);
}

TEST_F(SideScreensFrameTest, CampSpotsChangeByTouchAndByTheirNeighbourLinks) {
  StaticClass* s = getStatics();
  s->s_menuHintPending = 0;
  (*s->s_menuLastSelection)[9] = 0;
  openCamp();
  EXPECT_EQ(s->s_hintSequenceState, 0);
  writeScreen("side_camp.png");
  // Spot 0 has no neighbour above: nothing changes.
  pressKey(kUpKey);
  EXPECT_EQ(s->s_menuSelection, 0);
  // Touching spot 3 plays spot 0's leave and spot 3's enter animation.
  s->s_pointerX = 300;
  s->s_pointerY = 640;
  step();
  s->s_pointerX = -1;
  s->s_pointerY = -1;
  EXPECT_EQ(s->s_menuSelection, 3);
  EXPECT_EQ(s->s_hintPrevSelection, 0);
  EXPECT_NE(s->s_hintLeavePlayer, -1);
  EXPECT_NE(s->s_hintEnterPlayer, -1);
  writeScreen("side_camp_changing.png");
  steps(12);
  EXPECT_EQ(s->s_hintLeavePlayer, -1);
  EXPECT_EQ(s->s_hintEnterPlayer, -1);
  writeScreen("side_camp_spot3.png");
  // Left from spot 3 is spot 2, up from spot 2 is spot 1.
  pressKey(kLeftKey);
  EXPECT_EQ(s->s_menuSelection, 2);
  pressKey(kUpKey);
  EXPECT_EQ(s->s_menuSelection, 1);
}

TEST_F(SideScreensFrameTest, CampHintsRunAfterAResetBlinkTheirSpotsAndBackSkipsTheRest) {
  StaticClass* s = getStatics();
  s->s_menuHintPending = 1;
  s->s_carouselTurnTime = 3000;  // left over by another screen: the first hint does not wait
  openCamp();
  EXPECT_EQ(s->s_menuHintPending, 0);
  EXPECT_TRUE(s->s_popupOpen);
  EXPECT_EQ(s->s_msgTextId, 626);
  writeScreen("side_camp_hint1.png");
  answer(626, kIconBoxOpen);
  step();
  EXPECT_EQ(s->s_msgTextId, 627);
  EXPECT_EQ(s->s_hintStep, 1);
  // The second hint is closed with back; its spots (4 and 3) blink for 5000 ms first.
  answer(627, kIconBoxBack);
  ASSERT_FALSE(s->s_popupOpen);
  struct Blink {
    jint time;
    bool lit;
  };
  std::vector<jint> dark;
  s->s_carouselTurnTime = 3000;
  step(0);
  dark = frame();
  for (const Blink& b : {Blink{4000, true}, Blink{1500, true}, Blink{3000, false}, Blink{4600, false},
                         Blink{400, false}}) {
    SCOPED_TRACE(b.time);
    s->s_carouselTurnTime = b.time;
    step(0);
    const int changed = differing(frame(), dark, 150, 150, 480, 760);
    if (b.lit) EXPECT_GT(changed, 200);
    else EXPECT_LT(changed, 50);
    if (b.time == 4000) writeScreen("side_camp_hint_blink.png");
  }
  // When the blinking has run out, the rest of the hints are skipped.
  s->s_carouselTurnTime = 40;
  steps(3);
  EXPECT_EQ(s->s_hintSequenceState, 0);
  EXPECT_FALSE(s->s_tutorialMessagesQueued);
  EXPECT_FALSE(s->s_popupOpen);
  EXPECT_EQ(s->s_msgTextId, 627);
}

TEST_F(SideScreensFrameTest, AStatisticsLineWithoutAValueDrawsOnlyItsName) {
  StaticClass* s = getStatics();
  loadInto(14, STATE_PAGED_SCREEN_26, STATE_EXTRA_MENU);
  s->s_panelTexts = newObjectArray(0, 2);
  s->s_panelValueTexts = newObjectArray(0, 2);
  s->s_panelLineInfo = newIntArray(2);
  (*s->s_panelTexts)[0] = newStringFromCString("Levels");
  (*s->s_panelTexts)[1] = newStringFromCString("Score");
  (*s->s_panelValueTexts)[1] = newStringFromCString("12,345");
  (*s->s_panelLineInfo)[0] = 200;
  (*s->s_panelLineInfo)[1] = 260;
  s->s_pageFirstEntry = 0;
  s->s_pageEndEntry = 2;
  const std::vector<jint> before = frame();
  s->s_repaintNeeded = 1;
  step(0);
  writeScreen("side_statistics_lines.png");
  const std::vector<jint> after = frame();
  EXPECT_GT(differing(after, before, 44, 188, 200, 212), 20);   // the name of line 0
  EXPECT_LT(differing(after, before, 300, 188, 436, 212), 5);   // no value
  EXPECT_GT(differing(after, before, 300, 248, 436, 272), 20);  // the value of line 1
}

TEST_F(SideScreensTest, AScreenPainterStandingInATemplateIsNotPaintedAgainWithoutEnd) {
  // One run of records read as the templates and as screen 1: the template holds the hint list's
  // main element, and the screen's hot spot is painted with that template.
  ByteArray* bytes = layoutRecords({{1, 0, 0, 10, 10, 0, 0},
                                    {14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
                                    {4, 100, 100, 0, 0, -1, -1, -1, -1}});
  cGameMenus::createLayoutTables();
  cGameMenus::parseLayoutTemplates(bytes);
  cGameMenus::parseScreenLayouts(1, bytes);
  cGameMenus::assignLayoutPlayerSlots();
  cGameMenus::openMenuScreen(9, 1);
  cGameMenus::paintMenuScreen(-1);
  cGameMenus::paintTemplateState(1, 240, 400, 4, nullptr, 1, -1, 0);
  SUCCEED();  // it returned
}

TEST_F(SideScreensTest, TheSoundQuestionSetsBothAndReturnsToTheOptions) {
  StaticClass* s = getStatics();
  struct Case {
    jint item;  // -1: back
    jboolean sound, music;
  };
  for (const Case& c : {Case{ITEM_ALL_SOUND_OFF, 0, 0}, Case{ITEM_ALL_SOUND_ON, 1, 1}, Case{-1, 1, 1}}) {
    SCOPED_TRACE(c.item);
    enter(STATE_SOUND_QUESTION);
    ASSERT_EQ(s->s_gameState, STATE_SOUND_QUESTION);
    EXPECT_EQ(items(), (std::vector<jint>{ITEM_ALL_SOUND_ON, ITEM_ALL_SOUND_OFF}));
    if (c.item == ITEM_ALL_SOUND_OFF) writeScreen("side_sound_question.png");
    if (c.item < 0) pressKey(kBackKey);
    else choose(c.item);
    EXPECT_EQ(s->s_soundOn, c.sound);
    EXPECT_EQ(s->s_musicOn, c.music);
    steps(40);
    EXPECT_EQ(s->s_gameState, STATE_OPTIONS);
  }
}

TEST_F(SideScreensTest, ALevelMapOfMorePagesThanItsScreenHoldsOpensWithOne) {
  // A damaged level map claims 30000 x 30000 pages on a screen of two elements.
  cGameMenus::parseScreenLayouts(2, layoutRecords({{5, 0, 0, -1, 1, 0, 0, 0},
                                                   {10, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30000, 30000}}));
  cGameMenus::assignLayoutPlayerSlots();
  cGameMenus::openMenuScreen(7, 2);
  EXPECT_EQ(getStatics()->s_mapWidthScreens, 1);
  EXPECT_EQ(getStatics()->s_mapHeightScreens, 1);
}
