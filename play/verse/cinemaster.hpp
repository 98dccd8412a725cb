#pragma once

#include "play/verse/verse_master.hpp"

namespace play::verse {

// The bottom layer of every frame: the current place's cinema, or while a
// transit fades, the transition from the old cinema to the new one.
struct Cinemaster : VerseMaster {
  // Draws the transition in a transit's fading stage, the front cinema
  // otherwise (nothing while none is ready). Never fails.
  core::low::Status Do() override;
};

}  // namespace play::verse
