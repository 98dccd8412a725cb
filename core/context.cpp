#include "core/context.hpp"

#include <chrono>

#include <SDL.h>

#include "core/low/random.hpp"

namespace core {

namespace {
// Timer, audio, video, joystick, haptic, game controller and events: 0x7231.
// The sensor subsystem is left out on purpose.
constexpr Uint32 kSdlSubsystems = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                                  SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
static_assert(kSdlSubsystems == 0x7231);
}  // namespace

// Placeholders for the parts still to come; each goes when its part's header is included.
namespace video {
class Context {};
}  // namespace video
namespace input {
class Context {};
}  // namespace input
namespace audio {
class Context {};
}  // namespace audio
namespace lang {
class Context {};
}  // namespace lang

// Out of line: the parts are complete types only here.
Context::Context() = default;
Context::~Context() = default;

low::Result<std::unique_ptr<Context>> Init(config::Config& config) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  low::SeedRandom(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  if (SDL_Init(kSdlSubsystems) != 0) return low::fail(SDL_GetError());

  auto context = std::make_unique<Context>();

  // Video part: opens the window and writes its real size into `config`.
  // Input part: reads that size, so it comes after the video part.
  // Audio part.

  context->time = std::make_unique<time::Context>(time::Init(config));
  context->time->Reset();

  // Language part.

  return context;
}

void Context::Sync() {
  time->Sync();
  // Input step, then video step with time->Get().
}

void Context::Clean() {
  // Language table, then audio, then video.
}

void Context::Drop() {
  // Audio, then video.
  SDL_Quit();
}

}  // namespace core
