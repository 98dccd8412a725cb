#pragma once

#include <memory>

#include "core/low/slot_pair.hpp"
#include "core/video/animage.hpp"

namespace core::video {

// The cinema pair: a front cinema that is shown and a back one that a
// background loader fills. A slot whose cinema is not ready yet counts as
// empty for stepping and drawing. Every operation is safe to call from the
// main thread while one loader works on the pair.
class AnimagePair : public low::SlotPair<Animage> {
 public:
  // The cinema in slot i when it is ready, else nothing.
  std::shared_ptr<Animage> readySlot(int i) const;
  std::shared_ptr<Animage> front() const { return readySlot(thisSlot()); }
  std::shared_ptr<Animage> back() const { return readySlot(1 - thisSlot()); }
};

}  // namespace core::video
