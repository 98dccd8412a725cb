#include "play/intro/intro.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/screen_fixture.hpp"

namespace low = core::low;
using play::intro::Sequence;
using Stage = Sequence::Stage;
using testing_support::Lit;
using testing_support::writeFile;

namespace {

constexpr const char* kProductLogo = "animages/intro/glimmerstray.png";
constexpr const char* kMakerLogo = "animages/intro/tovanitemin.png";
constexpr const char* kStrings = "langs/eng/intro.json";
constexpr const char* kSound = "sounds/intro/tovanite_devoravu.ogg";
constexpr const char* kQuote = "Tempus fugit";
constexpr const char* kVersionLine = "Glimmerstray 1.0.2";

// In engine order (blue, green, red).
using Bgr = std::array<std::uint8_t, 3>;
constexpr Bgr kProductColour{50, 100, 200};
constexpr Bgr kMakerColour{90, 160, 30};

struct StageTime {
  Stage stage;
  std::int64_t duration;
};
constexpr StageTime kStages[] = {
    {Stage::LogoFadeIn, 1800}, {Stage::AboveAppear, 1000}, {Stage::MakerFadeIn, 1000},
    {Stage::Hold, 1700},       {Stage::FadeOut, 3000},     {Stage::QuoteFadeIn, 1000},
    {Stage::QuoteHold, 1500},  {Stage::QuoteFadeOut, 1000},
};

// The blend of one byte: (source x alpha + old x (256 - alpha)) >> 8.
std::uint8_t over(std::uint8_t source, int alpha, std::uint8_t old) {
  return static_cast<std::uint8_t>((source * alpha + old * (256 - alpha)) >> 8);
}
Bgr darkened(Bgr colour, int overlayAlpha) {
  for (auto& c : colour) c = over(0, overlayAlpha, c);
  return colour;
}
// An opaque picture pixel drawn over black: alpha 255 still lets 1/256 of the old colour through.
Bgr painted(Bgr colour) {
  for (auto& c : colour) c = over(c, 255, 0);
  return colour;
}
// The brightest pixel of a text in `colour` at `fract`: a fully covered glyph pixel over black.
Bgr glyph(Bgr colour, double fract) {
  for (auto& c : colour) c = over(static_cast<std::uint8_t>(c * fract), 255, 0);
  return colour;
}

// A 640 x 480 window (centre 320, 240) with the intro's strings and logos:
// the product's logo 40 x 30 about the centre, the maker's 20 x 10 about
// (0, 88) from the centre.
class IntroTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override { start(true); }

  void start(bool mute) {
    build(640, 480, mute);
    writeFile(kStrings, std::string(R"({"quote":")") + kQuote + "\"}");
    writePicture(kProductLogo, 40, 30, kProductColour[2], kProductColour[1], kProductColour[0]);
    writePicture(kMakerLogo, 20, 10, kMakerColour[2], kMakerColour[1], kMakerColour[0]);
    strHeight = engine->FontHeight(1);
  }

  bool passAt(std::int64_t ms) {
    script.setTime(ms);
    return sequence.Pass();
  }
  // Ends each stage before `stage` on its first possible pass; gives the time `stage` began.
  std::int64_t reach(Stage stage) {
    std::int64_t at = sequence.stageStart();
    for (const auto& each : kStages) {
      if (each.stage == stage) break;
      at += each.duration + 1;
      EXPECT_FALSE(passAt(at));
    }
    EXPECT_EQ(sequence.stage(), stage);
    return at;
  }
  // A new run of the intro, on a clock later than any before so that its
  // passes draw, brought to the start of `stage`; gives the time it began.
  std::int64_t restartAt(Stage stage) {
    script.setTime(restarts += 20000);
    control = {};
    sequence = Sequence{};
    engine->Clean();
    EXPECT_TRUE(sequence.Start(*engine, states));
    return reach(stage);
  }

  // Where a text in the intro font lands: its picture's box in buffer coordinates.
  struct Box {
    std::int64_t x0, y0, x1, y1;
  };
  Box textBox(const std::string& text, std::int64_t top) const {
    const auto made = engine->MakeStrImage(1, text, false, 0, 255, 255, 255);
    const std::int64_t x0 = 320 - (made.w >> 1);
    return {x0, top, x0 + made.w, top + made.h};
  }
  Box aboveBox() const { return textBox("Enshaped with", 240 - (strHeight + 144)); }
  Box belowBox(const std::string& text, std::int64_t row) const { return textBox(text, 240 + 144 + row * strHeight); }
  Box quoteBox() const {
    const auto made = engine->MakeStrImage(1, kQuote, false, 0, 255, 255, 255);
    return textBox(kQuote, 240 - (made.h >> 1));
  }
  // The band of rows that a box spans, across the whole width.
  Lit band(const Box& box) const { return lit(0, box.y0, 640, box.y1); }
  static bool inside(const Lit& found, const Box& box) {
    return found.left >= box.x0 && found.right < box.x1 && found.top >= box.y0 && found.bottom < box.y1;
  }
  Bgr at(std::int64_t x, std::int64_t y) const {
    const auto p = script.pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  // Rows of the product's logo that the centred quotation does not reach.
  Bgr productProbe() const { return at(320, 226); }
  Bgr makerProbe() const { return at(320, 328); }

  Sequence sequence;
  std::int64_t strHeight = 0;
  std::int64_t restarts = 0;
};

}  // namespace

TEST_F(IntroTest, EachStageEndsAtTheFirstPassPastItsDuration) {
  ASSERT_TRUE(sequence.Start(*engine, states));
  ASSERT_EQ(sequence.stage(), Stage::LogoFadeIn);
  ASSERT_EQ(sequence.stageStart(), 0);
  std::int64_t start = 0;
  for (std::size_t i = 0; i < std::size(kStages); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sequence.stage(), kStages[i].stage);
    // f = 1 (the hold: exactly 1700 ms) still belongs to the stage.
    EXPECT_FALSE(passAt(start + kStages[i].duration));
    EXPECT_EQ(sequence.stage(), kStages[i].stage);
    const bool over = passAt(start + kStages[i].duration + 1);
    start += kStages[i].duration + 1;
    if (i + 1 < std::size(kStages)) {
      EXPECT_FALSE(over);
      EXPECT_EQ(sequence.stage(), kStages[i + 1].stage);
      EXPECT_EQ(sequence.stageStart(), start);
    } else {
      EXPECT_TRUE(over);
    }
  }
  EXPECT_EQ(control.NextPlay, "META");
  EXPECT_FALSE(control.Terminate);
}

TEST_F(IntroTest, PlayRunsTheWholeSequenceByTheClockAndLeavesTheMenuNext) {
  // Every engine step moves the clock by 7 ms.
  std::int64_t ticks = 0;
  engine->time = std::make_unique<core::time::Context>([&ticks] { return ticks += 7; });
  engine->time->Reset();
  const std::int64_t begun = engine->GetTime();
  ASSERT_TRUE(play::intro::Play(*engine, states));
  EXPECT_EQ(control.NextPlay, "META");
  EXPECT_FALSE(control.Terminate);
  // Twelve seconds plus less than one step per stage.
  EXPECT_GT(engine->GetTime() - begun, 12000);
  EXPECT_LT(engine->GetTime() - begun, 12000 + 8 * 7 + 7);
  EXPECT_EQ(litAll().any(), false) << "the last pass clears the screen";
}

TEST_F(IntroTest, EachStageDrawsItsElementsInTheirColours) {
  struct Case {
    Stage stage;
    std::int64_t elapsed;
    int overlay;  // the black overlay's alpha over everything, 0 for none
    bool logos;   // product's logo drawn (and the maker's, from MakerFadeIn on)
    double above, below, quote;  // each text's fade, -1 when it is not drawn
  };
  const Case cases[] = {
      {Stage::LogoFadeIn, 0, 255, true, -1, -1, -1},
      {Stage::LogoFadeIn, 900, 128, true, -1, -1, -1},
      {Stage::LogoFadeIn, 1800, 0, true, -1, -1, -1},
      {Stage::AboveAppear, 500, 0, true, 0.5, -1, -1},
      {Stage::MakerFadeIn, 250, 0, true, 1, 0.25, -1},
      {Stage::Hold, 1700, 0, true, 1, 1, -1},
      {Stage::FadeOut, 1500, 127, true, 1, 1, -1},
      {Stage::FadeOut, 3000, 255, true, 1, 1, -1},
      {Stage::QuoteFadeIn, 500, 0, false, -1, -1, 0.5},
      {Stage::QuoteHold, 750, 0, false, -1, -1, 1},
      {Stage::QuoteFadeOut, 750, 0, false, -1, -1, 0.25},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(each.stage) << " at " << each.elapsed);
    const std::int64_t start = restartAt(each.stage);
    // At least one frame after the last pass, so that this one draws.
    ASSERT_FALSE(passAt(start + each.elapsed));
    ASSERT_EQ(sequence.stage(), each.stage);

    const bool makerShown = each.logos && each.stage != Stage::LogoFadeIn && each.stage != Stage::AboveAppear;
    EXPECT_EQ(productProbe(), each.logos ? darkened(painted(kProductColour), each.overlay) : Bgr{});
    EXPECT_EQ(makerProbe(), makerShown ? darkened(painted(kMakerColour), each.overlay) : Bgr{});

    const auto expectText = [&](const char* what, const Box& box, Bgr colour, double fract) {
      SCOPED_TRACE(what);
      const Lit found = band(box);
      if (fract < 0 || (each.overlay == 255)) {
        EXPECT_FALSE(found.any());
        return;
      }
      ASSERT_TRUE(found.any());
      EXPECT_TRUE(inside(found, box));
      EXPECT_EQ(found.brightest, darkened(glyph(colour, fract), each.overlay));
    };
    expectText("above", aboveBox(), {64, 224, 224}, each.above);
    expectText("version", belowBox(kVersionLine, 0), {224, 64, 64}, each.below);
    // The web-address line is empty: row 2 stays black.
    EXPECT_FALSE(band(belowBox(kVersionLine, 2)).any());
    if (each.quote >= 0) {
      const Lit whole = litAll();
      ASSERT_TRUE(whole.any());
      EXPECT_TRUE(inside(whole, quoteBox())) << "nothing but the quotation";
      EXPECT_EQ(whole.brightest, glyph({240, 240, 240}, each.quote));
    }
  }
}

// The words above and the version line are those very texts at their rows:
// each box holds the bytes the engine draws for that text alone, in its colour.
TEST_F(IntroTest, TextsAboveAndBelowAreTheirStringsAtTheirRows) {
  const std::int64_t start = restartAt(Stage::Hold);
  ASSERT_FALSE(passAt(start + 100));
  const auto intro = frameBytes();
  struct Case {
    const char* text;
    std::array<std::uint8_t, 3> rgb;
    std::int64_t top;  // from the centre
  };
  const Case cases[] = {
      {"Enshaped with", {224, 224, 64}, -(strHeight + 144)},
      {kVersionLine, {64, 64, 224}, 144},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.text);
    const auto text = engine->MakeStrImage(1, each.text, false, 0, each.rgb[0], each.rgb[1], each.rgb[2]);
    ASSERT_GT(text.w, 0);
    const auto match = matchText(intro, text, -(text.w >> 1), each.top);
    EXPECT_EQ(match.differing, 0);
    EXPECT_EQ(match.brightest, over(*std::ranges::max_element(each.rgb), 255, 0));
  }
}

// The overlay covers the window to its edges: a logo as large as the window
// comes out darkened alike at the corners, the sides and the centre.
TEST_F(IntroTest, OverlayDarkensTheWholeWindow) {
  writePicture(kProductLogo, 640, 480, kProductColour[2], kProductColour[1], kProductColour[0]);
  struct Case {
    Stage stage;
    std::int64_t elapsed;
    int overlay;
  };
  const Case cases[] = {{Stage::LogoFadeIn, 900, 128}, {Stage::FadeOut, 1500, 127}};
  const std::pair<std::int64_t, std::int64_t> probes[] = {{0, 0},    {639, 0},   {0, 479},  {639, 479}, {80, 240},
                                                          {560, 240}, {320, 10}, {320, 470}, {320, 240}};
  for (const auto& each : cases) {
    SCOPED_TRACE(static_cast<int>(each.stage));
    const std::int64_t start = restartAt(each.stage);
    ASSERT_FALSE(passAt(start + each.elapsed));
    for (const auto& [x, y] : probes) EXPECT_EQ(at(x, y), darkened(painted(kProductColour), each.overlay)) << x << "," << y;
  }
}

TEST_F(IntroTest, PassThatEndsAStageDrawsItsFixedElementsOnly) {
  struct Case {
    Stage stage;
    std::int64_t elapsed;  // of the ending pass
    bool logo;
    bool above;
    bool version;
    std::optional<double> quote;
  };
  const Case cases[] = {
      {Stage::LogoFadeIn, 1801, true, false, false, {}},       // no overlay
      {Stage::AboveAppear, 1001, true, false, false, {}},      // no words above
      {Stage::MakerFadeIn, 1001, true, true, false, {}},       // no lines below
      {Stage::Hold, 1701, true, true, true, {}},               // nothing fades here
      {Stage::FadeOut, 3001, false, false, false, {}},         // cleared
      {Stage::QuoteFadeIn, 1300, false, false, false, 1.0},    // a late pass: the fade stops at 1
      {Stage::QuoteHold, 1501, false, false, false, 1.0},      //
      {Stage::QuoteFadeOut, 1001, false, false, false, {}},    // cleared, and the play is over
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(static_cast<int>(each.stage));
    const std::int64_t start = restartAt(each.stage);
    const bool over = passAt(start + each.elapsed);
    EXPECT_EQ(over, each.stage == Stage::QuoteFadeOut);
    EXPECT_EQ(productProbe(), each.logo ? painted(kProductColour) : Bgr{});
    EXPECT_EQ(band(aboveBox()).any(), each.above);
    EXPECT_EQ(band(belowBox(kVersionLine, 0)).any(), each.version);
    if (each.quote) {
      EXPECT_EQ(litAll().brightest, glyph({240, 240, 240}, *each.quote));
    } else if (!each.logo) {
      EXPECT_FALSE(litAll().any());
    }
  }
}

TEST_F(IntroTest, MissingQuotationLeavesItsStagesEmptyButTimed) {
  writeFile(kStrings, "{}");
  ASSERT_TRUE(sequence.Start(*engine, states));
  const std::int64_t start = reach(Stage::QuoteHold);
  EXPECT_FALSE(passAt(start + 700));
  EXPECT_FALSE(litAll().any());
  EXPECT_FALSE(passAt(start + 1501));
  EXPECT_EQ(sequence.stage(), Stage::QuoteFadeOut);
}

TEST_F(IntroTest, KeyHeldAtTheStartSkipsToTheMenu) {
  script.hold(SDL_SCANCODE_SPACE, true);
  // The clock does not move: only the first pass can end the play.
  ASSERT_TRUE(play::intro::Play(*engine, states));
  EXPECT_EQ(control.NextPlay, "META");
  EXPECT_FALSE(control.Terminate);
}

TEST_F(IntroTest, F10PressedMidwayEndsTheRun) {
  ASSERT_TRUE(sequence.Start(*engine, states));
  const std::int64_t start = reach(Stage::Hold);
  EXPECT_FALSE(passAt(start + 100));
  script.keyDown(SDL_SCANCODE_F10);
  EXPECT_TRUE(passAt(start + 101));
  EXPECT_TRUE(control.Terminate);
}

TEST_F(IntroTest, MissingStringsOrLogoFailWithTheirOwnError) {
  // The error text of the failing operation on its own.
  const auto stringsError = [](core::Context& ctx) { return ctx.LangAddFile("intro.json").error().text; };
  const auto pictureError = [](const char* path) {
    return [path](core::Context& ctx) { return ctx.LoadAnimage(path).error().text; };
  };
  struct Case {
    const char* missing;
    std::function<std::string(core::Context&)> direct;
  };
  const std::vector<Case> cases{
      {kStrings, stringsError},
      {kProductLogo, pictureError(kProductLogo)},
      {kMakerLogo, pictureError(kMakerLogo)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.missing);
    const std::string kept = testing_support::readFile(each.missing);
    std::filesystem::remove(each.missing);
    const std::string direct = each.direct(*engine);
    ASSERT_FALSE(direct.empty());
    const auto played = play::intro::Play(*engine, states);
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error().text, direct);
    writeFile(each.missing, kept);
    engine->Clean();
  }
}

TEST_F(IntroTest, SoundPlaysOnceWhenItLoadsAndTheIntroRunsSilentOtherwise) {
  struct Case {
    const char* name;
    bool mute;
    bool file;
    bool playing;
  };
  const Case cases[] = {
      {"sound on", false, true, true},
      {"sound file missing", false, false, false},
      {"muted", true, true, false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    TearDown();
    start(each.mute);
    std::filesystem::remove(kSound);
    if (each.file) {
      std::filesystem::create_directories(std::filesystem::path(kSound).parent_path());
      // One second of a 440 Hz tone; the mixer knows the format by its content, whatever the name says.
      ASSERT_EQ(std::system((std::string("sox -n -r 22050 -c 1 -t wav ") + kSound + " synth 1 sine 440").c_str()), 0);
    }
    sequence = Sequence{};
    ASSERT_TRUE(sequence.Start(*engine, states));
    if (!each.mute) {
      EXPECT_EQ(Mix_Playing(-1), each.playing ? 1 : 0);
    }
    EXPECT_FALSE(passAt(20));
    if (!each.mute) Mix_HaltChannel(-1);
  }
}
