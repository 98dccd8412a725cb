/*
 * Builds the information window's text for the selected verse once, then draws the verse picture
 * and paragraphs again on each pass until Escape or F10. info() runs the passes. langStr and
 * infoParagraphs turn catalogue data into captioned lines in the configured language.
 */
#include "play/meta/info.hpp"

#include "core/input/keys.hpp"
#include "play/meta/shared.hpp"
#include "play/state/screen_keys.hpp"

namespace play::meta {

std::string langStr(const core::Context& ctx, const std::vector<std::string>& languages) {
  std::string text;
  for (const auto& id : languages) {
    // The separator goes only before the second and later entries, so ["en","fr"] gives "<name>
    // (en), <name> (fr)", and an empty list gives an empty string.
    if (!text.empty()) text += ", ";
    text += ctx.LangNative(id) + " (" + id + ")";
  }
  return text;
}

std::vector<std::string> infoParagraphs(const core::Context& ctx, const verse::VerseInfo& info) {
  const std::string langId = ctx.LangId();
  const auto line = [&](const char* key, const std::string& value) { return ctx.LangGet(key) + ": " + value; };
  return {
      ctx.LangGet("info_header"),
      "",
      line("info_title", verse::textIn(info.Title, langId)),
      line("info_descript", verse::textIn(info.Descript, langId)),
      line("info_version", info.Version),
      line("info_date", info.Date),
      line("info_authors", info.Authors),
      line("info_languages", langStr(ctx, info.Languages)),
      line("info_comments", info.Comments),
      "",
      ctx.LangGet("meta_escape"),
  };
}

InfoWindow::InfoWindow(core::Context& ctx, state::States& st) : ctx_(ctx), st_(st) {
  // The verse stays the one selected now, for as long as the window is open.
  const Local& local = localOf(st);
  // This relies on iSelVerse being a valid index, which setVerseFromId and setVerseByIndex keep
  // true.
  const verse::VerseInfo& verse = local.verseInfos[static_cast<std::size_t>(local.iSelVerse)];
  pic_ = verse.Pic;
  paragraphs_ = infoParagraphs(ctx, verse);
  cursor_.init(ctx);
}

std::optional<Window> InfoWindow::pass() {
  ctx_.Sync();
  ctx_.VideoClear();
  ctx_.DrawCinemaSingle();
  ctx_.DrawAnimage(pic_, 0, 0, true, true);
  // The paragraphs start again from the top on every pass, after the screen is cleared.
  cursor_.reset();
  for (const auto& paragraph : paragraphs_) cursor_.print(paragraph);
  ctx_.LockDraw();

  // F10 is tested before Escape, so it wins when both are pressed on one pass.
  if (ctx_.PollKey(state::kQuitKey)) {
    st_.Control->Terminate = true;
    return Window::None;
  }
  if (ctx_.PollKey(core::input::kKeyEscape)) {
    playEffect(ctx_, localOf(st_).sndUnselect);
    return Window::Menu;
  }
  return std::nullopt;
}

Window info(core::Context& ctx, state::States& st) {
  InfoWindow window(ctx, st);
  while (true)
    if (auto next = window.pass()) return *next;
}

}  // namespace play::meta
