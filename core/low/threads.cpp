/*
 * Starts threads through an injectable Spawn and turns start failures into error results. It also
 * runs TaskThread's queue: Post appends under the mutex and wakes the worker, which swaps the
 * whole queue out and runs that batch unlocked, so posting never waits for a running task.
 */
#include "core/low/threads.hpp"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace core::low {

std::jthread StartThread(ThreadBody body) { return std::jthread(std::move(body)); }

Result<std::jthread> TryStart(const Spawn& spawn, ThreadBody body) {
  try {
    return spawn(std::move(body));
  } catch (const std::system_error& error) {
    return fail(error.code().message());
  } catch (const std::bad_alloc&) {
    return fail(std::strerror(ENOMEM));
  }
}

Result<std::unique_ptr<TaskThread>> TaskThread::Start(const Spawn& spawn) {
  std::unique_ptr<TaskThread> tasks(new TaskThread());
  auto started = TryStart(spawn, [raw = tasks.get()](std::stop_token stop) { raw->work(std::move(stop)); });
  if (!started) return std::unexpected(std::move(started.error()));
  tasks->thread_ = std::move(*started);
  return tasks;
}

void TaskThread::Post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(task));
  }
  posted_.notify_one();
}

void TaskThread::work(std::stop_token stop) {
  std::vector<Task> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Returns false only once a stop is requested with nothing queued. A stop with tasks queued
      // still swaps them in, and the inner loop then drops them unrun.
      if (!posted_.wait(lock, stop, [this] { return !queued_.empty(); })) break;
      batch.swap(queued_);
    }
    for (Task& task : batch) {
      if (stop.stop_requested()) break;
      task();
      task = nullptr;
    }
    batch.clear();
  }
  // What is still queued is dropped here, on this thread, as a run task would be.
  std::lock_guard lock(mutex_);
  queued_.clear();
}

}  // namespace core::low
