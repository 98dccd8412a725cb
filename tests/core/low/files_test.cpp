/*
 * Checks the low-level file helpers for reading lines and files, writing JSON, replacing a file
 * and building a folder that appears only when finished. Most weight goes to ReplaceFile, which is
 * driven by a table of ReplaceCase rows. Each row lays out a working folder, writes "new" under a
 * chosen umask, user and file size limit, and then checks the contents, permission bits, entry
 * count and any extra condition. The rows set out when ReplaceFile writes in place instead of
 * through a new file: a locked folder, hard links, and an owner or group the writer cannot give
 * away.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type, so the result
  // compares directly with values such as 0644.
  return info.st_mode & 07777;
}
}  // namespace

TEST(ReadStrings, CutsAtLineFeedsAndDropsAnUnterminatedLastLine) {
  testing_support::TempDir dir;
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // A last line with no line feed is dropped, and a carriage return stays in its line: "a\r\n"
  // gives "a\r", and "a\n\nb" gives "a" and "".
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
  // A missing file fails the read instead of giving an empty list.
  EXPECT_FALSE(low::ReadStrings("missing.txt"));
}

TEST(ReadFile, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo("pipe.json", 0600), 0);
  // The pipe is refused by its type, so the call returns at once even though no writer ever opens
  // it.
  const auto read = low::ReadFile("pipe.json");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text, "'pipe.json' is not a regular file");
}

TEST(EncodeJSON, WritesTheExactBytesOfAString) {
  testing_support::TempDir dir;
  // The output is compact JSON with no line feed at the end, and an empty string is written as two
  // quotes.
  ASSERT_TRUE(low::EncodeJSON("verse.json", std::string("verse1")));
  EXPECT_EQ(readFile("verse.json"), "\"verse1\"");
  ASSERT_TRUE(low::EncodeJSON("verse.json", std::string()));
  EXPECT_EQ(readFile("verse.json"), "\"\"");
  ASSERT_TRUE(low::EncodeJSON("list.json", std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(readFile("list.json"), R"(["a","b"])");
}

TEST(EncodeJSON, FailedWriteCarriesItsSentence) {
  testing_support::TempDir dir;
  // The parent folder "states" does not exist. EncodeJSON does not create it, and its error wraps
  // the failed open.
  auto result = low::EncodeJSON("states/verse.json", std::string("v"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "Cannot write json: open 'states/verse.json': No such file or directory");
  EXPECT_FALSE(fs::exists("states"));
}

// One write of "new" by ReplaceFile into a working folder that `arrange` lays
// out. Every case also checks that nothing is left beside the files it names.
struct ReplaceCase {
  // Names the instantiated test, and is what PrintTo shows.
  const char* name;
  // Lays out the working folder before the write.
  std::function<void()> arrange{};
  // The path that ReplaceFile is given.
  const char* path = "config.json";
  // Empty when the write succeeds; else its whole error text.
  std::string error{};
  // Files and what they hold afterwards.
  std::vector<std::pair<const char*, const char*>> contents{};
  // Files and their permission bits afterwards.
  std::vector<std::pair<const char*, mode_t>> modes{};
  // Entries of the working folder afterwards.
  std::ptrdiff_t entries = 1;
  // Further checks of what the write left.
  std::function<void()> check = [] {};
  // Umask that is set for the write only; 022 unless a case says otherwise.
  mode_t umask = 022;
  // The write runs as an unprivileged user when the test runs as root, which
  // may write any file and give any file away.
  bool asOtherUser = false;
  // Only root can make the files that the case needs.
  bool needsRoot = false;
  // A file size limit makes the write fail part way, as a full disk would.
  bool fileSizeLimit = false;
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceFileCase : public testing::TestWithParam<ReplaceCase> {
 protected:
  testing_support::TempDir dir;
};

// Writes through `c` under its umask, user and file size limit.
low::Status replaceAsTheCaseSays(const ReplaceCase& c) {
  // Saves the umask, the file size limit and the SIGXFSZ handler, sets the case's values, and
  // restores all three after the write, so one case cannot affect the next.
  const mode_t previousMask = ::umask(c.umask);
  rlimit previousLimit{};
  ::getrlimit(RLIMIT_FSIZE, &previousLimit);
  // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of ending the
  // process.
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  if (c.fileSizeLimit) {
    rlimit small = previousLimit;
    // A one-byte limit lets the open succeed but makes the write of the three bytes "new" fail
    // part way.
    small.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  low::Status written;
  {
    // The block confines the user switch to the ReplaceFile call, and it ends before the limit and
    // umask are restored.
    std::optional<testing_support::AsOtherUserIfRoot> other;
    if (c.asOtherUser) other.emplace();
    written = low::ReplaceFile(c.path, "new");
  }
  ::setrlimit(RLIMIT_FSIZE, &previousLimit);
  std::signal(SIGXFSZ, previousSignal);
  ::umask(previousMask);
  return written;
}

TEST_P(ReplaceFileCase, LeavesTheFileAsTheCaseSays) {
  const ReplaceCase& c = GetParam();
  // Skipped, not failed, when the test does not run as root.
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, which only root can make";
  c.arrange();
  const auto written = replaceAsTheCaseSays(c);
  if (c.error.empty()) {
    EXPECT_TRUE(written) << written.error().text;
  } else {
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().text, c.error);
  }
  for (const auto& [file, content] : c.contents) EXPECT_EQ(readFile(file), content) << file;
  for (const auto& [file, mode] : c.modes) EXPECT_EQ(modeOf(file), mode) << file;
  // Counts only the working folder's entries, so a temporary file left beside the target shows as
  // one entry too many.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), c.entries);
  c.check();
}

// A file of `owner` and `group` that anyone may write.
void writeForeignFile(uid_t owner, gid_t group) {
  // The folder is opened to all and the file made writable by all, so the other user could write
  // it either in place or through a new file. Keeping the owner then depends only on which one
  // ReplaceFile chooses.
  writeFile("config.json", "old");
  ASSERT_EQ(::chmod(".", 0777), 0);
  ASSERT_EQ(::chown("config.json", owner, group), 0);
  ASSERT_EQ(::chmod("config.json", 0666), 0);
}

// The file that a case writes in place, as it was before.
ino_t lockedNode = 0;

void expectOwner(uid_t owner, gid_t group) {
  const struct stat info = statOf("config.json");
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
}

// New files start from 0664 under the umask: 022 gives 0644, 027 gives 0640, and no umask leaves
// 0664, so others never get write permission.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFileCase,
    testing::Values(
        ReplaceCase{.name = "NewFileTakes0664UnderTheUmask",
                    .arrange = [] {},
                    .contents = {{"config.json", "new"}},
                    .modes = {{"config.json", 0644}}},
        ReplaceCase{.name = "NewFileIsNotWritableByOthersEvenWithoutAUmask",
                    .arrange = [] {},
                    .modes = {{"config.json", 0664}},
                    .umask = 0},
        ReplaceCase{.name = "NewFileUnderAStricterUmask",
                    .arrange = [] {},
                    .modes = {{"config.json", 0640}},
                    .umask = 027},
        ReplaceCase{.name = "OldFileKeepsItsPermissionBits",
                    .arrange = [] {
                      // 0600 survives the write, so the replacement keeps the old file's bits
                      // instead of taking the default.
                      writeFile("config.json", "old");
                      ::chmod("config.json", 0600);
                    },
                    .contents = {{"config.json", "new"}},
                    .modes = {{"config.json", 0600}}},
        ReplaceCase{.name = "WritesThroughAChainOfLinks",
                    .arrange = [] {
                      // Makes the chain config.json to real/middle to real/settings.json. Both
                      // links must still be links afterwards.
                      writeFile("real/settings.json", "old");
                      // The relative target resolves against real/, the link's own folder.
                      fs::create_symlink("settings.json", "real/middle");
                      // This target resolves against the working folder.
                      fs::create_symlink("real/middle", "config.json");
                    },
                    .contents = {{"real/settings.json", "new"}},
                    .entries = 2,
                    .check = [] {
                      EXPECT_TRUE(fs::is_symlink("config.json"));
                      EXPECT_TRUE(fs::is_symlink("real/middle"));
                      // The two entries in real are the file and the middle link, so no temporary
                      // file stays beside the target.
                      EXPECT_EQ(std::distance(fs::directory_iterator("real"), fs::directory_iterator()), 2);
                    }},
        ReplaceCase{.name = "DanglingLinkCreatesItsTarget",
                    .arrange = [] { fs::create_symlink("target.json", "config.json"); },
                    .contents = {{"target.json", "new"}},
                    .entries = 2,
                    .check = [] { EXPECT_TRUE(fs::is_symlink("config.json")); }},
        ReplaceCase{.name = "LinkIntoAMissingFolderFails",
                    .arrange = [] { fs::create_symlink("missing/config.json", "config.json"); },
                    .error = "open './missing/config.json': No such file or directory"},
        ReplaceCase{.name = "LoopOfLinksFailsAndStaysALoop",
                    .arrange = [] {
                      // A loop of two links. The open fails, and the error keeps the name that
                      // ReplaceFile was given.
                      fs::create_symlink("other.json", "config.json");
                      fs::create_symlink("config.json", "other.json");
                    },
                    .error = "open 'config.json': Too many levels of symbolic links",
                    .entries = 2,
                    .check = [] { EXPECT_TRUE(fs::is_symlink("config.json") && fs::is_symlink("other.json")); }},
        ReplaceCase{.name = "FolderIsRefused",
                    .arrange = [] { fs::create_directories("config.json/inner"); },
                    .error = "'config.json' is not a regular file",
                    .check = [] { EXPECT_TRUE(fs::is_directory("config.json/inner")); }},
        ReplaceCase{.name = "NamedPipeIsRefused",
                    .arrange = [] { ASSERT_EQ(::mkfifo("config.json", 0666), 0); },
                    .error = "'config.json' is not a regular file",
                    .check = [] { EXPECT_TRUE(fs::is_fifo("config.json")); }},
        ReplaceCase{.name = "FileThatMayNotBeWrittenIsRefused",
                    .arrange = [] {
                      // 0444 forbids the write. Root would get past that check, so the case runs
                      // as the other user.
                      writeFile("config.json", "old");
                      ::chmod("config.json", 0444);
                      // The folder stays open to all: only the file forbids the write.
                      ::chmod(".", 0777);
                    },
                    .error = "open 'config.json': Permission denied",
                    .contents = {{"config.json", "old"}},
                    .modes = {{"config.json", 0444}},
                    .asOtherUser = true},
        // A replacement by a new file would need a file made beside it: a
        // folder the writer may not add to gets the file written in place.
        ReplaceCase{.name = "LockedFolderIsWrittenInPlace",
                    .arrange = [] {
                      ::chmod(".", 0755);
                      // The working folder gets 0755, so the other user can enter it but not
                      // change it. Only locked/config.json itself is writable.
                      writeFile("locked/config.json", "old");
                      ::chmod("locked/config.json", 0666);
                      ::chmod("locked", 0555);
                      // Stores the inode so that check can show the same file was written and not
                      // replaced.
                      lockedNode = statOf("locked/config.json").st_ino;
                    },
                    .path = "locked/config.json",
                    .contents = {{"locked/config.json", "new"}},
                    .check = [] {
                      // The same inode and a single entry show the file was overwritten in place
                      // and that no temporary file was made.
                      EXPECT_EQ(statOf("locked/config.json").st_ino, lockedNode);
                      EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator()), 1);
                    },
                    .asOtherUser = true},
        // A new file would split the hard links.
        ReplaceCase{.name = "HardLinkedFileIsWrittenInPlace",
                    .arrange = [] {
                      // Both names share one inode, so a write in place shows "new" through
                      // copy.json too.
                      writeFile("config.json", "old");
                      fs::create_hard_link("config.json", "copy.json");
                    },
                    .contents = {{"config.json", "new"}, {"copy.json", "new"}},
                    .entries = 2,
                    .check = [] { EXPECT_EQ(fs::hard_link_count("config.json"), 2u); }},
        // A new file would drop an owner or a group that its writer cannot give away.
        ReplaceCase{.name = "OwnerItCannotGiveIsKept",
                    .arrange = [] { writeForeignFile(0, 0); },
                    .contents = {{"config.json", "new"}},
                    .check = [] { expectOwner(0, 0); },
                    .asOtherUser = true,
                    .needsRoot = true},
        ReplaceCase{.name = "GroupItCannotGiveIsKept",
                    .arrange = [] { writeForeignFile(testing_support::kNobody, 4242); },
                    .contents = {{"config.json", "new"}},
                    .check = [] { expectOwner(testing_support::kNobody, 4242); },
                    .asOtherUser = true,
                    .needsRoot = true},
        ReplaceCase{.name = "WriteFailureKeepsTheOldFile",
                    .arrange = [] { writeFile("config.json", "old"); },
                    .error = "write 'config.json': File too large",
                    .contents = {{"config.json", "old"}},
                    .fileSizeLimit = true}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// Make creates the parent "states" at once, but "states/alpha" appears only on Commit. Until then,
// writes go under Path().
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
    // Leaving the scope without Commit discards the folder and the file written into it.
    auto fresh = low::FreshFolder::Make("states/beta", 0775);
    ASSERT_TRUE(fresh);
    writeFile(fresh->Path() + "/places.json", "[]");
  }
  // Only alpha remains in states, so the discarded folder left no entry behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("states"), fs::directory_iterator()), 1);

  // A Commit that cannot rename (the name is taken by a folder with files) removes the fresh folder.
  {
    auto fresh = low::FreshFolder::Make("states/alpha", 0775);
    ASSERT_TRUE(fresh);
    writeFile(fresh->Path() + "/place.json", "\"hall\"");
    // The rename onto an existing non-empty folder fails with "Directory not empty". The old alpha
    // and its file stay as they were.
    auto committed = fresh->Commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().text, "Directory not empty");
  }
  EXPECT_EQ(readFile("states/alpha/place.json"), "\"gate\"");
  EXPECT_EQ(std::distance(fs::directory_iterator("states"), fs::directory_iterator()), 1);

  // A parent that is a file.
  writeFile("plain", "");
  // Make fails at once when the parent path runs through a file.
  auto blocked = low::FreshFolder::Make("plain/alpha", 0775);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().text, "Not a directory");
}
