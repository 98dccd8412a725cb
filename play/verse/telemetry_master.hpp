#pragma once

#include <cstdint>
#include <string>

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"

namespace play::verse {

// Technical readings in the top-left corner, over everything else, switched
// on and off with T: drawing workers, window size, average frame rate and the
// current place's clip, ambient and music names. Off when a visit begins.
class TelemetryMaster : public master::Master {
 public:
  // Flips the overlay on a T press, in every mode, and draws it while on.
  // Never fails.
  core::low::Status Do() override;
  // Keeps the engine and the play state. Never fails.
  core::low::Status Start(core::Context& ctx, state::States& st) override;
  core::low::Status Stop() override;

 private:
  // Draws one line with its top-left corner at (x, y); gives the next line's top.
  std::int64_t drawTelemetryLine(const std::string& text, std::int64_t x, std::int64_t y);

  core::Context* ctx = nullptr;
  state::States* st = nullptr;
  bool show = false;
};

}  // namespace play::verse
