/*
 * Tests play::Play, the loop that runs plays from a name table. It loads the fonts, reads the
 * saved verse id from states/verse.json and starts at INTRO. After each play it clears Local and
 * NextPlay, then runs the play NextPlay named, until Terminate is set, and finally writes the id
 * back. The plays here are lambdas that record what they see in captured vectors or flags, or
 * change the control state and the folder; the checks read the returned status and the saved file.
 * A failing play or an unknown name ends the run with a prefixed message and leaves the file as it
 * was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/video/context.hpp"
#include "play/play.hpp"
#include "support/engine_fixture.hpp"
#include "support/video_seam.hpp"

namespace low = core::low;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// A folder with everything the player reads, and an engine built on it.
class PlayLoop : public testing_support::EngineTest {
 protected:
  // One line per play run, in run order.
  std::vector<std::string> trace;
};

// INTRO places this in Local, so META can show whether Local was emptied between plays.
struct Marker {
  int value = 0;
};

// A 2 x 2 red PNG picture.
constexpr char kRedPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08"
    "\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x0c"
    "\x10\x0a\x00\x1f\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// The pictures the engine holds for the running play.
std::size_t pictures(core::Context& ctx) { return core::video::TestSeam::Animages(*ctx.video).size(); }

}  // namespace

// INTRO sees CurrPlay INTRO, an empty NextPlay, the saved id verse1 and an empty Local. META sees
// its own name, NextPlay cleared and Local emptied, although INTRO set both.
TEST_F(PlayLoop, RunsPlaysByNameShiftingNamesUntilTerminate) {
  play::Plays plays{
      {"INTRO",
       [&](core::Context&, play::state::States& s) {
         trace.push_back("intro curr=" + s.Control->CurrPlay + " next=" + s.Control->NextPlay +
                         " sel=" + s.Control->SelVerseId + " local=" + (s.Local.empty() ? "empty" : "set"));
         s.Local.emplace<Marker>().value = 1;
         s.Control->NextPlay = "META";
         return low::Status{};
       }},
      {"META",
       [&](core::Context&, play::state::States& s) {
         trace.push_back("meta curr=" + s.Control->CurrPlay + " next=" + s.Control->NextPlay +
                         " local=" + (s.Local.empty() ? "empty" : "set"));
         s.Control->SelVerseId = "chosen";
         // Both set: the terminate flag wins.
         s.Control->NextPlay = "INTRO";
         s.Control->Terminate = true;
         return low::Status{};
       }},
  };
  ASSERT_TRUE(play::Play(*engine, plays));
  EXPECT_EQ(trace, (std::vector<std::string>{"intro curr=INTRO next= sel=verse1 local=empty",
                                             "meta curr=META next= local=empty"}));
  // The id is saved as a JSON string.
  EXPECT_EQ(readFile("states/verse.json"), "\"chosen\"");
}

// With NextPlay left empty the loop looks up the name '' and fails; the file keeps verse1.
TEST_F(PlayLoop, PlayWithoutNextPlayEndsWithAnEmptyUnknownName) {
  play::Plays plays{{"INTRO", [](core::Context&, play::state::States&) { return low::Status{}; }}};
  auto result = play::Play(*engine, plays);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "Unknown play: ''");
  EXPECT_EQ(readFile("states/verse.json"), "\"verse1\"");
}

// The play changed the selection, but the run ends at the error before it is written.
TEST_F(PlayLoop, FailingPlayIsNamedAndTheSelectionIsNotSaved) {
  play::Plays plays{{"INTRO", [](core::Context&, play::state::States& s) {
                       s.Control->SelVerseId = "lost";
                       return low::Status{low::fail("boom")};
                     }}};
  auto result = play::Play(*engine, plays);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "Play 'INTRO' error: boom");
  EXPECT_EQ(readFile("states/verse.json"), "\"verse1\"");
}

// A JSON null is read as an empty id, and the empty id is saved as an empty JSON string.
TEST_F(PlayLoop, NullSelectionIsWrittenBackAsAnEmptyString) {
  writeFile("states/verse.json", "null");
  play::Plays plays{{"INTRO", [](core::Context&, play::state::States& s) {
                       s.Control->Terminate = true;
                       return low::Status{};
                     }}};
  ASSERT_TRUE(play::Play(*engine, plays));
  EXPECT_EQ(readFile("states/verse.json"), "\"\"");
}

// Only the prefixes are compared, since the JSON reader's own text follows them. The empty Plays
// table shows that the id is read before any play is looked up.
TEST_F(PlayLoop, SelectionFileErrors) {
  struct Case {
    const char* content;  // null: no file
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "Cannot init playstate: Cannot load verse Id from 'states/verse.json': Cannot read json: "},
      {"42", "Cannot init playstate: Cannot load verse Id from 'states/verse.json': Cannot unmarshal json data: "},
      {"\"v", "Cannot init playstate: Cannot load verse Id from 'states/verse.json': Cannot unmarshal json data: "},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("states/verse.json");
    if (c.content) writeFile("states/verse.json", c.content);
    auto result = play::Play(*engine, play::Plays{});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().text.starts_with(c.expected)) << result.error().text;
  }
}

// The states folder is removed while the play runs, so the write at the end fails.
TEST_F(PlayLoop, MissingStatesFolderAtTheEndFailsTheSave) {
  play::Plays plays{{"INTRO", [](core::Context&, play::state::States& s) {
                       std::filesystem::remove_all("states");
                       s.Control->Terminate = true;
                       return low::Status{};
                     }}};
  auto result = play::Play(*engine, plays);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().text.starts_with(
      "Cannot drop playstate: Cannot save verse Id to 'states/verse.json': Cannot write json: "))
      << result.error().text;
}

TEST_F(PlayLoop, FontsThatDoNotLoadEndTheRunBeforeTheSelectionIsRead) {
  struct Case {
    const char* fonts;
    const char* prefix;
  };
  // A size given as a string fails to decode; a font file that does not exist fails to load.
  const Case cases[] = {
      {R"({"SystemSize":"12"})", "Cannot load fonts: Cannot decode 'fonts/fonts.json': Cannot unmarshal json data: "},
      {R"({"SystemFile":"missing.ttf","SystemSize":12})", "Cannot load fonts: "},
  };
  for (const Case& c : cases) {
    writeFile("fonts/fonts.json", c.fonts);
    // Unreadable selection: reading it would end the run with another message.
    std::filesystem::remove("states/verse.json");
    bool played = false;
    play::Plays plays{{"INTRO", [&](core::Context&, play::state::States&) {
                         played = true;
                         return low::Status{};
                       }}};
    auto result = play::Play(*engine, plays);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().text.starts_with(c.prefix)) << result.error().text;
    // No 'playstate' in the message shows the run stopped at the fonts before the selection was
    // read.
    EXPECT_EQ(result.error().text.find("playstate"), std::string::npos) << result.error().text;
    EXPECT_FALSE(played);
  }
}

// INTRO loads a picture, adds a language file and fills the screen white. META then finds no
// pictures, no key k and all-zero pixels, yet the fonts still report a height above zero.
TEST_F(PlayLoop, BetweenPlaysTheScreenIsBlackAndTheEngineEmptyButFontsStay) {
  // sizeof counts the literal's closing NUL, hence the - 1.
  writeFile("red.png", std::string_view(kRedPng, sizeof kRedPng - 1));
  writeFile("langs/eng/words.json", R"({"k":"v"})");
  std::vector<std::string> seen;
  play::Plays plays{
      {"INTRO",
       [&](core::Context& ctx, play::state::States& s) {
         auto picture = ctx.LoadAnimage("red.png");
         if (!picture) return low::Status{std::unexpected(picture.error())};
         if (auto added = ctx.LangAddFile("words.json"); !added) return added;
         // A filled rectangle from (-W / 2, -H / 2) at full size covers the whole screen, so black
         // in META means the screen was cleared.
         ctx.DrawRect(-ctx.VideoW() / 2, -ctx.VideoH() / 2, ctx.VideoW(), ctx.VideoH(), 255, 255, 255, 255, true);
         seen.push_back("pictures=" + std::to_string(pictures(ctx)) + " k=" + ctx.LangGet("k"));
         s.Control->NextPlay = "META";
         return low::Status{};
       }},
      {"META",
       [&](core::Context& ctx, play::state::States& s) {
         const auto pixels = ctx.video->Pixels();
         // Every byte must be zero, not just the colour bytes.
         const bool black = std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; });
         seen.push_back("pictures=" + std::to_string(pictures(ctx)) + " k=" + ctx.LangGet("k") +
                        " black=" + (black ? "yes" : "no") + " fonts=" + (ctx.FontHeight(6) > 0 ? "yes" : "no"));
         s.Control->Terminate = true;
         return low::Status{};
       }},
  };
  ASSERT_TRUE(play::Play(*engine, plays));
  EXPECT_EQ(seen, (std::vector<std::string>{"pictures=1 k=v", "pictures=0 k= black=yes fonts=yes"}));
}
