#pragma once

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/meta/local.hpp"
#include "play/state/control.hpp"

namespace play::meta {

// The menu play: the verse chooser over its looping cinema and music, with
// the information and help windows. Ends with NextPlay "VERSE" or "CREDITS",
// or with Terminate (quit, F10). Errors: the language part's for
// "meta.json", unchanged; "Cannot get verse infos: " + cause; a help page
// that cannot be read, unchanged.
core::low::Status Play(core::Context& ctx, state::States& st);

// The play's start: strings, a new Local in st.Local, the verses sorted and
// one selected, pictures, the cinema loaded and flipped to the front, the
// music looping and the effect sounds loaded. Errors as Play's first two.
core::low::Result<Local*> start(core::Context& ctx, state::States& st);

// The windows, from the menu with "play" framed until one ends the play.
// Errors: a help page that cannot be read, unchanged.
core::low::Status runWindows(core::Context& ctx, state::States& st);

}  // namespace play::meta
