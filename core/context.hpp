#pragma once

#include <cstdint>
#include <memory>

#include "core/config/config.hpp"
#include "core/low/error.hpp"
#include "core/time/clock.hpp"

namespace core {

// The engine as the plays see it: owns the parts, builds them in a fixed
// order, steps them once per pass, empties them between plays and releases
// them at the end. Every other operation forwards to one part.
class Context {
 public:
  // The parts, in the order they are built (video, input and audio come first
  // once they exist; the language part comes last).
  std::unique_ptr<time::Context> time;

  // One engine step: clock, then input, then video.
  void Sync();
  // Empties what the last play loaded: language table, then audio, then video.
  // Window, fonts, input state and clock stay.
  void Clean();
  // Releases audio, then video, then shuts SDL down. Called once, at the end.
  void Drop();

  // Engine milliseconds as of the last Sync.
  std::int64_t GetTime() const { return time->Get(); }
};

// Builds the engine: seeds the random generator, initialises SDL, then the
// video, input, audio, clock and language parts in that order. Writes the real
// window size into `config`. Errors: SDL's own text, or "Cannot init <Part>
// context: " + the part's error. Nothing built so far is undone on failure.
low::Result<std::unique_ptr<Context>> Init(config::Config& config);

}  // namespace core
