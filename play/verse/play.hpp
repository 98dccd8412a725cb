#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/state/control.hpp"

namespace play::verse {

// The "VERSE" play: one visit to the verse selected in the control record.
// Loads and checks the verse, refuses it unless it offers the configured
// language, reads (on a first visit creates) the saved progress, starts the
// masters, enters the saved place by a quick transit and runs the passes
// until a master sets Exit; then stops the masters and saves the progress.
// A failure in a pass ends the visit at once: nothing is stopped or saved.
// Errors: "Cannot load verse '<id>': " + cause, "Verse '<id>' does not
// support language '<lang>'", "Cannot load state of verse '<id>': " + cause,
// the runner's errors unchanged, "Cannot save state of verse '<id>': " + cause.
core::low::Status Play(core::Context& ctx, state::States& st);

}  // namespace play::verse
