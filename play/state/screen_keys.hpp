#pragma once

#include <cstdint>

#include "core/context.hpp"
#include "core/input/keys.hpp"
#include "play/state/control.hpp"

namespace play::state {

// F10 ends the run from every screen.
inline constexpr std::int64_t kQuitKey = core::input::kKeyF10;

// The key test at the end of a pass of a screen that any key leaves: F10
// pressed since the last engine step sets Terminate; any key held as of that
// step leaves the screen, except one held over from the screen before and not
// yet released. True when the screen is to end. F10 is tested first, as a
// held F10 also counts as a held key.
bool LeftByKeys(core::Context& ctx, Control& control);

}  // namespace play::state
