#include "core/video/scaled_bands.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace core::video::detail {

namespace {

inline std::int64_t sample(const std::uint8_t* src, std::int64_t i00, std::int64_t i01,
                           std::int64_t i10, std::int64_t i11, std::int64_t wx, std::int64_t wy) {
  const std::int64_t c0 = src[i00] * (256 - wx) + src[i01] * wx;
  const std::int64_t c1 = src[i10] * (256 - wx) + src[i11] * wx;
  return (c0 * (256 - wy) + c1 * wy) >> 16;
}

template <bool Mix>
void referenceBand(const FrameView& frame1, const std::uint8_t* src2, std::int64_t fract,
                   const Target& dst, std::int64_t x, std::int64_t y, const CoveredArea& clip,
                   std::int64_t alpha, Band band) {
  const std::int64_t fw = frame1.width;
  const std::int64_t fh = frame1.height;
  const std::uint8_t* src1 = frame1.pixels;
  const std::int64_t begin = std::max(band.begin, clip.y0);
  const std::int64_t end = std::min(band.end, clip.y1);
  for (std::int64_t v = begin; v < end; ++v) {
    const std::int64_t sy = (v - y) * clip.vs;
    const std::int64_t sy0 = sy >> 32;
    const std::int64_t sy1 = std::min(sy0 + 1, fh - 1);
    const std::int64_t wy = (sy >> 24) & 255;
    std::uint8_t* out = dst.pixels + (v * dst.width + clip.x0) * 4;
    for (std::int64_t u = clip.x0; u < clip.x1; ++u, out += 4) {
      const std::int64_t sx = (u - x) * clip.hs;
      const std::int64_t sx0 = sx >> 32;
      const std::int64_t sx1 = std::min(sx0 + 1, fw - 1);
      const std::int64_t wx = (sx >> 24) & 255;
      const std::int64_t i00 = (sy0 * fw + sx0) * 4;
      const std::int64_t i01 = (sy0 * fw + sx1) * 4;
      const std::int64_t i10 = (sy1 * fw + sx0) * 4;
      const std::int64_t i11 = (sy1 * fw + sx1) * 4;
      for (std::int64_t c = 0; c < 3; ++c) {
        std::int64_t q = sample(src1 + c, i00, i01, i10, i11, wx, wy);
        if constexpr (Mix) {
          const std::int64_t q2 = sample(src2 + c, i00, i01, i10, i11, wx, wy);
          q = (q * (256 - fract) + q2 * fract) >> 8;
        }
        out[c] = static_cast<std::uint8_t>((q * alpha + out[c] * (256 - alpha)) >> 8);
      }
    }
  }
}

}  // namespace

void scaledBandScalar(const FrameView& frame1, const std::uint8_t* src2, std::int64_t fract, const Target& dst,
                      std::int64_t x, std::int64_t y, const CoveredArea& clip, std::int64_t alpha, Band band) {
  if (src2 != nullptr) {
    referenceBand<true>(frame1, src2, fract, dst, x, y, clip, alpha, band);
  } else {
    referenceBand<false>(frame1, nullptr, 0, dst, x, y, clip, alpha, band);
  }
}

// The AVX2 kernel: a horizontal pass per needed source row into 16-bit sums,
// then per target row a vertical pass, the mix and the blend, 8 pixels at a
// time. Every product and sum is the reference's, only regrouped: the
// bilinear sum is exact before its single >> 16.

// Four target columns: where their source pixel pairs start, and the
// horizontal weights of the pair's first and second pixel. Stored in the
// order the kernel loads them: columns 0 and 2 together, then 1 and 3.
struct alignas(32) ColumnGroup {
  std::array<std::int64_t, 4> offset;   // bytes into a source row: columns 0, 2, 1, 3
  std::array<std::uint16_t, 16> first;  // columns 0 and 2: 4 x (256 - wx), 4 x wx each
  std::array<std::uint16_t, 16> second; // columns 1 and 3
};

namespace {

// Fills the column groups of one draw on the calling thread; the vector is
// reused, so steady drawing allocates nothing. Needs fw >= 2: a column on the
// last source pixel reads the pair before it with weights (0, 256), which
// gives the reference's S * (256 - wx) + S * wx.
void planColumns(std::vector<ColumnGroup>& groups, std::int64_t fw, std::int64_t x,
                 const CoveredArea& clip) {
  const std::int64_t columns = clip.x1 - clip.x0;
  const std::int64_t groupCount = (columns + 7) / 8 * 2;
  if (groups.size() < static_cast<std::size_t>(groupCount)) {
    groups.resize(static_cast<std::size_t>(groupCount));
  }
  static constexpr std::array<int, 4> slotOfColumn = {0, 2, 1, 3};
  for (std::int64_t g = 0; g < groupCount; ++g) {
    ColumnGroup& group = groups[static_cast<std::size_t>(g)];
    for (int k = 0; k < 4; ++k) {
      const std::int64_t i = g * 4 + k;
      // Padding columns past the picture read the row's first pixel.
      std::int64_t pixel = 0, a = 256, b = 0;
      if (i < columns) {
        const std::int64_t sx = (clip.x0 + i - x) * clip.hs;
        const std::int64_t sx0 = sx >> 32;
        const std::int64_t wx = (sx >> 24) & 255;
        if (sx0 + 1 <= fw - 1) {
          pixel = sx0, a = 256 - wx, b = wx;
        } else {
          pixel = fw - 2, a = 0, b = 256;
        }
      }
      const int slot = slotOfColumn[static_cast<std::size_t>(k)];
      group.offset[static_cast<std::size_t>(slot)] = pixel * 4;
      auto& weights = (slot < 2) ? group.first : group.second;
      const std::size_t lane = static_cast<std::size_t>(slot & 1) * 8;
      for (std::size_t j = 0; j < 4; ++j) {
        weights[lane + j] = static_cast<std::uint16_t>(a);
        weights[lane + 4 + j] = static_cast<std::uint16_t>(b);
      }
    }
  }
}

thread_local std::vector<ColumnGroup> columnGroups;

#define GS_AVX2 __attribute__((target("avx2")))

// One source row: per target column and channel, S0 * a + S1 * b (at most
// 255 * 256), stored minus 32768 so that the vertical pass can multiply it
// as a signed 16-bit value.
GS_AVX2 void horizontalRow(const std::uint8_t* row, const ColumnGroup* groups,
                           std::int64_t groupCount, std::uint16_t* out) {
  const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
  for (std::int64_t g = 0; g < groupCount; ++g) {
    const ColumnGroup& group = groups[g];
    __m128i pairsA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + group.offset[0]));
    pairsA = _mm_castps_si128(_mm_loadh_pi(_mm_castsi128_ps(pairsA),
                                           reinterpret_cast<const __m64*>(row + group.offset[1])));
    __m128i pairsB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + group.offset[2]));
    pairsB = _mm_castps_si128(_mm_loadh_pi(_mm_castsi128_ps(pairsB),
                                           reinterpret_cast<const __m64*>(row + group.offset[3])));
    const __m256i weightsA = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.first.data()));
    const __m256i weightsB = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.second.data()));
    const __m256i productsA = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(pairsA), weightsA);
    const __m256i productsB = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(pairsB), weightsB);
    const __m256i sums = _mm256_add_epi16(_mm256_unpacklo_epi64(productsA, productsB),
                                          _mm256_unpackhi_epi64(productsA, productsB));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 16), _mm256_xor_si256(sums, flip));
  }
}

// Four columns of two horizontal rows: (h0 * (256 - wy) + h1 * wy) >> 16 per
// channel, in 16-bit lanes. madd sees h - 32768; adding 32768 * 256 undoes it.
GS_AVX2 inline __m256i verticalFour(const std::uint16_t* h0, const std::uint16_t* h1,
                                    __m256i weights) {
  const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h0));
  const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h1));
  const __m256i unbias = _mm256_set1_epi32(32768 * 256);
  __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(r0, r1), weights);
  __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(r0, r1), weights);
  lo = _mm256_srli_epi32(_mm256_add_epi32(lo, unbias), 16);
  hi = _mm256_srli_epi32(_mm256_add_epi32(hi, unbias), 16);
  return _mm256_packus_epi32(lo, hi);
}

// (a * wa + b * wb) >> 8 in 16-bit lanes; exact while the sum stays below 2^16.
GS_AVX2 inline __m256i weighSum(__m256i a, __m256i wa, __m256i b, __m256i wb) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), 8);
}

struct RowWeights {
  __m256i vertical, keep, mix, alpha, rest, alphaBytes;
};

// Eight target pixels at `out`, from column offset i of the horizontal rows.
template <bool Mix, bool Opaque>
GS_AVX2 inline void drawEight(const std::array<const std::uint16_t*, 4>& rows, std::int64_t i,
                              const RowWeights& k, std::uint8_t* out) {
  __m256i qa = verticalFour(rows[0] + i, rows[1] + i, k.vertical);
  __m256i qb = verticalFour(rows[0] + i + 16, rows[1] + i + 16, k.vertical);
  if constexpr (Mix) {
    const __m256i qa2 = verticalFour(rows[2] + i, rows[3] + i, k.vertical);
    const __m256i qb2 = verticalFour(rows[2] + i + 16, rows[3] + i + 16, k.vertical);
    qa = weighSum(qa, k.keep, qa2, k.mix);
    qb = weighSum(qb, k.keep, qb2, k.mix);
  }
  if constexpr (!Opaque) {
    const __m256i da = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
    const __m256i db = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 16)));
    qa = weighSum(qa, k.alpha, da, k.rest);
    qb = weighSum(qb, k.alpha, db, k.rest);
  }
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(qa, qb), 0xD8);
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(packed, old, k.alphaBytes));
}

// Horizontal rows of the current band, two per frame, tagged with their
// source row. One set per thread, grown on demand and kept.
struct RowCache {
  std::array<std::vector<std::uint16_t>, 4> rows;
  std::array<std::int64_t, 4> tag{};
};

thread_local RowCache rowCache;

GS_AVX2 const std::uint16_t* sourceRow(const Avx2Plan& plan, int frame, std::int64_t r,
                                       std::int64_t keep) {
  const int first = frame * 2;
  for (int s = first; s < first + 2; ++s) {
    if (rowCache.tag[static_cast<std::size_t>(s)] == r) return rowCache.rows[static_cast<std::size_t>(s)].data();
  }
  const int s = rowCache.tag[static_cast<std::size_t>(first)] == keep ? first + 1 : first;
  std::uint16_t* out = rowCache.rows[static_cast<std::size_t>(s)].data();
  horizontalRow(plan.src[static_cast<std::size_t>(frame)] + r * plan.fw * 4, plan.groups,
                plan.groupCount, out);
  rowCache.tag[static_cast<std::size_t>(s)] = r;
  return out;
}

template <bool Mix, bool Opaque>
GS_AVX2 void fastBandOf(const Avx2Plan& plan, Band band) {
  const std::int64_t begin = std::max(band.begin, plan.y0);
  const std::int64_t end = std::min(band.end, plan.y1);
  if (begin >= end) return;
  const std::size_t rowLength = static_cast<std::size_t>(plan.groupCount) * 16;
  for (std::size_t s = 0; s < rowCache.rows.size(); ++s) {
    if (rowCache.rows[s].size() < rowLength) rowCache.rows[s].resize(rowLength);
    rowCache.tag[s] = -1;
  }
  RowWeights k{};
  k.keep = _mm256_set1_epi16(static_cast<short>(256 - plan.fract));
  k.mix = _mm256_set1_epi16(static_cast<short>(plan.fract));
  k.alpha = _mm256_set1_epi16(static_cast<short>(plan.alpha));
  k.rest = _mm256_set1_epi16(static_cast<short>(256 - plan.alpha));
  k.alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const std::int64_t full = plan.columns / 8 * 8;
  const std::int64_t tail = plan.columns - full;
  for (std::int64_t v = begin; v < end; ++v) {
    const std::int64_t sy = (v - plan.y) * plan.vs;
    const std::int64_t sy0 = sy >> 32;
    const std::int64_t sy1 = std::min(sy0 + 1, plan.fh - 1);
    const std::int64_t wy = (sy >> 24) & 255;
    k.vertical = _mm256_set1_epi32(static_cast<int>((wy << 16) | (256 - wy)));
    std::array<const std::uint16_t*, 4> rows{};
    rows[0] = sourceRow(plan, 0, sy0, sy1);
    rows[1] = sourceRow(plan, 0, sy1, sy0);
    if constexpr (Mix) {
      rows[2] = sourceRow(plan, 1, sy0, sy1);
      rows[3] = sourceRow(plan, 1, sy1, sy0);
    }
    std::uint8_t* out = plan.dst + (v * plan.dstW + plan.x0) * 4;
    for (std::int64_t c = 0; c < full; c += 8) drawEight<Mix, Opaque>(rows, c * 4, k, out + c * 4);
    if (tail > 0) {
      // The horizontal rows are padded to 8 columns; the target is not, so the
      // last pixels go through a scratch copy.
      alignas(32) std::array<std::uint8_t, 32> scratch{};
      std::memcpy(scratch.data(), out + full * 4, static_cast<std::size_t>(tail) * 4);
      drawEight<Mix, Opaque>(rows, full * 4, k, scratch.data());
      std::memcpy(out + full * 4, scratch.data(), static_cast<std::size_t>(tail) * 4);
    }
  }
}

}  // namespace

void scaledBandAvx2(const Avx2Plan& plan, Band band) {
  const bool mix = plan.src[1] != nullptr;
  const bool opaque = plan.alpha == 256;
  if (mix) {
    opaque ? fastBandOf<true, true>(plan, band) : fastBandOf<true, false>(plan, band);
  } else {
    opaque ? fastBandOf<false, true>(plan, band) : fastBandOf<false, false>(plan, band);
  }
}

Avx2Plan planAvx2(const FrameView& frame1, const std::uint8_t* src2, int fract, const Target& dst, std::int64_t x,
                  std::int64_t y, const CoveredArea& clip, int alpha) {
  planColumns(columnGroups, frame1.width, x, clip);
  return Avx2Plan{
      .src = {frame1.pixels, src2},
      .fw = frame1.width,
      .fh = frame1.height,
      .dst = dst.pixels,
      .dstW = dst.width,
      .y = y,
      .vs = clip.vs,
      .x0 = clip.x0,
      .columns = clip.x1 - clip.x0,
      .y0 = clip.y0,
      .y1 = clip.y1,
      .groups = columnGroups.data(),
      .groupCount = (clip.x1 - clip.x0 + 7) / 8 * 2,
      .alpha = alpha,
      .fract = fract,
  };
}

}  // namespace core::video::detail
