// Test support for pictures of the board on the bundled sprites: the bundled data.bar started,
// the pixel effects and the actor pool made, the game tables loaded, 40 ms frames, a 480 x 640
// play area with its walls, play phase 9, an empty sprite table, and a loader for one sprite of
// the open pack into its slot.
#pragma once

#include "game/board/board.h"
#include "game/framework/game_data.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/pixel_effects.h"
#include "game/sprites/testing/sprite_fixture.h"

class BundledBoardFixture : public BundledGameFixture {
 protected:
  void SetUp() override {
    BundledGameFixture::SetUp();
    if (IsSkipped()) return;
    StaticClass* s = getStatics();
    cGamePixelEffects::initPixelEffects();
    cActor::createPool();
    cGameData::loadGameTables();
    s->s_frameMs = 40;
    s->s_screenWidth = 480;
    s->s_screenHeight = 640;
    s->s_fieldLeftX = 18 << 16;
    s->s_fieldRightX = 462 << 16;
    s->s_playPhase = PLAY_PHASE_PLAYING;
    s->s_levelScript = 1;
    s->s_sprites = newObjectArray(0, 63);
  }
  // Entry of the open pack into sprite slot, with the palettes of mask (images built or not).
  static void load(jint slot, jint entry, jint mask, bool images) {
    (*getStatics()->s_sprites)[slot] =
        ASprite::createFromPackEntry(entry, mask, 0, 0, images, 1, nullptr);
  }
};
