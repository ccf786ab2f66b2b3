// Image draws against a memcpy of the same bytes, measured side by side in the same iteration:
// a 480 x 640 image of each pixel type (opaque, colour-keyed, alpha-blended ARGB4444) drawn
// under each of the eight transforms onto the 480 x 800 screen, an ARGB4444 image with the
// runs of clear and opaque pixels that sprites have under each transform, and a block of
// 0xAARRGGBB colours blended by drawRGB. The counter x_memcpy is the memcpy's time over the
// draw's: 1 is as fast as a memcpy, 0.5 twice as slow (the aim is 0.5 or more).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "platform/blit.h"
#include "platform/graphics_state.h"
#include "platform/pixel_format.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kImageWidth = 480, kImageHeight = 640;

// Mixed content from a fixed generator: keyed images a quarter key; ARGB4444 alphas spread over
// 0..15 with a quarter wholly clear and a quarter wholly opaque, as sprites have.
std::vector<uint16_t> imagePixels(jint type) {
  std::minstd_rand next(11);
  std::vector<uint16_t> pixels((size_t)kImageWidth * kImageHeight);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t r = (uint32_t)next();
    uint16_t p = (uint16_t)(r >> 8);
    const uint32_t kind = r & 3;
    if (type == PIXEL_TYPE_RGB565_KEYED && kind == 0) p = COLOR_KEY_RGB565;
    if (type == PIXEL_TYPE_ARGB4444 && kind < 2) p = kind == 0 ? (uint16_t)(p & 0x0FFF) : (uint16_t)(p | 0xF000);
    pixels[i] = p;
  }
  return pixels;
}

// ARGB4444 pixels drawn as sprites are: round opaque shapes with a few partly clear pixels at
// their edges, on a wholly clear ground (about half the image).
std::vector<uint16_t> spritePixels() {
  std::minstd_rand next(5);
  struct Blob {
    int x, y, r;
  };
  std::vector<Blob> blobs;
  for (int i = 0; i < 40; ++i)
    blobs.push_back(
        {(int)(next() % kImageWidth), (int)(next() % kImageHeight), 20 + (int)(next() % 40)});
  std::vector<uint16_t> pixels((size_t)kImageWidth * kImageHeight);
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      int alpha = 0;
      for (const Blob& b : blobs) {
        const int dx = x - b.x, dy = y - b.y, d2 = dx * dx + dy * dy;
        if (d2 < b.r * b.r) {
          alpha = 15;
        } else if (alpha == 0 && d2 < (b.r + 2) * (b.r + 2)) {
          alpha = 7;  // the edge
        }
      }
      pixels[(size_t)y * kImageWidth + x] = (uint16_t)(alpha << 12 | (next() & 0x0FFF));
    }
  }
  return pixels;
}

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Times draw and a memcpy of the image's bytes in every iteration; the iteration's time is the
// draw's, and the ratio of the two medians is reported.
template <typename Draw>
void measure(benchmark::State& state, size_t bytes, Draw draw) {
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  std::vector<double> drawTimes, copyTimes;
  for (auto _ : state) {
    auto start = Clock::now();
    draw();
    benchmark::ClobberMemory();
    const double d = seconds(start);
    start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
    copyTimes.push_back(seconds(start));
    drawTimes.push_back(d);
    state.SetIterationTime(d);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double drawMedian = median(drawTimes), copyMedian = median(copyTimes);
  state.counters["x_memcpy"] = drawMedian > 0 ? copyMedian / drawMedian : 0;
  state.counters["memcpy_us"] = copyMedian * 1e6;
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

// The whole image of the given pixels drawn at (0, 0) under transform.
void drawImageVsMemcpy(benchmark::State& state, jint type, std::vector<uint16_t> pixels,
                       jint transform) {
  std::vector<uint16_t> screen((size_t)kScreenWidth * kScreenHeight);
  const raster::ImageView target{PIXEL_TYPE_RGB565, kScreenWidth, kScreenHeight, kScreenWidth,
                                 screen.data()};
  const raster::ImageView image{type, kImageWidth, kImageHeight, kImageWidth, pixels.data()};
  raster::GraphicsState g;
  g.init(kScreenWidth, kScreenHeight);
  // The rotations turn the 480 x 640 region into 640 x 480, which the screen clips to 480 x 480.
  const bool turned = transform >= raster::TRANS_MIRROR_ROT270;
  const size_t bytes = (size_t)kImageWidth * (turned ? kScreenWidth : kImageHeight) * 2;
  measure(state, bytes, [&] {
    raster::drawRegion(g, target, &image, 0, 0, kImageWidth, kImageHeight, transform, 0, 0, 0);
  });
}

// Argument 0: pixel type; argument 1: transform.
void BM_DrawImageVsMemcpy(benchmark::State& state) {
  const jint type = (jint)state.range(0);
  drawImageVsMemcpy(state, type, imagePixels(type), (jint)state.range(1));
}

void transforms(benchmark::internal::Benchmark* b) {
  b->ArgNames({"type", "transform"});
  for (jint type : {PIXEL_TYPE_RGB565, PIXEL_TYPE_RGB565_KEYED, PIXEL_TYPE_ARGB4444}) {
    for (jint t = 0; t < 8; ++t) b->Args({type, t});
  }
}
BENCHMARK(BM_DrawImageVsMemcpy)->Apply(transforms)->UseManualTime();

// The sprite-like ARGB4444 image under each transform. Argument: transform.
void BM_DrawSpriteVsMemcpy(benchmark::State& state) {
  drawImageVsMemcpy(state, PIXEL_TYPE_ARGB4444, spritePixels(), (jint)state.range(0));
}
BENCHMARK(BM_DrawSpriteVsMemcpy)->ArgName("transform")->DenseRange(0, 7)->UseManualTime();

// 0xAARRGGBB colours blended over the screen by drawRGB, a 480 x 640 block.
void BM_DrawRgbBlendedVsMemcpy(benchmark::State& state) {
  std::vector<uint16_t> screen((size_t)kScreenWidth * kScreenHeight);
  std::vector<jint> argb((size_t)kImageWidth * kImageHeight);
  std::mt19937 rng(9);
  for (jint& c : argb) c = (jint)rng();
  const raster::ImageView target{PIXEL_TYPE_RGB565, kScreenWidth, kScreenHeight, kScreenWidth,
                                 screen.data()};
  raster::GraphicsState g;
  g.init(kScreenWidth, kScreenHeight);
  measure(state, (size_t)kImageWidth * kImageHeight * 2, [&] {
    raster::drawRGB(g, target, argb.data(), (jint)argb.size(), 0, kImageWidth, 0, 0, kImageWidth,
                    kImageHeight, true);
  });
}
BENCHMARK(BM_DrawRgbBlendedVsMemcpy)->UseManualTime();

}  // namespace
