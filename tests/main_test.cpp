/*
 * Runs the built player as a child process in a fresh folder, with one thing in the folder broken,
 * and checks how it reports the failure: exit status 1 and exactly one line on standard output
 * that starts with the expected chain of causes. runPlayer captures only standard output and
 * throws standard error away. The helpers below arrange the folder before a run by writing the
 * intro's files or by putting a named pipe or a folder where a file should be. The last test reads
 * the executable's dynamic section to check where shared libraries are looked up.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/player_folder.hpp"

using testing_support::writeFile;

namespace {

// status stays -1 when popen fails or when the child did not exit normally, for example when it
// was ended by a signal.
struct PlayerRun {
  std::string out;
  int status = -1;
};

// Runs the player in the working folder, by default with SDL's dummy drivers.
// A run that hangs is killed after 20 s and ends with timeout's status 124.
PlayerRun runPlayer(const std::string& environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy") {
  PlayerRun run;
  // The environment is given as VAR=value words in front of the command, so it applies to this run
  // alone. Standard error goes to /dev/null, so out holds only what the player prints to standard
  // output.
  const std::string command = environment + " timeout 20 " GS_PLAYER_PATH " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  // pclose returns the shell's wait status, and WIFEXITED/WEXITSTATUS unpack it, so a run stopped
  // by timeout reads as 124 here.
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// A small grey picture, in a format the picture reader takes whatever the name.
void writePicture(const std::string& path) {
  // An 8 x 4 surface of 32-bit ARGB pixels, filled with 0xff808080, which is opaque mid grey.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, 0xff808080);
  // It is saved as BMP even under a .png name.
  EXPECT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(surface);
}

constexpr const char* kProductLogo = "animages/intro/glimmerstray.png";
constexpr const char* kMakerLogo = "animages/intro/tovanitemin.png";

// What the intro reads when it starts: its strings and its two logos.
void writeIntroFiles() {
  writeFile("langs/eng/intro.json", R"({"quote":"A quote"})");
  std::filesystem::create_directories("animages/intro");
  writePicture(kProductLogo);
  writePicture(kMakerLogo);
}

// Puts a named pipe in the place of `path`: a reader that opened it would wait for a writer.
void pipeInPlaceOf(const std::string& path) {
  // The path is removed first because mkfifo fails if anything already exists there.
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

void folderInPlaceOf(const std::string& path) {
  // remove deletes the file, then the same path is made an empty folder.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
}

}  // namespace

TEST(Player, FatalErrorsPrintOneLineAndExitWithStatusOne) {
  struct Case {
    const char* name;
    void (*arrange)();
    const char* line;  // the whole line up to the cause
  };
  // Each case starts from writePlayerFolder's folder with one thing broken. The expected text is
  // only a prefix because the cause that follows it comes from a library.
  const Case cases[] = {
      {"missing config", [] { std::filesystem::remove("config.json"); },
       "Error: Cannot load settings: Cannot decode 'config.json': Cannot read json: "},
      {"malformed config", [] { writeFile("config.json", "{\"XRes\":"); },
       "Error: Cannot load settings: Cannot decode 'config.json': Cannot unmarshal json data: "},
      {"config member of the wrong type", [] { writeFile("config.json", R"({"Framerate":30.0})"); },
       "Error: Cannot load settings: Cannot decode 'config.json': Cannot unmarshal json data: "},
      {"window that cannot be made", [] { writeFile("config.json", R"({"Framerate":0,"Mute":true})"); },
       "Error: Cannot init Context: Cannot init Video context: "},
      {"missing language names", [] { std::filesystem::remove("langs/natives.json"); },
       "Error: Cannot init Context: Cannot init Language context: Cannot load native language names from "
       "'langs/natives.json': Cannot read json: "},
      {"font size of the wrong type", [] { writeFile("fonts/fonts.json", R"({"SystemSize":12.5})"); },
       "Error: Cannot play: Cannot load fonts: Cannot decode 'fonts/fonts.json': Cannot unmarshal json data: "},
      {"missing selection", [] { std::filesystem::remove("states/verse.json"); },
       "Error: Cannot play: Cannot init playstate: Cannot load verse Id from 'states/verse.json': Cannot read "
       "json: "},
      {"selection not a string", [] { writeFile("states/verse.json", "{}"); },
       "Error: Cannot play: Cannot init playstate: Cannot load verse Id from 'states/verse.json': Cannot "
       "unmarshal json data: "},
      {"font file as a named pipe", [] { pipeInPlaceOf("fonts/DejaVuSans.ttf"); },
       "Error: Cannot play: Cannot load fonts: "},
      // The intro's own files, read when it starts.
      {"malformed intro strings",
       [] {
         // The intro's strings and logos are written first, so that only the one broken file can
         // stop the intro.
         writeIntroFiles();
         writeFile("langs/eng/intro.json", "{\"quote\":");
       },
       "Error: Cannot play: Play 'INTRO' error: Cannot load locales from 'langs/eng/intro.json': Cannot unmarshal "
       "json data: "},
      {"intro strings as a named pipe",
       [] {
         writeIntroFiles();
         pipeInPlaceOf("langs/eng/intro.json");
       },
       "Error: Cannot play: Play 'INTRO' error: Cannot load locales from 'langs/eng/intro.json': Cannot read json: "
       "'langs/eng/intro.json' is not a regular file"},
      {"missing product logo",
       [] {
         writeIntroFiles();
         std::filesystem::remove(kProductLogo);
       },
       "Error: Cannot play: Play 'INTRO' error: Cannot open dir 'animages/intro/glimmerstray'!"},
      {"corrupt maker logo",
       [] {
         writeIntroFiles();
         writeFile(kMakerLogo, "\x89PNG\r\n\x1a\n not a picture");
       },
       "Error: Cannot play: Play 'INTRO' error: Cannot open dir 'animages/intro/tovanitemin'!"},
      {"folder in the place of a logo",
       [] {
         writeIntroFiles();
         folderInPlaceOf(kProductLogo);
       },
       "Error: Cannot play: Play 'INTRO' error: Cannot open dir 'animages/intro/glimmerstray'!"},
      {"logo as a named pipe",
       [] {
         writeIntroFiles();
         pipeInPlaceOf(kMakerLogo);
       },
       "Error: Cannot play: Play 'INTRO' error: Cannot open dir 'animages/intro/tovanitemin'!"},
  };
  // Each case gets its own TempDir, so no change from one case reaches the next.
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::writePlayerFolder();
    c.arrange();
    const PlayerRun run = runPlayer();
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_TRUE(run.out.starts_with(c.line)) << c.name << ": " << run.out;
    // This is asserted before back() is called, because back() on an empty string is undefined.
    ASSERT_FALSE(run.out.empty()) << c.name;
    EXPECT_EQ(run.out.back(), '\n') << c.name;
    // The first line feed must be the last character: one line, and no more.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << c.name << ": more than one line";
  }
}

// The play fails at the intro, and the test then checks that the selection file is left byte for
// byte, its spaces included.
TEST(Player, FailingPlayIsNamedAndTheSelectionIsKept) {
  testing_support::TempDir dir;
  testing_support::writePlayerFolder();
  // Spaces that a rewrite of the selection would not keep.
  writeFile("states/verse.json", " \"verse1\" ");
  // The intro's string table is missing, so the first play fails at its start.
  const PlayerRun run = runPlayer();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.starts_with(
      "Error: Cannot play: Play 'INTRO' error: Cannot load locales from 'langs/eng/intro.json': "))
      << run.out;
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  EXPECT_EQ(testing_support::readFile("states/verse.json"), " \"verse1\" ");
}

TEST(Player, SdlThatCannotStartIsReportedWithItsOwnText) {
  testing_support::TempDir dir;
  testing_support::writePlayerFolder();
  // An unknown video driver name makes SDL's start fail, and the player's message must carry SDL's
  // own text, which names the driver.
  const PlayerRun run = runPlayer("SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.starts_with("Error: Cannot init Context: ")) << run.out;
  EXPECT_NE(run.out.find("no-such-driver"), std::string::npos) << run.out;
}

TEST(Player, SharedLibrariesAreSearchedBesideTheExecutableNotTheWorkingFolder) {
  // readelf -d lists the executable's dynamic entries, with the library search path shown in
  // brackets.
  FILE* pipe = ::popen("readelf -d " GS_PLAYER_PATH, "r");
  ASSERT_NE(pipe, nullptr);
  std::string dynamic;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) dynamic.append(buffer, got);
  ::pclose(pipe);
  // $ORIGIN stands for the executable's own folder, whereas a plain "./libs" would be resolved
  // against the working folder.
  EXPECT_NE(dynamic.find("[$ORIGIN/libs]"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("./libs"), std::string::npos) << dynamic;
}
