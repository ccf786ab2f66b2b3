// The animation player: stepping by injected frame times, loops and the end, animation control,
// and painting with the scale effect.
#include "game/sprites/anim_player.h"

#include <gtest/gtest.h>

#include "game/sprites/testing/actor_fixture.h"

class AnimPlayerTest : public ActorFixture {
 protected:
  QXLibPlayer* newPlayer(ASprite* sprite, jint x = 0, jint y = 0) {
    QXLibPlayer* p = newObject<QXLibPlayer>();
    QXLibPlayer::init(p, sprite, x, y);
    return p;
  }
};

TEST_F(AnimPlayerTest, StepsAtMostOneFramePerUpdate) {
  struct Step {
    jint dt, frame, time, loops;
    bool ended;
  };
  struct Case {
    const char* name;
    jint anim, loops;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a long frame leaves its surplus for the next updates",
       0, 1,
       {{1000, 1, 960, 0, false}, {0, 2, 840, 0, false}, {0, 2, 840, 0, true}, {40, 2, 840, 0, true}}},
      {"frames change only when their time is used up",
       0, 1,
       {{39, 0, 39, 0, false}, {1, 1, 0, 0, false}, {119, 1, 119, 0, false}, {1, 2, 0, 0, false},
        {0, 2, 0, 0, true}}},
      {"three passes, then the last frame stays",
       1, 3,
       {{80, 0, 0, 1, false}, {80, 0, 0, 0, false}, {80, 0, 0, 0, true}, {80, 0, 0, 0, true}}},
      {"loops 0 plays for ever",
       2, 0,
       {{40, 1, 0, -1, false}, {40, 0, 0, -1, false}, {40, 1, 0, -1, false}, {40, 0, 0, -1, false}}},
  };
  ASprite* sprite = loadAnimatedSprite();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXLibPlayer* p = newPlayer(sprite);
    p->setAnim(c.anim, c.loops);
    for (const Step& st : c.steps) {
      p->update(st.dt);
      EXPECT_EQ(p->m_frame, st.frame);
      EXPECT_EQ(p->m_time, st.time);
      EXPECT_EQ(p->m_loops, st.loops);
      EXPECT_EQ((bool)p->m_ended, st.ended);
    }
  }
}

TEST_F(AnimPlayerTest, StatesAndAnimationControl) {
  ASprite* sprite = loadAnimatedSprite();
  QXLibPlayer* p = newPlayer(sprite, 5, 6);
  // Made idle: no animation, not ended, nothing advances or paints.
  EXPECT_EQ(p->m_anim, -1);
  EXPECT_EQ(p->m_loops, -2);
  EXPECT_FALSE(p->m_ended);
  EXPECT_EQ(p->m_scale, -1);
  EXPECT_EQ(p->getInterface(kClass_java_lang_Runnable), static_cast<java_lang_Runnable*>(p));
  EXPECT_EQ(p->getInterface(kClass_IActorData), nullptr);
  p->update(1000);
  p->render();
  EXPECT_TRUE(canvasUntouched());

  // A running animation is not restarted; an ended one is.
  p->setAnim(0, 1);
  p->update(40);
  p->setAnim(0, 5);
  EXPECT_EQ(p->m_frame, 1);
  EXPECT_EQ(p->m_loops, 0);
  p->update(120);
  p->update(0);
  ASSERT_TRUE(p->m_ended);
  p->setAnim(0, 1);
  EXPECT_EQ(p->m_frame, 0);
  EXPECT_FALSE(p->m_ended);

  // Stopping keeps the frame and time, and paints nothing.
  p->update(40);
  p->update(50);
  p->setAnim(-1, 1);
  EXPECT_EQ(p->m_frame, 1);
  EXPECT_EQ(p->m_time, 50);
  EXPECT_EQ(p->m_loops, 0);
  p->render();
  EXPECT_TRUE(canvasUntouched());

  // A new sprite makes a playing player idle but leaves an idle one as it is.
  p->setAnim(2, 0);
  p->setSprite(sprite);
  EXPECT_EQ(p->m_anim, -1);
  EXPECT_EQ(p->m_loops, -2);
  p->m_loops = 7;
  p->setSprite(sprite);
  EXPECT_EQ(p->m_loops, 7);
  EXPECT_EQ((std::vector<jint>{p->m_x, p->m_y}), (std::vector<jint>{5, 6}));

  p->reset();
  EXPECT_EQ(p->m_sprite, nullptr);
  EXPECT_TRUE(p->m_ended);
  EXPECT_EQ(p->m_loops, 1);
}

TEST_F(AnimPlayerTest, WithoutSpriteOrAnimationNothingHappens) {
  QXLibPlayer* p = newPlayer(nullptr);
  p->setAnim(0, 1);
  p->update(1000);
  p->render();
  EXPECT_EQ(p->m_frame, 0);
  EXPECT_EQ(p->getFrameDuration(), 0);
  QXLibPlayer* q = newPlayer(loadAnimatedSprite());
  std::string log = packtest::logged([&] { q->setAnim(9, 1); });
  EXPECT_NE(log.find("no animation 9"), std::string::npos);
  q->update(1000);
  q->render();
  EXPECT_EQ(q->m_frame, 0);
  EXPECT_TRUE(canvasUntouched());
}

TEST_F(AnimPlayerTest, RendersTheCurrentFrameScaledForOnePaint) {
  ASprite* sprite = loadAnimatedSprite();
  QXLibPlayer* p = newPlayer(sprite, 10, 10);
  p->setAnim(0, 1);
  p->update(40);  // frame 1: the module at (+4, 0)
  p->render();
  const std::vector<std::pair<char, uint32_t>> legend = {{'r', kRed}, {'b', kBlue}};
  EXPECT_EQ(picture(13, 10, 10, 1, legend)[0], ".rrrr.....");
  sprite->m_currentPalette = 1;
  clearCanvas();
  p->m_scale = 150;  // the module's offset 4 becomes 6, its 4 pixels 7
  p->render();
  EXPECT_EQ(picture(13, 10, 10, 1, legend)[0], "...bbbbbbb");
  EXPECT_FALSE(cGamePixelEffects::isPixelEffectSet(PIXEL_EFFECT_SCALE));
  // Every one-shot effect set by the caller ends with the paint.
  getStatics()->s_pixelEffects |= 0xDE0;
  p->render();
  EXPECT_EQ(getStatics()->s_pixelEffects & 0xDE0, 0);
}
