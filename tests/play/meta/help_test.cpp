/*
 * Checks the help screen's text layout and its window. The print cursor starts 8 pixels below the
 * top and wraps each paragraph to the width less 16 pixels. It steps past a drawn paragraph by the
 * paragraph's height plus 2, and past an empty one by the font height plus 2; when drawing is
 * locked it steps by that line height alone. HelpWindow reads its pages from text files with one
 * paragraph per line. Space turns the pages round, Escape leaves for the menu and F10 ends the
 * run, with a sound played for each page turn and for leaving.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/low/files.hpp"
#include "meta_fixture.hpp"
#include "play/meta/help.hpp"
#include "play/meta/print_state.hpp"

namespace meta = play::meta;
using meta::HelpWindow;
using meta::Window;
using testing_support::writeFile;

namespace {

using MetaPrint = MetaFixture;

TEST_F(MetaPrint, ParagraphsStackTwoPixelsApartAndEmptyOnesLeaveALineAndTwo) {
  build();
  script.advance(kFrameMs);
  engine->Sync();
  // A grey screen shows the half-dark boxes and what they leave alone.
  engine->DrawRect(-kW / 2, -kH / 2, kW, kH, 100, 100, 100, 255, true);
  // The byte a channel holds after the opaque grey rect, as the fixture's over gives it; a row
  // whose first channel differs from it was touched by a box or a glyph.
  const std::uint8_t grey = over(100);
  const auto touched = [&](std::int64_t row) {
    for (std::int64_t x = 0; x < kW; ++x)
      if (script.pixel(x, row)[0] != grey) return true;
    return false;
  };

  meta::printState cursor;
  cursor.init(*engine);
  cursor.reset();
  ASSERT_EQ(cursor.y, -kH / 2 + 8);
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "paragraph ";
  const auto block = engine->MakeStrImage(play::font::kHelpFont, wide, true, kW - 16, 0, 0, 0);
  // One line's step: the font height plus the 2-pixel gap, which an empty paragraph takes in full.
  const std::int64_t sh = engine->FontHeight(play::font::kHelpFont) + 2;
  ASSERT_GT(block.h, 2 * sh);  // wrapped over several lines

  cursor.print(wide);
  EXPECT_EQ(cursor.y, -kH / 2 + 8 + block.h + 2);
  cursor.print("");
  EXPECT_EQ(cursor.y, -kH / 2 + 8 + block.h + 2 + sh);
  cursor.print("next");

  // Rows from the screen's top: the block from row 8, a gap of 2 + sh, the next paragraph.
  EXPECT_FALSE(touched(7));
  EXPECT_TRUE(touched(8));
  EXPECT_TRUE(touched(8 + block.h - 1));
  // The empty paragraph draws nothing: both the 2-pixel gap and its whole line stay grey.
  for (std::int64_t row = 8 + block.h; row < 8 + block.h + 2 + sh; ++row) EXPECT_FALSE(touched(row)) << row;
  EXPECT_TRUE(touched(8 + block.h + 2 + sh));
  // 8 pixels in from the left edge, and never past W - 8.
  for (std::int64_t x = 0; x < kW; ++x) {
    const bool shaded = script.pixel(x, 8)[0] != grey;
    if (x < 8 || x >= kW - 8) {
      EXPECT_FALSE(shaded) << x;
    }
  }
  // Outside the glyphs the box darkens the grey by its shade of 160.
  EXPECT_EQ(script.pixel(8, 8)[0], (grey * (256 - 160)) >> 8);

  // A pass that cannot draw steps by sh.
  engine->LockDraw();
  cursor.reset();
  cursor.print(wide);
  EXPECT_EQ(cursor.y, -kH / 2 + 8 + sh);
}

class MetaHelp : public MetaFixture {
 protected:
  std::optional<Window> pass(HelpWindow& window, std::vector<SDL_Scancode> keys) {
    for (auto key : keys) script.keyDown(key);
    script.advance(kFrameMs);
    return window.pass();
  }
  HelpWindow open() {
    auto window = HelpWindow::open(*engine, states);
    EXPECT_TRUE(window) << window.error().text;
    return std::move(*window);
  }
};

TEST_F(MetaHelp, SpaceTurnsThePagesRoundAndEscapeGoesBack) {
  meta::Local& local = started();
  HelpWindow window = open();
  played(local);
  // There are three pages: Space goes from 0 to 1 to 2 and wraps back to 0, and each turn plays
  // one sound.
  for (std::size_t want : {1u, 2u, 0u}) {
    EXPECT_EQ(pass(window, {SDL_SCANCODE_SPACE}), std::nullopt);
    EXPECT_EQ(window.page(), want);
    EXPECT_EQ(played(local), std::vector<std::string>{"turnover"});
  }
  // Both on one pass: the page turns, then the window is left.
  EXPECT_EQ(pass(window, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE}), Window::Menu);
  EXPECT_EQ(window.page(), 1u);
  EXPECT_EQ(played(local), (std::vector<std::string>{"unselect", "turnover"}));
  EXPECT_FALSE(control.Terminate);

  HelpWindow again = open();
  EXPECT_EQ(again.page(), 0u);
  // F10 wins over Escape and Space on the same pass: the page stays, no sound plays, and the run
  // ends.
  EXPECT_EQ(pass(again, {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F10}), Window::None);
  EXPECT_TRUE(control.Terminate);
  EXPECT_EQ(again.page(), 0u);
  EXPECT_EQ(played(local), std::vector<std::string>{});
}

TEST_F(MetaHelp, EachLineIsAParagraphButAnUnterminatedLastOne) {
  writeFile("langs/eng/help1.txt", "shown\nnot shown");
  writeFile("langs/eng/help2.txt", "");
  writeFile("langs/eng/help3.txt", "one\n\ntwo\n");
  started();
  const auto height = [&](const std::string& text) {
    return engine->MakeStrImage(play::font::kHelpFont, text, true, kW - 16, 0, 0, 0).h;
  };
  const std::int64_t y0 = -kH / 2 + 8, sh = engine->FontHeight(play::font::kHelpFont) + 2;
  HelpWindow window = open();
  pass(window, {});
  EXPECT_EQ(window.cursor().y, y0 + height("shown") + 2);
  pass(window, {SDL_SCANCODE_SPACE});
  pass(window, {});
  EXPECT_EQ(window.cursor().y, y0);
  pass(window, {SDL_SCANCODE_SPACE});
  pass(window, {});
  // The empty line between "one" and "two" costs an extra sh, while the final newline adds no
  // paragraph.
  EXPECT_EQ(window.cursor().y, y0 + height("one") + 2 + sh + height("two") + 2);
}

TEST_F(MetaHelp, APageThatCannotBeReadFailsWithTheFileSystemsText) {
  std::filesystem::remove("langs/eng/help3.txt");
  build();
  // The expected text comes from reading the same missing path directly, so the window must pass
  // that error through unchanged.
  const auto want = core::low::ReadStrings("langs/eng/help3.txt");
  ASSERT_FALSE(want);
  auto window = HelpWindow::open(*engine, states);
  ASSERT_FALSE(window);
  EXPECT_EQ(window.error().text, want.error().text);
}

// Without the configured language's folder the pages come from "langs/eng".
class MetaHelpFrench : public MetaHelp {
 protected:
  std::string lang() const override { return "fra"; }
};

TEST_F(MetaHelpFrench, PagesComeFromTheFolderInUse) {
  build();
  auto window = HelpWindow::open(*engine, states);
  EXPECT_TRUE(window) << window.error().text;
}

}  // namespace
