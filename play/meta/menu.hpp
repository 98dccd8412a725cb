#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/context.hpp"
#include "play/meta/local.hpp"
#include "play/state/control.hpp"

namespace play::meta {

// Draws one line of `text` in light grey, its picture centred on (cx, cy);
// nothing for an empty text.
void drawCenteredStr(core::Context& ctx, core::video::Font font, std::int64_t cx, std::int64_t cy,
                     const std::string& text);

// Draws one menu item: its label centred on (cx, cy) and, when `active`, a
// one-pixel outline just around the fw x fh box, whatever the label's width.
void drawFramedCenteredStr(core::Context& ctx, std::int64_t cx, std::int64_t cy, std::int64_t fw, std::int64_t fh,
                           const std::string& text, bool active);

// The ways the arrow keys move: left and right through the verses, up and
// down through the items.
enum class Direction { Right, Left, Down, Up };

// Whether either key of `dir` was pressed, the arrow or its keypad twin; both
// presses are consumed.
bool pollKeyMove(core::Context& ctx, Direction dir);

// The menu window, one pass at a time: draws the title, the selected verse
// with its arrows, the five items and the hint, then handles the keys.
class MenuWindow {
 public:
  // Opens the window with `sel` framed; the item height and the items' top
  // are fixed from here on.
  MenuWindow(core::Context& ctx, state::States& st, Item sel);

  // One pass; the next window once this one is done. Ending the play (F10,
  // play, credits, quit) gives Window::None.
  std::optional<Window> pass();

  Item sel() const { return sel_; }
  std::int64_t buttonH() const { return buttonH_; }
  std::int64_t centerY() const { return centerY_; }

 private:
  void draw();
  std::optional<Window> handleKeys();

  core::Context& ctx_;
  state::States& st_;
  Local& local_;
  Item sel_;
  std::int64_t buttonH_;
  std::int64_t centerY_;
};

// Runs the menu window until it is done; gives the next window. Never fails.
Window menu(core::Context& ctx, state::States& st, Item sel);

}  // namespace play::meta
