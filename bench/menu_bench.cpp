// The menu's first frame after its cinema's decode, on the demo content
// (tools/make-demo.sh): from the moment the cinema loader releases the cinema
// pair to the presentation of the first frame the menu drew, on SDL's dummy
// drivers at 60 frames per second; also the part of it spent in the play's
// start. Peers measured in the same run: the decode itself, one frame period,
// and the sound loads that would lie in between if they ran after the decode.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/audio/audio.hpp"
#include "core/context.hpp"
#include "play/font/font.hpp"
#include "play/meta/menu.hpp"
#include "play/meta/meta.hpp"
#include "support/temp_dir.hpp"
#include "support/video_seam.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

core::Context& engine() {
  static std::unique_ptr<core::Context> ctx = [] {
    const std::string dir = GS_BENCH_DEMO_DIR;
    // The demo generator keeps settings it finds: no vertical sync, so presents follow the pacing alone.
    testing_support::writeFile(dir + "/config.json", R"({"AppWindowName":"menu bench","XRes":1280,"YRes":720,
      "VSync":false,"Framerate":60,"MouseSensitivity":100,"Mute":false,"VolSound":64,"VolMusic":64,
      "VolSpeech":64,"Lang":"eng"})");
    if (std::system((std::string(GS_MAKE_DEMO) + " " + dir).c_str()) != 0) std::abort();
    std::filesystem::current_path(dir);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto config = core::config::Load();
    if (!config) std::abort();
    auto made = core::Init(*config);
    if (!made || !play::font::LoadFonts(**made)) std::abort();
    return std::move(*made);
  }();
  return *ctx;
}

void BM_MenuFirstFrameAfterDecode(benchmark::State& state) {
  core::Context& ctx = engine();
  double worst = 0, worstInStart = 0, decodeMs = 0, soundsMs = 0;
  for (auto _ : state) {
    // As between two plays.
    ctx.Stop();
    ctx.Clean();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    play::state::Control control;
    play::state::States st{&control, {}};

    // Watches the cinema pair: busy from the request until the decoded clip is in.
    std::atomic<bool> watching = true;
    Clock::time_point requested, decoded;
    std::thread watcher([&] {
      auto& pair = core::video::TestSeam::Cinemas(*ctx.video);
      while (watching && !pair.busy()) std::this_thread::yield();
      requested = Clock::now();
      while (watching && pair.busy()) std::this_thread::yield();
      decoded = Clock::now();
    });
    auto started = play::meta::start(ctx, st);
    const auto startEnded = Clock::now();
    if (!started) {
      watching = false;
      watcher.join();
      state.SkipWithError(started.error().text.c_str());
      return;
    }
    // The first pass presents what the buffer held and draws; the next present shows the menu.
    play::meta::MenuWindow window(ctx, st, play::meta::Item::Play);
    const std::int64_t& numShows = core::video::TestSeam::NumShows(*ctx.video);
    const std::int64_t shows = numShows;
    while (numShows < shows + 2) window.pass();
    const auto shown = Clock::now();
    watcher.join();

    const double delay = msBetween(decoded, shown);
    state.SetIterationTime(delay / 1000);
    worst = std::max(worst, delay);
    worstInStart = std::max(worstInStart, msBetween(decoded, startEnded));
    decodeMs = msBetween(requested, decoded);

    const auto loadBegin = Clock::now();
    for (const char* sound : {"sounds/musics/meta.ogg", "sounds/meta/choose_item.ogg", "sounds/meta/choose_verse.ogg",
                              "sounds/meta/select.ogg", "sounds/meta/unselect.ogg", "sounds/meta/turnover.ogg"})
      (void)ctx.LoadSound(sound);
    soundsMs = msBetween(loadBegin, Clock::now());
  }
  state.counters["worst_first_frame_ms"] = worst;
  state.counters["worst_rest_of_start_ms"] = worstInStart;
  state.counters["decode_ms"] = decodeMs;
  state.counters["sound_loads_ms"] = soundsMs;
  state.counters["frame_period_ms"] = 1000.0 / 60;
}

}  // namespace

BENCHMARK(BM_MenuFirstFrameAfterDecode)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
