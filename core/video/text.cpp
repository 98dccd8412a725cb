#include <algorithm>
#include <climits>

#include <SDL.h>
#include <SDL_ttf.h>

#include "core/low/file_stream.hpp"
#include "core/video/context.hpp"
#include "core/video/draw.hpp"

namespace core::video {

namespace {

constexpr const char* kFontsFolder = "fonts/";

// The library turns points into 26.6 fixed point in an int; beyond this it
// wraps to a different size without a word.
constexpr std::int64_t kMinFontSize = INT_MIN / 64;
constexpr std::int64_t kMaxFontSize = INT_MAX / 64;

// The library refuses wrap lengths above INT_MAX; below 0 means none at all.
Uint32 wrapLength(std::int64_t wrapWidth) {
  return static_cast<Uint32>(std::clamp<std::int64_t>(wrapWidth, 0, INT_MAX));
}

}  // namespace

void FontDeleter::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

low::Status Context::LoadFont(const std::string& fname, std::int64_t size) {
  if (size < kMinFontSize || size > kMaxFontSize)
    return low::fail("Font size " + std::to_string(size) + " is out of range");
  const std::string path = kFontsFolder + fname;
  auto file = low::OpenFileStream(path);
  if (!file) return std::unexpected(std::move(file.error()));
  if (!*file) return low::fail(SDL_GetError());
  // The font reads its file as it renders, so it takes the stream and closes it with itself.
  TTF_Font* font = TTF_OpenFontRW(file->release(), 1, static_cast<int>(size));
  if (font == nullptr) return low::fail(TTF_GetError());
  fonts.emplace_back(font);
  return {};
}

std::int64_t Context::FontHeight(Font font) const {
  return hasFont(font) ? TTF_FontHeight(fonts[static_cast<std::size_t>(font)].get()) : 0;
}

StrImage Context::MakeStrImage(Font font, const std::string& str, bool wrapped, std::int64_t wrapWidth,
                               std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (str.empty() || !hasFont(font)) return {};
  TTF_Font* ttf = fonts[static_cast<std::size_t>(font)].get();
  // Opaque colour: the picture's alpha is the glyphs' coverage alone.
  const SDL_Color colour{red, green, blue, 255};
  SurfacePtr surface(wrapped ? TTF_RenderUTF8_Blended_Wrapped(ttf, str.c_str(), colour, wrapLength(wrapWidth))
                             : TTF_RenderUTF8_Blended(ttf, str.c_str(), colour));
  if (!surface) return {};
  // Blended surfaces are ARGB8888, the frame's byte order, with padded rows.
  Frame frame = MakeFrame(surface->w, surface->h);
  surface32topixels(surface.get(), frame.pixels);
  StrImage made{std::make_unique<Animage>(), frame.width, frame.height};
  made.txtimg->frames.push_back(std::move(frame));
  return made;
}

void RecolourStrImage(StrImage& made, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (!made.txtimg) return;
  for (Frame& frame : made.txtimg->frames) {
    std::uint8_t* pixel = frame.pixels;
    for (std::size_t i = 0; i < frame.byteSize(); i += 4) {
      pixel[i] = blue;
      pixel[i + 1] = green;
      pixel[i + 2] = red;
    }
  }
}

void Context::drawStrImage(const Animage* txtimg, std::int64_t x, std::int64_t y, std::uint8_t shade) {
  // A box of alpha 0 leaves every byte as it was: skip the pass over it.
  if (shade != 0) putFillRect(pixels.data(), width, height, x, y, txtimg->W0(), txtimg->H0(), 0, 0, 0, shade);
  txtimg->put(pixels.data(), width, height, x, y, false, false);
}

void Context::DrawStrImage(const Animage* txtimg, std::int64_t x, std::int64_t y, std::uint8_t shade) {
  if (drawlock || txtimg == nullptr) return;
  drawStrImage(txtimg, x + (width >> 1), y + (height >> 1), shade);
}

std::pair<std::int64_t, std::int64_t> Context::drawStr(Font font, const std::string& str, bool wrapped,
                                                       std::int64_t wrapWidth, std::int64_t x, std::int64_t y,
                                                       bool fit, std::uint8_t red, std::uint8_t green,
                                                       std::uint8_t blue, std::uint8_t shade) {
  if (str.empty()) return {0, 0};
  const StrImage made = MakeStrImage(font, str, wrapped, wrapWidth, red, green, blue);
  if (!made.txtimg) return {0, 0};
  if (fit) {
    // A box larger than the window goes against its left or top edge.
    x = std::max<std::int64_t>(std::min(x, width - made.w), 0);
    y = std::max<std::int64_t>(std::min(y, height - made.h), 0);
  }
  drawStrImage(made.txtimg.get(), x, y, shade);
  return {made.w, made.h};
}

std::pair<std::int64_t, std::int64_t> Context::DrawStr(Font font, const std::string& str, std::int64_t x,
                                                       std::int64_t y, bool fit, std::uint8_t red,
                                                       std::uint8_t green, std::uint8_t blue, std::uint8_t shade) {
  if (drawlock || !hasFont(font)) return {0, 0};
  return drawStr(font, str, false, 0, x + (width >> 1), y + (height >> 1), fit, red, green, blue, shade);
}

std::pair<std::int64_t, std::int64_t> Context::DrawStrWrapped(Font font, const std::string& str,
                                                              std::int64_t wrapWidth, std::int64_t x, std::int64_t y,
                                                              bool fit, std::uint8_t red, std::uint8_t green,
                                                              std::uint8_t blue, std::uint8_t shade) {
  if (drawlock || !hasFont(font)) return {0, 0};
  return drawStr(font, str, true, wrapWidth, x + (width >> 1), y + (height >> 1), fit, red, green, blue, shade);
}

void Context::closeFonts() {
  // First to last, while the library is still up.
  for (auto& font : fonts) font.reset();
  fonts.clear();
}

}  // namespace core::video
