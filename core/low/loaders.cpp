#include "core/low/loaders.hpp"

#include <new>
#include <system_error>
#include <utility>

namespace core::low {

Loaders::Loaders(Spawn spawn) : spawn_(spawn ? std::move(spawn) : Spawn(StartThread)) {}

Loaders::~Loaders() { CancelAll(); }

bool Loaders::Start(BusyFlag& busy, Completion sem, Work work) {
  reap();
  if (!busy.tryTake()) return false;
  try {
    // Room first: once the thread runs, recording it must not fail.
    loaders_.reserve(loaders_.size() + 1);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto body = [&busy, sem = std::move(sem), work = std::move(work), finished](std::stop_token cancel) {
      try {
        work(cancel);
      } catch (...) {
        // A thread must not end by an exception: the flag and the signal follow in any case.
      }
      busy.release();
      // Marked before the signal, so a start made after the signal has arrived
      // joins this thread instead of keeping it.
      finished->store(true, std::memory_order_release);
      // After the release: the receiver may use the pair once it has the signal.
      sem.Send(true);
    };
    std::jthread thread = spawn_(std::move(body));
    loaders_.push_back(Loader{std::move(finished), std::move(thread)});
  } catch (const std::system_error&) {
    busy.release();
    return false;
  } catch (const std::bad_alloc&) {
    busy.release();
    return false;
  }
  return true;
}

void Loaders::CancelAll() {
  for (auto& loader : loaders_) loader.thread.request_stop();
  // Destroying a jthread joins it.
  loaders_.clear();
}

void Loaders::reap() {
  std::erase_if(loaders_, [](const Loader& loader) { return loader.finished->load(std::memory_order_acquire); });
}

}  // namespace core::low
