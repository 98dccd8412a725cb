/*
 * Turns scaled draw requests into band kernel calls. Each draw clamps alpha and fract, then clips
 * the picture to the target with clipPicture, which also gives the 32.32 source steps. The pooled
 * draws run one band per worker, choosing AVX2 when the processor has it and the frame is at least
 * 2 pixels wide, with one plan built on the calling thread. The Routine forms draw only the band
 * they are given, with the scalar kernel.
 */
#include "core/video/scaled_draw.hpp"

#include <algorithm>
#include <optional>

#include "core/video/blend_rows.hpp"
#include "core/video/scaled_bands.hpp"

namespace core::video {

namespace {

using detail::CoveredArea;

// Frames from this width on would overflow the 32.32 positions.
constexpr std::int64_t maxFrameSide = std::int64_t{1} << 31;

// Frames from maxFrameSide on are rejected because frame.width << 32 must stay below 2^63. The
// step is the source distance per target pixel: a 640-wide frame drawn 320 wide gives hs = 2 <<
// 32, so target column u samples source column 2 * (u - x).
std::optional<CoveredArea> clipPicture(const FrameView& frame, const Target& dst, std::int64_t x, std::int64_t y,
                                        std::int64_t w, std::int64_t h) {
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
      frame.width >= maxFrameSide || frame.height >= maxFrameSide) {
    return std::nullopt;
  }
  if (dst.pixels == nullptr || dst.width <= 0 || dst.height <= 0 || w <= 0 || h <= 0) {
    return std::nullopt;
  }
  // x + w is formed only when it stays below the target's width, so huge
  // positions cannot overflow.
  CoveredArea clip{};
  clip.x0 = std::max<std::int64_t>(x, 0);
  // Example with dst.width 100 and w 20: x = 90 clips x1 to 100, while x = -5 gives x1 = 15 with
  // x0 = 0.
  clip.x1 = x >= dst.width - w ? dst.width : x + w;
  clip.y0 = std::max<std::int64_t>(y, 0);
  clip.y1 = y >= dst.height - h ? dst.height : y + h;
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return std::nullopt;
  clip.hs = (frame.width << 32) / w;
  clip.vs = (frame.height << 32) / h;
  return clip;
}

bool sameSize(const FrameView& a, const FrameView& b) {
  // Only frame2's buffer is checked here; a missing frame1 buffer is rejected later by
  // clipPicture.
  return b.pixels != nullptr && a.width == b.width && a.height == b.height;
}

// Clamps the weights, clips, then hands one band to each worker.
void drawScaled(WorkerPool& pool, const FrameView& frame1, const std::uint8_t* src2, int fract,
                const Target& dst, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                int alpha) {
  alpha = std::clamp(alpha, 0, 256);
  fract = std::clamp(fract, 0, 255);
  // Both give the same bytes as the full arithmetic.
  if (alpha == 0) return;
  if (fract == 0) src2 = nullptr;
  const std::optional<CoveredArea> clip = clipPicture(frame1, dst, x, y, w, h);
  if (!clip) return;
  const std::int64_t workers = pool.size();
  const std::int64_t span = clip->y1 - clip->y0;

  // The AVX2 column plan reads a pixel pair even on the last source column, so a frame 1 pixel
  // wide goes through the scalar kernel.
  if (detail::haveAvx2() && frame1.width >= 2) {
    const detail::Avx2Plan plan = detail::planAvx2(frame1, src2, fract, dst, x, y, *clip, alpha);
    // Every band reads this one plan, whose column groups sit in the calling thread's storage, so
    // it is built once here rather than in each worker.
    pool.run([&](std::int64_t p) { detail::scaledBandAvx2(plan, bandBounds(clip->y0, span, workers, p)); });
    return;
  }
  pool.run([&](std::int64_t p) {
    detail::scaledBandScalar(frame1, src2, fract, dst, x, y, *clip, alpha, bandBounds(clip->y0, span, workers, p));
  });
}

}  // namespace

// For p = workers - 1 the end is y0 + span, so the bands cover the clipped rows once, with no
// overlap or gap.
Band bandBounds(std::int64_t y0, std::int64_t span, std::int64_t workers, std::int64_t p) {
  // Band p - 1 ends where band p begins; for p = 0 this is y0 itself.
  return Band{y0 + (span * p) / workers, y0 + (span * (p + 1)) / workers};
}

void putFrameScaled(WorkerPool& pool, FrameView frame, Target dst, std::int64_t x, std::int64_t y,
                    std::int64_t w, std::int64_t h, int alpha) {
  drawScaled(pool, frame, nullptr, 0, dst, x, y, w, h, alpha);
}

void putFrameScaledMix(WorkerPool& pool, FrameView frame1, FrameView frame2, int fract, Target dst,
                       std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int alpha) {
  if (!sameSize(frame1, frame2)) return;
  drawScaled(pool, frame1, frame2.pixels, fract, dst, x, y, w, h, alpha);
}

void putFrameScaledRoutine(FrameView frame, Target dst, std::int64_t x, std::int64_t y,
                           std::int64_t w, std::int64_t h, int alpha, Band band) {
  const std::optional<CoveredArea> clip = clipPicture(frame, dst, x, y, w, h);
  if (!clip) return;
  // Unlike drawScaled, alpha 0 gets no early return; (old * 256) >> 8 leaves every pixel as it was
  // anyway.
  detail::scaledBandScalar(frame, nullptr, 0, dst, x, y, *clip, std::clamp(alpha, 0, 256), band);
}

void putFrameScaledMixRoutine(FrameView frame1, FrameView frame2, int fract, Target dst,
                              std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                              int alpha, Band band) {
  if (!sameSize(frame1, frame2)) return;
  const std::optional<CoveredArea> clip = clipPicture(frame1, dst, x, y, w, h);
  if (!clip) return;
  // fract 0 keeps frame2 and computes the mix, which weighs it by 0 and gives the same bytes as no
  // mix.
  detail::scaledBandScalar(frame1, frame2.pixels, std::clamp(fract, 0, 255), dst, x, y, *clip,
                           std::clamp(alpha, 0, 256), band);
}

// Reports processor support only: a frame 1 pixel wide still draws with the scalar kernel.
bool scaledDrawUsesAvx2() { return detail::haveAvx2(); }

}  // namespace core::video
