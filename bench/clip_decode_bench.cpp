// Whole-clip decoding into memory against the ffmpeg tool decoding the same
// clip to BGRA and throwing it away. Freed memory reaches the host only a
// couple of seconds later, so every run waits first and starts on cold memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stop_token>
#include <string>
#include <thread>

#include "bench_memory.hpp"
#include "core/video/clip_decoder.hpp"

namespace {

constexpr auto kSettle = std::chrono::seconds(3);
// 1 << 20 = 1,048,576, so the counters below are in mebibytes.
constexpr std::int64_t kMB = 1 << 20;

const std::string& clipDir() {
  // The function-local static runs make_clips.sh once per process, on the first call from any
  // benchmark; a failure aborts.
  static const std::string dir = [] {
    const std::string d = GS_BENCH_CLIP_DIR;
    const std::string cmd = std::string(GS_BENCH_SOURCE_DIR) + "/make_clips.sh " + d;
    if (std::system(cmd.c_str()) != 0) std::abort();
    return d;
  }();
  return dir;
}

// Any argument other than 720 selects the 1080 clip.
const char* clipName(std::int64_t arg) { return arg == 720 ? "clip720.mp4" : "clip1080.mp4"; }

void BM_DecodeClip(benchmark::State& state) {
  const std::string path = clipDir() + "/" + clipName(state.range(0));
  core::video::DecodeOptions options;
  options.convertThreads = static_cast<int>(state.range(1));
  options.hugePages = state.range(2) != 0;
  // worstPeakOver and worstAfter keep the largest value over all iterations; frameStore keeps the
  // last clip's size.
  std::int64_t worstPeakOver = 0, worstAfter = 0, frameStore = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(kSettle);
    const std::int64_t baseline = residentBytes();
    // Restarting the peak here makes VmHWM after the decode reflect only this iteration's high
    // point.
    resetPeakResident();
    const auto start = std::chrono::steady_clock::now();
    auto clip = core::video::DecodeClip(path, std::stop_token{}, options);
    const auto end = std::chrono::steady_clock::now();
    if (!clip) {
      // On failure the decoder's error text is reported, and the benchmark ends without setting
      // its counters.
      state.SkipWithError(clip.error().text.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // 4 bytes per pixel per frame: 250 frames of 1280x720 give 250 * 1280 * 720 * 4 = 921,600,000
    // bytes, about 879 MB.
    frameStore = clip->frameCount * clip->width * clip->height * 4;
    // Peak minus baseline minus the frames themselves is the extra memory the decode held at its
    // worst beyond its output.
    worstPeakOver = std::max(worstPeakOver, peakResidentBytes() - baseline - frameStore);
    // Assigning an empty Result drops the decoded frames, so the next reading shows what stays
    // resident above the baseline after the free.
    clip = core::low::Result<core::video::Clip>();
    worstAfter = std::max(worstAfter, residentBytes() - baseline);
  }
  state.counters["frames_MB"] = static_cast<double>(frameStore) / kMB;
  state.counters["peak_over_frames_MB"] = static_cast<double>(worstPeakOver) / kMB;
  state.counters["after_free_MB"] = static_cast<double>(worstAfter) / kMB;
}

// The timed span includes starting the shell and ffmpeg. No memory counters are taken for the
// tool.
void BM_FfmpegTool(benchmark::State& state) {
  const std::string cmd =
      "ffmpeg -loglevel error -threads 0 -i " + clipDir() + "/" + clipName(state.range(0)) + " -pix_fmt bgra -f null -";
  for (auto _ : state) {
    std::this_thread::sleep_for(kSettle);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

}  // namespace

BENCHMARK(BM_FfmpegTool)->Arg(720)->Arg(1080)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// 2 clips x 2 convert thread counts x 2 page settings = 8 runs of 3 iterations, each iteration
// after a settle.
BENCHMARK(BM_DecodeClip)
    ->ArgsProduct({{720, 1080}, {1, 4}, {0, 1}})
    ->ArgNames({"clip", "convert", "huge"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
