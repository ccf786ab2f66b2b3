// Tests of the game's input: the key maps, the key states over several frames, the actions, the
// pointer latch and the hit tests at their edges.
#include "game/framework/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/static_init.h"
#include "runtime/array.h"
#include "runtime/resources.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

// Drives the input functions with scripted key events, pointer records and hand-set statics, then
// compares the states they leave with worked-out values. The fixture builds the key maps and both
// key arrays, since the recording calls write the live array and the queries read the snapshot
// that updateKeyStates takes from it. Key tests go through play, where frames happen only at an
// 'F'; pointer tests call advanceInputLatch themselves to end a step. State lives in the shared
// statics, so it carries over from one play call to the next within a test.
class GameInputTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    // The initializers are registered before the base SetUp so that they are in place while it
    // runs; the maps and arrays follow it because they are stored in the statics.
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
    cGameInput::initKeyMaps();
    StaticClass* s = getStatics();
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
  }
  void TearDown() override {
    RuntimeFixture::TearDown();
    // Unregistered only after the base has finished, the reverse of the order in SetUp.
    setGameStaticInitializers(nullptr, nullptr);
  }

  // Plays a script on one key code: 'P' press, 'R' release, 'F' a frame (the snapshot). Answers
  // the game key's snapshot state after each frame.
  static std::vector<jint> play(jint keyCode, const std::string& script) {
    // Holds one entry per 'F', so a script's frames and its expected states must match in number.
    // A frame advances every game key, not just this one, and the direct read of s_keyState needs
    // the array to exist.
    std::vector<jint> seen;
    jint key = cGameInput::getGameKey(keyCode);
    for (char c : script) {
      if (c == 'P') cGameInput::recordKeyPressed(keyCode);
      if (c == 'R') cGameInput::recordKeyReleased(keyCode);
      if (c == 'F') {
        cGameInput::updateKeyStates();
        seen.push_back((*getStatics()->s_keyState)[key]);
      }
    }
    return seen;
  }
};

// Covers all 19 map entries. Keys 1 to 5 are each reached from both maps, and a code found in
// neither turns from the lookup's -1 into key 0.
TEST_F(GameInputTest, KeyCodesMapToGameKeys) {
  struct Case {
    jint keyCode;
    jint gameKey;
  } cases[] = {
      {50, 1},  {-1, 1},  {56, 2},  {-2, 2},  {52, 3},  {-3, 3},  {54, 4},  {-4, 4},
      {53, 5},  {-5, 5},  {48, 6},  {49, 7},  {51, 9},  {55, 13}, {57, 15}, {42, 16},
      {35, 17}, {-6, 18}, {-7, 19},
      // Anything else acts as game key 0.
      {0, 0},   {65, 0},  {-8, 0},  {2001, 0}, {2027, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cGameInput::getGameKey(c.keyCode), c.gameKey) << c.keyCode;
}

// A frame copies the live state before advancing it, so a release carries a number one past the
// last one seen: in PFFFRFF the third frame reports 3 and leaves 4, the release makes that -4, and
// the frame after it reports 0. In PFFRPRFFF the second press overwrites the unreported -3, so
// that release never shows.
TEST_F(GameInputTest, KeyStatesOverFrames) {
  struct Case {
    const char* name;
    jint keyCode;
    const char* script;
    std::vector<jint> states;
  } cases[] = {
      {"press, hold, release", -5, "PFFFRFF", {1, 2, 3, -4, 0}},
      // A quick tap is seen pressed in one frame and released in the next.
      {"press and release between two frames", -5, "PRFFF", {1, -2, 0}},
      {"two releases of one tap", -5, "PRRFFF", {1, -2, 0}},
      {"a tap on a soft key", -7, "PRFFF", {1, -2, 0}},
      {"a tap just after a held release", 53, "PFFRPRFFF", {1, 2, 1, -2, 0}},
      {"a second tap between the same frames", -5, "PRPRFFF", {1, -2, 0}},
      {"press, release and press again", -5, "PRPFF", {1, 2}},
      {"a tap pressed again after its frame", -5, "PRFPFF", {1, 1, 2}},
      {"a repeat while held is no new press", 53, "PFPFRF", {1, 2, -3}},
      {"a release while idle changes nothing", 53, "RFF", {0, 0}},
      {"a soft key held for long is pressed once, released once", -6, "PFFFFRF", {1, -2, 0, 0, 0}},
      {"the other soft key", -7, "PFRF", {1, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arrays outlive a case: PRPFF leaves its key held at 3, and the next case's press on the
    // same key would then be ignored.
    cGameInput::clearKeyStates();
    EXPECT_EQ(play(c.keyCode, c.script), c.states);
  }
}

TEST_F(GameInputTest, AHeldKeyCountsUpTo126) {
  // 130 frames run past 127, the value reserved for a held-back tap, which an uncapped count would
  // reach.
  std::string script = "P" + std::string(130, 'F');
  std::vector<jint> states = play(-1, script);
  // Frame n reports n up to the limit, and index 124 is frame 125.
  EXPECT_EQ(states[124], 125);
  EXPECT_EQ(states[125], 126);
  EXPECT_EQ(states.back(), 126);
  // The key is still down from the script above, so a release alone is enough; it negates the
  // capped 126.
  EXPECT_EQ(play(-1, "RFF"), (std::vector<jint>{-126, 0}));
}

TEST_F(GameInputTest, KeyQueriesAndActions) {
  // Keys 3 and 5 released, 4 pressed, 2 held in this frame.
  play(-2, "P");
  play(-3, "P");
  // This one frame serves keys 2, 3 and 5 together: each reports 1 and moves on to 2. After the
  // releases and the second frame the snapshot holds 2 for key 2, -2 for keys 3 and 5, and 1 for
  // key 4.
  play(-5, "PF");
  play(-3, "R");
  play(-5, "R");
  play(-4, "PF");
  EXPECT_TRUE(cGameInput::isKeyDown(2));
  EXPECT_FALSE(cGameInput::isKeyPressedNow(2));
  EXPECT_TRUE(cGameInput::isKeyPressedNow(4));
  EXPECT_FALSE(cGameInput::isKeyDown(3));
  EXPECT_FALSE(cGameInput::isKeyPressedNow(5));
  // Keys 3 and 5 are both released; the search runs upwards, so the lower one is the answer.
  EXPECT_EQ(cGameInput::getReleasedAction(), 3);
  EXPECT_EQ(cGameInput::getPressedAction(), 4);
  // Answers taken from the keys leave the mark alone; only an injected action sets it.
  EXPECT_FALSE(getStatics()->s_actionTaken);
  // Out-of-range keys are idle.
  EXPECT_FALSE(cGameInput::isKeyDown(-1));
  // 20 is the first index past the array, and the bounds check answers 0 for it.
  EXPECT_FALSE(cGameInput::isKeyDown(20));

  // An injected action wins over the keys, is marked taken and stays until the step's end.
  getStatics()->s_currentAction = 19;
  EXPECT_EQ(cGameInput::getReleasedAction(), 19);
  EXPECT_EQ(cGameInput::getPressedAction(), 19);
  EXPECT_TRUE(getStatics()->s_actionTaken);
  cGameInput::advanceInputLatch();
  EXPECT_EQ(getStatics()->s_currentAction, ACTION_NONE);
  EXPECT_FALSE(getStatics()->s_actionTaken);

  cGameInput::clearKeyStates();
  EXPECT_EQ(cGameInput::getReleasedAction(), -1);
  EXPECT_EQ(cGameInput::getPressedAction(), -1);
  // The live array must be cleared too, or the next frame would copy key 4's held state back into
  // the snapshot.
  EXPECT_EQ((*getStatics()->s_keyStateLive)[4], 0);
}

// The maps still exist here, so the press finds key 5 and stops at the missing live array.
TEST_F(GameInputTest, KeysAreIdleWithoutTheKeyArrays) {
  getStatics()->s_keyStateLive = nullptr;
  getStatics()->s_keyState = nullptr;
  cGameInput::recordKeyPressed(-5);
  cGameInput::updateKeyStates();
  cGameInput::clearKeyStates();
  EXPECT_FALSE(cGameInput::isKeyDown(5));
  EXPECT_EQ(cGameInput::getReleasedAction(), -1);
}

TEST_F(GameInputTest, ThePointerLatchOverSteps) {
  StaticClass* s = getStatics();
  auto seen = [s] {
    return std::to_string(s->s_pointerX) + "," + std::to_string(s->s_pointerY) + " tap " +
           std::to_string(s->s_tapX) + "," + std::to_string(s->s_tapY);
  };
  cGameInput::recordPointerPressed(10, 20);
  EXPECT_EQ(seen(), "10,20 tap -1,-1");
  cGameInput::advanceInputLatch();
  cGameInput::recordPointerDragged(15, 25);
  EXPECT_EQ(seen(), "15,25 tap -1,-1");
  cGameInput::advanceInputLatch();
  EXPECT_EQ(seen(), "15,25 tap -1,-1");  // held: the pointer stays, no tap
  // The release point is kept apart, so the pointer stays at the last dragged position, not at
  // 30,40.
  cGameInput::recordPointerReleased(30, 40);
  EXPECT_EQ(seen(), "15,25 tap -1,-1");  // the step with the release still sees the pointer
  cGameInput::advanceInputLatch();
  EXPECT_EQ(seen(), "-1,-1 tap 30,40");  // the next one sees the tap, for one step
  // With inclusive edges a rectangle of zero size still holds its one corner point.
  EXPECT_TRUE(cGameInput::isTapInRect(30, 40, 0, 0));
  EXPECT_FALSE(cGameInput::isPointerInRect(0, 0, 480, 800));
  // The previous advance reset the stored release to -1,-1, and that is what now becomes the tap.
  cGameInput::advanceInputLatch();
  EXPECT_EQ(seen(), "-1,-1 tap -1,-1");
}

// The rectangle includes 10 + 5 = 15 on both axes. The on-screen test looks at y alone, from 0 to
// 800. The content test passes on either height or the middle columns, strictly between x 80 and
// 400, so 240,801 counts as content although it is off the screen.
TEST_F(GameInputTest, HitTestsAreInclusiveAtTheirEdges) {
  StaticClass* s = getStatics();
  struct Case {
    jint x, y;
    bool inRect;       // the rectangle (10, 10, 5, 5)
    bool onScreen;
    bool inAimArea;    // dead line at 504
    bool inContent;
  } cases[] = {
      {10, 10, true, true, true, true},    {15, 15, true, true, true, true},
      {16, 15, false, true, true, true},   {9, 10, false, true, true, true},
      {12, 16, false, true, true, true},   {10, 0, false, true, false, true},
      {100, 523, false, true, true, true}, {100, 524, false, true, false, true},
      {40, 760, false, true, false, false}, {440, 760, false, true, false, false},
      {40, 719, false, true, false, true},  {81, 760, false, true, false, true},
      {80, 760, false, true, false, false}, {399, 760, false, true, false, true},
      {400, 760, false, true, false, false}, {240, 800, false, true, false, true},
      {240, 801, false, false, false, true}, {-1, -1, false, false, false, false},
  };
  // Puts the aim area's exclusive lower edge at 504 + 20 = 524, so 523 is inside and 524 is not; y
  // 0 is excluded as well.
  s->s_deadLineY = 504;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    s->s_tapX = c.x;
    s->s_tapY = c.y;
    s->s_pointerX = c.x;
    s->s_pointerY = c.y;
    EXPECT_EQ(cGameInput::isTapInRect(10, 10, 5, 5), c.inRect);
    EXPECT_EQ(cGameInput::isPointerInRect(10, 10, 5, 5), c.inRect);
    EXPECT_EQ(cGameInput::isTapOnScreen(), c.onScreen);
    EXPECT_EQ(cGameInput::isTapInAimArea(), c.inAimArea);
    EXPECT_EQ(cGameInput::isTapInContentArea(), c.inContent);
  }
}

TEST_F(GameInputTest, ListRowsAreFoundByHalvingWithinTheirCentre) {
  StaticClass* s = getStatics();
  s->s_listRowTops = newIntArray(3);
  s->s_listRowBottoms = newIntArray(3);
  // Two entries per row: findListRow reads the centre x at index 2 * row, so three rows need six.
  s->s_carouselPositions = newIntArray(6);
  const jint tops[] = {100, 200, 300}, bottoms[] = {150, 250, 350}, centres[] = {240, 200, 340};
  for (jint i = 0; i < 3; ++i) {
    (*s->s_listRowTops)[i] = tops[i];
    (*s->s_listRowBottoms)[i] = bottoms[i];
    (*s->s_carouselPositions)[2 * i] = centres[i];
    (*s->s_carouselPositions)[2 * i + 1] = tops[i];
  }
  // For y 151 the search tries row 1, whose top 200 is too low down, then row 0, whose bottom 150
  // is already passed, and ends with -1. In x, row 0 spans 240 - 120 = 120 to 360, both included.
  struct Case {
    jint x, y, row;
  } cases[] = {
      {240, 100, 0}, {240, 150, 0}, {240, 151, -1}, {240, 99, -1}, {200, 225, 1},
      {340, 350, 2}, {240, 351, -1}, {120, 120, 0}, {119, 120, -1}, {360, 120, 0},
      {361, 120, -1}, {460, 300, 2}, {461, 300, -1}, {-1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cGameInput::findListRow(c.x, c.y), c.row) << c.x << "," << c.y;
  }

  // 7 is no row here, so the change to 1 can only come from the hover.
  s->s_menuSelection = 7;
  s->s_pointerX = 200;
  s->s_pointerY = 249;
  cGameInput::updateListHover();
  EXPECT_EQ(s->s_menuSelection, 1);
  s->s_pointerY = 260;
  cGameInput::updateListHover();
  EXPECT_EQ(s->s_menuSelection, 1);  // between rows: the selection stays

  s->s_tapX = 340;
  s->s_tapY = 300;
  // The tap at 340,300 lies on row 2, but only the action and the flag are set; s_menuSelection is
  // not touched by this call.
  cGameInput::selectListRowByTap();
  EXPECT_EQ(s->s_currentAction, kKeyTouchSelect);
  EXPECT_TRUE(s->s_listTapped);

  // No rows: nothing is found.
  s->s_listRowTops = newIntArray(0);
  // With both lengths 0 the search starts with its upper bound at -1 and never enters the loop.
  s->s_listRowBottoms = newIntArray(0);
  EXPECT_EQ(cGameInput::findListRow(240, 120), -1);
  s->s_listRowTops = nullptr;
  EXPECT_EQ(cGameInput::findListRow(240, 120), -1);
}

}  // namespace
