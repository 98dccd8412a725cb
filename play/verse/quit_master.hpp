#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"

namespace play::verse {

// Leaving a visit: F10 ends the run in every mode; Escape returns to the menu
// in every mode but a transit. The pass still runs to its end; the verse loop
// stops after it.
class QuitMaster : public master::Master {
 public:
  // Polls F10, then Escape unless a transit runs. Never fails.
  core::low::Status Do() override;
  // Keeps the engine and the play state. Never fails.
  core::low::Status Start(core::Context& ctx, state::States& st) override;
  core::low::Status Stop() override;

 private:
  core::Context* ctx = nullptr;
  state::States* st = nullptr;
};

}  // namespace play::verse
