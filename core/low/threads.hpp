#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/low/error.hpp"

namespace core::low {

// What a thread runs; it should return soon once a stop is requested.
using ThreadBody = std::function<void(std::stop_token stop)>;
// Makes the thread that runs `body`; throws std::system_error or
// std::bad_alloc, as std::jthread does, when it cannot. Owners of threads take
// one so that tests can fail a start.
using Spawn = std::function<std::jthread(ThreadBody body)>;

// The plain Spawn: a new std::jthread.
std::jthread StartThread(ThreadBody body);

// The thread that spawn(body) makes. Errors: the system's reason when no
// thread could start.
Result<std::jthread> TryStart(const Spawn& spawn, ThreadBody body);

// One thread of its own that runs posted tasks one after the other, in the
// order they came, so that whoever posts never waits for them: freeing large
// blocks, giving memory back to the system. A task is destroyed on that
// thread right after it ran, so what it holds is freed there too, before the
// next task starts.
class TaskThread {
 public:
  using Task = std::move_only_function<void()>;

  // Starts the thread. Errors: the system's reason.
  static Result<std::unique_ptr<TaskThread>> Start(const Spawn& spawn = StartThread);
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;
  // Waits for the task under way; the tasks still queued are destroyed
  // without running. Then joins the thread.
  ~TaskThread() = default;

  // Queues `task` and returns at once. Tasks must not throw. Any thread may post.
  void Post(Task task);

 private:
  TaskThread() = default;
  void work(std::stop_token stop);

  std::mutex mutex_;  // guards queued_
  std::condition_variable_any posted_;
  std::vector<Task> queued_;
  std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace core::low
