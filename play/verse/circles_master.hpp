#pragma once

#include <cstdint>

#include "play/verse/verse_master.hpp"

namespace play::verse {

// The circles map: every place of the verse on concentric rings, one per
// circle. Opened from exploring by C, M or the secondary button, it spreads
// out over 200 ms; once open, pointing at a found place captions it and a
// primary press on another found place than the current one cross-fades there.
// C, M or the secondary button close it at once.
class CirclesMaster : public VerseMaster {
 public:
  // One pass: opens, draws, points, closes and chooses. Never fails.
  core::low::Status Do() override;

 private:
  std::int64_t stage = 0;       // 0 while opening, 1 once open
  std::int64_t stageStart = 0;  // engine milliseconds of the opening
};

}  // namespace play::verse
