#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/low/error.hpp"
#include "core/low/threads.hpp"

namespace core::video {

// A standing set of workers, started once, that runs one task index per worker
// and waits for all of them. Starting threads per call would cost more than a
// whole scaled draw; waking parked workers costs a fraction of it.
//
// The calling thread counts as worker 0, so a pool of n workers owns n - 1
// threads. Idle threads spin briefly before they sleep, so draws that follow
// each other closely find them awake.
class WorkerPool {
 public:
  // Starts max(workers, 1) - 1 threads through `spawn`. Errors: the
  // system's reason when one cannot start; those started are stopped and
  // joined first.
  static low::Result<std::unique_ptr<WorkerPool>> Start(std::int64_t workers,
                                                        const low::Spawn& spawn = low::StartThread);
  // Stops and joins every thread.
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The number of workers, the caller included: at least 1.
  std::int64_t size() const { return size_; }

  // Calls task(p) once for every p from 0 to size() - 1, each on its own
  // worker (p = 0 on the calling thread), and returns only after every call
  // has returned. The task must not throw. Calls from several threads are
  // served one after the other.
  template <class Task>
  void run(Task&& task) {
    using Plain = std::remove_reference_t<Task>;
    runErased(
        [](void* context, std::int64_t index) { (*static_cast<Plain*>(context))(index); },
        const_cast<void*>(static_cast<const void*>(&task)));
  }

 private:
  using TaskFn = void (*)(void* context, std::int64_t index);

  explicit WorkerPool(std::int64_t workers) : size_(workers < 1 ? 1 : workers) {}

  void runErased(TaskFn fn, void* context);
  void workerLoop(std::int64_t index);

  std::int64_t size_;
  // One run at a time: the job fields below belong to the run holding it.
  std::mutex runLock_;
  // The current job; written before `generation_` is raised, read by the
  // workers only after they see the raise.
  TaskFn jobFn_ = nullptr;
  void* jobContext_ = nullptr;
  // Raised once per run (and once more to stop); workers wait for it to change.
  alignas(64) std::atomic<std::uint32_t> generation_{0};
  // Threads that have not finished the current job yet.
  alignas(64) std::atomic<std::uint32_t> pending_{0};
  std::atomic<bool> stopping_{false};
  std::vector<std::jthread> threads_;
};

}  // namespace core::video
