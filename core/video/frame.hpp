#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/low/error.hpp"

struct SDL_Surface;

namespace core::video {

// One pixel as the play code reads it from a picture.
struct Rgba {
  std::uint8_t red, green, blue, alpha;
};

// One picture: width x height pixels of 4 bytes (blue, green, red, alpha),
// rows packed top to bottom, the layout of the frame buffer.
//
// `pixels` points into memory kept alive by `storage`. A frame made by
// MakeFrame owns its own array; a decoder that keeps many frames in one large
// block hands each frame a pointer into it and a copy of the block's
// shared_ptr, so the block is freed (on whatever thread drops the last frame)
// once no frame uses it.
struct Frame {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint8_t* pixels = nullptr;
  std::shared_ptr<void> storage;

  std::size_t byteSize() const { return static_cast<std::size_t>(width * height * 4); }
  // Releases the pixels: the frame becomes 0 x 0.
  void destroy();
  // The pixel at (x, y); all zeros outside the picture.
  Rgba getPixel(std::int64_t x, std::int64_t y) const;
};

// A frame of width x height that owns a zeroed pixel array; sizes below 0 count as 0.
Frame MakeFrame(std::int64_t width, std::int64_t height);

// A frame that views `pixels` inside a block that `storage` keeps alive.
Frame ViewFrame(std::int64_t width, std::int64_t height, std::uint8_t* pixels, std::shared_ptr<void> storage);

// Frees a surface when its owner goes.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies a 32-bit surface into a packed pixel array of surface->w x surface->h x 4
// bytes, row by row (rows `pitch` apart in the surface); locks the surface when it must.
void surface32topixels(SDL_Surface* surface, std::uint8_t* pixels);

// Loads one picture file into a new frame of its own size, in ARGB8888 byte order.
// Errors: the picture library's text, or "Cannot convert surface format for '" + fpath + "'!".
low::Result<Frame> loadFrame(const std::string& fpath);

// Blends `frame` into a dstW x dstH buffer with each pixel's own alpha, top-left
// at (x, y), or centred there when `center`. Clipped to the buffer; the buffer's
// alpha byte is never written.
void putFrame(const Frame& frame, std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x,
              std::int64_t y, bool center);

// As putFrame, but each byte of frame1 is first mixed with the byte of frame2 at
// the same offset, weight `fract` (0 to 255) on frame2; the mixed alpha blends.
// Both frames must have frame1's size.
void putFrameMix(const Frame& frame1, const Frame& frame2, std::int64_t fract, std::uint8_t* dst, std::int64_t dstW,
                 std::int64_t dstH, std::int64_t x, std::int64_t y, bool center);

}  // namespace core::video
