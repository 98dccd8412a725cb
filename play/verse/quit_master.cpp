#include "play/verse/quit_master.hpp"

#include "play/state/screen_keys.hpp"
#include "play/verse/local.hpp"

namespace play::verse {

namespace low = core::low;

namespace {
constexpr std::int64_t kKeyEscape = 41;
constexpr const char* kMenuPlay = "META";
}  // namespace

low::Status QuitMaster::Start(core::Context& c, state::States& s) {
  ctx = &c;
  st = &s;
  return {};
}

low::Status QuitMaster::Do() {
  Local& local = *st->Local.get<Local>();
  if (ctx->PollKey(state::kQuitKey)) {
    local.Exit = true;
    st->Control->Terminate = true;
  }
  // Not polled at all during a transit: the press is lost at the next engine step.
  if (local.Mode != PlayModeTransit && ctx->PollKey(kKeyEscape)) {
    local.Exit = true;
    st->Control->NextPlay = kMenuPlay;
  }
  return {};
}

low::Status QuitMaster::Stop() { return {}; }

}  // namespace play::verse
