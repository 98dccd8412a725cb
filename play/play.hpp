#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/state/control.hpp"

namespace play {

// One full-screen stage of the program, run by name from the play loop.
using PlayFunc = std::function<core::low::Status(core::Context&, state::States&)>;
using Plays = std::map<std::string, PlayFunc, std::less<>>;

// The product's plays by name ("INTRO", "META", "VERSE", "CREDITS").
Plays PlayTable();

// Runs the plays from "INTRO" until one sets Terminate, then saves the
// selected verse. Errors: "Cannot load fonts: ", "Cannot init playstate: ",
// "Unknown play: '<name>'", "Play '<name>' error: ", "Cannot drop playstate: ".
core::low::Status Play(core::Context& ctx);
// The same loop over a given table (tests inject their own plays).
core::low::Status Play(core::Context& ctx, const Plays& plays);

// Before a play: empties the play's private slot.
void prePlay(core::Context& ctx, state::States& states);
// Between plays: shifts the play names, shows a black frame, stops the sound,
// empties the engine and returns freed memory to the system. Never fails.
core::low::Status postPlay(core::Context& ctx, state::States& states);

}  // namespace play
