// Tests of the menu navigation helpers: the zoom clip, the carousel's turn, the page arrows, the
// page-number text through the screens' service, the statistics, the paged grid sizes and the
// text formatter.
#include "game/framework/navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/input.h"
#include "game/framework/static_init.h"
#include "game/framework/testing/pack_files.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/statics.h"

using namespace packtest;

namespace {

// MenuScreenServices holds plain function pointers, so a lambda standing in for a service cannot
// capture anything. It records its calls here instead: entry i of g_painted is the text of call i,
// and entry i of g_paintedAfter is the element index passed with it. SetUp empties both.
std::vector<std::string> g_painted;
std::vector<jint> g_paintedAfter;

class NavigationTest : public RuntimeFixture {
 protected:
  // The initializers, the served constants file and the opener are put in place before
  // RuntimeFixture::SetUp runs. The statics are written only after it.
  void SetUp() override {
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    served() = {};
    // Indices 0 to 301, so that the highest constant the framework code asks for, #301 in the pack
    // reader, is within the table.
    std::vector<std::string> values(302);
    values[0] = "/2";
    // The count goes out high byte first: 302 is 0x012E, so the header is 0, 0, 1, 46. Each string
    // follows a zero byte and one length byte, so a value here must stay below 256 bytes; "/2"
    // becomes 0, 2, '/', '2'.
    Bytes constants = {0, 0, (uint8_t)(values.size() >> 8), (uint8_t)values.size()};
    for (const std::string& v : values) {
      constants.push_back(0);
      constants.push_back((uint8_t)v.size());
      constants.insert(constants.end(), v.begin(), v.end());
    }
    served().files["constants.bin"] = constants;
    setResourceOpener(openServed);
    RuntimeFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_keyStateLive = newByteArray(kGameKeyCount);
    s->s_keyState = newByteArray(kGameKeyCount);
    s->s_currentAction = ACTION_NONE;
    // -1 lies outside both arrow squares, so no test starts with an arrow held or tapped.
    s->s_pointerX = s->s_pointerY = s->s_tapX = s->s_tapY = -1;
    g_painted.clear();
    g_paintedAfter.clear();
  }
  void TearDown() override {
    // The installed services live in a global of navigation.cpp that outlasts a test, so they are
    // removed here or the next test would call this one's lambdas.
    setMenuScreenServices({});
    RuntimeFixture::TearDown();
    setResourceOpener(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
  }
  // A tap on a page arrow writes the same field inside pageArrowStep, so injected actions and taps
  // take the same path from there.
  static void inject(jint action) { getStatics()->s_currentAction = action; }
  static ObjectArray* strings(const std::vector<const char*>& items) {
    ObjectArray* a = newObjectArray(0, (jint)items.size());
    for (size_t i = 0; i < items.size(); ++i) (*a)[(jint)i] = str(items[i]);
    return a;
  }
};

TEST_F(NavigationTest, FormatTextFillsNumberedPlaceholders) {
  // Argument 0 is "x" and argument 1 is "y". In "%%s0" the first '%' has 's' two places on, so it
  // stays and the search resumes one character later; the second has '0' there and is replaced,
  // which gives "%x".
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"a%s1b", "ayb"},
      {"%s0 and %s1", "x and y"},
      {"100%", "100%"},        // '%' last
      {"50%s", "50%s"},        // '%' second to last: no digit to read
      {"%s", "%s"},
      {"%sx%s0", "%sxx"},      // no digit after the first, so it stays
      {"%q1!", "y!"},          // the character between is not looked at
      {"%%s0", "%x"},
      {"a%s7b", "ab"},         // beyond the arguments: nothing appended
  };
  ObjectArray* args = strings({"x", "y"});
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    String* out = cGameNavigation::formatText(str(c.format), args);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(textOf(out), c.expected) << c.format;
    // Only the placeholder without an argument may log; a '%' that stays in the text is not an
    // error.
    EXPECT_EQ(log.find("formatText") != std::string::npos, std::string(c.format) == "a%s7b")
        << c.format << ": " << log;
  }
  String* plain = str("no placeholder");
  // Compares pointers: a format without any '%' comes back as the same object, not as a copy.
  EXPECT_EQ(cGameNavigation::formatText(plain, args), plain);
  EXPECT_EQ(textOf(cGameNavigation::formatText(str("%s0"), nullptr)), "");
}

TEST_F(NavigationTest, StatisticsByTheirIds) {
  StaticClass* s = getStatics();
  s->s_stat0 = 10, s->s_stat1 = 11, s->s_stat2 = 12, s->s_stat3 = 13, s->s_stat4 = 14;
  s->s_stat9 = 19, s->s_stat10 = 20, s->s_stat13 = 23, s->s_stat14 = 24;
  // Indexed by id. Ids 5 to 8, 11 and 12 are 0 because no service is installed yet, and id 14 is
  // 25 because getStatistic adds 1 to the stored 24.
  const std::vector<jint> stored = {10, 11, 12, 13, 14, 0, 0, 0, 0, 19, 20, 0, 0, 23, 25};
  for (jint id = 0; id < 15; ++id) EXPECT_EQ(cGameNavigation::getStatistic(id), stored[id]) << id;
  EXPECT_EQ(cGameNavigation::getStatistic(-1), 0);
  EXPECT_EQ(cGameNavigation::getStatistic(15), 0);
  MenuScreenServices services;
  services.computedStatistic = [](jint id) { return 100 + id; };
  setMenuScreenServices(services);
  for (jint id : {5, 6, 7, 8, 11, 12}) EXPECT_EQ(cGameNavigation::getStatistic(id), 100 + id);
  // A stored id still comes from its field once the service is there: 14, not 104.
  EXPECT_EQ(cGameNavigation::getStatistic(4), 14);
}

TEST_F(NavigationTest, PagedGridSizesByMenu) {
  StaticClass* s = getStatics();
  cGameNavigation::setPagedGridSize(15);
  EXPECT_EQ(std::vector<jint>({s->s_pagedGridCount, s->s_pagedGridCellSize,
                               s->s_prevPageArrowElement, s->s_nextPageArrowElement}),
            std::vector<jint>({30, 114, 9, 10}));
  cGameNavigation::setPagedGridSize(19);
  cGameNavigation::setPagedGridSize(3);  // keeps menu 19's
  EXPECT_EQ(std::vector<jint>({s->s_pagedGridCount, s->s_pagedGridCellSize,
                               s->s_prevPageArrowElement, s->s_nextPageArrowElement}),
            std::vector<jint>({14, 86, 8, 9}));
}

TEST_F(NavigationTest, ZoomClipGrowsFromTheCentre) {
  StaticClass* s = getStatics();
  s->s_screenWidth = 480;
  s->s_screenHeight = 800;
  s->s_drawGraphics = newGraphics(javax_microedition_lcdui_Image::createImage(480, 800));
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  // At time 100 the width is 480 * 100 / 200 = 240 and x is (480 - 240) / 2 = 120. At 1000 the
  // computed clip is far larger than the image, and the clip read back must still be the whole
  // image.
  struct Case {
    jlong time;
    jint x, y, w, h;
  } cases[] = {{0, 240, 400, 0, 0}, {100, 120, 200, 240, 400}, {200, 0, 0, 480, 800},
               {1000, 0, 0, 480, 800}};
  for (const Case& c : cases) {
    s->s_transitionTime = c.time;
    cGameNavigation::clipZoom();
    EXPECT_EQ(std::vector<jint>({g->getClipX(), g->getClipY(), g->getClipWidth(),
                                 g->getClipHeight()}),
              std::vector<jint>({c.x, c.y, c.w, c.h}))
        << c.time;
  }
}

TEST_F(NavigationTest, CarouselTurnsOnUpAndDownForItsTime) {
  StaticClass* s = getStatics();
  s->s_frameMs = 100;
  // 120 degrees a second with frames of 100 ms makes 12 degrees a frame.
  s->s_carouselSpeed = 120;
  s->s_carouselAngle = 90;
  cGameNavigation::updateCarouselMenu();  // still: the angle does not move
  EXPECT_EQ(s->s_carouselAngle, 90);
  EXPECT_EQ(s->s_carouselRingVisible, 1);
  inject(1);
  cGameNavigation::updateCarouselMenu();  // face 1: angle 90 + 180, then 12 degrees
  EXPECT_EQ(s->s_carouselFace, 1);
  EXPECT_EQ(s->s_carouselTurnState, 1);
  EXPECT_EQ(s->s_carouselAngle, 282);
  inject(2);  // a second key while turning is ignored
  cGameNavigation::updateCarouselMenu();
  EXPECT_EQ(s->s_carouselFace, 1);
  EXPECT_EQ(s->s_carouselAngle, 294);
  inject(ACTION_NONE);
  // The countdown runs before a turn starts, so the starting frame costs nothing. The ignored
  // key's frame took 700 to 600, and these six take it to exactly 0, which is not yet below 0.
  for (int i = 0; i < 6; ++i) cGameNavigation::updateCarouselMenu();  // 600 ms of the 700 left
  EXPECT_EQ(s->s_carouselTurnState, 1);
  cGameNavigation::updateCarouselMenu();  // below 0: at rest on 90
  EXPECT_EQ(s->s_carouselTurnState, 0);
  EXPECT_EQ(s->s_carouselAngle, 90);
  s->s_popupOpen = 1;
  cGameNavigation::updateCarouselMenu();
  EXPECT_EQ(s->s_carouselRingVisible, 0);
  // The swing of a slow transition rests once the transition time reaches 1000.
  s->s_popupOpen = 0;
  s->s_carouselTurnState = 2;
  s->s_transitionTime = 999;
  cGameNavigation::updateCarouselMenu();
  EXPECT_EQ(s->s_carouselTurnState, 2);
  s->s_transitionTime = 1000;
  cGameNavigation::updateCarouselMenu();
  EXPECT_EQ(s->s_carouselTurnState, 0);
  // The swing is stopped before the angle step of the same frame, so no 12 degrees are added to
  // the 90.
  EXPECT_EQ(s->s_carouselAngle, 90);
}

TEST_F(NavigationTest, PageArrowsMoveWithinThePages) {
  StaticClass* s = getStatics();
  s->s_menuItemCount = 20;
  s->s_pagedGridCount = 3;
  // The steps share s_page, so their order matters: the first grid step starts from page 1, where
  // the last two-page step left it. Taps at x 110 and 320 fall into the left square (from 100) and
  // the right one (from 310).
  struct Step {
    bool twoPages;
    jint action, tapX;  // an injected action, or a tap at (tapX, 760)
    jint page;
  } steps[] = {
      {true, 3, -1, 0},  {true, 4, -1, 1},  {true, 12, -1, 1}, {true, -1, 110, 0},
      {true, -1, 320, 1}, {false, 4, -1, 2}, {false, 4, -1, 2}, {false, 10, -1, 1},
      {false, -1, 110, 0}, {false, 3, -1, 0},
  };
  for (const Step& st : steps) {
    inject(st.action < 0 ? ACTION_NONE : st.action);
    s->s_tapX = st.tapX;
    s->s_tapY = st.tapX < 0 ? -1 : 760;
    st.twoPages ? cGameNavigation::updateTwoPageArrows() : cGameNavigation::updatePageArrows();
    EXPECT_EQ(s->s_page, st.page) << st.action << " " << st.tapX;
    if (st.twoPages) {
      EXPECT_EQ(s->s_pageFirstEntry, st.page == 0 ? 0 : 13);
      EXPECT_EQ(s->s_pageEndEntry, st.page == 0 ? 13 : 20);
    }
  }
  // x 359 is inside the right square, which starts at 310, and 799 is the last row of squares that
  // start at 740 and are 60 high.
  s->s_pointerX = 359;
  s->s_pointerY = 799;
  inject(ACTION_NONE);
  cGameNavigation::updatePageArrows();
  EXPECT_FALSE(s->s_leftArrowHeld);
  EXPECT_TRUE(s->s_rightArrowHeld);
}

TEST_F(NavigationTest, PageNumberGoesIntoTwoTextElements) {
  MenuScreenServices services;
  services.paintNextTextElement = [](jint, jint after, String* text, jboolean) -> jint {
    g_painted.push_back(textOf(text));
    g_paintedAfter.push_back(after);
    // The first call passes -1 and gets element 4, so the second must pass 4 on as its starting
    // point.
    return after < 0 ? 4 : 6;
  };
  setMenuScreenServices(services);
  // Pages count from 0, so page 1 is shown as "2".
  getStatics()->s_page = 1;
  cGameNavigation::setPageNumberText();
  EXPECT_EQ(g_painted, (std::vector<std::string>{"2", "/2"}));
  EXPECT_EQ(g_paintedAfter, (std::vector<jint>{-1, 4}));
  // Without the screens' text elements nothing is painted and nothing fails.
  setMenuScreenServices({});
  cGameNavigation::setPageNumberText();
  EXPECT_EQ(g_painted.size(), 2u);
}

}  // namespace
