// The bundled decorations of the moving clusters on the real sprites: a pair of scales with its
// chains and beam, a ring with its wreath and slots, growing rings on their vine, a pendulum and
// a rope, the carrying figure holding its cluster and the sign-row figure with its sign, moved a
// few frames by their own rules and painted as play paints them. bunch_decor.png in the working
// folder is for a person to look at.
#include <gtest/gtest.h>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_data.h"
#include "game/framework/pack_reader.h"
#include "game/framework/typed_array.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "game/board/testing/bundled_board_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/constants.h"
#include "runtime/resources.h"

namespace {

constexpr jint kBoardPack = 79;
constexpr jint kDecorPack = 95;
constexpr jint kBackdrop = 0x1B2A4A;

class BunchPictureTest : public BundledBoardFixture {
 protected:
  void SetUp() override {
    BundledBoardFixture::SetUp();
    if (IsSkipped()) return;
    StaticClass* s = getStatics();
    s->s_ceilingY = 40;
    s->s_deadLineY = 504;
    s->s_bossType = -1;
    s->s_colourMask = 0x7F;
    s->s_levelParams = newIntArray(13);
    (*s->s_levelParams)[0] = 4;
    cGamePacks::openPack(getConstString(kMathPackConstant));
    s->s_cosTable = static_cast<IntArray*>(cGameTypedArrays::readPackEntryArrays(0));
    s->s_sqrtTable = static_cast<IntArray*>(cGameTypedArrays::readPackEntryArrays(1));
    cGamePacks::closeResourceStream();
    cGamePacks::openPack(getConstString(kBoardPack));
    load(SPRITE_BUBBLES, 5, 1, true);
    cGamePacks::closeResourceStream();
    cGamePacks::openPack(getConstString(kDecorPack));
    const jint slots[7] = {26, 41, 42, 43, 44, 51, 45};
    for (jint k = 0; k < 7; ++k) {
      load(slots[k], k, k == 2 ? 0xFF : 1, k != 2);  // the ring slots: every palette, no images
    }
    cGamePacks::closeResourceStream();
    s->s_bubblePaintSprite = cGameSprites::spriteAt(SPRITE_BUBBLES);
    cGameBoard::createBubblePool();
    cGameBoard::createBunches();
    cGameBoard::computeFieldLines();
  }
  static void make(jint i, jint x, jint y, jint type, std::initializer_list<std::array<jint, 3>> cells,
                   jint variant = 0) {
    cGameBoard::setBunchOrigin(i, x << 16, y << 16);
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    c->m_type = type;
    c->m_variant = variant;
    for (const auto& cell : cells) {
      Bubble* b = cGameBoard::createBubbleAt(cell[2], i, cell[0], cell[1], 0);
      ASSERT_NE(b, nullptr);
    }
  }
};

TEST_F(BunchPictureTest, TheClusterDecorationsPaintOnTheirClusters) {
  StaticClass* s = getStatics();
  for (jint slot : {26, 41, 42, 43, 44, 45, 51}) {
    SCOPED_TRACE(slot);
    ASSERT_NE(cGameSprites::spriteAt(slot), nullptr);
  }
  EXPECT_GE(cGameSprites::spriteAt(42)->m_paletteCount, 8);
  EXPECT_GT(s->s_scalesTopLimit, 40 << 16);

  cGameBoard::bunch(0)->m_partner = 1;
  cGameBoard::bunch(1)->m_partner = 0;
  make(0, 80, 200, 1, {{0, 0, 0}, {1, 0, 0}, {0, -1, 1}});
  make(1, 200, 200, 1, {{0, 0, 2}, {1, 0, 2}});
  make(2, 360, 150, 2, {{0, 0, 3}});
  make(3, 100, 330, 9, {{0, 0, 4}, {1, 0, 4}});
  make(4, 380, 300, 11, {{0, 0, 5}, {-1, 0, 5}});
  make(5, 240, 420, 3, {{0, 0, 6}});
  make(6, 240, 360, 5, {{0, 0, 1}, {1, 0, 1}, {-1, 0, 2}}, 2);
  make(7, 330, 430, 7, {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}, 1);
  cGameBoard::bunch(7)->m_period = 20000;
  cGameBoard::bunch(6)->m_param = 3;  // the carrying figure holds a caught bubble
  for (int i = 0; i < 60; ++i) {
    cActor::updateAll();
    cGameBoard::updateField();
  }
  // The carried cluster hangs in the figure's hand on the left, the vine's cluster where the
  // level put it, the ring's anchor on its wreath.
  cGame_CBubbleBunch* carried = cGameBoard::bunch(6);
  EXPECT_EQ(carried->m_actor->m_x, -40);
  EXPECT_GT(carried->m_x, 60 << 16);
  EXPECT_EQ(cGameBoard::bunch(5)->m_y, 420 << 16);
  EXPECT_EQ(cGameBoard::bunch(2)->m_x, 360 << 16);
  EXPECT_EQ(cGameBoard::bunch(2)->m_count, 7);
  // One ring bubble taken out: its slot shows the empty look, the other five stay filled.
  cGameBoard::bunch(2)->m_anchor->neighbour(1)->detachFromBunch();
  EXPECT_EQ(cGameBoard::bunch(2)->extraActor(1)->m_palette, 0);
  for (int i = 0; i < 8; ++i) {  // the bubble falls away from its slot
    cActor::updateAll();
    cGameBoard::updateField();
  }
  EXPECT_EQ(cGameBoard::bunch(2)->extraActor(1)->m_player->m_anim, 1);

  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(480, 640);
  ASSERT_NE(image, nullptr);
  javax_microedition_lcdui_Graphics* g = newGraphics(image);
  s->s_drawGraphics = g;
  g->setColor(kBackdrop);
  g->fillRect(0, 0, 480, 640);
  cGameBoard::paintBunchDecorations(5);
  cActor::paintList(5);
  cGameBoard::paintBubbles();
  cGameBoard::paintBunchDecorations(1);
  cActor::paintList(1);
  const uint16_t* px = reinterpret_cast<const uint16_t*>(image->m_pixels->m_body);
  const jint pitch = image->m_stride / 2;
  const uint16_t backdrop = px[5 * pitch + 5];
  // The chain above the left pan, the pendulum's rope, the ring's wreath.
  const jint pan = cGameBoard::bunch(0)->m_y >> 16;
  EXPECT_NE(px[(pan - 40) * pitch + 80], backdrop);
  cGame_CBubbleBunch* p = cGameBoard::bunch(3);
  const jint midX = ((p->m_x >> 16) + p->m_actor->m_x) / 2, midY = ((p->m_y >> 16) + 40) / 2;
  bool rope = false;
  for (jint dx = -3; dx <= 3; ++dx) rope |= px[midY * pitch + midX + dx] != backdrop;
  EXPECT_TRUE(rope);
  EXPECT_NE(px[(150 - 60) * pitch + 360], backdrop);
  EXPECT_TRUE(writeRgb565Png("bunch_decor.png", px, 480, 640, pitch));
}

}  // namespace
