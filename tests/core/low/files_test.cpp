#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/low/files.hpp"
#include "core/low/json.hpp"
#include "support/other_user.hpp"
#include "support/temp_dir.hpp"

namespace low = core::low;
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {
struct stat statOf(const char* path) {
  struct stat info{};
  ::stat(path, &info);
  return info;
}
mode_t modeOf(const char* path) {
  struct stat info{};
  ::stat(path, &info);
  return info.st_mode & 07777;
}
}  // namespace

TEST(ReadStrings, CutsAtLineFeedsAndDropsAnUnterminatedLastLine) {
  testing_support::TempDir dir;
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\n\nb", {"a", ""}},
      {"a\r\n", {"a\r"}},
      {"", {}},
      {"only", {}},
      {"x\ny\n", {"x", "y"}},
  };
  for (const Case& c : cases) {
    writeFile("lines.txt", c.content);
    auto lines = low::ReadStrings("lines.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, c.lines);
  }
  EXPECT_FALSE(low::ReadStrings("missing.txt"));
}

TEST(ReadFile, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo("pipe.json", 0600), 0);
  const auto read = low::ReadFile("pipe.json");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text, "'pipe.json' is not a regular file");
}

TEST(EncodeJSON, WritesTheExactBytesOfAString) {
  testing_support::TempDir dir;
  ASSERT_TRUE(low::EncodeJSON("verse.json", std::string("verse1")));
  EXPECT_EQ(readFile("verse.json"), "\"verse1\"");
  ASSERT_TRUE(low::EncodeJSON("verse.json", std::string()));
  EXPECT_EQ(readFile("verse.json"), "\"\"");
  ASSERT_TRUE(low::EncodeJSON("list.json", std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(readFile("list.json"), R"(["a","b"])");
}

TEST(EncodeJSON, NewFileTakes0664UnderTheUmaskAndAnOldFileKeepsItsMode) {
  testing_support::TempDir dir;
  const mode_t old = ::umask(022);
  ASSERT_TRUE(low::EncodeJSON("new.json", std::string("x")));
  EXPECT_EQ(modeOf("new.json"), 0644u);
  ::umask(0);
  ASSERT_TRUE(low::EncodeJSON("open.json", std::string("x")));
  EXPECT_EQ(modeOf("open.json"), 0664u);
  ::umask(old);

  writeFile("kept.json", "\"old\"");
  ::chmod("kept.json", 0600);
  ASSERT_TRUE(low::EncodeJSON("kept.json", std::string("new")));
  EXPECT_EQ(modeOf("kept.json"), 0600u);
  EXPECT_EQ(readFile("kept.json"), "\"new\"");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

TEST(EncodeJSON, WritesThroughASymbolicLink) {
  testing_support::TempDir dir;
  fs::create_directory("real");
  writeFile("real/target.json", "\"old\"");
  fs::create_symlink("real/target.json", "link.json");
  ASSERT_TRUE(low::EncodeJSON("link.json", std::string("new")));
  EXPECT_TRUE(fs::is_symlink("link.json"));
  EXPECT_EQ(readFile("real/target.json"), "\"new\"");

  // A dangling link gets its target created, as an in-place write would.
  fs::create_symlink("real/later.json", "dangling.json");
  ASSERT_TRUE(low::EncodeJSON("dangling.json", std::string("n")));
  EXPECT_EQ(readFile("real/later.json"), "\"n\"");
}

TEST(EncodeJSON, LoopOfSymbolicLinksFailsAndStaysALoop) {
  testing_support::TempDir dir;
  fs::create_symlink("b.json", "a.json");
  fs::create_symlink("a.json", "b.json");
  auto result = low::EncodeJSON("a.json", std::string("x"));
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().text.starts_with("Cannot write json: ")) << result.error().text;
  EXPECT_TRUE(fs::is_symlink("a.json"));
  EXPECT_TRUE(fs::is_symlink("b.json"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

// A replacement by a new file would need a file made beside it, and would
// split hard links and drop an owner or group its writer cannot give away:
// then the file is rewritten in place.
TEST(EncodeJSON, WritesInPlaceWhereAReplacementWouldNotKeepTheFileAsItWas) {
  testing_support::TempDir dir;
  ASSERT_EQ(::chmod(".", 0755), 0);
  fs::create_directory("locked");
  writeFile("locked/state.json", "\"old\"");
  ASSERT_EQ(::chmod("locked/state.json", 0666), 0);
  ASSERT_EQ(::chmod("locked", 0555), 0);
  const ino_t lockedNode = statOf("locked/state.json").st_ino;
  {
    testing_support::AsOtherUserIfRoot other;
    auto written = low::EncodeJSON("locked/state.json", std::string("new"));
    EXPECT_TRUE(written) << written.error().text;
  }
  EXPECT_EQ(readFile("locked/state.json"), "\"new\"");
  EXPECT_EQ(statOf("locked/state.json").st_ino, lockedNode);

  writeFile("a.json", "\"old\"");
  fs::create_hard_link("a.json", "b.json");
  ASSERT_TRUE(low::EncodeJSON("a.json", std::string("new")));
  EXPECT_EQ(readFile("b.json"), "\"new\"");
  EXPECT_EQ(fs::hard_link_count("a.json"), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

TEST(EncodeJSON, KeepsAnOwnerAndAGroupItCannotGiveAway) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, which only root can make";
  testing_support::TempDir dir;
  ASSERT_EQ(::chmod(".", 0777), 0);
  testing_support::expectWritesKeepOwnersTheWriterCannotGive(
      [](const char* file) {
        auto written = low::EncodeJSON(file, std::string("new"));
        EXPECT_TRUE(written) << written.error().text;
      },
      "\"new\"");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(EncodeJSON, MissingFolderIsAWriteError) {
  testing_support::TempDir dir;
  auto result = low::EncodeJSON("states/verse.json", std::string("v"));
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().text.starts_with("Cannot write json: ")) << result.error().text;
  EXPECT_FALSE(fs::exists("states"));
}

TEST(EncodeJSON, FailedRenameLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  fs::create_directories("states/verse.json/inner");
  auto result = low::EncodeJSON("states/verse.json", std::string("v"));
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().text.starts_with("Cannot write json: ")) << result.error().text;
  EXPECT_TRUE(fs::is_directory("states/verse.json/inner"));
  EXPECT_EQ(std::distance(fs::directory_iterator("states"), fs::directory_iterator()), 1);
}

TEST(FreshFolder, AppearsWholeUnderItsNameOrNotAtAll) {
  testing_support::TempDir dir;
  {
    auto fresh = low::FreshFolder::Make("states/alpha", 0775);
    ASSERT_TRUE(fresh) << fresh.error().text;
    EXPECT_TRUE(fs::is_directory("states"));
    ASSERT_TRUE(low::EncodeJSON(fresh->Path() + "/place.json", std::string("gate")));
    EXPECT_FALSE(fs::exists("states/alpha"));
    ASSERT_TRUE(fresh->Commit());
  }
  EXPECT_EQ(readFile("states/alpha/place.json"), "\"gate\"");
  EXPECT_EQ(std::distance(fs::directory_iterator("states"), fs::directory_iterator()), 1);

  // Given up before Commit: nothing stays.
  {
    auto fresh = low::FreshFolder::Make("states/beta", 0775);
    ASSERT_TRUE(fresh);
    writeFile(fresh->Path() + "/places.json", "[]");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator("states"), fs::directory_iterator()), 1);

  // A Commit that cannot rename (the name is taken by a folder with files) removes the fresh folder.
  {
    auto fresh = low::FreshFolder::Make("states/alpha", 0775);
    ASSERT_TRUE(fresh);
    writeFile(fresh->Path() + "/place.json", "\"hall\"");
    auto committed = fresh->Commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().text, "Directory not empty");
  }
  EXPECT_EQ(readFile("states/alpha/place.json"), "\"gate\"");
  EXPECT_EQ(std::distance(fs::directory_iterator("states"), fs::directory_iterator()), 1);

  // A parent that is a file.
  writeFile("plain", "");
  auto blocked = low::FreshFolder::Make("plain/alpha", 0775);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().text, "Not a directory");
}
