// Actor kinds: animated actors with their states, frame and end events, chained animations,
// floating texts, path markers and the spawners.
#include <gtest/gtest.h>

#include "game/sprites/actors.h"
#include "game/sprites/testing/actor_fixture.h"

namespace {

// The board's bubbles as the markers see them: a cell and a recorded path.
struct FakeBubble {
  jint column, row, distance = 0x7FFFFFFF;
  Object* predecessor = nullptr;
};
std::vector<FakeBubble> g_bubbles;
FakeBubble& bubble(Object* b) { return g_bubbles[(size_t)reinterpret_cast<uintptr_t>(b) - 1]; }
Object* handle(size_t i) { return reinterpret_cast<Object*>(i + 1); }

}  // namespace

class ActorKindsTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    m_sprite = loadAnimatedSprite();
  }
  void TearDown() override {
    setBubblePathAccess({});
    ActorFixture::TearDown();
  }
  cActor* spawn(jint anim, jint state, jint endEvent = 0, jint list = 1) {
    return cActor::spawnAnim(m_sprite, 0, 20, 20, anim, 10, state, list, endEvent);
  }
  static void frames(cActor* a, int n) {
    for (int i = 0; i < n; ++i) a->update();
  }
  ASprite* m_sprite = nullptr;
};

TEST_F(ActorKindsTest, AnimatedActorsEndByTheirState) {
  StaticClass* s = getStatics();
  // State 10: the end event once, in the update in which the last frame's time runs out; then
  // the actor is free. Animation 1 is one frame of 80 ms.
  cActor* a = spawn(1, ACTOR_STATE_ONCE_EVENT, 48 | 0x100);
  ASSERT_NE(a, nullptr);
  cActor::updateAll();
  EXPECT_EQ(queued(), (std::vector<jint>{}));
  cActor::updateAll();
  EXPECT_EQ(queued(), (std::vector<jint>{48 | 0x100}));
  EXPECT_EQ(a->m_kind, ACTOR_KIND_FREE);
  EXPECT_TRUE(cActor::isListEmpty(1));
  cActor::updateAll();
  EXPECT_EQ(queued().size(), 1u);

  // A pop burst's end is counted once by the burst itself, not queued, even into a full queue.
  std::vector<jint> full(EVENT_QUEUE_MAX, 0x101);
  setQueue(full);
  s->s_popBurstsActive = 2;
  s->s_bubblesPopping = 1;
  cActor* b1 = spawn(1, ACTOR_STATE_ONCE_EVENT, 282);
  cActor* b2 = spawn(1, ACTOR_STATE_ONCE_EVENT, 282);
  frames(b1, 2);
  EXPECT_EQ(s->s_popBurstsActive, 1);
  EXPECT_TRUE(s->s_bubblesPopping);
  frames(b2, 2);
  EXPECT_EQ(s->s_popBurstsActive, 0);
  EXPECT_FALSE(s->s_bubblesPopping);
  EXPECT_EQ(queued(), full);

  // State 20: a one-frame animation stands on its last frame in every update, and pushes its end
  // event each time; a plain code stays queued once.
  setQueue({});
  cActor* loop = spawn(1, ACTOR_STATE_LOOP, 33);
  frames(loop, 3);
  EXPECT_EQ(queued(), (std::vector<jint>{33}));
  setQueue({});
  loop->m_endEvent = 33 | 0x100;
  frames(loop, 2);
  EXPECT_EQ(queued(), (std::vector<jint>{0x121, 0x121}));
  EXPECT_EQ(loop->m_kind, ACTOR_KIND_ANIM);

  // State 30: the end event once, then the actor stays on its last frame.
  setQueue({});
  cActor* once = spawn(0, ACTOR_STATE_ONCE, 34);
  frames(once, 6);
  EXPECT_EQ(queued(), (std::vector<jint>{34}));
  EXPECT_EQ(once->m_endEvent, 0);
  EXPECT_EQ(once->m_player->m_frame, 2);
  EXPECT_EQ(once->m_kind, ACTOR_KIND_ANIM);
}

TEST_F(ActorKindsTest, FrameEventsFireOnceAndFrozenActorsStillCheck) {
  cActor* a = spawn(0, ACTOR_STATE_LOOP);
  a->m_frameEvent = 48;
  a->m_frameEventFrame = 2;
  a->m_frameEvent2 = 49;
  a->m_frameEvent2Frame = 1;
  a->update();  // frame 1
  EXPECT_EQ(queued(), (std::vector<jint>{49}));
  frames(a, 3);  // frame 2
  EXPECT_EQ(queued(), (std::vector<jint>{49, 48}));
  EXPECT_EQ((std::vector<jint>{a->m_frameEvent, a->m_frameEventFrame}), (std::vector<jint>{0, -1}));
  frames(a, 8);  // round again: nothing more
  EXPECT_EQ(queued().size(), 2u);

  // Frozen: the frame stays, the checks run.
  setQueue({});
  cActor* f = spawn(0, ACTOR_STATE_LOOP, 0);
  f->update();
  cActor::freeze(f);
  f->m_frameEvent = 50;
  f->m_frameEventFrame = 1;
  frames(f, 5);
  EXPECT_EQ(f->m_player->m_frame, 1);
  EXPECT_EQ(queued(), (std::vector<jint>{50}));
}

TEST_F(ActorKindsTest, AnimationControl) {
  cActor* a = spawn(0, ACTOR_STATE_LOOP);
  a->update();
  cActor::setAnim(a, 0, ACTOR_STATE_LOOP, false);  // keeps the frame
  EXPECT_EQ(a->m_player->m_frame, 1);
  cActor::setAnim(a, 0, ACTOR_STATE_LOOP, true);  // from frame 0
  EXPECT_EQ(a->m_player->m_frame, 0);
  EXPECT_EQ(a->m_player->m_loops, -2);
  cActor::setAnim(a, 1, ACTOR_STATE_ONCE, false);
  EXPECT_EQ(a->m_player->m_loops, 0);

  // Animation 0 once, then animation 2 for ever as soon as the last frame of 0 shows; the
  // state-10 end rule does not apply to the first animation.
  a->m_endEvent = 77;
  cActor::freeze(a);
  cActor::setAnimThen(a, 0, ACTOR_STATE_ONCE_EVENT, 1, 2, ACTOR_STATE_LOOP);
  EXPECT_EQ((std::vector<jint>{a->m_kind, a->m_endEvent, a->m_flags, a->m_player->m_frame}),
            (std::vector<jint>{ACTOR_KIND_ANIM_QUEUED, 0, 0, 0}));
  frames(a, 4);  // 40 ms, then 120 ms: frame 2 shows
  EXPECT_EQ(a->m_kind, ACTOR_KIND_ANIM);
  EXPECT_EQ(a->m_state, ACTOR_STATE_LOOP);
  EXPECT_EQ(a->m_player->m_anim, 2);
  frames(a, 10);
  EXPECT_EQ(a->m_kind, ACTOR_KIND_ANIM);
  EXPECT_EQ(queued(), (std::vector<jint>{}));
  cActor::setAnimThen(a, 1, ACTOR_STATE_ONCE, 0, -1, 0);
  EXPECT_EQ(a->m_kind, ACTOR_KIND_ANIM);
  cActor::setAnimThen(nullptr, 1, ACTOR_STATE_ONCE, 0, -1, 0);
}

TEST_F(ActorKindsTest, PaintsAnimatedActorsInTheirPalette) {
  const std::vector<std::pair<char, uint32_t>> legend = {{'r', kRed}, {'b', kBlue}};
  cActor* a = spawn(1, ACTOR_STATE_LOOP, 0, 2);  // frame 1: the module 4 pixels right
  a->m_palette = 1;
  a->m_x = 2;
  a->m_y = 3;
  cActor* hidden = spawn(1, ACTOR_STATE_LOOP, 0, 2);
  cActor::setVisible(hidden, false);
  cActor::paintList(2);
  EXPECT_EQ(picture(5, 3, 6, 1, legend)[0], ".bbbb.");
  EXPECT_EQ(at(24, 20), kBackground);
  // A palette the sprite lacks keeps the current one; a missing sprite paints nothing.
  clearCanvas();
  a->m_palette = 5;
  cActor* none = cActor::spawnAnim(nullptr, 0, 40, 40, 0, 10, ACTOR_STATE_LOOP, 2, 0);
  cActor::paintList(2);
  EXPECT_EQ(picture(5, 3, 6, 1, legend)[0], ".bbbb.");
  // Without a sprite, an animation counts as finished: a state-10 actor ends at once.
  none->m_state = ACTOR_STATE_ONCE_EVENT;
  none->m_endEvent = 60;
  none->update();
  EXPECT_EQ(none->m_kind, ACTOR_KIND_FREE);
  EXPECT_EQ(queued(), (std::vector<jint>{60}));
}

TEST_F(ActorKindsTest, FloatingTextBlinksRisesAndGoes) {
  StaticClass* s = getStatics();
  s->s_sprites = newObjectArray(0, 63);
  ASprite* font = loadTestFont();
  (*s->s_sprites)[ACTOR_FLOAT_TEXT_FONT] = font;
  s->s_texts = newObjectArray(0, 1);
  String* text = packtest::str("abab");
  (*s->s_texts)[0] = text;
  s->s_textCount = 1;
  s->s_screenWidth = 480;
  font->updateStringSize(text, nullptr);
  ASSERT_GT(s->s_textWidth, 20);
  const jint half = jshr(s->s_textWidth, 1);
  struct Case {
    jint x, margin, drawnX;
  };
  for (const Case& c : {Case{10, 0, half + 4}, Case{10, 20, 20 + half + 4}, Case{470, 0, 480 - half - 4},
                        Case{200, 0, 200}}) {
    s->s_fieldMargin = c.margin;
    cActor* t = cActor::spawnFloatingText(0, c.x, 300, 0);
    EXPECT_EQ(t->m_targetX, c.drawnX);
    EXPECT_EQ(t->m_z, ACTOR_FLOAT_TEXT_DEPTH);
    cActor::release(t);
  }
  s->s_fieldMargin = 0;
  s->s_frameMs = 8;
  cActor* t = cActor::spawnFloatingText(0, 48, 30, 0);
  struct Moment {
    jint age;
    bool shown;
    jint y;
  };
  const Moment moments[] = {{8, false, 30},   {248, false, 30}, {256, true, 30}, {504, true, 30},
                            {512, false, 30}, {760, false, 30}, {768, true, 30}, {1000, true, 30},
                            {1008, true, 30}, {1256, true, 14}, {1496, true, -1}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.age);
    while (t->m_age < m.age) t->update();
    ASSERT_EQ(t->m_age, m.age);
    EXPECT_EQ(t->m_targetY, m.y);
    clearCanvas();
    cActor::paintList(0);
    EXPECT_EQ(!canvasUntouched(), m.shown);
  }
  while (t->m_age <= 1500 && t->m_kind != ACTOR_KIND_FREE) t->update();
  EXPECT_EQ(t->m_kind, ACTOR_KIND_FREE);
  EXPECT_TRUE(cActor::isListEmpty(0));
}

TEST_F(ActorKindsTest, PathMarkersKeepTheShortestEntryPerCell) {
  g_bubbles = {{3, 4}, {5, 4}};
  setBubblePathAccess({[](Object* b) { return bubble(b).column; },
                       [](Object* b) { return bubble(b).row; },
                       [](Object* b) { return bubble(b).distance; },
                       [](Object* b, Object* p, jint d) {
                         bubble(b).predecessor = p;
                         bubble(b).distance = d;
                       }});
  cActor* first = cActor::spawnAtBubble(handle(0), 5, handle(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((std::vector<jint>{first->m_x, first->m_y, first->m_z}), (std::vector<jint>{3, 4, 5}));
  EXPECT_EQ(bubble(handle(0)).distance, 5);
  // Longer or equal: dropped at once.
  EXPECT_EQ(cActor::spawnAtBubble(handle(0), 5, nullptr), nullptr);
  EXPECT_EQ(bubble(handle(0)).predecessor, handle(1));
  cActor::spawnAtBubble(handle(1), 4, nullptr);
  // Shorter: replaces the first, and the list runs by distance.
  cActor* shorter = cActor::spawnAtBubble(handle(0), 2, nullptr);
  EXPECT_EQ(first->m_kind, ACTOR_KIND_FREE);
  std::vector<jint> distances;
  for (cActor* m : members(ACTOR_LIST_PATH)) distances.push_back(m->m_z);
  EXPECT_EQ(distances, (std::vector<jint>{2, 4}));
  EXPECT_EQ(members(ACTOR_LIST_PATH)[0], shorter);
  EXPECT_EQ(bubble(handle(0)).distance, 2);
}

TEST_F(ActorKindsTest, SpawnersAnswerNullWhenThePoolIsExhausted) {
  // Without effect groups no emitter can be made: the actor stays free and none is answered.
  EXPECT_EQ(cActor::spawnEffectGroup(1, 0, 0, 0, 0, 1), nullptr);
  EXPECT_TRUE(cActor::isListEmpty(1));
  cActor* g = cActor::spawnGradient(1, 2, 30, 40, 0xFF0000, 0x00FF00, 8, 5, 3);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((std::vector<jint>{g->m_kind, g->m_controlX, g->m_controlY, g->m_palette, g->m_colour2,
                               g->m_steps, g->m_list}),
            (std::vector<jint>{ACTOR_KIND_GRADIENT, 30, 40, 0xFF0000, 0x00FF00, 8, 3}));
  EXPECT_NE(spawn(0, ACTOR_STATE_LOOP, 0, -1), nullptr);
  while (cActor::findFree()) point(0, 0, 0, -1);
  std::string log = packtest::logged([&] {
    EXPECT_EQ(spawn(0, ACTOR_STATE_LOOP), nullptr);
    EXPECT_EQ(cActor::spawnAnimAt(m_sprite, 0, 0, 0, 0, 0, ACTOR_STATE_LOOP, 1), nullptr);
    EXPECT_EQ(cActor::spawnGradient(0, 0, 1, 1, 0, 0, 4, 0, 1), nullptr);
    EXPECT_EQ(cActor::spawnEffectGroup(1, 0, 0, 0, 0, 1), nullptr);
    EXPECT_EQ(cActor::spawnFloatingText(0, 0, 0, 1), nullptr);
    EXPECT_EQ(cActor::spawnAtBubble(nullptr, 1, nullptr), nullptr);
  });
  EXPECT_NE(log.find("all 300 actors are in use"), std::string::npos);
  EXPECT_TRUE(cActor::isListEmpty(1));
  // An unknown kind leaves the actor free.
  cActor::release(cActor::poolAt(0));
  cActor::init(cActor::poolAt(0), 3, getStatics()->s_actorParams);
  EXPECT_EQ(cActor::findFree(), cActor::poolAt(0));
}
