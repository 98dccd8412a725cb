// Drawing passes of the open circles map (3 circles of 8 places) and of the
// full inventory grid (20 x 11 slots, 230 things) in a 1920x1080 window on 8
// drawing workers, over a 1280x720 cinema, each against the same pass drawing
// the cinema alone, measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/context.hpp"
#include "core/low/oneshot.hpp"
#include "core/time/clock.hpp"
#include "core/video/animage.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"
#include "play/verse/circles_master.hpp"
#include "play/verse/inventory_master.hpp"
#include "play/verse/local.hpp"

namespace {

namespace verse = play::verse;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kW = 1920, kH = 1080, kWorkers = 8, kFramerate = 60;

// A picture of w x h with a soft alpha edge, as content pictures have.
std::unique_ptr<core::video::Animage> picture(std::int64_t w, std::int64_t h, std::uint8_t seed) {
  auto animg = std::make_unique<core::video::Animage>();
  auto frame = core::video::MakeFrame(w, h);
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      std::uint8_t* p = frame.pixels + (y * w + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 3 + seed);
      p[1] = static_cast<std::uint8_t>(y * 5 + seed);
      p[2] = seed;
      p[3] = x < 4 || y < 4 || x >= w - 4 || y >= h - 4 ? 128 : 255;
    }
  animg->frames.push_back(std::move(frame));
  animg->ready = true;
  return animg;
}

// The engine on SDL's dummy drivers in a folder of its own, a clock that moves
// only when told, the cinema loaded and shown, and a visit's record.
struct Scene {
  Scene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gs-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    std::filesystem::current_path(folder);
    std::filesystem::create_directories("langs/eng");
    std::ofstream("langs/natives.json") << R"({"eng":"English"})";

    core::config::Config config;
    config.AppWindowName = "verse masters bench";
    config.XRes = kW;
    config.YRes = kH;
    config.Framerate = kFramerate;
    config.Mute = true;
    config.Lang = "eng";
    config.NumCPU = kWorkers;
    auto made = core::Init(config);
    if (!made) std::abort();
    ctx = std::move(*made);
    ctx->time = std::make_unique<core::time::Context>([now = now] { return *now; });
    ctx->time->Reset();

    const std::string clip = std::string(GS_BENCH_CLIP_DIR) + "/clip720x100.mp4";
    auto [sem, wait] = core::low::MakeOneShot<bool>();
    if (!ctx->LoadRunCinemaAsync(clip, sem)) std::abort();
    wait.Wait();
    ctx->FlipCinemas();
    local = &states.Local.emplace<verse::Local>();
    local->Init();
  }
  ~Scene() {
    ctx->Drop();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
  }

  core::video::Animage* keep(std::unique_ptr<core::video::Animage> animg) {
    return pictures.emplace_back(std::move(animg)).get();
  }

  // One pass of the verse loop whose drawing shows, timed from the clearing
  // to the lock, that is without the presentation; `masterMs` gets the
  // master's own share.
  double drawingPassMs(play::master::Master* master, double& masterMs) {
    *now += 1000 / kFramerate;
    ctx->Sync();
    const auto start = Clock::now();
    ctx->VideoClear();
    ctx->DrawCinemaSingle();
    const auto cinemaDrawn = Clock::now();
    if (master != nullptr && !master->Do()) std::abort();
    ctx->LockDraw();
    const auto end = Clock::now();
    masterMs = std::chrono::duration<double, std::milli>(end - cinemaDrawn).count();
    return std::chrono::duration<double, std::milli>(end - start).count();
  }

  std::filesystem::path folder;
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(1000);
  std::unique_ptr<core::Context> ctx;
  play::state::Control control;
  play::state::States states{&control, {}};
  verse::Local* local = nullptr;
  std::vector<std::unique_ptr<core::video::Animage>> pictures;
};

// Alternates the cinema-only pass (the peer) and the pass with `master`; the
// iteration time is the master's pass.
void measure(benchmark::State& state, Scene& scene, play::master::Master& master) {
  double peer = 0, total = 0, own = 0, ownNow = 0;
  std::vector<double> passes, peers;
  for (auto _ : state) {
    peers.push_back(scene.drawingPassMs(nullptr, ownNow));
    peer += peers.back();
    const double ms = scene.drawingPassMs(&master, ownNow);
    total += ms;
    own += ownNow;
    passes.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  const auto n = static_cast<double>(state.iterations());
  std::sort(passes.begin(), passes.end());
  std::sort(peers.begin(), peers.end());
  state.counters["min_ms"] = passes.front();
  state.counters["median_ms"] = passes[passes.size() / 2];
  state.counters["master_ms"] = own / n;
  state.counters["cinema_only_ms"] = peer / n;
  state.counters["cinema_only_min_ms"] = peers.front();
  state.counters["ratio_to_cinema_only"] = total / peer;
}

void BM_CirclesMapOpen(benchmark::State& state) {
  Scene scene;
  auto v = std::make_unique<verse::Verse>();
  v->HiddenPlacePic = scene.keep(picture(64, 64, 9));
  for (int c = 0; c < 3; ++c) {
    auto& circle = v->Places.emplace_back();
    for (int p = 0; p < 8; ++p) {
      auto place = std::make_unique<verse::Place>();
      place->Info.Id = std::to_string(c * 10 + p);
      place->Info.Title = {{"eng", "Place " + place->Info.Id}};
      place->PicHere = scene.keep(picture(64, 64, static_cast<std::uint8_t>(c * 8 + p)));
      place->PicThere = scene.keep(picture(64, 64, static_cast<std::uint8_t>(100 + c * 8 + p)));
      // Two of every three places found.
      if ((c * 8 + p) % 3 != 2) scene.local->Places.insert(place->Info.Id);
      v->PlaceId2Circle[place->Info.Id] = c;
      v->PlaceId2Place[place->Info.Id] = place.get();
      circle.push_back(std::move(place));
    }
  }
  scene.local->Verse = std::move(v);
  scene.local->Place = "10";
  // Opened long ago: the first pass finds the opening over.
  scene.local->Mode = verse::PlayModeCircles;
  verse::CirclesMaster master;
  if (!master.Start(*scene.ctx, scene.states)) std::abort();
  measure(state, scene, master);
}

void BM_InventoryFullGrid(benchmark::State& state) {
  Scene scene;
  auto v = std::make_unique<verse::Verse>();
  auto& circle = v->Places.emplace_back();
  circle.push_back(std::make_unique<verse::Place>());
  for (int k = 0; k < 230; ++k) {
    auto thing = std::make_unique<verse::Thing>();
    thing->Info.Id = std::to_string(k);
    thing->Info.Title = {{"eng", "Thing " + thing->Info.Id}};
    thing->Pic = scene.keep(picture(72, 72, static_cast<std::uint8_t>(k)));
    v->ThingId2Thing[thing->Info.Id] = thing.get();
    scene.local->Things.push_back(thing->Info.Id);
    scene.local->ThingsHashed.insert(thing->Info.Id);
    v->Things.push_back(std::move(thing));
  }
  scene.local->Verse = std::move(v);
  scene.local->Mode = verse::PlayModeInventory;
  verse::InventoryMaster master;
  if (!master.Start(*scene.ctx, scene.states)) std::abort();
  measure(state, scene, master);
}

}  // namespace

BENCHMARK(BM_CirclesMapOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InventoryFullGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string makeClips = std::string(GS_BENCH_SOURCE_DIR) + "/make_clips.sh " + GS_BENCH_CLIP_DIR;
  if (std::system(makeClips.c_str()) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
