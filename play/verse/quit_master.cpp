#include "play/verse/quit_master.hpp"

#include "core/input/keys.hpp"
#include "play/state/screen_keys.hpp"
#include "play/verse/local.hpp"

namespace play::verse {

namespace low = core::low;

low::Status QuitMaster::Do() {
  Local& local = this->local();
  if (ctx->PollKey(state::kQuitKey)) {
    local.Exit = true;
    control().Terminate = true;
  }
  // Not polled at all during a transit: the press is lost at the next engine step.
  if (local.Mode != PlayModeTransit && ctx->PollKey(core::input::kKeyEscape)) {
    local.Exit = true;
    control().NextPlay = state::kMetaPlay;
  }
  return {};
}

}  // namespace play::verse
