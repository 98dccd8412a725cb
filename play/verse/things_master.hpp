#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"

namespace play::verse {

// Lets the viewer take the things lying in the current place: hovering a
// thing's zone shows its title and the take cursor, a primary press adds it to
// the acquired things. Acts only while exploring.
class ThingsMaster : public master::Master {
 public:
  // Keeps the engine and the play state, whose Local is the visit's record.
  core::low::Status Start(core::Context& ctx, state::States& st) override;
  // One pass; never fails.
  core::low::Status Do() override;
  core::low::Status Stop() override;

 private:
  core::Context* ctx = nullptr;
  state::States* st = nullptr;
};

}  // namespace play::verse
