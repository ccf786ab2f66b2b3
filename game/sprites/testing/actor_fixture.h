// Test support for the animation player, the actors and the event queue: a fixture with the
// game's statics, the actor pool made, 40 ms frames, and a small animated sprite whose frame
// times are known.
//
// The sprite (two palettes: red, blue) has one 4 x 4 module and three frames placing it at
// (0, 0), (4, 0) and (0, 4). Its animations:
//   0: frames 0, 1, 2 with time values 1, 3, 0   (40 ms, 120 ms, 0 ms)
//   1: frame 1 with time value 2                 (80 ms)
//   2: frames 0, 2 with time values 1, 1
#pragma once

#include <string>
#include <vector>

#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/pixel_effects.h"
#include "game/sprites/testing/sprite_fixture.h"

class ActorFixture : public SpriteFixture {
 protected:
  static constexpr uint32_t kRed = 0xFFF80000;
  static constexpr uint32_t kBlue = 0xFF0000F8;

  void SetUp() override {
    SpriteFixture::SetUp();
    cGamePixelEffects::initPixelEffects();
    cActor::createPool();
    getStatics()->s_frameMs = 40;
  }

  static spritetest::TestSprite animatedSprite() {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    t.palettes = {{0x00FF00FF, kRed}, {0x00FF00FF, kBlue}};
    t.modules = {TestModule::image(4, 4, spritetest::Bytes(16, 1))};
    t.frames = {{{{0, 0, 0, 0}}}, {{{0, 4, 0, 0}}}, {{{0, 0, 4, 0}}}};
    t.anims = {{{0, 1, 0, 0, 0}, {1, 3, 0, 0, 0}, {2, 0, 0, 0, 0}},
               {{1, 2, 0, 0, 0}},
               {{0, 1, 0, 0, 0}, {2, 1, 0, 0, 0}}};
    return t;
  }
  ASprite* loadAnimatedSprite() { return loadSprite(animatedSprite().encode(), 3, true, false); }

  // The queued event codes, front first.
  static std::vector<jint> queued() {
    StaticClass* s = getStatics();
    std::vector<jint> out;
    for (jint i = 0; i < s->s_eventCount; ++i) out.push_back((*s->s_eventQueue)[i]);
    return out;
  }
  static void setQueue(const std::vector<jint>& codes) {
    StaticClass* s = getStatics();
    for (size_t i = 0; i < codes.size(); ++i) (*s->s_eventQueue)[(jint)i] = codes[i];
    s->s_eventCount = (jint)codes.size();
  }

  // The actors of a list head to tail, after checking that its links agree both ways.
  static std::vector<cActor*> members(jint list) {
    std::vector<cActor*> out;
    cActor* prev = nullptr;
    for (cActor* a = cActor::listHead(list); a; a = a->m_next) {
      EXPECT_EQ(a->m_prev, prev);
      EXPECT_EQ(a->m_list, list);
      out.push_back(a);
      prev = a;
    }
    return out;
  }
  // A point actor at (x, y) with depth z, listed in list unless list is -1.
  static cActor* point(jint x, jint y, jint z, jint list) {
    cActor* a = cActor::findFree();
    IntArray* p = getStatics()->s_actorParams;
    (*p)[0] = x;
    (*p)[1] = y;
    (*p)[2] = z;
    cActor::init(a, ACTOR_KIND_POINT, p);
    if (list >= 0) cActor::insertInList(a, list);
    return a;
  }
};
