#pragma once

#include <cstdint>

#include "core/video/worker_pool.hpp"

namespace core::video {

// A picture to sample: width x height pixels of 4 bytes (blue, green, red,
// alpha), rows packed. Its alpha byte is never read: the picture counts as
// opaque. Widths from 2^31 on are not supported.
struct FrameView {
  const std::uint8_t* pixels = nullptr;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// A buffer to draw into, laid out like FrameView. Its alpha byte keeps its value.
struct Target {
  std::uint8_t* pixels = nullptr;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Target rows from `begin` to `end`, end excluded; empty when end <= begin.
struct Band {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

// Band p of the rows [y0, y0 + span) cut into `workers` bands of nearly equal
// height: it ends at y0 + (span * (p + 1)) / workers (truncating toward zero)
// and begins where band p - 1 ends, band 0 at y0. Rows 10..17 on 4 workers
// give 10..11, 11..13, 13..15, 15..17. `workers` must be at least 1.
Band bandBounds(std::int64_t y0, std::int64_t span, std::int64_t workers, std::int64_t p);

// Draws `frame` resampled bilinearly to w x h pixels with its top-left corner
// at (x, y) of `dst`, clipped to `dst`, blended with one alpha for the whole
// picture: 256 replaces the covered pixels' blue, green and red exactly, 0
// leaves them unchanged (alpha is clamped to 0..256). Per channel:
// new = (q * alpha + old * (256 - alpha)) >> 8, q the interpolated source
// value in 32.32 fixed point with 8-bit weights, truncated at every step.
// The last source row and column repeat at the bottom and right edges.
// The rows are cut by bandBounds, one band per worker of `pool`; returns
// after every band is drawn. Returns at once when the clipped area is empty,
// w or h is 0 or negative, or either buffer is missing.
void putFrameScaled(WorkerPool& pool, FrameView frame, Target dst, std::int64_t x, std::int64_t y,
                    std::int64_t w, std::int64_t h, int alpha);

// As putFrameScaled, but each channel is the mix of both frames sampled at
// the same positions: q = (q1 * (256 - fract) + q2 * fract) >> 8, fract the
// share of frame2 from 0 to 255 (clamped). Both frames must have the same
// size, or nothing is drawn.
void putFrameScaledMix(WorkerPool& pool, FrameView frame1, FrameView frame2, int fract, Target dst,
                       std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int alpha);

// The plain per-band body of putFrameScaled: draws only the rows of `band`
// that fall inside the clipped picture. The reference the fast paths must
// match byte for byte.
void putFrameScaledRoutine(FrameView frame, Target dst, std::int64_t x, std::int64_t y,
                           std::int64_t w, std::int64_t h, int alpha, Band band);

// The plain per-band body of putFrameScaledMix.
void putFrameScaledMixRoutine(FrameView frame1, FrameView frame2, int fract, Target dst,
                              std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                              int alpha, Band band);

// True when the pooled draws use the AVX2 band kernel on this processor.
bool scaledDrawUsesAvx2();

}  // namespace core::video
