#include <gtest/gtest.h>

#include <chrono>

#include "clip_fixtures.hpp"
#include "core/video/animage_pair.hpp"
#include "core/video/cinema_loader.hpp"

namespace core::video {
namespace {

// A pair with its loader threads and disposer, as the video part holds them.
struct PairFixture : ::testing::Test {
  std::unique_ptr<low::TaskThread> disposer = low::TaskThread::Start().value();
  AnimagePair pair;
  low::Loaders loaders;  // declared last: its threads end before the rest goes

  // Starts a load of fixture clip `name` the way a request does; returns the receiving end.
  low::CompletionWait load(const std::string& name) {
    auto [sem, wait] = low::MakeOneShot<bool>();
    const std::string path = ClipFixtures::Get().path(name);
    EXPECT_TRUE(loaders.Start(pair.busyFlag(), sem, [this, path](std::stop_token cancel) {
      loadRunAnimageFromVideo(pair, path, -1, cancel, disposer.get());
    }));
    return wait;
  }
};

TEST_F(PairFixture, LoadFillsTheBackSlotRunningThenFlipShowsIt) {
  auto wait = load("count.mp4");
  // The main thread keeps stepping and reading the slots meanwhile.
  while (!wait.Poll()) {
    for (int i = 0; i < 2; ++i)
      if (auto cinema = pair.readySlot(i)) cinema->sync(1000);
  }
  EXPECT_FALSE(pair.busy());
  EXPECT_FALSE(pair.front());
  const auto back = pair.back();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frames.size(), 5u);
  EXPECT_EQ(back->W0(), 64);
  EXPECT_EQ(back->H0(), 36);
  EXPECT_DOUBLE_EQ(back->rate, 5.0);
  EXPECT_EQ(back->start, 0);
  EXPECT_EQ(back->repeats, -1);

  Dispose(disposer.get(), pair.flip());
  EXPECT_EQ(pair.thisSlot(), 1);
  EXPECT_EQ(pair.front(), back);
  EXPECT_FALSE(pair.slot(0));
  // The next load goes into the slot the flip emptied.
  load("nocount.mkv").Wait();
  EXPECT_EQ(pair.front(), back);
  ASSERT_TRUE(pair.back());
  EXPECT_DOUBLE_EQ(pair.back()->rate, 5.0);
}

TEST_F(PairFixture, FailedLoadEmptiesTheBackAndStillSignals) {
  load("count.mp4").Wait();
  Dispose(disposer.get(), pair.flip());
  const auto shown = pair.front();
  ASSERT_TRUE(shown);
  for (const char* name : {"missing.mp4", "audio.wav", "truncated.mp4", "resized.ts"}) {
    SCOPED_TRACE(name);
    // A cinema already in the back slot is replaced by the failed one, then emptied.
    load("count.mp4").Wait();
    ASSERT_TRUE(pair.back());
    EXPECT_TRUE(load(name).Wait());
    EXPECT_FALSE(pair.busy());
    EXPECT_FALSE(pair.slot(1 - pair.thisSlot()));
  }
  EXPECT_EQ(pair.front(), shown);
  // A flip after a failed load releases what was shown and leaves both slots
  // empty; a second changes nothing visible.
  EXPECT_EQ(pair.flip(), shown);
  EXPECT_FALSE(pair.slot(0));
  EXPECT_FALSE(pair.slot(1));
  EXPECT_FALSE(pair.flip());
  EXPECT_FALSE(pair.front());
  EXPECT_FALSE(pair.back());
}

TEST_F(PairFixture, BusyPairRefusesSecondHolderAndSkipsFlips) {
  load("count.mp4").Wait();
  Dispose(disposer.get(), pair.flip());
  auto wait = load("cancel.mp4");
  EXPECT_FALSE(pair.tryLock());
  const auto front = pair.front();
  EXPECT_FALSE(pair.flip());
  EXPECT_EQ(pair.front(), front);
  EXPECT_EQ(pair.thisSlot(), 1);
  wait.Wait();
}

TEST_F(PairFixture, CancelEndsALongLoadQuicklyWithItsSignal) {
  auto wait = load("cancel.mp4");
  loaders.CancelAll();
  // An empty back slot shows the decode was cut short rather than waited for.
  EXPECT_EQ(loaders.count(), 0u);
  EXPECT_EQ(wait.Poll(), true);
  EXPECT_FALSE(pair.busy());
  EXPECT_FALSE(pair.back());
}

}  // namespace
}  // namespace core::video
