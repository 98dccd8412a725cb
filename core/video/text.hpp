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

}  // namespace core::video
