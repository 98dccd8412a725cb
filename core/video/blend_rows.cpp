/*
 * Draws rows of 4-byte pixels into a destination row in place, in three ways: a source row over it
 * by the source's own alpha, a mix of two source rows weighted by a fraction from 0 to 255, and
 * one flat colour. Each has a scalar loop and an AVX2 loop that does eight pixels per step and
 * passes the remaining pixels to the scalar loop. haveAvx2 decides, once per process, whether the
 * AVX2 forms may be called. Bytes 0 to 2 are blue, green and red, and the scalar loops never write
 * byte 3.
 */
#include "core/video/blend_rows.hpp"

#include <immintrin.h>

namespace core::video::detail {

// With na = 256 - a, a value of 200 at alpha 128 over 100 gives (200 * 128 + 100 * 128) >> 8 =
// 150; at alpha 0 the destination stays as it was.
void blendRowScalar(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i, src += 4, dst += 4) {
    const std::uint32_t a = src[3];
    const std::uint32_t na = 256 - a;
    dst[0] = static_cast<std::uint8_t>((src[0] * a + dst[0] * na) >> 8);
    dst[1] = static_cast<std::uint8_t>((src[1] * a + dst[1] * na) >> 8);
    dst[2] = static_cast<std::uint8_t>((src[2] * a + dst[2] * na) >> 8);
  }
}

void mixRowScalar(const std::uint8_t* src1, const std::uint8_t* src2, std::int64_t fract, std::uint8_t* dst,
                  std::int64_t count) {
  const auto f = static_cast<std::uint32_t>(fract);
  const std::uint32_t nf = 256 - f;
  for (std::int64_t i = 0; i < count; ++i, src1 += 4, src2 += 4, dst += 4) {
    // The alpha is mixed first and then weights the mixed colour: with fract 64, alphas 200 and 40
    // give (200 * 192 + 40 * 64) >> 8 = 160.
    const std::uint32_t a = (src1[3] * nf + src2[3] * f) >> 8;
    const std::uint32_t na = 256 - a;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t m = (src1[c] * nf + src2[c] * f) >> 8;
      dst[c] = static_cast<std::uint8_t>((m * a + dst[c] * na) >> 8);
    }
  }
}

void fillRowScalar(std::uint8_t* dst, std::int64_t count, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                   std::uint8_t alpha) {
  const std::uint32_t a = alpha, na = 256 - a;
  const std::uint32_t b = blue * a, g = green * a, r = red * a;
  for (std::int64_t i = 0; i < count; ++i, dst += 4) {
    dst[0] = static_cast<std::uint8_t>((b + dst[0] * na) >> 8);
    dst[1] = static_cast<std::uint8_t>((g + dst[1] * na) >> 8);
    dst[2] = static_cast<std::uint8_t>((r + dst[2] * na) >> 8);
  }
}

// Every sum below is at most 255 * 256, so 16-bit lanes hold the exact value
// and the result equals the scalar arithmetic byte for byte.
namespace {

// Spreads each pixel's alpha over its blue, green and red words and puts 0 in
// its alpha word: a zero weight there keeps the old alpha byte exactly.
__attribute__((target("avx2"))) inline __m256i alphaWordsLo(__m256i bytes) {
  const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1,  //
                                          3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
  return _mm256_shuffle_epi8(bytes, spread);
}
__attribute__((target("avx2"))) inline __m256i alphaWordsHi(__m256i bytes) {
  const __m256i spread = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1,  //
                                          11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1);
  return _mm256_shuffle_epi8(bytes, spread);
}

// (s * a + d * (256 - a)) >> 8 on 16-bit words.
__attribute__((target("avx2"))) inline __m256i blendWords(__m256i s, __m256i d, __m256i a) {
  const __m256i full = _mm256_set1_epi16(256);
  // A product can pass 32767, but mullo keeps the low 16 bits, the add wraps the same way and srli
  // shifts in zeros, so the sum's unsigned value survives.
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)));
  return _mm256_srli_epi16(sum, 8);
}

// (c + d * k) >> 8 on 16-bit words, c premultiplied by its alpha.
__attribute__((target("avx2"))) inline __m256i fillWords(__m256i c, __m256i d, __m256i k) {
  return _mm256_srli_epi16(_mm256_add_epi16(c, _mm256_mullo_epi16(d, k)), 8);
}

}  // namespace

__attribute__((target("avx2"))) void blendRowAvx2(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count) {
  const __m256i zero = _mm256_setzero_si256();
  std::int64_t i = 0;
  // Eight pixels fill one 32-byte load; when count is below 8 the loop is skipped and the scalar
  // tail does the whole row.
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    // unpacklo and unpackhi widen bytes to words inside each 128-bit lane: the low half takes the
    // first two pixels of the lane and the high half the last two.
    const __m256i lo = blendWords(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), alphaWordsLo(s));
    const __m256i hi = blendWords(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), alphaWordsHi(s));
    // packus narrows both halves back lane by lane in the same order, so the pixels return to
    // their places; no word exceeds 255 after the shift, so nothing saturates.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), _mm256_packus_epi16(lo, hi));
  }
  blendRowScalar(src + i * 4, dst + i * 4, count - i);
}

__attribute__((target("avx2"))) void mixRowAvx2(const std::uint8_t* src1, const std::uint8_t* src2,
                                                std::int64_t fract, std::uint8_t* dst, std::int64_t count) {
  const __m256i zero = _mm256_setzero_si256();
  // A fract from 0 to 255, as mixWeight gives, fits a 16-bit word unchanged.
  const __m256i f = _mm256_set1_epi16(static_cast<short>(fract));
  // The mixed alpha lies in word 3 of each pixel, that is byte 6 (and 14) of a lane.
  const __m256i spread = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, -1, -1, 14, -1, 14, -1, 14, -1, -1, -1,  //
                                          6, -1, 6, -1, 6, -1, -1, -1, 14, -1, 14, -1, 14, -1, -1, -1);
  std::int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src1 + i * 4));
    const __m256i s2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src2 + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    // blendWords(s2, s1, f) is (s2 * f + s1 * (256 - f)) >> 8: the mix.
    const __m256i mLo = blendWords(_mm256_unpacklo_epi8(s2, zero), _mm256_unpacklo_epi8(s1, zero), f);
    const __m256i mHi = blendWords(_mm256_unpackhi_epi8(s2, zero), _mm256_unpackhi_epi8(s1, zero), f);
    // The second blend draws the mixed pixels over the destination, each weighted by its own mixed
    // alpha.
    const __m256i lo = blendWords(mLo, _mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(mLo, spread));
    const __m256i hi = blendWords(mHi, _mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(mHi, spread));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), _mm256_packus_epi16(lo, hi));
  }
  mixRowScalar(src1 + i * 4, src2 + i * 4, fract, dst + i * 4, count - i);
}

__attribute__((target("avx2"))) void fillRowAvx2(std::uint8_t* dst, std::int64_t count, std::uint8_t red,
                                                 std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  const __m256i zero = _mm256_setzero_si256();
  // blue * alpha reaches 65025, beyond a short, but the cast keeps the low 16 bits, and the
  // logical shift in fillWords reads them as unsigned.
  const auto na = static_cast<short>(256 - alpha);
  const auto b = static_cast<short>(blue * alpha), g = static_cast<short>(green * alpha),
             r = static_cast<short>(red * alpha);
  // The alpha word adds nothing and keeps the old byte whole: (0 + d * 256) >> 8 = d.
  const __m256i colour = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
  const __m256i keep = _mm256_setr_epi16(na, na, na, 256, na, na, na, 256, na, na, na, 256, na, na, na, 256);
  std::int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    auto* at = reinterpret_cast<__m256i*>(dst + i * 4);
    const __m256i d = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, _mm256_packus_epi16(fillWords(colour, _mm256_unpacklo_epi8(d, zero), keep),
                                                fillWords(colour, _mm256_unpackhi_epi8(d, zero), keep)));
  }
  fillRowScalar(dst + i * 4, count - i, red, green, blue, alpha);
}

bool haveAvx2() {
  // A function-local static, so the CPU is queried once, on the first call; __builtin_cpu_init
  // prepares the data that __builtin_cpu_supports reads.
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}

}  // namespace core::video::detail
