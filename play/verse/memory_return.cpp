#include "play/verse/memory_return.hpp"

#include <malloc.h>

#include <system_error>

namespace play::verse {

MemoryReturn::MemoryReturn() {
  try {
    thread_ = std::jthread([this](std::stop_token stop) { work(std::move(stop)); });
  } catch (const std::system_error&) {
    // Memory is then returned between plays only.
  }
}

void MemoryReturn::Request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void MemoryReturn::work(std::stop_token stop) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // A request left when the visit ends is dropped: the play loop returns memory between plays.
      if (!wake_.wait(lock, stop, [this] { return requested_; }) || stop.stop_requested()) return;
      requested_ = false;
    }
    ::malloc_trim(0);
  }
}

}  // namespace play::verse
