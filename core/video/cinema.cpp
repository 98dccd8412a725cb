// The cinema operations of the video part: loading into the pair, flipping,
// and the single and transition draws.
#include <optional>
#include <utility>

#include "core/video/cinema_geometry.hpp"
#include "core/video/context.hpp"

namespace core::video {

namespace {

// One cinema at its placement, the current frame mixed with the next.
void drawPlaced(Context& video, const Animage* cinema, const std::optional<CinemaPlacement>& placed) {
  if (placed) video.DrawAnimageScaled(cinema, placed->x, placed->y, placed->w, placed->h, placed->alpha, true);
}

}  // namespace

bool Context::LoadRunCinemaAsync(const std::string& cpath, low::Completion sem) {
  return cinemaLoaders->Start(cinemasPair->busyFlag(), std::move(sem), [this, cpath](std::stop_token cancel) {
    loadRunAnimageFromVideo(*cinemasPair, cpath, -1, std::move(cancel), cinemaDisposer.get());
  });
}

void Context::FlipCinemas() { Dispose(cinemaDisposer.get(), cinemasPair->flip()); }

void Context::cleanCinemas() {
  for (auto& cinema : cinemasPair->cleanBoth()) Dispose(cinemaDisposer.get(), std::move(cinema));
}

void Context::drawCinemaSingleAlpha(const Animage* cinema, std::int64_t alpha) {
  if (cinema == nullptr) return;
  drawPlaced(*this, cinema, fitCinema(width, height, cinema->W0(), cinema->H0(), static_cast<double>(alpha)));
}

void Context::DrawCinemaSingle() {
  if (drawlock) return;
  drawCinemaSingleAlpha(cinemasPair->front().get(), 256);
}

void Context::DrawCinemaTransit(double lambda, std::pair<std::int64_t, std::int64_t> rectCenter,
                                std::int64_t rectWidth) {
  if (drawlock) return;
  // Each draw holds its own reference, so a cinema stays whole while drawn.
  const auto front = cinemasPair->front();
  const auto back = cinemasPair->back();
  if (!back) {
    drawCinemaSingleAlpha(front.get(), 256);
    return;
  }
  if (!front) return;
  const auto placed = transitCinemas(width, height, front->W0(), front->H0(), back->W0(), back->H0(), lambda,
                                     rectCenter.first, rectCenter.second, rectWidth);
  // The back is drawn over the front.
  drawPlaced(*this, front.get(), placed.front);
  drawPlaced(*this, back.get(), placed.back);
}

}  // namespace core::video
