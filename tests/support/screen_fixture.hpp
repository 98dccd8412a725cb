#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "core/context.hpp"
#include "core/video/context.hpp"
#include "play/font/font.hpp"
#include "play/state/control.hpp"
#include "support/engine_fixture.hpp"
#include "support/player_folder.hpp"
#include "support/scripted_engine.hpp"

namespace testing_support {

// What a rectangle of the frame buffer shows: the bounds of its pixels that
// are not black, and the largest blue, green and red byte among them.
struct Lit {
  std::int64_t left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when nothing is lit
  std::array<std::uint8_t, 3> brightest{};                      // blue, green, red

  bool any() const { return left >= 0; }
};

// A player folder with a window of the size asked for, the engine built on it
// with the seven fonts of the play loop, a scripted clock and input, and the
// play state that a play receives. Nothing is built until a test calls build.
class ScreenTest : public EngineTest {
 protected:
  void SetUp() override {}

  void build(std::int64_t width, std::int64_t height, bool mute = true) {
    writePlayerFolder(R"({"AppWindowName":"screen test","XRes":)" + std::to_string(width) + R"(,"YRes":)" +
                      std::to_string(height) + R"(,"FullScr":false,"VSync":false,"Framerate":60,
      "MouseSensitivity":100,"Mute":)" + (mute ? "true" : "false") +
                      R"(,"VolSound":64,"VolMusic":64,"VolSpeech":64,"Lang":"eng"})");
    buildOnFolder();
  }
  // Builds the engine, its fonts and the scripted clock and input on the player folder as it is now.
  void buildOnFolder() {
    buildEngine();
    if (!engine) return;
    auto fonts = play::font::LoadFonts(*engine);
    ASSERT_TRUE(fonts) << fonts.error().text;
    script.attach(*engine, config);
  }

  // A still picture of one opaque colour.
  static void writePicture(const std::string& path, int w, int h, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
    if (const auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
      std::filesystem::create_directories(parent);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, red, green, blue, 255));
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
  }

  // The lit pixels of the rectangle [x0, x1) x [y0, y1), in buffer coordinates.
  Lit lit(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const {
    Lit found;
    const auto pixels = engine->video->Pixels();
    const std::int64_t w = engine->VideoW();
    for (std::int64_t y = std::max<std::int64_t>(y0, 0); y < std::min(y1, engine->VideoH()); ++y)
      for (std::int64_t x = std::max<std::int64_t>(x0, 0); x < std::min(x1, w); ++x) {
        const std::uint8_t* p = pixels.data() + (y * w + x) * 4;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        if (!found.any()) {
          found.left = found.right = x;
          found.top = found.bottom = y;
        }
        found.left = std::min(found.left, x);
        found.right = std::max(found.right, x);
        found.top = std::min(found.top, y);
        found.bottom = std::max(found.bottom, y);
        for (int c = 0; c < 3; ++c) found.brightest[c] = std::max(found.brightest[c], p[c]);
      }
    return found;
  }
  Lit litAll() const { return lit(0, 0, engine->VideoW(), engine->VideoH()); }

  // The frame buffer's bytes as they are now.
  std::vector<std::uint8_t> frameBytes() const {
    const auto pixels = engine->video->Pixels();
    return {pixels.begin(), pixels.end()};
  }

  // How the box of a text picture with its top-left at (x, y) from the centre
  // looks in `drawn`, set against the engine's own drawing of that picture
  // alone on a black screen: the colour bytes that differ, and the brightest
  // colour byte of the box in `drawn`. Draws on a frame a second later.
  struct BoxMatch {
    std::int64_t differing = 0;
    std::uint8_t brightest = 0;
  };
  BoxMatch matchText(const std::vector<std::uint8_t>& drawn, const core::StrImage& text, std::int64_t x,
                     std::int64_t y) {
    script.advance(1000);
    engine->Sync();
    engine->VideoClear();
    engine->DrawStrImage(text.txtimg.get(), x, y, 0);
    engine->LockDraw();
    const auto alone = engine->video->Pixels();
    const std::int64_t w = engine->VideoW(), h = engine->VideoH();
    BoxMatch match;
    for (std::int64_t row = std::max<std::int64_t>(y + h / 2, 0); row < std::min(y + h / 2 + text.h, h); ++row)
      for (std::int64_t col = std::max<std::int64_t>(x + w / 2, 0); col < std::min(x + w / 2 + text.w, w); ++col)
        for (std::int64_t byte = 0; byte < 3; ++byte) {
          const auto at = static_cast<std::size_t>((row * w + col) * 4 + byte);
          match.differing += drawn[at] != alone[at];
          match.brightest = std::max(match.brightest, drawn[at]);
        }
    return match;
  }

  ScriptedEngine script;
  play::state::Control control;
  play::state::States states{&control, {}};
};

}  // namespace testing_support
