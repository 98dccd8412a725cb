#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/video/frame.hpp"

namespace core::video {

// A still picture (one frame) or an animation stepped by the engine clock.
// All frames have the first frame's size. A new animage shows frame 0 and does
// not move until it is run.
class Animage {
 public:
  // Set by a background loader once the frames and running state are complete;
  // readers that see it true (acquire) see the whole picture.
  std::atomic<bool> ready{false};
  std::vector<Frame> frames;
  std::int64_t curr = 0;  // current frame, always a valid index when there are frames
  double fract = 0;       // 0 <= fract < 1: the way from frame curr to the next
  double rate = 0;        // cycles per second; a cycle runs from frame 0 to the last
  std::int64_t start = 0; // engine milliseconds at cycle position 0
  std::int64_t repeats = 0; // -1: for ever; r >= 0: while at most r whole cycles are done

  // Starts the animation at `start` with `rate` and `repeats`, from frame 0.
  void Run(double rate, std::int64_t start, std::int64_t repeats);
  // Steps to engine time `ticks`. Pictures of fewer than two frames, a rate
  // that is not above 0 and values that are not finite leave it as it is.
  void sync(std::int64_t ticks);

  // Size of frame i; 0 when there is no such frame.
  std::int64_t W(std::int64_t i) const;
  std::int64_t H(std::int64_t i) const;
  std::int64_t W0() const { return W(0); }
  std::int64_t H0() const { return H(0); }
  // The pixel (x, y) of frame 0; all zeros outside it or without frames.
  Rgba GetPixel0(std::int64_t x, std::int64_t y) const;

  // Blends the current frame into a dstW x dstH buffer at absolute (x, y), top-left
  // or centred; with `smooth` mixed with the next frame by `fract`.
  void put(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y, bool smooth,
           bool center) const;

  // The next frame's share in a mixed draw: 256 * fract truncated, 0 to 255.
  std::int64_t mixWeight() const;

  // Releases every frame; the animage then has none.
  void destroy();
  // Back to a new animage: not ready, no frames, not running.
  void reset();
};

}  // namespace core::video
