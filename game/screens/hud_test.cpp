// The HUD, the play banners, the floating popup, the awards, the results panel and the number
// formatting on the bundled content: the formatters and conditions as tables, the HUD and the
// results panel painted on a real level (pictures written to the test folder), the reveal and
// skip of the results over injected frame time, an award popup opened during play, and awards
// kept over a restart of the game.
#include "game/screens/hud.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/board/board.h"
#include "game/framework/cgame.h"
#include "game/framework/game_data.h"
#include "game/framework/input.h"
#include "game/framework/navigation.h"
#include "game/framework/state_machine.h"
#include "game/play/loading_chain.h"
#include "game/play/play_phases.h"
#include "game/play/play_services.h"
#include "game/play/play_tick.h"
#include "game/play/testing/bundled_play_fixture.h"
#include "game/screens/screens.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/game_sprites.h"
#include "platform/desktop/screenshot.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/string.h"

namespace {

using playtest::runTarget;

// A null String gives "<null>", so a failed comparison tells a missing text from an empty one.
// Each character is cut to one byte, which is enough for the plain texts compared here.
std::string text(String* s) {
  if (!s) return "<null>";
  std::string out;
  for (jint i = 0; i < s->length(); ++i) out += (char)s->charAt(i);
  return out;
}

// Takes the raw bytes with no terminator, so all of the array's entries end up in the result. A
// null array gives an empty string, which then fails against an expected "MM:SS".
std::string clock(ByteArray* chars) {
  std::string out;
  for (jint i = 0; chars && i < chars->m_length; ++i) out += (char)(*chars)[i];
  return out;
}

// Starts a game once per test and offers two ways of running it: stepState goes through the state
// machine and paints, while frame calls the play phase and the play tick directly. loadLevel, g
// and at come from the base fixture.
class HudTest : public BundledPlayFixture {
 protected:
  void SetUp() override {
    startGame(480, 800);
    // The base may skip or fail in startGame without stopping this method, so the check keeps the
    // rest from running on a game that did not start. m_graphics then stays null.
    if (IsSkipped() || HasFatalFailure()) return;
    StaticClass* s = getStatics();
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
    // A fixed seed makes the game's random draws the same in each run, so counts and pictures do
    // not change from one run to the next.
    cGame::seedRandom(29);
    cGameScreens::installScreens();
    cGameScreens::handleSplashState(MSG_ENTER);
    cGameScreens::loadSharedResources();
    runTarget(LOAD_STARTUP);
    // The splash leaves the drawing to the frame's graphics: the pictures use a canvas of their own.
    newCanvas(480, 800);
    // Has to follow newCanvas, because g() then gives the graphics of the new canvas, which
    // writePicture later reads back through m_target.
    m_graphics = g();
  }
  void TearDown() override {
    // With no folder set up, nothing is undone here, and the base's TearDown is left out as well.
    if (m_folder.empty()) return;
    // The state handlers and the hooks below were filled by SetUp and do not belong to one test.
    // They are emptied before the base ends the runtime, so that the next test starts with none of
    // them set.
    for (jint state = 1; state <= kStateCount; ++state) {
      if (stateHasHandlerSlot(state)) setStateHandler(state, nullptr);
    }
    setBoardHooks({});
    setMenuScreenServices({});
    setScreenServices(ScreenServices{});
    setTouchBarPainter(nullptr);
    BundledPlayFixture::TearDown();
  }

  // One frame of the state machine on the test's canvas, over a plain sky (the level's backdrop
  // comes with its theme's decor, which this archive does not hold).
  void stepState() {
    // Needs enterPlay first: the painting goes to s_frameGraphics, and enterPlay is what points
    // that at the test's canvas. The sky is filled before the state runs, so that nothing of the
    // last frame shows through.
    StaticClass* st = getStatics();
    m_graphics->setClip(0, 0, 480, 800);
    m_graphics->setColor(0x203050);
    m_graphics->fillRect(0, 0, 480, 800);
    st->s_repaintNeeded = 1;
    st->s_drawGraphics = st->s_frameGraphics;
    // The key states are brought up to date before the state's step, so that the step works with
    // this frame's keys.
    cGame::updateKeyStates();
    cGameStates::stepState();
    getStatics()->s_repaintAll = 0;
  }
  // Level 2 of world 0 loaded and the play state entered and run through the level's hints and
  // intro until the round runs.
  void enterPlay() {
    loadLevel(0, 1);
    StaticClass* s = getStatics();
    s->s_frameGraphics = m_graphics;
    // The play state is entered as a pending change: the reset clears the machine, the two fields
    // below ask for STATE_PLAY, and the first stepState of the loop carries it out.
    cGameStates::resetStateMachine();
    s->s_nextState = STATE_PLAY;
    s->s_stateChangePending = 1;
    // The limit of 300 frames ends the loop if the round does not start. The phase is read afresh
    // each time, and the check after the loop tells success from running out.
    for (int i = 0; i < 300 && getStatics()->s_playPhase != PHASE_PLAY; ++i) {
      stepState();
      // Action 11 is select. It is set after the step, so the next step finds it and closes the
      // hint that is open.
      if (getStatics()->s_popupOpen) getStatics()->s_currentAction = 11;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. That is why the
    // callers ask HasFatalFailure straight after enterPlay.
    ASSERT_EQ(getStatics()->s_playPhase, PHASE_PLAY);
  }
  // One frame of the results panel, with the end of the frame's input step after it.
  static bool updateResults() {
    const bool closed = cGameResults::updateResultsPanel();
    cGameInput::advanceInputLatch();
    return closed;
  }
  // The phase is updated before the tick, and the state machine is left out, so no state change is
  // carried out and the sky is not filled.
  static void frame() {
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
  }
  // Returns true without running a frame when the phase is already there, and false after the
  // given number of frames. At 40 ms a frame, the default of 500 is 20 seconds of play.
  static bool playTo(jint phase, int frames = 500) {
    for (int i = 0; i < frames && getStatics()->s_playPhase != phase; ++i) frame();
    return getStatics()->s_playPhase == phase;
  }
  // A sprite of a pack entry into a sprite-table slot.
  static void loadSlot(jint slot, jint pack, jint entry) {
    // createFromPackEntry reads from the pack opened here, so it has to stand between opening and
    // closing. The slot's earlier sprite is simply replaced.
    cGame::openPack(getConstString(pack));
    (*getStatics()->s_sprites)[slot] = ASprite::createFromPackEntry(entry, 3, 0, 0, 1, 1, nullptr);
    cGame::closeResourceStream();
  }
  void paintPlay(const std::string& name) {
    // The playfield's painter takes its target from s_drawGraphics and not from a parameter, so
    // this has to be set before the call. The clip and the fill cover the whole canvas to remove
    // the previous picture.
    getStatics()->s_drawGraphics = m_graphics;
    g()->setClip(0, 0, 480, 800);
    g()->setColor(0x203050);
    g()->fillRect(0, 0, 480, 800);
    cGamePlayServices::paintPlayfield(0, 0, 0);
    writePicture(name);
  }
  // The results phase's overlay over the darkened play screen.
  void paintResults(const std::string& name) {
    // The overlay depends on the play phase, so the caller sets s_playPhase first, as the results
    // test does with 21. Only the overlay is painted here, over black in place of the playfield.
    getStatics()->s_drawGraphics = m_graphics;
    g()->setClip(0, 0, 480, 800);
    g()->setColor(0);
    g()->fillRect(0, 0, 480, 800);
    cGameHudScreens::paintPlayOverlay();
    writePicture(name);
  }
  void writePicture(const std::string& name) {
    // The pixels are 16-bit values in a byte array. m_stride counts bytes and the writer wants
    // pixels, hence the halving: a row of 480 pixels without padding has a stride of 960 and is
    // passed as 480.
    javax_microedition_lcdui_Image* image = m_graphics->m_target;
    ASSERT_TRUE(writeRgb565Png((testing::TempDir() + name).c_str(),
                               reinterpret_cast<uint16_t*>(image->m_pixels->m_body), image->m_width,
                               image->m_height, image->m_stride / 2));
  }
  // Pixels of the canvas in the rectangle that differ from colour (RGB565).
  int pixelsOtherThan(jint x, jint y, jint w, jint h, uint16_t colour) const {
    // The right and bottom edges are not included: x 350 with width 66 looks at columns 350 to
    // 415. With a height of 16 that makes at most 1056 pixels.
    int n = 0;
    for (jint r = y; r < y + h; ++r) {
      for (jint c = x; c < x + w; ++c) n += at(c, r) != colour;
    }
    return n;
  }

  javax_microedition_lcdui_Graphics* m_graphics = nullptr;
};

// ---- formatting ----

TEST_F(HudTest, NumbersAreGroupedByThousandsFromOneThousandOn) {
  // Grouping is decided by value >= 1000, so -1234 stays without a separator. 1005 and 1000000
  // check that the groups after the first keep their zeros: "1,005" and not "1,5".
  const struct { jint value; const char* shown; } cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1005, "1,005"}, {10010, "10,010"},
      {1000000, "1,000,000"}, {1234567, "1,234,567"}, {INT_MAX, "2,147,483,647"},
      {-5, "-5"}, {-1234, "-1234"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(cGameResults::formatStatValue(c.value, 0)), c.shown) << c.value;
  }
}

TEST_F(HudTest, TimesShowMinutesAndSecondsPaddedAndClockMinutesWrapAtOneHundred) {
  // The two formatters part at 100 minutes. 6061 s is 101 min 1 s: formatTime grows to "101:01",
  // while the clock has room for five characters and shows 101 mod 100, "01:01". Hours are not
  // split off, so 4500 s is "75:00".
  const struct { jint seconds; const char* time; const char* clock; } cases[] = {
      {0, "00:00", "00:00"}, {59, "00:59", "00:59"}, {60, "01:00", "01:00"},
      {600, "10:00", "10:00"}, {4500, "75:00", "75:00"}, {5999, "99:59", "99:59"},
      {6000, "100:00", "00:00"}, {6061, "101:01", "01:01"},
  };
  ByteArray* chars = newByteArray(5);
  for (const auto& c : cases) {
    EXPECT_EQ(text(cGameResults::formatTime(c.seconds)), c.time) << c.seconds;
    EXPECT_EQ(text(getStatics()->s_timeText), c.time);
    cGameHudScreens::formatClock(c.seconds, chars);
    EXPECT_EQ(clock(chars), c.clock) << c.seconds;
  }
  // Four bytes cannot hold "MM:SS", so nothing may be written. A new array is all zero, and a
  // first byte of 0 shows that not even the leading digit was stored.
  ByteArray* shortArray = newByteArray(4);
  cGameHudScreens::formatClock(61, shortArray);
  EXPECT_EQ((*shortArray)[0], 0);
}

TEST_F(HudTest, TheHudClockCountsUpOrDownToZeroAndTheScoreFollows) {
  StaticClass* s = getStatics();
  // No level is loaded in this test, so the parameters are made by hand. Entry 3 is the time limit
  // in milliseconds, which updateHud reads when s_hudCountdown is set.
  s->s_levelParams = newIntArray(13);
  // Milliseconds are cut to whole seconds after the subtraction: 90000 - 500 = 89500 ms gives 89
  // s, "01:29". Playing 40000 ms against a limit of 30000 stays at "00:00" and does not go
  // negative.
  const struct { jboolean timed; jint limit, played; const char* shown; } cases[] = {
      {0, 0, 61500, "01:01"}, {0, 0, 6000 * 1000 + 5000, "00:05"},
      {1, 90000, 500, "01:29"}, {1, 30000, 30000, "00:00"}, {1, 30000, 40000, "00:00"},
  };
  for (const auto& c : cases) {
    s->s_hudCountdown = c.timed;
    (*s->s_levelParams)[3] = c.limit;
    s->s_levelTime = c.played;
    // The score differs from case to case, so a value left over from the case before would not
    // pass.
    s->s_score = c.played + 7;
    cGameHudScreens::updateHud();
    EXPECT_EQ(clock(s->s_clockChars), c.shown) << c.played;
    EXPECT_EQ(s->s_shownScore, c.played + 7);
  }
}

TEST_F(HudTest, LevelLabelsCounterAndNumberTexts) {
  StaticClass* s = getStatics();
  // Worlds 0 to 7 show world and level, both counted from 1. Worlds 8 to 10 show one running
  // number: world 9, level index 2 is 11 + 2 = 13, and world 10, level index 9 is 21 + 9 = 30.
  const struct { jint world, level; const char* label; } cases[] = {
      {0, 0, "1-1"}, {2, 4, "3-5"}, {7, 12, "8-13"}, {8, 0, "1"}, {9, 2, "13"}, {10, 9, "30"},
  };
  for (const auto& c : cases) {
    s->s_worldIndex = c.world;
    s->s_levelIndex = c.level;
    cGameHudScreens::buildLevelLabel();
    EXPECT_EQ(text(s->s_levelLabel), c.label);
  }
  s->s_worldIndex = 11;
  s->s_levelIndex = 0;
  cGameHudScreens::buildLevelLabel();
  EXPECT_EQ(text(s->s_levelLabel), "Extra");  // the bonus world's own, whatever came before
  // The argument is what is still to do, not what is done: 12 targets with 5 to go read "7/12".
  s->s_targetsShown = 12;
  cGameHud::setCounterText(5);  // through the board's hook
  EXPECT_EQ(text(s->s_counterText), "7/12");
  cGameHud::setHudNumberText(2);
  EXPECT_EQ(text(s->s_hudNumberText), "3");
}

// Every bundled level in the order a player meets them, each after the intro banner of the one
// before it (which leaves its "Level ..." text in the label): every text the HUD paints is no
// wider than its rectangle in the HUD sprite.
TEST_F(HudTest, EveryHudTextOfEveryBundledLevelFitsItsBox) {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(3);
  ASSERT_NE(font, nullptr);
  // updateStringSize hands its result back through the shared s_textWidth, so the width is read
  // right after the call, before another measurement replaces it.
  auto width = [&](String* t) {
    font->updateStringSize(t, nullptr);
    return getStatics()->s_textWidth;
  };
  // A frame rectangle is x, y, width, height, so entry 2 is the width. A missing sprite gives 0,
  // which fails the comparison for a text of any width. The sprite is looked up on each call
  // because levels are loaded and left in between.
  auto boxWidth = [](jint index) {
    ASprite* hud = cGameSprites::spriteAt(kHudSprite);
    IntArray* r = newIntArray(4);
    if (!hud || !r) return 0;
    hud->getFrameRect(1, index, r, 0);
    return (*r)[2];
  };
  int levels = 0;
  for (jint world = 0; world < s->s_levelsPerWorld->m_length; ++world) {
    for (jint level = 0; level < (*getStatics()->s_levelsPerWorld)[world]; ++level) {
      const std::string where = "world " + std::to_string(world) + " level " + std::to_string(level);
      loadLevel(world, level);
      s = getStatics();
      ASSERT_NE(cGameSprites::spriteAt(kHudSprite), nullptr) << where;
      EXPECT_LE(width(s->s_hudNumberText), boxWidth(1))
          << where << ": the label \"" << text(s->s_hudNumberText) << "\"";
      // 5999000 ms is "99:59", the highest time the clock can show before its minutes start again
      // at 00, in a level that counts up.
      s->s_levelTime = 99 * 60000 + 59000;
      cGameHudScreens::updateHud();
      ByteArray* clock = getStatics()->s_clockChars;
      // The clock holds bytes and a String takes 16-bit units. The step over uint8_t keeps a byte
      // above 127 from turning into a negative value when it is widened.
      jchar units[5] = {};
      for (jint i = 0; clock && i < 5 && i < clock->m_length; ++i) units[i] = (jchar)(uint8_t)(*clock)[i];
      EXPECT_LE(width(newStringFromUnits(units, 5)), boxWidth(2)) << where << ": the clock";
      EXPECT_LE(width(cGameResults::formatStatValue(9999999, getStatics()->s_firstTableValue)), boxWidth(3))
          << where << ": the score";
      s = getStatics();
      // Only types 4 to 7 have the counter. With 0 to go it shows the total on both sides of the
      // slash, such as "12/12", which has the most digits it can have.
      if (s->s_levelType >= 4 && s->s_levelType <= 7) {
        cGameHudScreens::setCounterText(0);
        EXPECT_LE(width(getStatics()->s_counterText), boxWidth(4))
            << where << ": the counter \"" << text(getStatics()->s_counterText) << "\"";
      }
      if (world == 11) paintPlay("hud_bonus_level.png");
      // The intro banner of this level leaves its text in the label for the next one.
      getStatics()->s_playPhase = 5;
      getStatics()->s_introTimer = 0;
      cGameHudScreens::paintPlayOverlay();
      // The level is left only after the banner has been painted, and before the next level is
      // loaded. The counting below therefore stands for a full load and leave of each level.
      runTarget(LOAD_LEAVE_LEVEL);
      ++levels;
    }
  }
  // 8 worlds of 13 levels are 104, 3 extra worlds of 10 are 30, and the bonus world adds one. The
  // count also shows that the loops did not pass over any world.
  EXPECT_EQ(levels, 135);
}

TEST_F(HudTest, BannerScalesAgainstTime) {
  // The intro banner grows by 1 per cent each 5 ms to 100 at 500 ms, holds until 1000 and shrinks
  // to 0 at 1500. The round-end text falls from 300 to 80 in 400 ms, grows back towards 100 until
  // 550, stands unscaled until 2750 and is then gone.
  const struct { jint t, intro, roundEnd; } cases[] = {
      {0, 0, 300}, {200, 40, 190}, {399, 79, 80}, {400, 80, 80}, {475, 95, 90}, {500, 100, 93},
      {549, 100, 99}, {550, 100, -1}, {999, 100, -1}, {1250, 50, -1}, {1499, 1, -1},
      {1500, 0, -1}, {2749, 0, -1}, {2750, 0, -2}, {4000, 0, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cGameHudScreens::introBannerPercent(c.t), c.intro) << c.t;
    EXPECT_EQ(cGameHudScreens::roundEndTextPercent(c.t), c.roundEnd) << c.t;
  }
}

// ---- the results' numbers ----

TEST_F(HudTest, TimeBonusByGradeAgainstTheLevelsStatus) {
  StaticClass* s = getStatics();
  s->s_timeBonus = 900;
  // Grade 2 earns the full 900 over a status of 0 or -1 but half over 1, as half was within reach
  // at grade 1. Grade 0 over -1 improves the status yet earns 0, and its line shows "0" and not
  // the refusal; the flag line keeps these two apart.
  const struct { jint grade, previous, bonus; bool line; } cases[] = {
      {2, -1, 900, true}, {2, 0, 900, true}, {2, 1, 450, true}, {2, 2, 0, false},
      {1, -1, 450, true}, {1, 0, 450, true}, {1, 1, 0, false}, {0, -1, 0, true}, {0, 0, 0, false},
  };
  for (const auto& c : cases) {
    s->s_levelGrade = c.grade;
    s->s_previousLevelResult = c.previous;
    EXPECT_EQ(cGameResults::timeBonus(), c.bonus) << c.grade << " from " << c.previous;
    cGameResults::buildResultsTexts();
    String* name = static_cast<String*>((*s->s_panelTexts)[8]);
    String* value = static_cast<String*>((*s->s_panelValueTexts)[8]);
    if (c.line) {
      EXPECT_EQ(name, nullptr);
      EXPECT_EQ(text(value), std::to_string(c.bonus));
    } else {
      EXPECT_EQ(text(name), "No time bonus");
      EXPECT_EQ(value, nullptr);
    }
  }
}

TEST_F(HudTest, MoverAccuracyAndItsBonusWithNoMoverLaunchedGivingZero) {
  StaticClass* s = getStatics();
  // The last two rows have no mover launched, where a plain division would be by zero. The bonus
  // starts somewhere above 50 per cent: 2 of 4 earn nothing, 3 of 4 earn 150 and 4 of 4 earn 400.
  const struct { jint hits, launched, accuracy, bonus; } cases[] = {
      {3, 4, 75, 150}, {2, 4, 50, 0}, {4, 4, 100, 400}, {0, 4, 0, 0}, {0, 0, 0, 0}, {5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    s->s_targetsHit = c.hits;
    s->s_moversLaunched = c.launched;
    // Building the texts also changes the scores: the bonus goes into s_score, and the sum into
    // s_totalScore, so 3 of 4 gives 1150 in both. Both are reset for each case, since a repeated
    // call would add again.
    s->s_score = 1000;
    s->s_totalScore = 0;
    EXPECT_EQ(cGameResults::moverAccuracy(), c.accuracy);
    cGameResults::buildMoverResultsTexts();
    EXPECT_EQ(s->s_score, 1000 + c.bonus);
    EXPECT_EQ(s->s_totalScore, 1000 + c.bonus);
    EXPECT_EQ(text(static_cast<String*>((*s->s_panelValueTexts)[4])), std::to_string(c.bonus));
    EXPECT_EQ(text(static_cast<String*>((*s->s_panelTexts)[3])),
              "  Accuracy " + std::to_string(c.accuracy) + "%");
  }
}

TEST_F(HudTest, CoverTilesNeverTakeANegativeAnimation) {
  // The result picks one of the animations 0 to 4, so a negative remainder must not get through:
  // -7 gives 2. INT_MIN has no positive counterpart in 32 bits and is expected to give 0.
  const struct { jint raw, anim; } cases[] = {
      {0, 0}, {7, 2}, {-7, 2}, {INT_MAX, 2}, {INT_MIN + 1, 2}, {INT_MIN, 0}, {-1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(cGameResults::coverTileAnim(c.raw), c.anim) << c.raw;
}

TEST_F(HudTest, TheStatisticsScreensLinesAndTheirPlaces) {
  StaticClass* s = getStatics();
  const jint items[25] = {230, 240, 241, -1, 242, 243, -1, 244, -1, 245, 246, -1, 247,
                          248, -1, 249, 250, -1, 230, 240, 241, -1, 230, 240, 241};
  s->s_menuItems = newIntArray(25);
  for (jint i = 0; i < 25; ++i) (*s->s_menuItems)[i] = items[i];
  s->s_menuItemCount = 25;
  // The page starts at 1 so that the check for 0 after opening proves a reset.
  s->s_page = 1;
  s->s_stat0 = 1234567;
  s->s_stat2 = 4321;
  s->s_stat4 = 3723000;  // 62 minutes, 3 seconds
  s->s_stat9 = -1;       // no record yet
  s->s_stat14 = 4;
  (*s->s_awards)[3] = 1;
  // World index 2 is the highest reached and its last level is not done, so the screen counts two
  // worlds, "2/8".
  s->s_highestWorld = 2;
  cGameResults::openStatisticsScreen();
  s = getStatics();
  EXPECT_EQ(s->s_page, 0);
  auto name = [](jint i) { return text(static_cast<String*>((*getStatics()->s_panelTexts)[i])); };
  auto value = [](jint i) { return text(static_cast<String*>((*getStatics()->s_panelValueTexts)[i])); };
  auto y = [](jint i) { return (*getStatics()->s_panelLineInfo)[i]; };
  EXPECT_EQ(name(0), text(cGame::getString(230)));
  EXPECT_EQ(value(0), "");
  EXPECT_EQ(name(1), "  " + text(cGame::getString(240)));
  EXPECT_EQ(value(1), "1,234,567");
  EXPECT_EQ(value(4), "4321");  // plain decimal
  EXPECT_EQ(name(3), "");
  EXPECT_EQ(value(7), "62:03");
  EXPECT_EQ(value(9), "0%");
  EXPECT_EQ(value(10), "2/8");
  EXPECT_EQ(value(12), "1/25");
  EXPECT_EQ(value(13), "0/15");
  // The record of -1 means none yet and is shown as zero time, not as a negative one.
  EXPECT_EQ(value(15), "00:00");
  // Statistic 14 is stored as 4 and shown as 5, one more than the stored number.
  EXPECT_EQ(value(24), "5");
  // Steps of 52.8 px, 8 px for a spacer, and the second page from line 13 on.
  EXPECT_EQ(y(0), 193);
  // The gaps of 53, 52, 8 and 53 px come from carrying the fraction of 52.8 from line to line and
  // cutting it only in the stored place. Adding a rounded step would drift down the page.
  EXPECT_EQ(y(1), 246);
  EXPECT_EQ(y(2), 298);
  EXPECT_EQ(y(3), 306);
  EXPECT_EQ(y(4), 359);
  EXPECT_EQ(y(13), 193);
}

// ---- awards ----

struct AwardCase {
  const char* what;
  jint award;
  bool holds;
  // The counters of one round, in the order of the table's columns. Level and world count from 0,
  // so level 12 is the last one in a world of 13.
  jint shots, matches, itemHits, drops, specials, bounces, level, world, timeMs;
};

TEST_F(HudTest, EachRoundEndAwardsCondition) {
  StaticClass* s = getStatics();
  // Each condition has a case that just holds and one that just misses, such as 30000 and 30001 ms
  // for award 7. The rows with no shot or no drop matter because 0 == 0 would otherwise grant
  // awards 0, 1, 4 and 6 for doing nothing.
  const AwardCase cases[] = {
      {"every shot matched", 0, true, 5, 5, 0, 0, 0, 0, 1, 0, 60000},
      {"a shot missed", 0, false, 5, 4, 0, 0, 0, 0, 1, 0, 60000},
      {"no shot at all", 0, false, 0, 0, 0, 0, 0, 0, 1, 0, 60000},
      {"every drop by its item", 1, true, 5, 1, 2, 2, 0, 0, 1, 0, 60000},
      {"a drop without its item", 1, false, 5, 1, 2, 3, 0, 0, 1, 0, 60000},
      {"no drop", 1, false, 5, 1, 0, 0, 0, 0, 1, 0, 60000},
      {"bombs only", 4, true, 3, 0, 0, 0, 3, 0, 1, 0, 60000},
      {"a match made", 4, false, 3, 1, 0, 0, 3, 0, 1, 0, 60000},
      {"bombs without a shot", 4, false, 0, 0, 0, 0, 0, 0, 1, 0, 60000},
      {"every shot bounced", 6, true, 4, 1, 0, 0, 0, 4, 1, 0, 60000},
      {"a straight shot", 6, false, 4, 1, 0, 0, 0, 3, 1, 0, 60000},
      {"bounces without a shot", 6, false, 0, 0, 0, 0, 0, 0, 1, 0, 60000},
      {"last level in 30 s", 7, true, 9, 1, 0, 0, 0, 0, 12, 0, 30000},
      {"last level in 30.001 s", 7, false, 9, 1, 0, 0, 0, 0, 12, 0, 30001},
      {"another level in 30 s", 7, false, 9, 1, 0, 0, 0, 0, 11, 0, 1000},
      {"three minutes", 8, true, 9, 1, 0, 0, 0, 0, 1, 0, 180000},
      {"a millisecond less", 8, false, 9, 1, 0, 0, 0, 0, 1, 0, 179999},
      {"three shots", 15, true, 3, 1, 0, 0, 0, 0, 1, 0, 60000},
      {"four shots", 15, false, 4, 1, 0, 0, 0, 0, 1, 0, 60000},
      {"world 3's last level", 19, true, 9, 1, 0, 0, 0, 0, 12, 3, 60000},
      {"world 2's last level", 19, false, 9, 1, 0, 0, 0, 0, 12, 2, 60000},
      {"world 3's other level", 19, false, 9, 1, 0, 0, 0, 0, 5, 3, 60000},
      {"during play only", 2, false, 9, 9, 0, 0, 0, 0, 1, 0, 60000},
  };
  for (const auto& c : cases) {
    // All the counters are written in each pass, so no case can hold because of values from the
    // one before.
    s->s_shotsFired = c.shots;
    s->s_statMatches = c.matches;
    s->s_statItemBunchHits = c.itemHits;
    s->s_statDropEvents = c.drops;
    s->s_statSpecialPops = c.specials;
    s->s_statWallBounces = c.bounces;
    s->s_levelIndex = c.level;
    s->s_worldIndex = c.world;
    s->s_levelTime = c.timeMs;
    EXPECT_EQ(cGameAwards::roundEndConditionHolds(c.award) != 0, c.holds) << c.what;
  }
}

TEST_F(HudTest, ProgressAwardsAndCounts) {
  StaticClass* s = getStatics();
  // Entry 0 of a status row is not a level: level index n is stored at n + 1, up to 13 in the
  // first eight worlds and 10 in the extra ones. worldsEnd itself is not included.
  auto setAll = [](jint worldsEnd, jint value) {
    for (jint w = 0; w < worldsEnd; ++w) {
      IntArray* row = cGame::levelStatusRow(w);
      for (jint e = 1; e <= (w < 8 ? 13 : 10); ++e) (*row)[e] = value;
    }
  };
  EXPECT_EQ(cGameAwards::getLevelsDonePercent(), 0);
  // A status of 0 already counts as done. The ten entries are spread over the rows and none is hit
  // twice, so the share is 1000 / 104 = 9.6, cut to 9.
  for (jint e = 1; e <= 10; ++e) (*cGame::levelStatusRow(e % 8))[e] = 0;
  EXPECT_EQ(cGameAwards::getLevelsDonePercent(), 9);  // 10 of 104
  setAll(8, 1);
  EXPECT_TRUE(cGameAwards::roundEndConditionHolds(12));
  EXPECT_TRUE(cGameAwards::roundEndConditionHolds(13));
  EXPECT_FALSE(cGameAwards::roundEndConditionHolds(11));
  EXPECT_FALSE(cGameAwards::roundEndConditionHolds(10));  // the extra worlds are still open
  setAll(11, 2);
  EXPECT_TRUE(cGameAwards::roundEndConditionHolds(10));
  EXPECT_TRUE(cGameAwards::roundEndConditionHolds(11));
  // The percentage covers only the 8 x 13 levels of the first eight worlds. The 30 extra levels
  // have their own count and do not lift it above 100.
  EXPECT_EQ(cGameAwards::getLevelsDonePercent(), 100);
  EXPECT_EQ(cGameAwards::countExtraLevelsDone(), 30);
  // World index 7 counts as 8 worlds while its last level is done, and as 7 once that level's
  // status goes back to -1.
  s->s_highestWorld = 7;
  EXPECT_EQ(cGameAwards::getWorldsReached(), 8);
  (*cGame::levelStatusRow(7))[13] = -1;
  EXPECT_EQ(cGameAwards::getWorldsReached(), 7);

  // Collectibles: all found (also with none defined), and the look-up past the table's end.
  EXPECT_FALSE(cGameAwards::roundEndConditionHolds(9));
  for (jint c = 0; c < 15; ++c) (*s->s_collectibles)[c] = 1;
  EXPECT_TRUE(cGameAwards::roundEndConditionHolds(9));
  EXPECT_EQ(cGameAwards::countCollectiblesFound(), 15);
  EXPECT_TRUE(cGameAwards::isCollectibleFound(14));
  EXPECT_FALSE(cGameAwards::isCollectibleFound(15));
  EXPECT_FALSE(cGameAwards::isCollectibleFound(-1));
  // With an empty table there is nothing left to find, so the condition holds without a single
  // collectible.
  s->s_collectibles = newIntArray(0);
  EXPECT_TRUE(cGameAwards::roundEndConditionHolds(9));

  // The award score and the statistics the menus read.
  for (jint a : {16, 17, 23, 5}) (*s->s_awards)[a] = 1;
  // The score adds up points per award and does not count them: these four are worth 15 together,
  // while the award count below is 4.
  EXPECT_EQ(cGameAwards::getAwardScore(), 15);
  EXPECT_EQ(cGameNavigation::getStatistic(STAT_AWARD_SCORE), 15);
  EXPECT_EQ(cGameNavigation::getStatistic(STAT_AWARDS), 4);
  EXPECT_EQ(cGameNavigation::getStatistic(STAT_LEVELS_DONE_PERCENT), 99);  // 103 of 104
}

TEST_F(HudTest, TheAwardSearchGoesInIndexOrderAndEndsWithTheAwardOfAllAwards) {
  StaticClass* s = getStatics();
  for (jint c = 0; c < 15; ++c) (*s->s_collectibles)[c] = 0;
  s->s_levelType = 0;
  // One shot with one match fulfils award 0, each shot matched, and award 15, three shots at most.
  // The 60 seconds and level index 3 keep the awards for time and for a world's last level from
  // joining in.
  s->s_shotsFired = 1;
  s->s_statMatches = 1;
  s->s_levelIndex = 3;
  s->s_levelTime = 60000;
  EXPECT_EQ(cGameAwards::findNextEarnedAward(-1), 0);
  // The search begins after its argument and marks nothing, so it can be walked through without
  // changing the awards. Once award 0 is marked below, a search from the start passes over it.
  EXPECT_EQ(cGameAwards::findNextEarnedAward(0), 15);
  EXPECT_EQ(cGameAwards::findNextEarnedAward(15), -1);
  (*s->s_awards)[0] = 1;
  EXPECT_EQ(cGameAwards::findNextEarnedAward(-1), 15);
  s->s_levelType = 2;
  EXPECT_EQ(cGameAwards::findNextEarnedAward(-1), -1);

  // Every award but 9 and 24 earned: finding 9 makes 24 hold in the same sequence.
  s->s_levelType = 0;
  for (jint a = 0; a < 24; ++a) (*s->s_awards)[a] = a != 9;
  for (jint c = 0; c < 15; ++c) (*s->s_collectibles)[c] = 1;
  jint last = -1;
  std::vector<jint> shown;
  // The award is marked before the next search. This order matters for 24, which holds only once
  // the others are earned: with 9 still unmarked, the walk would end after 9.
  for (jint a; (a = cGameAwards::findNextEarnedAward(last)) >= 0; last = a) {
    (*s->s_awards)[a] = 1;
    shown.push_back(a);
  }
  EXPECT_EQ(shown, (std::vector<jint>{9, 24}));
}

// ---- on a real level ----

TEST_F(HudTest, TheHudOnARealLevelByLevelType) {
  StaticClass* s = getStatics();
  loadLevel(0, 1);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  s = getStatics();
  ASSERT_NE(s->s_hudFrameActor, nullptr);
  ASSERT_NE(s->s_hudLineActor, nullptr);
  s->s_score = 1234567;
  // The frame below adds 40 ms, and 83040 ms is still 83 s, so the clock reads "01:23".
  s->s_levelTime = 83000;
  frame();
  EXPECT_EQ(text(s->s_hudNumberText), "1-2");
  EXPECT_EQ(clock(s->s_clockChars), "01:23");
  paintPlay("hud_grid_level.png");
  // The texts stand in the bar's slots: the score's slot (184, 5, 150, 30) holds light glyphs.
  const uint16_t slot = at(192, 20);
  EXPECT_GT(pixelsOtherThan(190, 8, 138, 24, slot), 40);

  // A level of type 2: the number text from its colour set and the progress bar to 60 %.
  s->s_levelType = 2;
  // The kind of level is changed on the loaded level, and createHudActors alone builds the
  // matching HUD, here without a release before it. The boss and counter parts below do the same.
  cGameHudScreens::createHudActors();
  EXPECT_EQ(text(s->s_hudNumberText), "1");
  EXPECT_NE(s->s_hudModeActor, nullptr);
  EXPECT_EQ(s->s_hudExtraActor, nullptr);
  s->s_stageProgress = 60;
  paintPlay("hud_type2_level.png");
  // The bar fills 60 % of rectangle 4 (342, 5, 130, 30): up to x 420.
  const uint16_t barSlot = at(460, 20);
  EXPECT_GT(pixelsOtherThan(350, 12, 66, 16, barSlot), 900);  // the bar's filled part
  // 342 + 78 = 420 is the end of the bar. This area starts at 424 and the filled one ends at 415,
  // so the bar's edge falls in neither.
  EXPECT_EQ(pixelsOtherThan(424, 12, 40, 16, barSlot), 0);   // and the part still to go

  // A boss level: three markers, the leftmost hidden with two hit points left.
  s->s_levelType = 0;
  s->s_levelScript = 3;
  s->s_hudMarkerCount = 3;
  cGameHudScreens::createHudActors();
  cGameHud::showHudMarkers(2);
  std::vector<bool> shown;
  for (jint k = 0; k < 3; ++k) {
    cActor* m = static_cast<cActor*>((*s->s_hudMarkers)[k]);
    ASSERT_NE(m, nullptr);
    shown.push_back(!(m->m_flags & ACTOR_FLAG_HIDDEN));
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true}));
  paintPlay("hud_boss_level.png");

  // A target level: the counter "done/total".
  s->s_levelScript = 0;
  // The script has to be back at 0 first, because script 3 makes a boss HUD whatever the level
  // type is.
  s->s_levelType = 5;
  s->s_targetsShown = 8;
  cGameHudScreens::createHudActors();
  cGameHud::setCounterText(5);
  EXPECT_NE(s->s_hudExtraActor, nullptr);
  paintPlay("hud_counter_level.png");
  cGameHudScreens::releaseHudActors();
  EXPECT_EQ(s->s_hudFrameActor, nullptr);
  EXPECT_EQ(s->s_hudNumberText, nullptr);
}

TEST_F(HudTest, EveryBundledLevelBuildsTheHudOfItsKind) {
  StaticClass* s = getStatics();
  int bosses = 0, counters = 0, bars = 0;
  for (jint world = 0; world < s->s_levelsPerWorld->m_length; ++world) {
    for (jint level = 0; level < (*getStatics()->s_levelsPerWorld)[world]; ++level) {
      SCOPED_TRACE("world " + std::to_string(world) + " level " + std::to_string(level));
      loadLevel(world, level);
      for (int i = 0; i < 3; ++i) frame();
      s = getStatics();
      ASSERT_NE(s->s_hudFrameActor, nullptr);
      ASSERT_NE(s->s_hudLineActor, nullptr);
      EXPECT_NE(s->s_hudNumberText, nullptr);
      const jint type = s->s_levelType;
      // The script is asked before the type, so a boss level is counted as one whatever its type
      // and is not expected to have a counter text or a bar.
      if (s->s_levelScript == 3) {
        ++bosses;
        for (jint k = 0; k < 3; ++k) EXPECT_NE((*s->s_hudMarkers)[k], nullptr);
        EXPECT_NE(s->s_hudExtraActor, nullptr);
      } else if (type >= 4 && type <= 7) {
        ++counters;
        EXPECT_NE(s->s_hudExtraActor, nullptr);
        EXPECT_NE(s->s_counterText, nullptr);
      } else if (type == 2) {
        ++bars;
        EXPECT_NE(s->s_hudModeActor, nullptr);
      } else {
        EXPECT_EQ(s->s_hudModeActor, nullptr);
      }
      // Nothing checks these pixels. The painting is run so that each level's HUD goes through the
      // real painter once.
      getStatics()->s_drawGraphics = m_graphics;
      cGamePlayServices::paintPlayfield(0, 0, 0);
    }
  }
  // Without these, the branches above could pass simply because no level of that kind was met.
  EXPECT_GT(bosses, 0);
  EXPECT_GT(counters, 0);
  EXPECT_GT(bars, 0);
}

TEST_F(HudTest, TheDeadLineBlinksOnlyWhileABubbleIsBelowItInARunningRound) {
  StaticClass* s = getStatics();
  loadLevel(0, 1);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  cActor* line = getStatics()->s_hudLineActor;
  ASSERT_NE(line, nullptr);
  // The blink follows the level time in steps of 64 ms: palette 1 from 0 to 63, palette 0 from 64
  // to 127, then 1 again. With no bubble below the line, or with the round over, it stays at 0
  // even at time 0.
  const struct { jboolean below, over; jint time, palette; } cases[] = {
      {1, 0, 0, 1}, {1, 0, 63, 1}, {1, 0, 64, 0}, {1, 0, 127, 0}, {1, 0, 128, 1},
      {0, 0, 0, 0}, {1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    s->s_bubbleBelowLine = c.below;
    s->s_roundOver = c.over;
    s->s_levelTime = c.time;
    cGameHudScreens::updateHud();
    EXPECT_EQ(line->m_palette, c.palette) << c.time;
    EXPECT_EQ(line->m_y, s->s_deadLineY);
  }
}

TEST_F(HudTest, FloatingPopupsRiseToTheirPointOrFallOffTheScreen) {
  StaticClass* s = getStatics();
  loadLevel(0, 1);
  s = getStatics();
  s->s_levelCollectible = 2;
  // The popup's sprite is loaded only when the level did not bring it, since startFloatingPopup
  // needs it to build its actor.
  if (!cGameSprites::spriteAt(kFloatingPopupSprite)) loadSlot(kFloatingPopupSprite, 100, 0);
  const jint h = s->s_screenHeight;
  cGameHudScreens::startFloatingPopup(240, h / 2, 1);
  ASSERT_NE(s->s_popupActor, nullptr);
  EXPECT_FALSE(cGameHudScreens::floatingPopupArrived());
  int frames = 0;
  while (!cGameHudScreens::floatingPopupArrived() && frames < 100) {
    cGameHudScreens::updateFloatingPopup();
    ++frames;
  }
  // 400 px a second: half the screen's height in 16 px steps.
  EXPECT_EQ(frames, (h / 2 + 15) / 16);
  // s_popupY is kept in 1/256 px while the actor's place is in whole pixels: 400 px is 102400
  // here. One more update must leave the popup at its point.
  EXPECT_EQ(s->s_popupY, (h / 2) << 8);
  cGameHudScreens::updateFloatingPopup();
  EXPECT_EQ(s->s_popupActor->m_y, h / 2);

  // Falling from 20 px above the bottom: the first step past the edge releases it.
  cGameHud::startFloatingPopup(100, h - 20, 0);
  cActor* falling = s->s_popupActor;
  ASSERT_NE(falling, nullptr);
  cGameHudScreens::updateFloatingPopup();
  // h - 20 + 16 = h - 4 is still on the screen, and the next step to h + 12 is past it. The actor
  // is gone after that, so the local pointer is not used again.
  EXPECT_EQ(s->s_popupActor, falling);
  EXPECT_EQ(falling->m_y, h - 4);
  cGameHudScreens::updateFloatingPopup();
  EXPECT_EQ(s->s_popupActor, nullptr);
  // With no popup at all, arrived is true, so a caller that waits for it goes on after the fall.
  EXPECT_TRUE(cGameHudScreens::floatingPopupArrived());
}

TEST_F(HudTest, TheResultsPanelRevealsItsValuesOverTimeOrAtOnceOnSelect) {
  StaticClass* s = getStatics();
  loadLevel(0, 1);
  ASSERT_TRUE(playTo(PHASE_PLAY));
  s = getStatics();
  s->s_statBubblesPopped = 42;
  s->s_statBubblesDropped = 7;
  s->s_statMatches = 11;
  s->s_bestGroupSize = 6;
  s->s_statDropEvents = 2;
  s->s_levelTime = 75000;
  s->s_score = 12345;
  s->s_totalScore = 100000;
  s->s_levelGrade = 2;
  s->s_previousLevelResult = -1;
  s->s_timeBonus = 2000;
  // Phase 21 is the results phase. It is set by hand because the test opens the panel directly and
  // does not play the round to its end.
  s->s_playPhase = 21;
  s->s_transitionTime = 200;
  // The grades and the screen header come with the menus' loads.
  loadSlot(kGradeSprite, 65, 9);
  loadSlot(kScreenHeaderSprite, 65, 6);
  cGameResults::openResultsPanel(0);
  s = getStatics();
  // Opening the panel adds the round's score to the total: 100000 + 12345. The sum is already in
  // the texts, although the tiles still cover them.
  EXPECT_EQ(s->s_totalScore, 112345);
  EXPECT_EQ(text(static_cast<String*>((*s->s_panelValueTexts)[10])), "112,345");
  EXPECT_EQ(text(static_cast<String*>((*s->s_panelValueTexts)[7])), "01:15");
  EXPECT_EQ(text(static_cast<String*>((*s->s_panelTexts)[1])), "  Bubbles popped x42");
  const jint tiles = s->s_resultsTileCount;
  EXPECT_GT(tiles, 10);
  // Each tile's player must have one of the five animations. At least three different ones over
  // all the tiles show that they are chosen per tile.
  std::vector<bool> looks(5);
  for (jint i = 0; i < tiles; ++i) {
    QXLibPlayer* p = static_cast<QXLibPlayer*>((*s->s_panelPlayers)[i]);
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->m_anim, 0);
    ASSERT_LT(p->m_anim, 5);
    looks[p->m_anim] = true;
  }
  EXPECT_GE(std::count(looks.begin(), looks.end(), true), 3);
  paintResults("results_covered.png");

  // Nothing in the first second, then every tile within about two more seconds.
  jint frames = 0;
  while (s->s_resultsRevealed == 0 && frames < 100) {
    EXPECT_FALSE(updateResults());
    ++frames;
  }
  // At 40 ms a frame, frame 25 ends at exactly 1000 ms with nothing shown yet, and frame 26 is the
  // first one beyond it.
  EXPECT_EQ(frames, 26);  // the frame in which the second has passed
  while (!s->s_resultsDone && frames < 200) {
    EXPECT_FALSE(updateResults());
    ++frames;
  }
  EXPECT_EQ(s->s_resultsRevealed, tiles);
  EXPECT_LE(frames, 26 + 2000 / 40 + tiles);
  // The finished panel waits for select and does not close by itself, however many frames pass.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(updateResults());
  paintResults("results_revealed.png");
  EXPECT_NE(s->s_panelActor, nullptr);
  EXPECT_FALSE(s->s_panelActor->m_flags & ACTOR_FLAG_HIDDEN);  // the grade beside the bonus
  s->s_currentAction = 11;
  EXPECT_TRUE(updateResults());

  // Skipped: select shows every value at once, the next select closes the panel.
  cGameResults::openResultsPanel(0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(updateResults());
  s->s_currentAction = 11;
  EXPECT_FALSE(updateResults());
  EXPECT_TRUE(s->s_resultsDone);
  // The covering tiles are released as soon as there is nothing left to cover, so code that reads
  // s_panelPlayers has to expect null while the panel is still open.
  EXPECT_EQ(s->s_panelPlayers, nullptr);
  EXPECT_EQ(s->s_resultsRevealed, s->s_resultsTileCount);
  // A frame without an action separates the two selects, so that the second is a press of its own
  // and closes the panel.
  s->s_currentAction = ACTION_NONE;
  EXPECT_FALSE(updateResults());
  s->s_currentAction = 11;
  EXPECT_TRUE(updateResults());
}

TEST_F(HudTest, AnAwardGrantedDuringPlayOpensItsPopupOverTheGame) {
  enterPlay();
  if (HasFatalFailure()) return;
  StaticClass* s = getStatics();
  auto step = [this] { stepState(); };
  for (int i = 0; i < 10; ++i) step();
  ASSERT_EQ((*s->s_awards)[2], 0);
  // The award is marked at once, not when its popup closes, which is why the second grant below
  // finds it earned and opens nothing.
  cGameBoard::grantPlayAward(2);
  EXPECT_EQ((*s->s_awards)[2], 1);
  EXPECT_TRUE(s->s_popupOpen);
  EXPECT_EQ(s->s_msgType, MSGBOX_AWARD);
  EXPECT_TRUE(text(s->s_msgText).find("Big Groups") != std::string::npos);
  for (int i = 0; i < 8; ++i) step();
  writePicture("award_popup_in_play.png");
  EXPECT_TRUE(s->s_popupOpen);
  // A second grant of the same award shows nothing.
  s->s_popupOpen = 0;
  cGameBoard::grantPlayAward(2);
  EXPECT_FALSE(s->s_popupOpen);
}

TEST_F(HudTest, AWonRoundShowsItsBannerItsAwardsAndItsResults) {
  enterPlay();
  if (HasFatalFailure()) return;
  StaticClass* s = getStatics();
  std::vector<jint> popups, phases;
  bool resultsSeen = false, bannerSeen = false;
  int openFrames = 0;
  auto step = [&] {
    stepState();
    StaticClass* st = getStatics();
    if (st->s_popupOpen && st->s_msgType == MSGBOX_AWARD) {
      // The popups are told apart by s_awardCursor. A new value starts a new entry and restarts
      // the frame count, so each award is listed once however long it stays open.
      if (popups.empty() || popups.back() != st->s_awardCursor) {
        popups.push_back(st->s_awardCursor);
        openFrames = 0;
      }
      // The popup's band has opened after a few frames.
      if (++openFrames == 8) writePicture("round_award_" + std::to_string(popups.back()) + ".png");
    }
    if (phases.empty() || phases.back() != st->s_playPhase) phases.push_back(st->s_playPhase);
    // The exact comparison works because the timer moves in steps of 40 ms and 1000 is 25 of them.
    // At that time the round-end text stands unscaled.
    if (st->s_playPhase == PHASE_CELEBRATION && st->s_phaseTimer == 1000) {
      bannerSeen = true;
      writePicture("round_won_banner.png");
    }
    if (st->s_playPhase == 21 && st->s_resultsDone && !resultsSeen) {
      resultsSeen = true;
      writePicture("round_results.png");
    }
  };
  // A round won with one shot that made a match: awards 0 and 15, in that order.
  s = getStatics();
  s->s_shotsFired = 1;
  s->s_statMatches = 1;
  cGameEvents::pushEvent(EVENT_LEVEL_WON);
  // Ends when the round is left or another state takes over, and after 2000 frames at the latest,
  // which is 80 seconds of game time.
  for (int i = 0; i < 2000 && getStatics()->s_gameState == STATE_PLAY &&
                  getStatics()->s_playPhase != PHASE_LEAVE; ++i) {
    step();
    // Select once the results are all shown: the panel closes.
    if (getStatics()->s_playPhase == 21 && getStatics()->s_resultsDone) {
      // No select is given before this point, so whatever comes earlier, the banner included, has
      // to run out by itself.
      getStatics()->s_currentAction = 11;
    }
  }
  s = getStatics();
  EXPECT_EQ(popups, (std::vector<jint>{0, 15}));
  EXPECT_EQ((*s->s_awards)[0], 1);
  EXPECT_EQ((*s->s_awards)[15], 1);
  EXPECT_TRUE(bannerSeen);
  EXPECT_TRUE(resultsSeen);
  EXPECT_NE(std::find(phases.begin(), phases.end(), 21), phases.end());
  EXPECT_EQ(s->s_panelTexts, nullptr);  // the panel was released when it closed
}

// The fireworks of a won round: the three emitters started as the won text fades (2350 ms into
// the round's end) find their effect definitions and fill the sky with sparks, a golden burst
// and smoke over the field.
TEST_F(HudTest, AWonRoundEndsInFireworks) {
  enterPlay();
  if (HasFatalFailure()) return;
  cGameEvents::pushEvent(EVENT_LEVEL_WON);
  // Stops 600 ms after the emitters start at 2350 ms, so that their sparks are in the air for the
  // picture and the counts. Select is pressed on the way to close any popup.
  for (int i = 0; i < 400 && !(getStatics()->s_playPhase == PHASE_CELEBRATION &&
                               getStatics()->s_phaseTimer >= 2950); ++i) {
    stepState();
    if (getStatics()->s_popupOpen) getStatics()->s_currentAction = 11;
  }
  StaticClass* s = getStatics();
  ASSERT_EQ(s->s_playPhase, PHASE_CELEBRATION);
  writePicture("round_fireworks.png");
  for (jint def = 2; def <= 4; ++def) {
    jint groups = 0, live = 0;
    ObjectArray* table = getStatics()->s_effectGroups;
    for (jint g = 0; table && g < table->m_length; ++g) {
      IntArray* row = static_cast<IntArray*>((*table)[g]);
      // Entry 5 of a group's row is its effect definition, so rows with fewer than six entries are
      // passed over along with groups that are not active.
      if (!row || row->m_length < 6 || (*row)[5] != def || !cGameEffects::isEffectGroupActive(g)) continue;
      ++groups;
      // countEffectGroupEntries adds to this shared counter, so it is set to zero before each
      // group. Otherwise a definition would also be credited with the entries of the groups
      // counted before it.
      getStatics()->s_liveEffectEntries = 0;
      cGameEffects::countEffectGroupEntries(g);
      live += getStatics()->s_liveEffectEntries;
    }
    EXPECT_EQ(groups, 1) << "definition " << def;
    EXPECT_GT(live, 0) << "definition " << def;
  }
}

TEST_F(HudTest, AwardsSurviveARestartOfTheGame) {
  StaticClass* s = getStatics();
  (*s->s_awards)[7] = 1;
  (*s->s_awards)[24] = 1;
  cGame::saveProgress();
  ASSERT_FALSE(getStatics()->s_progressSaveFailed);
  // A new run of the game: fresh statics, the saved record read back.
  RuntimeFixture::TearDown();
  // Calls the runtime fixture's own pair and not HudTest's, so the runtime starts anew while the
  // saved record stays where it can be read back.
  RuntimeFixture::SetUp();
  cGameData::handleInitState(MSG_ENTER);
  // The earlier pointer belonged to the runtime that has ended, so the statics are fetched again.
  s = getStatics();
  // The number of collectibles has to be known before the tables are made, and the tables have to
  // exist before loadProgress can fill them.
  s->s_collectibleCount = 15;
  cGame::createProgressTables();
  cGame::loadProgress();
  s = getStatics();
  EXPECT_EQ((*s->s_awards)[7], 1);
  EXPECT_EQ((*s->s_awards)[24], 1);
  // Exactly two: loading brings back the awards that were saved and marks no others.
  EXPECT_EQ(cGameAwards::countAwards(), 2);
}

}  // namespace
