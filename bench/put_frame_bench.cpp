// Unscaled blit of a 1920x1080 picture with varied alpha over a 1920x1080
// buffer, against SDL_BlitSurface in SDL_BLENDMODE_BLEND on the same sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "core/video/blend_rows.hpp"
#include "core/video/frame.hpp"

namespace video = core::video;

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;
// 1920 * 1080 = 2,073,600 pixels. The table divides by this for its ns-per-pixel column.
constexpr std::int64_t kPixels = std::int64_t{kW} * kH;

// The fixed seed gives the same bytes on every run. Each byte takes the low 8 bits of one 32-bit
// draw, so the alpha bytes vary from pixel to pixel too.
void fillRandom(std::uint8_t* bytes, std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(random());
}

video::Frame randomFrame(unsigned seed) {
  video::Frame frame = video::MakeFrame(kW, kH);
  fillRandom(frame.pixels, frame.byteSize(), seed);
  return frame;
}

// dst is filled once, so each iteration draws over what the previous one left. ClobberMemory keeps
// the writes from being dropped.
void BM_putFrame(benchmark::State& state) {
  const video::Frame frame = randomFrame(1);
  std::vector<std::uint8_t> dst(kPixels * 4);
  fillRandom(dst.data(), dst.size(), 2);
  for (auto _ : state) {
    video::putFrame(frame, dst.data(), kW, kH, 0, 0, false);
    benchmark::ClobberMemory();
  }
}

// Calls the scalar row kernel directly, once per row. Source and destination are both 1920 wide,
// so row y starts at y * 7680 bytes in each: row 1 at 7680.
void BM_putFrameScalarRows(benchmark::State& state) {
  const video::Frame frame = randomFrame(1);
  std::vector<std::uint8_t> dst(kPixels * 4);
  fillRandom(dst.data(), dst.size(), 2);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      video::detail::blendRowScalar(frame.pixels + std::int64_t{y} * kW * 4, dst.data() + std::int64_t{y} * kW * 4, kW);
    benchmark::ClobberMemory();
  }
}

// Same sizes as BM_putFrame, with two differently seeded frames and 100 as putFrameMix's third
// argument.
void BM_putFrameMix(benchmark::State& state) {
  const video::Frame one = randomFrame(1);
  const video::Frame two = randomFrame(3);
  std::vector<std::uint8_t> dst(kPixels * 4);
  fillRandom(dst.data(), dst.size(), 2);
  for (auto _ : state) {
    video::putFrameMix(one, two, 100, dst.data(), kW, kH, 0, 0, false);
    benchmark::ClobberMemory();
  }
}

// Both surfaces are filled with random bytes, including the alpha byte, and the source is set to
// SDL_BLENDMODE_BLEND, so SDL weighs each pixel by its own alpha.
void BM_SDL_BlitSurface_Blend(benchmark::State& state) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  // A surface that cannot be created skips the case with SDL's message instead of dereferencing
  // null.
  if (src == nullptr || dst == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // The fill covers pitch * height bytes, so any row padding SDL adds is filled as well.
  fillRandom(static_cast<std::uint8_t*>(src->pixels), static_cast<std::size_t>(src->pitch) * kH, 1);
  fillRandom(static_cast<std::uint8_t*>(dst->pixels), static_cast<std::size_t>(dst->pitch) * kH, 2);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

BENCHMARK(BM_SDL_BlitSurface_Blend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_putFrameScalarRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_putFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_putFrameMix)->Unit(benchmark::kMillisecond);

// Prints the usual lines, then a short table: ns per pixel, ms per draw and
// the ratio to SDL's blended blit.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps one time per function name: plain runs as they come, and only the median when
  // repetitions produce aggregates. A later run of the same name replaces an earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      msPerDraw_[run.run_name.function_name] = run.GetAdjustedRealTime();  // unit: milliseconds
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // If the peer did not run (for example, when filtered out), the ratio column prints 0.
    const double peer = msPerDraw_.count(kPeer) ? msPerDraw_[kPeer] : 0;
    std::printf("\n%-28s %10s %10s %8s\n", "1920x1080 draw", "ns/pixel", "ms/draw", "ratio");
    for (const auto& [name, ms] : msPerDraw_)
      std::printf("%-28s %10.3f %10.3f %8.3f\n", name.c_str(), ms * 1e6 / static_cast<double>(kPixels), ms,
                  peer > 0 ? ms / peer : 0.0);
  }

 private:
  static constexpr const char* kPeer = "BM_SDL_BlitSurface_Blend";
  std::map<std::string, double> msPerDraw_;
};

}  // namespace

int main(int argc, char** argv) {
  // SDL picks its blitters from CPU features it detects on first use; ask on this thread first.
  (void)SDL_HasAVX2();
  benchmark::Initialize(&argc, argv);
  // Flags the library did not consume end the program with status 1 before any run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
