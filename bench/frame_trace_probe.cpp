// Loaded into the player with LD_PRELOAD by demo_timings.sh: writes one line
// per event to $GS_TRACE_OUT, with wall-clock times in microseconds:
//   present TIME LIT   a frame was presented; LIT is 1 when any of a grid of
//                      its pixels is not black
//   key TIME SCANCODE  the engine took in a key press (not a repeat)
//   button TIME        the engine took in a mouse button press
//   volume TIME        the first volume change made on the main thread after a
//                      button press: the first pass of a transit's fade
//   decode TIME        a sound's decode began off the main thread: a looping
//                      pair's loader is at work
// Only the main thread's calls count; the player's behaviour is unchanged.
#include <SDL.h>
#include <SDL_mixer.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "probe_support.hpp"

namespace {

using probe::nowMicros;
using probe::real;

FILE* traceFile() {
  static FILE* file = [] {
    const char* path = std::getenv("GS_TRACE_OUT");
    FILE* opened = path ? std::fopen(path, "w") : nullptr;
    if (opened) setvbuf(opened, nullptr, _IOLBF, 0);
    return opened;
  }();
  return file;
}

// The thread that presents frames runs the player's loops.
std::atomic<bool> mainThreadKnown{false};
pthread_t mainThread;
bool onMainThread() { return mainThreadKnown && pthread_equal(mainThread, pthread_self()); }

// Touched on the main thread only.
bool lastFrameLit = false;
bool volumeAwaited = false;

bool frameLit(SDL_Texture* texture, const void* pixels, int pitch) {
  int w = 0;
  int h = 0;
  if (!pixels || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(pixels);
  constexpr int kGrid = 16;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      const std::uint8_t* p = bytes + static_cast<std::ptrdiff_t>((2 * gy + 1) * h / (2 * kGrid)) * pitch +
                              static_cast<std::ptrdiff_t>((2 * gx + 1) * w / (2 * kGrid)) * 4;
      if (p[0] > 8 || p[1] > 8 || p[2] > 8) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  static const auto next = real<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture");
  if (!rect) lastFrameLit = frameLit(texture, pixels, pitch);
  return next(texture, rect, pixels, pitch);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto next = real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  next(renderer);
  if (!mainThreadKnown) {
    mainThread = pthread_self();
    mainThreadKnown.store(true);
  }
  if (FILE* file = traceFile())
    std::fprintf(file, "present %lld %d\n", static_cast<long long>(nowMicros()), lastFrameLit ? 1 : 0);
}

int SDL_PollEvent(SDL_Event* event) {
  static const auto next = real<int (*)(SDL_Event*)>("SDL_PollEvent");
  const int got = next(event);
  if (got == 0 || !event) return got;
  FILE* file = traceFile();
  if (!file) return got;
  if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
    std::fprintf(file, "key %lld %d\n", static_cast<long long>(nowMicros()), static_cast<int>(event->key.keysym.scancode));
  } else if (event->type == SDL_MOUSEBUTTONDOWN) {
    std::fprintf(file, "button %lld\n", static_cast<long long>(nowMicros()));
    volumeAwaited = true;
  }
  return got;
}

int Mix_VolumeChunk(Mix_Chunk* chunk, int volume) {
  static const auto next = real<int (*)(Mix_Chunk*, int)>("Mix_VolumeChunk");
  if (onMainThread() && volumeAwaited) {
    volumeAwaited = false;
    if (FILE* file = traceFile()) std::fprintf(file, "volume %lld\n", static_cast<long long>(nowMicros()));
  }
  return next(chunk, volume);
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
  static const auto next = real<Mix_Chunk* (*)(SDL_RWops*, int)>("Mix_LoadWAV_RW");
  if (!onMainThread())
    if (FILE* file = traceFile()) std::fprintf(file, "decode %lld\n", static_cast<long long>(nowMicros()));
  return next(src, freesrc);
}

}  // extern "C"
