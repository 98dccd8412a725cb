#pragma once

#include <cstdint>
#include <memory>

#include "core/video/animage.hpp"

namespace core::video {

// A font is its index in the order the fonts were loaded; an index that no
// loaded font has is no font.
using Font = std::int64_t;

// A text picture made on request: one frame of the rendered text, outside the
// video part's registry, so it belongs to the caller. Without a picture, w and h are 0.
struct StrImage {
  std::unique_ptr<Animage> txtimg;
  std::int64_t w = 0;
  std::int64_t h = 0;
};

// Gives a text picture made by MakeStrImage the colour (red, green, blue): the
// same bytes as making it in that colour, since a rendered text is one colour
// whose alpha is the glyphs' coverage. Cheaper than rendering the text again.
void RecolourStrImage(StrImage& made, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace core::video
