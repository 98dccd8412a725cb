#pragma once

#include <string>

#include "core/context.hpp"
#include "play/verse/content.hpp"

namespace play::verse {

// The zone colour of `place` under the mouse: its zone map fitted to the window
// and centred like the place's cinema, the mouse offset divided by the scale
// and truncated toward zero. "000000" outside the map or without one.
std::string zoneColorUnderMouse(core::Context& ctx, const Place& place);

}  // namespace play::verse
