#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/context.hpp"
#include "play/meta/local.hpp"
#include "play/meta/print_state.hpp"
#include "play/state/control.hpp"
#include "play/verse/content.hpp"

namespace play::meta {

// The verse's languages as "<native name> (<id>)", joined with ", " in list
// order; an id without a native name gives an empty name.
std::string langStr(const core::Context& ctx, const std::vector<std::string>& languages);

// The eleven paragraphs of the information window for `info`: the header, a
// blank line, the captioned catalogue data in the configured language (a
// missing caption or entry is empty, ": " stays), a blank line, the way back.
std::vector<std::string> infoParagraphs(const core::Context& ctx, const verse::VerseInfo& info);

// The information window, one pass at a time: the verse selected when it
// opened, its picture in the middle under its catalogue data, over the
// menu's cinema. Escape goes back.
class InfoWindow {
 public:
  InfoWindow(core::Context& ctx, state::States& st);

  // One pass; the next window once this one is done: the menu, or
  // Window::None after F10.
  std::optional<Window> pass();

  const printState& cursor() const { return cursor_; }

 private:
  core::Context& ctx_;
  state::States& st_;
  core::video::Animage* pic_;
  std::vector<std::string> paragraphs_;
  printState cursor_;
};

// Runs the information window until it is done; gives the next window. Never fails.
Window info(core::Context& ctx, state::States& st);

}  // namespace play::meta
