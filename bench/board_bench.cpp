// The board's share of a 40 ms frame with a full pool: 170 bubbles in play (a hanging grid of
// 160, a few falling with pops pending, one shot in flight), measured for the field update and
// for the playfield's paint onto a 480 x 640 screen image.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/framework/static_init.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/gc.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// A counter value that, inverted per iteration, reads as per cent of a 40 ms frame.
constexpr double kPerCentOfFrame = 0.040 / 100.0;

void put16(std::vector<uint8_t>& b, int v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, (int)(v & 0xFFFF));
  put16(b, (int)(v >> 16));
}

// Sprite data of seven 35 px filled circles (frames 0..6), in the 8-bit layout without pixels.
ByteArray* bubbleSpriteData() {
  static const uint32_t colours[7] = {0xFFE02020, 0xFF2060F0, 0xFF20C040, 0xFFF0D020,
                                      0xFFA040E0, 0xFFF08020, 0xFF20D0D0};
  std::vector<uint8_t> b;
  put16(b, 0);
  put32(b, 0);
  put16(b, 7);
  for (uint32_t c : colours) {
    b.push_back(0xFB);
    put32(b, c);
    b.push_back(35);
    b.push_back(35);
    put16(b, 0);
    put16(b, 360);
  }
  put16(b, 7);
  for (int m = 0; m < 7; ++m) {
    b.push_back((uint8_t)m);
    b.push_back((uint8_t)-18);
    b.push_back((uint8_t)-18);
    b.push_back(0);
  }
  put16(b, 7);
  for (int f = 0; f < 7; ++f) {
    b.push_back(1);
    b.push_back(0);
    put16(b, f);
  }
  for (int f = 0; f < 7; ++f) {
    b.push_back((uint8_t)-18);
    b.push_back((uint8_t)-18);
    b.push_back(35);
    b.push_back(35);
  }
  put16(b, 0);
  put16(b, 0);
  ByteArray* data = newByteArray((jint)b.size());
  for (size_t i = 0; i < b.size(); ++i) (*data)[(jint)i] = (jbyte)b[i];
  return data;
}

struct Board {
  RuntimeContext* rt = nullptr;

  Board() {
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    rt = new RuntimeContext();
    setRuntime(rt);
    RuntimeContext::init(rt);
    setMachineStackTop(nullptr);
    StaticClass* s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 640;
    s->s_fieldLeftX = 18 << 16;
    s->s_fieldRightX = 462 << 16;
    s->s_deadLineY = 504;
    s->s_playPhase = PLAY_PHASE_PLAYING;
    s->s_levelScript = 1;
    s->s_frameMs = 40;
    s->s_shotSpeed = SHOT_SPEED;
    cActor::createPool();
    cGameBoard::createBubblePool();
    cGameBoard::createBunches();
    cGameBoard::computeFieldLines();
    ASprite* sprite = newObject<ASprite>();
    ASprite::init(sprite);
    sprite->load(bubbleSpriteData(), 0);
    s->s_bubblePaintSprite = sprite;
    javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage(480, 640);
    s->s_drawGraphics = newGraphics(screen);
  }

  // 160 grid bubbles that never pop, 9 falling far below with pops pending, one rising shot.
  void fill() {
    StaticClass* s = getStatics();
    cGameBoard::resetBubblePool();
    cGameBoard::setBunchOrigin(0, 240 << 16, 40 << 16);
    cGameBoard::bunch(0)->m_type = 10;
    jint placed = 0;
    for (jint row = 0; row > -20 && placed < 160; --row) {
      for (jint col = -12; col <= 12 && placed < 160; ++col) {
        const jint x = 240 + (2 * col + row) * 37 / 2;
        if (x < 30 || x > 450) continue;
        Bubble* b = cGameBoard::createBubbleAt((col - row) % 7 < 0 ? 0 : (col - row) % 7, 0, col,
                                               row, BUBBLE_FLAG_NEVER_POPS);
        if (b) ++placed;
      }
    }
    for (jint k = 0; k < 9; ++k) {
      Bubble* b = cGameBoard::allocBubble();
      b->m_kind = k % 7;
      b->m_bunch = BUNCH_DETACHED;
      b->m_x = (60 + k * 40) << 16;
      b->m_y = 560 << 16;
      b->m_flags |= BUBBLE_FLAG_FALLING;
      b->m_popTimer = 1 << 30;
      b->syncPixelPos();
    }
    Bubble* shot = cGameBoard::allocBubble();
    shot->m_kind = 3;
    shot->m_x = 240 << 16;
    shot->m_y = 600 << 16;
    shot->m_vy = -(1 << 30);  // barely moves: it stays in flight for every iteration
    shot->syncPixelPos();
    (void)s;
  }
};

Board& board() {
  static Board* b = new Board();
  return *b;
}

void BM_FieldUpdateWith170Bubbles(benchmark::State& state) {
  Board& b = board();
  b.fill();
  jint n = 0;
  for (auto _ : state) {
    StaticClass* s = getStatics();
    if (++n % 16 == 0) {  // before the falling bubbles leave the screen
      state.PauseTiming();
      b.fill();
      state.ResumeTiming();
    }
    s->s_holdTimerMs = 1000;
    cGameBoard::updateField();
    benchmark::DoNotOptimize(s->s_liveBubbleCount);
  }
  state.counters["live_bubbles"] = getStatics()->s_liveBubbleCount;
  state.counters["share_of_40ms_frame_pct"] = benchmark::Counter(
      kPerCentOfFrame,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldUpdateWith170Bubbles);

void BM_PlayfieldPaintWith170Bubbles(benchmark::State& state) {
  Board& b = board();
  b.fill();
  for (auto _ : state) cGameBoard::paintPlayfield(false, false, 0);
  state.counters["live_bubbles"] = getStatics()->s_liveBubbleCount;
  state.counters["share_of_40ms_frame_pct"] = benchmark::Counter(
      kPerCentOfFrame,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayfieldPaintWith170Bubbles);

}  // namespace
