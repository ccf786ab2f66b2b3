// Test support for the moving clusters: the board fixture with 40 ms frames, the level
// parameters at the level format's defaults, the square-root table, a 40 px ceiling, and a figure
// sprite whose animations 0..22 each show one frame with four known rectangles (the rectangles of
// animation a are moved a px right, so a test can tell the animations apart by them).
#pragma once

#include <cmath>

#include "game/board/board.h"
#include "game/board/testing/board_fixture.h"
#include "game/sprites/game_sprites.h"

class BunchFixture : public BoardFixture {
 protected:
  // Rectangles of every frame of the figure sprite (x, y, w, h relative to the actor).
  static constexpr int kRects[4][4] = {{-100, 20, 4, 4}, {-30, -60, 40, 40}, {-30, -20, 40, 40},
                                       {-10, 20, 20, 10}};

  void SetUp() override {
    BoardFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_frameMs = 40;
    s->s_ceilingY = 40;
    s->s_levelType = 0;
    s->s_bossType = -1;
    cGameBoard::computeFieldLines();
    s->s_levelParams = newIntArray(13);
    const jint defaults[13] = {4, 8000, 15000, 0, 0, 8, 7, 8000, 500, 6000, 1500, 1000, 12000};
    for (jint k = 0; k < 13; ++k) (*s->s_levelParams)[k] = defaults[k];
    s->s_sqrtTable = newIntArray(256);
    for (jint i = 0; i < 256; ++i) (*s->s_sqrtTable)[i] = (jint)std::lround(16 * std::sqrt((double)i));
  }

  static spritetest::TestSprite figureSprite() {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    t.flags |= SPRITE_FLAG_RECT_LISTS;
    t.palettes = {{0x00FF00FF, 0xFF808080}};
    t.modules = {TestModule::image(4, 4, spritetest::Bytes(16, 1))};
    for (int a = 0; a < 23; ++a) {
      spritetest::TestFrame f({{0, 0, 0, 0}});
      for (const auto& r : kRects) f.rects.push_back({r[0] + a, r[1], r[2], r[3]});
      t.frames.push_back(f);
      t.anims.push_back({{a, 2, 0, 0, 0}});
    }
    return t;
  }
  void setSprite(jint slot, ASprite* sp) { (*getStatics()->s_sprites)[slot] = sp; }
  static void levelParam(jint k, jint v) { (*getStatics()->s_levelParams)[k] = v; }
  static cGame_CBubbleBunch* bunch(jint i) { return cGameBoard::bunch(i); }
  // One field update of the clusters only: the bubbles follow their cells, the boxes are
  // measured, the clusters move.
  static void step(jint frameMs = 40) {
    StaticClass* s = getStatics();
    s->s_frameMs = frameMs;
    for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->m_bunch >= 0) b->updateCellPosition();
    }
    cGameBoard::computeBunchBounds();
    cGameBoard::updateBunches();
  }
};
