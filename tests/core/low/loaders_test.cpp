/*
 * Tests Loaders, which runs a work function on a thread of its own for each request that can take
 * a BusyFlag, and signals a one-shot sender when the work ends. The order shown is: take the flag,
 * spawn, run the work with a stop token, free the flag, then send true. Start returns false when
 * the flag is already held or the thread cannot be created, and then the work does not run and
 * nothing is sent. CancelAll and destruction stop and join running loaders, and loaders that have
 * finished are joined at the next Start. A spawn function passed to the constructor lets the tests
 * make thread creation fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/low/loaders.hpp"

namespace low = core::low;

namespace {

// Blocks a loader until a stop is requested.
void waitForStop(std::stop_token cancel) {
  // The predicate never becomes true, so the wait ends only when the stop token is requested.
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock lock(mutex);
  never.wait(lock, cancel, [] { return false; });
}

TEST(Loaders, WorkRunsOnItsOwnThreadHoldingTheFlagThenFreesItAndSignals) {
  low::Loaders loaders;
  low::BusyFlag busy;
  // sem is the sender handed to the loader, and done is the receiver the test checks.
  auto [sem, done] = low::MakeOneShot<bool>();
  std::thread::id worker;
  bool heldDuringWork = false;
  ASSERT_TRUE(loaders.Start(busy, sem, [&](std::stop_token) {
    worker = std::this_thread::get_id();
    heldDuringWork = busy.busy();
  }));
  EXPECT_TRUE(done.Wait());
  // The signal comes after the release: whoever receives it finds the flag free.
  EXPECT_FALSE(busy.busy());
  EXPECT_TRUE(heldDuringWork);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(Loaders, TakenFlagDropsTheRequestWithoutWorkOrSignal) {
  low::Loaders loaders;
  low::BusyFlag busy;
  ASSERT_TRUE(busy.tryTake());
  auto [sem, done] = low::MakeOneShot<bool>();
  std::atomic<bool> ran = false;
  // The flag is already held, so Start refuses the request.
  EXPECT_FALSE(loaders.Start(busy, sem, [&](std::stop_token) { ran = true; }));
  // Joins anything that might have started, so the checks that follow cannot race a stray thread.
  loaders.CancelAll();
  EXPECT_FALSE(ran);
  EXPECT_EQ(done.Poll(), std::nullopt);
  EXPECT_TRUE(busy.busy()) << "the flag still belongs to its holder";
}

// No thread, or no memory to record one: the request reports that it did not
// start, leaves the flag free, sends nothing and never runs the work here instead.
TEST(Loaders, LoaderThatCannotStartFreesTheFlagAndSendsNothing) {
  const std::function<void()> failures[] = {
      [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
      [] { throw std::bad_alloc(); },
  };
  for (const auto& fail : failures) {
    int spawns = 0;
    // Fails only on the first spawn, so the second request in the loop gets a real thread.
    low::Loaders loaders([&](std::function<void(std::stop_token)> body) {
      if (spawns++ == 0) fail();
      return std::jthread(std::move(body));
    });
    low::BusyFlag busy;
    auto [sem, done] = low::MakeOneShot<bool>();
    bool ran = false;
    EXPECT_FALSE(loaders.Start(busy, sem, [&](std::stop_token) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(done.Poll(), std::nullopt);
    // A loader that never started is not kept.
    EXPECT_EQ(loaders.count(), 0u);

    // The next request is served.
    auto [again, doneAgain] = low::MakeOneShot<bool>();
    ASSERT_TRUE(loaders.Start(busy, again, [&](std::stop_token) { ran = true; }));
    EXPECT_TRUE(doneAgain.Wait());
    EXPECT_TRUE(ran);
  }
}

TEST(Loaders, ThrowingWorkStillFreesTheFlagAndSignals) {
  low::Loaders loaders;
  low::BusyFlag busy;
  auto [sem, done] = low::MakeOneShot<bool>();
  // The exception does not skip the release or the signal.
  ASSERT_TRUE(loaders.Start(busy, sem, [](std::stop_token) { throw std::runtime_error("out of luck"); }));
  EXPECT_TRUE(done.Wait());
  EXPECT_FALSE(busy.busy());
}

TEST(Loaders, CancelAllStopsAndJoinsEveryLoaderAndLaterOnesRun) {
  low::Loaders loaders;
  low::BusyFlag first, second;
  auto [sem1, done1] = low::MakeOneShot<bool>();
  auto [sem2, done2] = low::MakeOneShot<bool>();
  ASSERT_TRUE(loaders.Start(first, sem1, waitForStop));
  ASSERT_TRUE(loaders.Start(second, sem2, waitForStop));
  // Returns only after both waitForStop calls have ended, so Poll can check without waiting.
  loaders.CancelAll();
  EXPECT_EQ(loaders.count(), 0u);
  EXPECT_EQ(done1.Poll(), std::optional<bool>(true));
  EXPECT_EQ(done2.Poll(), std::optional<bool>(true));
  EXPECT_FALSE(first.busy());
  EXPECT_FALSE(second.busy());

  auto [sem3, done3] = low::MakeOneShot<bool>();
  bool stopped = true;
  // A loader started after CancelAll gets a fresh stop token that is not already requested.
  ASSERT_TRUE(loaders.Start(first, sem3, [&](std::stop_token cancel) { stopped = cancel.stop_requested(); }));
  EXPECT_TRUE(done3.Wait());
  EXPECT_FALSE(stopped);
}

TEST(Loaders, LoadersThatHaveSignalledAreJoinedAtTheNextStart) {
  low::Loaders loaders;
  low::BusyFlag busy;
  for (int i = 0; i < 5; ++i) {
    auto [sem, done] = low::MakeOneShot<bool>();
    ASSERT_TRUE(loaders.Start(busy, sem, [](std::stop_token) {}));
    // The previous loader has already signalled, so this Start joins it and only the new one
    // remains.
    EXPECT_EQ(loaders.count(), 1u) << "only the loader just started is kept";
    done.Wait();
  }
}

TEST(Loaders, DestroyingTheTrackerStopsAndJoinsItsLoaders) {
  low::BusyFlag busy;
  auto [sem, done] = low::MakeOneShot<bool>();
  {
    low::Loaders loaders;
    ASSERT_TRUE(loaders.Start(busy, sem, waitForStop));
  }
  // The destructor joined the loader, so its signal is already there to poll.
  EXPECT_EQ(done.Poll(), std::optional<bool>(true));
  EXPECT_FALSE(busy.busy());
}

}  // namespace
