/*
 * Reads the three help pages from the language folder and then shows one page per pass over the
 * menu's cinema, until F10 or Escape picks the next window. help() opens the window and repeats
 * its passes until one of them returns a window.
 */
#include "play/meta/help.hpp"

#include <utility>

#include "core/input/keys.hpp"
#include "core/low/files.hpp"
#include "play/state/screen_keys.hpp"

namespace play::meta {

namespace low = core::low;

low::Result<HelpWindow> HelpWindow::open(core::Context& ctx, state::States& st) {
  std::array<std::vector<std::string>, 3> pages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    auto lines = low::ReadStrings(ctx.LangFullDir() + "/" + HELP_FILENAMES[i]);
    // A single page that cannot be read ends the whole window, even when the earlier pages were
    // read.
    if (!lines) return std::unexpected(std::move(lines.error()));
    pages[i] = std::move(*lines);
  }
  return HelpWindow(ctx, st, std::move(pages));
}

HelpWindow::HelpWindow(core::Context& ctx, state::States& st, std::array<std::vector<std::string>, 3> pages)
    : ctx_(&ctx), st_(&st), pages_(std::move(pages)) {
  cursor_.init(ctx);
}

std::optional<Window> HelpWindow::pass() {
  ctx_->Sync();
  ctx_->VideoClear();
  ctx_->DrawCinemaSingle();
  // The page is drawn again from scratch after each clear, so the cursor goes back to the top on
  // every pass.
  cursor_.reset();
  for (const auto& line : pages_[page_]) cursor_.print(line);
  ctx_->LockDraw();

  // F10 is checked first and returns at once, so Space and Escape pressed on the same pass are not
  // polled.
  if (ctx_->PollKey(state::kQuitKey)) {
    st_->Control->Terminate = true;
    return Window::None;
  }
  Local& local = localOf(*st_);
  // Space and Escape on one pass: the page turns, then the window is left.
  if (ctx_->PollKey(core::input::kKeySpace)) {
    // The page number wraps at the page count, so Space on page 2, the third, goes back to page 0.
    page_ = (page_ + 1) % pages_.size();
    playEffect(*ctx_, local.sndTurnover);
  }
  if (ctx_->PollKey(core::input::kKeyEscape)) {
    playEffect(*ctx_, local.sndUnselect);
    return Window::Menu;
  }
  return std::nullopt;
}

low::Result<Window> help(core::Context& ctx, state::States& st) {
  auto window = HelpWindow::open(ctx, st);
  if (!window) return std::unexpected(std::move(window.error()));
  while (true)
    if (auto next = window->pass()) return *next;
}

}  // namespace play::meta
