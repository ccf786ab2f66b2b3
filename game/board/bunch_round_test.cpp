// A headless round on a small level of each cluster type: every frame the actors and the whole
// field update run, and shots of the lowest bubble's colour fly straight up into it until the
// field is cleared; the round must be won, never lost, within a bounded number of shots.
#include <gtest/gtest.h>

#include <string>

#include "game/board/testing/bunch_fixture.h"
#include "game/sprites/event_queue.h"

namespace {

constexpr jint kPx = 65536;

class BunchRoundTest : public BunchFixture {
 protected:
  void SetUp() override {
    BunchFixture::SetUp();
    StaticClass* s = getStatics();
    loadBoardSprites();
    ASprite* figure = loadSprite(figureSprite().encode(), 1, true, false);
    for (jint slot : {26, 41, 42, 43, 44, 45, 51}) setSprite(slot, figure);
    s->s_bubbleSprite = loadAnimatedSprite();
    s->s_gridWave = 0;
    s->s_gridWaveCount = 1;
    s->s_colourMask = 0x7F;
  }

  static Bubble* lowest() {
    Bubble* best = nullptr;
    for (jint i = 0; i < live(); ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      cGame_CBubbleBunch* c = b ? cGameBoard::bunch(b->m_bunch) : nullptr;
      if (!c || c->m_type == 5 || c->m_type == 7 || b->isPopping() || b->m_popTimer >= 0) continue;
      if (!best || b->m_py > best->m_py) best = b;
    }
    return best;
  }
  static bool inFlight() {
    for (jint i = 0; i < live(); ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->m_bunch == BUNCH_LOOSE && !b->isPopping()) return true;
    }
    return false;
  }

  // Shoots until the round is won or lost; answers the shots taken (-1 when lost, -2 when the
  // shots ran out).
  int playRound() {
    for (int shot = 0; shot < 300; ++shot) {
      for (int i = 0; i < 15; ++i) frame();
      if (queuedEvent(EVENT_LEVEL_LOST)) return -1;
      if (queuedEvent(EVENT_LEVEL_WON)) return shot;
      Bubble* low = lowest();
      if (!low) continue;
      const jint kind = low->isPlain() ? low->m_kind : 0;
      shoot(kind, low->m_px, 600, 0, -SHOT_SPEED);
      for (int i = 0; i < 60 && inFlight(); ++i) frame();
    }
    return -2;
  }
};

struct Level {
  jint type;
  jint x, y;
  int colours;  // the cells alternate pairs of this many colours
};

TEST_F(BunchRoundTest, ARoundOnALevelOfEachClusterTypeIsWon) {
  StaticClass* s = getStatics();
  s->s_scalesTopLimit = 100 * kPx;
  const Level levels[] = {{0, 240, 80, 2},  {1, 140, 220, 1}, {2, 240, 200, 2}, {3, 240, 200, 2},
                          {4, 240, 200, 2}, {5, 240, 360, 1}, {6, 240, 200, 2}, {7, 240, 160, 1},
                          {8, 240, 200, 2}, {9, 240, 240, 2}, {10, 240, 80, 2}, {11, 240, 240, 2},
                          {13, 240, 80, 2}, {15, 240, 80, 2}};
  for (const Level& lv : levels) {
    SCOPED_TRACE("cluster type " + std::to_string(lv.type));
    cGameBoard::resetAllBunches();
    cGameBoard::resetBubblePool();
    cActor::releaseAll();
    cGameEvents::consumePopEndEvents();
    s->s_eventCount = 0;
    s->s_roundOver = 0;
    s->s_gridWave = 0;
    makeBunch(0, lv.x, lv.y, lv.type);
    cGame_CBubbleBunch* c = bunch(0);
    c->m_period = 60000;
    if (lv.type == 5) c->m_variant = 2;
    if (lv.type == 7) c->m_variant = 1;
    jint k = 0;
    for (jint row = 0; row >= (lv.type == 2 ? 0 : -1); --row) {
      for (jint col = (lv.type == 2 ? 0 : -2); col <= (lv.type == 2 ? 0 : 2); ++col) {
        place(0, col, row, ((k++) / 2) % lv.colours);
      }
    }
    if (lv.type == 1) {
      // The other pan of the pair.
      c->m_partner = 1;
      makeBunch(1, 340, 220, 1);
      bunch(1)->m_partner = 0;
      for (jint col = -1; col <= 1; ++col) place(1, col, 0, 1);
    }
    if (lv.type == 5 || lv.type == 7 || lv.type == 15) {
      // Figures and falling bars are not what wins a round: a plain cluster stands beside them,
      // out of the way of the row and the figure.
      makeBunch(2, 420, 80, 10);
      for (jint col = -1; col <= 1; ++col) place(2, col, 0, 2);
    }
    const int shots = playRound();
    EXPECT_GE(shots, 0) << (shots == -1 ? "lost" : "not won within 300 shots");
  }
}

}  // namespace
