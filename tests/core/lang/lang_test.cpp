/*
 * Checks the language context that lang::Init builds from a config's Lang id: which folder under
 * "langs" it settles on, the errors it gives when no usable folder exists, and how it loads native
 * names and string tables. Each test runs in a LangTree fixture that writes langs/natives.json
 * before the test body runs, because Init reads native names at start. A test first calls start,
 * then AddFile to merge JSON files from the chosen folder into one table that Get reads. Clean
 * empties that table and nothing else.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/config.hpp"
#include "core/lang/lang.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace lang = core::lang;

// A fresh working folder holding a "langs" tree, since the language part reads
// paths relative to the working folder.
class LangTree : public testing::Test {
 protected:
  // Runs after folder_ is built, because members are set up before the constructor body, so the
  // file lands inside the fresh working folder. Tests that need natives.json missing or broken
  // remove or rewrite it themselves.
  LangTree() { write("langs/natives.json", R"({"eng":"English","fre":"Français"})"); }

  static void write(const std::string& path, const std::string& text) { testing_support::writeFile(path, text); }
  static void dir(const std::string& path) { fs::create_directories(path); }

  // Only the Lang field is set and every other Config field keeps its default, so the tests differ
  // from each other in the language id alone.
  static core::low::Result<lang::Context> start(const std::string& id) {
    core::config::Config config;
    config.Lang = id;
    return lang::Init(config);
  }

 private:
  // Lives exactly as long as the test, so every relative path that a test uses resolves inside it.
  testing_support::TempDir folder_;
};

TEST_F(LangTree, ChoosesConfiguredFolderOrFallsBackToEnglish) {
  struct Case {
    std::string lang;
    std::vector<std::string> dirs;
    std::string fullDir;
  };
  // Each row gives the id, the folders to make, and the folder that Init must choose. For "fre"
  // with only langs/eng present, langs/fre is missing, so Init falls back and FullDir is
  // "langs/eng". For "" the path is "langs/" plus the empty id.
  const std::vector<Case> cases = {
      {"eng", {"langs/eng"}, "langs/eng"},
      {"fre", {"langs/fre", "langs/eng"}, "langs/fre"},
      {"fre", {"langs/eng"}, "langs/eng"},
      // An empty id names "langs" itself.
      {"", {"langs/eng"}, "langs/"},
      // Ids that would lead outside "langs" count as missing, even when the path exists.
      {"..", {"langs/eng"}, "langs/eng"},
      {".", {"langs/eng"}, "langs/eng"},
      {"../outside", {"outside", "langs/eng"}, "langs/eng"},
      {"fre/../../outside", {"outside", "langs/fre", "langs/eng"}, "langs/eng"},
      // A file name ends at a NUL byte, so "..\0x" would be queried as "langs/..".
      {std::string("..\0x", 4), {"langs/eng"}, "langs/eng"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Lang '" + c.lang + "'");
    // All rows share the fixture's one folder, so each row first removes what the previous row
    // made. natives.json stays in place.
    fs::remove_all("langs/eng");
    fs::remove_all("langs/fre");
    fs::remove_all("outside");
    for (const auto& d : c.dirs) dir(d);
    auto ctx = start(c.lang);
    // ASSERT ends the loop at the first failing row, because a failed result holds no context to
    // call FullDir on.
    ASSERT_TRUE(ctx) << ctx.error().text;
    EXPECT_EQ(ctx->FullDir(), c.fullDir);
    // The configured id stays, also after a fallback.
    EXPECT_EQ(ctx->LangId(), c.lang);
  }
}

TEST_F(LangTree, ReportsMissingOrMisplacedFolders) {
  struct Case {
    std::string lang;
    std::vector<std::string> dirs;
    std::vector<std::string> files;
    std::string error;
  };
  // With "eng" there is nothing to fall back to, so that message names one folder only. The
  // "../outside" row shows the error naming 'langs/../outside', so the path is "langs/" joined to
  // the raw id, even though the id is then treated as missing.
  const std::vector<Case> cases = {
      {"fre", {}, {}, "Cannot open neither 'langs/fre' with requested locales, nor 'langs/eng' with default locales"},
      {"eng", {}, {}, "Cannot open 'langs/eng' with requested (and default) locales"},
      {"../outside",
       {"outside"},
       {},
       "Cannot open neither 'langs/../outside' with requested locales, nor 'langs/eng' with default locales"},
      // A file in the folder's place is not a missing folder: no fallback.
      {"fre", {"langs/eng"}, {"langs/fre"}, "'langs/fre' is not a dir"},
      {"fre", {}, {"langs/eng"}, "'langs/eng' is not a dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Lang '" + c.lang + "'");
    fs::remove_all("langs/eng");
    fs::remove_all("langs/fre");
    fs::remove_all("outside");
    for (const auto& d : c.dirs) dir(d);
    // Puts a file where a folder is expected. "{}" is arbitrary, because only its being a file
    // matters.
    for (const auto& f : c.files) write(f, "{}");
    auto ctx = start(c.lang);
    ASSERT_FALSE(ctx);
    EXPECT_EQ(ctx.error().text, c.error);
  }
}

// Native reads natives.json, whichever language folder was chosen. An unknown code gives an empty
// string rather than an error.
TEST_F(LangTree, NativeNamesComeFromNativesFile) {
  dir("langs/eng");
  auto ctx = start("eng");
  ASSERT_TRUE(ctx) << ctx.error().text;
  EXPECT_EQ(ctx->Native("fre"), "Français");
  EXPECT_EQ(ctx->Native("ger"), "");
}

TEST_F(LangTree, BrokenNativesFileFailsStartUp) {
  dir("langs/eng");
  const std::string prefix = "Cannot load native language names from 'langs/natives.json': ";

  // Init itself reads natives.json, so a missing file fails start instead of a later Native call.
  fs::remove("langs/natives.json");
  auto missing = start("eng");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().text.starts_with(prefix + "Cannot read json: ")) << missing.error().text;

  // A number where a name should be fails the whole file, even though the "eng" entry alone is
  // well formed.
  write("langs/natives.json", R"({"eng":"English","fre":7})");
  auto notText = start("eng");
  ASSERT_FALSE(notText);
  EXPECT_TRUE(notText.error().text.starts_with(prefix + "Cannot unmarshal json data: ")) << notText.error().text;
}

// Both files define "title", and the file added second overwrites it. Keys found in only one file
// survive.
TEST_F(LangTree, LaterFileWinsForSharedKeys) {
  write("langs/eng/intro.json", R"({"title":"Intro","skip":"Press a key"})");
  write("langs/eng/meta.json", R"({"title":"Menu","quit":"Quit"})");
  auto ctx = start("eng");
  ASSERT_TRUE(ctx) << ctx.error().text;

  ASSERT_TRUE(ctx->AddFile("intro.json"));
  ASSERT_TRUE(ctx->AddFile("meta.json"));
  EXPECT_EQ(ctx->Get("title"), "Menu");
  EXPECT_EQ(ctx->Get("skip"), "Press a key");
  EXPECT_EQ(ctx->Get("quit"), "Quit");
  // A key that no added file defines reads as empty, not as an error.
  EXPECT_EQ(ctx->Get("absent"), "");
}

TEST_F(LangTree, FilesAreReadFromFallbackFolder) {
  write("langs/eng/intro.json", R"({"title":"Intro"})");
  // langs/fre does not exist, so FullDir falls back to langs/eng and AddFile resolves file names
  // against that folder.
  auto ctx = start("fre");
  ASSERT_TRUE(ctx) << ctx.error().text;
  ASSERT_TRUE(ctx->AddFile("intro.json"));
  EXPECT_EQ(ctx->Get("title"), "Intro");
}

TEST_F(LangTree, FailingFileMergesNothing) {
  write("langs/eng/intro.json", R"({"title":"Intro"})");
  // "skip" is a good member, but the file as a whole is refused.
  write("langs/eng/bad.json", R"({"title":"Bad","skip":"Bad too","count":3})");
  auto ctx = start("eng");
  ASSERT_TRUE(ctx) << ctx.error().text;
  ASSERT_TRUE(ctx->AddFile("intro.json"));

  // The number under "count" makes the file fail to bind, and the error path shows the fallback
  // folder joined to the file name.
  auto bad = ctx->AddFile("bad.json");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().text.starts_with("Cannot load locales from 'langs/eng/bad.json': Cannot unmarshal json data: "))
      << bad.error().text;
  EXPECT_EQ(ctx->Get("title"), "Intro");
  EXPECT_EQ(ctx->Get("skip"), "");

  // A missing file gives the same prefix, followed by the read error instead of the bind error.
  auto missing = ctx->AddFile("nope.json");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().text.starts_with("Cannot load locales from 'langs/eng/nope.json': Cannot read json: "))
      << missing.error().text;
}

TEST_F(LangTree, CleanEmptiesTableOnly) {
  write("langs/eng/intro.json", R"({"title":"Intro"})");
  auto ctx = start("fre");
  ASSERT_TRUE(ctx) << ctx.error().text;
  ASSERT_TRUE(ctx->AddFile("intro.json"));

  // Clean drops only the merged strings. The chosen folder, the configured id and the native names
  // all stay, so AddFile works again right after.
  ctx->Clean();
  EXPECT_EQ(ctx->Get("title"), "");
  EXPECT_EQ(ctx->LangId(), "fre");
  EXPECT_EQ(ctx->FullDir(), "langs/eng");
  EXPECT_EQ(ctx->Native("eng"), "English");

  ASSERT_TRUE(ctx->AddFile("intro.json"));
  EXPECT_EQ(ctx->Get("title"), "Intro");
}

}  // namespace
