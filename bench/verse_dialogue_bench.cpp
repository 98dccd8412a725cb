// One verse-loop pass of a portal dialogue of 8 phrases, two wrapped lines
// each, over a 1280x720 cinema in a 1920x1080 window drawn by 8 workers: a
// drawing pass and a pass while drawing is locked. The peer renders every
// phrase anew on every pass, which the heights for hovering would need without
// the dialogue's kept pictures; the cinema alone is the floor of a drawing
// pass, and the time after the cinema is the dialogue's own share.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/context.hpp"
#include "core/low/oneshot.hpp"
#include "core/time/clock.hpp"
#include "core/video/animage.hpp"
#include "play/state/control.hpp"
#include "play/verse/local.hpp"
#include "play/verse/portals_master.hpp"

namespace {

namespace verse = play::verse;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kW = 1920, kH = 1080, kFramerate = 60;
constexpr int kPhrases = 8;
constexpr std::int64_t kPhraseSize = 28;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Long enough to wrap once at 1888 pixels in the phrase font, not twice.
const std::string kPhraseText =
    "Which of the things you carry would open a door that has no keyhole, no handle and no hinges, only a "
    "painted eye that follows you across the room while the clocks strike thirteen";

// The engine on SDL's dummy drivers with the fonts, a cinema in front and a
// visit whose current place has one closed portal under the mouse.
struct Scene {
  std::filesystem::path folder;
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);
  std::unique_ptr<core::Context> ctx;
  std::unique_ptr<core::video::Animage> zones = std::make_unique<core::video::Animage>();
  play::state::Control control;
  play::state::States states{&control, {}};
  verse::PortalsMaster portals;

  Scene() {
    folder = std::filesystem::temp_directory_path() / ("gs-bench-dialogue-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "fonts");
    std::filesystem::create_directories(folder / "langs/eng");
    std::filesystem::copy_file(kFont, folder / "fonts/DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(folder);
    { std::ofstream("langs/natives.json") << R"({"eng":"English"})"; }

    core::config::Config config;
    config.AppWindowName = "dialogue bench";
    config.XRes = kW;
    config.YRes = kH;
    config.Framerate = kFramerate;
    config.Mute = true;
    config.Lang = "eng";
    config.NumCPU = 8;
    auto made = core::Init(config);
    if (!made) {
      std::fprintf(stderr, "%s\n", made.error().text.c_str());
      std::abort();
    }
    ctx = std::move(*made);
    // The clock moves only when told: a pass draws after the clock moved a frame.
    ctx->time = std::make_unique<core::time::Context>([now = now] { return *now; });
    ctx->time->Reset();
    for (int font = 0; font < 7; ++font)
      if (!ctx->LoadFont("DejaVuSans.ttf", kPhraseSize)) std::abort();
    const auto probe = ctx->MakeStrImage(6, kPhraseText, true, kW - 32, 192, 192, 192);
    if (probe.h < 2 * ctx->FontHeight(6) || probe.h >= 3 * ctx->FontHeight(6)) std::abort();
    const std::string clips = GS_BENCH_CLIP_DIR;
    if (std::system((std::string(GS_BENCH_SOURCE_DIR) + "/make_clips.sh " + clips).c_str()) != 0) std::abort();
    auto [sem, wait] = core::low::MakeOneShot<bool>();
    if (!ctx->LoadRunCinemaAsync(clips + "/clip720x100.mp4", sem)) std::abort();
    wait.Wait();
    ctx->FlipCinemas();

    auto frame = core::video::MakeFrame(1, 1);
    frame.pixels[2] = 0xff;  // red: the portal's zone covers the place
    zones->frames.push_back(std::move(frame));

    auto& local = states.Local.emplace<verse::Local>();
    local.Init();
    local.Verse = std::make_unique<verse::Verse>();
    local.Verse->Info.Id = "bench";
    for (const char* id : {"beyond", "here"}) {
      auto place = std::make_unique<verse::Place>();
      place->Info.Id = id;
      local.Verse->PlaceId2Place[id] = place.get();
      local.Verse->PlaceId2Circle[id] = static_cast<std::int64_t>(local.Verse->Places.size());
      local.Verse->Places.emplace_back().push_back(std::move(place));
    }
    verse::Place& here = *local.Verse->PlaceId2Place.at("here");
    here.PicZones = zones.get();
    verse::Portal door;
    door.Id = "door";
    door.Destination = "beyond";
    door.HexColor = "ff0000";
    for (int i = 0; i < kPhrases; ++i) {
      verse::Phrase& phrase = door.Phrases.emplace_back();
      phrase.Content = {{"eng", kPhraseText}};
      phrase.Completes.push_back({"key", {{"eng", "A key."}}});
    }
    here.Portals.push_back(door);
    local.Place = "here";
    local.Places = {"here"};

    if (!portals.Start(*ctx, states)) std::abort();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    SDL_PushEvent(&press);
    ctx->Sync();
    if (!portals.Do() || local.Mode != verse::PlayModeTalk) std::abort();
    // Past the fade-in: the talk stage, whose greys stay put.
    *now += 400;
    ctx->Sync();
    (void)portals.Do();
    if (local.Cursor != verse::CursorHand) std::abort();
  }
  ~Scene() {
    ctx->Drop();
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
  }

  // A pass whose drawing shows, timed from the clearing to the lock: the
  // clock moves a frame and the engine step presents the last one (the
  // display's share, not timed); then the cinema and `over` (nothing, the
  // dialogue, or its peer). Returns the whole pass and the share after the
  // cinema, in microseconds.
  template <class Over>
  std::pair<double, double> drawingPass(Over over) {
    *now += 1000 / kFramerate;
    ctx->Sync();
    const auto start = Clock::now();
    ctx->VideoClear();
    ctx->DrawCinemaSingle();
    const auto cinemaDrawn = Clock::now();
    over();
    ctx->LockDraw();
    const auto end = Clock::now();
    return {std::chrono::duration<double, std::micro>(end - start).count(),
            std::chrono::duration<double, std::micro>(end - cinemaDrawn).count()};
  }
  void dialogue() { (void)portals.Do(); }
  // What the dialogue would cost if every phrase were rendered on every pass
  // (drawing only while unlocked, as every draw does).
  void phrasesRenderedEveryPass() {
    ctx->DrawRect(-kW / 2, -kH / 2, kW, kH, 0, 0, 0, 224, true);
    std::int64_t y = -kH / 2 + 16;
    for (int i = 0; i < kPhrases; ++i) {
      const auto made = ctx->MakeStrImage(6, kPhraseText, true, kW - 32, 192, 192, 192);
      ctx->DrawStrImage(made.txtimg.get(), -kW / 2 + 16, y, 0);
      y += made.h + 40;
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Times `pass` (which returns the whole pass and a share of it, in
// microseconds) and reports the median and fastest pass and the median share.
template <class Pass>
void timePasses(benchmark::State& state, Pass pass) {
  std::vector<double> whole, share;
  for (auto _ : state) {
    const auto [us, part] = pass();
    whole.push_back(us);
    share.push_back(part);
    state.SetIterationTime(us / 1e6);
  }
  state.counters["median_us"] = median(whole);
  state.counters["fastest_us"] = *std::min_element(whole.begin(), whole.end());
  state.counters["share_median_us"] = median(share);
}

void BM_CinemaOnlyDrawingPass(benchmark::State& state) {
  Scene& s = scene();
  timePasses(state, [&] { return s.drawingPass([] {}); });
}

void BM_DialogueDrawingPass(benchmark::State& state) {
  Scene& s = scene();
  timePasses(state, [&] { return s.drawingPass([&] { s.dialogue(); }); });
}

void BM_PeerDrawingPass(benchmark::State& state) {
  Scene& s = scene();
  timePasses(state, [&] { return s.drawingPass([&] { s.phrasesRenderedEveryPass(); }); });
}

// A pass of the verse loop between frames (the clock stands still): the step,
// then everything drawing does nothing, so only the dialogue's logic and
// layout are left.
template <class Over>
void lockedPasses(benchmark::State& state, Over over) {
  Scene& s = scene();
  timePasses(state, [&] {
    const auto start = Clock::now();
    s.ctx->Sync();
    s.ctx->VideoClear();
    s.ctx->DrawCinemaSingle();
    over(s);
    s.ctx->LockDraw();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return std::pair{us, us};
  });
}

void BM_DialogueLockedPass(benchmark::State& state) {
  lockedPasses(state, [](Scene& s) { s.dialogue(); });
}

void BM_PeerLockedPass(benchmark::State& state) {
  lockedPasses(state, [](Scene& s) { s.phrasesRenderedEveryPass(); });
}

}  // namespace

BENCHMARK(BM_CinemaOnlyDrawingPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogueDrawingPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDrawingPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogueLockedPass)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerLockedPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

namespace {

// Prints the usual lines, then one table: median and fastest pass, the median
// share after the cinema, and the medians' ratio to the peer.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      for (const char* counter : {"median_us", "fastest_us", "share_median_us"})
        if (const auto found = run.counters.find(counter); found != run.counters.end())
          figures_[run.run_name.function_name][counter] = found->second.value;
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-26s %11s %11s %11s %11s %7s\n", "pass (us)", "median", "fastest", "after cin.", "peer med.",
                "ratio");
    const auto row = [&](const char* what, const std::string& mine, const std::string& peer) {
      if (!figures_.count(mine) || !figures_.count(peer)) return;
      auto& m = figures_[mine];
      auto& p = figures_[peer];
      std::printf("%-26s %11.1f %11.1f %11.1f %11.1f %7.3f\n", what, m["median_us"], m["fastest_us"],
                  m["share_median_us"], p["median_us"], m["median_us"] / p["median_us"]);
    };
    row("cinema alone", "BM_CinemaOnlyDrawingPass", "BM_CinemaOnlyDrawingPass");
    row("dialogue, drawing", "BM_DialogueDrawingPass", "BM_PeerDrawingPass");
    row("dialogue, drawing locked", "BM_DialogueLockedPass", "BM_PeerLockedPass");
  }

 private:
  std::map<std::string, std::map<std::string, double>> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
