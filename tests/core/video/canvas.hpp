#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A raw frame buffer for draw tests: w x h pixels of blue, green, red, alpha.
struct Canvas {
  std::int64_t w, h;
  std::vector<std::uint8_t> bytes;

  Canvas(std::int64_t width, std::int64_t height, std::uint8_t fill = 0)
      : w(width), h(height), bytes(static_cast<std::size_t>(width * height * 4), fill) {}

  std::uint8_t* data() { return bytes.data(); }
  std::uint8_t* at(std::int64_t x, std::int64_t y) { return bytes.data() + (y * w + x) * 4; }

  // Black at alpha 128 over white halves the value each time: 255 -> 127 -> 63
  // -> 31 -> 15, so a pixel's value tells how often it was blended.
  std::map<std::pair<std::int64_t, std::int64_t>, int> blendCounts() const {
    std::map<std::pair<std::int64_t, std::int64_t>, int> counts;
    for (std::int64_t y = 0; y < h; ++y)
      for (std::int64_t x = 0; x < w; ++x) {
        int value = bytes[static_cast<std::size_t>((y * w + x) * 4)];
        int n = 0;
        while (value < 255 && n < 8) {
          value = (value << 1) | 1;
          ++n;
        }
        if (n > 0) counts[{x, y}] = n;
      }
    return counts;
  }
};
