#pragma once

#include "play/verse/verse_master.hpp"

namespace play::verse {

// Lets the viewer take the things lying in the current place: hovering a
// thing's zone shows its title and the take cursor, a primary press adds it to
// the acquired things. Acts only while exploring.
struct ThingsMaster : VerseMaster {
  // One pass; never fails.
  core::low::Status Do() override;
};

}  // namespace play::verse
