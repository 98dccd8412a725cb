#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/low/oneshot.hpp"
#include "core/low/threads.hpp"

namespace core::low {

// The busy flag of a two-slot pair: one holder at a time, taken with one
// test-and-set that never waits. Taking it acquires and clearing it releases,
// so whoever takes it sees the slots as the last holder left them.
class BusyFlag {
 public:
  // True when the caller now holds the flag; false when someone else does.
  bool tryTake() { return !flag_.test_and_set(std::memory_order_acquire); }
  // Only the holder calls this.
  void release() { flag_.clear(std::memory_order_release); }
  bool busy() const { return flag_.test(std::memory_order_acquire); }

 private:
  std::atomic_flag flag_;
};

// The background loaders of a pair owner, each on a thread of its own that the
// tracker owns and joins: none outlives what it works on, and no load ever runs
// on the caller's thread. Used from one thread only (the main thread).
class Loaders {
 public:
  // A loader's work; it should give up early once a stop is requested.
  using Work = std::function<void(std::stop_token cancel)>;
  // `spawn` defaults to starting a std::jthread; tests pass one that fails.
  explicit Loaders(Spawn spawn = {});
  Loaders(const Loaders&) = delete;
  Loaders& operator=(const Loaders&) = delete;
  // Stops and joins the loaders still running.
  ~Loaders();

  // Takes `busy` and runs `work` on a new thread; when it returns (or throws),
  // the thread clears `busy` and then sends true on `sem`, exactly once.
  // Returns true then. Returns false and does nothing else when `busy` is
  // already taken. Returns false when no thread can be started (no thread or
  // no memory to record it): `busy` is free again, nothing is sent and `work`
  // never runs. Joins the loaders that have finished meanwhile.
  bool Start(BusyFlag& busy, Completion sem, Work work);
  // Asks every loader to stop, then joins them all; each still clears its
  // flag and signals. Loaders started afterwards run normally.
  void CancelAll();
  // Loaders not joined yet.
  std::size_t count() const { return loaders_.size(); }

 private:
  struct Loader {
    std::shared_ptr<std::atomic<bool>> finished;  // set by the loader just before it signals
    std::jthread thread;
  };
  void reap();

  Spawn spawn_;
  std::vector<Loader> loaders_;
};

}  // namespace core::low
