/*
 * Builds an engine on a player folder and checks play::font::LoadFonts. A fonts.json whose member
 * names match in any case, and in any order, opens seven fonts in a fixed table order, and a
 * failure ends the load with only the fonts before it open. The number of fonts is read back
 * through FontHeight, which gives 0 where no font is.
 */
#include "play/font/font.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.hpp"

namespace low = core::low;
using testing_support::writeFile;

namespace {

// A player folder (with DejaVu Sans in "fonts") and an engine built on it.
class LoadFonts : public testing_support::EngineTest {
 protected:
  // How many fonts the engine has: the first index whose height is 0.
  int loadedFonts() const {
    // Counts up from index 0 and stops at the first index whose height is 0.
    int n = 0;
    while (engine->FontHeight(n) > 0) ++n;
    return n;
  }
};

}  // namespace

// Sizes grow with the index, so the heights show the load order.
TEST_F(LoadFonts, SevenFontsInTableOrderWhateverTheMemberOrderAndCase) {
  // The sizes 10 to 40, in steps of 5, go to System, Intro, Meta, Help, Credits, Hover and Phrase.
  // The members are shuffled, their case is mixed, and an unknown member holds an array.
  writeFile("fonts/fonts.json", R"({"phrasesize":40,"PHRASEFILE":"DejaVuSans.ttf","hoverFile":"DejaVuSans.ttf",
    "HoverSize":35,"creditsfile":"DejaVuSans.ttf","CreditsSize":30,"HelpFile":"DejaVuSans.ttf","helpsize":25,
    "MetaSize":20,"metafile":"DejaVuSans.ttf","IntroFile":"DejaVuSans.ttf","INTROSIZE":15,"Unknown":[1,2],
    "systemsize":10,"SystemFile":"DejaVuSans.ttf"})");
  ASSERT_TRUE(play::font::LoadFonts(*engine));
  ASSERT_EQ(loadedFonts(), 7);
  // Each height is greater than the one before it, so the load order is the table order.
  for (int font = 1; font < 7; ++font) EXPECT_GT(engine->FontHeight(font), engine->FontHeight(font - 1)) << font;
  EXPECT_EQ(engine->FontHeight(-1), 0);
}

TEST_F(LoadFonts, FailuresEndTheLoadWithTheFontsBeforeThemOpen) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
    const char* prefix;   // null: the font library's own text
    int loaded;
  };
  // complete holds the File and Size pairs of six fonts, without Hover and without braces, so each
  // case can close it as it is or add a Hover pair.
  const std::string complete = R"("SystemFile":"DejaVuSans.ttf","SystemSize":12,"IntroFile":"DejaVuSans.ttf",
    "IntroSize":12,"MetaFile":"DejaVuSans.ttf","MetaSize":12,"HelpFile":"DejaVuSans.ttf","HelpSize":12,
    "CreditsFile":"DejaVuSans.ttf","CreditsSize":12,"PhraseFile":"DejaVuSans.ttf","PhraseSize":12)";
  const std::string withoutHover = "{" + complete + "}";
  const std::string sizeAsFraction = "{" + complete + R"(,"HoverFile":"DejaVuSans.ttf","HoverSize":24.5})";
  const std::string sizeAsString = "{" + complete + R"(,"HoverFile":"DejaVuSans.ttf","HoverSize":"24"})";
  const Case cases[] = {
      {"missing file", nullptr, "Cannot decode 'fonts/fonts.json': Cannot read json: ", 0},
      {"malformed", "{\"SystemFile\":", "Cannot decode 'fonts/fonts.json': Cannot unmarshal json data: ", 0},
      {"size as a fraction", sizeAsFraction.c_str(), "Cannot decode 'fonts/fonts.json': Cannot unmarshal json data: ",
       0},
      {"size as a string", sizeAsString.c_str(), "Cannot decode 'fonts/fonts.json': Cannot unmarshal json data: ", 0},
      {"null: an empty first name", "null", nullptr, 0},
      {"hover missing: the sixth fails", withoutHover.c_str(), nullptr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine: no fonts from the case before.
    TearDown();
    SetUp();
    std::filesystem::remove("fonts/fonts.json");
    if (c.content) writeFile("fonts/fonts.json", c.content);
    auto result = play::font::LoadFonts(*engine);
    ASSERT_FALSE(result);
    // Without a prefix the error text comes from the font library, so the check is only that it is
    // not a decode error.
    if (c.prefix)
      EXPECT_TRUE(result.error().text.starts_with(c.prefix)) << result.error().text;
    else
      EXPECT_FALSE(result.error().text.starts_with("Cannot decode")) << result.error().text;
    EXPECT_FALSE(result.error().text.empty());
    // In the case without Hover, the five fonts before Hover stay open.
    EXPECT_EQ(loadedFonts(), c.loaded);
  }
}
