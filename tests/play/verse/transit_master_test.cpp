#include <filesystem>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "core/audio/audio.hpp"
#include "play/verse/cinemaster.hpp"
#include "play/verse/transit_master.hpp"
#include "visit_fixture.hpp"

namespace verse = play::verse;
namespace low = core::low;

namespace {

// The transit master with the cinema master before it, as the visit runs them.
class TransitTest : public VisitFixture {
 protected:
  void SetUp() override {
    VisitFixture::SetUp();
    startMasters();
  }

  void startMasters() {
    cinema = std::make_unique<verse::Cinemaster>();
    transit = std::make_unique<verse::TransitMaster>();
    ASSERT_TRUE(cinema->Start(*ctx, states));
    ASSERT_TRUE(transit->Start(*ctx, states));
  }

  // A fresh engine, sound on or muted, with the masters started on it. It
  // starts from a fresh copy of the verse: edit the copy afterwards.
  void fresh(bool mute) {
    ASSERT_TRUE(restart(mute));
    startMasters();
  }
  // A visit at `place`, entered by the quick transit.
  void enter(const std::string& place = "hall") {
    visit(place).TransitQuickly(place);
    passUntil(pass, [&] { return local().Mode == verse::PlayModeLook; });
  }

  // One pass of the verse loop with these two masters; a failure fails the test.
  std::function<void()> pass = [this] {
    ctx->Sync();
    ctx->VideoClear();
    ASSERT_TRUE(cinema->Do());
    ASSERT_TRUE(transit->Do());
    ctx->LockDraw();
  };

  // Mixer volume of the front or back loop of a pair; -1 for an empty slot.
  static int volume(const core::audio::SoundPair& pair, bool front) {
    const auto sound = pair.slot(front ? pair.thisSlot() : 1 - pair.thisSlot());
    return sound && sound->chunk ? Mix_VolumeChunk(sound->chunk.get(), -1) : -1;
  }

  std::unique_ptr<verse::Cinemaster> cinema;
  std::unique_ptr<verse::TransitMaster> transit;
};

// Colour tests on decoded clips: a channel counts as full or empty within the codec's error.
bool isRed(std::array<std::uint8_t, 4> bgra) { return bgra[2] > 200 && bgra[0] < 40; }
bool isNavy(std::array<std::uint8_t, 4> bgra) { return bgra[0] > 100 && bgra[0] < 160 && bgra[2] < 40; }
bool isBlack(std::array<std::uint8_t, 4> bgra) { return bgra[0] == 0 && bgra[1] == 0 && bgra[2] == 0; }

TEST_F(TransitTest, QuickTransitEndsInThePassThatTakesItsThirdSignal) {
  for (const bool mute : {false, true}) {
    SCOPED_TRACE(mute ? "muted" : "sound on");
    fresh(mute);
    visit("hall").TransitQuickly("hall");
    int passes = 0;
    passUntil(
        [&] {
          pass();
          ++passes;
          // No fade step is ever seen: the pass that takes the third signal ends the transit.
          if (local().Mode == verse::PlayModeTransit) {
            EXPECT_EQ(local().TransitStage, verse::kTransitLoading);
          }
        },
        [&] { return local().Mode == verse::PlayModeLook; });
    EXPECT_GE(passes, 3) << "one signal per pass";
    EXPECT_EQ(local().TransitStage, verse::kTransitStart);
    EXPECT_EQ(local().TransitLambda, 0);
    if (!mute) {
      EXPECT_EQ(volume(*ctx->audio->ambientsPair, true), 64);
      EXPECT_EQ(volume(*ctx->audio->musicsPair, true), 64);
    }
    nextFrame();
    pass();
    EXPECT_TRUE(isNavy(at(0, 0)));
  }
}

TEST_F(TransitTest, FadeMovesBothPairsFromTheOldLoopsToTheNewByTheEasedFraction) {
  enter();
  local().Transit("yard", {2, 2}, -1);
  passUntil(pass, [&] { return local().TransitStage == verse::kTransitFading; });
  const std::int64_t fadeStart = script.now();
  struct Step {
    std::int64_t elapsed;
    double lambda;
    int oldVolume;  // of 64, the configured volume of both pairs
    int newVolume;
  };
  for (const Step& step : {Step{0, 0, 64, 0}, Step{1000, 0.5, 32, 32}, Step{2000, 1, 0, 64}}) {
    SCOPED_TRACE(step.elapsed);
    script.setTime(fadeStart + step.elapsed);
    pass();
    EXPECT_EQ(local().Mode, verse::PlayModeTransit);
    EXPECT_EQ(local().TransitLambda, step.lambda);
    for (const auto* pair : {ctx->audio->ambientsPair.get(), ctx->audio->musicsPair.get()}) {
      EXPECT_EQ(volume(*pair, true), step.oldVolume);
      EXPECT_EQ(volume(*pair, false), step.newVolume);
    }
  }
  script.setTime(fadeStart + 2001);
  pass();
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  EXPECT_EQ(local().TransitStage, verse::kTransitStart);
  EXPECT_EQ(local().TransitLambda, 0);
  for (const auto* pair : {ctx->audio->ambientsPair.get(), ctx->audio->musicsPair.get()}) {
    EXPECT_EQ(volume(*pair, true), 64) << "the new loop in full";
    EXPECT_EQ(volume(*pair, false), -1) << "the old loop is gone";
  }
}

TEST_F(TransitTest, CinemaIsBlackUntilTheFirstClipThenFadesIntoTheNewOne) {
  fresh(true);
  setPlaceMember("1/02_yard", "Cinema", "red.mp4");
  visit("hall").TransitQuickly("hall");
  nextFrame();
  pass();
  EXPECT_TRUE(isBlack(at(0, 0))) << "nothing delivered in the first pass";
  passUntil(pass, [&] { return local().Mode == verse::PlayModeLook; });
  nextFrame();
  pass();
  EXPECT_TRUE(isNavy(at(0, 0)));

  local().Transit("yard", {0, 0}, -1);
  passUntil(pass, [&] { return local().TransitStage == verse::kTransitFading; });
  const std::int64_t fadeStart = script.now();
  script.setTime(fadeStart + 1000);
  pass();
  // The cinema master runs first: this drawing pass shows the fraction of the one before.
  script.setTime(fadeStart + 1000 + 1000 / config.Framerate + 1);
  pass();
  // Half way: both clips show (the engine's cross-fade decides the exact blend).
  const auto mixed = at(0, 0);
  EXPECT_GT(mixed[2], 100);
  EXPECT_LT(mixed[2], 160);
  EXPECT_GT(mixed[0], 15);
  EXPECT_LT(mixed[0], 100);

  script.setTime(fadeStart + 2001);
  pass();
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  nextFrame();
  pass();
  EXPECT_TRUE(isRed(at(0, 0)));
}

TEST_F(TransitTest, PrimaryPressEndsTheFadeButIsLeftAloneWhileLoading) {
  fresh(true);
  setPlaceMember("1/02_yard", "Cinema", "red.mp4");
  enter();
  local().Transit("yard", {22, 3}, 6);
  script.buttonDown(SDL_BUTTON_LEFT);
  pass();
  ASSERT_EQ(local().TransitStage, verse::kTransitLoading);
  EXPECT_TRUE(ctx->PollBtn(0)) << "the press is not taken while loading";

  passUntil(pass, [&] { return local().TransitStage == verse::kTransitFading; });
  script.advance(500);
  script.buttonDown(SDL_BUTTON_LEFT);
  pass();
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  EXPECT_EQ(local().TransitStage, verse::kTransitStart);
  EXPECT_EQ(local().TransitLambda, 0);
  EXPECT_FALSE(ctx->PollBtn(0)) << "the press that ended the fade is taken";
  nextFrame();
  pass();
  EXPECT_TRUE(isRed(at(0, 0)));
}

TEST_F(TransitTest, RequestTheEngineDidNotStartCountsAsSignalledAtOnce) {
  fresh(true);
  visit("hall");
  // A load already under way holds the cinema pair: the transit's request is dropped.
  auto [sent, arrived] = low::MakeOneShot<bool>();
  ASSERT_TRUE(ctx->LoadRunCinemaAsync("verses/alpha/cinemas/long.mp4", sent));
  local().TransitQuickly("hall");
  for (int n = 1; n <= 3; ++n) {
    pass();
    EXPECT_EQ(local().Mode, n < 3 ? verse::PlayModeTransit : verse::PlayModeLook) << "pass " << n;
  }
  EXPECT_FALSE(arrived.Poll()) << "the long load was still under way";
}

TEST_F(TransitTest, NamesLeavingTheVerseFolderAndMissingFilesLoadNothingYetTheTransitEnds) {
  struct Case {
    const char* member;
    std::string name;
    bool cinema, ambient, music;  // what shows and plays after the transit
  };
  const std::string absoluteClip = std::filesystem::absolute("verses/alpha/cinemas/red.mp4");
  const std::vector<Case> cases{
      {"Music", "missing.ogg", true, true, false},
      {"Music", "../musics/theme.ogg", true, true, false},
      {"Ambient", "../ambients/wind.ogg", true, false, true},
      {"Cinema", "../cinemas/red.mp4", false, true, true},
      {"Cinema", absoluteClip, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.name);
    fresh(false);
    setPlaceMember("1/01_hall", c.member, c.name);
    enter();
    EXPECT_EQ(volume(*ctx->audio->ambientsPair, true), c.ambient ? 64 : -1);
    EXPECT_EQ(volume(*ctx->audio->musicsPair, true), c.music ? 64 : -1);
    nextFrame();
    pass();
    EXPECT_EQ(!isBlack(at(0, 0)), c.cinema);
  }
}

TEST_F(TransitTest, DestinationThatIsNoPlaceFails) {
  visit("hall").Transit("nowhere", {0, 0}, -1);
  ctx->Sync();
  auto done = transit->Do();
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().text, "Cannot do transit: place 'nowhere' doesn't exist");
}

TEST_F(TransitTest, IdleOutsideTransits) {
  visit("hall");
  for (int n = 0; n < 3; ++n) pass();
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  EXPECT_EQ(local().TransitStage, verse::kTransitStart);
  nextFrame();
  pass();
  EXPECT_TRUE(isBlack(at(0, 0))) << "nothing was loaded";
}

}  // namespace
