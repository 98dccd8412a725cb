/*
 * Decides once per pass whether the keys end the screen, with F10 ending the whole run.
 */
#include "play/state/screen_keys.hpp"

namespace play::state {

bool LeftByKeys(core::Context& ctx, Control& control) {
  if (ctx.PollKey(kQuitKey)) {
    control.Terminate = true;
    return true;
  }
  return ctx.TestNewKeys();
}

}  // namespace play::state
