#pragma once

#include <cstdint>

// Row kernels of the unscaled blits. The AVX2 forms give the same bytes as the
// scalar ones (a test compares them); the blits pick one once per process.
namespace core::video::detail {

// dst = (src * a + dst * (256 - a)) >> 8 for blue, green and red, a = src alpha;
// dst alpha untouched. `count` pixels.
void blendRowScalar(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count);
void blendRowAvx2(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count);

// m = (src1 * (256 - fract) + src2 * fract) >> 8 for all four bytes, then m
// blended into dst with m's alpha as above. fract in 0 ... 255.
void mixRowScalar(const std::uint8_t* src1, const std::uint8_t* src2, std::int64_t fract, std::uint8_t* dst,
                  std::int64_t count);
void mixRowAvx2(const std::uint8_t* src1, const std::uint8_t* src2, std::int64_t fract, std::uint8_t* dst,
                std::int64_t count);

// dst = (colour * alpha + dst * (256 - alpha)) >> 8 for blue, green and red
// with one colour for the whole row; dst alpha untouched. `count` pixels.
void fillRowScalar(std::uint8_t* dst, std::int64_t count, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                   std::uint8_t alpha);
void fillRowAvx2(std::uint8_t* dst, std::int64_t count, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                 std::uint8_t alpha);

// Whether this processor runs AVX2: the one check that every kernel choice asks.
bool haveAvx2();

}  // namespace core::video::detail
