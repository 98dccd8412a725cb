#pragma once

#include "play/verse/verse_master.hpp"

namespace play::verse {

// Leaving a visit: F10 ends the run in every mode; Escape returns to the menu
// in every mode but a transit. The pass still runs to its end; the verse loop
// stops after it.
struct QuitMaster : VerseMaster {
  // Polls F10, then Escape unless a transit runs. Never fails.
  core::low::Status Do() override;
};

}  // namespace play::verse
