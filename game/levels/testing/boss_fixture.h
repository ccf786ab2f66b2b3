// Test support for the bosses: the board fixture with a boss sprite in every boss slot whose 32
// animations each show one frame for 80 ms (so a once-played animation ends on the third frame
// of 40 ms and its end event is queued), with rectangle 0 a 40 x 40 box above the origin; the
// bubble sprite, the projectile sprite, three HUD markers shown by a stand-in for the HUD's
// marker hook, and the board's boss hooks.
#pragma once

#include "game/board/testing/board_fixture.h"
#include "game/levels/boss.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"

#include <algorithm>
#include <cmath>

class BossFixture : public BoardFixture {
 protected:
  static constexpr jint kBossAnims = 32;

  void SetUp() override {
    BoardFixture::SetUp();
    StaticClass* s = getStatics();
    loadBoardSprites();
    ASprite* boss = loadSprite(bossSprite().encode(), 3);
    for (jint slot : {SPRITE_BOSS_THROWER, SPRITE_BOSS_THROWER_ALT, SPRITE_BOSS_WALKER,
                      SPRITE_BOSS_JUMPER, SPRITE_BOSS_ORBITER, 48}) {
      (*s->s_sprites)[slot] = boss;
    }
    s->s_bubbleSprite = cGameSprites::spriteAt(SPRITE_BUBBLES);
    s->s_hudMarkers = newObjectArray(0, 3);
    for (jint k = 0; k < 3; ++k) {
      (*getStatics()->s_hudMarkers)[k] = cActor::spawnAnim(boss, 0, 100 + 20 * k, 20, 0, 10,
                                                           ACTOR_STATE_LOOP, 3, 0);
    }
    s = getStatics();
    s->s_levelScript = 3;
    s->s_rowScrollSpeed = 256;
    s->s_cellWalkSpeed = 512;
    s->s_bossType1LineSpeed2 = 1024;
    s->s_bossType1LineSpeed3 = 256;
    s->s_bossType1LineSpeed4 = 128;
    s->s_trackStepLength = 28416;
    s->s_colourMask = 0x7F;
    // The HUD's markers as the screens show them: marker k while n >= 3 - k.
    BoardHooks hooks = boardHooks();
    hooks.showHudMarkers = [](jint n) {
      ObjectArray* markers = getStatics()->s_hudMarkers;
      for (jint k = 0; markers && k < markers->m_length; ++k) {
        cActor::setVisible(static_cast<cActor*>((*markers)[k]), n >= 3 - k);
      }
    };
    setBoardHooks(hooks);
    cGameBosses::installBoardHooks();
  }
  void TearDown() override {
    cGameBosses::endBossMode();
    setBoardHooks({});
    BoardFixture::TearDown();
  }

  static spritetest::TestSprite bossSprite() {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    t.flags |= SPRITE_FLAG_RECT_LISTS;
    t.flags &= ~SPRITE_FLAG_PIXEL_DATA;
    t.modules = {TestModule::shape(0xFE, 0xFFC08040, 40, 40)};
    t.frames = {spritetest::TestFrame({{0, -20, -40, 0}}, {{-20, -40, 40, 40}})};
    for (int a = 0; a < kBossAnims; ++a) t.anims.push_back({{0, 2, 0, 0, 0}});
    return t;
  }

  // One frame of play with the boss's update after the board's.
  static void bossFrame() {
    frame();
    cGameBosses::updateBoss();
  }
  // Frames until the boss is in state (at most n); true when it got there.
  static bool bossFramesUntil(jint state, int n = 400) {
    for (int i = 0; i < n && getStatics()->s_bossState != state; ++i) bossFrame();
    return getStatics()->s_bossState == state;
  }
  static jint state() { return getStatics()->s_bossState; }
  static jint hitPoints() { return getStatics()->s_bossHitPoints; }
  static cActor* boss() { return getStatics()->s_bossActor; }
  static jint bossAnim() { return boss() && boss()->m_player ? boss()->m_player->m_anim : -1; }
  static int visibleMarkers() {
    int n = 0;
    for (jint k = 0; k < 3; ++k) {
      cActor* m = static_cast<cActor*>((*getStatics()->s_hudMarkers)[k]);
      n += m && !(m->m_flags & ACTOR_FLAG_HIDDEN);
    }
    return n;
  }
  // Hits the boss as a shot does: the shot's boss test with a shot on the boss.
  static void hitWithShot() {
    cActor* a = boss();
    ASSERT_NE(a, nullptr);
    Bubble* shot = shoot(0, a->m_x, a->m_y - 20, 0, -800);
    ASSERT_NE(shot, nullptr);
    cGameBoard::hitBossWithShot(shot);
  }
  // Every cell of a hexagon of the radius around (0, 0) of cluster i, of kind (the colour of
  // the cell's ring when kind is -1).
  static void fillHexagon(jint i, jint radius, jint kind = -1) {
    for (jint col = -radius; col <= radius; ++col) {
      for (jint row = -radius; row <= radius; ++row) {
        const jint z = -col - row;
        if (z < -radius || z > radius) continue;
        const jint ring = std::max({std::abs(col), std::abs(row), std::abs(z)});
        place(i, col, row, kind >= 0 ? kind : ring % 7);
      }
    }
  }
};
