// Loaded into the player with LD_PRELOAD by intro_first_frame.sh: notes when
// the window is first presented, when the intro has loaded and when its first
// drawn frame is presented, writes the three wall-clock times (microseconds)
// to $GS_PROBE_OUT and ends the process at once.
//
// The intro reads the intro font's height once, right before its first pass;
// that pass draws, so the first present that follows the second clock reading
// after it (the second pass's engine step) shows the intro's first frame.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>

#include "probe_support.hpp"

namespace {

using probe::nowMicros;
using probe::real;

std::int64_t windowShown = 0;
std::int64_t introLoaded = 0;
std::atomic<bool> introStarted{false};
pthread_t mainThread;
int ticksAfterStart = 0;

}  // namespace

extern "C" {

void SDL_RenderPresent(void* renderer) {
  static const auto next = real<void (*)(void*)>("SDL_RenderPresent");
  next(renderer);
  if (windowShown == 0) windowShown = nowMicros();
  if (!introStarted || ticksAfterStart < 2) return;
  const std::int64_t frame = nowMicros();
  if (const char* out = std::getenv("GS_PROBE_OUT")) {
    if (FILE* file = std::fopen(out, "w")) {
      std::fprintf(file, "%lld %lld %lld\n", static_cast<long long>(windowShown),
                   static_cast<long long>(introLoaded), static_cast<long long>(frame));
      std::fclose(file);
    }
  }
  _exit(0);
}

int TTF_FontHeight(const void* font) {
  static const auto next = real<int (*)(const void*)>("TTF_FontHeight");
  if (!introStarted.exchange(true)) {
    mainThread = pthread_self();
    introLoaded = nowMicros();
  }
  return next(font);
}

std::uint64_t SDL_GetTicks64() {
  static const auto next = real<std::uint64_t (*)()>("SDL_GetTicks64");
  if (introStarted && pthread_equal(mainThread, pthread_self())) ++ticksAfterStart;
  return next();
}

}  // extern "C"
