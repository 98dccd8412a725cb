/*
 * Runs each added master through Start, Do and Stop in turn, and each phase ends at the first
 * master that fails, with the phase's message put before that master's error.
 */
#include "play/master/master.hpp"

namespace play::master {

namespace low = core::low;

void Mastermind::Add(std::initializer_list<Master*> added) { masters.insert(masters.end(), added); }

low::Status Mastermind::Start(core::Context& ctx, state::States& st) {
  ctx.Sync();
  // Masters after a failing one are never started, and the ones already started are not stopped
  // here.
  for (Master* m : masters)
    if (auto started = m->Start(ctx, st); !started) return low::fail(std::move(started.error()), "Cannot start masters: ");
  return {};
}

low::Status Mastermind::Do() {
  for (Master* m : masters)
    if (auto done = m->Do(); !done) return low::fail(std::move(done.error()), "Cannot perform masters' doing: ");
  return {};
}

low::Status Mastermind::Stop() {
  for (Master* m : masters)
    if (auto stopped = m->Stop(); !stopped) return low::fail(std::move(stopped.error()), "Cannot stop masters: ");
  return {};
}

}  // namespace play::master
