// One visit of the fixture verse driven by its real masters in a 1920x1080
// window (SDL's dummy drivers, 8 drawing workers), both places showing
// 100-frame 1280x720 clips, on a clock the benchmark moves: the drawing work
// of a pass while looking (cursor, caption and telemetry on) and during
// cross-fade and zoom transits, against two SDL_SoftStretchLinear calls of
// the same sizes; a whole pass while drawing is locked; and the peak resident
// memory of a transit between the two places. Ends with a table of the
// figures against their targets.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_memory.hpp"
#include "core/config/config.hpp"
#include "core/context.hpp"
#include "play/font/font.hpp"
#include "play/master/master.hpp"
#include "play/verse/loader.hpp"
#include "play/verse/local.hpp"
#include "play/verse/masters.hpp"

namespace {

namespace fs = std::filesystem;
namespace verse = play::verse;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kW = 1920, kH = 1080, kClipW = 1280, kClipH = 720, kClipFrames = 100;
constexpr std::int64_t kFrameMs = 17;  // one frame at 60 per second, presented
constexpr const char* kCaption = "The hall of a thousand mirrors";

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "verse bench: %s\n", why.c_str());
  std::exit(1);
}

void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = text.find(from);
  if (at == std::string::npos) die("no '" + from + "' in " + path);
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::trunc) << text;
}

// A player folder in a fresh temporary folder, made the working folder: the
// fixture verse with its two circle-1 places showing the 1280x720 clip, the
// cursor pictures, one language and the seven fonts.
void makePlayerFolder() {
  std::string pattern = (fs::temp_directory_path() / "gs-verse-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) die("no temporary folder");
  fs::current_path(pattern);
  fs::copy(GS_BENCH_FIXTURE_DIR "/verses", "verses", fs::copy_options::recursive);
  fs::copy(GS_BENCH_FIXTURE_DIR "/animages", "animages", fs::copy_options::recursive);
  fs::copy_file(GS_BENCH_CLIP_DIR "/clip720x100.mp4", "verses/alpha/cinemas/place720.mp4");
  replaceIn("verses/alpha/places/1/01_hall/place.json", "hall.mp4", "place720.mp4");
  replaceIn("verses/alpha/places/1/02_yard/place.json", "yard.mp4", "place720.mp4");
  fs::create_directories("langs/eng");
  std::ofstream("langs/natives.json") << R"({"eng":"English"})";
  fs::create_directories("fonts");
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts/DejaVuSans.ttf");
  std::ofstream("fonts/fonts.json") << R"({"SystemFile":"DejaVuSans.ttf","SystemSize":16,
    "IntroFile":"DejaVuSans.ttf","IntroSize":32,"MetaFile":"DejaVuSans.ttf","MetaSize":28,
    "HelpFile":"DejaVuSans.ttf","HelpSize":20,"CreditsFile":"DejaVuSans.ttf","CreditsSize":24,
    "HoverFile":"DejaVuSans.ttf","HoverSize":22,"PhraseFile":"DejaVuSans.ttf","PhraseSize":24})";
}

// Per-pass samples of the last run of each benchmark, for the closing table.
std::map<std::string, std::vector<double>> samples;

// The visit: engine, record and masters as verse::Play makes them.
class Visit {
 public:
  Visit() {
    makePlayerFolder();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    core::config::Config config;
    config.AppWindowName = "verse bench";
    config.XRes = kW;
    config.YRes = kH;
    config.Framerate = 60;
    config.MouseSensitivity = 100;
    config.VolSound = config.VolMusic = config.VolSpeech = 128;
    config.Lang = "eng";
    config.NumCPU = 8;
    auto built = core::Init(config);
    if (!built) die(built.error().text);
    ctx = std::move(*built);
    ctx->time = std::make_unique<core::time::Context>([now = now] { return *now; });
    ctx->time->Reset();
    if (auto fonts = play::font::LoadFonts(*ctx); !fonts) die(fonts.error().text);

    control.SelVerseId = "alpha";
    states.Control = &control;
    auto& record = states.Local.emplace<verse::Local>();
    record.Init();
    auto loaded = verse::loadVerse(*ctx, "alpha");
    if (!loaded) die(loaded.error().text);
    record.Verse = std::move(*loaded);
    record.Place = "hall";
    record.Places = {"hall"};
    masters.addTo(runner);
    if (auto started = runner.Start(*ctx, states); !started) die(started.error().text);
    record.TransitQuickly("hall");
    passUntil([&] { return local().Mode == verse::PlayModeLook; });
  }
  ~Visit() {
    ctx->Drop();
    const fs::path folder = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  verse::Local& local() { return *states.Local.get<verse::Local>(); }

  // One pass as the verse loop runs it.
  void pass() {
    ctx->Sync();
    ctx->VideoClear();
    if (auto done = runner.Do(); !done) die(done.error().text);
    ctx->LockDraw();
  }
  // Milliseconds of a pass's drawing work: the clock moves one frame, the
  // engine step presents the previous frame (the display's share, not timed),
  // then clearing, the masters and the lock are timed.
  double drawingPassMs() {
    *now += kFrameMs;
    const auto step = Clock::now();
    ctx->Sync();
    const auto start = Clock::now();
    // The display's share: the engine step that presented the last frame.
    samples["present"].push_back(std::chrono::duration<double, std::milli>(start - step).count());
    ctx->VideoClear();
    if (auto done = runner.Do(); !done) die(done.error().text);
    ctx->LockDraw();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  // Microseconds of a whole pass while drawing is locked: the clock stands,
  // so no frame is due; this is the loop's input latency.
  double lockedPassUs() {
    const auto start = Clock::now();
    pass();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  // Passes, a frame apart, until `done`; loaders work on their own threads.
  void passUntil(const std::function<bool()>& done) {
    while (!done()) {
      *now += kFrameMs;
      pass();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Moves to the other place; returns once its fade has begun.
  void startTransit(std::int64_t rectWidth) {
    local().Transit(local().Place == "hall" ? "yard" : "hall", {kClipW / 2, kClipH / 2}, rectWidth);
    passUntil([&] { return local().TransitStage == verse::kTransitFading; });
    fadeStart = *now;
  }
  std::int64_t fadeElapsed() const { return *now - fadeStart; }
  void finishTransit() {
    passUntil([&] { return local().Mode == verse::PlayModeLook; });
  }
  void pressT() {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_SCANCODE_T;
    SDL_PushEvent(&press);
    pass();
  }

 private:
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);
  std::int64_t fadeStart = 0;
  std::unique_ptr<core::Context> ctx;
  play::state::Control control;
  play::state::States states;
  verse::Masters masters;
  play::master::Mastermind runner;
};

Visit& visit() {
  static Visit made;
  return made;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}
double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Keeps one timed sample, in `unitSeconds`, as the iteration's time.
void record(benchmark::State& state, std::vector<double>& times, double sample, double unitSeconds) {
  times.push_back(sample);
  state.SetIterationTime(sample * unitSeconds);
}

std::int64_t beforeBytes = 0;  // resident at a place, one cinema loaded
std::int64_t peakBytes = 0;    // the highest resident while moving to the other

void BM_TransitPeakResident(benchmark::State& state) {
  Visit& v = visit();
  for (auto _ : state) {
    // Memory freed by earlier passes is given back before counting starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    resetPeakResident();
    beforeBytes = residentBytes();
    const auto start = Clock::now();
    v.startTransit(-1);
    v.finishTransit();
    for (int i = 0; i < 30; ++i) v.drawingPassMs();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peakBytes = peakResidentBytes();
  }
  state.counters["before_MB"] = static_cast<double>(beforeBytes) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
}

// With overlays: the caption beside the cursor and the telemetry lines.
void BM_LookDrawingPass(benchmark::State& state) {
  Visit& v = visit();
  const bool overlays = state.range(0) != 0;
  if (overlays) v.pressT();
  auto& times = samples[overlays ? "look" : "look_plain"];
  times.clear();
  for (auto _ : state) {
    if (overlays) v.local().Hover = kCaption;
    record(state, times, v.drawingPassMs(), 1e-3);
  }
  if (overlays) v.pressT();
  state.counters["median_ms"] = median(times);
}

void BM_TransitDrawingPass(benchmark::State& state) {
  Visit& v = visit();
  const bool zoom = state.range(0) != 0;
  const std::int64_t rectWidth = zoom ? kClipW / 4 : -1;
  auto& times = samples[zoom ? "zoom" : "crossfade"];
  times.clear();
  v.startTransit(rectWidth);
  for (auto _ : state) {
    if (v.fadeElapsed() > 2000 - 2 * kFrameMs) {
      state.PauseTiming();
      v.finishTransit();
      v.startTransit(rectWidth);
      state.ResumeTiming();
    }
    record(state, times, v.drawingPassMs(), 1e-3);
  }
  v.finishTransit();
  state.counters["median_ms"] = median(times);
}

// With caption and telemetry on, as the heavier case.
void BM_LockedPass(benchmark::State& state) {
  Visit& v = visit();
  v.pressT();
  auto& times = samples["locked"];
  times.clear();
  for (auto _ : state) {
    v.local().Hover = kCaption;
    record(state, times, v.lockedPassUs(), 1e-6);
  }
  v.pressT();
  state.counters["median_us"] = median(times);
}

// The peer: SDL's linear stretch of two 1280x720 pictures to 1920x1080.
void BM_SDLSoftStretchLinearTwice(benchmark::State& state) {
  std::vector<std::uint8_t> front(kClipW * kClipH * 4), back(kClipW * kClipH * 4), screen(kW * kH * 4);
  for (std::size_t i = 0; i < front.size(); ++i) {
    front[i] = static_cast<std::uint8_t>(i * 13);
    back[i] = static_cast<std::uint8_t>(i * 29 + 7);
  }
  const auto surface = [](std::vector<std::uint8_t>& pixels, std::int64_t w, std::int64_t h) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(w), static_cast<int>(h), 32,
                                              static_cast<int>(w * 4), SDL_PIXELFORMAT_ARGB8888);
  };
  SDL_Surface* from[] = {surface(front, kClipW, kClipH), surface(back, kClipW, kClipH)};
  SDL_Surface* to = surface(screen, kW, kH);
  auto& times = samples["stretch"];
  times.clear();
  for (auto _ : state) {
    const auto start = Clock::now();
    for (SDL_Surface* picture : from) SDL_SoftStretchLinear(picture, nullptr, to, nullptr);
    benchmark::DoNotOptimize(screen.data());
    record(state, times, std::chrono::duration<double, std::milli>(Clock::now() - start).count(), 1e-3);
  }
  for (SDL_Surface* picture : from) SDL_FreeSurface(picture);
  SDL_FreeSurface(to);
  state.counters["median_ms"] = median(times);
}

void printTable() {
  const double stretch = median(samples["stretch"]);
  const double frames = 2.0 * kClipFrames * kClipW * kClipH * 4;
  std::printf("\n%-54s %10s %10s  %s\n", "verse pass", "median", "mean", "target");
  // Rows of benchmarks left out by a filter stay out.
  const auto row = [](const char* name, const std::vector<double>& values, const char* unit, const std::string& target) {
    if (values.empty()) return;
    std::printf("%-54s %7.3f %-2s %7.3f %-2s  %s\n", name, median(values), unit, mean(values), unit, target.c_str());
  };
  row("drawing pass, looking (cursor, caption, telemetry)", samples["look"], "ms", "<= 2.0 ms");
  row("(the same with the cursor alone)", samples["look_plain"], "ms", "");
  for (const char* kind : {"crossfade", "zoom"}) {
    char target[96];
    std::snprintf(target, sizeof target, "<= 4.2 ms and <= 0.6 of the peer (%.2f of it)",
                  stretch > 0 ? median(samples[kind]) / stretch : 0.0);
    row(kind[0] == 'c' ? "drawing pass, cross-fade transit" : "drawing pass, zoom transit", samples[kind], "ms", target);
  }
  row("peer: two SDL_SoftStretchLinear 1280x720 -> 1920x1080", samples["stretch"], "ms", "");
  row("whole pass while drawing is locked", samples["locked"], "us", "<= 20 us median");
  row("(engine step presenting a frame, not in the passes)", samples["present"], "ms", "");
  if (peakBytes == 0) return;
  std::printf("%-54s %7.1f MB (cinema frames %.1f MB + %.1f MB; %.1f MB before)  <= frames + 150 MB\n",
              "peak resident memory, transit between two places", static_cast<double>(peakBytes) / 1e6,
              frames / 1e6, (static_cast<double>(peakBytes) - frames) / 1e6, static_cast<double>(beforeBytes) / 1e6);
}

}  // namespace

BENCHMARK(BM_TransitPeakResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookDrawingPass)->Arg(0)->Arg(1)->ArgName("overlays")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransitDrawingPass)->Arg(0)->Arg(1)->ArgName("zoom")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDLSoftStretchLinearTwice)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockedPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The clips are made once, in the build folder, before anything is timed.
  if (std::system((std::string(GS_BENCH_SOURCE_DIR) + "/make_clips.sh " + GS_BENCH_CLIP_DIR).c_str()) != 0)
    die("cannot make the clips");
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
