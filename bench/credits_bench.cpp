// A drawing pass of the credits at 1920x1080 with about 30 lines on screen,
// with and without the credits cinema (a 1280x720 clip fitted to the screen)
// and without lines, and a pass between frames, which draws nothing. The peer renders and blends
// the same lines with SDL_ttf and SDL's own blitter into a surface of the same size.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/config/config.hpp"
#include "core/context.hpp"
#include "play/credits/credits.hpp"
#include "play/font/font.hpp"
#include "play/state/control.hpp"

namespace {

constexpr std::int64_t kW = 1920, kH = 1080;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// DejaVu Sans at 30 points is 35 pixels high: a line step of 37 shows 30 or 31 lines.
constexpr int kCreditsSize = 30;
constexpr int kLines = 4000;

std::string lineText(int i) { return "Line " + std::to_string(i) + ": the people who made this, and what they did"; }

void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A player folder for a 1920x1080 window with the credits' lines and, when
// asked, their cinema; the engine built on it with a clock the bench moves.
struct CreditsScreen {
  CreditsScreen(bool cinema, bool lines) {
    dir = std::filesystem::temp_directory_path() / ("gs_credits_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    write(dir / "config.json", R"({"XRes":1920,"YRes":1080,"Framerate":60,"Mute":true,"Lang":"eng"})");
    write(dir / "langs/natives.json", R"({"eng":"English"})");
    std::string fonts = "{";
    for (const char* name : {"System", "Intro", "Meta", "Help", "Credits", "Hover", "Phrase"})
      fonts += std::string(fonts.size() > 1 ? "," : "") + "\"" + name + "File\":\"DejaVuSans.ttf\",\"" + name +
               "Size\":" + std::to_string(kCreditsSize);
    write(dir / "fonts/fonts.json", fonts + "}");
    std::filesystem::copy_file(kFont, dir / "fonts/DejaVuSans.ttf");
    std::string text;
    lineCount = lines ? kLines : 0;
    for (int i = 0; i < lineCount; ++i) text += lineText(i) + "\n";
    write(dir / "langs/eng/credits.txt", text);
    if (cinema) {
      // One second of 1280x720: the pass draws one frame whatever the clip's length.
      const std::filesystem::path clip = GS_BENCH_CLIP_DIR "/credits720.mp4";
      if (!std::filesystem::exists(clip)) {
        std::filesystem::create_directories(clip.parent_path());
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -frames:v 25 "
                                 "-c:v libx264 -preset veryfast -pix_fmt yuv420p '" + clip.string() + "'";
        if (std::system(make.c_str()) != 0) std::abort();
      }
      std::filesystem::create_directories(dir / "cinemas");
      std::filesystem::copy_file(clip, dir / "cinemas/credits.mp4");
    }

    auto loaded = core::config::Load();
    if (!loaded) std::abort();
    config = *loaded;
    auto built = core::Init(config);
    if (!built) std::abort();
    engine = std::move(*built);
    if (!play::font::LoadFonts(*engine)) std::abort();
    engine->time = std::make_unique<core::time::Context>([this] { return now; });
    engine->time->Reset();
    states.Control = &control;
    restart();
  }
  // A new scroll from the current time on; with lines, moved on until the screen is full.
  void restart() {
    scroll = play::credits::Scroll{};
    if (!scroll.Start(*engine, states)) std::abort();
    start = now;
    if (lineCount > 0) now += 40000;
  }
  ~CreditsScreen() {
    engine->Drop();
    std::filesystem::remove_all(dir);
  }

  // Lines whose top lies in the range that is rendered.
  std::int64_t visibleLines() const {
    const double dist = static_cast<double>(scroll.lineStep() * lineCount + kH);
    const double fract = static_cast<double>(engine->GetTime() - start) / scroll.duration();
    std::int64_t y = (kH >> 1) - static_cast<std::int64_t>(fract * dist), n = 0;
    for (std::int64_t i = 0; i < lineCount; ++i, y += scroll.lineStep()) n += y >= -(kH >> 1) - scroll.lineStep() && y <= (kH >> 1);
    return n;
  }

  std::filesystem::path dir;
  int lineCount = 0;
  core::config::Config config;
  std::unique_ptr<core::Context> engine;
  play::state::Control control;
  play::state::States states;
  play::credits::Scroll scroll;
  std::int64_t now = 0;
  std::int64_t start = 0;
};

void BM_CreditsDrawingPass(benchmark::State& state) {
  CreditsScreen screen(state.range(0) != 0, state.range(1) != 0);
  std::int64_t visible = 0, passes = 0;
  for (auto _ : state) {
    // A frame is due: this pass presents, then draws.
    screen.now += 17;
    if (screen.scroll.Pass()) {
      state.PauseTiming();
      screen.restart();
      screen.now += 17;
      state.ResumeTiming();
      continue;
    }
    visible += screen.visibleLines();
    ++passes;
  }
  state.counters["visible_lines"] = static_cast<double>(visible) / static_cast<double>(passes);
}

void BM_CreditsPassBetweenFrames(benchmark::State& state) {
  CreditsScreen screen(true, true);
  screen.now += 17;
  screen.scroll.Pass();
  for (auto _ : state) {
    // No frame is due: nothing is presented, rendered or drawn.
    if (screen.scroll.Pass()) std::abort();
  }
}

void BM_SdlTtfBlitPeer(benchmark::State& state) {
  if (TTF_Init() != 0) std::abort();
  TTF_Font* font = TTF_OpenFont(kFont, kCreditsSize);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  const int step = TTF_FontHeight(font) + 2;
  int first = 0;
  for (auto _ : state) {
    SDL_FillRect(screen, nullptr, 0);
    for (int i = 0; i < 30; ++i) {
      const std::string text = lineText(first + i);
      SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{240, 240, 240, 255});
      SDL_Rect at{(static_cast<int>(kW) - line->w) / 2, i * step, line->w, line->h};
      SDL_BlitSurface(line, nullptr, screen, &at);
      SDL_FreeSurface(line);
    }
    benchmark::DoNotOptimize(screen->pixels);
    ++first;
  }
  SDL_FreeSurface(screen);
  TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace

// Without lines the pass is what every screen pays: present, clear and (with it) the cinema.
BENCHMARK(BM_CreditsDrawingPass)->ArgsProduct({{1, 0}, {1, 0}})->ArgNames({"cinema", "lines"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreditsPassBetweenFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlTtfBlitPeer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // No window is shown: SDL's dummy drivers.
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
