// Tests of the per-frame tick: the systems' order with each boss type, the pending action marked
// taken, the actors updated and draw list 1 re-sorted in the same frame.
#include "game/play/play_tick.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play/testing/play_fixture.h"

namespace {

class PlayTickTest : public PlayFixture {};

std::vector<jint> g_order;
void record(jint system) { g_order.push_back(system); }

TEST_F(PlayTickTest, SystemsRunInTheirOrderWithTheBossOfTheLevel) {
  setTickObserver(record);
  for (jint boss : {-1, 0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(boss);
    getStatics()->s_bossType = boss;
    g_order.clear();
    cGamePlayTick::updatePlayTick();
    std::vector<jint> expected;
    for (jint i = 1; i <= 20; ++i) {
      if (i != 19 || (boss >= 0 && boss <= 5)) expected.push_back(i);
    }
    EXPECT_EQ(g_order, expected);
  }
  setTickObserver(nullptr);
}

TEST_F(PlayTickTest, ActionTakenActorsUpdatedAndListOneResorted) {
  StaticClass* s = getStatics();
  for (jint action : {ACTION_NONE, 5}) {
    s->s_actionTaken = 0;
    s->s_currentAction = action;
    cGamePlayTick::updatePlayTick();
    EXPECT_EQ(s->s_actionTaken, action == ACTION_NONE ? 0 : 1);
  }
  // Two y-sorted actors of list 1; the lower one moves above the other.
  openEntries({sprite(false)});
  ASprite* sp = ASprite::createFromPackEntry(0, 3, 0, 0, 1, 1, nullptr);
  cActor* a = cActor::spawnAnim(sp, 0, 0, 100, 0, 5, ACTOR_STATE_LOOP, 1, 0);
  cActor* b = cActor::spawnAnim(sp, 0, 0, 200, 0, 5, ACTOR_STATE_LOOP, 1, 0);
  ASSERT_TRUE(a && b);
  a->m_flags |= ACTOR_FLAG_SORT_BY_Y;
  b->m_flags |= ACTOR_FLAG_SORT_BY_Y;
  ASSERT_EQ(cActor::listHead(1), a);
  b->m_y = 50;
  cActor* once = cActor::spawnAnim(sp, 0, 0, 0, 1, 1, ACTOR_STATE_ONCE, 2, 77);
  ASSERT_NE(once, nullptr);
  cGameEvents::pushEvent(EVENT_POP_BURST_END);
  cGamePlayTick::updatePlayTick();
  EXPECT_EQ(cActor::listHead(1), b);
  for (int i = 0; i < 3; ++i) cGamePlayTick::updatePlayTick();
  EXPECT_TRUE(cGameEvents::isEventQueued(77));
  EXPECT_FALSE(cGameEvents::isEventQueued(EVENT_POP_BURST_END));
}

}  // namespace
