// Test support for the loading chain and the play phases: the game's statics, the actor pool,
// 40 ms frames, a temporary program folder for the saved progress, the string constants of the
// packs and the record stores, and every pack the loading chain reads served from memory with
// small animated sprites (sprite 56's frame 1 carries the field-top rectangle), and level packs
// whose every level is one small cluster of five bubbles (serveLevels picks the level type and
// the collectible). The sleep at the end of a target pumps nothing and returns at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/levels/testing/level_fixture.h"
#include "game/play/loading_chain.h"
#include "game/play/play_services.h"
#include "game/sprites/testing/actor_fixture.h"
#include "platform/file.h"
#include "runtime/constants.h"

namespace playtest {

// Runs target as the loading state does (entry, then one step per frame) to its end; answers
// the frames it took (at most 100).
inline int runTarget(jint target) {
  StaticClass* s = getStatics();
  s->s_loadTarget = target;
  s->s_textScrollY = 0;
  s->s_loadingDone = 0;
  s->s_loadStepCount = cGameLoading::getLoadStepCount(target);
  int frames = 0;
  while (!getStatics()->s_loadingDone && frames < 100) {
    cGameLoading::runLoadingStep();
    ++frames;
  }
  return frames;
}

}  // namespace playtest

class PlayFixture : public SpriteFixture {
 protected:
  static constexpr jint kFieldTop = 7;
  static constexpr int kLevelWorlds = 12;
  static constexpr int kPacks[] = {62, 64, 65, 66, 67, 70, 75, 79, 84, 87, 91, 95, 100};

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    setProgramFolder(m_folder + "/");
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    packtest::served() = {};
    packtest::served().files["constants.bin"] = constants();
    setResourceOpener(packtest::openServed);
    setSleepHook([](jlong) {});
    RuntimeFixture::SetUp();
    newCanvas(kCanvasWidth, kCanvasHeight);
    for (int pack : kPacks) {
      std::vector<packtest::Bytes> entries;
      for (int e = 0; e < 20; ++e) entries.push_back(packtest::stored(sprite(pack == 87 && e == 3)));
      addPack("pack" + std::to_string(pack), entries);
    }
    serveLevels(0, -1);
    cGamePixelEffects::initPixelEffects();
    cActor::createPool();
    StaticClass* s = getStatics();
    if (!s->s_sprites) s->s_sprites = newObjectArray(0, 63);
    s->s_frameMs = 40;
    s->s_collectibleCount = 15;
    cGame::createProgressTables();
    setPlayScreenHooks({});
    setSoundFreeFunction(nullptr);
  }
  void TearDown() override {
    setPlayScreenHooks({});
    setSoundFreeFunction(nullptr);
    SpriteFixture::TearDown();
    setSleepHook(nullptr);
    setProgramFolder("");
    std::filesystem::remove_all(m_folder);
  }

  static packtest::Bytes constants() {
    std::vector<std::string> values(302);
    values[46] = "";
    values[47] = "\n";
    values[49] = "Record store full";
    values[50] = "rms_";
    values[51] = ".rms";
    values[52] = "Record store could not be written";
    values[53] = "_r";
    values[156] = "Progress record has a wrong length: ";
    values[157] = "progress";
    values[160] = "options";
    values[301] = ".";
    for (int pack : kPacks) values[pack] = "pack" + std::to_string(pack);
    for (int world = 0; world < kLevelWorlds; ++world) values[world] = "levels" + std::to_string(world);
    packtest::Bytes out = {0, 0, (uint8_t)(values.size() >> 8), (uint8_t)values.size()};
    for (const std::string& v : values) {
      out.push_back((uint8_t)(v.size() >> 8));
      out.push_back((uint8_t)v.size());
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  // Two palettes, one 4 x 4 module, three frames (frame 1 with the field-top rectangle when
  // asked for); animation 1 plays once for 80 ms, animation 2 for 80 ms over two frames.
  static packtest::Bytes sprite(bool fieldTop) {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    t.palettes = {{0x00FF00FF, 0xFFF80000}, {0x00FF00FF, 0xFF0000F8}};
    t.modules = {TestModule::image(4, 4, spritetest::Bytes(16, 1))};
    t.frames = {{{{0, 0, 0, 0}}}, {{{0, 4, 0, 0}}}, {{{0, 0, 4, 0}}}};
    if (fieldTop) {
      t.flags |= SPRITE_FLAG_RECT_LISTS;
      t.frames[1].rects = {{0, 0, 480, kFieldTop}};
    }
    t.anims = {{{0, 1, 0, 0, 0}}, {{1, 2, 0, 0, 0}}, {{0, 1, 0, 0, 0}, {2, 1, 0, 0, 0}}};
    return t.encode();
  }

  // Every level of every world: of type, with collectible, one cluster of five bubbles of kind 1
  // a fifth of the way down, a colour script of three kinds and no trigger rules.
  void serveLevels(int type, int collectible) {
    levels::Header h;
    h.type = type;
    h.collectible = collectible;
    levels::Entry e = h.encode();
    e.s8(1);
    levels::bunch(e, 500, 200, 0, 10, {}, levels::line(5, 1));
    e.i32(3).s8(1).s8(2).s8(3).i32(0);
    for (int world = 0; world < kLevelWorlds; ++world) {
      addPack("levels" + std::to_string(world),
              std::vector<packtest::Bytes>(13, packtest::stored(e.b)));
    }
  }

  static ASprite* slot(jint i) { return static_cast<ASprite*>((*getStatics()->s_sprites)[i]); }

  static int runTarget(jint target) { return playtest::runTarget(target); }

  // Both heaps' bytes in use after a full collection.
  static jlong heapInUse() {
    java_lang_System::gc();
    RuntimeContext* rt = getRuntime();
    return (jlong)rt->m_objectHeap->m_heapUsed + rt->m_bufferHeap->m_heapUsed;
  }

 private:
  std::string m_folder;
};
