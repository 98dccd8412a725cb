/*
 * Tests how Local saves and restores a visitor's progress through a verse and how it decides which
 * circles are open. Every test that touches files first opens a scratch TempDir and then reads and
 * writes relative paths under "states/". The helpers build a Local over a memory verse and read or
 * plant the four raw state files as bytes, so both formatting and order are checked. FileSizeLimit
 * makes file writes fail part way, so a save can be cut short between files.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_verse.hpp"
#include "play/verse/local.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using play::verse::Local;

namespace {

// Circle 0: gate; circle 1: hall, yard; circle 2: top.
Local visit() {
  Local local;
  local.Init();
  // Circle indexes run 0 to 2, so "top" is in the last circle and is where a first visit starts;
  // "key" and "lamp" are the only things the verse holds.
  local.Verse = memoryVerse("v", {{"gate"}, {"hall", "yard"}, {"top"}}, {"key", "lamp"});
  return local;
}

// Turns success into "", so an ASSERT_EQ against "" prints the error text when it fails.
std::string errorOf(const core::low::Status& status) { return status ? "" : status.error().text; }

// Raw file contents rather than parsed JSON, so key order and spacing are part of what the tests
// compare.
struct StateFiles {
  std::string place, places, portals, things;
};
StateFiles readState(const std::string& dir = "states/v/") {
  return {testing_support::readFile(dir + "place.json"), testing_support::readFile(dir + "places.json"), testing_support::readFile(dir + "portals.json"),
          testing_support::readFile(dir + "things.json")};
}
// Plants progress before a load, so the tests can feed files that Local itself would never write.
void writeState(const StateFiles& files, const std::string& dir = "states/v/") {
  testing_support::writeFile(dir + "place.json", files.place);
  testing_support::writeFile(dir + "places.json", files.places);
  testing_support::writeFile(dir + "portals.json", files.portals);
  testing_support::writeFile(dir + "things.json", files.things);
}

// No state folder exists yet, so the load has to build fresh progress and write it to disk.
TEST(VerseState, FirstVisitStartsAtFirstPlaceOfLastCircleAndWritesIt) {
  testing_support::TempDir scratch;
  Local local = visit();
  ASSERT_EQ(errorOf(local.loadVerseState()), "");

  EXPECT_EQ(local.Place, "top");
  EXPECT_EQ(local.Places, (std::set<std::string>{"top"}));
  EXPECT_TRUE(local.Portals.empty());
  EXPECT_TRUE(local.Things.empty());
  const StateFiles files = readState();
  EXPECT_EQ(files.place, R"("top")");
  EXPECT_EQ(files.places, R"(["top"])");
  EXPECT_EQ(files.portals, "[]");
  EXPECT_EQ(files.things, "[]");
  // The folder was made whole under another name and renamed: nothing else is left.
  std::vector<std::string> entries;
  // Only "v" may be listed: any temporary name used while building the folder must be gone by now.
  for (const auto& entry : fs::directory_iterator("states")) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"v"});
}

TEST(VerseState, FolderAndFilesGetTheirModes) {
  testing_support::TempDir scratch;
  // Restored before the ASSERT below, so a failing assertion cannot leave the process with a
  // changed mask.
  const mode_t oldMask = ::umask(0002);  // lets the modes asked for show through
  Local local = visit();
  const std::string got = errorOf(local.loadVerseState());
  ::umask(oldMask);
  ASSERT_EQ(got, "");
  const auto mode = [](const std::string& path) { return fs::status(path).permissions(); };
  // rwxrwxr-x for folders and rw-rw-r-- for files; with mask 0002 these can only show if the code
  // asks for at least them.
  const auto folder = static_cast<fs::perms>(0775);
  const auto file = static_cast<fs::perms>(0664);
  EXPECT_EQ(mode("states"), folder);
  EXPECT_EQ(mode("states/v"), folder);
  for (const char* name : {"place.json", "places.json", "portals.json", "things.json"})
    EXPECT_EQ(mode(std::string("states/v/") + name), file) << name;

  // Removing the folder makes the next visit start afresh.
  local.Place = "hall";
  local.Places.insert("hall");
  ASSERT_EQ(errorOf(local.saveVerseState()), "");
  // With the folder gone, the next load treats this as a first visit and starts again at "top",
  // not at the saved "hall".
  fs::remove_all("states/v");
  Local again = visit();
  ASSERT_EQ(errorOf(again.loadVerseState()), "");
  EXPECT_EQ(again.Place, "top");
  EXPECT_EQ(again.Places, (std::set<std::string>{"top"}));
}

TEST(VerseState, RoundTripKeepsProgressAndStableBytes) {
  testing_support::TempDir scratch;
  {
    Local first = visit();
    ASSERT_EQ(errorOf(first.loadVerseState()), "");
    first.Place = "yard";
    // Places is a set, so it is saved sorted as hall, top, yard whatever order it was filled in.
    first.Places = {"yard", "top", "hall"};
    // "not_in_verse" survives the save and the reload: unlike things and places, portal ids are
    // not checked against the verse.
    first.Portals = {"zeta", "alpha", "not_in_verse"};
    // Things keeps order and duplicates; ThingsHashed has no file of its own among the four, yet
    // the second load gives it {key, lamp}, so loading rebuilds it from Things.
    first.Things = {"lamp", "key", "lamp"};
    first.ThingsHashed = {"lamp", "key"};
    ASSERT_EQ(errorOf(first.saveVerseState()), "");
  }
  const StateFiles saved = readState();
  EXPECT_EQ(saved.place, R"("yard")");
  EXPECT_EQ(saved.places, R"(["hall","top","yard"])");
  EXPECT_EQ(saved.portals, R"(["alpha","not_in_verse","zeta"])");
  EXPECT_EQ(saved.things, R"(["lamp","key","lamp"])");

  Local second = visit();
  ASSERT_EQ(errorOf(second.loadVerseState()), "");
  EXPECT_EQ(second.Place, "yard");
  EXPECT_EQ(second.Places, (std::set<std::string>{"hall", "top", "yard"}));
  EXPECT_EQ(second.Portals, (std::set<std::string>{"alpha", "not_in_verse", "zeta"}));
  EXPECT_EQ(second.Things, (std::vector<std::string>{"lamp", "key", "lamp"}));
  EXPECT_EQ(second.ThingsHashed, (std::set<std::string>{"key", "lamp"}));

  // Unchanged progress writes the same bytes again.
  ASSERT_EQ(errorOf(second.saveVerseState()), "");
  const StateFiles again = readState();
  EXPECT_EQ(again.place, saved.place);
  EXPECT_EQ(again.places, saved.places);
  EXPECT_EQ(again.portals, saved.portals);
  EXPECT_EQ(again.things, saved.things);
}

TEST(VerseState, ReadingRefusesProgressTheVerseCannotHold) {
  // A valid baseline; each case below breaks one file of it.
  const StateFiles good{R"("hall")", R"(["hall","top"])", "[]", R"(["key"])"};
  struct Case {
    const char* name;
    StateFiles files;
    std::string want;
  };
  // A "null" found-places file loads as no places at all, so it fails on the current place rather
  // than on decoding.
  const std::vector<Case> cases = {
      {"unknown current place", {R"("cellar")", R"(["hall"])", "[]", "[]"},
       "Current place doesn't exist in verse: 'cellar'"},
      {"unknown found place", {good.place, R"(["hall","cellar"])", "[]", "[]"},
       "Found place doesn't exist in verse: 'cellar'"},
      {"current place not found", {good.place, R"(["top"])", "[]", "[]"}, "Current place is not found: 'hall'"},
      {"found places null", {good.place, "null", "[]", "[]"}, "Current place is not found: 'hall'"},
      {"unknown thing", {good.place, good.places, "[]", R"(["key","ghost"])"},
       "Acquired thing doesn't exist in verse: 'ghost'"},
      {"malformed file", {good.place, good.places, "[", "[]"},
       "Cannot decode 'states/v/portals.json': Cannot unmarshal json data: "},
      {"wrong type", {good.place, good.places, "[]", R"({"key":1})"},
       "Cannot decode 'states/v/things.json': Cannot unmarshal json data: "},
  };
  for (const auto& c : cases) {
    testing_support::TempDir scratch;
    writeState(c.files);
    Local local = visit();
    const std::string got = errorOf(local.loadVerseState());
    // Errors ending in ": " carry decoder detail after that point, so only their prefix is
    // compared.
    if (c.want.ends_with(": "))
      EXPECT_TRUE(got.starts_with(c.want)) << c.name << ": " << got;
    else
      EXPECT_EQ(got, c.want) << c.name;
    // A refused progress is never replaced by a fresh one.
    EXPECT_EQ(testing_support::readFile("states/v/place.json"), c.files.place) << c.name;
  }
}

TEST(VerseState, MissingFileIsAnErrorNotAFreshStart) {
  testing_support::TempDir scratch;
  // Only place.json exists, so the load fails at the first missing file after it.
  testing_support::writeFile("states/v/place.json", R"("hall")");
  Local local = visit();
  EXPECT_EQ(errorOf(local.loadVerseState()),
            "Cannot decode 'states/v/places.json': Cannot read json: open 'states/v/places.json': No such file or "
            "directory");
  // Nothing is written to fill the gap: a failed load leaves the folder as it found it.
  EXPECT_FALSE(fs::exists("states/v/portals.json"));
}

TEST(VerseState, UnreadableStateIsAnErrorNotAFreshStart) {
  {
    // A folder that is there but cannot be opened (a link loop stands in for
    // missing permissions, which do not stop root).
    testing_support::TempDir scratch;
    fs::create_directories("states");
    // The link target "v" resolves to states/v itself, so opening it loops.
    fs::create_directory_symlink("v", "states/v");
    Local local = visit();
    EXPECT_EQ(errorOf(local.loadVerseState()), "Cannot open dir 'states/v/': Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink("states/v"));
  }
  {
    testing_support::TempDir scratch;
    const StateFiles old{R"("hall")", R"(["hall","top"])", "[]", "[]"};
    writeState(old);
    fs::remove("states/v/places.json");
    // A folder in place of places.json makes the read fail with "Is a directory", while place.json
    // stays unchanged.
    fs::create_directory("states/v/places.json");
    Local local = visit();
    EXPECT_EQ(errorOf(local.loadVerseState()),
              "Cannot decode 'states/v/places.json': Cannot read json: read 'states/v/places.json': Is a directory");
    EXPECT_EQ(testing_support::readFile("states/v/place.json"), old.place);
  }
}

// Makes every file write beyond `bytes` fail, as a full disk would.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored because its default action ends the process; ignored, a write over the
  // limit just fails with an error. Only the soft limit changes, and the destructor puts back both
  // the limit and the old handler.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  sighandler_t previous_;
};

TEST(VerseState, SaveCutShortBetweenFilesStillLoads) {
  // The new progress moves to a newly found place with a long id, so that the
  // files naming it are the ones that no longer fit.
  const std::string far(60, 'f');
  struct Case {
    const char* name;
    rlim_t limit;
    std::string failedFile;
  };
  // Limit 100: twenty "key" entries make things.json 1 + 20*5 + 19 + 1 = 121 bytes, while the
  // place and found places fit.
  const std::vector<Case> cases = {
      // The new current place alone (62 bytes) would still fit: written first, it
      // would name a place the found ones (72 bytes) lack.
      {"found places do not fit", 65, "places.json"},
      {"acquired things do not fit", 100, "things.json"},
  };
  for (const auto& c : cases) {
    testing_support::TempDir scratch;
    {
      Local first;
      first.Verse = memoryVerse("v", {{"gate"}, {"hall", far}}, {"key"});
      // The last circle here is {"hall", far}, so the first load writes progress at "hall".
      ASSERT_EQ(errorOf(first.loadVerseState()), "") << c.name;
      first.Place = far;
      first.Places.insert(far);
      first.Things.assign(20, "key");
      first.ThingsHashed = {"key"};
      // Scoped to this block, so the limit is already lifted when the second visit loads.
      FileSizeLimit limit(c.limit);
      const std::string got = errorOf(first.saveVerseState());
      EXPECT_TRUE(got.starts_with("Cannot encode 'states/v/" + c.failedFile + "': Cannot write json: ")) << got;
    }
    Local second;
    second.Verse = memoryVerse("v", {{"gate"}, {"hall", far}}, {"key"});
    EXPECT_EQ(errorOf(second.loadVerseState()), "") << c.name;
    // Both cases come back at "hall": a save that fails part way leaves the earlier progress whole
    // and loadable.
    EXPECT_EQ(second.Place, "hall") << c.name;
  }
}

TEST(VerseState, SavingAddsTheCurrentPlaceToTheFoundOnes) {
  testing_support::TempDir scratch;
  Local first = visit();
  ASSERT_EQ(errorOf(first.loadVerseState()), "");
  first.Place = "yard";  // a transit under way to a place not yet found
  ASSERT_EQ(errorOf(first.saveVerseState()), "");
  // Places held only "top", yet "yard" is written as found, so the saved current place is always
  // among the found places and the reload below passes.
  EXPECT_EQ(testing_support::readFile("states/v/places.json"), R"(["top","yard"])");
  Local second = visit();
  EXPECT_EQ(errorOf(second.loadVerseState()), "");
}

TEST(VerseState, FailuresWithoutAVerseOrAFolderToWriteIn) {
  testing_support::TempDir scratch;
  Local none;
  // Loading wraps the same failure in "Cannot reset verse state:", while saving reports it bare.
  EXPECT_EQ(errorOf(none.loadVerseState()), "Cannot reset verse state: Verse hasn't been loaded.");
  EXPECT_EQ(errorOf(none.saveVerseState()), "Verse hasn't been loaded.");

  Local escaping;
  escaping.Verse = memoryVerse("..", {{"gate"}});
  EXPECT_EQ(errorOf(escaping.loadVerseState()), "Verse id '..' is not a folder name");
  EXPECT_EQ(errorOf(escaping.saveVerseState()), "Verse id '..' is not a folder name");
  // A verse id of ".." is refused before anything is created on disk.
  EXPECT_FALSE(fs::exists("states"));

  // A plain file at states/v blocks the folder, so even a first load fails when it writes the
  // initial state.
  testing_support::writeFile("states/v", "a file where the folder should be");
  Local blocked = visit();
  EXPECT_EQ(errorOf(blocked.loadVerseState()),
            "Cannot save initial state: Cannot create dir 'states/v/': Not a directory");
  blocked.Place = "top";
  EXPECT_EQ(errorOf(blocked.saveVerseState()), "Cannot create dir 'states/v/': Not a directory");
}

// A circle is open only when every place in every higher circle is found; the last circle needs
// none. With {top, hall}, circle 0 stays shut because "yard" is missing.
TEST(VerseState, CircleAccessibleOnceEveryHigherCircleIsFound) {
  struct Case {
    std::set<std::string> found;
    std::int64_t circle;
    bool want;
  };
  const std::vector<Case> cases = {
      {{}, 2, true},  // the last circle always
      {{}, 1, false},
      {{"top"}, 1, true},
      {{"top", "hall"}, 0, false},
      {{"top", "hall", "yard"}, 0, true},
      {{"hall", "yard"}, 0, false},
  };
  for (const auto& c : cases) {
    Local local = visit();
    local.Places = c.found;
    auto got = local.circleAccessible(c.circle);
    ASSERT_TRUE(got.has_value()) << c.circle;
    EXPECT_EQ(*got, c.want) << "circle " << c.circle << " with " << c.found.size() << " found";
  }

  Local local = visit();
  // Indexes outside 0 to 2 are errors rather than false.
  EXPECT_EQ(local.circleAccessible(3).error().text, "No circle with index 3");
  EXPECT_EQ(local.circleAccessible(-1).error().text, "No circle with index -1");
  Local one;
  one.Verse = memoryVerse("w", {{"only"}});
  // With a single circle, circle 0 is the last one, so it is open with nothing found.
  EXPECT_TRUE(one.circleAccessible(0).value());
  EXPECT_EQ(Local{}.circleAccessible(0).error().text, "Verse hasn't been loaded");
}

TEST(Local, InitSetsOnlyTheLookCursor) {
  Local local;
  // Before Init the cursor holds its default value; Init is what switches it to the look cursor.
  EXPECT_EQ(local.Cursor, play::verse::CursorDef);
  local.Init();
  EXPECT_EQ(local.Cursor, play::verse::CursorLook);
  EXPECT_EQ(local.Mode, play::verse::PlayModeLook);
  EXPECT_FALSE(local.Exit);
  EXPECT_EQ(local.TransitStage, 0);
}

}  // namespace
