/*
 * Tests verse::LoadAllVerseInfos over the verses folder that VerseFixture prepares. A good load
 * yields one info per folder, each with a picture, in the order the fixture's listed() reports,
 * and a symlinked folder counts as a verse. A single bad entry makes the whole load fail with one
 * error text.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/verse/catalogue.hpp"
#include "verse_fixture.hpp"

namespace fs = std::filesystem;
namespace verse = play::verse;

namespace {

using VerseCatalogue = VerseFixture;

// Empty on success, so a case that wrongly loads fails the comparison by showing an empty string
// against the wanted text.
std::string errorOf(const core::low::Result<std::vector<verse::VerseInfo>>& got) {
  return got ? "" : got.error().text;
}

TEST_F(VerseCatalogue, EveryVerseFolderInListingOrderAndLinksCount) {
  fs::create_directories("elsewhere");
  fs::copy("verses/alpha", "elsewhere/beta", fs::copy_options::recursive);
  // The link target is relative to verses/, so it reaches the copy made in elsewhere/.
  fs::create_directory_symlink("../elsewhere/beta", "verses/beta");
  auto got = verse::LoadAllVerseInfos(*ctx);
  ASSERT_TRUE(got) << got.error().text;
  std::vector<std::string> ids;
  for (const auto& info : *got) {
    ids.push_back(info.Id);
    EXPECT_NE(info.Pic, nullptr);
  }
  EXPECT_EQ(ids, listed("verses"));
  EXPECT_EQ(ids.size(), 2u);
}

TEST_F(VerseCatalogue, FailsAsAWhole) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"a stray file", [] { testing_support::writeFile("verses/.DS_Store", ""); }, "'verses/.DS_Store' is not a dir"},
      {"a dangling link", [] { fs::create_symlink("missing", "verses/gone"); },
       "Cannot open 'verses/gone': No such file or directory"},
      {"an empty verses folder", [] { fs::remove_all("verses/alpha"); }, "No verse dirs found in 'verses'"},
      {"no verses folder", [] { fs::remove_all("verses"); }, "Cannot open 'verses': No such file or directory"},
      {"a verse folder name that is not UTF-8",
       [] { fs::copy("verses/alpha", "verses/caf\xE9", fs::copy_options::recursive); },
       "Cannot get verse 'caf\xE9' info: Verse id 'caf\\xE9' is not valid UTF-8"},
      {"a broken verse", [] { fs::remove("verses/alpha/picture.png"); },
       "Cannot get verse 'alpha' info: Cannot load verse picture: Cannot open dir 'verses/alpha/picture'!"},
  };
  for (const auto& c : cases) {
    // Each case breaks a fresh copy, and the context is cleaned after it, so no damage or state
    // from one case reaches the next.
    freshVerses();
    c.breakIt();
    EXPECT_EQ(errorOf(verse::LoadAllVerseInfos(*ctx)), c.want) << c.name;
    ctx->Clean();
  }
}

}  // namespace
