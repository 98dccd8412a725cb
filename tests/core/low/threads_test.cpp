#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/low/oneshot.hpp"
#include "core/low/threads.hpp"

namespace low = core::low;

namespace {

// Returns once every task posted to `tasks` so far has run.
void finish(low::TaskThread& tasks) {
  auto [sent, done] = low::MakeOneShot<bool>();
  tasks.Post([sent] { sent.Send(true); });
  done.Wait();
}

// Tasks run in order on the thread's own thread, and each is destroyed there,
// with what it holds, before the next one runs.
TEST(TaskThread, RunsTasksInOrderOnItsOwnThreadFreeingEachBeforeTheNext) {
  auto tasks = low::TaskThread::Start().value();
  auto held = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = held;
  std::vector<int> order;
  std::vector<std::thread::id> ids;
  bool freedBeforeNext = false;
  tasks->Post([&, held = std::move(held)] {
    order.push_back(1);
    ids.push_back(std::this_thread::get_id());
  });
  tasks->Post([&] {
    freedBeforeNext = watch.expired();
    order.push_back(2);
    ids.push_back(std::this_thread::get_id());
  });
  finish(*tasks);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(freedBeforeNext);
  for (const auto& id : ids) EXPECT_NE(id, std::this_thread::get_id());
}

// Going away while tasks are queued neither hangs nor keeps what they hold.
TEST(TaskThread, GoingAwayFreesWhatIsQueued) {
  std::vector<std::weak_ptr<int>> watches;
  {
    auto tasks = low::TaskThread::Start().value();
    tasks->Post([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    for (int i = 0; i < 3; ++i) {
      auto item = std::make_shared<int>(i);
      watches.push_back(item);
      tasks->Post([item = std::move(item)] {});
    }
  }
  for (const auto& watch : watches) EXPECT_TRUE(watch.expired());
}

// No thread, or no memory for one: an error with the system's reason.
TEST(TaskThread, ThreadThatCannotStartIsAnErrorWithTheSystemsReason) {
  const std::pair<std::function<void()>, std::string> failures[] = {
      {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
       "Resource temporarily unavailable"},
      {[] { throw std::bad_alloc(); }, "Cannot allocate memory"},
  };
  for (const auto& [fail, reason] : failures) {
    auto tasks = low::TaskThread::Start([&fail](low::ThreadBody) -> std::jthread {
      fail();
      return {};
    });
    ASSERT_FALSE(tasks);
    EXPECT_EQ(tasks.error().text, reason);
  }
}

}  // namespace
