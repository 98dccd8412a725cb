#include "core/audio/loaders.hpp"

#include <system_error>

#include <SDL.h>

namespace core::audio {

Loaders::~Loaders() { CancelAll(); }

void Loaders::Start(Work work) {
  joinFinished();
  Loader& loader = loaders_.emplace_back();
  try {
    loader.thread = std::thread([&loader, &cancel = cancel_, work] {
      work(cancel);
      // SDL keeps an error text per thread; a thread it did not make must free it.
      SDL_TLSCleanup();
      loader.finished.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    // Without a thread the load still happens and signals, only not in the background
    // (and the caller's thread keeps its own SDL state).
    loaders_.pop_back();
    work(cancel_);
  }
}

void Loaders::CancelAll() {
  cancel_.store(true, std::memory_order_relaxed);
  for (Loader& loader : loaders_) loader.thread.join();
  loaders_.clear();
  cancel_.store(false, std::memory_order_relaxed);
}

void Loaders::joinFinished() {
  // Joining a finished loader returns at once; it frees the thread's resources.
  loaders_.remove_if([](Loader& loader) {
    if (!loader.finished.load(std::memory_order_acquire)) return false;
    loader.thread.join();
    return true;
  });
}

}  // namespace core::audio
