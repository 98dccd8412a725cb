#include "core/video/context.hpp"

#include <algorithm>
#include <climits>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "core/video/draw.hpp"
#include "core/video/scaled_draw.hpp"

namespace core::video {

void WindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void RendererDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

namespace {

bool fitsInt(std::int64_t value) { return value >= INT_MIN && value <= INT_MAX; }

// Display 0's size: its first mode for exclusive full screen, else the desktop's.
low::Status takeDisplaySize(const config::Config& config, std::int64_t& width, std::int64_t& height) {
  SDL_DisplayMode mode{};
  const bool exclusive = config.FullScr && !config.FullScrDesk;
  const int queried = exclusive ? SDL_GetDisplayMode(0, 0, &mode) : SDL_GetDesktopDisplayMode(0, &mode);
  if (queried != 0) return low::fail(SDL_GetError());
  width = mode.w;
  height = mode.h;
  return {};
}

// Opens the window at width x height as the settings' mode asks and gives its real size back.
low::Status openWindow(const config::Config& config, std::unique_ptr<SDL_Window, WindowDeleter>& window,
                       std::int64_t& width, std::int64_t& height) {
  int size[2] = {static_cast<int>(width), static_cast<int>(height)};
  int position = SDL_WINDOWPOS_CENTERED;
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (config.FullScr && config.FullScrDesk) {
    size[0] = size[1] = 0;
    flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else if (config.FullScr) {
    position = SDL_WINDOWPOS_UNDEFINED;
    flags = SDL_WINDOW_FULLSCREEN;
  }
  window.reset(SDL_CreateWindow(config.AppWindowName.c_str(), position, position, size[0], size[1], flags));
  if (!window) return low::fail(SDL_GetError());
  SDL_GetWindowSize(window.get(), &size[0], &size[1]);
  width = size[0];
  height = size[1];
  return {};
}

}  // namespace

low::Result<std::unique_ptr<Context>> Init(config::Config& config, const low::Spawn& spawn) {
  // The frame interval divides by the rate.
  if (config.Framerate < 1)
    return low::fail("Framerate must be at least 1, not " + std::to_string(config.Framerate));
  if (!fitsInt(config.XRes) || !fitsInt(config.YRes))
    return low::fail("Window size " + std::to_string(config.XRes) + "x" + std::to_string(config.YRes) +
                     " is out of range");

  auto video = std::make_unique<Context>();
  video->numcpu = config.NumCPU;
  video->width = config.XRes;
  video->height = config.YRes;
  video->framerate = config.Framerate;

  if (video->width == 0 || video->height == 0) {
    if (auto taken = takeDisplaySize(config, video->width, video->height); !taken)
      return std::unexpected(std::move(taken.error()));
  }
  if (auto opened = openWindow(config, video->window, video->width, video->height); !opened)
    return std::unexpected(std::move(opened.error()));
  config.XRes = video->width;
  config.YRes = video->height;

  video->renderer.reset(SDL_CreateRenderer(video->window.get(), -1, config.VSync ? SDL_RENDERER_PRESENTVSYNC : 0));
  if (!video->renderer) return low::fail(SDL_GetError());
  // The texture takes its filtering from this hint when it is made.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_RenderSetLogicalSize(video->renderer.get(), static_cast<int>(video->width),
                               static_cast<int>(video->height)) != 0)
    return low::fail(SDL_GetError());
  // The player draws its own pointer.
  SDL_DisableScreenSaver();
  SDL_ShowCursor(SDL_DISABLE);
  video->screen.reset(SDL_CreateTexture(video->renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        static_cast<int>(video->width), static_cast<int>(video->height)));
  if (!video->screen) return low::fail(SDL_GetError());
  video->pixels.assign(static_cast<std::size_t>(video->width * video->height * 4), 0);

  // A black window at once; the renderer keeps black as its clear colour.
  SDL_SetRenderDrawColor(video->renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(video->renderer.get());
  SDL_RenderPresent(video->renderer.get());

  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP);
  // The cinema pair was made empty with the record.
  if (TTF_Init() != 0) return low::fail(TTF_GetError());

  // SDL detects CPU features without a lock on first use: ask here, on the
  // main thread, before any worker runs, so its blitters keep their SIMD paths.
  (void)SDL_HasAVX2();
  auto disposer = low::TaskThread::Start(spawn);
  if (!disposer) return low::fail(std::move(disposer.error()), "Cannot start the cinema disposer: ");
  video->cinemaDisposer = std::move(*disposer);
  auto pool = WorkerPool::Start(video->numcpu, spawn);
  if (!pool) return low::fail(std::move(pool.error()), "Cannot start the drawing workers: ");
  video->pool = std::move(*pool);
  return video;
}

void Context::Sync(std::int64_t ticks) {
  const std::int64_t interval = 1000 / framerate;
  if (ticks < lastsynctick + interval) return;
  for (const auto& animg : animages) animg->sync(ticks);
  // Both cinema slots: a cinema loaded into the back already runs during a transit.
  for (int i = 0; i < 2; ++i)
    if (auto cinema = cinemasPair->readySlot(i)) cinema->sync(ticks);
  (void)show();
  UnlockDraw();
  fps = static_cast<double>(numshows) * 1000.0 / static_cast<double>(ticks + 1);
  // Late passes are not made up: the next frame is due one interval from now.
  lastsynctick = ticks;
}

low::Status Context::show() {
  if (SDL_UpdateTexture(screen.get(), nullptr, pixels.data(), static_cast<int>(width * 4)) != 0)
    return low::fail(SDL_GetError());
  if (SDL_RenderClear(renderer.get()) != 0) return low::fail(SDL_GetError());
  if (SDL_RenderCopy(renderer.get(), screen.get(), nullptr, nullptr) != 0) return low::fail(SDL_GetError());
  SDL_RenderPresent(renderer.get());
  ++numshows;
  return {};
}

void Context::clear() { std::fill(pixels.begin(), pixels.end(), std::uint8_t{0}); }

void Context::Clear() {
  if (!drawlock) clear();
}

void Context::ForceClear() { clear(); }

void Context::ForceShow() { (void)show(); }

void Context::cleanAnimages() {
  for (const auto& animg : animages) animg->destroy();
  animages.clear();
}

void Context::Clean() {
  // A loader still running would fill a slot after it was emptied.
  cinemaLoaders->CancelAll();
  cleanAnimages();
  cleanCinemas();
}

void Context::Drop() {
  // Loaders left by a run that ends while loading stop before anything goes.
  cinemaLoaders->CancelAll();
  closeFonts();
  TTF_Quit();
  IMG_Quit();
  screen.reset();
  renderer.reset();
  window.reset();
}

void Context::DrawAnimage(const Animage* animg, std::int64_t x, std::int64_t y, bool smooth, bool center) {
  if (drawlock || animg == nullptr) return;
  animg->put(pixels.data(), width, height, x + (width >> 1), y + (height >> 1), smooth, center);
}

void Context::DrawRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue, std::uint8_t alpha, bool fill) {
  if (drawlock) return;
  std::uint8_t* dst = pixels.data();
  const std::int64_t X = x + (width >> 1), Y = y + (height >> 1);
  if (fill) {
    putFillRect(dst, width, height, X, Y, w, h, red, green, blue, alpha);
    return;
  }
  // Each corner belongs to exactly one side, so it is blended once. Sides of
  // a real box are rows and columns, filled without stepping along a line.
  if (w >= 2 && h >= 2) {
    putFillRect(dst, width, height, X, Y, w - 1, 1, red, green, blue, alpha);
    putFillRect(dst, width, height, X + w - 1, Y, 1, h - 1, red, green, blue, alpha);
    putFillRect(dst, width, height, X + 1, Y + h - 1, w - 1, 1, red, green, blue, alpha);
    putFillRect(dst, width, height, X, Y + 1, 1, h - 1, red, green, blue, alpha);
    return;
  }
  // Below 2 pixels the same four lines are drawn, and they overlap.
  putLine(dst, width, height, X, Y, X + w - 2, Y, red, green, blue, alpha);
  putLine(dst, width, height, X + w - 1, Y, X + w - 1, Y + h - 2, red, green, blue, alpha);
  putLine(dst, width, height, X + w - 1, Y + h - 1, X + 1, Y + h - 1, red, green, blue, alpha);
  putLine(dst, width, height, X, Y + h - 1, X, Y + 1, red, green, blue, alpha);
}

void Context::DrawCircle(std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue, std::uint8_t alpha) {
  if (drawlock) return;
  putCircle(pixels.data(), width, height, x + (width >> 1), y + (height >> 1), r, red, green, blue, alpha);
}

void Context::DrawAnimageScaled(const Animage* animg, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                                std::int64_t alpha, bool mix) {
  if (drawlock || animg == nullptr || w == 0 || h == 0) return;
  putAnimageScaled(animg, pixels.data(), width, height, x + (width >> 1), y + (height >> 1), w, h, alpha, mix);
}

void Context::putAnimageScaled(const Animage* animg, std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH,
                               std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t alpha,
                               bool mix) {
  const auto n = static_cast<std::int64_t>(animg->frames.size());
  if (n == 0 || animg->curr < 0 || animg->curr >= n) return;
  const auto view = [](const Frame& frame) { return FrameView{frame.pixels, frame.width, frame.height}; };
  const Target target{dst, dstW, dstH};
  // The kernels clamp alpha to 0 ... 256 themselves; only keep it inside an int.
  const int wholeAlpha = static_cast<int>(std::clamp<std::int64_t>(alpha, -1, 257));
  const Frame& frame = animg->frames[animg->curr];
  if (!mix) {
    putFrameScaled(*pool, view(frame), target, x, y, w, h, wholeAlpha);
    return;
  }
  putFrameScaledMix(*pool, view(frame), view(animg->frames[(animg->curr + 1) % n]),
                    static_cast<int>(animg->mixWeight()), target, x, y, w, h, wholeAlpha);
}

}  // namespace core::video
