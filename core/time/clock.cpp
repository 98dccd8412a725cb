#include "core/time/clock.hpp"

#include <SDL.h>

namespace core::time {

namespace {
// The 64-bit count does not wrap after 49 days, as the 32-bit one would.
std::int64_t sdlTicks() { return static_cast<std::int64_t>(SDL_GetTicks64()); }
}  // namespace

Context::Context(TickSource ticks) : source_(ticks ? std::move(ticks) : TickSource(sdlTicks)) {}

void Context::Reset() {
  start_ = source_();
  Sync();
}

void Context::Sync() { ticks_ = source_() - start_; }

Context Init(const config::Config&) { return Context{}; }

}  // namespace core::time
