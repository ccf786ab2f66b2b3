/*
 * Tests the headless desktop itself, since tests built on it depend on its script, clock and frame
 * capture. The fixture starts the video and opens a 4x2 window first, because without them events
 * are held back and frames ignored. Presenting a frame then makes the next stamp due, and polling
 * drains what is due. The last test builds its own desktop, to go through the failing window and
 * the state after shutdown.
 */
#include "platform/desktop/scripted_desktop.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/input_map.h"

namespace {

class ScriptedDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(desktop.initVideo());
    ASSERT_TRUE(desktop.openWindow("Pemrock - Zintara 2", 4, 2));
  }
  // Presents a 4x2 frame filled with one colour.
  void presentFrame(uint16_t colour) {
    const std::vector<uint16_t> frame(8, colour);
    desktop.present(frame.data(), 4, 2, 4);
  }
  // Drains only the events due now; those with later stamps stay in the script.
  std::vector<DesktopEventType> pollAll() {
    std::vector<DesktopEventType> types;
    DesktopEvent e;
    while (desktop.pollEvent(e)) types.push_back(e.type);
    return types;
  }
  ScriptedDesktop desktop;
};

TEST_F(ScriptedDesktopTest, EventsComeAtTheirFrameInOrder) {
  // Injected first but stamped 2, so it must come out last: stamps outrank the order of injection.
  desktop.quitAtFrame(2);
  desktop.injectKeyTap(0, 1, KEY_CODE_FIRE);
  desktop.injectPenTap(1, 1, 10, 20);
  desktop.inject(0, DesktopEvent::of(DesktopEventType::Activated));

  using T = DesktopEventType;
  EXPECT_EQ(pollAll(), (std::vector<T>{T::KeyDown, T::Activated}));
  EXPECT_TRUE(pollAll().empty());  // frame 1's events wait for frame 1
  presentFrame(0);
  // The key's release was injected before the pen tap. A tap with equal stamps gives down and up
  // in one round of polling.
  EXPECT_EQ(pollAll(), (std::vector<T>{T::KeyUp, T::PenDown, T::PenUp}));
  presentFrame(0);
  EXPECT_EQ(pollAll(), (std::vector<T>{T::Quit}));
  EXPECT_EQ(desktop.pendingEvents(), 0u);
}

TEST_F(ScriptedDesktopTest, ClockMovesOnlyByDelay) {
  EXPECT_EQ(desktop.ticks(), 0u);
  presentFrame(0);
  EXPECT_EQ(desktop.ticks(), 0u);
  desktop.delay(5);
  desktop.delay(35);
  EXPECT_EQ(desktop.ticks(), 40u);
}

TEST_F(ScriptedDesktopTest, KeepsTheLastFrameAndWritesIt) {
  EXPECT_FALSE(desktop.writeLastFrame("/tmp/never-written.png"));
  presentFrame(0x1234);
  const uint16_t second[] = {1, 2, 3, 4, 0xDEAD, 5, 6, 7, 8, 0xDEAD};  // pitch 5
  desktop.present(second, 4, 2, 5);
  EXPECT_EQ(desktop.presentedFrames(), 2u);
  EXPECT_EQ(desktop.lastFrame(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Row 1, column 3 is index 1 * 4 + 3 = 7 of the packed frame, which holds 8.
  EXPECT_EQ(desktop.pixel(3, 1), 8);
  // Without the range check, x = 4 would run on into row 1 and read 5.
  EXPECT_EQ(desktop.pixel(4, 0), 0);  // outside

  const std::string path = "/tmp/zt-scripted-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(desktop.writeLastFrame(path.c_str()));
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 2u);
  png_image_free(&image);
  std::filesystem::remove(path);
}

TEST(ScriptedDesktopWorld, ReportsWhatTheTestSets) {
  ScriptedDesktop desktop;
  const uint16_t pixel = 0;
  desktop.setVideoModeFails(true);
  ASSERT_TRUE(desktop.initVideo());
  // The video has started, so it is the failing mode alone that refuses the window.
  EXPECT_FALSE(desktop.openWindow("x", 480, 800));
  desktop.present(&pixel, 1, 1, 1);
  EXPECT_EQ(desktop.presentedFrames(), 0u);  // no window, nothing shown

  desktop.setOtherInstanceRunning(true);
  EXPECT_FALSE(desktop.claimSingleInstance("x"));
  desktop.setScreenSize({800, 480});
  desktop.setRotationAngle(270);
  desktop.setBacklight(false);
  EXPECT_EQ(desktop.screenSize().width, 800);
  EXPECT_EQ(desktop.readRotationAngle(), 270);
  EXPECT_FALSE(desktop.backlightOn());
  EXPECT_FALSE(desktop.launchDialer());
  desktop.setDialerAvailable(true);
  EXPECT_TRUE(desktop.launchDialer());
  EXPECT_EQ(desktop.dialerLaunches(), 1);

  // Events wait until video has started, as on the real desktop.
  desktop.shutdown();
  // No frame was ever presented and the stamp is 0, so the event is due; only the stopped video
  // holds it back.
  desktop.quitAtFrame(0);
  DesktopEvent e;
  EXPECT_FALSE(desktop.pollEvent(e));
  EXPECT_TRUE(desktop.isShutDown());
}

}  // namespace
