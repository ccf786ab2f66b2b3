// The bot's aim in the line levels, on the real board: the pen point it picks is read back as the
// launcher reads a tap, the shot flies through the field update, and the test looks at what it did
// to the lines.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include <cmath>
#include <algorithm>

#include "game/board/launcher.h"
#include "game/board/testing/bunch_fixture.h"
#include "game/playtest/player_bot.h"

namespace {

constexpr jint R = 0, B = 1, G = 2, Y = 3, P = 4;

class LineAimTest : public BunchFixture {
 protected:
  void SetUp() override {
    BunchFixture::SetUp();
    StaticClass* s = getStatics();
    loadBoardSprites();
    s->s_bubbleSprite = loadAnimatedSprite();
    s->s_colourMask = 0x7F;
    s->s_shooterX = 240;
    s->s_shooterY = 620;
    s->s_aimLimit = 219 << 16;
  }

  // A line of kinds along row 0 of cluster i with its first cell at column first: the cell at
  // column 0 holds the line (its anchor). Type 13 sinks by the fall speed (px per second).
  static void line(jint i, jint x, jint y, jint first, std::initializer_list<jint> kinds,
                   jint type = 10, jint fallSpeed = 0) {
    makeBunch(i, x, y, type);
    bunch(i)->m_fallSpeed = fallSpeed;
    jint col = first;
    for (jint k : kinds) place(i, col++, 0, k);
  }

  static jint count(jint i) { return bunch(i)->m_active ? bunch(i)->m_count : 0; }

  static bool inFlight() {
    for (jint i = 0; i < live(); ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->m_bunch == BUNCH_LOOSE && !b->isPopping()) return true;
    }
    return false;
  }

  // The bot's aim for a shot of kind, fired as the launcher fires a tap at the pen point (after
  // the bot's usual delay between the tap and the release), then flown until it has landed and
  // the pops are over; moved runs before every frame. False when the bot found no shot.
  bool aimAndFire(PlayerBot& bot, jint kind, const std::function<void()>& moved = {}) {
    StaticClass* s = getStatics();
    s->s_loadedKind = kind;
    jint px = 0, py = 0;
    if (!bot.chooseLineShot(px, py)) return false;
    const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
    EXPECT_LT(py, baseY);
    jint steps = 768 - cGameMath::atan1024(py - baseY, px - s->s_shooterX);
    if (steps > 512) steps -= 1024;
    auto next = [&] {
      if (moved) moved();
      watchedFrame(bot);
    };
    for (int f = 0; f < 4; ++f) next();
    Bubble* b = cGameBoard::allocBubble();
    if (!b) return false;
    b->m_kind = kind;
    b->m_x = s->s_shooterX << 16;
    b->m_y = baseY << 16;
    b->m_vx = jmul(cGameMath::sin1024(steps + 512), SHOT_SPEED);
    b->m_vy = jmul(cGameMath::sin1024(steps + 768), SHOT_SPEED);
    b->syncPixelPos();
    b->updateMoveDir();
    for (int f = 0; f < 80 && inFlight(); ++f) next();
    for (int f = 0; f < 20; ++f) next();
    return true;
  }
  static void watchedFrame(PlayerBot& bot) {
    frame();
    bot.watchLines();
  }
};

// Where the shot's colour holds a line, the line goes: the one nearest the dead line first.
TEST_F(LineAimTest, TheShotLetsTheLowestLineItCanHoldFall) {
  ScriptedDesktop desktop;
  PlayerBot bot(desktop, {});
  line(0, 240, 140, -3, {B, B, G, R, R, G, B});      // held by a red pair
  line(1, 200, 300, -2, {Y, G, R, R, G, Y});         // held by a red pair, lower
  ASSERT_TRUE(aimAndFire(bot, R));
  EXPECT_EQ(count(1), 0) << "the lower line should fall whole";
  EXPECT_EQ(count(0), 7);
  ASSERT_TRUE(aimAndFire(bot, R));
  EXPECT_EQ(count(0), 0) << "then the upper one";
}

// A colour that holds nothing is sent past the line out of the field, where it piles up nothing;
// a colour that pops a group without the anchor still pops it; a lone anchor gets a partner.
TEST_F(LineAimTest, AColourWithoutUseGoesOutOfTheField) {
  ScriptedDesktop desktop;
  PlayerBot bot(desktop, {});
  line(0, 240, 200, -2, {B, B, R, G, G});
  ASSERT_TRUE(aimAndFire(bot, Y));
  EXPECT_EQ(count(0), 5);
  EXPECT_EQ(live(), 5) << "the yellow shot should have left the field";
  ASSERT_TRUE(aimAndFire(bot, G));
  EXPECT_EQ(count(0), 3) << "the green pair should pop";
  // The anchor stands alone: the first red joins it, the second lets the line fall.
  ASSERT_TRUE(aimAndFire(bot, R));
  EXPECT_EQ(count(0), 4);
  ASSERT_TRUE(aimAndFire(bot, R));
  EXPECT_EQ(count(0), 0);
}

// The lines move: a sinking line and a sliding one are hit where they will be, not where they
// were when the bot looked.
TEST_F(LineAimTest, MovingLinesAreLed) {
  struct Case {
    const char* what;
    jint type, fallSpeed, slide;  // slide: px per frame moved by the test
  };
  for (const Case& c : {Case{"sinking", 13, 60, 0}, Case{"sliding left", 10, 0, -3},
                        Case{"sliding right", 10, 0, 3}}) {
    SCOPED_TRACE(c.what);
    cGameBoard::resetAllBunches();
    cGameBoard::resetBubblePool();
    ScriptedDesktop desktop;
    PlayerBot bot(desktop, {});
    line(0, 160, 150, -1, {B, P, P, B}, c.type, c.fallSpeed);
    line(1, 330, 150, -1, {Y, G, G, Y}, c.type, c.fallSpeed);
    auto slide = [&] {
      for (jint i : {0, 1}) {
        cGameBoard::setBunchOrigin(i, bunch(i)->m_x + (c.slide << 16), bunch(i)->m_y);
        bunch(i)->m_targetX = bunch(i)->m_x;
      }
    };
    for (int f = 0; f < 3; ++f) {
      slide();
      watchedFrame(bot);
    }
    ASSERT_TRUE(aimAndFire(bot, P, slide));
    EXPECT_EQ(count(0), 0) << "the purple pair's line should fall";
    EXPECT_EQ(count(1), 4);
  }
}

}  // namespace

namespace {

// A person's aim: the launcher angle of every pen point the bot taps is off by a normal error of
// the settings' spread, the same for the same seed, and the point stays one the launcher fires.
class AimErrorTest : public BunchFixture {
 protected:
  void SetUp() override {
    BunchFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_shooterX = 240;
    s->s_shooterY = 640;
    s->s_aimLimit = 219 << 16;
  }
  // The launcher's angle, in degrees to the left, for a tap at (x, y).
  static double degreesOf(jint x, jint y) {
    StaticClass* s = getStatics();
    jint steps = 768 - cGameMath::atan1024(y - (s->s_shooterY - LAUNCHER_BUBBLE_RISE), x - s->s_shooterX);
    if (steps > 512) steps -= 1024;
    return steps * 360.0 / 1024;
  }
  static std::vector<double> errors(double spread, uint32_t seed, jint x, jint y, int n) {
    ScriptedDesktop desktop;
    BotSettings settings;
    settings.aimErrorDegrees = spread;
    settings.aimSeed = seed;
    PlayerBot bot(desktop, {}, settings);
    std::vector<double> out;
    const double aimed = degreesOf(x, y);
    for (int k = 0; k < n; ++k) {
      jint px = x, py = y;
      bot.missAim(px, py);
      EXPECT_GE(px, 0);
      EXPECT_LT(px, 480);
      EXPECT_LT(py, 504 + 20) << "below the line under which a tap does not fire";
      out.push_back(degreesOf(px, py) - aimed);
    }
    return out;
  }
};

TEST_F(AimErrorTest, ShotsSpreadAroundTheAimAsTheSettingsSayAndRepeatForASeed) {
  struct Case {
    double spread;
    jint x, y;  // the exact aim's pen point
  } cases[] = {{0, 300, 400}, {1.5, 240, 400}, {3, 100, 420}, {3, 470, 500}, {5, 240, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE("spread " + std::to_string(c.spread) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    const std::vector<double> e = errors(c.spread, 7, c.x, c.y, 600);
    double sum = 0, squares = 0, widest = 0;
    for (double d : e) {
      sum += d;
      squares += d * d;
      widest = std::max(widest, std::abs(d));
    }
    const double mean = sum / e.size(), sd = std::sqrt(squares / e.size() - mean * mean);
    if (c.spread == 0) {
      EXPECT_EQ(widest, 0) << "the exact bot taps where it aimed";
      continue;
    }
    // The launcher turns in steps of 0.35 degrees, which the tolerances allow for.
    EXPECT_NEAR(mean, 0, 0.1 * c.spread + 0.2);
    EXPECT_NEAR(sd, c.spread, 0.12 * c.spread + 0.2);
    EXPECT_LE(widest, 3 * c.spread + 0.6);
    EXPECT_GT(widest, 1.5 * c.spread) << "no shot off by more than the spread";
    EXPECT_EQ(errors(c.spread, 7, c.x, c.y, 50), std::vector<double>(e.begin(), e.begin() + 50));
    EXPECT_NE(errors(c.spread, 8, c.x, c.y, 50), std::vector<double>(e.begin(), e.begin() + 50));
  }
}

}  // namespace
