#include "core/video/context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "support/temp_dir.hpp"
#include "support/video_seam.hpp"

namespace video = core::video;

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::int64_t kW = 800, kH = 100;
// A zero-width space: the font library refuses to render it ("zero width").
constexpr const char* kUnrenderable = "\xE2\x80\x8B";

// A window of 800 x 100 on SDL's dummy driver, with DejaVu Sans at 16 points as
// font 0, loaded from a "fonts" folder in a fresh working folder.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("fonts");
    std::filesystem::copy_file(kDejaVuSans, "fonts/DejaVuSans.ttf");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    core::config::Config config;
    config.AppWindowName = "text";
    config.XRes = width;
    config.YRes = height;
    config.Framerate = 30;
    config.NumCPU = 1;
    auto made = video::Init(config);
    ASSERT_TRUE(made) << made.error().text;
    ctx = std::move(*made);
    auto loaded = ctx->LoadFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(loaded) << loaded.error().text;
  }
  void TearDown() override {
    if (ctx) ctx->Drop();
    ctx.reset();
    SDL_Quit();
  }

  // The buffer after `draw` on a buffer filled with `fill`.
  std::vector<std::uint8_t> drawn(const std::function<void()>& draw, std::uint8_t fill = 0) {
    std::fill(video::TestSeam::Pixels(*ctx).begin(), video::TestSeam::Pixels(*ctx).end(), fill);
    draw();
    return video::TestSeam::Pixels(*ctx);
  }

  std::int64_t width = kW, height = kH;
  testing_support::TempDir dir;
  std::unique_ptr<video::Context> ctx;
};

// The same on a window of odd size, where halving the size rounds down.
class OddText : public Text {
 protected:
  OddText() {
    width = 801;
    height = 101;
  }
};

}  // namespace

TEST_F(Text, FontsAreIndexedInLoadOrderAndStayOpenAcrossClean) {
  ASSERT_TRUE(ctx->LoadFont("DejaVuSans.ttf", 32));
  const std::int64_t small = ctx->FontHeight(0), large = ctx->FontHeight(1);
  EXPECT_GT(small, 0);
  EXPECT_GT(large, small);
  EXPECT_EQ(ctx->FontHeight(-1), 0);
  EXPECT_EQ(ctx->FontHeight(2), 0);
  ctx->Clean();
  EXPECT_EQ(ctx->FontHeight(0), small);
  EXPECT_EQ(ctx->FontHeight(1), large);
}

TEST_F(Text, FontThatCannotBeOpenedFailsAndAddsNothing) {
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"missing.ttf", "Couldn't open fonts/missing.ttf"},  // in the words of the library opening by name
      {"", "'fonts/' is not a regular file"},  // the fonts folder itself
  };
  for (const Case& c : cases) {
    auto loaded = ctx->LoadFont(c.name, 16);
    ASSERT_FALSE(loaded) << c.name;
    EXPECT_EQ(loaded.error().text, c.error);
    EXPECT_EQ(video::TestSeam::FontCount(*ctx), 1u) << c.name;
  }
}

// Sizes whose fixed-point value does not fit the library's int would become a
// different size without a word.
TEST_F(Text, SizesTheLibraryWouldWrapAreRefused) {
  const std::int64_t refused[] = {std::int64_t{INT_MAX} / 64 + 1, (std::int64_t{1} << 32) + 16,
                                  std::int64_t{INT_MIN} / 64 - 1, INT64_MIN};
  for (const std::int64_t size : refused) {
    auto loaded = ctx->LoadFont("DejaVuSans.ttf", size);
    ASSERT_FALSE(loaded) << size;
    EXPECT_EQ(loaded.error().text, "Font size " + std::to_string(size) + " is out of range");
  }
  EXPECT_EQ(video::TestSeam::FontCount(*ctx), 1u);
  // Sizes below one point are the library's to take.
  EXPECT_TRUE(ctx->LoadFont("DejaVuSans.ttf", 0));
}

TEST_F(Text, NothingToDoDrawsNothingAndGivesZero) {
  struct Case {
    const char* name;
    video::Font font;
    std::string str;
    bool locked;
  };
  const Case cases[] = {
      {"empty text", 0, "", false},
      {"font -1", -1, "text", false},
      {"font one past the last", 1, "text", false},
      {"locked", 0, "text", true},
      {"text the library cannot render", 0, kUnrenderable, false},
  };
  for (const Case& c : cases) {
    if (c.locked)
      ctx->LockDraw();
    else
      video::TestSeam::UnlockDraw(*ctx);
    std::pair<std::int64_t, std::int64_t> plain{-1, -1}, wrapped{-1, -1};
    const auto after = drawn(
        [&] {
          // Shade 255 would blacken the box, so a drawn box would show.
          plain = ctx->DrawStr(c.font, c.str, -10, -10, true, 255, 255, 255, 255);
          wrapped = ctx->DrawStrWrapped(c.font, c.str, 100, -10, -10, true, 255, 255, 255, 255);
        },
        77);
    EXPECT_EQ(plain, (std::pair<std::int64_t, std::int64_t>{0, 0})) << c.name;
    EXPECT_EQ(wrapped, (std::pair<std::int64_t, std::int64_t>{0, 0})) << c.name;
    EXPECT_EQ(std::count(after.begin(), after.end(), 77), kW * kH * 4) << c.name;
    if (c.locked) continue;
    const video::StrImage made = ctx->MakeStrImage(c.font, c.str, false, 0, 255, 255, 255);
    EXPECT_FALSE(made.txtimg) << c.name;
    EXPECT_EQ(made.w, 0) << c.name;
    EXPECT_EQ(made.h, 0) << c.name;
  }
}

TEST_F(Text, LockedPassStillMakesPicturesButDoesNotDrawThem) {
  ctx->LockDraw();
  const video::StrImage made = ctx->MakeStrImage(0, "locked", false, 0, 255, 255, 255);
  ASSERT_TRUE(made.txtimg);
  EXPECT_GT(made.w, 0);
  EXPECT_GT(made.h, 0);
  auto after = drawn([&] { ctx->DrawStrImage(made.txtimg.get(), 0, 0, 255); }, 77);
  EXPECT_EQ(std::count(after.begin(), after.end(), 77), kW * kH * 4);
  video::TestSeam::UnlockDraw(*ctx);
  after = drawn([&] { ctx->DrawStrImage(nullptr, 0, 0, 255); }, 77);
  EXPECT_EQ(std::count(after.begin(), after.end(), 77), kW * kH * 4);
}

// The library pads its rows; the picture must hold each row as rendered, in
// the colour given, with the glyph coverage as alpha.
TEST_F(Text, PictureHoldsTheRenderedRowsWhateverThePadding) {
  TTF_Font* font = TTF_OpenFont("fonts/DejaVuSans.ttf", 16);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  const SDL_Color colour{10, 200, 30, 255};
  const std::string str = "Glimmer 123, and more";
  for (const bool wrapped : {false, true}) {
    SDL_Surface* surface = wrapped ? TTF_RenderUTF8_Blended_Wrapped(font, str.c_str(), colour, 60)
                                   : TTF_RenderUTF8_Blended(font, str.c_str(), colour);
    ASSERT_NE(surface, nullptr) << TTF_GetError();
    ASSERT_GT(surface->pitch, surface->w * 4) << "rows are not padded: the case shows nothing";
    const video::StrImage made = ctx->MakeStrImage(0, str, wrapped, 60, 10, 200, 30);
    ASSERT_TRUE(made.txtimg);
    ASSERT_EQ(made.txtimg->frames.size(), 1u);
    const video::Frame& frame = made.txtimg->frames[0];
    EXPECT_EQ(made.w, surface->w);
    EXPECT_EQ(made.h, surface->h);
    ASSERT_EQ(frame.width, surface->w);
    ASSERT_EQ(frame.height, surface->h);
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
      ASSERT_TRUE(std::equal(row, row + surface->w * 4, frame.pixels + y * surface->w * 4))
          << "row " << y << (wrapped ? " wrapped" : "");
    }
    SDL_FreeSurface(surface);
  }
  TTF_CloseFont(font);
}

// The box under the text blends black with alpha `shade`, then each glyph
// pixel blends with its own coverage; nothing outside the box changes and the
// buffer's alpha byte is never written.
TEST_F(Text, ShadeBoxBlendsBlackUnderTheGlyphs) {
  const std::string str = "Shade";
  const std::uint8_t red = 250, green = 120, blue = 10;
  const video::StrImage made = ctx->MakeStrImage(0, str, false, 0, red, green, blue);
  ASSERT_TRUE(made.txtimg);
  const video::Frame& frame = made.txtimg->frames[0];
  const std::int64_t x = -50, y = -20, left = x + kW / 2, top = y + kH / 2;
  for (const int shade : {0, 128, 255}) {
    std::vector<std::uint8_t> before(static_cast<std::size_t>(kW * kH * 4));
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>(40 + i % 200);
    std::vector<std::uint8_t> expected = before;
    for (std::int64_t row = 0; row < made.h; ++row)
      for (std::int64_t col = 0; col < made.w; ++col) {
        std::uint8_t* px = expected.data() + ((top + row) * kW + left + col) * 4;
        const std::uint8_t* src = frame.pixels + (row * made.w + col) * 4;
        const int a = src[3];
        const std::uint8_t colour[3] = {blue, green, red};
        for (int c = 0; c < 3; ++c) {
          const int boxed = (px[c] * (256 - shade)) >> 8;
          px[c] = static_cast<std::uint8_t>((colour[c] * a + boxed * (256 - a)) >> 8);
        }
      }
    std::pair<std::int64_t, std::int64_t> size;
    video::TestSeam::Pixels(*ctx) = before;
    size = ctx->DrawStr(0, str, x, y, false, red, green, blue, static_cast<std::uint8_t>(shade));
    EXPECT_EQ(size, (std::pair<std::int64_t, std::int64_t>{made.w, made.h}));
    EXPECT_EQ(video::TestSeam::Pixels(*ctx), expected) << "shade " << shade;
    // A pre-made picture draws the same.
    video::TestSeam::Pixels(*ctx) = before;
    ctx->DrawStrImage(made.txtimg.get(), x, y, static_cast<std::uint8_t>(shade));
    EXPECT_EQ(video::TestSeam::Pixels(*ctx), expected) << "picture, shade " << shade;
  }
}

TEST_F(Text, FitMovesTheBoxInsideTheWindow) {
  const std::string shortText = "Fit me";
  const std::string wideText(120, 'W');
  const video::StrImage small = ctx->MakeStrImage(0, shortText, false, 0, 255, 255, 255);
  const video::StrImage wide = ctx->MakeStrImage(0, wideText, false, 0, 255, 255, 255);
  ASSERT_TRUE(small.txtimg && wide.txtimg);
  ASSERT_GT(wide.w, kW);
  struct Case {
    const char* name;
    const std::string& str;
    std::int64_t left, top;            // absolute top-left asked for
    std::int64_t fittedLeft, fittedTop;  // where it must be drawn
  };
  const Case cases[] = {
      {"past the right edge", shortText, kW - small.w / 2, 10, kW - small.w, 10},
      {"past the bottom edge", shortText, 10, kH - small.h + 30, 10, kH - small.h},
      {"past the left and top edges", shortText, -300, -40, 0, 0},
      {"inside", shortText, 200, 20, 200, 20},
      {"wider than the window", wideText, 300, 10, 0, 10},
  };
  for (const Case& c : cases) {
    std::pair<std::int64_t, std::int64_t> size;
    const auto fitted = drawn([&] {
      size = ctx->DrawStr(0, c.str, c.left - kW / 2, c.top - kH / 2, true, 255, 255, 255, 255);
    }, 90);
    const auto reference = drawn([&] {
      ctx->DrawStr(0, c.str, c.fittedLeft - kW / 2, c.fittedTop - kH / 2, false, 255, 255, 255, 255);
    }, 90);
    EXPECT_EQ(fitted, reference) << c.name;
    const auto& made = &c.str == &wideText ? wide : small;
    EXPECT_EQ(size, (std::pair<std::int64_t, std::int64_t>{made.w, made.h})) << c.name;
  }
  // Without fit the text is clipped at the edge: nothing left of where it was asked.
  const std::int64_t left = kW - small.w / 2;
  const auto clipped = drawn([&] { ctx->DrawStr(0, shortText, left - kW / 2, 10 - kH / 2, false, 255, 255, 255, 255); },
                             90);
  for (std::int64_t row = 0; row < kH; ++row)
    for (std::int64_t col = 0; col < left; ++col)
      ASSERT_EQ(clipped[static_cast<std::size_t>((row * kW + col) * 4)], 90) << col << "," << row;
  EXPECT_NE(clipped[static_cast<std::size_t>((10 * kW + left) * 4)], 90);
}

TEST_F(Text, WrappedTextGrowsByLinesAndWrapWidthsAreClamped) {
  const std::string str = "alpha beta gamma delta epsilon zeta eta theta";
  const auto [oneLineW, oneLineH] = ctx->DrawStr(0, str, -400, -50, false, 255, 255, 255, 0);
  std::int64_t previousH = 0;
  for (const std::int64_t width : {2000, 300, 150, 80}) {
    const auto [w, h] = ctx->DrawStrWrapped(0, str, width, -400, -50, false, 255, 255, 255, 0);
    if (width == 2000) {
      EXPECT_EQ(h, oneLineH);
      EXPECT_EQ(w, oneLineW);
    } else {
      EXPECT_GT(h, previousH) << width;
      EXPECT_LE(w, width);
    }
    previousH = h;
  }
  // Width 0 breaks at line feeds only, and below 0 is taken as 0; widths the
  // library refuses (beyond its int) are taken as its largest, never as an error.
  const std::string twoLines = "first line\nsecond";
  const auto atLineFeeds = ctx->DrawStrWrapped(0, twoLines, 0, -400, -50, false, 255, 255, 255, 0);
  EXPECT_GT(atLineFeeds.second, ctx->DrawStr(0, "first line", -400, -50, false, 255, 255, 255, 0).second);
  EXPECT_EQ(ctx->DrawStrWrapped(0, twoLines, -5, -400, -50, false, 255, 255, 255, 0), atLineFeeds);
  for (const std::int64_t width : {std::int64_t{INT_MAX} + 1, INT64_MAX})
    EXPECT_EQ(ctx->DrawStrWrapped(0, str, width, -400, -50, false, 255, 255, 255, 0),
              (std::pair<std::int64_t, std::int64_t>{oneLineW, oneLineH}))
        << width;
}

// Recolouring keeps the glyphs' coverage and gives every pixel the new colour,
// byte for byte what rendering in that colour gives, wrapped or not.
TEST_F(Text, RecolouredPictureEqualsOneMadeInThatColour) {
  const std::string str = "Recolour me, then wrap this sentence over lines";
  for (const bool wrapped : {false, true}) {
    video::StrImage made = ctx->MakeStrImage(0, str, wrapped, 200, 10, 20, 30);
    ASSERT_TRUE(made.txtimg);
    for (const auto& [red, green, blue] : {std::tuple{192, 192, 192}, {0, 0, 0}, {255, 128, 7}}) {
      SCOPED_TRACE(std::to_string(wrapped) + " " + std::to_string(red));
      video::RecolourStrImage(made, red, green, blue);
      const video::StrImage fresh = ctx->MakeStrImage(0, str, wrapped, 200, red, green, blue);
      ASSERT_EQ(made.w, fresh.w);
      ASSERT_EQ(made.h, fresh.h);
      const auto& a = made.txtimg->frames.at(0);
      const auto& b = fresh.txtimg->frames.at(0);
      ASSERT_TRUE(std::equal(a.pixels, a.pixels + a.byteSize(), b.pixels));
    }
  }
  video::StrImage none;
  video::RecolourStrImage(none, 1, 2, 3);
  EXPECT_FALSE(none.txtimg);
}

// Positions are taken from the centre (width >> 1, height >> 1): on a window
// of 801 x 101 the text asked for at (0, 0) has its box from (400, 50).
TEST_F(OddText, BoxStartsAtTheCentreRoundedDown) {
  const std::string str = "Odd";
  const video::StrImage made = ctx->MakeStrImage(0, str, false, 0, 0, 0, 0);
  ASSERT_TRUE(made.txtimg);
  const std::function<void()> draws[] = {
      [&] { ctx->DrawStr(0, str, 0, 0, false, 0, 0, 0, 255); },
      [&] { ctx->DrawStrWrapped(0, str, 500, 0, 0, false, 0, 0, 0, 255); },
      [&] { ctx->DrawStrImage(made.txtimg.get(), 0, 0, 255); },
  };
  for (std::size_t i = 0; i < std::size(draws); ++i) {
    SCOPED_TRACE(i);
    const auto after = drawn(draws[i], 77);
    // Shade 255 and black glyphs blacken exactly the box.
    for (std::int64_t row = 0; row < height; ++row)
      for (std::int64_t col = 0; col < width; ++col) {
        const bool inBox = col >= 400 && col < 400 + made.w && row >= 50 && row < 50 + made.h;
        ASSERT_EQ(after[static_cast<std::size_t>((row * width + col) * 4)], inBox ? 0 : 77) << col << "," << row;
      }
  }
}
