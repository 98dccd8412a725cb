// Saves survive being killed: a child process saves, alternating between two
// contents, and is killed with SIGKILL at a random moment; every file then
// holds the old or the new content whole, and the next run reads it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config-tool/config_store.hpp"
#include "play/state/control.hpp"
#include "play/verse/local.hpp"
#include "play/verse/memory_verse.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using testing_support::readFile;

namespace {

// The files a saver writes, each with the contents it may hold after a kill.
using Allowed = std::map<std::string, std::set<std::string>>;

struct Saver {
  std::function<void(int version)> save;  // writes version 0 or 1; exits the child on failure
  std::function<void()> checkRead;        // reads the files as the next run would
};

// Kills `saver`, saving alternately version 0 and 1 in a child, `kills` times at
// random moments, and checks the files after each kill.
void killWhileSaving(const Saver& saver, const Allowed& allowed, int kills) {
  // A save's duration sets the window in which the kill lands.
  const auto before = std::chrono::steady_clock::now();
  saver.save(1);
  saver.save(0);
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);

  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::int64_t> delay(0, std::max<std::int64_t>(saveTime.count() * 2, 200));
  std::set<std::string> leftovers;
  for (int kill = 0; kill < kills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int version = kill % 2;; version ^= 1) saver.save(version);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself at kill " << kill;

    for (const auto& [file, contents] : allowed) {
      const std::string content = readFile(file);
      ASSERT_TRUE(contents.count(content)) << file << " after kill " << kill << " holds '" << content << "'";
    }
    saver.checkRead();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The files of a folder besides the saver's own that are not temporary ones
// (a save killed mid-write leaves its temporary file; no reader looks at it).
std::set<std::string> strayFiles(const fs::path& folder, const Allowed& allowed) {
  std::set<std::string> stray;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (!allowed.count(fs::relative(entry.path()).string()) && name.find(".tmp") == std::string::npos)
      stray.insert(name);
  }
  return stray;
}

class SaveKill : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
};

}  // namespace

TEST_F(SaveKill, VerseStateFilesAreOldOrNewAndLoad) {
  auto visit = [](int version) {
    play::verse::Local local;
    local.Verse = memoryVerse("v", {{"gate"}, {"hall", "yard"}}, {"key", "lamp"});
    local.Place = version ? "yard" : "hall";
    local.Places = {"hall", "yard"};
    local.Portals = version ? std::set<std::string>{"p1", "p2"} : std::set<std::string>{};
    local.Things = version ? std::vector<std::string>{"key", "lamp"} : std::vector<std::string>{"key"};
    return local;
  };
  Saver saver{[&](int version) {
                if (!visit(version).saveVerseState()) ::_exit(3);
              },
              [&] {
                play::verse::Local next;
                next.Verse = memoryVerse("v", {{"gate"}, {"hall", "yard"}}, {"key", "lamp"});
                auto loaded = next.loadVerseState();
                ASSERT_TRUE(loaded) << loaded.error().text;
              }};
  const Allowed allowed{{"states/v/place.json", {"\"hall\"", "\"yard\""}},
                        {"states/v/places.json", {R"(["hall","yard"])"}},
                        {"states/v/portals.json", {"[]", R"(["p1","p2"])"}},
                        {"states/v/things.json", {R"(["key"])", R"(["key","lamp"])"}}};
  killWhileSaving(saver, allowed, 400);
  EXPECT_EQ(strayFiles("states/v", allowed), std::set<std::string>{});
}

TEST_F(SaveKill, SelectedVerseIsOldOrNewAndLoads) {
  Saver saver{[](int version) {
                play::state::Control control;
                control.SelVerseId = version ? "second" : "first";
                if (!control.Drop()) ::_exit(3);
              },
              [] {
                play::state::Control next;
                auto read = next.Init();
                ASSERT_TRUE(read) << read.error().text;
              }};
  fs::create_directories("states");
  const Allowed allowed{{"states/verse.json", {"\"first\"", "\"second\""}}};
  killWhileSaving(saver, allowed, 300);
  EXPECT_EQ(strayFiles("states", allowed), std::set<std::string>{});
}

TEST_F(SaveKill, SettingsFileIsOldOrNewAndLoads) {
  using namespace config_tool;
  auto settings = [](int version) {
    TConfig config = ConfigDefaults();
    config.XRes = version ? 1920 : 800;
    config.AppWindowName = version ? "second" : "first";
    return config;
  };
  // What each version's save makes, merged into a file with a member the tool does not know.
  std::set<std::string> contents;
  for (int version : {0, 1}) {
    testing_support::writeFile("config.json", R"({"Extra":[1,2]})");
    Config = settings(version);
    ASSERT_TRUE(SaveConfig());
    contents.insert(readFile("config.json"));
  }
  Saver saver{[&](int version) {
                Config = settings(version);
                if (!SaveConfig()) ::_exit(3);
              },
              [&] {
                Config = TConfig{};
                auto read = LoadConfig();
                ASSERT_TRUE(read) << read.error();
                EXPECT_TRUE(Config == settings(0) || Config == settings(1));
              }};
  const Allowed allowed{{"config.json", contents}};
  killWhileSaving(saver, allowed, 300);
  EXPECT_EQ(strayFiles(".", allowed), std::set<std::string>{});
}
