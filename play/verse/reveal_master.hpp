#pragma once

#include "play/verse/verse_master.hpp"

namespace play::verse {

// While the middle button is held during exploring, hides cursor and caption
// and shows the labels of the current place: every portal's, captioned with
// its destination once opened, and those of the things not yet taken.
struct RevealMaster : VerseMaster {
  // One pass; never fails.
  core::low::Status Do() override;
};

}  // namespace play::verse
