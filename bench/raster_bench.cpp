// Drawing speed of the raster core on the 480x800 screen, beside a plain memcpy of the same
// number of bytes: a full-screen fillRect, and a 480x640 image drawn once per pixel type.
// One iteration is one frame's worth of the operation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/blit.h"
#include "platform/raster_draw.h"

namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kImageWidth = 480, kImageHeight = 640;

struct Screen {
  std::vector<uint16_t> pixels = std::vector<uint16_t>((size_t)kScreenWidth * kScreenHeight);
  raster::ImageView view() {
    return {PIXEL_TYPE_RGB565, kScreenWidth, kScreenHeight, kScreenWidth, pixels.data()};
  }
};

// An image of the type with mixed content: for keyed images about a quarter of the pixels are
// the key, for ARGB4444 images the alphas are spread over 0..15 with many opaque and clear ones,
// as sprites have.
std::vector<uint16_t> imagePixels(jint type) {
  std::mt19937 rng(7);
  std::vector<uint16_t> pixels((size_t)kImageWidth * kImageHeight);
  for (uint16_t& p : pixels) {
    p = (uint16_t)rng();
    if (type == PIXEL_TYPE_RGB565_KEYED && rng() % 4 == 0) p = COLOR_KEY_RGB565;
    if (type == PIXEL_TYPE_ARGB4444) {
      uint32_t r = rng() % 4;
      if (r == 0) p &= 0x0FFF;
      if (r == 1) p |= 0xF000;
    }
  }
  return pixels;
}

void BM_MemcpyScreen(benchmark::State& state) {
  std::vector<uint16_t> from((size_t)kScreenWidth * kScreenHeight, 0x1234), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyScreen);

void BM_FillRectScreen(benchmark::State& state) {
  Screen screen;
  raster::GraphicsState g;
  g.init(kScreenWidth, kScreenHeight);
  g.setColor(0x336699);
  for (auto _ : state) {
    raster::fillRect(g, screen.view(), 0, 0, kScreenWidth, kScreenHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRectScreen);

void BM_MemcpyImage(benchmark::State& state) {
  std::vector<uint16_t> from((size_t)kImageWidth * kImageHeight, 0x1234), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyImage);

// Argument 0: pixel type; argument 1: transform.
void BM_DrawImage(benchmark::State& state) {
  const jint type = (jint)state.range(0), transform = (jint)state.range(1);
  Screen screen;
  std::vector<uint16_t> pixels = imagePixels(type);
  raster::ImageView image{type, kImageWidth, kImageHeight, kImageWidth, pixels.data()};
  raster::GraphicsState g;
  g.init(kScreenWidth, kScreenHeight);
  for (auto _ : state) {
    raster::drawRegion(g, screen.view(), &image, 0, 0, kImageWidth, kImageHeight, transform, 0,
                       0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawImage)
    ->ArgNames({"type", "transform"})
    ->Args({PIXEL_TYPE_RGB565, raster::TRANS_NONE})
    ->Args({PIXEL_TYPE_RGB565_KEYED, raster::TRANS_NONE})
    ->Args({PIXEL_TYPE_ARGB4444, raster::TRANS_NONE})
    ->Args({PIXEL_TYPE_RGB565, raster::TRANS_MIRROR});

}  // namespace
