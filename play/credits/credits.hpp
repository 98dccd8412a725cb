#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/state/control.hpp"

namespace play::credits {

// The lines of "credits.txt" scrolling upward over the credits cinema and
// music, from below the bottom of the screen until the last line has left its
// top, at 37 pixels per second of engine time.
class Scroll {
 public:
  // Sets "META" as the next play, reads the lines of the language folder's
  // "credits.txt", loads the cinema and, meanwhile, the music; waits for the
  // cinema (a request the engine did not start is not waited for), shows it
  // and starts the music looping, takes one engine step and fixes the
  // scroll's geometry from that moment. Errors: reading the lines,
  // unchanged. A cinema or music that fails leaves the lines over black, silent.
  core::low::Status Start(core::Context& ctx, state::States& st);
  // One pass of the screen loop. True when the play is over: the last line has
  // left the screen, F10 ended the run (Terminate set), or a key was held.
  bool Pass();

  // The whole scroll in milliseconds: 1000 x (lines x line step + screen height) / 37.
  double duration() const { return duration_; }
  // Line top to line top, in pixels: the Credits font's height + 2.
  std::int64_t lineStep() const { return sh_; }

 private:
  void drawLines(double fract);

  core::Context* ctx_ = nullptr;
  state::States* st_ = nullptr;
  std::vector<std::string> lines_;
  std::int64_t start_ = 0;
  std::int64_t vh_ = 0;
  std::int64_t sh_ = 0;
  double dist_ = 0;
  double duration_ = 0;
};

// The "CREDITS" play: the scroll from start to end. Leaves "META" as the next
// play; F10 sets Terminate. Errors: those of Scroll::Start, unchanged.
core::low::Status Play(core::Context& ctx, state::States& st);

}  // namespace play::credits
