// Tests of the sprite data: every section in its 8-bit and 16-bit forms, empty sections, the
// frames measured at load, the create options, damaged entries, and the bundled test sprites.
#include "game/sprites/asprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "game/framework/typed_array.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "platform/resource_archive.h"
#include "runtime/constants.h"

using namespace spritetest;
using packtest::logged;

namespace {

// An alpha of 0 marks this colour as see-through. It heads every palette in everySection, which is
// why that sprite loads with m_hasTransparency set but m_hasPartialAlpha clear.
constexpr uint32_t kKey = 0x00FF00FF;

// A sprite with every module kind, three frames (one without modules), rectangle lists and two
// animations. Pixel data: module 0 is 2 x 2 in 8 bits per pixel.
TestSprite everySection(uint32_t extraFlags, bool narrow) {
  // The values below are chosen so that one set of expectations serves both widths: sizes, offsets
  // and rectangles all fit a signed byte. The 360 among the shape parameters does not, yet it is
  // expected back in the narrow form too, so those parameters must not depend on the flags cleared
  // here.
  TestSprite t;
  t.flags |= SPRITE_FLAG_RECT_LISTS | extraFlags;
  if (narrow) {
    t.flags &= ~(SPRITE_FLAG_WIDE_MODULE_SIZE | SPRITE_FLAG_WIDE_FRAMES | SPRITE_FLAG_WIDE_AFRAMES |
                 SPRITE_FLAG_LONG_DATA_LENGTH);
  }
  t.palettes = {{kKey, 0xFFFF0000, 0xFF00FF00}, {kKey, 0xFF0000FF, 0xFFFFFFFF}};
  // The load turns the type bytes into small type numbers: an image becomes 0, and 0xFF, 0xFE,
  // 0xFD, 0xFC, 0xFB, 0xFA and 0xF9 become 1, 2, 5, 3, 4, 6 and 7. The trailing braces are the
  // extra parameters, carried here only by the last four shapes.
  t.modules = {TestModule::image(2, 2, {1, 2, 2, 1}),
               TestModule::shape(0xFF, 0xFF112233, 10, 6),
               TestModule::shape(0xFE, 0x80445566, 8, 4),
               TestModule::shape(0xFD, 0, 4, 3),
               TestModule::shape(0xFC, 0xFF778899, 12, 12, {0, 360}),
               TestModule::shape(0xFB, 0xFFAABBCC, 10, 10, {90, 180}),
               TestModule::shape(0xFA, 0xFFDDEEFF, 0, 0, {10, 0, 0, 8}),
               TestModule::shape(0xF9, 0xFF010203, 0, 0, {-8, 4, 0, -8})};
  // Each frame lists its modules as {module, x, y, flags}, then its rectangle list, then the
  // bounding rectangle stored with it. Frame 1 has no rectangles and frame 2 no modules, so the
  // start indices are tested across empty ranges.
  t.frames = {{{{0, 1, -2, 0}}, {{1, 2, 3, 4}, {-5, -6, 7, 8}}, {1, -2, 2, 2}},
              {{{1, 0, 0, 4}, {6, 3, 3, 1}, {7, -4, 9, 2}}, {}, {0, 0, 6, 10}},
              {{}, {{0, 0, 100, 100}}, {0, 0, 0, 0}}};
  // Animation frames are {frame, time, x, y, flags}. The first animation owns two of them and the
  // second one, so their first indices are 0 and 2.
  t.anims = {{{0, 2, 1, -1, 1}, {1, 3, 0, 0, 0}}, {{2, 0, 5, -5, 7}}};
  return t;
}

// Copies an array of any element type into signed jints, so one vector type serves bytes, shorts
// and ints. A null array gives an empty vector, which makes a missing array fail the comparison
// instead of crashing the test.
template <class A>
std::vector<jint> values(A* array) {
  std::vector<jint> out;
  for (jint i = 0; array && i < array->m_length; ++i) out.push_back((jint)(*array)[i]);
  return out;
}

// Rectangles may be held in a byte or a short array depending on the sprite's flags, so the
// elements are read through ASprite::rectValue, which takes the untyped base array.
std::vector<jint> rects(Array* array) {
  std::vector<jint> out;
  for (jint i = 0; array && i < array->m_length; ++i) out.push_back(ASprite::rectValue(array, i));
  return out;
}

}  // namespace

class SpriteLoadTest : public SpriteFixture {};

TEST_F(SpriteLoadTest, EverySectionLoadsInBothFieldWidths) {
  struct Case {
    const char* name;
    uint32_t extraFlags;
    bool narrow;
  };
  for (const Case& c : {Case{"16-bit fields", 0, false}, Case{"8-bit fields", 0, true},
                        Case{"source positions", SPRITE_FLAG_MODULE_POSITION, false},
                        Case{"8-bit with positions", SPRITE_FLAG_MODULE_POSITION, true}}) {
    SCOPED_TRACE(c.name);
    TestSprite t = everySection(c.extraFlags, c.narrow);
    ASprite* s = nullptr;
    std::string log = logged([&] { s = loadSprite(t.encode()); });
    ASSERT_NE(s, nullptr);
    // Only messages naming ASprite count as failures here. The damaged-entry test relies on the
    // opposite, that a refused entry logs "ASprite:".
    EXPECT_EQ(log.find("ASprite"), std::string::npos) << log;
    EXPECT_EQ(s->m_flags, (jint)t.flags);
    EXPECT_EQ(s->m_moduleCount, 8);
    EXPECT_EQ(values(s->m_moduleType), (std::vector<jint>{0, 1, 2, 5, 3, 4, 6, 7}));
    EXPECT_EQ(values(s->m_moduleWidth), (std::vector<jint>{2, 10, 8, 4, 12, 10, 0, 0}));
    EXPECT_EQ(values(s->m_moduleHeight), (std::vector<jint>{2, 6, 4, 3, 12, 10, 0, 0}));
    EXPECT_EQ((uint32_t)(*s->m_moduleColour)[2], 0x80445566u);
    // The parameters of all shapes lie end to end: 2 for module 4, 2 for module 5, then 4 each for
    // modules 6 and 7.
    EXPECT_EQ(values(s->m_shapeParams),
              (std::vector<jint>{0, 360, 90, 180, 10, 0, 0, 8, -8, 4, 0, -8}));
    // Pairs of module number and start in m_shapeParams, so module 6 starts at 4. Modules without
    // parameters have no pair, and findShapeParams answers -1 for them.
    EXPECT_EQ(values(s->m_shapeParamIndex), (std::vector<jint>{4, 0, 5, 2, 6, 4, 7, 8}));
    EXPECT_EQ(s->findShapeParams(6), 4);
    EXPECT_EQ(s->findShapeParams(1), -1);
    EXPECT_EQ(values(s->m_frameModuleCount), (std::vector<jint>{1, 3, 0}));
    EXPECT_EQ(values(s->m_frameFirstModule), (std::vector<jint>{0, 1, 4}));
    EXPECT_EQ(values(s->m_fmModule), (std::vector<jint>{0, 1, 6, 7}));
    EXPECT_EQ(values(s->m_fmX), (std::vector<jint>{1, 0, 3, -4}));
    EXPECT_EQ(values(s->m_fmY), (std::vector<jint>{-2, 0, 3, 9}));
    EXPECT_EQ(values(s->m_fmFlags), (std::vector<jint>{0, 4, 1, 2}));
    // One entry more than there are frames: frame f owns the rectangles from entry f up to entry f
    // + 1. Frame 1 runs from 2 to 2 and is empty; the final 3 is the total.
    EXPECT_EQ(values(s->m_frameRectStart), (std::vector<jint>{0, 2, 2, 3}));
    EXPECT_EQ(rects(s->m_frameRectList),
              (std::vector<jint>{1, 2, 3, 4, -5, -6, 7, 8, 0, 0, 100, 100}));
    EXPECT_EQ(rects(s->m_frameRects), (std::vector<jint>{1, -2, 2, 2, 0, 0, 6, 10, 0, 0, 0, 0}));
    EXPECT_EQ(values(s->m_afFrame), (std::vector<jint>{0, 1, 2}));
    EXPECT_EQ(values(s->m_afTime), (std::vector<jint>{2, 3, 0}));
    EXPECT_EQ(values(s->m_afX), (std::vector<jint>{1, 0, 5}));
    EXPECT_EQ(values(s->m_afY), (std::vector<jint>{-1, 0, -5}));
    EXPECT_EQ(values(s->m_afFlags), (std::vector<jint>{1, 0, 7}));
    EXPECT_EQ(values(s->m_animFrameCount), (std::vector<jint>{2, 1}));
    EXPECT_EQ(values(s->m_animFirstFrame), (std::vector<jint>{0, 2}));
    EXPECT_EQ(s->m_paletteCount, 2);
    EXPECT_EQ(s->m_colourCount, 3);
    EXPECT_EQ(values(s->palette(1)), (std::vector<jint>{(jint)kKey, (jint)0xFF0000FF, -1}));
    EXPECT_EQ((uint16_t)s->m_pixelFormat, PIXELS_8BPP);
    // Module 0 takes 2 x 2 = 4 bytes. Shapes take none, so each of them repeats the running offset
    // 4.
    EXPECT_EQ(values(s->m_moduleDataOffset), (std::vector<jint>{0, 4, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(values(s->m_pixelData), (std::vector<jint>{1, 2, 2, 1}));
    EXPECT_EQ(s->getFrameCount(), 3);
    EXPECT_EQ(s->getFrameHeight(1), 10);
    EXPECT_TRUE(s->m_hasTransparency);
    EXPECT_FALSE(s->m_hasPartialAlpha);
  }
}

TEST_F(SpriteLoadTest, EmptySectionsTakeOnlyTheirCounts) {
  // Module count 0, the other counts 0 or negative, with the flags of a rectangle list,
  // measured frames and pixel data: nothing after the counts is read (the tail would not load).
  Bytes b;
  put16(b, 0);
  put32(b, SPRITE_FLAG_PIXEL_DATA | SPRITE_FLAG_MEASURE_FRAMES | SPRITE_FLAG_RECT_LISTS);
  for (int count : {0, -1, 0, -7, -32768, 0}) put16(b, count);  // modules, fms, rects, ...
  b.insert(b.end(), {0x34, 0x12, 0xFF, 0xFF});                   // an unknown palette format
  ASprite* s = nullptr;
  std::string log = logged([&] { s = loadSprite(b); });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(log, "");
  EXPECT_EQ(s->m_moduleCount, 0);
  EXPECT_EQ(s->getFrameCount(), 0);
  EXPECT_EQ(s->m_palettes, nullptr);
  EXPECT_EQ(s->m_frameRectList, nullptr);

  // No palettes, and a colour count of 0 meaning 256.
  TestSprite t;
  t.modules = {TestModule::shape(0xFE, 0xFF00FF00, 3, 3)};
  t.frames = {{{{0, 0, 0, 0}}}};
  t.colourCountByte = 0;
  s = loadSprite(t.encode());
  EXPECT_EQ(s->m_paletteCount, 0);
  EXPECT_EQ(s->m_colourCount, 256);
  EXPECT_EQ(s->palette(0), nullptr);

  // readShorts: signed bytes or 16-bit values, never past either array.
  ByteArray* data = packtest::byteArrayOf({0xFF, 0x7F, 0x01, 0x80});
  ShortArray* dst = newShortArray(4);
  // The result is the offset of the next unread byte, here 0 + 3. The bytes 0xFF, 0x7F and 0x01
  // become -1, 127 and 1 from dst[1] on, and dst[0] keeps its 0.
  EXPECT_EQ(ASprite::readShorts(data, 0, dst, 1, 3, true), 3);
  EXPECT_EQ(values(dst), (std::vector<jint>{0, -1, 127, 1}));
  // Two bytes per value, low byte first: 0xFF 0x7F gives 0x7FFF, and 0x01 0x80 gives 0x8001, which
  // is -32767. The last two elements keep what the previous call wrote.
  EXPECT_EQ(ASprite::readShorts(data, 0, dst, 0, 2, false), 4);
  EXPECT_EQ(values(dst), (std::vector<jint>{0x7FFF, -32767, 127, 1}));
  EXPECT_EQ(ASprite::readShorts(data, 2, dst, 0, 2, false), -1);  // past the data
  EXPECT_EQ(ASprite::readShorts(data, 0, dst, 3, 2, true), -1);   // past dst
}

TEST_F(SpriteLoadTest, FramesAreMeasuredWhenTheirRectanglesAreNotStored) {
  for (bool narrow : {false, true}) {
    SCOPED_TRACE(narrow ? "8-bit" : "16-bit");
    TestSprite t;
    t.flags |= SPRITE_FLAG_MEASURE_FRAMES;
    // Without this flag the measured rectangles are kept in a byte array, so every expected value,
    // up to the width 53, has to fit a signed byte.
    if (narrow) t.flags &= ~SPRITE_FLAG_WIDE_FRAMES;
    t.palettes = {{kKey, 0xFF123456}};
    Bytes pixels(16 * 8, 1);
    t.modules = {TestModule::image(16, 8, pixels), TestModule::shape(0xFD, 0, 0, 0),
                 TestModule::image(10, 30, Bytes(300, 1))};
    // Flag 4 swaps a module's width and height. In the last frame the 10 x 30 module at (3, 0)
    // covers 30 x 10 and the 16 x 8 one sits at (-20, -1), so the union runs from -20 to 33 and
    // from -1 to 10: 53 x 11. The frame without modules measures as -1, -1, 1, 1.
    t.frames = {{{{0, -4, 2, 0}}}, {{}}, {{{1, 5, 6, 0}}}, {{{2, 3, 0, 4}, {0, -20, -1, 1}}}};
    ASprite* s = loadSprite(t.encode());
    EXPECT_EQ(rects(s->m_frameRects),
              (std::vector<jint>{-4, 2, 16, 8, -1, -1, 1, 1, 5, 6, 0, 0, -20, -1, 53, 11}));
    EXPECT_EQ(s->m_frameRects->m_classId, narrow ? kClass_ByteArray : kClass_ShortArray);
  }
}

TEST_F(SpriteLoadTest, CreateOptionsChooseImagesAndRawData) {
  TestSprite t = everySection(0, false);
  // A second image, module 8, used only by the new frame 3, lets the cases below tell a chosen
  // module from one left out.
  t.modules.push_back(TestModule::image(3, 1, {2, 0, 1}));
  t.frames.push_back({{{8, 0, 0, 0}}});
  const Bytes data = t.encode();
  // Gives the image of module m in palette p, or null when no images were built, p is past the
  // table, or that palette was not chosen.
  auto image = [](ASprite* s, jint p, jint m) -> Object* {
    if (!s->m_moduleImages || p >= s->m_moduleImages->m_length) return nullptr;
    ObjectArray* images = static_cast<ObjectArray*>((*s->m_moduleImages)[p]);
    return images ? (*images)[m] : nullptr;
  };

  ASprite* s = loadSprite(data, 0, true, false);
  EXPECT_EQ(s->m_moduleImages, nullptr);  // a mask of 0 builds nothing
  EXPECT_NE(s->m_pixelData, nullptr);

  s = loadSprite(data, 1, false, true);
  EXPECT_EQ(s->m_moduleImages, nullptr);  // freeData alone keeps the raw data
  EXPECT_NE(s->m_pixelData, nullptr);
  EXPECT_NE(s->m_palettes, nullptr);

  // Each bit of the mask picks a palette, so 2 builds images for palette 1 alone.
  s = loadSprite(data, 2, true, false);
  EXPECT_EQ(image(s, 0, 0), nullptr);
  EXPECT_NE(image(s, 1, 0), nullptr);
  EXPECT_NE(image(s, 1, 8), nullptr);
  EXPECT_EQ(image(s, 1, 1), nullptr);  // a shape has no Image
  EXPECT_NE(s->m_pixelData, nullptr);

  // Once images exist for the chosen palettes, freeData drops the pixels, their offsets and the
  // palettes. The sprite then depends on its images.
  s = loadSprite(data, 3, true, true);
  EXPECT_NE(image(s, 0, 0), nullptr);
  EXPECT_NE(image(s, 1, 8), nullptr);
  EXPECT_EQ(s->m_pixelData, nullptr);
  EXPECT_EQ(s->m_moduleDataOffset, nullptr);
  EXPECT_EQ(s->m_palettes, nullptr);

  openEntries({data});
  // The skip table is indexed by module, and a non-zero byte means no image. It has one element,
  // so module 8 lies past its end and must still be built.
  ByteArray* skip = packtest::byteArrayOf({1});
  s = ASprite::createFromPackEntry(0, 1, 0, 0, true, false, skip);
  EXPECT_EQ(image(s, 0, 0), nullptr);  // skipped
  EXPECT_NE(image(s, 0, 8), nullptr);  // beyond the skip table

  // Here the table lists frames to keep: only modules used by frame 3 get an image, which means
  // module 8 and not module 0.
  IntArray* frames = newIntArray(1);
  (*frames)[0] = 3;
  s = ASprite::createFromPackEntryFrames(0, 1, 0, 0, true, false, frames);
  EXPECT_EQ(image(s, 0, 0), nullptr);
  EXPECT_NE(image(s, 0, 8), nullptr);

  // Palette mode 1 sets the alpha of the visible colours; mode 2 takes it from the last palette.
  s = ASprite::createFromPackEntry(0, 1, 1, 0x40, false, false, nullptr);
  EXPECT_EQ(values(s->palette(0)), (std::vector<jint>{(jint)kKey, 0x40FF0000, 0x4000FF00}));
  // The last palette's colours 0xFF0000FF and 0xFFFFFFFF give alphas 0x00 and 0xFF, so the alpha
  // comes from neither their alpha nor their blue byte. The key colour stays as it was.
  s = ASprite::createFromPackEntry(0, 1, 2, 0, false, false, nullptr);
  EXPECT_EQ(values(s->palette(0)), (std::vector<jint>{(jint)kKey, 0x00FF0000, (jint)0xFF00FF00}));
  EXPECT_TRUE(s->m_hasPartialAlpha);
}

TEST_F(SpriteLoadTest, DamagedEntriesLeaveAnEmptySpriteThatDrawsNothing) {
  // A sound entry with 2 modules, 3 frame modules, 2 frames and 1 animation of 2 frames. The index
  // cases below go just one past these counts; a change to the base must keep them out of range.
  auto base = [] {
    TestSprite t;
    t.flags |= SPRITE_FLAG_RECT_LISTS;
    t.palettes = {{kKey, 0xFFFF0000, 0xFF00FF00}};
    t.modules = {TestModule::image(2, 2, {1, 2, 2, 1}), TestModule::image(3, 1, {1, 1, 1})};
    t.frames = {{{{0, 1, 1, 0}, {1, 0, 4, 0}}, {{0, 0, 4, 4}}}, {{{1, 2, 2, 3}}}};
    t.anims = {{{0, 1, 0, 0, 0}, {1, 1, 2, 2, 1}}};
    return t;
  };
  using Change = std::function<void(TestSprite&)>;
  const std::vector<std::pair<const char*, Change>> corruptions = {
      {"unknown module type", [](TestSprite& t) { t.modules[1].typeByte = 0x42; }},
      {"frame module names a missing module", [](TestSprite& t) { t.frames[1].modules[0][0] = 2; }},
      {"frame beyond the frame modules", [](TestSprite& t) { t.frames[1].first = 3; }},
      {"animation frame names a missing frame", [](TestSprite& t) { t.anims[0][1].frame = 2; }},
      {"animation beyond the animation frames", [](TestSprite& t) { t.lastAnimFirstShift = 1; }},
      {"17 palettes", [](TestSprite& t) { t.palettes.assign(17, t.palettes[0]); }},
      {"palettes longer than the entry", [](TestSprite& t) { t.colourCountByte = 200; }},
      {"undecodable pixel format", [](TestSprite& t) { t.pixelFormat = PIXELS_UNDEFINED; }},
      {"unknown pixel format", [](TestSprite& t) { t.pixelFormat = 0x1234; }},
      {"pixel data too short", [](TestSprite& t) { t.modules[0].pixels = {1, 2, 2}; }},
      {"run stream too short",
       [](TestSprite& t) {
         // Both modules carry the same bytes. A run of 3 fills the 3 x 1 module but leaves the 2 x
         // 2 one a pixel short.
         t.pixelFormat = PIXELS_RUNS_LITERALS;
         t.modules[0].pixels = {0x03, 0x01};
         t.modules[1].pixels = {0x03, 0x01};
       }},
      {"alpha stream too short",
       [](TestSprite& t) {
         // The leading counts 4 and 3 match the modules' pixel counts, while the alpha bytes after
         // them are the same in both, so it is the alpha of the 2 x 2 module that runs out.
         t.pixelFormat = PIXELS_RUNS_ALPHA;
         t.modules[0].pixels = {0x04, 0x01, 254, 3, 0x80};
         t.modules[1].pixels = {0x03, 0x01, 254, 3, 0x80};
       }},
      {"module beyond the pixel buffers",
       [](TestSprite& t) { t.modules[1] = TestModule::image(201, 200, Bytes(40200, 1)); }},
      {"negative data length", [](TestSprite& t) { t.flags &= ~SPRITE_FLAG_LONG_DATA_LENGTH;
                                                    t.modules[1].pixels.assign(40000, 1); }},
  };
  // A refused entry must still give a sprite object, with all counts 0 and a logged reason, so
  // callers can paint it without a null check. The canvas is cleared first so that any changed
  // pixel comes from these three paint calls.
  auto expectEmpty = [&](const Bytes& data, const std::string& what) {
    SCOPED_TRACE(what);
    ASprite* s = nullptr;
    std::string log = logged([&] { s = loadSprite(data, 1, true, false); });
    ASSERT_NE(s, nullptr);
    EXPECT_NE(log.find("ASprite:"), std::string::npos) << log;
    EXPECT_EQ(s->m_moduleCount, 0);
    EXPECT_EQ(s->getFrameCount(), 0);
    EXPECT_EQ(s->getAnimCount(), 0);
    clearCanvas();
    logged([&] {
      s->paintFrame(g(), 0, 10, 10, 0);
      s->paintAFrame(g(), 0, 0, 10, 10, 0);
      s->paintModule(g(), 0, 10, 10, 0);
    });
    EXPECT_TRUE(canvasUntouched());
  };
  for (const auto& [name, change] : corruptions) {
    TestSprite t = base();
    change(t);
    expectEmpty(t.encode(), name);
  }
  // Every cut of a good entry: an empty sprite, except the cut right before the pixel section,
  // which is a sprite without pixels (and draws nothing either).
  const Bytes good = base().encode();
  // Dropping the pixel flag leaves the earlier sections the same length, so the size of this
  // encoding is the offset at which the pixel section of the good entry starts.
  TestSprite noPixels = base();
  noPixels.flags &= ~SPRITE_FLAG_PIXEL_DATA;
  const size_t pixelSection = noPixels.encode().size();
  for (size_t cut = 0; cut < good.size(); ++cut) {
    if (cut == pixelSection) continue;
    expectEmpty(Bytes(good.begin(), good.begin() + cut), "cut at " + std::to_string(cut));
  }
  // The flags still announce pixel data, but the entry ends exactly where it would begin. This is
  // accepted: the frames survive and painting them leaves the canvas alone.
  ASprite* s = loadSprite(Bytes(good.begin(), good.begin() + pixelSection), 1, true, false);
  EXPECT_EQ(s->getFrameCount(), 2);
  s->paintFrame(g(), 0, 10, 10, 0);
  EXPECT_TRUE(canvasUntouched());
}

// ---- the bundled test sprites ----

namespace {

// An RGB565 or ARGB4444 pixel as an Image of the type holds and reads back the colour argb.
uint32_t asImagePixel(uint32_t argb, jint type) {
  // An Image keeps fewer bits per channel than the source colour, so the expected value takes the
  // same round trip before it is compared. In the keyed type a transparent pixel reads back as 0
  // whatever its colour was: 0x00FF00FF gives 0, not the magenta.
  if (type == PIXEL_TYPE_ARGB4444) return pixelToArgb(argbToArgb4444(argb), type);
  if (type == PIXEL_TYPE_RGB565_KEYED && (argb >> 24) == 0) return 0;
  return pixelToArgb(argbToRgb565(argb), type);
}

}  // namespace

class BundledSpriteTest : public BundledGameFixture {};

TEST_F(BundledSpriteTest, TestSpritesDecodeToThePixelsTheContentToolWrote) {
  cGamePacks::openPack(packtest::str("spritetest"));
  const jint entries = getStatics()->s_packEntryCount;
  ASSERT_GE(entries, 9);
  // The last entry of the pack is not a sprite but the expected result: arrays nested by entry,
  // palette and module, each holding a module's pixels as ARGB values. Sprites added to the pack
  // must go before it.
  Object* tree = cGameTypedArrays::readPackEntryArrays(entries - 1);
  ASSERT_NE(tree, nullptr);
  ObjectArray* expected = static_cast<ObjectArray*>(tree);
  ASSERT_EQ(expected->m_length, entries - 1);
  std::set<jint> formats;
  for (jint e = 0; e < entries - 1; ++e) {
    SCOPED_TRACE("entry " + std::to_string(e));
    // Mask 3 builds images for palettes 0 and 1 only, while the loop below wants one for every
    // palette, so a test sprite with a third palette needs a wider mask. The raw data is kept
    // because getModulePixels is compared as well.
    ASprite* s = nullptr;
    std::string log =
        logged([&] { s = ASprite::createFromPackEntry(e, 3, 0, 0, true, false, nullptr); });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(log, "");
    formats.insert((uint16_t)s->m_pixelFormat);
    ObjectArray* byPalette = static_cast<ObjectArray*>((*expected)[e]);
    ASSERT_EQ(byPalette->m_length, s->m_paletteCount);
    jint checked = 0;
    for (jint p = 0; p < s->m_paletteCount; ++p) {
      ObjectArray* byModule = static_cast<ObjectArray*>((*byPalette)[p]);
      ASSERT_EQ(byModule->m_length, s->m_moduleCount);
      for (jint m = 0; m < s->m_moduleCount; ++m) {
        IntArray* want = static_cast<IntArray*>((*byModule)[m]);
        // An empty array means no pixels are expected for this module, so neither its decoding nor
        // its image is checked.
        if (want->m_length == 0) continue;
        // getModulePixels decodes with the current palette, so this must be set before the call.
        s->m_currentPalette = p;
        IntArray* got = s->getModulePixels(m);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(want->m_length, s->moduleWidth(m) * s->moduleHeight(m));
        ObjectArray* images = static_cast<ObjectArray*>((*s->m_moduleImages)[p]);
        auto* image = static_cast<javax_microedition_lcdui_Image*>((*images)[m]);
        ASSERT_NE(image, nullptr);
        IntArray* read = newIntArray(want->m_length);
        image->getRGB(read, 0, s->moduleWidth(m), 0, 0, s->moduleWidth(m), s->moduleHeight(m));
        // The comparison uses this second result, fetched after the new array and the image read;
        // the first one is only checked for null.
        got = s->getModulePixels(m);
        bool partial = false;
        for (jint i = 0; i < want->m_length; ++i) {
          ASSERT_EQ((uint32_t)(*got)[i], (uint32_t)(*want)[i]) << "palette " << p << " module " << m
                                                               << " pixel " << i;
          const uint32_t a = (uint32_t)(*want)[i] >> 24;
          // A single pixel with an alpha such as 0x80 is enough. Alphas of 0 and 255 alone must
          // not lead to an ARGB4444 image.
          partial = partial || (a != 0 && a != 255);
          ASSERT_EQ((uint32_t)(*read)[i], asImagePixel((uint32_t)(*want)[i], image->m_pixelType))
              << "image of palette " << p << " module " << m << " pixel " << i;
        }
        // The Image type follows from the module's own pixels.
        EXPECT_EQ(image->m_pixelType == PIXEL_TYPE_ARGB4444, partial) << "module " << m;
        checked++;
      }
    }
    // Keeps an entry whose expected arrays are all empty from passing without a single comparison.
    EXPECT_GT(checked, 0);
  }
  // Guards the coverage of the pack itself: the test fails if its sprites stop using any of these
  // formats, or start using another.
  EXPECT_EQ(formats,
            (std::set<jint>{PIXELS_1BPP, PIXELS_2BPP, PIXELS_4BPP, PIXELS_8BPP, PIXELS_RUNS,
                            PIXELS_RUNS_LITERALS, PIXELS_PACKED_RUNS, PIXELS_RUNS_ALPHA}));
}
