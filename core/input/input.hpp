#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include <SDL.h>

#include "core/config/config.hpp"
#include "core/low/error.hpp"

namespace core::input {

// Where the input part takes SDL's events and state from. An empty member
// means SDL's own; tests put their own here, because a pushed event does not
// change SDL's keyboard state.
struct Source {
  // Takes the next pending event; false once none is left.
  std::function<bool(SDL_Event&)> pollEvent;
  // The live keyboard state by scancode (non-zero while held). Taken once at
  // start-up; the array must stay valid and is read on every query.
  std::function<std::span<const std::uint8_t>()> keyboardState;
  // The mouse button mask now: bit 0 left, bit 1 middle, bit 2 right.
  std::function<std::uint32_t()> mouseButtons;
};

// Keyboard and mouse as the screens ask for them. Presses of keys, buttons and
// the wheel count from the Sync that received them until the next Sync and
// are consumed by the first poll that reads them. The pointer is the engine's
// own, relative to the screen centre (y downward), moved by the scaled
// relative motion and kept inside the window.
class Context {
 public:
  // Takes every pending event: presses (repeats included, but for latched
  // keys) and wheel amounts are queued, motion moves the pointer, releases end
  // latches; what the last pass left unpolled is lost. Every other event, the
  // window's close request too, is dropped.
  void Sync();

  // Whether key `key` (a scancode) was pressed; consumes the press. A key
  // outside the keyboard's scancodes reads false.
  bool PollKey(std::int64_t key);
  // Whether any of `keys` was pressed; consumes all of them.
  bool PollKeys(std::span<const std::int64_t> keys);
  // Whether any key was held as of the last Sync.
  bool TestAllKeys() const;
  // Keys held now (as of the last Sync) act on the screen that starts next
  // only once released: their repeated key-downs are no press, and
  // TestNewKeys passes them over. A later press of the key acts as usual.
  void LatchHeldKeys();
  // Whether any key other than the latched ones was held as of the last Sync.
  bool TestNewKeys() const;
  // Whether button `btn` (0 primary, 1 middle, 2 secondary; primary is the
  // right button in left-hand mode) was pressed; consumes the press. Other
  // numbers read false.
  bool PollBtn(std::uint64_t btn);
  // Whether button `btn`, numbered as for PollBtn, was held at the end of the
  // last Sync. Other numbers read false.
  bool TestBtn(std::uint64_t btn) const;
  // The vertical amount of the last wheel event (positive away from the
  // user), 0 for none; consumes it.
  std::int64_t PollWheel();
  // The pointer, relative to the screen centre.
  std::pair<std::int64_t, std::int64_t> MousePos() const { return {mousePosX_, mousePosY_}; }
  // Whether the pointer lies in the rectangle of corner (x, y) and size w × h.
  bool PosInRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const;
  // Whether the pointer lies in the circle of centre (x, y) and radius r, rim included.
  bool PosInCircle(std::int64_t x, std::int64_t y, std::int64_t r) const;
  // Whether the pointer sits on one of its four bounds.
  bool PosOnEdge() const;

 private:
  friend low::Result<Context> Init(const config::Config& config, Source source);

  void clearQueues();
  void handle(const SDL_Event& event);
  void move(std::int32_t xrel, std::int32_t yrel);
  // Button number as the screens mean it to the mouse's own button number.
  std::uint64_t physicalButton(std::uint64_t btn) const;

  Source source_;
  std::int64_t numKeys_ = 0;
  std::span<const std::uint8_t> keyboardState_;
  std::vector<bool> keyboardQueue_;
  // By scancode: held when the screen started, and not released since.
  std::vector<bool> keyboardLatch_;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::int64_t mouseSensitivity_ = 0;
  bool leftHand_ = false;
  std::int64_t mouseMotionQueueX_ = 0;
  std::int64_t mouseMotionQueueY_ = 0;
  std::int64_t mousePosX_ = 0;
  std::int64_t mousePosY_ = 0;
  std::uint32_t mouseButtonState_ = 0;
  std::array<bool, 3> mouseButtonQueue_{};
  std::int64_t mouseWheelQueue_ = 0;
};

// Starts the input part: relative mouse mode on (a failure is ignored), the
// keyboard state taken, the pointer at the centre of a window of the settings'
// XRes × YRes, motion scaled by MouseSensitivity percent, buttons exchanged
// when LeftHand. Errors: "Keyboard state inaccessible!".
low::Result<Context> Init(const config::Config& config, Source source = {});

}  // namespace core::input
