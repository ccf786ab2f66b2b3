// The actor pool and the draw lists: depth order, re-sorting, updating and releasing.
#include "game/sprites/actors.h"

#include <gtest/gtest.h>

#include "game/sprites/testing/actor_fixture.h"
#include "platform/desktop/screenshot.h"

namespace {

// An actor whose update is recorded and may release another actor (or itself).
class ProbeActor : public cActor {
 public:
  void update() override {
    s_updated.push_back(m_textId);
    if (m_releases) release(m_releases);
  }
  cActor* m_releases{};
  static inline std::vector<jint> s_updated;
};

}  // namespace

class ActorsTest : public ActorFixture {
 protected:
  static std::vector<jint> ids(jint list) {
    std::vector<jint> out;
    for (cActor* a : members(list)) out.push_back(a->m_textId);
    return out;
  }
  // A point actor named by id.
  static cActor* named(jint id, jint x, jint y, jint z, jint list) {
    cActor* a = point(x, y, z, list);
    a->m_textId = id;
    return a;
  }
  // Pool entries 0..n-1 replaced by probe actors, in use and listed in list 0 as named 0..n-1.
  static std::vector<ProbeActor*> probes(jint n) {
    std::vector<ProbeActor*> out;
    for (jint i = 0; i < n; ++i) {
      ProbeActor* p = newObject<ProbeActor>();
      cActor::init(p);
      (*getStatics()->s_actorPool)[i] = p;
      p->m_player = static_cast<cActor*>((*getStatics()->s_actorPool)[n])->m_player;
      p->m_kind = ACTOR_KIND_POINT;
      p->m_textId = i;
      p->m_z = i;
      cActor::insertInList(p, 0);
      out.push_back(p);
    }
    ProbeActor::s_updated.clear();
    return out;
  }
};

TEST_F(ActorsTest, PoolOfFreeActorsWithPlayers) {
  ASSERT_EQ(getStatics()->s_actorPool->m_length, ACTOR_POOL_SIZE);
  for (jint i = 0; i < ACTOR_POOL_SIZE; ++i) {
    cActor* a = cActor::poolAt(i);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->m_player, nullptr);
    EXPECT_EQ((std::vector<jint>{a->m_kind, a->m_list, a->m_effectGroup, a->m_frameEvent}),
              (std::vector<jint>{-1, -1, -1, 0}));
    EXPECT_TRUE(a->m_player->m_ended);
    EXPECT_EQ(a->m_player->m_anim, -1);
  }
  cActor* a = cActor::poolAt(0);
  EXPECT_NE(a->getInterface(kClass_IActorData), nullptr);
  EXPECT_EQ(a->getInterface(kClass_java_lang_Runnable), nullptr);

  // Exhaustion: every actor taken, the next answer is null; one release gives that one back.
  for (jint i = 0; i < ACTOR_POOL_SIZE; ++i) point(0, 0, 0, -1);
  EXPECT_EQ(cActor::findFree(), nullptr);
  cActor::release(cActor::poolAt(123));
  EXPECT_EQ(cActor::findFree(), cActor::poolAt(123));
}

TEST_F(ActorsTest, DrawOrderByDepthThenBands) {
  struct Case {
    const char* name;
    std::vector<std::array<jint, 3>> actors;  // x, y, z, inserted in this order as 0, 1, ...
    std::vector<jint> order;
  };
  const Case cases[] = {
      {"x bands: left first whatever the insertion order", {{300, 10, 100}, {10, 10, 100}}, {1, 0}},
      {"equal keys: the one inserted later below", {{10, 10, 100}, {100, 100, 100}}, {1, 0}},
      {"depth beats position", {{10, 700, 200}, {400, 10, 100}, {10, 10, 100}}, {2, 1, 0}},
      {"y bands before x bands", {{10, 300, 5}, {400, 10, 5}}, {1, 0}},
      // 2048 << 20 wraps to the smallest int: such a depth goes lowest.
      {"the key wraps in 32 bits", {{0, 0, 0}, {0, 0, 2048}}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cActor::releaseAll();
    for (size_t i = 0; i < c.actors.size(); ++i) {
      named((jint)i, c.actors[i][0], c.actors[i][1], c.actors[i][2], 3);
    }
    EXPECT_EQ(ids(3), c.order);
  }
  // Lists are separate; unlinking keeps the links consistent.
  cActor::releaseAll();
  cActor* a = named(0, 0, 0, 1, 2);
  cActor* b = named(1, 0, 0, 2, 2);
  named(2, 0, 0, 3, 2);
  named(3, 0, 0, 1, 5);
  cActor::unlinkFromList(b);
  EXPECT_EQ(ids(2), (std::vector<jint>{0, 2}));
  cActor::unlinkFromList(a);
  EXPECT_EQ(ids(2), (std::vector<jint>{2}));
  EXPECT_EQ(ids(5), (std::vector<jint>{3}));
  EXPECT_TRUE(cActor::isListEmpty(4));
  EXPECT_FALSE(cActor::isListEmpty(5));
  EXPECT_EQ((std::vector<cActor*>{b->m_next, b->m_prev}), (std::vector<cActor*>{nullptr, nullptr}));
}

TEST_F(ActorsTest, ResortEndsInKeyThenYOrder) {
  struct Case {
    const char* name;
    std::vector<std::array<jint, 4>> actors;  // x, y, z, flags; listed head to tail as 0, 1, ...
    std::vector<jint> order;
  };
  const Case cases[] = {
      {"equal keys out of y order", {{0, 100, 1, 1}, {0, 50, 1, 1}, {0, 75, 1, 1}}, {1, 2, 0}},
      {"already in y order", {{0, 10, 1, 1}, {0, 20, 1, 1}, {0, 30, 1, 1}}, {0, 1, 2}},
      {"a higher depth stays after a lower y", {{0, 90, 1, 1}, {0, 10, 2, 1}}, {0, 1}},
      {"unflagged actors stay where they are", {{0, 100, 1, 0}, {0, 50, 1, 0}}, {0, 1}},
      {"a flagged actor moves in front of an unflagged one", {{0, 100, 1, 0}, {0, 50, 1, 1}}, {1, 0}},
      {"reverse order", {{0, 90, 1, 1}, {0, 70, 1, 1}, {0, 50, 1, 1}, {0, 30, 1, 1}}, {3, 2, 1, 0}},
      {"equal y keep their order", {{0, 60, 1, 1}, {0, 40, 1, 1}, {0, 40, 1, 1}}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cActor::releaseAll();
    // Listed with equal keys first, then named and placed by their list positions.
    for (size_t i = 0; i < c.actors.size(); ++i) point(0, 0, 0, 1);
    std::vector<cActor*> list = members(1);
    ASSERT_EQ(list.size(), c.actors.size());
    for (size_t i = 0; i < list.size(); ++i) {
      list[i]->m_textId = (jint)i;
      list[i]->m_x = c.actors[i][0];
      list[i]->m_y = c.actors[i][1];
      list[i]->m_z = c.actors[i][2];
      list[i]->m_flags = c.actors[i][3];
    }
    cActor::resortList(1);
    EXPECT_EQ(ids(1), c.order);
    cActor::resortList(1);  // a second pass changes nothing
    EXPECT_EQ(ids(1), c.order);
  }
}

TEST_F(ActorsTest, UpdateAllGivesEveryListedActorItsTurn) {
  std::vector<ProbeActor*> p = probes(5);
  p[1]->m_releases = p[1];  // itself
  p[2]->m_releases = p[3];  // its successor
  cActor::updateAll();
  EXPECT_EQ(ProbeActor::s_updated, (std::vector<jint>{0, 1, 2, 4}));
  EXPECT_EQ(ids(0), (std::vector<jint>{0, 2, 4}));
  // A free actor left in a list leaves it at its update.
  cActor* stray = cActor::poolAt(10);
  cActor::insertInList(stray, 4);
  cActor::updateAll();
  EXPECT_TRUE(cActor::isListEmpty(4));
}

TEST_F(ActorsTest, ReleasingListsAndThePool) {
  for (jint i = 0; i < 5; ++i) {
    cActor* a = named(i, i, 0, 0, 7);
    a->m_effectGroup = 3;
    a->m_player->setAnim(0, 1);
  }
  cActor* stray = point(0, 0, 0, 7);
  stray->m_kind = ACTOR_KIND_FREE;  // a free actor at a list's head is only unlinked
  cActor::releaseList(7);
  EXPECT_TRUE(cActor::isListEmpty(7));
  for (jint i = 0; i < 6; ++i) {
    cActor* a = cActor::poolAt(i);
    EXPECT_EQ((std::vector<jint>{a->m_kind, a->m_list, a->m_effectGroup}),
              (std::vector<jint>{-1, -1, -1}));
    EXPECT_TRUE(a->m_player->m_ended);
  }
  cActor::releaseList(7);  // an empty list
  cActor::release(nullptr);

  // Making the pool again first releases the old actors: none stays listed or holds a group.
  cActor* old = named(0, 0, 0, 0, 1);
  old->m_kind = ACTOR_KIND_EMITTER;
  old->m_effectGroup = 9;
  cActor* unlisted = point(0, 0, 0, -1);
  cActor::createPool();
  EXPECT_TRUE(cActor::isListEmpty(1));
  EXPECT_NE(cActor::poolAt(0), old);
  EXPECT_EQ((std::vector<jint>{old->m_kind, old->m_list, old->m_effectGroup, unlisted->m_kind}),
            (std::vector<jint>{-1, -1, -1, -1}));

  // Visibility and freezing.
  cActor* a = point(0, 0, 0, -1);
  cActor::setVisible(a, false);
  cActor::freeze(a);
  EXPECT_EQ(a->m_flags, ACTOR_FLAG_HIDDEN | ACTOR_FLAG_FROZEN);
  cActor::setVisible(a, true);
  cActor::unfreeze(a);
  EXPECT_EQ(a->m_flags, 0);
  cActor::setVisible(nullptr, true);
  cActor::freeze(nullptr);
  cActor::unfreeze(nullptr);
}

TEST_F(ActorsTest, ListsPaintInDepthOrder) {
  // Red over blue where they overlap in list 1 (depth 5 over 3), and list 1 over list 0 whatever
  // the depths, when the screen paints list 0 and then list 1.
  ASprite* sprite = loadAnimatedSprite();
  cActor* red = cActor::spawnAnim(sprite, 0, 12, 10, 1, 5, ACTOR_STATE_LOOP, 1, 0);
  cActor* blue = cActor::spawnAnim(sprite, 1, 10, 10, 1, 3, ACTOR_STATE_LOOP, 1, 0);
  cActor* under = cActor::spawnAnim(sprite, 1, 14, 10, 1, 900, ACTOR_STATE_LOOP, 0, 0);
  ASSERT_TRUE(red && blue && under);
  EXPECT_EQ(members(1), (std::vector<cActor*>{blue, red}));
  cActor::paintList(0);
  cActor::paintList(1);
  const std::vector<std::pair<char, uint32_t>> legend = {{'r', kRed}, {'b', kBlue}};
  // Frame 1 places the 4-pixel module 4 pixels right of the actor.
  EXPECT_EQ(picture(13, 10, 14, 1, legend)[0], ".bbrrrrbb.....");
  ASSERT_TRUE(writeRgb565Png("actor_lists.png", static_cast<const uint16_t*>(canvas()->m_pixels->m_body), canvas()->m_width,
                             canvas()->m_height, canvas()->m_stride / 2));
}
