#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"

namespace play::verse {

// The bottom layer of every frame: the current place's cinema, or while a
// transit fades, the transition from the old cinema to the new one.
class Cinemaster : public master::Master {
 public:
  // Draws the transition in a transit's fading stage, the front cinema
  // otherwise (nothing while none is ready). Never fails.
  core::low::Status Do() override;
  // Keeps the engine and the play state. Never fails.
  core::low::Status Start(core::Context& ctx, state::States& st) override;
  core::low::Status Stop() override;

 private:
  core::Context* ctx = nullptr;
  state::States* st = nullptr;
};

}  // namespace play::verse
