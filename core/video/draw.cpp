/*
 * Draws single pixels, lines, filled rectangles and circle outlines into a 4-byte-per-pixel
 * buffer. Each shape builds one Paint, which premultiplies the colour by alpha once. Every point
 * then goes through paintPixel, which drops points outside the buffer before blending. putFillRect
 * instead clips the whole rectangle first, then blends narrow spans directly or hands each row to
 * a row kernel picked on first use.
 */
#include "core/video/draw.hpp"

#include <algorithm>

#include "core/low/text.hpp"
#include "core/video/blend_rows.hpp"

namespace core::video {

namespace {

// The colour premultiplied once per call: c * alpha for blue, green, red and 256 - alpha.
struct Paint {
  // These hold the premultiplied channels, at most 255 * 255 each, and the weight left to the old
  // byte: 1 for alpha 255, up to 256 for alpha 0.
  std::uint32_t blue, green, red, keep;

  Paint(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t alpha)
      : blue(b * std::uint32_t{alpha}), green(g * std::uint32_t{alpha}), red(r * std::uint32_t{alpha}),
        keep(256 - std::uint32_t{alpha}) {}

  // Only bytes 0 to 2 are written. For colour 200 at alpha 255 over an old 100: (51000 + 100 * 1)
  // >> 8 = 199. At alpha 0 it gives (0 + old * 256) >> 8 = old.
  void blend(std::uint8_t* p) const {
    p[0] = static_cast<std::uint8_t>((blue + p[0] * keep) >> 8);
    p[1] = static_cast<std::uint8_t>((green + p[1] * keep) >> 8);
    p[2] = static_cast<std::uint8_t>((red + p[2] * keep) >> 8);
  }
};

void paintPixel(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
                const Paint& paint) {
  if (x < 0 || y < 0 || x >= dstW || y >= dstH) return;
  paint.blend(dst + (y * dstW + x) * 4);
}

}  // namespace

void putPixel(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  paintPixel(dst, dstW, dstH, x, y, Paint(red, green, blue, alpha));
}

void putLine(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x1, std::int64_t y1,
             std::int64_t x2, std::int64_t y2, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
             std::uint8_t alpha) {
  const Paint paint(red, green, blue, alpha);
  const std::int64_t sx = low::ISign(x2 - x1), dx = low::IAbs(x2 - x1);
  const std::int64_t sy = low::ISign(y2 - y1), dy = low::IAbs(y2 - y1);
  // Bresenham's error term: comparing e2 against -dy and dx decides whether to step x, y or both.
  // From (0, 0) to (3, 1): dx is 3, dy is 1, err starts at 2, and the points are (0, 0), (1, 0),
  // (2, 1), (3, 1).
  std::int64_t err = dx - dy;
  std::int64_t x = x1, y = y1;
  for (;;) {
    paintPixel(dst, dstW, dstH, x, y, paint);
    // Plotting before this test is what includes both ends; a zero-length line paints its one
    // point once.
    if (x == x2 && y == y2) return;
    const std::int64_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void putFillRect(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
                 std::int64_t w, std::int64_t h, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                 std::uint8_t alpha) {
  if (w <= 0 || h <= 0) return;
  // Each min removes the columns past the right or the left edge. With dstW 100, x -5 and w 20
  // give 15 columns; x 90 and w 20 give 10.
  const std::int64_t cols = w + std::min<std::int64_t>(dstW - (x + w), 0) + std::min<std::int64_t>(x, 0);
  const std::int64_t rows = h + std::min<std::int64_t>(dstH - (y + h), 0) + std::min<std::int64_t>(y, 0);
  if (cols <= 0 || rows <= 0) return;
  std::uint8_t* row = dst + (std::max<std::int64_t>(y, 0) * dstW + std::max<std::int64_t>(x, 0)) * 4;
  // Narrow rectangles, such as the sides of outlines, are not worth a kernel call per row.
  if (cols < 8) {
    const Paint paint(red, green, blue, alpha);
    for (std::int64_t r = 0; r < rows; ++r, row += dstW * 4)
      for (std::uint8_t *p = row, *end = row + cols * 4; p != end; p += 4) paint.blend(p);
    return;
  }
  // Because this is static, the processor check runs only on the first wide fill.
  static const auto fillRow = detail::haveAvx2() ? detail::fillRowAvx2 : detail::fillRowScalar;
  for (std::int64_t r = 0; r < rows; ++r, row += dstW * 4) fillRow(row, cols, red, green, blue, alpha);
}

void putCircle(std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH, std::int64_t x, std::int64_t y,
               std::int64_t r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  const Paint paint(red, green, blue, alpha);
  const auto plot = [&](std::int64_t px, std::int64_t py) { paintPixel(dst, dstW, dstH, px, py, paint); };
  plot(x, y + r);
  plot(x, y - r);
  plot(x + r, y);
  plot(x - r, y);
  // A midpoint walk over one eighth of the circle, mirrored eight ways. The four axis points are
  // plotted before it because the walk starts at dx 1.
  std::int64_t det = 3 - 2 * r, dx = 0, dy = r;
  while (dy >= dx) {
    ++dx;
    if (det > 0) {
      --dy;
      det += 4 * (dx - dy) + 10;
    } else {
      det += 4 * dx + 6;
    }
    plot(x + dx, y + dy);
    plot(x + dx, y - dy);
    plot(x - dx, y + dy);
    plot(x - dx, y - dy);
    plot(x + dy, y + dx);
    plot(x + dy, y - dx);
    plot(x - dy, y + dx);
    plot(x - dy, y - dx);
  }
}

}  // namespace core::video
