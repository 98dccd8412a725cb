/*
 * Hands out a slot's cinema only once its ready flag, read with acquire, is true.
 */
#include "core/video/animage_pair.hpp"

namespace core::video {

std::shared_ptr<Animage> AnimagePair::readySlot(int i) const {
  auto cinema = slot(i);
  if (!cinema || !cinema->ready.load(std::memory_order_acquire)) return nullptr;
  return cinema;
}

}  // namespace core::video
