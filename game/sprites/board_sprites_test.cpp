// The board's bundled sprites read through the game's own sprite loader and painted as the board
// paints them: board_sprites.png in the working folder shows a mock playfield (the field frame,
// a hanging cluster on its hook, a honeycomb of every bubble kind, a look change, pops and wall
// hits) above a sheet of every bubble frame, the big bubbles and the hook in every palette, for
// a person to look at. The tests check what the board relies on: the frames and animations it
// names, the field's ceiling and margins, colours that differ and transparency around bubbles.
#include <gtest/gtest.h>

#include <set>

#include "game/framework/pack_reader.h"
#include "game/sprites/asprite.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/pixel_format.h"
#include "runtime/constants.h"
#include "runtime/resources.h"
#include "game/sprites/testing/sprite_fixture.h"

namespace {

constexpr jint kWidth = 480;
constexpr jint kHeight = 1250;
constexpr jint kBoardPack = 79;
constexpr jint kPlayPack = 87;
constexpr jint kBackdrop = 0x1B2A4A;

class BoardSpritesTest : public BundledGameFixture {
 protected:
  // A sprite from a pack entry, loaded the way the level start loads its slot.
  ASprite* load(jint packConstant, jint entry, jint mask, bool images) {
    cGamePacks::openPack(getConstString(packConstant));
    ASprite* s = ASprite::createFromPackEntry(entry, mask, 0, 0, images, false, nullptr);
    return s;
  }

  void SetUp() override {
    BundledGameFixture::SetUp();
    if (IsSkipped()) return;
    sheet = javax_microedition_lcdui_Image::createImage(kWidth, kHeight);
    ASSERT_NE(sheet, nullptr);
    g = newGraphics(sheet);
    getStatics()->s_drawGraphics = g;
    g->setColor(kBackdrop);
    g->fillRect(0, 0, kWidth, kHeight);
  }

  uint16_t at(jint x, jint y) const {
    return reinterpret_cast<const uint16_t*>(sheet->m_pixels->m_body)[y * (sheet->m_stride / 2) + x];
  }

  javax_microedition_lcdui_Image* sheet = nullptr;
  javax_microedition_lcdui_Graphics* g = nullptr;
};

// Centre of cell (col, row) of a cluster whose anchor is at (ox, oy): 37 px per column, rows
// 33 px up, odd rows half a cell to the right, as the board places its bubbles.
jint cellX(jint ox, jint col, jint row) { return ox + ((row + 2 * col) * 37) / 2; }
jint cellY(jint oy, jint row) { return oy - 33 * row; }

}  // namespace

TEST_F(BoardSpritesTest, TheBubblesHoldEveryFrameAndAnimationTheBoardNames) {
  ASprite* bubbles = load(kBoardPack, 5, 1, true);
  ASSERT_NE(bubbles, nullptr);
  EXPECT_GE(bubbles->getFrameCount(), 63);
  ASSERT_GE(bubbles->getAnimCount(), 36);
  for (jint a = 0; a <= 35; ++a) EXPECT_GE(bubbles->getAFrameCount(a), 1) << "animation " << a;
  for (jint f : {0, 6, 7, 10, 28, 40, 41, 42, 43, 45, 46, 47, 53, 54, 62}) {
    EXPECT_GT(bubbles->getFrameWidth(f), 0) << "frame " << f;
  }
  // A bubble is a cell wide; a big bubble covers its cell and the six around it.
  EXPECT_NEAR(bubbles->getFrameWidth(0), 37, 3);
  EXPECT_NEAR(bubbles->getFrameWidth(47), 110, 6);

  ASprite* overlay = load(kBoardPack, 3, 1, true);
  ASSERT_NE(overlay, nullptr);
  EXPECT_GE(overlay->getAFrameCount(0), 10);
  EXPECT_GE(overlay->getAFrameCount(2), 3);
  EXPECT_GE(overlay->getAFrameCount(4), 10);
  ASprite* pops = load(kBoardPack, 4, 1, true);
  ASprite* walls = load(kBoardPack, 2, 1, true);
  ASprite* hook = load(kBoardPack, 7, 0xFF, false);
  ASSERT_TRUE(pops && walls && hook);
  for (jint a = 0; a < 3; ++a) EXPECT_GE(pops->getAFrameCount(a), 1);
  for (jint a = 0; a < 2; ++a) EXPECT_GE(walls->getAFrameCount(a), 1);
  for (jint a = 0; a < 8; ++a) EXPECT_GE(hook->getAFrameCount(a), 1);
  EXPECT_GE(hook->m_paletteCount, 8);
}

TEST_F(BoardSpritesTest, TheFieldFrameGivesTheCeilingAndTheMargins) {
  ASprite* frame = load(kPlayPack, 3, 1, true);
  ASSERT_NE(frame, nullptr);
  IntArray* r = newIntArray(4);
  frame->getFrameRect(1, 0, r, 0);
  EXPECT_EQ((*r)[3], 40);
  // The side rails are 0 px wide: the walls stand 18 px in from the screen's edges.
  frame->getFrameRect(1, 5, r, 0);
  EXPECT_EQ((*r)[2], 0);
  frame->getFrameRect(1, 6, r, 0);
  EXPECT_EQ((*r)[2], 0);
  frame->getFrameRect(1, 3, r, 0);  // the score's place lies inside the top bar
  EXPECT_GT((*r)[2], 0);
  EXPECT_LE((*r)[1] + (*r)[3], 40);
}

TEST_F(BoardSpritesTest, PaintsTheBoardAsItIsPlayed) {
  ASprite* bubbles = load(kBoardPack, 5, 1, true);
  ASprite* overlay = load(kBoardPack, 3, 1, true);
  ASprite* pops = load(kBoardPack, 4, 1, true);
  ASprite* walls = load(kBoardPack, 2, 1, true);
  ASprite* hook = load(kBoardPack, 7, 0xFF, false);
  ASprite* field = load(kPlayPack, 3, 1, true);
  ASSERT_TRUE(bubbles && overlay && pops && walls && hook && field);

  // The playfield: a dark sky, the hook and a hanging cluster with every kind in it.
  for (jint y = 40; y < 640; y += 8) {
    g->setColor(0x101C38 + ((y / 8) % 2) * 0x020306);
    g->fillRect(0, y, kWidth, 8);
  }
  const jint ox = 92, oy = 190;
  hook->m_currentPalette = 3;
  hook->paintAFrame(g, 2, 0, ox + 2 * 37, oy, 0);
  const jint kinds[5][10] = {
      {0, 1, 2, 3, 4, 5, 6, 0, 1, 2},
      {7, 8, 9, 10, 12, 13, 40, 28, 36, 45},
      {14, 15, 16, 17, 18, 19, 20, 46, 41, 42},
      {21, 22, 23, 24, 25, 26, 27, 37, 38, 43},
      {3, 4, 5, 6, 0, 1, 2, 3, 4, 5},
  };
  for (jint row = 0; row < 5; ++row) {
    for (jint col = 0; col < 10; ++col) {
      // rows go down from the anchor's row: negative rows, shifted back to keep a straight edge
      const jint r = -row;
      const jint c = col + (row + 1) / 2;
      bubbles->paintFrame(g, kinds[row][col], cellX(ox, c, r), cellY(oy, r), 0);
    }
  }
  bubbles->paintFrame(g, 62, cellX(ox, 2, 0), cellY(oy, 0), 0);
  // A look change half way, a pop, a special pop, a puff, a wall hit and a big bubble.
  overlay->paintAFrame(g, 0, 5, cellX(ox, 4, 0), cellY(oy, 0), 0);
  overlay->paintAFrame(g, 2, 1, cellX(ox, 6, 0), cellY(oy, 0), 0);
  pops->paintAFrame(g, 0, 1, 120, 420, 0);
  pops->paintAFrame(g, 1, 2, 200, 420, 0);
  pops->paintAFrame(g, 2, 3, 280, 420, 0);
  walls->paintAFrame(g, 0, 0, 0, 470, 0);
  walls->paintAFrame(g, 1, 0, 24, 452, 0);
  walls->paintAFrame(g, 0, 1, kWidth, 470, 0);
  bubbles->paintFrame(g, 49, 380, 520, 0);
  bubbles->paintAFrame(g, 32, 0, 240, 560, 0);
  bubbles->paintAFrame(g, 34, 0, 300, 560, 0);
  field->paintFrame(g, 1, 0, 0, 0);

  // The catalogue: frames 0..46 and 55..62 in rows of 12, the big bubbles 47..54, then the hook
  // in each of its palettes.
  const jint top = 672;
  jint n = 0;
  for (jint f = 0; f < 63; ++f) {
    if (f >= 47 && f <= 54) continue;
    bubbles->paintFrame(g, f, 22 + (n % 12) * 39, top + (n / 12) * 44, 0);
    ++n;
  }
  jint y = top + 5 * 44 + 38;
  for (jint f = 47; f <= 54; ++f) {
    bubbles->paintFrame(g, f, 60 + ((f - 47) % 4) * 120, y + ((f - 47) / 4) * 116, 0);
  }
  y += 2 * 116 - 20;
  g->setClip(0, y - 16, kWidth, kHeight - y + 16);  // the ropes reach far above the screen
  for (jint p = 0; p < 16; ++p) {
    hook->m_currentPalette = p;
    hook->paintAFrame(g, p % 4, 0, 16 + p * 29, y + 100, 0);
  }

  const auto* pixels = reinterpret_cast<const uint16_t*>(sheet->m_pixels->m_body);
  ASSERT_TRUE(writeRgb565Png("board_sprites.png", pixels, kWidth, kHeight, sheet->m_stride / 2));

  // The seven colours differ where their marks leave the bubble bare; outside a bubble's circle
  // the backdrop shows through.
  std::set<uint16_t> colours;
  for (jint k = 0; k < 7; ++k) colours.insert(at(22 + k * 39 - 9, top + 8));
  EXPECT_EQ(colours.size(), 7u);
  EXPECT_EQ(at(22 - 18, top - 18), argbToRgb565(0xFF000000 | kBackdrop));
  // The hook's gem takes the palette's tint: palettes 1 (blue) and 3 (yellow) differ there.
  EXPECT_NE(at(16 + 29, y + 100 - 80), at(16 + 3 * 29, y + 100 - 80));
}
