#include "core/video/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/failing_spawn.hpp"

namespace core::video {
namespace {

TEST(WorkerPool, SizeIsAtLeastOne) {
  EXPECT_EQ(WorkerPool::Start(0).value()->size(), 1);
  EXPECT_EQ(WorkerPool::Start(-3).value()->size(), 1);
  EXPECT_EQ(WorkerPool::Start(5).value()->size(), 5);
}

// Every index runs once, each on its own thread, the caller taking index 0,
// and run returns only after the slowest task is done.
TEST(WorkerPool, RunsEachIndexOnItsOwnThreadAndWaitsForAll) {
  for (std::int64_t workers : {1, 2, 8}) {
    const auto pool = WorkerPool::Start(workers).value();
    std::vector<int> calls(static_cast<std::size_t>(workers), 0);
    std::vector<std::thread::id> ids(static_cast<std::size_t>(workers));
    pool->run([&](std::int64_t p) {
      // Later indices finish later: run must still wait for them.
      std::this_thread::sleep_for(std::chrono::milliseconds(2 * p));
      ++calls[static_cast<std::size_t>(p)];
      ids[static_cast<std::size_t>(p)] = std::this_thread::get_id();
    });
    for (int c : calls) EXPECT_EQ(c, 1);
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    EXPECT_EQ(std::set<std::thread::id>(ids.begin(), ids.end()).size(),
              static_cast<std::size_t>(workers));
  }
}

// Many runs back to back and after the workers fell asleep: none is lost or
// run twice, and writes of one run are seen by the next.
TEST(WorkerPool, RunsBackToBackAndAfterIdle) {
  const auto pool = WorkerPool::Start(6).value();
  std::vector<std::int64_t> slots(6, 0);
  for (int round = 1; round <= 300; ++round) {
    pool->run([&](std::int64_t p) { slots[static_cast<std::size_t>(p)] += p + 1; });
    if (round % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (std::int64_t p = 0; p < 6; ++p) EXPECT_EQ(slots[static_cast<std::size_t>(p)], 300 * (p + 1));
}

// Two threads sharing one pool are served one run at a time.
TEST(WorkerPool, ConcurrentCallersAreSerialised) {
  const auto pool = WorkerPool::Start(4).value();
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  auto caller = [&] {
    for (int i = 0; i < 200; ++i) {
      pool->run([&](std::int64_t p) {
        if (p == 0) {
          if (inside.fetch_add(1) != 0) overlapped = true;
          std::this_thread::yield();
          inside.fetch_sub(1);
        }
      });
    }
  };
  std::thread other(caller);
  caller();
  other.join();
  EXPECT_FALSE(overlapped);
}

// Whichever thread cannot start, the pool fails with the system's reason, and
// the threads started before it are stopped and joined.
TEST(WorkerPool, ThreadThatCannotStartFailsThePoolAndJoinsTheOthers) {
  for (int failAt : {0, 1, 3}) {
    const testing_support::FailingSpawn spawn{failAt};
    auto pool = WorkerPool::Start(5, spawn);
    ASSERT_FALSE(pool);
    EXPECT_EQ(pool.error().text, "Resource temporarily unavailable");
    EXPECT_EQ(*spawn.calls, failAt + 1);
    EXPECT_EQ(*spawn.running, 0) << "a worker started before the failure still runs";
  }
}

}  // namespace
}  // namespace core::video
