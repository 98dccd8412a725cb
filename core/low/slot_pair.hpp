#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "core/low/loaders.hpp"

namespace core::low {

// Two slots of content: a front slot in use now and a back slot that a
// background loader fills, with a busy flag that one holder at a time takes
// (a loader for its whole load, a flip or a change of the slots' content for
// its work). Slots hold shared references: content taken out of its slot
// lives on until its last user drops it. The slots and the front index sit
// behind a lock of their own, so that the main thread may read them while a
// loader holds the busy flag.
template <class Content>
class SlotPair {
 public:
  using Ref = std::shared_ptr<Content>;

  // Takes the busy flag when it is free: true when the caller now holds it.
  bool tryLock() { return lock_.tryTake(); }
  // Clears the busy flag; only its holder calls this.
  void unlock() { lock_.release(); }
  bool busy() const { return lock_.busy(); }
  // The busy flag itself, for the loader tracker that takes it for a load.
  BusyFlag& busyFlag() { return lock_; }

  // Index of the front slot; the back slot is 1 - thisSlot().
  int thisSlot() const {
    std::lock_guard lock(slotsMutex_);
    return this_;
  }
  // The content of slot i (0 or 1); nothing for other indices.
  Ref slot(int i) const {
    if (i != 0 && i != 1) return nullptr;
    std::lock_guard lock(slotsMutex_);
    return slots_[i];
  }
  // Puts `content` into slot i (0 or 1) and returns what was there; other
  // indices change nothing and give `content` back.
  Ref put(int i, Ref content) {
    if (i != 0 && i != 1) return content;
    std::lock_guard lock(slotsMutex_);
    return std::exchange(slots_[i], std::move(content));
  }
  // Empties slot i (0 or 1; other indices do nothing) and returns its content.
  Ref clean(int i) { return put(i, nullptr); }
  // Empties slot 0, then slot 1; the front index stays.
  std::array<Ref, 2> cleanBoth() { return {clean(0), clean(1)}; }
  // Releases the front and makes the back the front; skipped while the pair
  // is busy. Returns the released content, for the caller to dispose of.
  Ref flip() {
    if (!tryLock()) return nullptr;
    Ref released;
    {
      std::lock_guard lock(slotsMutex_);
      released = std::exchange(slots_[this_], nullptr);
      this_ = 1 - this_;
    }
    unlock();
    return released;
  }

 private:
  BusyFlag lock_;                  // the busy flag
  mutable std::mutex slotsMutex_;  // guards slots_ and this_
  std::array<Ref, 2> slots_;
  int this_ = 0;
};

}  // namespace core::low
