/*
 * Loads picture files into Frames and blends frames into a 4-byte-per-pixel buffer. loadFrame
 * checks the size the header states against the limits, then decodes with the type taken from the
 * name's extension. It converts the result to ARGB8888 and copies its rows into a fresh frame.
 * putFrame and putFrameMix clip against the buffer with clipFrame, then run one row kernel per
 * visible row; each kernel is picked once, AVX2 or scalar.
 */
#include "core/video/frame.hpp"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "core/low/file_stream.hpp"
#include "core/video/blend_rows.hpp"
#include "core/video/picture_header.hpp"

namespace core::video {

namespace {

using BlendRow = void (*)(const std::uint8_t*, std::uint8_t*, std::int64_t);
using MixRow = void (*)(const std::uint8_t*, const std::uint8_t*, std::int64_t, std::uint8_t*, std::int64_t);

// Chosen once: the processor does not change while the player runs.
BlendRow blendRow() {
  static const BlendRow row = detail::haveAvx2() ? detail::blendRowAvx2 : detail::blendRowScalar;
  return row;
}
MixRow mixRow() {
  static const MixRow row = detail::haveAvx2() ? detail::mixRowAvx2 : detail::mixRowScalar;
  return row;
}

// The part of a width x height picture at (x, y) that lies in the buffer.
struct VisiblePart {
  std::int64_t srcX, srcY;  // first visible source pixel
  std::int64_t dstX, dstY;  // where it lands
  std::int64_t cols, rows;  // both above 0 when anything is visible
};

// Centring subtracts half the size rounded down, so an odd width leaves the extra column right of
// (x, y). For example, width 10 centred at x 3 starts at -2, giving srcX 2, dstX 0 and cols 8 when
// dstW is at least 8.
VisiblePart clipFrame(std::int64_t width, std::int64_t height, std::int64_t dstW, std::int64_t dstH, std::int64_t x,
               std::int64_t y, bool center) {
  if (center) {
    x -= width >> 1;
    y -= height >> 1;
  }
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), x1 = std::min(x + width, dstW);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0), y1 = std::min(y + height, dstH);
  return VisiblePart{x0 - x, y0 - y, x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

// Only this frame's share of the storage is dropped; other frames viewing the same block keep it
// alive. Afterwards getPixel answers zeros because pixels is null.
void Frame::destroy() {
  width = 0;
  height = 0;
  pixels = nullptr;
  storage.reset();
}

Rgba Frame::getPixel(std::int64_t x, std::int64_t y) const {
  if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) return Rgba{0, 0, 0, 0};
  const std::uint8_t* p = pixels + (y * width + x) * 4;
  // Memory holds blue, green, red, alpha, so the bytes are reordered into Rgba.
  return Rgba{p[2], p[1], p[0], p[3]};
}

Frame MakeFrame(std::int64_t width, std::int64_t height) {
  Frame frame;
  frame.width = std::max<std::int64_t>(width, 0);
  frame.height = std::max<std::int64_t>(height, 0);
  // make_shared for an array value-initialises, so the pixels start at zero. At least one byte is
  // requested so that a 0 x 0 frame still gets a non-null pixels pointer.
  auto bytes = std::make_shared<std::uint8_t[]>(std::max<std::size_t>(frame.byteSize(), 1));
  frame.pixels = bytes.get();
  frame.storage = std::move(bytes);
  return frame;
}

// Nothing is checked: the caller must make sure the width x height x 4 bytes from pixels lie
// inside what storage keeps alive.
Frame ViewFrame(std::int64_t width, std::int64_t height, std::uint8_t* pixels, std::shared_ptr<void> storage) {
  return Frame{width, height, pixels, std::move(storage)};
}

void surface32topixels(SDL_Surface* surface, std::uint8_t* pixels) {
  const bool locked = SDL_MUSTLOCK(surface);
  // A picture without columns or rows may have no pixel block at all.
  if (surface->w <= 0 || surface->h <= 0) return;
  if (locked) SDL_LockSurface(surface);
  const auto rowBytes = static_cast<std::size_t>(surface->w) * 4;
  const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
  // pitch can exceed w * 4 when rows are padded, so each row is copied on its own into the packed
  // array.
  for (int row = 0; row < surface->h; ++row)
    std::memcpy(pixels + row * rowBytes, src + static_cast<std::size_t>(row) * surface->pitch, rowBytes);
  if (locked) SDL_UnlockSurface(surface);
}

low::Result<Frame> loadFrame(const std::string& fpath) {
  auto file = low::OpenFileStream(fpath);
  if (!file) return std::unexpected(std::move(file.error()));
  if (!*file) return low::fail(SDL_GetError());
  // The size the header states is checked before the library decodes a byte.
  if (auto checked = CheckPictureHeader(file->get(), fpath); !checked)
    return std::unexpected(std::move(checked.error()));
  // The name's extension tells the formats without a signature (TGA), as loading by name does.
  SurfacePtr loaded(IMG_LoadTyped_RW(file->get(), 0, PictureType(fpath)));
  if (!loaded) return low::fail(IMG_GetError());
  SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!converted) return low::fail(SDL_GetError());
  // On a little-endian machine, ARGB8888 lies in memory as blue, green, red, alpha, which is the
  // layout Frame uses.
  if (converted->format->format != SDL_PIXELFORMAT_ARGB8888)
    return low::fail("Cannot convert surface format for '" + fpath + "'!");
  Frame frame = MakeFrame(converted->w, converted->h);
  surface32topixels(converted.get(), frame.pixels);
  return frame;
}

void putFrame(const Frame& frame, std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x,
              std::int64_t y, bool center) {
  const VisiblePart clip = clipFrame(frame.width, frame.height, dstW, dstH, x, y, center);
  if (clip.cols <= 0 || clip.rows <= 0) return;
  const BlendRow row = blendRow();
  const std::uint8_t* src = frame.pixels + (clip.srcY * frame.width + clip.srcX) * 4;
  std::uint8_t* out = dst + (clip.dstY * dstW + clip.dstX) * 4;
  // Source rows are frame.width * 4 bytes apart and buffer rows are dstW * 4 apart, so the clipped
  // window advances by one whole row of each.
  for (std::int64_t r = 0; r < clip.rows; ++r, src += frame.width * 4, out += dstW * 4) row(src, out, clip.cols);
}

void putFrameMix(const Frame& frame1, const Frame& frame2, std::int64_t fract, std::uint8_t* dst, std::int64_t dstW,
                 std::int64_t dstH, std::int64_t x, std::int64_t y, bool center) {
  const VisiblePart clip = clipFrame(frame1.width, frame1.height, dstW, dstH, x, y, center);
  if (clip.cols <= 0 || clip.rows <= 0) return;
  // Outside 0 ... 255 the 16-bit kernels would overflow; no caller passes such a weight.
  fract = std::clamp<std::int64_t>(fract, 0, 255);
  const MixRow row = mixRow();
  // One offset, computed from frame1's width, indexes both frames, which is why frame2 must have
  // frame1's size.
  const std::int64_t first = (clip.srcY * frame1.width + clip.srcX) * 4;
  const std::uint8_t* src1 = frame1.pixels + first;
  const std::uint8_t* src2 = frame2.pixels + first;
  std::uint8_t* out = dst + (clip.dstY * dstW + clip.dstX) * 4;
  for (std::int64_t r = 0; r < clip.rows; ++r, src1 += frame1.width * 4, src2 += frame1.width * 4, out += dstW * 4)
    row(src1, src2, fract, out, clip.cols);
}

}  // namespace core::video
