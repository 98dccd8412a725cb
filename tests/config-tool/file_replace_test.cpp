/*
 * Tests ReplaceFileContent, which sets a file's whole content and returns an error text on
 * failure. The cases check that it keeps the old permission bits, follows symbolic links to their
 * final target and creates a missing target with the umask's mode. They also check that it
 * rewrites in place where a new file would change links, owner or group, or could not be made.
 * After a failure the old content stays and no extra entry is left. Some tests change the umask,
 * the effective user or the file size limit and restore them right after the call, before any
 * assertion.
 */
#include "config-tool/file_replace.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/other_user.hpp"
#include "temp_folder.hpp"

namespace config_tool {
namespace {

namespace fs = std::filesystem;

// Masks with 07777 to keep the permission, setuid, setgid and sticky bits and drop the file type.
mode_t permissionsOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

struct stat fileStatus(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info;
}

// directory_iterator skips "." and "..", so a count of 1 means only the file itself is left.
std::size_t entriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class ReplaceFileContentTest : public testing::Test {
 protected:
  TempWorkingFolder folder;
};

TEST_F(ReplaceFileContentTest, KeepsThePermissionBitsOfTheOldFile) {
  writeFile("config.json", "old");
  ASSERT_EQ(::chmod("config.json", 0640), 0);
  ASSERT_TRUE(ReplaceFileContent("config.json", "new"));
  EXPECT_EQ(readFile("config.json"), "new");
  EXPECT_EQ(permissionsOf("config.json"), 0640u);
  // One entry: no temporary file remains.
  EXPECT_EQ(entriesIn("."), 1u);
}

TEST_F(ReplaceFileContentTest, NewFileTakesTheUmask) {
  // A new file gets 0666 less the umask: 0666 with 027 cleared is 0640.
  const mode_t previous = ::umask(027);
  const auto replaced = ReplaceFileContent("config.json", "new");
  ::umask(previous);
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(readFile("config.json"), "new");
  EXPECT_EQ(permissionsOf("config.json"), 0640u);
}

TEST_F(ReplaceFileContentTest, WritesThroughSymbolicLinks) {
  fs::create_directory("real");
  writeFile("real/settings.json", "old");
  // A relative link target is resolved from the link's own folder, so middle points to
  // real/settings.json.
  fs::create_symlink("settings.json", "real/middle");
  fs::create_symlink("real/middle", "config.json");
  ASSERT_TRUE(ReplaceFileContent("config.json", "new"));
  EXPECT_TRUE(fs::is_symlink("config.json"));
  EXPECT_TRUE(fs::is_symlink("real/middle"));
  EXPECT_EQ(readFile("real/settings.json"), "new");
}

TEST_F(ReplaceFileContentTest, DanglingLinkCreatesItsTarget) {
  // An absolute target, so the link resolves the same from any folder.
  fs::create_symlink(folder.path() + "/target.json", "config.json");
  ASSERT_TRUE(ReplaceFileContent("config.json", "new"));
  EXPECT_TRUE(fs::is_symlink("config.json"));
  EXPECT_EQ(readFile("target.json"), "new");
}

TEST_F(ReplaceFileContentTest, FailuresLeaveNothingBehind) {
  fs::create_symlink("missing/config.json", "config.json");
  const auto noFolder = ReplaceFileContent("config.json", "new");
  ASSERT_FALSE(noFolder);
  EXPECT_NE(noFolder.error().find("No such file or directory"), std::string::npos) << noFolder.error();

  fs::create_directory("folder.json");
  const auto notAFile = ReplaceFileContent("folder.json", "new");
  ASSERT_FALSE(notAFile);
  EXPECT_TRUE(fs::is_directory("folder.json"));

  fs::create_symlink("loop.json", "loop.json");
  EXPECT_FALSE(ReplaceFileContent("loop.json", "new"));
  // Only config.json, folder.json and loop.json remain: no failure left a file.
  EXPECT_EQ(entriesIn("."), 3u);
}

TEST_F(ReplaceFileContentTest, FileThatMayNotBeWrittenIsRefused) {
  writeFile("config.json", "old");
  ASSERT_EQ(::chmod("config.json", 0444), 0);
  // The folder stays writable: only the file itself forbids the write.
  ASSERT_EQ(::chmod(".", 0777), 0);
  // The superuser may write any file, so the write is tried as another user.
  const uid_t previous = ::geteuid();
  if (previous == 0) {
    // seteuid, not setuid, so the test can take back user 0 after the call.
    ASSERT_EQ(::seteuid(65534), 0);
  }
  const auto replaced = ReplaceFileContent("config.json", "new");
  if (previous == 0) {
    ASSERT_EQ(::seteuid(0), 0);
  }

  ASSERT_FALSE(replaced);
  // The message names the file and ends with the system's reason.
  EXPECT_EQ(replaced.error(), "Cannot write \"config.json\": Permission denied");
  EXPECT_EQ(readFile("config.json"), "old");
  EXPECT_EQ(permissionsOf("config.json"), 0444u);
  EXPECT_EQ(entriesIn("."), 1u);
}

// A replacement by a new file would need a file made beside it, and would
// split hard links and drop an owner or group its writer cannot give away:
// then the file is rewritten in place.
TEST_F(ReplaceFileContentTest, WritesInPlaceWhereAReplacementWouldNotKeepTheFileAsItWas) {
  ASSERT_EQ(::chmod(".", 0755), 0);
  fs::create_directory("locked");
  writeFile("locked/config.json", "old");
  ASSERT_EQ(::chmod("locked/config.json", 0666), 0);
  // The file stays writable but the folder does not, so no file can be made beside it.
  ASSERT_EQ(::chmod("locked", 0555), 0);
  const ino_t node = fileStatus("locked/config.json").st_ino;
  {
    testing_support::AsOtherUserIfRoot other;
    const auto replaced = ReplaceFileContent("locked/config.json", "new");
    EXPECT_TRUE(replaced) << replaced.error();
  }
  ASSERT_EQ(::chmod("locked", 0755), 0);
  EXPECT_EQ(readFile("locked/config.json"), "new");
  // The same inode shows the content was written into the old file.
  EXPECT_EQ(fileStatus("locked/config.json").st_ino, node);
  EXPECT_EQ(entriesIn("locked"), 1u);

  writeFile("config.json", "old");
  fs::create_hard_link("config.json", "copy.json");
  // A replacement by a new file would leave copy.json holding the old content.
  ASSERT_TRUE(ReplaceFileContent("config.json", "new"));
  EXPECT_EQ(readFile("copy.json"), "new");
  EXPECT_EQ(fs::hard_link_count("config.json"), 2u);
  EXPECT_EQ(entriesIn("."), 3u);
}

TEST_F(ReplaceFileContentTest, KeepsAnOwnerAndAGroupItCannotGiveAway) {
  // Skipped unless run as root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, which only root can make";
  ASSERT_EQ(::chmod(".", 0777), 0);
  testing_support::expectWritesKeepOwnersTheWriterCannotGive(
      [](const char* file) {
        const auto replaced = ReplaceFileContent(file, "new");
        EXPECT_TRUE(replaced) << replaced.error();
      },
      "new");
  EXPECT_EQ(entriesIn("."), 2u);
}

TEST_F(ReplaceFileContentTest, WriteFailureKeepsTheOldFile) {
  writeFile("config.json", "old");
  // A file size limit makes the write fail part way, as a full disk would.
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // SIGXFSZ is ignored so that passing the limit fails the write instead of ending the test
  // process.
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // The limit of 4 bytes is below the length of the new text, so the write stops part way.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto replaced = ReplaceFileContent("config.json", "far more than four bytes");
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousSignal);

  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().rfind("Cannot write ", 0), 0u) << replaced.error();
  EXPECT_EQ(readFile("config.json"), "old");
  // The failed write leaves only the old file, with no partial file beside it.
  EXPECT_EQ(entriesIn("."), 1u);
}

}  // namespace
}  // namespace config_tool
