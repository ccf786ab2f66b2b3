// Tests of the surface layout and of the surfaces both desktops make in it.
#include "platform/desktop/surface_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/desktop/scripted_desktop.h"
#include "platform/desktop/sdl_desktop.h"

namespace {

TEST(SurfaceFormat, CodeGivesTheMasksAndTheSizeIsRoundedUpToEven) {
  struct Case {
    int code, width, height, depth;
    bool made;
    int w = 0, h = 0;
    uint32_t red = 0, green = 0, blue = 0;
  } cases[] = {
      {565, 481, 799, 16, true, 482, 800, 0xF800, 0x07E0, 0x001F},
      {565, 480, 800, 16, true, 480, 800, 0xF800, 0x07E0, 0x001F},
      {555, 1, 1, 16, true, 2, 2, 0x7C00, 0x03E0, 0x001F},
      {444, 3, 2, 16, true, 4, 2, 0x0F00, 0x00F0, 0x000F},
      {888, 7, 9, 32, true, 8, 10, 0xFF0000, 0x00FF00, 0x0000FF},
      {332, 2, 2, 8, true, 2, 2, 0xE0, 0x1C, 0x03},
      {0, 2, 2, 8, true, 2, 2, 0, 0, 0},
      // Refused: a digit above 8, a code out of range, masks wider than the depth, an odd depth,
      // a size that cannot be.
      {965, 2, 2, 16, false}, {-565, 2, 2, 16, false}, {1565, 2, 2, 16, false},
      {888, 2, 2, 16, false}, {565, 2, 2, 12, false}, {565, 0, 2, 16, false},
      {565, 2, -1, 16, false}, {565, 2, kMaxSurfaceSide + 1, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.width << "x" << c.height << "x" << c.depth);
    SurfaceFormat f;
    testing::internal::CaptureStdout();
    const bool made = surfaceFormat(c.code, c.width, c.height, c.depth, &f);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(made, c.made);
    EXPECT_EQ(log.find("createSurface") != std::string::npos, !c.made) << log;
    if (!made) continue;
    EXPECT_EQ(f.width, c.w);
    EXPECT_EQ(f.height, c.h);
    EXPECT_EQ(f.depth, c.depth);
    EXPECT_EQ(f.redMask, c.red);
    EXPECT_EQ(f.greenMask, c.green);
    EXPECT_EQ(f.blueMask, c.blue);
  }
}

// Both desktops make the surface in that layout, black, with rows that hold its pixels.
TEST(DesktopSurfaces, BothDesktopsMakeTheLayoutAsked) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SdlDesktop sdl;
  ASSERT_TRUE(sdl.initVideo());
  ScriptedDesktop scripted;
  Desktop* desktops[] = {&sdl, &scripted};
  for (Desktop* desktop : desktops) {
    SCOPED_TRACE(desktop == &sdl ? "SDL" : "scripted");
    std::unique_ptr<DesktopSurface> s = desktop->createSurface(565, 481, 799, 16);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 482);
    EXPECT_EQ(s->height, 800);
    EXPECT_EQ(s->depth, 16);
    EXPECT_EQ(s->redMask, 0xF800u);
    EXPECT_EQ(s->greenMask, 0x07E0u);
    EXPECT_EQ(s->blueMask, 0x001Fu);
    ASSERT_GE(s->pitch, 482 * 2);
    const auto* bytes = static_cast<const uint8_t*>(s->pixels);
    for (size_t i = 0; i < (size_t)s->pitch * 800; i += 997) EXPECT_EQ(bytes[i], 0) << i;
    static_cast<uint8_t*>(s->pixels)[(size_t)s->pitch * 800 - 1] = 1;  // the last byte is its own
    testing::internal::CaptureStdout();
    EXPECT_EQ(desktop->createSurface(965, 4, 4, 16), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("createSurface"), std::string::npos);
  }
  sdl.shutdown();
}

}  // namespace
