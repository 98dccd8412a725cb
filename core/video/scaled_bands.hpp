#pragma once

#include <array>
#include <cstdint>

#include "core/video/scaled_draw.hpp"

// Band kernels of the scaled draws. The AVX2 form gives the same bytes as the
// scalar reference (a test compares them); the draws pick one per call.
namespace core::video::detail {

// The part of the target a picture covers, and its 32.32 steps.
struct CoveredArea {
  std::int64_t x0, x1, y0, y1;
  std::int64_t hs, vs;
};

// The rows of `band` inside `clip`: frame1 sampled bilinearly, mixed with
// src2 (a frame of the same size) by `fract` when src2 is given, blended with
// `alpha`; the arithmetic exactly as stated, one pixel at a time.
void scaledBandScalar(const FrameView& frame1, const std::uint8_t* src2, std::int64_t fract, const Target& dst,
                      std::int64_t x, std::int64_t y, const CoveredArea& clip, std::int64_t alpha, Band band);

struct ColumnGroup;

// One draw as the AVX2 kernel reads it, shared by every band.
struct Avx2Plan {
  std::array<const std::uint8_t*, 2> src;  // the second is null without a mix
  std::int64_t fw, fh;
  std::uint8_t* dst;
  std::int64_t dstW;
  std::int64_t y, vs, x0, columns, y0, y1;
  const ColumnGroup* groups;
  std::int64_t groupCount;  // even: rows are handled 8 columns at a time
  int alpha, fract;
};

// Plans a draw with the same arguments as scaledBandScalar (alpha 1 to 256,
// fract 0 to 255). Needs a frame at least 2 pixels wide. The column groups
// live in the calling thread's storage until its next plan, so steady drawing
// allocates nothing.
Avx2Plan planAvx2(const FrameView& frame1, const std::uint8_t* src2, int fract, const Target& dst, std::int64_t x,
                  std::int64_t y, const CoveredArea& clip, int alpha);
// The rows of `band` inside the plan's clip, the same bytes as scaledBandScalar.
void scaledBandAvx2(const Avx2Plan& plan, Band band);

}  // namespace core::video::detail
