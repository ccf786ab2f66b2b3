// The trigger rules: reading the block, the condition bits with their edges and timers, and the
// per-frame pass as a table of rules, conditions and the codes they queue (a full queue too).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "game/levels/level_rules.h"
#include "game/levels/testing/level_fixture.h"
#include "game/sprites/event_queue.h"

using levels::Entry;

namespace {

// flags, repeat, set, clear, rising, falling, code
using Rule = std::vector<int>;

class TriggerRulesTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    resetPlay();
  }
  // The level's parameters and the play state the rules read, as a level starts.
  static void resetPlay() {
    StaticClass* s = st();
    s->s_shotLostFlag = 0;
    s->s_shotsLostCount = 0;
    s->s_shooterTimer = 0;
    s->s_levelParams = newIntArray(13);
    for (jint i = 0; i < 13; ++i) (*s->s_levelParams)[i] = 0;
    (*s->s_levelParams)[0] = 4;
    (*s->s_levelParams)[1] = 8000;
    (*s->s_levelParams)[2] = 15000;
    s->s_levelScript = 1;
    s->s_playFrames = 5;
    s->s_eventCount = 0;
  }

  static Entry block(const std::vector<Rule>& rules, int count = -1) {
    Entry e;
    e.i32(count >= 0 ? count : (int)rules.size());
    for (const Rule& r : rules) {
      for (int v : r) e.i32(v);
    }
    return e;
  }
  // Loads the rules and starts the level's trigger state as the level start does.
  void load(const std::vector<Rule>& rules) {
    parseBlock(block(rules), cGameLevels::loadTriggers);
    cGameTriggers::resetTriggerState();
  }
  static void param(jint i, jint v) { (*st()->s_levelParams)[i] = v; }
  // The codes waiting in the queue, in order.
  static std::vector<int> queued() {
    std::vector<int> out;
    for (jint i = 0; i < st()->s_eventCount; ++i) out.push_back((*st()->s_eventQueue)[i]);
    return out;
  }
  static void fillQueue(jint from) {
    for (jint i = 0; st()->s_eventCount < EVENT_QUEUE_MAX; ++i) cGameEvents::pushEvent(from + i);
  }
};

TEST_F(TriggerRulesTest, BlockIsReadUpToFiftyRecords) {
  std::vector<Rule> sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back({0, 1, 0, 0, 0, 0, i});
  Entry e = block(sixty);
  e.i32(12345);
  parseBlock(e, cGameLevels::loadTriggers);
  EXPECT_EQ(st()->s_triggerCount, 50);
  // The cursor stops behind the 50th record.
  EXPECT_EQ(cursor(), 4 + 50 * 28);
  EXPECT_EQ((*st()->s_triggerCode)[49], 49);

  parseBlock(block({{0, 0, 0, 0, 0, 0, 9}, {0, -3, 0, 0, 0, 0, 10}, {1, 2, 0, 0, 0, 0, 11}}),
             cGameLevels::loadTriggers);
  EXPECT_EQ(st()->s_triggerCount, 2);
  EXPECT_EQ(values(st()->s_triggerCode, 2), (std::vector<int>{11, 11}));

  load({});
  EXPECT_EQ(st()->s_triggerCount, 0);
  cGameTriggers::evalTriggers();
  EXPECT_TRUE(queued().empty());
}

TEST_F(TriggerRulesTest, RulesQueueTheirCodesWhenTheirMasksHold) {
  struct Case {
    const char* what;
    std::vector<Rule> rules;
    void (*setUp)();
    std::vector<int> queued;  // after the first pass
    int active;               // rules still active after it
  };
  const std::vector<Case> cases = {
      {"an all-zero rule holds", {{0, 1, 0, 0, 0, 0, 20}}, [] {}, {20}, 1},
      {"a zero code is a pure latch", {{1, 1, 0, 0, 0, 0, 0x300}}, [] {}, {}, 0},
      {"the first frame", {{0, 1, 0x1, 0, 0, 0, 21}}, [] { st()->s_playFrames = 1; }, {21}, 1},
      {"not the first frame", {{0, 1, 0x1, 0, 0, 0, 21}}, [] {}, {}, 1},
      {"every clear bit has fallen at the first pass", {{0, 1, 0, 0, 0, 0x1000, 22}}, [] {}, {22}, 1},
      {"a required clear bit is set", {{0, 1, 0, 0x20, 0, 0, 23}}, [] { st()->s_shotLostFlag = 1; }, {}, 1},
      {"a shot lost, the only one", {{0, 1, 0x60, 0, 0, 0, 24}},
       [] {
         st()->s_shotLostFlag = 1;
         st()->s_shotsLostCount = 1;
       },
       {24}, 1},
      {"idle above parameter 1, not 2", {{0, 1, 0x80, 0x100, 0, 0, 25}},
       [] { st()->s_shooterTimer = 9000; }, {25}, 1},
      {"no idle bit in the tutorial", {{0, 1, 0x80, 0, 0, 0, 25}},
       [] {
         st()->s_shooterTimer = 90000;
         st()->s_levelScript = 2;
       },
       {}, 1},
      {"a repeatable code is queued again", {{0, 2, 0, 0, 0, 0, 0x115}},
       [] {}, {0x115, 0x115}, 2},
      {"a code already waiting is not queued again, yet fires", {{1, 1, 0, 0, 0, 0, 26}},
       [] { cGameEvents::pushEvent(26); }, {26}, 0},
      {"a one-shot head rule is replaced by the last, which runs in the same pass",
       {{1, 1, 0, 0, 0, 0, 27}, {0, 1, 0x1, 0, 0, 0, 28}, {0, 1, 0, 0, 0, 0, 29}},
       [] {}, {27, 29}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetPlay();
    load(c.rules);
    c.setUp();
    cGameTriggers::evalTriggers();
    EXPECT_EQ(queued(), c.queued);
    EXPECT_EQ(st()->s_triggerCount, c.active);
  }
}

TEST_F(TriggerRulesTest, MissCountBitNeedsAPositiveMultipleOfParameterZero) {
  struct Case {
    jint divisor, misses;
    bool set;
  };
  cGameBoard::createBubbleAt(1, 0, 0, 0, 0);
  st()->s_contactBubble = cGameBoard::bunch(0)->bubbleAt(0);
  for (const Case& c : {Case{3, 6, true}, Case{3, 7, false}, Case{3, 0, false}, Case{0, 6, false},
                        Case{-3, 6, true}}) {
    param(0, c.divisor);
    cGameBoard::bunch(0)->m_missCount = (jshort)c.misses;
    cGameTriggers::computeConditionFlags();
    EXPECT_EQ((st()->s_triggerBits & 0x10) != 0, c.set) << c.divisor << " " << c.misses;
  }
  st()->s_contactBubble = nullptr;
  cGameTriggers::computeConditionFlags();
  EXPECT_EQ(st()->s_triggerBits & 0x10, 0);
}

// Timer A with a period of 5000 ms: the pulse bit once per expiry, the latch until event 9.
TEST_F(TriggerRulesTest, TimerPulsesOnEachExpiryAndLatches) {
  param(3, 5000);
  load({{0, 1, 0x400, 0, 0, 0, 0x109}});
  std::vector<int> pulses;
  bool latchedAfterFirst = true;
  for (int f = 1; f <= 300; ++f) {
    st()->s_triggerTimerA += 40;
    const jint before = st()->s_eventCount;
    cGameTriggers::evalTriggers();
    if (st()->s_eventCount > before) pulses.push_back(f);
    if (!pulses.empty()) latchedAfterFirst &= (st()->s_triggerBits & 0x200) != 0;
  }
  // 5000 ms is passed at the 126th frame of 40 ms (5040 ms), then every 126 frames again.
  EXPECT_EQ(pulses, (std::vector<int>{126, 252}));
  EXPECT_TRUE(latchedAfterFirst);
  EXPECT_EQ(queued(), (std::vector<int>{0x109, 0x109}));
  // Taking event 9 restarts the timer and clears the latch (the play phase does so).
  st()->s_triggerTimerA = 0;
  st()->s_triggerTimerLatch &= ~0x200;
  cGameTriggers::evalTriggers();
  EXPECT_EQ(st()->s_triggerBits & 0x600, 0);
}

// After a rule fires, the bits are computed again: a later rule sees this frame's pulse as
// fallen, and in the rising edges still.
TEST_F(TriggerRulesTest, RulesAfterAFiringOneSeeThePulseFallen) {
  param(4, 100);
  load({{1, 1, 0x1000, 0, 0, 0, 30}, {1, 1, 0, 0, 0x1000, 0x1000, 31}, {1, 1, 0x1000, 0, 0, 0, 32}});
  cGameTriggers::evalTriggers();  // the first pass: every clear bit falls
  st()->s_triggerTimerB = 200;
  cGameTriggers::evalTriggers();
  // Rule 0 fires on the pulse and retires; rule 2 takes its place but the pulse has fallen by
  // then; rule 1 needs it risen and fallen in the same pass, which it now is.
  EXPECT_EQ(queued(), (std::vector<int>{30, 31}));
  EXPECT_EQ(st()->s_triggerCount, 1);
}

// A full queue: a rule whose code cannot wait stays unfired and fires once there is room; a
// latch, a code already waiting and the end of a round are not held back by it.
TEST_F(TriggerRulesTest, AFullQueueHoldsARuleBackUntilItHasRoom) {
  load({{1, 1, 0, 0, 0, 0, 28}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 120}, {1, 1, 0, 0, 0, 0, 50}});
  fillQueue(100);
  cGameTriggers::evalTriggers();
  // The latch, the waiting code 120 and the win fired and retired; rule 0 is still active.
  EXPECT_EQ(st()->s_triggerCount, 1);
  EXPECT_EQ((*st()->s_triggerActive)[0], 0);
  EXPECT_TRUE(cGameEvents::isEventQueued(EVENT_LEVEL_WON));
  EXPECT_FALSE(cGameEvents::isEventQueued(28));
  for (int i = 0; i < 3; ++i) cGameTriggers::evalTriggers();
  EXPECT_EQ(st()->s_triggerCount, 1);
  cGameEvents::removeEventAt(0);
  cGameTriggers::evalTriggers();
  EXPECT_TRUE(cGameEvents::isEventQueued(28));
  EXPECT_EQ(st()->s_triggerCount, 0);
}

// The level start reads the rules and computes their first bits from a clean contact: no bubble
// of the level before is read.
TEST_F(TriggerRulesTest, TheLevelStartForgetsTheLastLevelsBubbles) {
  cGameBoard::createBubbleAt(1, 0, 0, 0, 0);
  Bubble* old = cGameBoard::bunch(0)->bubbleAt(0);
  st()->s_contactBubble = old;
  st()->s_lastContactBubble = old;
  st()->s_attachSpotBubble = old;
  levels::Header h;
  h.type = kLevelTypeBoss;
  Entry e = h.encode();
  e.i32(0);
  e.raw(block({{0, 1, 0, 0, 0, 0, 9}}).b);
  useLevel(e);
  cGameLevels::startLevel();
  EXPECT_EQ(st()->s_contactBubble, nullptr);
  EXPECT_EQ(st()->s_lastContactBubble, nullptr);
  EXPECT_EQ(st()->s_attachSpotBubble, nullptr);
  EXPECT_EQ(st()->s_triggerCount, 1);
}

}  // namespace
