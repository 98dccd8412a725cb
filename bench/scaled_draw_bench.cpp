// Scaled drawing of a 1280x720 picture to 1920x1080, against SDL's linear
// stretch and swscale's bilinear scaler on the same sizes, and the cost of
// handing out an empty banded draw. "Idle" cases sleep one frame (16 ms)
// before each timed draw and take their frames from a decoded-clip-sized
// buffer, as the player does.
#include <SDL.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/video/scaled_draw.hpp"
#include "core/video/worker_pool.hpp"

namespace {

using core::video::FrameView;
using core::video::Target;
using core::video::WorkerPool;

// Each dimension scales by 1.5, so every source pixel spreads over 2.25 destination pixels.
constexpr std::int64_t srcW = 1280, srcH = 720, dstW = 1920, dstH = 1080;
constexpr std::int64_t clipFrames = 100;
// One frame is 1280 * 720 * 4 = 3,686,400 bytes; the 100-frame clip is 368,640,000 bytes, so
// consecutive idle draws read memory far apart.
constexpr std::int64_t frameBytes = srcW * srcH * 4;
constexpr auto idleFrame = std::chrono::milliseconds(16);
// 60 iterations of a 16 ms sleep put about one second of idling into each idle case.
constexpr int idleIterations = 60;

struct Buffers {
  std::vector<std::uint8_t> clip;  // clipFrames frames back to back
  std::vector<std::uint8_t> screen;
  // The clip is filled from a fixed-seed generator, so every run sees the same bytes. The screen
  // starts with every byte at 40.
  Buffers() : clip(static_cast<std::size_t>(clipFrames * frameBytes)), screen(dstW * dstH * 4, 40) {
    std::uint32_t state = 12345;
    for (auto& b : clip) {
      state = state * 1664525u + 1013904223u;
      // Each byte takes the top 8 bits of the 32-bit state.
      b = static_cast<std::uint8_t>(state >> 24);
    }
  }
  FrameView frame(std::int64_t i) const {
    // i wraps modulo 100, so frame 100 is frame 0 again. The view points into the clip; nothing is
    // copied.
    return FrameView{clip.data() + (i % clipFrames) * frameBytes, srcW, srcH};
  }
  Target target() { return Target{screen.data(), dstW, dstH}; }
};

Buffers& buffers() {
  // One shared instance. main calls buffers() before any benchmark, so the allocation and the fill
  // stay out of the timed runs.
  static Buffers b;
  return b;
}

// Indexed by worker count itself. main fills only slots 1, 2, 4 and 8, and pool() dereferences the
// slot, so only those counts may be passed.
std::array<std::unique_ptr<WorkerPool>, 9> pools;

WorkerPool& pool(std::int64_t workers) { return *pools[static_cast<std::size_t>(workers)]; }

void setPixelRate(benchmark::State& state) {
  // Counts dstW * dstH * 1e-9 per iteration as a rate and inverts it, so the counter reads as
  // nanoseconds per output pixel: 2,073,600 pixels in 2 ms gives about 0.96.
  state.counters["ns_per_px"] = benchmark::Counter(
      static_cast<double>(dstW * dstH) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times `draw(i)` for frame i: back to back, or each after a frame of idling.
template <class DrawFn>
void timeDraws(benchmark::State& state, bool idle, DrawFn draw) {
  std::int64_t i = 0;
  for (auto _ : state) {
    // The sleep comes before the clock reads, so only the draw is timed.
    if (idle) std::this_thread::sleep_for(idleFrame);
    const auto start = std::chrono::steady_clock::now();
    draw(i++);
    const auto end = std::chrono::steady_clock::now();
    // With UseManualTime this span replaces the library's own timing, so the idle sleep never
    // appears in the result.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  benchmark::DoNotOptimize(buffers().screen.data());
  setPixelRate(state);
}

// Args: workers, alpha, idle (0 back to back on one frame, 1 idle with clip frames).
void BM_PutFrameScaled(benchmark::State& state) {
  WorkerPool& p = pool(state.range(0));
  const int alpha = static_cast<int>(state.range(1));
  const bool idle = state.range(2) != 0;
  Buffers& b = buffers();
  // Back to back redraws frame 0 every time; idle walks the clip with frame i.
  timeDraws(state, idle, [&](std::int64_t i) {
    core::video::putFrameScaled(p, b.frame(idle ? i : 0), b.target(), 0, 0, dstW, dstH, alpha);
  });
}

void BM_PutFrameScaledMix(benchmark::State& state) {
  WorkerPool& p = pool(state.range(0));
  const int alpha = static_cast<int>(state.range(1));
  const bool idle = state.range(2) != 0;
  Buffers& b = buffers();
  timeDraws(state, idle, [&](std::int64_t i) {
    const std::int64_t f = idle ? i : 0;
    // The mix takes frames f and f + 1. At f = 99 the second is index 100, which wraps to frame 0.
    core::video::putFrameScaledMix(p, b.frame(f), b.frame(f + 1), 100, b.target(), 0, 0, dstW, dstH, alpha);
  });
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Args: idle.
void BM_SDLSoftStretchLinear(benchmark::State& state) {
  const bool idle = state.range(0) != 0;
  Buffers& b = buffers();
  std::vector<Surface> sources;
  for (std::int64_t i = 0; i < clipFrames; ++i) {
    // Each surface wraps a clip frame's bytes without copying; the const_cast is there only
    // because SDL's parameter is not const.
    sources.emplace_back(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(b.frame(i).pixels), srcW,
                                                            srcH, 32, srcW * 4, SDL_PIXELFORMAT_ARGB8888));
  }
  Surface screen(SDL_CreateRGBSurfaceWithFormatFrom(b.screen.data(), dstW, dstH, 32, dstW * 4,
                                                    SDL_PIXELFORMAT_ARGB8888));
  timeDraws(state, idle, [&](std::int64_t i) {
    // Idle cases take surface i % 100; back to back always uses surface 0.
    if (SDL_SoftStretchLinear(sources[static_cast<std::size_t>(idle ? i % clipFrames : 0)].get(), nullptr,
                              screen.get(), nullptr) != 0) {
      state.SkipWithError(SDL_GetError());
    }
  });
}

struct SwsDeleter {
  void operator()(SwsContext* c) const { sws_freeContext(c); }
};

void BM_SwsBilinear(benchmark::State& state) {
  const bool idle = state.range(0) != 0;
  Buffers& b = buffers();
  // One scaler context serves every iteration, so its setup stays out of the timed draws.
  std::unique_ptr<SwsContext, SwsDeleter> sws(sws_getContext(srcW, srcH, AV_PIX_FMT_BGRA, dstW, dstH,
                                                             AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                                             nullptr));
  // BGRA is packed in one plane, so only the first stride and pointer are used: 5120 bytes per
  // source row, 7680 per screen row.
  const int srcStride[4] = {srcW * 4, 0, 0, 0};
  const int dstStride[4] = {dstW * 4, 0, 0, 0};
  std::uint8_t* const dst[4] = {b.screen.data(), nullptr, nullptr, nullptr};
  timeDraws(state, idle, [&](std::int64_t i) {
    // The source pointer is built inside the draw so idle cases can move to frame i.
    const std::uint8_t* const src[4] = {b.frame(idle ? i : 0).pixels, nullptr, nullptr, nullptr};
    sws_scale(sws.get(), src, srcStride, 0, srcH, dst, dstStride);
  });
}

// Args: workers, idle. One banded run whose bands draw nothing.
void BM_EmptyBandedDispatch(benchmark::State& state) {
  WorkerPool& p = pool(state.range(0));
  const bool idle = state.range(1) != 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    if (idle) std::this_thread::sleep_for(idleFrame);
    const auto start = std::chrono::steady_clock::now();
    // The bands do nothing but DoNotOptimize, so the time is the pool's hand-out and wait alone. i
    // is part of the value so each run's work differs.
    p.run([&](std::int64_t band) { benchmark::DoNotOptimize(band + i); });
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    ++i;
  }
}

void backToBackDraws(benchmark::internal::Benchmark* b) {
  // 2 alphas x 4 worker counts = 8 argument sets with idle 0; the library picks the iteration
  // count.
  for (std::int64_t alpha : {256, 128}) {
    for (std::int64_t workers : {1, 2, 4, 8}) b->Args({workers, alpha, 0});
  }
  b->ArgNames({"workers", "alpha", "idle"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Each idle iteration sleeps a frame, so a fixed, small count.
void idleDraws(benchmark::internal::Benchmark* b) {
  // The same 8 sets with idle 1 and a fixed 60 iterations.
  for (std::int64_t alpha : {256, 128}) {
    for (std::int64_t workers : {1, 2, 4, 8}) b->Args({workers, alpha, 1});
  }
  b->ArgNames({"workers", "alpha", "idle"})->UseManualTime()->Unit(benchmark::kMillisecond)
      ->Iterations(idleIterations);
}

// Each draw is registered twice, back to back and idle; the idle argument keeps the two sets of
// names apart.
BENCHMARK(BM_PutFrameScaled)->Apply(backToBackDraws);
BENCHMARK(BM_PutFrameScaled)->Apply(idleDraws);
BENCHMARK(BM_PutFrameScaledMix)->Apply(backToBackDraws);
BENCHMARK(BM_PutFrameScaledMix)->Apply(idleDraws);
BENCHMARK(BM_SDLSoftStretchLinear)->Arg(0)->ArgName("idle")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDLSoftStretchLinear)->Arg(1)->ArgName("idle")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(idleIterations);
BENCHMARK(BM_SwsBilinear)->Arg(0)->ArgName("idle")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwsBilinear)->Arg(1)->ArgName("idle")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(idleIterations);
BENCHMARK(BM_EmptyBandedDispatch)->ArgsProduct({{1, 2, 4, 8}, {0}})->ArgNames({"workers", "idle"})
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyBandedDispatch)->ArgsProduct({{1, 2, 4, 8}, {1}})->ArgNames({"workers", "idle"})
    ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(idleIterations);

}  // namespace

int main(int argc, char** argv) {
  // SDL picks its SIMD blitters on first use without a lock: decide on this
  // thread before any worker exists.
  const bool sdlAvx2 = SDL_HasAVX2() == SDL_TRUE;
  for (std::int64_t workers : {1, 2, 4, 8}) {
    // The pools start before any benchmark and live until exit; slots 0, 3, 5, 6 and 7 stay empty.
    pools[static_cast<std::size_t>(workers)] = WorkerPool::Start(workers).value();
  }
  // Allocates and fills the clip and screen now, keeping that work out of the first timed case.
  buffers();
  // Records whether SDL has AVX2 and which kernel the scaled draw uses, so runs on different
  // machines can be told apart.
  benchmark::AddCustomContext("sdl_avx2", sdlAvx2 ? "yes" : "no");
  benchmark::AddCustomContext("kernel", core::video::scaledDrawUsesAvx2() ? "avx2" : "scalar");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
