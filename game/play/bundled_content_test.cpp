// The bundled archive's sprites that the loading chain and the play phases need: the intro
// banner plays in and out and raises the end event the intro waits for, and the collectibles
// sprite has a frame and an animation for every collectible.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "game/framework/cgame.h"
#include "game/framework/static_init.h"
#include "game/play/play_phases.h"
#include "game/play/play_tick.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/pixel_effects.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/constants.h"
#include "runtime/resources.h"
#include "runtime/testing/runtime_fixture.h"

namespace {

std::string programFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string p(path, (size_t)n);
  return p.substr(0, p.rfind('/') + 1);
}

class BundledContentTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    setProgramFolder(programFolder());
    setResourceOpener(getResourceAsStream);
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
    cGamePixelEffects::initPixelEffects();
    cActor::createPool();
    getStatics()->s_frameMs = 40;
    getStatics()->s_sprites = newObjectArray(0, 63);
  }
  void TearDown() override {
    RuntimeFixture::TearDown();
    setGameStaticInitializers(nullptr, nullptr);
    setResourceOpener(nullptr);
    setProgramFolder("");
  }
  static ASprite* load(jint pack, jint mask) {
    cGame::openPack(getConstString(pack));
    ASprite* s = ASprite::createFromPackEntry(0, mask, 0, 0, 0, 1, nullptr);
    cGame::closeResourceStream();
    return s;
  }
};

TEST_F(BundledContentTest, BannerDropsInWaitsAndLeaves) {
  ASprite* banner = load(64, 3);
  ASSERT_NE(banner, nullptr);
  ASSERT_GE(banner->getAnimCount(), 3);
  (*getStatics()->s_sprites)[kBannerSprite] = banner;
  getStatics()->s_playPhase = 3;
  getStatics()->s_screenWidth = 480;
  getStatics()->s_screenHeight = 640;
  int frames = 0;
  bool bannerShown = false;
  while (getStatics()->s_playPhase != PHASE_PLAY && frames < 200) {
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
    bannerShown |= getStatics()->s_introActor != nullptr && getStatics()->s_playPhase == 5;
    ++frames;
  }
  EXPECT_TRUE(bannerShown);
  EXPECT_EQ(getStatics()->s_playPhase, PHASE_PLAY);
  // In, 1.5 s shown, out: a little over two seconds of 40 ms frames.
  EXPECT_GT(frames, 1500 / 40);
  EXPECT_LT(frames, 3000 / 40);
}

TEST_F(BundledContentTest, EveryCollectibleHasItsFrameAndAnimation) {
  ASprite* collectibles = load(100, 2);
  ASSERT_NE(collectibles, nullptr);
  EXPECT_GE(collectibles->getFrameCount(), 17);
  for (jint k = 0; k < 15; ++k) EXPECT_GT(collectibles->getAFrameCount(k), 0) << k;
  EXPECT_GE(collectibles->m_paletteCount, 2);
}

}  // namespace
