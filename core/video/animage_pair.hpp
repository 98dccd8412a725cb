#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "core/low/loaders.hpp"
#include "core/video/animage.hpp"

namespace core::video {

// The cinema pair: a front slot that is shown and a back slot that a
// background loader fills, with a busy flag that one holder at a time takes
// (a loader for its whole load, a flip for its swap). Slots hold shared
// references: a cinema taken out of its slot lives on until its last user
// drops it. Every operation is safe to call from the main thread while one
// loader works on the pair.
class AnimagePair {
 public:
  // Takes the busy flag when it is free: true when the caller now holds it.
  bool tryLock() { return lock_.tryTake(); }
  // Clears the busy flag; only its holder calls this.
  void unlock() { lock_.release(); }
  bool busy() const { return lock_.busy(); }
  // The busy flag itself, for the loader tracker that takes it for a load.
  low::BusyFlag& busyFlag() { return lock_; }

  // Index of the front slot; the back slot is 1 - thisSlot().
  int thisSlot() const;
  // The cinema in slot i (0 or 1), ready or not; empty for other indices.
  std::shared_ptr<Animage> slot(int i) const;
  // The cinema in slot i when it is ready, else nothing.
  std::shared_ptr<Animage> readySlot(int i) const;
  std::shared_ptr<Animage> front() const { return readySlot(thisSlot()); }
  std::shared_ptr<Animage> back() const { return readySlot(1 - thisSlot()); }

  // Puts `cinema` into slot i (0 or 1) and returns the one that was there.
  std::shared_ptr<Animage> put(int i, std::shared_ptr<Animage> cinema);
  // Empties slot i (0 or 1; other indices do nothing) and returns its cinema.
  std::shared_ptr<Animage> clean(int i) { return put(i, nullptr); }
  // Empties both slots; the front index stays.
  std::array<std::shared_ptr<Animage>, 2> cleanBoth();
  // Releases the front and makes the back the front; skipped while the pair is
  // busy. Returns the released cinema, for the caller to free.
  std::shared_ptr<Animage> flip();

 private:
  low::BusyFlag lock_;             // the busy flag
  mutable std::mutex slotsMutex_;  // guards animages_ and this_
  std::array<std::shared_ptr<Animage>, 2> animages_;
  int this_ = 0;
};

}  // namespace core::video
