// The level effects of the bundled themes, a retry of a level, and damaged effect records.
#include "game/sprites/level_effects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/framework/game_data.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/testing/actor_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/resource_archive.h"
#include "runtime/constants.h"

namespace {

using packtest::Bytes;
using packtest::logged;

// Packs served by a test win over the bundled archive, so one pack can be swapped while the other
// resources still come from data.bar.
java_io_InputStream* openOverlay(String* name) {
  if (java_io_InputStream* in = packtest::openServed(name)) return in;
  return getResourceAsStream(name);
}

// The actor fixture (pool, canvas, game statics) over the bundled archive, with packs served in
// front of it.
class LevelEffectsTest : public ActorFixture {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before the fixture's own SetUp has run, so no runtime context exists
    // after it.
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    ActorFixture::SetUp();
    // A served constants.bin would hide the archive's, because the overlay looks at the served
    // files first.
    packtest::served().files.erase("constants.bin");
    setResourceOpener(openOverlay);
    // Has to follow setResourceOpener, as the constants are to be read through the overlay. The
    // later pack names depend on them.
    logged([] { loadConstants(getStatics()); });
    newCanvas(480, 640);
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too; without a context there is nothing for
    // the fixture to take down.
    if (!context()) return;
    ActorFixture::TearDown();
  }
  // A null table gives an empty list, so the tests can compare sizes without asking first whether
  // the table was made.
  static std::vector<cActor*> actors(ObjectArray* table) {
    std::vector<cActor*> out;
    for (jint i = 0; table && i < table->m_length; ++i) out.push_back(static_cast<cActor*>((*table)[i]));
    return out;
  }
  // Runs the actors for a few frames and paints their list each frame.
  void runFrames(int frames) {
    // The canvas is cleared before every frame, so after the call it holds the last frame's
    // painting, not a pile of all of them.
    for (int f = 0; f < frames; ++f) {
      clearCanvas();
      cActor::updateAll();
      cActor::paintList(kLevelEffectList);
    }
  }
  // The entry's position in the vector is the theme number: the callers here pass a single entry
  // and load theme 0. The pack's name comes from the constants, which must be loaded by then.
  void replaceEffects(const std::vector<Bytes>& entries) {
    std::vector<Bytes> stored;
    for (const Bytes& e : entries) stored.push_back(packtest::stored(e));
    addPack(packtest::text(getConstString(kLevelEffectPackConstant)), stored);
  }
};

// Packs one record: a byte for the kind and 16 bits for each other value, so record(2, 10, 10, {0,
// 1, 0}) is 1 + 2 + 2 + 6 = 11 bytes. The fields are not checked against the kind, which lets a
// test write bad values.
Bytes record(int kind, int x, int y, std::initializer_list<int> fields) {
  Bytes b = {(uint8_t)kind};
  packtest::putU16(b, (uint32_t)x);
  packtest::putU16(b, (uint32_t)y);
  for (int f : fields) packtest::putU16(b, (uint32_t)f);
  return b;
}

TEST_F(LevelEffectsTest, EveryThemeSpawnsItsDecorationsAndARetryKeepsTheirSprites) {
  StaticClass* s = getStatics();
  for (jint theme = 0; theme < 12; ++theme) {
    // Gives the previous theme's actors back first, so twelve themes do not pile up in one pool.
    cActor::releaseAll();
    std::string log = logged([theme] { cGameLevelEffects::initLevelEffects(false, theme); });
    EXPECT_EQ(log, "") << theme;
    // The sum passes when at least one of the three tables has an entry; a theme need not fill
    // each of them.
    const size_t spawned = actors(s->s_effectActors).size() + actors(s->s_effectActors2).size() +
                           actors(s->s_effectList3992).size();
    EXPECT_GT(spawned, 0u) << theme;
    for (ObjectArray* table : {s->s_effectActors, s->s_effectActors2, s->s_effectList3992}) {
      for (cActor* a : actors(table)) EXPECT_NE(a, nullptr) << theme;
    }
  }

  // Theme 0 (glimmers, scenery, a gradient and the sun), then a retry of its level: the actors
  // go back to the pool and are spawned again on the sprites of the first load.
  cActor::releaseAll();
  cGameLevelEffects::initLevelEffects(false, 0);
  // The addresses are kept from the first load, because the retry is judged by pointer equality: a
  // sprite loaded again would be another object.
  ASprite* glimmer = static_cast<ASprite*>((*s->s_effectTable)[0]);
  ASprite* scenery = static_cast<ASprite*>((*s->s_effectTable3976)[0]);
  ASprite* own = s->s_levelEffectSprite;
  // Without this check, the comparisons after the retry would also hold for null against null.
  ASSERT_TRUE(glimmer && scenery && own);
  cActor::releaseAll();
  cGameLevelEffects::initLevelEffects(true, 0);
  EXPECT_EQ((*s->s_effectTable)[0], glimmer);
  EXPECT_EQ((*s->s_effectTable3976)[0], scenery);
  EXPECT_EQ(s->s_levelEffectSprite, own);
  for (cActor* a : actors(s->s_effectActors)) EXPECT_EQ(a->m_player->m_sprite, glimmer);
  for (cActor* a : actors(s->s_effectActors2)) EXPECT_EQ(a->m_player->m_sprite, scenery);
  ASSERT_NE(s->s_levelEffectActor, nullptr);
  EXPECT_EQ(s->s_levelEffectActor->m_player->m_sprite, own);
  runFrames(12);
  EXPECT_FALSE(canvasUntouched());
  // An RGB565 pixel takes two bytes, so half the stride is the row length in pixels.
  ASSERT_TRUE(writeRgb565Png("level_effects_retry.png", static_cast<const uint16_t*>(canvas()->m_pixels->m_body),
                             canvas()->m_width, canvas()->m_height, canvas()->m_stride / 2));
}

TEST_F(LevelEffectsTest, BadRecordsAreSkipped) {
  StaticClass* s = getStatics();
  struct Case {
    const char* name;
    Bytes entry;
    // A fragment to look for in the log, not the whole message.
    const char* logs;
    // Expected table lengths after the load; a skipped record must not count.
    size_t glimmers, sceneries, gradients;
  } cases[] = {
      {"palette beyond a shift", record(2, 10, 10, {0, 0, 40}), "palette 40", 0, 0, 0},
      {"a slot other than 0", packtest::cat(record(3, 10, 10, {1, 0, 0}), record(3, 40, 10, {0, 1, 0})),
       "sprite slot 1", 0, 1, 0},
      {"colours outside the screen's",
       packtest::cat(record(4, 0, 0, {480, 40, 2, 14}), record(4, 0, 40, {480, 40, 2, 9})),
       "gradient colours 2 and 14", 0, 0, 1},
      {"a record cut short", packtest::cat(record(2, 10, 10, {0, 1, 0}), Bytes{2, 1, 0, 1}),
       "cut short", 1, 0, 0},
  };
  // The cases mix bad records with good ones to show that reading goes on or that earlier actors
  // stay. In the second, slot 1 is dropped and the slot 0 record behind it still spawns, giving
  // one scenery. In the last, a complete glimmer is followed by four bytes that end halfway
  // through y, so one glimmer remains.
  for (const Case& c : cases) {
    cActor::releaseAll();
    replaceEffects({c.entry});
    std::string log = logged([] { cGameLevelEffects::initLevelEffects(false, 0); });
    EXPECT_NE(log.find(c.logs), std::string::npos) << c.name << ": " << log;
    EXPECT_EQ(actors(s->s_effectActors).size(), c.glimmers) << c.name;
    EXPECT_EQ(actors(s->s_effectActors2).size(), c.sceneries) << c.name;
    EXPECT_EQ(actors(s->s_effectList3992).size(), c.gradients) << c.name;
    // A skipped record may not leave a null hole in a table either.
    for (ObjectArray* table : {s->s_effectActors, s->s_effectActors2, s->s_effectList3992}) {
      for (cActor* a : actors(table)) EXPECT_NE(a, nullptr) << c.name;
    }
    // Updating and painting after the damage shows that the surviving actors can be used.
    runFrames(2);
  }
}

TEST_F(LevelEffectsTest, ASecondOwnSpriteActorReplacesTheFirst) {
  StaticClass* s = getStatics();
  cActor::releaseAll();
  replaceEffects({packtest::cat(record(1, 100, 100, {0, 0, 0}), record(1, 300, 100, {1, 0, 2}))});
  cGameLevelEffects::initLevelEffects(false, 0);
  cActor* last = s->s_levelEffectActor;
  ASSERT_NE(last, nullptr);
  // The whole pool is counted, since s_levelEffectActor names only the last actor: a first one
  // that was never given back would make this 2.
  jint live = 0;
  ObjectArray* pool = s->s_actorPool;
  for (jint i = 0; i < pool->m_length; ++i) {
    if (static_cast<cActor*>((*pool)[i])->m_kind != ACTOR_KIND_FREE) ++live;
  }
  EXPECT_EQ(live, 1);
  // The x of the second record tells which of the two survived.
  EXPECT_EQ(last->m_x, 300);
}

}  // namespace
