#include "core/video/animage.hpp"

#include <algorithm>
#include <cmath>

namespace core::video {

void Animage::Run(double rate_, std::int64_t start_, std::int64_t repeats_) {
  rate = rate_;
  start = start_;
  repeats = repeats_;
  curr = 0;
  fract = 0;
}

void Animage::sync(std::int64_t ticks) {
  const auto n = static_cast<std::int64_t>(frames.size());
  if (n <= 1 || !(rate > 0)) return;
  std::int64_t elapsed = 0;
  if (__builtin_sub_overflow(ticks, start, &elapsed)) return;
  // Before its start an animation has not begun: it shows frame 0.
  const double c = std::max((rate * static_cast<double>(elapsed)) * 0.001, 0.0);
  const double p = static_cast<double>(n - 1) * c;
  if (!std::isfinite(p)) return;
  // Compared and reduced as doubles: c and p may lie far beyond any integer.
  if (repeats == -1 || std::floor(c) <= static_cast<double>(repeats)) {
    curr = static_cast<std::int64_t>(std::fmod(std::floor(p), static_cast<double>(n)));
    fract = std::fmod(p, 1.0);
  } else {
    curr = n - 1;
    fract = 0;
  }
}

std::int64_t Animage::W(std::int64_t i) const {
  return i >= 0 && i < static_cast<std::int64_t>(frames.size()) ? frames[i].width : 0;
}

std::int64_t Animage::H(std::int64_t i) const {
  return i >= 0 && i < static_cast<std::int64_t>(frames.size()) ? frames[i].height : 0;
}

Rgba Animage::GetPixel0(std::int64_t x, std::int64_t y) const {
  if (frames.empty()) return Rgba{0, 0, 0, 0};
  return frames[0].getPixel(x, y);
}

void Animage::put(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
                  bool smooth, bool center) const {
  const auto n = static_cast<std::int64_t>(frames.size());
  if (n == 0 || curr < 0 || curr >= n) return;
  const Frame& frame = frames[curr];
  // Mixing a still picture with itself, or with no weight on the next frame,
  // gives the frame's own bytes: the plain blend is the same and cheaper.
  if (!smooth || n == 1 || mixWeight() == 0) {
    putFrame(frame, dst, dstW, dstH, x, y, center);
    return;
  }
  putFrameMix(frame, frames[(curr + 1) % n], mixWeight(), dst, dstW, dstH, x, y, center);
}

std::int64_t Animage::mixWeight() const {
  const double weight = 256 * fract;
  return weight >= 0 && weight < 256 ? static_cast<std::int64_t>(weight) : 0;
}

void Animage::destroy() {
  for (Frame& frame : frames) frame.destroy();
  frames.clear();
}

void Animage::reset() {
  ready.store(false, std::memory_order_release);
  destroy();
  curr = 0;
  fract = 0;
  rate = 0;
  start = 0;
  repeats = 0;
}

}  // namespace core::video
