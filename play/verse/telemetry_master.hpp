#pragma once

#include <cstdint>
#include <string>

#include "play/verse/verse_master.hpp"

namespace play::verse {

// Technical readings in the top-left corner, over everything else, switched
// on and off with T: drawing workers, window size, average frame rate and the
// current place's clip, ambient and music names. Off when a visit begins.
class TelemetryMaster : public VerseMaster {
 public:
  // Flips the overlay on a T press, in every mode, and draws it while on.
  // Never fails.
  core::low::Status Do() override;

 private:
  // Draws one line with its top-left corner at (x, y); gives the next line's top.
  std::int64_t drawTelemetryLine(const std::string& text, std::int64_t x, std::int64_t y);

  bool show = false;
};

}  // namespace play::verse
