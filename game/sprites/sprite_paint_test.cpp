// Tests of sprite painting: the eight transforms on both drawing paths, frame modules and
// animation frames placed and composed under the paint flags, shapes, measuring, frame
// rectangles, tiling, and indices the sprite does not have.
#include <gtest/gtest.h>

#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "game/sprites/testing/sprite_fixture.h"

using namespace spritetest;
using packtest::logged;
using Rows = std::vector<std::string>;

namespace {

constexpr uint32_t kKey = 0x00FF00FF;
const std::vector<std::pair<char, uint32_t>> kLegend = {
    {'A', 0xFFF80000}, {'B', 0xFF00FC00}, {'C', 0xFF0000F8},
    {'D', 0xFFF8FC00}, {'E', 0xFF00FCF8}, {'F', 0xFFF800F8}, {'#', 0xFFFFFFFF}};

// The 3 x 2 picture ABC / DEF under each transform.
const Rows kTransformed[8] = {
    {"ABC", "DEF"}, {"CBA", "FED"}, {"DEF", "ABC"}, {"FED", "CBA"},
    {"DA", "EB", "FC"}, {"FC", "EB", "DA"}, {"AD", "BE", "CF"}, {"CF", "BE", "AD"}};

// Module 0: the picture; module 1: a white rectangle outline 10 x 6; module 2: a white arc in
// a 12 x 6 box; module 3: a white filled triangle; module 4: a white filled rectangle 4 x 2.
TestSprite pictureSprite() {
  TestSprite t;
  t.palettes = {{kKey, 0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFFF8FC00, 0xFF00FCF8, 0xFFF800F8}};
  t.modules = {TestModule::image(3, 2, {1, 2, 3, 4, 5, 6}),
               TestModule::shape(0xFF, 0xFFFFFFFF, 10, 6),
               TestModule::shape(0xFC, 0xFFFFFFFF, 12, 6, {0, 180}),
               TestModule::shape(0xF9, 0xFFFFFFFF, 0, 0, {4, 0, 0, 4}),
               TestModule::shape(0xFE, 0xFFFFFFFF, 4, 2)};
  return t;
}

}  // namespace

class SpritePaintTest : public SpriteFixture {
 protected:
  // The picture sprite with the given frames and animations, with Images or without.
  ASprite* sprite(bool images, std::vector<TestFrame> frames = {{{{0, 0, 0, 0}}}},
                  std::vector<std::vector<TestAFrame>> anims = {}) {
    TestSprite t = pictureSprite();
    t.frames = std::move(frames);
    t.anims = std::move(anims);
    return loadSprite(t.encode(), 1, images, false);
  }
  using SpriteFixture::at;
  Rows at(jint x, jint y, const Rows& like) {
    return picture(x, y, (jint)like[0].size(), (jint)like.size(), kLegend);
  }
};

TEST_F(SpritePaintTest, ModulesUnderEveryTransformOnBothPaths) {
  for (bool images : {true, false}) {
    ASprite* s = sprite(images);
    for (jint flags = 0; flags < 8; ++flags) {
      SCOPED_TRACE(::testing::Message() << (images ? "Image" : "decoded") << " flags " << flags);
      clearCanvas();
      s->paintModule(g(), 0, 10, 10, flags);
      EXPECT_EQ(at(10, 10, kTransformed[flags]), kTransformed[flags]);
      // Nothing beyond the transformed size.
      EXPECT_EQ(picture(9, 9, 5, 5, kLegend)[0], ".....");
      EXPECT_EQ(picture(9, 14, 5, 1, kLegend)[0], ".....");
    }
  }
}

TEST_F(SpritePaintTest, FrameModulesFollowThePaintFlags) {
  struct Case {
    const char* name;
    std::array<int, 4> frameModule;  // module 0 at x, y with flags
    jint paintFlags;
    jint x, y;        // where the picture lands, relative to the frame origin
    jint drawnFlags;  // the transform it is drawn with
  };
  const Case cases[] = {
      {"mirrored frame", {0, 10, 0, 0}, 1, -13, 0, 1},
      {"mirrored frame, turned module", {0, 5, 7, 4}, 1, -7, 7, 6},
      {"turned frame", {0, 5, 7, 0}, 4, -9, 5, 4},
      {"turned frame, mirrored module", {0, 0, 0, 1}, 4, -2, 0, 5},
      {"flipped frame", {0, 1, 2, 0}, 2, 1, -4, 2},
      {"half-turned frame", {0, 1, 2, 0}, 3, -4, -4, 3},
      {"unchanged", {0, 4, -3, 7}, 0, 4, -3, 7},
  };
  for (bool images : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (images ? " (Image)" : " (decoded)"));
      ASprite* s = sprite(images, {{{c.frameModule}}});
      clearCanvas();
      s->paintFrame(g(), 0, 40, 30, c.paintFlags);
      EXPECT_EQ(at(40 + c.x, 30 + c.y, kTransformed[c.drawnFlags]), kTransformed[c.drawnFlags]);
      IntArray* box = newIntArray(4);
      s->measureFrame(box, 0, 0, 0, c.paintFlags);
      const Rows& p = kTransformed[c.drawnFlags];
      EXPECT_EQ((*box)[0], c.x);
      EXPECT_EQ((*box)[1], c.y);
      EXPECT_EQ((*box)[2], c.x + (jint)p[0].size());
      EXPECT_EQ((*box)[3], c.y + (jint)p.size());
      EXPECT_EQ(getStatics()->s_computeBoundsMode, 0);
    }
  }
}

TEST_F(SpritePaintTest, AnimationFramesPlaceTheirFrames) {
  ASprite* s = sprite(false, {{{{0, 0, 0, 0}}}, {{{0, 2, 1, 0}}}},
                      {{{0, 1, 5, 7, 0}, {1, 1, -3, 0, 1}}});
  EXPECT_EQ(s->getAFrameCount(0), 2);
  struct Case {
    jint aframe, paintFlags, x, y, drawnFlags;
  };
  // An animation frame's offset is only negated by a mirror; the frame module moves by its size.
  for (const Case& c : {Case{0, 0, 5, 7, 0}, Case{0, 3, -8, -9, 3}, Case{0, 4, -9, 5, 4},
                        Case{1, 0, -8, 1, 1}, Case{1, 1, 5, 1, 0}}) {
    SCOPED_TRACE(::testing::Message()
                 << "animation frame " << c.aframe << " flags " << c.paintFlags);
    clearCanvas();
    s->paintAFrame(g(), 0, c.aframe, 40, 30, c.paintFlags);
    EXPECT_EQ(at(40 + c.x, 30 + c.y, kTransformed[c.drawnFlags]), kTransformed[c.drawnFlags]);
    IntArray* box = newIntArray(4);
    s->getAFrameBounds(box, 0, c.aframe, 0, 0, c.paintFlags);
    EXPECT_EQ((*box)[0], c.x);
    EXPECT_EQ((*box)[1], c.y);
  }
}

TEST_F(SpritePaintTest, ShapesIgnoreTransformsButRectanglesTurn) {
  ASprite* s = sprite(false);
  s->paintModule(g(), 1, 0, 0, 4);  // 10 x 6 outline turned: 6 wide, 10 high (w + 1, h + 1)
  EXPECT_EQ(picture(0, 0, 8, 1, kLegend)[0], "#######.");
  EXPECT_EQ(picture(0, 10, 8, 1, kLegend)[0], "#######.");
  EXPECT_EQ(picture(0, 11, 8, 1, kLegend)[0], "........");
  clearCanvas();
  s->paintModule(g(), 2, 0, 0, 0);
  const Rows arc = picture(0, 0, 14, 8, kLegend);
  clearCanvas();
  s->paintModule(g(), 2, 0, 0, 4);
  EXPECT_EQ(picture(0, 0, 14, 8, kLegend), arc);  // arcs keep their box
  EXPECT_NE(arc, Rows(8, std::string(14, '.')));
  clearCanvas();
  s->paintModule(g(), 3, 2, 2, 5);
  EXPECT_EQ(at(2, 2), argbToRgb565(0xFFFFFFFF));
  EXPECT_EQ(at(5, 5), kBackground);  // outside the triangle (2, 2), (6, 2), (2, 6)
  clearCanvas();
  s->paintModule(g(), 4, 1, 1, 0);
  EXPECT_EQ(picture(0, 0, 6, 4, kLegend), (Rows{"......", ".####.", ".####.", "......"}));
}

TEST_F(SpritePaintTest, FrameRectangles) {
  TestSprite t = pictureSprite();
  t.flags |= SPRITE_FLAG_RECT_LISTS;
  t.frames = {{{{0, 0, 0, 0}}, {{1, 2, 3, 4}, {-5, 6, 7, 8}}}, {{}, {}}};
  t.anims = {{{0, 1, 10, 20, 1}}};
  ASprite* s = loadSprite(t.encode());
  IntArray* out = newIntArray(4);
  auto rect = [&] { return std::vector<jint>{(*out)[0], (*out)[1], (*out)[2], (*out)[3]}; };
  s->getFrameRect(0, 1, out, 0);
  EXPECT_EQ(rect(), (std::vector<jint>{-5, 6, 7, 8}));
  s->getFrameRect(0, 0, out, 3);
  EXPECT_EQ(rect(), (std::vector<jint>{-4, -6, 3, 4}));
  s->getFrameRect(0, 2, out, 0);  // one past the frame's rectangles
  EXPECT_EQ(rect(), (std::vector<jint>{0, 0, 0, 0}));
  s->getFrameRect(0, 0, out, 0);
  s->getFrameRect(1, 0, out, 0);  // a frame without rectangles
  EXPECT_EQ(rect(), (std::vector<jint>{0, 0, 0, 0}));
  s->getAFrameRect(0, 0, 0, out, 0, true);  // the animation frame mirrors, then its offset adds
  EXPECT_EQ(rect(), (std::vector<jint>{6, 22, 3, 4}));
  s->getAFrameRect(0, 0, 0, out, 1, false);  // mirrored twice
  EXPECT_EQ(rect(), (std::vector<jint>{1, 2, 3, 4}));

  ASprite* plain = sprite(false);
  (*out)[0] = 99;
  plain->getFrameRect(0, 0, out, 0);  // no rectangle lists: out untouched
  EXPECT_EQ((*out)[0], 99);

  // Layout positions: rectangle i + 8 of frame 0 of the sprite in table slot 13.
  TestFrame withRects({{0, 0, 0, 0}});
  for (int i = 0; i < 10; ++i) withRects.rects.push_back({i * 10, i * 5 + 1, 4, 4});
  t.frames = {withRects};
  t.anims = {};
  getStatics()->s_sprites = newObjectArray(0, 63);
  EXPECT_EQ(cGameSprites::getLayoutRectX(1), 0);  // no layout sprite yet
  ASprite* layout = loadSprite(t.encode());
  (*getStatics()->s_sprites)[kLayoutSprite] = layout;
  EXPECT_EQ(cGameSprites::getLayoutRectX(1), 90);
  EXPECT_EQ(cGameSprites::getLayoutRectY(1), 46);
  EXPECT_EQ(cGameSprites::getLayoutRectX(2), 0);  // beyond the frame's rectangles
}

TEST_F(SpritePaintTest, TilingRepeatsAFrameAlongABand) {
  newCanvas(60, 200);
  TestSprite t = pictureSprite();
  t.frames = {{{{4, 0, 0, 0}}, {}, {0, 0, 30, 50}}, {{{4, 0, 0, 0}}, {}, {0, 0, 30, 0}}};
  ASprite* s = loadSprite(t.encode());
  s->tileFrameVertical(0, 0, 10, 150, 25);  // tiles at -15, 35, 85, 135
  std::vector<jint> rows;
  for (jint y = 0; y < 200; ++y) {
    if (at(0, y) != kBackground) rows.push_back(y);
  }
  EXPECT_EQ(rows, (std::vector<jint>{35, 36, 85, 86, 135, 136}));
  EXPECT_EQ(g()->getClipHeight(), 200);  // the clip is the screen again
  clearCanvas();
  s->tileFrameHorizontal(0, 5, 0, 58, 0);  // tiles at 5, 35
  std::vector<jint> columns;
  for (jint x = 0; x < 60; ++x) {
    if (at(x, 0) != kBackground) columns.push_back(x);
  }
  EXPECT_EQ(columns, (std::vector<jint>{5, 6, 7, 8, 35, 36, 37, 38}));
  clearCanvas();
  s->tileFrameVertical(1, 0, 0, 199, 0);  // no height: nothing, and no endless loop
  EXPECT_TRUE(canvasUntouched());
}

TEST_F(SpritePaintTest, ScaleEffectScalesFrameModuleOffsets) {
  cGamePixelEffects::initPixelEffects();
  ASprite* s = sprite(false, {{{{0, 7, -7, 0}}}});
  cGamePixelEffects::setPixelEffect(PIXEL_EFFECT_SCALE, false);
  ObjectArray* params = getStatics()->s_pixelEffectParams;
  (*static_cast<IntArray*>((*params)[PIXEL_EFFECT_SCALE]))[1] = 50;
  IntArray* box = newIntArray(4);
  s->measureFrame(box, 0, 0, 0, 0);
  EXPECT_EQ((*box)[0], 3);
  EXPECT_EQ((*box)[1], -3);
}

TEST_F(SpritePaintTest, IndicesTheSpriteLacksDrawNothing) {
  ASprite* s = sprite(true, {{{{0, 0, 0, 0}}}}, {{{0, 1, 0, 0, 0}}});
  std::string log = logged([&] {
    s->paintModule(g(), 5, 1, 1, 0);
    s->paintModule(g(), -1, 1, 1, 0);
    s->paintFrame(g(), 1, 1, 1, 0);
    s->paintFrameModule(g(), 0, 1, 1, 1, 0);
    s->paintAFrame(g(), 1, 0, 1, 1, 0);
    s->paintAFrame(g(), 0, 1, 1, 1, 0);
  });
  EXPECT_TRUE(canvasUntouched());
  EXPECT_NE(log.find("ASprite: paint of module 5"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite: paint of animation frame 1"), std::string::npos) << log;
  // The pixel-block transform refuses blocks larger than the buffers.
  EXPECT_EQ(ASprite::transformPixels(ASprite::decodeBuffer(), 201, 200, 1), nullptr);
  EXPECT_EQ(ASprite::transformPixels(ASprite::decodeBuffer(), 201, 200, 8),
            ASprite::decodeBuffer());
}
