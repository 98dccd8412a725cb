#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"
#include "play/verse/local.hpp"

namespace play::verse {

// What every master of a visit holds: the engine and the play state, whose
// Local is the visit's record. A master adds only its own pass, and its own
// start or stop where it has one.
class VerseMaster : public master::Master {
 public:
  // Keeps the engine and the play state for the later passes. Never fails.
  core::low::Status Start(core::Context& ctx, state::States& st) override;
  // Nothing to release. Never fails.
  core::low::Status Stop() override;

 protected:
  // The visit's record: the verse loop puts it into the play state before it
  // starts the masters, and it stays there until they have stopped.
  Local& local() const { return *st_->Local.get<Local>(); }
  // The run's control record.
  state::Control& control() const { return *st_->Control; }

  core::Context* ctx = nullptr;

 private:
  state::States* st_ = nullptr;
};

}  // namespace play::verse
