#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/play.hpp"
#include "support/player_folder.hpp"

namespace low = core::low;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// A folder with everything the player reads, and an engine built on it.
class PlayLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::writePlayerFolder();
    auto loaded = core::config::Load();
    ASSERT_TRUE(loaded) << loaded.error().text;
    config = *loaded;
    auto built = core::Init(config);
    ASSERT_TRUE(built) << built.error().text;
    engine = std::move(*built);
  }
  void TearDown() override {
    if (engine) engine->Drop();
  }

  testing_support::TempDir dir;
  core::config::Config config;
  std::unique_ptr<core::Context> engine;
  std::vector<std::string> trace;
};

struct Marker {
  int value = 0;
};

}  // namespace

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
  EXPECT_EQ(readFile("states/verse.json"), "\"chosen\"");
}

TEST_F(PlayLoop, PlayWithoutNextPlayEndsWithAnEmptyUnknownName) {
  play::Plays plays{{"INTRO", [](core::Context&, play::state::States&) { return low::Status{}; }}};
  auto result = play::Play(*engine, plays);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "Unknown play: ''");
  EXPECT_EQ(readFile("states/verse.json"), "\"verse1\"");
}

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

TEST_F(PlayLoop, NullSelectionIsWrittenBackAsAnEmptyString) {
  writeFile("states/verse.json", "null");
  play::Plays plays{{"INTRO", [](core::Context&, play::state::States& s) {
                       s.Control->Terminate = true;
                       return low::Status{};
                     }}};
  ASSERT_TRUE(play::Play(*engine, plays));
  EXPECT_EQ(readFile("states/verse.json"), "\"\"");
}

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
    EXPECT_EQ(result.error().text.find("playstate"), std::string::npos) << result.error().text;
    EXPECT_FALSE(played);
  }
}
