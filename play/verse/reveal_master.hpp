#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"

namespace play::verse {

// While the middle button is held during exploring, hides cursor and caption
// and shows the labels of the current place: every portal's, captioned with
// its destination once opened, and those of the things not yet taken.
class RevealMaster : public master::Master {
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
