/*
 * Checks how the verse information screen builds and shows its text. infoParagraphs turns a
 * catalogue entry into eleven paragraphs, each made of a caption from the loaded meta strings
 * followed by the value, with blank paragraphs around the data lines. langStr joins each
 * language's native name with its id. InfoWindow draws a picture under those paragraphs and prints
 * them from the top-left with the same cursor steps as the help text. It answers Escape with the
 * menu and F10 with the end of the run.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meta_fixture.hpp"
#include "play/meta/info.hpp"

namespace meta = play::meta;
using meta::InfoWindow;
using meta::Window;

namespace {

using MetaInfo = MetaFixture;

// The description exists only for "fra", so under "eng" it shows as an empty value; "xyz" has no
// native name.
play::verse::VerseInfo sampleVerse() {
  play::verse::VerseInfo info;
  info.Id = "alpha";
  info.Title = {{"eng", "Alpha"}, {"fra", "Alpha en français"}};
  info.Descript = {{"fra", "Seulement en français"}};
  info.Version = "1.0";
  info.Date = "2026-12-14";
  info.Authors = "The tests";
  info.Languages = {"eng", "fra", "xyz"};
  info.Comments = "Generated";
  return info;
}

TEST_F(MetaInfo, ElevenParagraphsCaptionTheCatalogueData) {
  build();
  struct Case {
    const char* name;
    bool strings;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases{
      {"with the strings",
       true,
       {"About the verse", "", "Title: Alpha", "Description: ", "Version: 1.0", "Date: 2026-12-14",
        "Authors: The tests", "Languages: English (eng), Français (fra),  (xyz)", "Comments: Generated", "",
        "Escape: back"}},
      {"without them",
       false,
       {"", "", ": Alpha", ": ", ": 1.0", ": 2026-12-14", ": The tests", ": English (eng), Français (fra),  (xyz)",
        ": Generated", "", ""}},
  };
  for (const auto& c : cases) {
    // Clean drops the loaded strings, so only the first case reloads meta.json and the second
    // shows bare ": value" lines.
    engine->Clean();
    if (c.strings) {
      ASSERT_TRUE(engine->LangAddFile("meta.json"));
    }
    EXPECT_EQ(meta::infoParagraphs(*engine, sampleVerse()), c.want) << c.name;
  }
}

TEST_F(MetaInfo, LanguagesTextJoinsNativeNamesAndIds) {
  build();
  EXPECT_EQ(meta::langStr(*engine, {"eng", "fra"}), "English (eng), Français (fra)");
  EXPECT_EQ(meta::langStr(*engine, {}), "");
  // An unknown id keeps its brackets after an empty name.
  EXPECT_EQ(meta::langStr(*engine, {"xyz"}), " (xyz)");
}

TEST_F(MetaInfo, ShowsThePictureUnderTheTextAndGoesBackOnEscape) {
  std::filesystem::remove("cinemas/meta.mp4");
  meta::Local& local = started();
  played(local);
  InfoWindow window(*engine, states);
  script.advance(kFrameMs);
  EXPECT_EQ(window.pass(), std::nullopt);
  const auto centre = script.pixel(kW / 2, kH / 2);
  EXPECT_EQ(centre[0], over(0x99));
  EXPECT_EQ(centre[1], over(0x66));
  EXPECT_EQ(centre[2], over(0x33));
  // The eleven paragraphs, drawn from the top-left corner.
  std::int64_t y = -kH / 2 + 8;
  for (const auto& paragraph : meta::infoParagraphs(*engine, local.verseInfos[0])) {
    const auto image = engine->MakeStrImage(play::font::kHelpFont, paragraph, true, kW - 16, 0, 0, 0);
    // A drawn paragraph steps by its height plus 2; an empty one steps by a line of font height
    // plus 2.
    y += image.h > 0 ? image.h + 2 : engine->FontHeight(play::font::kHelpFont) + 2;
  }
  EXPECT_EQ(window.cursor().y, y);
  bool lit = false;
  for (std::int64_t row = 8; row < 8 + engine->FontHeight(play::font::kHelpFont); ++row)
    for (std::int64_t x = 8; x < kW / 2; ++x) lit = lit || script.pixel(x, row)[2] != 0;
  EXPECT_TRUE(lit);

  script.keyDown(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(window.pass(), Window::Menu);
  EXPECT_EQ(played(local), std::vector<std::string>{"unselect"});

  InfoWindow again(*engine, states);
  script.keyDown(SDL_SCANCODE_ESCAPE);
  script.keyDown(SDL_SCANCODE_F10);
  // F10 takes precedence over Escape on the same pass, and no sound plays.
  EXPECT_EQ(again.pass(), Window::None);
  EXPECT_TRUE(control.Terminate);
  EXPECT_EQ(played(local), std::vector<std::string>{});
}

}  // namespace
