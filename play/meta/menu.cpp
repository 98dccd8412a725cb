/*
 * Draws the menu window and turns keys into a selection or the next window. Each pass syncs,
 * clears, draws unless drawing is locked, locks drawing and then handles keys. draw() places
 * everything relative to the screen's centre, and handleKeys() changes sel_, the selected verse
 * and Control. menu() repeats passes until one of them returns a window.
 */
#include "play/meta/menu.hpp"

#include <array>
#include <utility>

#include "core/input/keys.hpp"
#include "play/font/font.hpp"
#include "play/meta/shared.hpp"
#include "play/state/screen_keys.hpp"

namespace play::meta {

namespace {

namespace input = core::input;

// This darker grey is used only for the hint.
constexpr std::uint8_t kHintGrey = 176;
// Every item's box is this wide, whatever its label.
constexpr std::int64_t kItemWidth = 144;

// The letter keys: when several are pressed on one pass, the last wins.
constexpr std::array<std::pair<std::int64_t, Item>, 5> kItemLetters{{
    {input::kKeyI, Item::Info},
    {input::kKeyP, Item::Play},
    {input::kKeyH, Item::Help},
    {input::kKeyC, Item::Credits},
    {input::kKeyQ, Item::Quit},
}};

}  // namespace

void drawCenteredStr(core::Context& ctx, core::video::Font font, std::int64_t cx, std::int64_t cy,
                     const std::string& text) {
  // The picture is centred by halving its size with shifts, so a 100 x 20 picture at (0, 50) gets
  // its corner at (-50, 40).
  const auto image = ctx.MakeStrImage(font, text, false, 0, kTextGrey, kTextGrey, kTextGrey);
  ctx.DrawStrImage(image.txtimg.get(), cx - (image.w >> 1), cy - (image.h >> 1), 0);
}

void drawFramedCenteredStr(core::Context& ctx, std::int64_t cx, std::int64_t cy, std::int64_t fw, std::int64_t fh,
                           const std::string& text, bool active) {
  if (active)
    ctx.DrawRect(cx - (fw >> 1) - 1, cy - (fh >> 1) - 1, fw + 2, fh + 2, kTextGrey, kTextGrey, kTextGrey, 255, false);
  drawCenteredStr(ctx, font::kMetaFont, cx, cy, text);
}

bool pollKeyMove(core::Context& ctx, Direction dir) {
  switch (dir) {
    case Direction::Right:
      return ctx.PollKeys({input::kKeyRight, input::kKeyKeypad6});
    case Direction::Left:
      return ctx.PollKeys({input::kKeyLeft, input::kKeyKeypad4});
    case Direction::Down:
      return ctx.PollKeys({input::kKeyDown, input::kKeyKeypad2});
    case Direction::Up:
      return ctx.PollKeys({input::kKeyUp, input::kKeyKeypad8});
  }
  return false;
}

MenuWindow::MenuWindow(core::Context& ctx, state::States& st, Item sel)
    : ctx_(ctx),
      st_(st),
      local_(localOf(st)),
      sel_(sel),
      buttonH_(ctx.FontHeight(font::kMetaFont) + 10),
      centerY_(ctx.VideoH() >> 2) {}

std::optional<Window> MenuWindow::pass() {
  ctx_.Sync();
  ctx_.VideoClear();
  // Text pictures are made even while drawing is locked; skip them on the passes that cannot draw.
  if (!ctx_.DrawLocked()) draw();
  ctx_.LockDraw();
  return handleKeys();
}

void MenuWindow::draw() {
  ctx_.DrawCinemaSingle();
  const std::int64_t H = ctx_.VideoH();
  const std::int64_t W = ctx_.VideoW();
  const std::int64_t hIntro = ctx_.FontHeight(font::kIntroFont);
  const std::int64_t hMeta = ctx_.FontHeight(font::kMetaFont);
  // An absent picture counts as 0 x 0.
  const auto width = [](const core::video::Animage* animg) { return animg ? animg->W0() : 0; };
  const auto height = [](const core::video::Animage* animg) { return animg ? animg->H0() : 0; };
  const verse::VerseInfo& verse = local_.verseInfos[static_cast<std::size_t>(local_.iSelVerse)];
  const std::int64_t tH = height(local_.title);
  const std::int64_t pW = width(verse.Pic);
  const std::int64_t pH = height(verse.Pic);

  // With the origin at the screen's centre, -(H >> 1) is the top edge. H = 480 and tH = 100 give
  // yT = -190, so the title's top touches the screen's top.
  const std::int64_t yT = (tH >> 1) - (H >> 1);
  ctx_.DrawAnimage(local_.title, 0, yT, true, true);
  // The gap below the title is the intro font's height.
  const std::int64_t y1 = yT + (tH >> 1) + hIntro;
  drawCenteredStr(ctx_, font::kMetaFont, 0, y1,
                  ctx_.LangGet("meta_verse") + ": «" + verse::textIn(verse.Title, ctx_.LangId()) + "»");
  const std::int64_t y2 = y1 + (pH >> 1) + 2 * hMeta;
  ctx_.DrawAnimage(verse.Pic, 0, y2, true, true);
  // Each arrow is pushed out from the picture's edge by four times its own width, and an absent
  // arrow counts as width 0.
  ctx_.DrawAnimage(local_.arrow_left, -(pW >> 1) - 4 * width(local_.arrow_left), y2, false, true);
  ctx_.DrawAnimage(local_.arrow_right, (pW >> 1) + 4 * width(local_.arrow_right), y2, false, true);

  // The info item moves with the verse block; the other four hang from a quarter of the height below the centre.
  const std::int64_t y3 = y2 + (pH >> 1) + 2 * hMeta;
  const std::array<std::pair<const char*, std::int64_t>, 5> items{{
      {"meta_info", y3},
      {"meta_play", centerY_},
      {"meta_help", centerY_ + buttonH_},
      {"meta_credits", centerY_ + 2 * buttonH_},
      {"meta_quit", centerY_ + 3 * buttonH_},
  }};
  for (std::size_t i = 0; i < items.size(); ++i)
    drawFramedCenteredStr(ctx_, 0, items[i].second, kItemWidth, buttonH_, ctx_.LangGet(items[i].first),
                          sel_ == static_cast<Item>(i));

  // keyPressed is only ever set, never cleared here, so the hint disappears for good after the
  // first key press in this play.
  if (!local_.keyPressed)
    ctx_.DrawStrWrapped(font::kHelpFont, ctx_.LangGet("meta_hint"), W >> 1, -(W >> 1), H >> 1, true, kHintGrey,
                        kHintGrey, kHintGrey, 0);
}

std::optional<Window> MenuWindow::handleKeys() {
  // Any key counts here, and this check comes before the specific keys are polled.
  if (!local_.keyPressed && ctx_.TestAllKeys()) local_.keyPressed = true;

  if (ctx_.PollKey(state::kQuitKey)) {
    st_.Control->Terminate = true;
    return Window::None;
  }

  // Every letter is polled rather than stopping at the first match, so each pressed letter plays
  // the sound and the last one in the array stays selected.
  for (const auto& [key, item] : kItemLetters) {
    if (ctx_.PollKey(key)) {
      sel_ = item;
      playEffect(ctx_, local_.sndChooseItem);
    }
  }

  if (pollKeyMove(ctx_, Direction::Left)) {
    // setVerseByIndex wraps, so Left on the first verse moves to the last one.
    setVerseByIndex(st_, local_.iSelVerse - 1);
    playEffect(ctx_, local_.sndChooseVerse);
  }
  if (pollKeyMove(ctx_, Direction::Right)) {
    setVerseByIndex(st_, local_.iSelVerse + 1);
    playEffect(ctx_, local_.sndChooseVerse);
  }
  // Up and down stop at the ends of the list, silently.
  if (pollKeyMove(ctx_, Direction::Up) && sel_ != Item::Info) {
    playEffect(ctx_, local_.sndChooseItem);
    sel_ = static_cast<Item>(static_cast<int>(sel_) - 1);
  }
  if (pollKeyMove(ctx_, Direction::Down) && sel_ != Item::Quit) {
    playEffect(ctx_, local_.sndChooseItem);
    sel_ = static_cast<Item>(static_cast<int>(sel_) + 1);
  }

  // Keypad Enter counts only when Return was not pressed.
  if (!ctx_.PollKey(input::kKeyReturn) && !ctx_.PollKey(input::kKeyKeypadEnter)) return std::nullopt;
  // Info and Help open their windows with the select sound. Play and Credits set the next play,
  // and Quit sets Terminate, all three without a sound.
  switch (sel_) {
    case Item::Info:
      playEffect(ctx_, local_.sndSelect);
      return Window::Info;
    case Item::Help:
      playEffect(ctx_, local_.sndSelect);
      return Window::Help;
    case Item::Play:
      st_.Control->NextPlay = state::kVersePlay;
      return Window::None;
    case Item::Credits:
      st_.Control->NextPlay = state::kCreditsPlay;
      return Window::None;
    case Item::Quit:
      st_.Control->Terminate = true;
      return Window::None;
  }
  return std::nullopt;
}

Window menu(core::Context& ctx, state::States& st, Item sel) {
  MenuWindow window(ctx, st, sel);
  // A pass that returns nothing keeps the same window, with its sel_, for the next pass.
  while (true)
    if (auto next = window.pass()) return *next;
}

}  // namespace play::meta
