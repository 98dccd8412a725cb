#include "core/video/animage_pair.hpp"

#include <utility>

namespace core::video {

int AnimagePair::thisSlot() const {
  std::lock_guard lock(slotsMutex_);
  return this_;
}

std::shared_ptr<Animage> AnimagePair::slot(int i) const {
  if (i != 0 && i != 1) return nullptr;
  std::lock_guard lock(slotsMutex_);
  return animages_[i];
}

std::shared_ptr<Animage> AnimagePair::readySlot(int i) const {
  auto cinema = slot(i);
  if (!cinema || !cinema->ready.load(std::memory_order_acquire)) return nullptr;
  return cinema;
}

std::shared_ptr<Animage> AnimagePair::put(int i, std::shared_ptr<Animage> cinema) {
  if (i != 0 && i != 1) return cinema;
  std::lock_guard lock(slotsMutex_);
  return std::exchange(animages_[i], std::move(cinema));
}

std::array<std::shared_ptr<Animage>, 2> AnimagePair::cleanBoth() { return {clean(0), clean(1)}; }

std::shared_ptr<Animage> AnimagePair::flip() {
  if (!tryLock()) return nullptr;
  std::shared_ptr<Animage> released;
  {
    std::lock_guard lock(slotsMutex_);
    released = std::exchange(animages_[this_], nullptr);
    this_ = 1 - this_;
  }
  unlock();
  return released;
}

}  // namespace core::video
