#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <thread>

namespace core::audio {

// The background loaders of the sound part, owned so that none outlives what
// it works on. Used from the main thread only; the loaders see just the cancel flag.
class Loaders {
 public:
  // Work of one loader; it should give up early once `cancel` is set.
  using Work = std::function<void(const std::atomic<bool>& cancel)>;

  Loaders() = default;
  Loaders(const Loaders&) = delete;
  Loaders& operator=(const Loaders&) = delete;
  // Cancels and joins the loaders still running.
  ~Loaders();

  // Runs `work` on a thread of its own. Joins the loaders that have finished
  // meanwhile. If no thread can be made, `work` runs here before Start returns.
  void Start(Work work);
  // Asks every running loader to give up, then joins them all. New loaders
  // started afterwards run normally.
  void CancelAll();

 private:
  struct Loader {
    std::thread thread;
    std::atomic<bool> finished{false};  // set by the loader as its last step
  };
  void joinFinished();

  std::list<Loader> loaders_;
  std::atomic<bool> cancel_{false};  // read by the loaders, set by CancelAll
};

}  // namespace core::audio
