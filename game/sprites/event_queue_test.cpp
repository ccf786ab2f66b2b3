// The event-code queue: the push rule, takes, a full queue and the pop-burst count.
#include "game/sprites/event_queue.h"

#include <gtest/gtest.h>

#include "game/sprites/testing/actor_fixture.h"

using EventQueueTest = ActorFixture;

TEST_F(EventQueueTest, PushRule) {
  struct Case {
    const char* name;
    std::vector<jint> pushes, queue;
  };
  const Case cases[] = {
      {"a plain code is queued once", {22, 22}, {22}},
      {"a repeatable code every time", {22 | 0x100, 22 | 0x100}, {0x116, 0x116}},
      {"a repeatable code after a plain one", {22, 22 | 0x100}, {22, 0x116}},
      {"a plain code after a persistent one of its number", {22 | 0x200, 22}, {0x216}},
      {"event number 0 is no event", {0x100, 0, 0x200}, {}},
      {"other bits are kept", {0x10005, 7}, {0x10005, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setQueue({});
    for (jint code : c.pushes) cGameEvents::pushEvent(code);
    EXPECT_EQ(queued(), c.queue);
  }
  setQueue({22 | 0x200});
  EXPECT_TRUE(cGameEvents::isEventQueued(22));
  setQueue({22});
  EXPECT_TRUE(cGameEvents::isEventQueued(22 | 0x100));
  EXPECT_FALSE(cGameEvents::isEventQueued(23));
}

TEST_F(EventQueueTest, Takes) {
  setQueue({5, 7, 9});
  EXPECT_TRUE(cGameEvents::takeEvent(7 | 0x200));
  EXPECT_EQ(queued(), (std::vector<jint>{5, 9}));
  EXPECT_FALSE(cGameEvents::takeEvent(7));

  setQueue({50 | 0x200});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cGameEvents::takeEvent(50));
  EXPECT_EQ(queued(), (std::vector<jint>{50 | 0x200}));

  ShortArray* codes = newShortArray(2);
  (*codes)[0] = 7;
  (*codes)[1] = 5;
  setQueue({5, 7});
  EXPECT_EQ(cGameEvents::takeFirstEvent(codes, 2), 0);
  EXPECT_EQ(queued(), (std::vector<jint>{5}));
  EXPECT_EQ(cGameEvents::takeFirstEvent(codes, 1), -1);
  EXPECT_EQ(cGameEvents::takeFirstEvent(codes, 0), -1);
  EXPECT_EQ(cGameEvents::takeFirstEvent(codes, 9), 1);  // n beyond the array: its length
  EXPECT_EQ(cGameEvents::takeFirstEvent(nullptr, 2), -1);

  // An index outside the queue is ignored, with a log line.
  setQueue({5, 7});
  for (jint index : {-1, 2, 40, 1 << 30}) {
    EXPECT_NE(packtest::logged([&] { cGameEvents::removeEventAt(index); }), "");
  }
  EXPECT_EQ(queued(), (std::vector<jint>{5, 7}));
  cGameEvents::removeEventAt(0);
  EXPECT_EQ(queued(), (std::vector<jint>{7}));
}

TEST_F(EventQueueTest, AFullQueueKeepsTheRoundsEnd) {
  StaticClass* s = getStatics();
  std::vector<jint> full;
  for (jint i = 0; i < EVENT_QUEUE_MAX; ++i) full.push_back(i < 2 ? (100 + i) | 0x200 : 0x100 | 1);
  setQueue(full);
  // An ordinary code is dropped, and the first drop of a run logged.
  EXPECT_NE(packtest::logged([] { cGameEvents::pushEvent(2); }).find("dropped"), std::string::npos);
  EXPECT_EQ(packtest::logged([] { cGameEvents::pushEvent(3); }), "");
  EXPECT_EQ(s->s_eventCount, EVENT_QUEUE_MAX);
  EXPECT_FALSE(cGameEvents::isEventQueued(2));

  // A round-ending code takes the place of the oldest entry that is not persistent.
  for (jint code : {EVENT_LEVEL_WON, EVENT_LEVEL_LOST | 0x200, EVENT_ROUND_ABANDONED}) {
    std::string log = packtest::logged([&] { cGameEvents::pushEvent(code); });
    EXPECT_NE(log.find("to make room"), std::string::npos);
    EXPECT_EQ(s->s_eventCount, EVENT_QUEUE_MAX);
    EXPECT_EQ(queued().back(), code);
    EXPECT_EQ(queued()[0], 100 | 0x200);
    EXPECT_EQ(queued()[1], 101 | 0x200);
  }
  // A queue of nothing but persistent and round-ending entries has no room for one.
  for (jint i = 0; i < EVENT_QUEUE_MAX; ++i) full[i] = i == 0 ? EVENT_LEVEL_WON : (i + 100) | 0x200;
  setQueue(full);
  cGameEvents::pushEvent(EVENT_ROUND_ABANDONED);
  EXPECT_EQ(queued(), full);
  // A corrupt count is kept inside the queue.
  s->s_eventCount = 99;
  packtest::logged([] { cGameEvents::pushEvent(EVENT_LEVEL_LOST); });
  EXPECT_EQ(s->s_eventCount, EVENT_QUEUE_MAX);
}

TEST_F(EventQueueTest, PopBurstEndsAreCountedDown) {
  StaticClass* s = getStatics();
  setQueue({0x11A, 4, 0x11A, 0x11A});
  s->s_popBurstsActive = 3;
  s->s_bubblesPopping = 1;
  cGameEvents::consumePopEndEvents();
  EXPECT_EQ(queued(), (std::vector<jint>{4}));
  EXPECT_EQ(s->s_popBurstsActive, 0);
  EXPECT_FALSE(s->s_bubblesPopping);
  // More ends than bursts leave the count at 0; a persistent 26 cannot hold the loop.
  setQueue({0x11A, 0x21A});
  cGameEvents::consumePopEndEvents();
  EXPECT_EQ(s->s_popBurstsActive, 0);
  EXPECT_EQ(queued(), (std::vector<jint>{0x21A}));
}
