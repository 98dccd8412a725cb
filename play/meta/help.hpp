#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/meta/local.hpp"
#include "play/meta/print_state.hpp"
#include "play/state/control.hpp"

namespace play::meta {

// The help pages, in the order Space turns them, in the language folder in use.
inline constexpr std::array<const char*, 3> HELP_FILENAMES{"help1.txt", "help2.txt", "help3.txt"};

// The help window, one pass at a time: one page of paragraphs over the menu's
// cinema. Space turns to the next page, round to the first; Escape goes back.
class HelpWindow {
 public:
  // Reads the three pages, one paragraph per line, and shows the first.
  // Errors: the first page that cannot be read, with the file system's text.
  static core::low::Result<HelpWindow> open(core::Context& ctx, state::States& st);

  // One pass; the next window once this one is done: the menu, or
  // Window::None after F10.
  std::optional<Window> pass();

  std::size_t page() const { return page_; }
  const printState& cursor() const { return cursor_; }

 private:
  HelpWindow(core::Context& ctx, state::States& st, std::array<std::vector<std::string>, 3> pages);

  core::Context* ctx_;
  state::States* st_;
  std::array<std::vector<std::string>, 3> pages_;
  std::size_t page_ = 0;
  printState cursor_;
};

// Runs the help window until it is done; gives the next window, or the error
// of a page that cannot be read (then nothing was shown).
core::low::Result<Window> help(core::Context& ctx, state::States& st);

}  // namespace play::meta
