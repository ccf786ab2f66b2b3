// Test support for the board: the actor fixture's runtime with the math tables, a 480 x 640 play
// area with its walls and dead line, the pool and the clusters made, play phase 9, and a bubble
// sprite (slot 25) whose frames are filled circles of distinct colours, so that a painted board
// can be read pixel by pixel and written to a PNG.
#pragma once

#include <cmath>
#include <vector>

#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/testing/actor_fixture.h"
#include "runtime/random.h"

class BoardFixture : public ActorFixture {
 public:
  static constexpr jint kLeftWall = 18;
  static constexpr jint kRightWall = 462;
  static constexpr jint kDeadLine = 504;

 protected:
  // The colours of frames 0..6 (kinds 0..6), the holder frame and the hidden frame.
  static constexpr uint32_t kColours[7] = {0xFFE02020, 0xFF2060F0, 0xFF20C040, 0xFFF0D020,
                                           0xFFA040E0, 0xFFF08020, 0xFF20D0D0};
  static constexpr uint32_t kHolderColour = 0xFF808080;
  static constexpr uint32_t kHiddenColour = 0xFF404040;
  static constexpr uint32_t kSpecialColour = 0xFFF0F0F0;

  void SetUp() override {
    ActorFixture::SetUp();
    StaticClass* s = getStatics();
    loadMathTables();
    s->s_screenWidth = 480;
    s->s_screenHeight = 640;
    s->s_fieldLeftX = kLeftWall << 16;
    s->s_fieldRightX = kRightWall << 16;
    s->s_deadLineY = kDeadLine;
    s->s_playPhase = PLAY_PHASE_PLAYING;
    s->s_levelScript = 1;
    s->s_shotSpeed = SHOT_SPEED;
    s->s_lastBubbleKind = -1;
    s->s_sprites = newObjectArray(0, 63);
    cGameMath::seedRandom(7);
    cGameBoard::createBubblePool();
    cGameBoard::createBunches();
    cGameBoard::computeFieldLines();
  }

  static void loadMathTables() {
    StaticClass* s = getStatics();
    s->s_sinTable1024 = newIntArray(256);
    s->s_atanTable1024 = newByteArray(256);
    s->s_cosTable = newIntArray(65);
    for (jint i = 0; i < 256; ++i) {
      (*s->s_sinTable1024)[i] = (jint)std::lround(65536.0 * std::sin(2 * M_PI * i / 1024));
      (*s->s_atanTable1024)[i] = (jbyte)std::lround(std::atan(i / 255.0) * 1024 / (2 * M_PI));
    }
    for (jint i = 0; i <= 64; ++i) {
      (*s->s_cosTable)[i] = (jint)std::lround(256 * std::cos(2 * M_PI * i / 256));
    }
  }

  // Frames 0..62: a 36 px circle centred on the frame origin, coloured by kind (specials light,
  // 41 the holder, 42 the hidden look); frame 62 a small dark mark.
  static spritetest::TestSprite bubbleSprite() {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    t.flags &= ~SPRITE_FLAG_PIXEL_DATA;
    t.flags |= SPRITE_FLAG_WIDE_MODULE_SIZE;
    for (uint32_t c : kColours) t.modules.push_back(TestModule::shape(0xFB, c, 35, 35, {0, 360}));
    t.modules.push_back(TestModule::shape(0xFB, kHolderColour, 35, 35, {0, 360}));
    t.modules.push_back(TestModule::shape(0xFB, kHiddenColour, 35, 35, {0, 360}));
    t.modules.push_back(TestModule::shape(0xFB, kSpecialColour, 35, 35, {0, 360}));
    t.modules.push_back(TestModule::shape(0xFE, 0xFF000000, 6, 6));
    for (int f = 0; f < 63; ++f) {
      int m = f < 7 ? f : (f == FRAME_HOLDER ? 7 : (f == FRAME_HIDDEN ? 8 : 9));
      if (f >= FRAME_BIG && f < FRAME_BIG + 7) m = f - FRAME_BIG;
      if (f == FRAME_ANCHOR_MARK) {
        t.frames.push_back({{{10, -3, -3, 0}}});
      } else {
        t.frames.push_back({{{m, -18, -18, 0}}});
      }
    }
    return t;
  }

  // Slot 25 (the bubbles) and slot 35 (the pop bursts, the fixture's animated sprite).
  void loadBoardSprites() {
    StaticClass* s = getStatics();
    ASprite* bubbles = loadSprite(bubbleSprite().encode());
    (*s->s_sprites)[SPRITE_BUBBLES] = bubbles;
    s->s_bubblePaintSprite = bubbles;
    (*s->s_sprites)[SPRITE_POP_BURST] = loadAnimatedSprite();
  }

  // Cluster i with its origin at pixel (x, y), of type.
  static void makeBunch(jint i, jint x, jint y, jint type = 10) {
    cGameBoard::setBunchOrigin(i, x << 16, y << 16);
    cGameBoard::bunch(i)->m_type = type;
  }
  // A bubble of kind put into cell (col, row) of cluster i with flags set before the placement,
  // as the level loaders do.
  static Bubble* place(jint i, jint col, jint row, jint kind, jint flags = 0) {
    Bubble* b = cGameBoard::allocBubble();
    if (!b) return nullptr;
    b->m_kind = kind;
    b->m_flags |= flags;
    cGameBoard::putBubbleInCell(b, i, col, row);
    b->syncPixelPos();
    b->updateSpatialCell();
    return b;
  }
  // A shot of kind at pixel (x, y) with a velocity in px/s.
  static Bubble* shoot(jint kind, jint x, jint y, jint vx, jint vy) {
    Bubble* b = cGameBoard::allocBubble();
    if (!b) return nullptr;
    b->m_kind = kind;
    b->m_x = x << 16;
    b->m_y = y << 16;
    b->m_vx = vx << 16;
    b->m_vy = vy << 16;
    b->syncPixelPos();
    b->updateMoveDir();
    return b;
  }
  // One frame of play: the actors, the field, the pop-burst ends.
  static void frame() {
    cActor::updateAll();
    cGameBoard::updateField();
    cGameEvents::consumePopEndEvents();
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  static jint live() { return getStatics()->s_liveBubbleCount; }
  static bool queuedEvent(jint code) { return cGameEvents::isEventQueued(code); }
};
