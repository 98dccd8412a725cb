// The transition draw of two 1280x720 cinemas into a 1920x1080 buffer against
// SDL's single-threaded linear stretch of the same two pictures, and the
// longest main-loop pass while a 250-frame clip loads, flips and is freed.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "core/video/context.hpp"
#include "support/video_seam.hpp"

namespace {

using core::video::Animage;
using Clock = std::chrono::steady_clock;

// The 1280x720 cinema frames are stretched by 1.5 in each direction to fill the 1920x1080 buffer
// (1280 * 1.5 = 1920, 720 * 1.5 = 1080).
constexpr std::int64_t kW = 1920, kH = 1080, kCW = 1280, kCH = 720;

// Builds a ready cinema of two 1280x720 frames. Byte i of frame f is (i * 7 + seed + f) mod 256,
// so seeds 1 and 2 give different pictures, and in a given byte the two frames differ by one.
std::shared_ptr<Animage> patternCinema(std::uint8_t seed) {
  auto cinema = std::make_shared<Animage>();
  for (int f = 0; f < 2; ++f) {
    auto frame = core::video::MakeFrame(kCW, kCH);
    for (std::size_t i = 0; i < frame.byteSize(); ++i) frame.pixels[i] = static_cast<std::uint8_t>(i * 7 + seed + f);
    cinema->frames.push_back(std::move(frame));
  }
  cinema->fract = 0.4;
  cinema->ready = true;
  return cinema;
}

using core::video::TestSeam;

// A video part with a 1920x1080 buffer and `workers` drawing workers, no window.
std::unique_ptr<core::video::Context> headless(std::int64_t workers) {
  auto video = std::make_unique<core::video::Context>(TestSeam::Headless(kW, kH, 0, workers));
  TestSeam::Framerate(*video) = 60;
  return video;
}

// Slots 0 and 1 hold differently seeded patterns, so the transit works on two distinct pictures.
// range(0) is the worker count, and a nonzero range(1) passes 320 instead of -1 as the last
// argument.
void BM_DrawCinemaTransit(benchmark::State& state) {
  auto video = headless(state.range(0));
  TestSeam::Cinemas(*video).put(0, patternCinema(1));
  TestSeam::Cinemas(*video).put(1, patternCinema(2));
  const bool zoom = state.range(1) != 0;
  for (auto _ : state) {
    video->DrawCinemaTransit(0.5, {960, 360}, zoom ? 320 : -1);
    // The buffer is handed to DoNotOptimize so the draw is not dropped as unused work.
    benchmark::DoNotOptimize(video->Pixels().data());
  }
}

// The peer stretches only frame 0 of each cinema into a surface that wraps a plain vector, so SDL
// allocates no pixels of its own. The second stretch overwrites the first instead of mixing with
// it.
void BM_SDLSoftStretchLinearTwice(benchmark::State& state) {
  auto front = patternCinema(1), back = patternCinema(2);
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(kW * kH * 4));
  auto surface = [](std::uint8_t* pixels, int w, int h) {
    // The pitch is w * 4 because 32-bit ARGB8888 rows are packed with no padding: a cinema row is
    // 1280 * 4 = 5120 bytes.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  };
  SDL_Surface* f = surface(front->frames[0].pixels, kCW, kCH);
  SDL_Surface* b = surface(back->frames[0].pixels, kCW, kCH);
  SDL_Surface* dst = surface(screen.data(), kW, kH);
  for (auto _ : state) {
    SDL_SoftStretchLinear(f, nullptr, dst, nullptr);
    SDL_SoftStretchLinear(b, nullptr, dst, nullptr);
    benchmark::DoNotOptimize(screen.data());
  }
  SDL_FreeSurface(f);
  SDL_FreeSurface(b);
  SDL_FreeSurface(dst);
}

// One screen-loop pass as the plays run it: step, clear, draw, lock.
double passMs(core::video::Context& video, std::int64_t ticks, bool transit) {
  // All four steps fall inside the timed span, so a stall in stepping, drawing or locking shows up
  // as a long pass.
  const auto start = Clock::now();
  video.Sync(ticks);
  video.Clear();
  if (transit)
    video.DrawCinemaTransit(0.5, {960, 360}, 320);
  else
    video.DrawCinemaSingle();
  video.LockDraw();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_MainLoopWhileLoading(benchmark::State& state) {
  const std::string dir = GS_BENCH_CLIP_DIR;
  // The clips must exist before anything is timed. A nonzero status from make_clips.sh aborts the
  // whole run instead of skipping this case.
  if (std::system((std::string(GS_BENCH_SOURCE_DIR) + "/make_clips.sh " + dir).c_str()) != 0) std::abort();
  const std::string clip = dir + "/clip720.mp4";
  for (auto _ : state) {
    // Each iteration builds a fresh 8-worker context with the pattern in slot 0, so every load
    // starts from the same state.
    auto video = headless(8);
    TestSeam::Cinemas(*video).put(0, patternCinema(1));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // cold memory for the load
    const auto begin = Clock::now();
    // The ticks handed to Sync start at 1000 at `begin` and follow wall time: 250 ms later they
    // read 1250.
    const auto ticks = [&] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count() + 1000;
    };
    // The sem end goes to the loader, and the loop below keeps drawing single-cinema passes until
    // wait.Poll() reports it, keeping the longest pass.
    auto [sem, wait] = core::low::MakeOneShot<bool>();
    if (!video->LoadRunCinemaAsync(clip, sem)) std::abort();
    double loading = 0;
    while (!wait.Poll()) loading = std::max(loading, passMs(*video, ticks(), false));
    // The transit draws both, then the flip releases the old front and the
    // next flip the loaded gigabyte.
    double flipping = 0;
    // Runs passes for the given span and folds each pass's duration into flipping.
    const auto runFor = [&](std::chrono::milliseconds span, bool transit) {
      const auto until = Clock::now() + span;
      while (Clock::now() < until) flipping = std::max(flipping, passMs(*video, ticks(), transit));
    };
    // First 200 ms of transit passes, then two flips, each followed by 200 ms of single passes.
    // The flips' own durations also count toward flipping.
    runFor(std::chrono::milliseconds(200), true);
    for (int flip = 0; flip < 2; ++flip) {
      const auto start = Clock::now();
      video->FlipCinemas();
      flipping = std::max(flipping, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      runFor(std::chrono::milliseconds(200), false);
    }
    // The manual time is the worse phase's longest pass, in seconds: a 12 ms stall reports as
    // 0.012.
    state.SetIterationTime(std::max(loading, flipping) / 1000);
    state.counters["longest_pass_loading_ms"] = loading;
    state.counters["longest_pass_flip_free_ms"] = flipping;
  }
}

}  // namespace

// Four runs: 1 or 8 workers, each with zoom off and on.
BENCHMARK(BM_DrawCinemaTransit)->ArgsProduct({{1, 8}, {0, 1}})->ArgNames({"workers", "zoom"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDLSoftStretchLinearTwice)->Unit(benchmark::kMillisecond);
// The count is fixed at 2 because each iteration holds a 3 s sleep, a whole load and over 400 ms
// of passes.
BENCHMARK(BM_MainLoopWhileLoading)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
