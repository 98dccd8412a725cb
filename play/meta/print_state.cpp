/*
 * Places paragraphs one below another: init sets the geometry from the screen, reset goes back to
 * the top, and print draws a paragraph and moves down.
 */
#include "play/meta/print_state.hpp"

#include "play/font/font.hpp"
#include "play/meta/shared.hpp"

namespace play::meta {

namespace {
constexpr std::uint8_t kShade = 160;
}  // namespace

void printState::init(core::Context& context) {
  ctx = &context;
  w = context.VideoW() - 16;
  x = -(context.VideoW() >> 1) + 8;
  y0 = -(context.VideoH() >> 1) + 8;
  sh = context.FontHeight(font::kHelpFont) + 2;
}

void printState::print(const std::string& s) {
  const std::int64_t dh =
      ctx->DrawStrWrapped(font::kHelpFont, s, w, x, y, true, kTextGrey, kTextGrey, kTextGrey, kShade).second;
  // A paragraph 40 pixels tall moves y down by 42.
  y += dh > 0 ? dh + 2 : sh;
}

}  // namespace play::meta
