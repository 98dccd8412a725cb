#pragma once

#include <initializer_list>
#include <vector>

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/state/control.hpp"

namespace play::master {

// One part of a verse's screen: runs on every pass, drawing or not.
class Master {
 public:
  virtual ~Master() = default;
  // One pass: reads input, changes the visit's record, draws.
  virtual core::low::Status Do() = 0;
  // Keeps the engine and the play state for the later passes; loads what the master needs.
  virtual core::low::Status Start(core::Context& ctx, state::States& st) = 0;
  // After the last pass.
  virtual core::low::Status Stop() = 0;
};

// Runs masters in the order they were added. It only refers to them: whoever
// made them keeps them alive for as long as the runner is used.
class Mastermind {
 public:
  // Appends the masters, in argument order.
  void Add(std::initializer_list<Master*> added);

  // One engine step, so that clock and input are current, then every master's
  // Start in order. Stops at the first failure: "Cannot start masters: " + cause.
  core::low::Status Start(core::Context& ctx, state::States& st);
  // Every master's Do in order. The first failure ends the pass at once:
  // "Cannot perform masters' doing: " + cause.
  core::low::Status Do();
  // Every master's Stop in order. Stops at the first failure:
  // "Cannot stop masters: " + cause.
  core::low::Status Stop();

 private:
  std::vector<Master*> masters;
};

}  // namespace play::master
