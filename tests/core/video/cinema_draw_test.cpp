#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>

#include "canvas.hpp"
#include "clip_fixtures.hpp"
#include "core/video/context.hpp"
#include "support/video_seam.hpp"

namespace core::video {
namespace {

using Colour = std::array<std::uint8_t, 3>;  // blue, green, red

// A ready cinema of w x h whose frame i is painted colours[i].
std::shared_ptr<Animage> solidCinema(std::int64_t w, std::int64_t h, std::initializer_list<Colour> colours) {
  auto cinema = std::make_shared<Animage>();
  for (const Colour& c : colours) {
    Frame frame = MakeFrame(w, h);
    for (std::size_t at = 0; at < frame.byteSize(); at += 4) {
      frame.pixels[at] = c[0];
      frame.pixels[at + 1] = c[1];
      frame.pixels[at + 2] = c[2];
    }
    cinema->frames.push_back(std::move(frame));
  }
  cinema->ready = true;
  return cinema;
}

// A 16 x 8 video part with only a frame buffer, two drawing workers and the cinema pair.
struct CinemaDraw : ::testing::Test {
  Context video = TestSeam::Headless(16, 8, 0, 2);
  AnimagePair& pair = TestSeam::Cinemas(video);
  void clearBuffer() { video.ForceClear(); }
  std::uint8_t blue(std::int64_t x, std::int64_t y) const {
    return video.Pixels()[static_cast<std::size_t>((y * video.W() + x) * 4)];
  }
  void setFront(std::shared_ptr<Animage> c) { pair.put(pair.thisSlot(), std::move(c)); }
  void setBack(std::shared_ptr<Animage> c) { pair.put(1 - pair.thisSlot(), std::move(c)); }
};

TEST_F(CinemaDraw, SingleIsFittedAndCentredLeavingTheRestUntouched) {
  // A square cinema in a 16 x 8 window: scale 2, 8 x 8 from column 4.
  setFront(solidCinema(4, 4, {{200, 100, 50}}));
  video.DrawCinemaSingle();
  for (std::int64_t y = 0; y < 8; ++y)
    for (std::int64_t x = 0; x < 16; ++x) ASSERT_EQ(blue(x, y), x >= 4 && x < 12 ? 200 : 0) << x << "," << y;
}

TEST_F(CinemaDraw, SingleMixesTheCurrentFrameWithTheNext) {
  auto cinema = solidCinema(16, 8, {{0, 0, 0}, {200, 0, 0}});
  cinema->fract = 0.5;  // weight 128 on frame 1
  setFront(cinema);
  video.DrawCinemaSingle();
  EXPECT_EQ(blue(0, 0), 100);
  EXPECT_EQ(blue(15, 7), 100);
}

TEST_F(CinemaDraw, NothingWhileLockedOrWithoutAReadyFront) {
  auto waiting = solidCinema(16, 8, {{200, 0, 0}});
  waiting->ready = false;
  setFront(waiting);
  video.DrawCinemaSingle();
  video.DrawCinemaTransit(0.5, {0, 0}, -1);
  setFront(solidCinema(16, 8, {{200, 0, 0}}));
  video.LockDraw();
  video.DrawCinemaSingle();
  video.DrawCinemaTransit(0.5, {0, 0}, -1);
  // A front without frames draws nothing, alone or in a transit.
  TestSeam::UnlockDraw(video);
  setFront(solidCinema(0, 0, {}));
  video.DrawCinemaSingle();
  setBack(solidCinema(0, 0, {}));
  video.DrawCinemaTransit(0.5, {8, 4}, 4);
  for (std::uint8_t b : video.Pixels()) ASSERT_EQ(b, 0);
}

TEST_F(CinemaDraw, CrossFadeBlendsFrontThenBack) {
  struct Case {
    double lambda;
    std::int64_t rectWidth;
    std::uint8_t expected;
  };
  // White front at 256(1 - l), then black back at 256 l: l = 0.5 gives 127 then
  // 63; l = 0.3 gives alphas 179 and 76: 178, then 125. A rectangle without
  // width cross-fades as well.
  for (const Case& c : {Case{0.5, -1, 63}, Case{0.3, -1, 125}, Case{0.5, 0, 63}}) {
    clearBuffer();
    setFront(solidCinema(16, 8, {{255, 255, 255}}));
    setBack(solidCinema(8, 4, {{0, 0, 0}}));
    video.DrawCinemaTransit(c.lambda, {8, 4}, c.rectWidth);
    EXPECT_EQ(blue(3, 3), c.expected) << c.lambda;
  }
}

TEST_F(CinemaDraw, TransitWithoutBackDrawsTheFrontAloneWithoutFrontNothing) {
  setFront(solidCinema(16, 8, {{200, 0, 0}}));
  video.DrawCinemaTransit(0.5, {8, 4}, 4);
  EXPECT_EQ(blue(0, 0), 200);
  clearBuffer();
  setFront(nullptr);
  setBack(solidCinema(16, 8, {{200, 0, 0}}));
  video.DrawCinemaTransit(0.5, {8, 4}, 4);
  for (std::uint8_t b : video.Pixels()) ASSERT_EQ(b, 0);
}

TEST_F(CinemaDraw, ZoomStartsWithTheBackOverThePortalRectangle) {
  // Both 16 x 8 in a 16 x 8 window; the rectangle of width 4 centred at (12, 4)
  // holds the back at 4 x 2 from column 10, row 3, at lambda 0 with alpha 0:
  // the front alone shows. Near lambda 1 the back covers the window.
  setFront(solidCinema(16, 8, {{100, 0, 0}}));
  setBack(solidCinema(16, 8, {{200, 0, 0}}));
  video.DrawCinemaTransit(0, {12, 4}, 4);
  EXPECT_EQ(blue(0, 0), 100);
  EXPECT_EQ(blue(11, 3), 100);
  clearBuffer();
  video.DrawCinemaTransit(1, {12, 4}, 4);
  EXPECT_EQ(blue(0, 0), 200);
  EXPECT_EQ(blue(15, 7), 200);
}

TEST_F(CinemaDraw, ZoomDrawsTheBackOverTheFront) {
  // Both 16 x 8 in a 16 x 8 window, rectangle 4 wide at (12, 4), lambda 0.5:
  // k = 0.25, z = 4; the front is 40 x 20 from (-20, -6) covering the window,
  // the back 10 x 5 from column 5, row 2, both at alpha 128. White front then
  // black back: 127 where only the front lies, (127 * 128) >> 8 = 63 where
  // the back covers it (the other order would give 127 there as well).
  setFront(solidCinema(16, 8, {{255, 255, 255}}));
  setBack(solidCinema(16, 8, {{0, 0, 0}}));
  video.DrawCinemaTransit(0.5, {12, 4}, 4);
  for (std::int64_t y = 0; y < 8; ++y)
    for (std::int64_t x = 0; x < 16; ++x) {
      const bool underBack = x >= 5 && x < 15 && y >= 2 && y < 7;
      ASSERT_EQ(blue(x, y), underBack ? 63 : 127) << x << "," << y;
    }
}

TEST_F(CinemaDraw, FlipFreesTheOldFrontAndShowsTheBack) {
  auto oldFront = solidCinema(2, 2, {{1, 1, 1}});
  const std::weak_ptr<Animage> watch = oldFront;
  setFront(std::move(oldFront));
  const auto back = solidCinema(2, 2, {{2, 2, 2}});
  setBack(back);
  video.FlipCinemas();
  EXPECT_EQ(pair.front(), back);
  EXPECT_FALSE(pair.slot(1 - pair.thisSlot()));
  TestSeam::FinishDisposals(video);
  EXPECT_TRUE(watch.expired());
}

TEST_F(CinemaDraw, SyncStepsReadyCinemasInBothSlots) {
  TestSeam::Framerate(video) = 1000;
  auto front = solidCinema(2, 2, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  auto back = solidCinema(2, 2, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  auto waiting = solidCinema(2, 2, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  for (auto* c : {&front, &back, &waiting}) (*c)->Run(1, 0, -1);
  waiting->ready = false;
  setFront(front);
  setBack(back);
  video.Sync(500);  // half a cycle of 3 frames: frame 1
  EXPECT_EQ(front->curr, 1);
  EXPECT_EQ(back->curr, 1);
  setBack(waiting);
  video.Sync(1000);
  EXPECT_EQ(waiting->curr, 0);
}

TEST_F(CinemaDraw, CleanEmptiesBothSlotsKeepingTheFrontIndex) {
  setFront(solidCinema(2, 2, {{1, 1, 1}}));
  video.FlipCinemas();
  setFront(solidCinema(2, 2, {{1, 1, 1}}));
  setBack(solidCinema(2, 2, {{1, 1, 1}}));
  video.Clean();
  EXPECT_EQ(pair.thisSlot(), 1);
  EXPECT_FALSE(pair.slot(0));
  EXPECT_FALSE(pair.slot(1));
}

TEST_F(CinemaDraw, BusyPairDropsTheRequestUnsignalled) {
  const std::string path = ClipFixtures::Get().path("count.mp4");
  auto [sem1, wait1] = low::MakeOneShot<bool>();
  auto [sem2, wait2] = low::MakeOneShot<bool>();
  ASSERT_TRUE(video.LoadRunCinemaAsync(path, sem1));
  EXPECT_FALSE(video.LoadRunCinemaAsync(path, sem2));
  EXPECT_TRUE(wait1.Wait());
  EXPECT_FALSE(wait2.Poll());
  video.FlipCinemas();
  ASSERT_TRUE(pair.front());
  EXPECT_EQ(pair.front()->frames.size(), 5u);
  EXPECT_FALSE(wait2.Poll());
}

TEST_F(CinemaDraw, CleanAndDropDuringLongLoadsEndQuickly) {
  // As when the viewer quits while a transit is loading.
  const std::string path = ClipFixtures::Get().path("cancel.mp4");
  for (const bool drop : {false, true}) {
    auto [sem, wait] = low::MakeOneShot<bool>();
    ASSERT_TRUE(video.LoadRunCinemaAsync(path, sem));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (drop)
      video.Drop();
    else
      video.Clean();
    // The clip takes far longer to decode than this: an empty slot shows the load was cut short.
    EXPECT_EQ(wait.Poll(), true);
    EXPECT_FALSE(pair.busy());
    EXPECT_FALSE(pair.back());
  }
}

// A named pipe where a clip should be: the load fails at once and signals, so
// ending the play while it "loads" does not wait for a writer that never comes.
TEST_F(CinemaDraw, CleanDuringALoadFromANamedPipeReturnsAtOnce) {
  const std::string path = ClipFixtures::Get().path("pipe.mp4");
  auto [sem, wait] = low::MakeOneShot<bool>();
  ASSERT_TRUE(video.LoadRunCinemaAsync(path, sem));
  auto cleaning = std::async(std::launch::async, [&] { video.Clean(); });
  if (cleaning.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    while (cleaning.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      ClipFixtures::releasePipe(path);
    FAIL() << "Clean waited for the loader blocked on the pipe";
  }
  EXPECT_EQ(wait.Poll(), true);
  EXPECT_FALSE(pair.busy());
  EXPECT_FALSE(pair.back());
}

}  // namespace
}  // namespace core::video
