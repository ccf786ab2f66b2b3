// Test support for playing levels through the real loading chain on the bundled archive: data.bar
// copied into a program folder of its own (where the saved progress is written too), the
// runtime started the game's way with the init state's loaders, a canvas, the actor pool, 40 ms
// frames and the progress tables. A derived fixture calls startGame in its SetUp, installs what
// it needs, runs the start-up target, and loads levels with loadLevel.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/framework/game_data.h"
#include "game/framework/state_machine.h"
#include "game/play/testing/play_fixture.h"
#include "platform/resource_archive.h"

class BundledPlayFixture : public SpriteFixture {
 protected:
  // Everything but the start-up target; the test is skipped without data.bar (check IsSkipped).
  void startGame(jint canvasWidth, jint canvasHeight) {
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-bundled-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    std::filesystem::copy_file("data.bar", m_folder + "/data.bar");
    setProgramFolder(m_folder + "/");
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    setResourceOpener(getResourceAsStream);
    setSleepHook([](jlong) {});
    RuntimeFixture::SetUp();
    cGameData::handleInitState(MSG_ENTER);
    newCanvas(canvasWidth, canvasHeight);
    cGamePixelEffects::initPixelEffects();
    cActor::createPool();
    StaticClass* s = getStatics();
    s->s_frameMs = 40;
    s->s_collectibleCount = 15;
    cGame::createProgressTables();
    setPlayScreenHooks({});
  }
  void TearDown() override {
    if (m_folder.empty()) return;
    setPlayScreenHooks({});
    SpriteFixture::TearDown();
    setSleepHook(nullptr);
    setResourceOpener(nullptr);
    setProgramFolder("");
    std::filesystem::remove_all(m_folder);
  }

  // Loads level of world through the whole level target, as the level map starts it.
  static int loadLevel(jint world, jint level) {
    StaticClass* s = getStatics();
    s->s_worldIndex = world;
    s->s_mapWorld = world;
    s->s_levelIndex = level;
    s->s_retryLevel = 0;
    return playtest::runTarget(LOAD_LEVEL);
  }

  std::string m_folder;
};
