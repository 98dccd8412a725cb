#pragma once

#include <cstdint>
#include <string>

#include "core/context.hpp"

namespace play::meta {

// The text cursor of the help and information windows: paragraphs go down
// from the screen's top-left corner, each wrapped to the screen's width less
// 16 pixels, on a half-dark box.
struct printState {
  core::Context* ctx = nullptr;
  std::int64_t w = 0;   // wrap width
  std::int64_t x = 0;   // left edge, 8 pixels in from the screen's
  std::int64_t y0 = 0;  // top of the text area, 8 pixels below the screen's
  std::int64_t y = 0;   // top of the next paragraph
  std::int64_t sh = 0;  // step after a paragraph that drew nothing

  // Fits the cursor to the screen; y is left as it was.
  void init(core::Context& context);
  void reset() { y = y0; }
  // Draws one paragraph at the cursor and moves down 2 pixels past it, or by
  // sh when nothing was drawn (an empty text, or a pass that cannot draw).
  void print(const std::string& s);
};

}  // namespace play::meta
