#include "play/credits/credits.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/low/files.hpp"
#include "core/low/oneshot.hpp"
#include "play/play.hpp"
#include "support/screen_fixture.hpp"

using play::credits::Scroll;
using testing_support::Lit;
using testing_support::writeFile;

namespace {

constexpr const char* kLines = "langs/eng/credits.txt";
constexpr const char* kCinema = "cinemas/credits.mp4";
constexpr const char* kMusic = "sounds/musics/credits.ogg";
// A full block: its picture is lit from its first row to its last.
constexpr const char* kBlock = "\xe2\x96\x88";

// Clips made with the ffmpeg tool when a test first asks for them, once per test program.
class Clips {
 public:
  static const Clips& Get() {
    static const Clips clips;
    return clips;
  }
  ~Clips() { std::filesystem::remove_all(dir_); }
  // Painted straight in BGRA, so every pixel is exactly red 0x30, green 0x80, blue 0xc0.
  std::string solid() const {
    static const std::string made = make(
        "-f lavfi -i color=c=0x3080c0:size=64x36:rate=25,format=bgra -frames:v 3 -c:v rawvideo -pix_fmt bgra",
        "solid.avi");
    return made;
  }
  // Long enough that its load is still running while a play starts.
  std::string slow() const {
    static const std::string made = make(
        "-f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 400 -c:v libx264 -preset ultrafast -pix_fmt yuv420p",
        "slow.mp4");
    return made;
  }

 private:
  Clips() : dir_(std::filesystem::temp_directory_path() / ("gs_credits_clips_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  std::string make(const std::string& args, const std::string& name) const {
    const std::string cmd = "cd '" + dir_.string() + "' && ffmpeg -loglevel error -y " + args + " " + name;
    if (std::system(cmd.c_str()) != 0) std::abort();
    return (dir_ / name).string();
  }
  std::filesystem::path dir_;
};

// A 640 x 481 window: the odd height puts a line whose top is at +240 from
// the centre on the last row of the buffer.
class CreditsTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override { build(640, 481); }

  bool passAt(std::int64_t ms) {
    script.setTime(ms);
    return scroll.Pass();
  }
  void useCinema(const std::string& clip) {
    std::filesystem::create_directories("cinemas");
    std::filesystem::copy_file(clip, kCinema, std::filesystem::copy_options::overwrite_existing);
  }

  Scroll scroll;
};

}  // namespace

TEST_F(CreditsTest, ScrollLastsItsTravelAt37PixelsPerSecond) {
  const std::int64_t sh = engine->FontHeight(4) + 2;
  struct Case {
    const char* content;
    std::int64_t lines;
  };
  const Case cases[] = {
      {"", 0},                    // the cinema alone, 1000 x 481 / 37 = 13000 ms
      {"Made by\n", 1},
      {"A\nB\n\nC\n", 4},         // an empty line takes its space too
      {"A\nnot terminated", 1},   // the unterminated last line is dropped
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.content);
    writeFile(kLines, each.content);
    control = {};
    scroll = Scroll{};
    script.setTime(0);
    ASSERT_TRUE(scroll.Start(*engine, states));
    EXPECT_EQ(control.NextPlay, "META");
    EXPECT_EQ(scroll.lineStep(), sh);
    const double duration = 1000.0 * static_cast<double>(each.lines * sh + 481) / 37.0;
    EXPECT_DOUBLE_EQ(scroll.duration(), duration);
    // fract = 1 still scrolls; the first pass past it ends the play.
    const auto last = static_cast<std::int64_t>(std::floor(duration));
    EXPECT_FALSE(passAt(last));
    EXPECT_TRUE(passAt(last + 1));
    EXPECT_FALSE(control.Terminate);
  }
  writeFile(kLines, "");
  scroll = Scroll{};
  script.setTime(0);
  ASSERT_TRUE(scroll.Start(*engine, states));
  EXPECT_DOUBLE_EQ(scroll.duration(), 13000.0);
}

TEST_F(CreditsTest, LinesRiseFromTheBottomEdgeOneLineStepApart) {
  // The picture of a block: where in it the lit pixels lie.
  const auto block = engine->MakeStrImage(4, kBlock, false, 0, 240, 240, 240);
  ASSERT_TRUE(block.txtimg);
  std::int64_t firstLitRow = -1, lastLitRow = -1;
  for (std::int64_t y = 0; y < block.h; ++y)
    for (std::int64_t x = 0; x < block.w; ++x)
      if (((240 * block.txtimg->GetPixel0(x, y).alpha) >> 8) > 0) {
        if (firstLitRow < 0) firstLitRow = y;
        lastLitRow = y;
      }
  ASSERT_EQ(firstLitRow, 0) << "the test needs a glyph that reaches the picture's top";

  writeFile(kLines, std::string(kBlock) + "\n\n" + kBlock + "\n");
  ASSERT_TRUE(scroll.Start(*engine, states));
  const std::int64_t sh = scroll.lineStep();
  const double dist = static_cast<double>(3 * sh + 481);
  const std::int64_t left = 320 - (block.w >> 1);

  for (const std::int64_t elapsed : {0, 1000, 5000, 14000}) {
    SCOPED_TRACE(elapsed);
    ASSERT_FALSE(passAt(elapsed));
    // The first line's top, in buffer rows (the centre is row 240).
    const std::int64_t top = 240 + 240 - static_cast<std::int64_t>(elapsed / scroll.duration() * dist);
    EXPECT_NEAR(static_cast<double>(480 - top), 37.0 * static_cast<double>(elapsed) / 1000.0, 1.0);
    for (std::int64_t line = 0; line < 3; ++line) {
      SCOPED_TRACE(line);
      const std::int64_t y = top + line * sh;
      const Lit found = lit(0, y, 640, y + sh);
      if (line == 1 || y + firstLitRow > 480 || y + lastLitRow < 0) {
        EXPECT_FALSE(found.any());
        continue;
      }
      ASSERT_TRUE(found.any());
      EXPECT_EQ(found.top, std::max<std::int64_t>(y + firstLitRow, 0));
      EXPECT_EQ(found.bottom, std::min<std::int64_t>(y + lastLitRow, 480));
      EXPECT_GE(found.left, left);
      EXPECT_LT(found.right, left + block.w);
    }
  }
  // At the start only the first line shows, on the bottom row alone.
  scroll = Scroll{};
  script.setTime(30000);
  ASSERT_TRUE(scroll.Start(*engine, states));
  ASSERT_FALSE(passAt(30000 + 20));
  const Lit start = litAll();
  ASSERT_TRUE(start.any());
  EXPECT_EQ(start.top, 480);
}

TEST_F(CreditsTest, HeldKeyReturnsToTheMenuAndF10EndsTheRun) {
  writeFile(kLines, "Someone\n");
  // A key held at the first pass that the screen before did not leave held: over at once.
  script.hold(SDL_SCANCODE_RETURN, true);
  ASSERT_TRUE(play::credits::Play(*engine, states));
  EXPECT_EQ(control.NextPlay, "META");
  EXPECT_FALSE(control.Terminate);
  script.hold(SDL_SCANCODE_RETURN, false);

  control = {};
  script.setTime(1000);
  ASSERT_TRUE(scroll.Start(*engine, states));
  EXPECT_FALSE(passAt(2000));
  script.keyDown(SDL_SCANCODE_F10);
  EXPECT_TRUE(passAt(2001));
  EXPECT_TRUE(control.Terminate);
}

// The Return that chose the credits, held on as people do while the screen
// changes, repeats and all: the credits run on while it is held and after its
// release, and a key pressed after that ends them.
TEST_F(CreditsTest, KeyHeldFromTheScreenBeforeEndsNothingUntilPressedAgain) {
  writeFile(kLines, "Someone\n");
  constexpr std::int64_t kRelease = 10, kLater = 30;
  struct Case {
    const char* name;
    std::int64_t releaseAt;  // the engine step that takes Return's release; 0: never
    SDL_Scancode later;      // pressed and held at step kLater
  };
  const Case cases[] = {
      {"Return held throughout, then Space", 0, SDL_SCANCODE_SPACE},
      {"Return released, then Space", kRelease, SDL_SCANCODE_SPACE},
      {"Return released, then pressed again", kRelease, SDL_SCANCODE_RETURN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t lastStep = 0, creditsEndedAt = 0;
    script.onSync([&](std::int64_t before) {
      lastStep = before + 1;
      script.advance(20);
      const bool returnHeld = c.releaseAt == 0 || lastStep < c.releaseAt;
      if (lastStep == 1) {
        script.press(SDL_SCANCODE_RETURN);
      } else if (lastStep == c.releaseAt) {
        script.release(SDL_SCANCODE_RETURN);
      } else if (returnHeld) {
        script.keyRepeat(SDL_SCANCODE_RETURN);
      }
      if (lastStep == kLater) script.press(c.later);
    });
    // The menu's part, as far as the credits see it: Return chooses them.
    play::Plays plays{
        {"INTRO",
         [](core::Context& ctx, play::state::States& s) {
           ctx.Sync();
           if (ctx.PollKey(SDL_SCANCODE_RETURN)) s.Control->NextPlay = "CREDITS";
           return core::low::Status{};
         }},
        {"CREDITS", play::credits::Play},
        {"META",
         [&](core::Context&, play::state::States& s) {
           creditsEndedAt = lastStep;
           s.Control->Terminate = true;
           return core::low::Status{};
         }},
    };
    const auto played = play::Play(*engine, plays);
    ASSERT_TRUE(played) << played.error().text;
    EXPECT_EQ(creditsEndedAt, kLater);
    script.onSync({});
    script.release(SDL_SCANCODE_RETURN);
    script.release(c.later);
    engine->Sync();
  }
}

TEST_F(CreditsTest, MissingLinesFileFailsWithTheFileSystemsError) {
  const auto direct = core::low::ReadStrings(kLines);
  ASSERT_FALSE(direct);
  const auto played = play::credits::Play(*engine, states);
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().text, direct.error().text);
  EXPECT_EQ(control.NextPlay, "META");
}

TEST_F(CreditsTest, LinesScrollOverTheCinemaOrOverBlackWithoutIt) {
  writeFile(kLines, std::string(kBlock) + "\n");
  struct Case {
    const char* name;
    bool clip;
    std::array<std::uint8_t, 3> background;  // blue, green, red
  };
  const Case cases[] = {
      {"cinema", true, {0xc0, 0x80, 0x30}},
      {"no cinema", false, {0, 0, 0}},
  };
  std::int64_t base = 0;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    engine->Clean();
    std::filesystem::remove(kCinema);
    if (each.clip) useCinema(Clips::Get().solid());
    scroll = Scroll{};
    // Each case on a later clock than the one before, so that its passes draw.
    script.setTime(base += 20000);
    // Returns once the loader has signalled: the first pass already shows the cinema.
    ASSERT_TRUE(scroll.Start(*engine, states));
    ASSERT_FALSE(passAt(base + 5000));
    // The 64 x 36 clip fills the width: rows 60 to 419.
    const auto p = script.pixel(10, 240);
    EXPECT_EQ((std::array<std::uint8_t, 3>{p[0], p[1], p[2]}), each.background);
    // The line is drawn over it: 5 s lift it 185 pixels from the bottom row.
    const auto line = script.pixel(320, 480 - 185 + 2);
    EXPECT_GT(line[0], 200);
  }
}

TEST_F(CreditsTest, CinemaRequestTheEngineDidNotStartIsNotWaitedFor) {
  writeFile(kLines, "Someone\n");
  useCinema(Clips::Get().solid());
  // Another load holds the cinema pair, so the credits' request is dropped unsignalled.
  auto [sem, loaded] = core::low::MakeOneShot<bool>();
  ASSERT_TRUE(engine->LoadRunCinemaAsync(Clips::Get().slow(), sem));
  ASSERT_TRUE(scroll.Start(*engine, states));
  EXPECT_FALSE(loaded.Poll()) << "the other load ended first: nothing was shown about the dropped request";
  ASSERT_FALSE(passAt(5000));
  EXPECT_FALSE(lit(0, 0, 640, 200).any()) << "no background";
  // The other load is cancelled when the engine is released.
}

TEST_F(CreditsTest, MusicLoopsWhenItLoadsAndTheCreditsRunSilentOtherwise) {
  TearDown();
  build(640, 481, false);
  writeFile(kLines, "Someone\n");
  for (const bool file : {true, false}) {
    SCOPED_TRACE(file);
    engine->Clean();
    std::filesystem::remove(kMusic);
    if (file) {
      std::filesystem::create_directories(std::filesystem::path(kMusic).parent_path());
      ASSERT_EQ(std::system((std::string("sox -n -r 22050 -c 1 -t wav ") + kMusic + " synth 0.05 sine 440").c_str()),
                0);
    }
    scroll = Scroll{};
    ASSERT_TRUE(scroll.Start(*engine, states));
    // Longer than the sound: only a loop still plays.
    SDL_Delay(150);
    EXPECT_EQ(Mix_Playing(-1), file ? 1 : 0);
    EXPECT_FALSE(passAt(20));
    Mix_HaltChannel(-1);
  }
}
