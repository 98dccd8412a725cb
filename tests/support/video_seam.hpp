#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/video/context.hpp"

namespace core::video {

// The one way tests and benchmarks reach inside the video part: a part with a
// frame buffer but no window, and the state no public operation shows.
struct TestSeam {
  // A part with a w x h buffer filled with `fill`, `workers` drawing workers
  // (none for 0), a cinema disposer, a frame rate of 30 and no window.
  static Context Headless(std::int64_t w, std::int64_t h, std::uint8_t fill = 0, std::int64_t workers = 0) {
    Context video;
    video.width = w;
    video.height = h;
    video.framerate = 30;
    video.pixels.assign(static_cast<std::size_t>(w * h * 4), fill);
    video.numcpu = workers;
    if (workers > 0) video.pool = WorkerPool::Start(workers).value();
    video.cinemaDisposer = low::TaskThread::Start().value();
    return video;
  }

  static std::vector<std::uint8_t>& Pixels(Context& video) { return video.pixels; }
  static void UnlockDraw(Context& video) { video.UnlockDraw(); }
  static std::int64_t& Framerate(Context& video) { return video.framerate; }
  static std::int64_t& LastSyncTick(Context& video) { return video.lastsynctick; }
  static std::int64_t& NumShows(Context& video) { return video.numshows; }
  static std::vector<std::unique_ptr<Animage>>& Animages(Context& video) { return video.animages; }
  static std::size_t FontCount(const Context& video) { return video.fonts.size(); }
  static AnimagePair& Cinemas(Context& video) { return *video.cinemasPair; }
  // Returns once the cinemas released so far are freed.
  static void FinishDisposals(Context& video) {
    auto [sent, done] = low::MakeOneShot<bool>();
    video.cinemaDisposer->Post([sent] { sent.Send(true); });
    done.Wait();
  }

  static SDL_Window* Window(const Context& video) { return video.window.get(); }
  static SDL_Renderer* Renderer(const Context& video) { return video.renderer.get(); }
  static std::unique_ptr<SDL_Texture, TextureDeleter>& Texture(Context& video) { return video.screen; }
  static low::Status Show(Context& video) { return video.show(); }
};

}  // namespace core::video
