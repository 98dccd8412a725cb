#pragma once

#include <cstdint>

// Shapes drawn pixel by pixel into a dstW x dstH buffer of blue, green, red,
// alpha bytes, at absolute pixel coordinates. Every pixel is blended as
// (colour * alpha + old * (256 - alpha)) >> 8 for blue, green and red; the
// buffer's alpha byte is never written. Whatever lies outside the buffer is
// skipped. None of them fails.
namespace core::video {

// Blends pixel (x, y) when it lies inside the buffer.
void putPixel(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

// A line from (x1, y1) to (x2, y2), both ends included, each point blended once.
void putLine(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x1, std::int64_t y1,
             std::int64_t x2, std::int64_t y2, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
             std::uint8_t alpha);

// A filled w x h rectangle with its top-left corner at (x, y); nothing for w or h of 0 or less.
void putFillRect(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
                 std::int64_t w, std::int64_t h, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                 std::uint8_t alpha);

// A circle outline about (x, y), radius r. Points that the walk produces twice
// are blended twice; a negative radius gives only the four axis points.
void putCircle(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
               std::int64_t r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

}  // namespace core::video
