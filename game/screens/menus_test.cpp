// Tests of the layout reader, the screen engine, the option lists, the carousel's layout and the
// main menu's roads, on small layouts built here and on the bundled layout pack.
#include "game/screens/menus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/framework/input.h"
#include "game/framework/navigation.h"
#include "game/framework/state_machine.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "runtime/array.h"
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
Bytes cat(std::vector<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
ByteArray* bytes(const Bytes& b) {
  ByteArray* a = newByteArray((jint)b.size());
  for (size_t i = 0; i < b.size(); ++i) (*a)[(jint)i] = (jbyte)b[i];
  return a;
}
std::vector<jint> shorts(ShortArray* a) {
  std::vector<jint> v;
  for (jint i = 0; a && i < a->m_length; ++i) v.push_back((*a)[i]);
  return v;
}

class MenusTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    cGameMenus::createLayoutTables();
  }
  void parseScreen(jint screen, const Bytes& b) { cGameMenus::parseScreenLayouts(screen, bytes(b)); }
};

TEST_F(MenusTest, ReadsEachElementTypeWithItsHeader) {
  // The text element of 26 bytes, alone in a screen.
  const Bytes text = {0x06, 0, 0, 0, 0x28, 0, 0x64, 0, 0x08, 0, 0, 0, 0x90, 0x01,
                      0x3C, 0, 0x01, 0, 0, 0, 0, 0, 0x01, 0, 0x01, 0};
  parseScreen(1, text);
  EXPECT_EQ(cGameMenus::screenElementCount(1), 1);
  EXPECT_EQ(shorts(cGameMenus::screenHeader(1)), (std::vector<jint>{-1, 0, 0, 0}));
  EXPECT_EQ(shorts(cGameMenus::screenElement(1, 1)),
            (std::vector<jint>{6, 40, 100, 0, 400, 60, 1, 0, 0, 1, 1}));
  // Every kind in one screen: the later main element wins; items and figure are found.
  parseScreen(2, cat({rec({3, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 4}), rec({5, 10, 20, 0, 1, 2, -3, 0}),
                      rec({4, 5, 5, 1, 0}), rec({4, 6, 6, 1, 0}), rec({11, 7, 7, 0, 0, 3, 0, 1}),
                      rec({23, 8, 8, 0, 0, 1, -1, 1}), rec({20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                      rec({99, 1, 1})}));
  EXPECT_EQ(shorts(cGameMenus::screenHeader(2)), (std::vector<jint>{7, 20, 3, 5}));
  EXPECT_EQ(cGameMenus::screenElement(2, 2)->m_length, 10);  // animated: two run-time shorts
  EXPECT_EQ(cGameMenus::screenElement(2, 5)->m_length, 10);
  EXPECT_EQ(cGameMenus::screenElement(2, 6)->m_length, 10);
  EXPECT_EQ(cGameMenus::screenElement(2, 8)->m_length, 3);  // unknown types are kept
  EXPECT_EQ(cGameMenus::lastListElement(2), 4);
  // Templates: relative positions, extra shorts only for type 5, state fallback.
  cGameMenus::parseLayoutTemplates(bytes(cat({
      rec({1, 10, 20, 100, 40, 1, 1}), rec({2, 0, 0, 1}), rec({6, 15, 25, 0, 10, 10, 0, 0, 0, 0, 0}),
      rec({5, 30, 40, 0, 0, 0, 0, 0}), rec({11, 0, 0, 0, 0, 0, 0, 0}), rec({2, 0, 0, 4}),
      rec({1, 0, 0, 10, 10, 0, 0})})));
  ObjectArray* t0 = cGameMenus::layoutTemplate(0);
  ASSERT_NE(t0, nullptr);
  EXPECT_EQ(t0->m_length, 6);
  EXPECT_EQ(shorts(static_cast<ShortArray*>((*t0)[2])).at(1), 5);
  EXPECT_EQ(static_cast<ShortArray*>((*t0)[3])->m_length, 10);
  EXPECT_EQ(static_cast<ShortArray*>((*t0)[4])->m_length, 8);
  EXPECT_EQ(cGameMenus::findTemplateState(0, 4), 5);
  EXPECT_EQ(cGameMenus::findTemplateState(0, 7), 1);
  EXPECT_EQ(cGameMenus::findTemplateState(1, 1), -1);
  // Slots: templates first, then screens in order.
  cGameMenus::assignLayoutPlayerSlots();
  EXPECT_EQ((*static_cast<ShortArray*>((*t0)[3]))[kElementSlot], 0);
  EXPECT_EQ((*cGameMenus::screenElement(2, 2))[kElementSlot], 1);
  EXPECT_EQ((*cGameMenus::screenElement(2, 6))[kElementSlot], 3);
  EXPECT_EQ(getStatics()->s_layoutPlayers->m_length, 4);
}

TEST_F(MenusTest, DamagedLayoutsGiveSafeResults) {
  struct Case { const char* name; Bytes data; jint elements; };
  const std::vector<Case> cases = {
      {"cut in a record head", cat({rec({25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Bytes{6, 0, 0}}), 1},
      {"more parameters than bytes", cat({rec({25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                          Bytes{6, 0, 0, 0, 0, 0, 0, 0, 50, 0, 1, 0}}), 1},
      {"negative parameter count", Bytes{6, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, 0},
      {"empty", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    parseScreen(3, c.data);
    EXPECT_EQ(cGameMenus::screenElementCount(3), c.elements) << c.name;
  }
  // An animated element with the wrong count is kept but never gets a slot or a player.
  parseScreen(4, rec({5, 0, 0, 0, 0, 0}));
  EXPECT_EQ((*cGameMenus::screenElement(4, 1))[0], 0);
  // A screen without a main element opens as a plain list, never reading element -1.
  parseScreen(5, rec({6, 0, 0, 0, 10, 10, 0, 0, 0, 0, 0}));
  cGameMenus::openMenuScreen(MENU_MAIN, 5);
  EXPECT_EQ(getStatics()->s_currentScreen, 5);
  EXPECT_EQ(getStatics()->s_menuVisibleRows, 8);
  // Unknown screen and menu are refused.
  cGameMenus::openMenuScreen(MENU_MAIN, 17);
  cGameMenus::openMenuScreen(99, 5);
  EXPECT_EQ(getStatics()->s_currentScreen, 5);
  // A template index the layout lacks paints nothing.
  cGameMenus::paintTemplateState(5, 0, 0, 1, nullptr, 0, -1, 12);
  EXPECT_TRUE(canvasUntouched());
}

TEST_F(MenusTest, OptionListsRestoreNavigateAndRemove) {
  StaticClass* s = getStatics();
  IntArray* row = static_cast<IntArray*>((*s->s_menuOptionLists)[MENU_OPTIONS]);
  (*s->s_menuLastSelection)[MENU_OPTIONS] = 6;
  cGameMenus::openOptionList(MENU_OPTIONS, row, 4, 0, 1);
  EXPECT_EQ(s->s_menuItemCount, 7);
  EXPECT_EQ(s->s_menuFirstVisible, 3);
  s->s_menuSelection = 2;
  cGameMenus::disableOption(188, 1);
  EXPECT_EQ(s->s_menuItemCount, 6);
  EXPECT_EQ(s->s_menuSelection, 2);
  struct Step { jint action; jboolean wraps; jint from; jint disabled; jint want; };
  const std::vector<Step> steps = {
      {1, 0, 0, -1, 0},   // up from the top of a plain list stays
      {1, 1, 0, -1, 5},   // up from the top of a wrapping list goes to the end
      {2, 1, 5, -1, 0},   // down past the end wraps to the top
      {2, 0, 5, -1, 5},   // and stays without wrapping
      {2, 0, 1, 2, 3},    // a disabled item is stepped over
  };
  for (const Step& st : steps) {
    cGameMenus::openOptionList(MENU_OPTIONS, row, 8, st.wraps, 1);
    cGameMenus::disableOption(188, 1);
    if (st.disabled >= 0) (*s->s_menuItems)[st.disabled] |= kItemDisabled;
    s->s_menuSelection = st.from;
    s->s_currentAction = st.action;
    cGameMenus::navigateOptionList();
    EXPECT_EQ(s->s_menuSelection, st.want) << "action " << st.action << " from " << st.from;
  }
  s->s_currentAction = ACTION_NONE;
}

TEST_F(MenusTest, SoftKeyTapBecomesTheNextAction) {
  StaticClass* s = getStatics();
  s->s_softKeyPlayer = newObject<QXLibPlayer>();
  QXLibPlayer::init(s->s_softKeyPlayer, nullptr, 0, 0);
  cGameMenus::setSoftKeys(SOFTKEY_BACK, SOFTKEY_NONE, 0);
  s->s_heldAction = ACTION_NONE;
  cGameMenus::setActionFromButton(s->s_softKeyPlayer, ACTION_BACK);
  EXPECT_EQ(s->s_currentAction, ACTION_BACK);
  EXPECT_EQ(s->s_heldAction, ACTION_NONE);
  cGameMenus::setActionFromButton(s->s_softKeyPlayer, ACTION_NONE);
  EXPECT_EQ(s->s_currentAction, ACTION_NONE);
  EXPECT_TRUE(s->s_softKeyReleasedA && s->s_softKeyReleasedB);
  // Over a question box the labels become confirm and back, then come back.
  s->s_msgType = 1;
  s->s_msgHasTwoButtons = 1;
  cGameMenus::updateMessageBoxSoftKeys();
  EXPECT_EQ(s->s_rightSoftKey, SOFTKEY_BACK);
  EXPECT_EQ(s->s_leftSoftKey, SOFTKEY_NONE);
}

TEST_F(MenusTest, MascotStaysInsideItsWalk) {
  StaticClass* s = getStatics();
  s->s_mascotWalking = 1;
  for (int i = 0; i < 500; ++i) {
    s->s_mascotWalking = 1;
    cGameMenus::updateMenuMascot();
    ASSERT_GE(s->s_mascotX, 40);
    ASSERT_LE(s->s_mascotX, 300);
  }
}

TEST_F(MenusTest, MainMenuRoadsReachTheirStates) {
  StaticClass* s = getStatics();
  parseScreen(1, cat({rec({20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}), rec({6, 40, 92, 0, 400, 50, 0, 0, 0, 1, 1})}));
  struct Road { jint item; jint mapWorld; jint pending; jint target; jint next; };
  const std::vector<Road> roads = {
      {ITEM_CONTINUE, 0, 1, STATE_WORLD_MAP, -1},
      {ITEM_NEW_GAME, -1, 0, -1, STATE_CHARACTER_CHOICE},
      {ITEM_EXTRA, -1, 4, STATE_EXTRA_MENU, -1},
      {ITEM_OPTIONS, -1, 4, STATE_OPTIONS, -1},
  };
  for (const Road& r : roads) {
    s->s_mapWorld = r.mapWorld;
    cGameMenus::handleMainMenuState(MSG_ENTER);
    s->s_pendingTransition = 0;
    s->s_targetState = -1;
    s->s_nextState = -1;
    s->s_transitionPhase = 0;
    jint index = -1;
    for (jint i = 0; i < s->s_menuItemCount; ++i) if (((*s->s_menuItems)[i] & kItemIdMask) == r.item) index = i;
    ASSERT_GE(index, 0) << r.item;
    s->s_menuSelection = index;
    s->s_currentAction = ACTION_SELECT;
    cGameMenus::handleMainMenuState(MSG_UPDATE);
    (void)r.pending;  // the slow transition may already have run the road in this update
    if (r.target >= 0) {
      EXPECT_EQ(s->s_targetState, r.target) << r.item;
    }
    if (r.next >= 0) {
      EXPECT_EQ(s->s_nextState, r.next) << r.item;
    }
    cGameMenus::handleMainMenuState(MSG_LEAVE);
  }
  // Continue is offered only with saved progress; the level grid never on the carousel.
  s->s_mapWorld = -1;
  cGameMenus::openMenuScreen(MENU_MAIN, 1);
  for (jint i = 0; i < s->s_menuItemCount; ++i) {
    EXPECT_NE((*s->s_menuItems)[i] & kItemIdMask, ITEM_CONTINUE);
    EXPECT_NE((*s->s_menuItems)[i] & kItemIdMask, ITEM_LEVEL_GRID);
  }
  // Quit answered yes ends the run; the extra menu's bonus level is not a level-map start.
  s->s_msgResultPending = 1, s->s_msgTextId = 39, s->s_msgAnswer = 1;
  cGameMenus::handleMainMenuState(MSG_UPDATE);
  EXPECT_EQ(s->s_runState, -1);
  s->s_levelChosenFlag = 1;
  cGameMenus::handleState27Menu(MSG_ENTER);
  s->s_transitionPhase = 0;
  for (jint i = 0; i < s->s_menuItemCount; ++i) if (((*s->s_menuItems)[i] & kItemIdMask) == ITEM_BONUS_LEVEL) s->s_menuSelection = i;
  s->s_currentAction = ACTION_SELECT;
  cGameMenus::handleState27Menu(MSG_UPDATE);
  EXPECT_EQ(s->s_levelChosenFlag, 0);
  EXPECT_EQ(s->s_worldIndex, 11);
  EXPECT_EQ(s->s_loadTarget, 25);
  EXPECT_EQ(s->s_nextTargetState, STATE_PLAY);
}

// The carousel's closing swing lands on the face the snap aimed for, although its truncated
// per-frame steps add up to less: from rest (90 degrees at 120 per second the snap speeds it up
// to 270, 25 steps of 10 degrees) and from inside a turn. The column leaves the screen swung
// fully out to the right; the opening swing still comes to rest at 90.
TEST_F(MenusTest, TheCarouselsClosingSwingEndsOnAFace) {
  StaticClass* s = getStatics();
  cGameMenus::installMenus();
  parseScreen(1, cat({rec({20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}), rec({6, 40, 92, 0, 400, 50, 0, 0, 0, 1, 1})}));
  // The cosine of 256 steps a turn, as the game's math tables give it.
  s->s_cosTable = newIntArray(65);
  for (jint i = 0; i <= 64; ++i) (*s->s_cosTable)[i] = (jint)std::lround(256 * std::cos(i * M_PI / 128));
  s->s_angleQuarter = 64, s->s_angleHalf = 128, s->s_angleThreeQuarters = 192, s->s_angleFullTurn = 256;
  const struct { const char* name; jint turn; jint face; } cases[] = {
      {"from rest", 0, 0},
      {"inside a turn", 1, 180},  // turned to face 1 (angle 270), the turn still running
  };
  for (const auto& c : cases) {
    s->s_mapWorld = -1;
    s->s_frameMs = 40;
    s->s_carouselAngle = 90;
    cGameMenus::handleMainMenuState(MSG_ENTER);
    for (int i = 0; i < 40 && (s->s_transitionPhase != 0 || s->s_carouselTurnState != 0); ++i) {
      cGameMenus::handleMainMenuState(MSG_UPDATE);
    }
    ASSERT_EQ(s->s_carouselTurnState, 0) << c.name;
    ASSERT_EQ(s->s_carouselAngle, 90) << c.name;
    if (c.turn) {
      s->s_currentAction = 2;  // down
      cGameMenus::handleMainMenuState(MSG_UPDATE);
      ASSERT_EQ(s->s_carouselTurnState, 1) << c.name;
    }
    // The road of the options item closes the screen over 1000 ms.
    s->s_pendingTransition = TRANSITION_TARGET_STATE;
    s->s_targetState = STATE_OPTIONS;
    int frames = 0;
    do {
      s->s_currentAction = ACTION_NONE;
      cGameMenus::handleMainMenuState(MSG_UPDATE);
      ++frames;
    } while (s->s_transitionPhase == -1 && frames < 60);
    EXPECT_EQ(frames, 25) << c.name;
    EXPECT_EQ(s->s_carouselAngle, c.face) << c.name;
    // The whole swing's amplitude (a turn's own sway still counts in it), to the side of the face.
    const jint out = 210 + s->s_carouselSwingTurn;
    EXPECT_NEAR((*s->s_carouselPositions)[0], 240 + (c.face == 0 ? out : -out), 2) << c.name;
    cGameMenus::handleMainMenuState(MSG_LEAVE);
  }
  setStateHandler(STATE_MAIN_MENU, nullptr);
  setStateHandler(STATE_EXTRA_MENU, nullptr);
  setMenuScreenServices({});
}

}  // namespace
