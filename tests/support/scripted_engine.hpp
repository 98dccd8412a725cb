#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/context.hpp"
#include "core/input/input.hpp"
#include "core/time/clock.hpp"
#include "core/video/context.hpp"
#include "support/sdl_events.hpp"

namespace testing_support {

// Drives an engine built by core::Init by hand: a clock that moves only when
// the test says so, and input from a script instead of SDL's queue. Screens
// and masters then run pass by pass exactly as in the player.
class ScriptedEngine {
 public:
  // Replaces the clock (reading 0 until moved) and the input part of `ctx`.
  // `config` is the one the engine was built with (core::Init wrote the real
  // window size into it); sensitivity is forced to 100 so that motion moves
  // the pointer pixel for pixel.
  void attach(core::Context& ctx, core::config::Config config) {
    ctx_ = &ctx;
    ctx.time = std::make_unique<core::time::Context>([now = now_, step = onSync_, steps = syncs_] {
      if (*step) (*step)((*steps)++);
      return *now;
    });
    ctx.time->Reset();
    config.MouseSensitivity = 100;
    core::input::Source source;
    source.pollEvent = [this](SDL_Event& event) {
      if (events_.empty()) return false;
      event = events_.front();
      events_.pop_front();
      return true;
    };
    source.keyboardState = [this] { return std::span<const std::uint8_t>(keys_); };
    source.mouseButtons = [this] { return buttons_; };
    auto made = core::input::Init(config, std::move(source));
    ASSERT_TRUE(made) << made.error().text;
    ctx.input = std::make_unique<core::input::Context>(std::move(*made));
  }

  // The clock reads `ms` from the next Sync on. A pass draws only after a
  // presented frame: move the clock by at least 1000 / Framerate ms first.
  void setTime(std::int64_t ms) { *now_ = ms; }
  void advance(std::int64_t ms) { *now_ += ms; }
  std::int64_t now() const { return *now_; }

  // Runs `step` at the start of every later engine step, before the clock is
  // read, with the number of steps it saw before: a test scripts a loop that it
  // does not drive itself (press keys, move the clock, look at the state).
  void onSync(std::function<void(std::int64_t)> step) {
    *onSync_ = std::move(step);
    *syncs_ = 0;
  }

  // A key press (also a repeat) that the next Sync takes in.
  void keyDown(SDL_Scancode key) { events_.push_back(keyDownEvent(key)); }
  // One of the key-downs that SDL repeats while a key is held.
  void keyRepeat(SDL_Scancode key) { events_.push_back(keyDownEvent(key, true)); }
  // Whether a key counts as held from now on (TestAllKeys).
  void hold(SDL_Scancode key, bool held) { keys_[static_cast<std::size_t>(key)] = held ? 1 : 0; }
  // A key pressed as a person does: its key-down, and held from now on.
  void press(SDL_Scancode key) {
    keyDown(key);
    hold(key, true);
  }
  // The key's release, which the next Sync takes in; no longer held from now on.
  void release(SDL_Scancode key) {
    events_.push_back(keyUpEvent(key));
    hold(key, false);
  }
  // A press of SDL's button (SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT).
  void buttonDown(std::uint8_t sdlButton) { events_.push_back(buttonDownEvent(sdlButton)); }
  // The buttons held from the next Sync on (SDL_BUTTON_LMASK and so on).
  void holdButtons(std::uint32_t mask) { buttons_ = mask; }
  void wheel(std::int32_t y) { events_.push_back(wheelEvent(y)); }
  void motion(std::int32_t xrel, std::int32_t yrel) { events_.push_back(motionEvent(xrel, yrel)); }
  // Moves the pointer to (x, y) from the screen centre at the next Sync
  // (clamped to the window like any motion). Queue nothing else that moves it
  // before that Sync.
  void moveTo(std::int64_t x, std::int64_t y) {
    const auto [mx, my] = ctx_->MousePos();
    motion(static_cast<std::int32_t>(x - mx), static_cast<std::int32_t>(y - my));
  }

  // The frame buffer's pixel at (x, y) from the top-left corner: blue, green, red, alpha.
  std::array<std::uint8_t, 4> pixel(std::int64_t x, std::int64_t y) const {
    const auto pixels = ctx_->video->Pixels();
    const std::size_t at = static_cast<std::size_t>((y * ctx_->VideoW() + x) * 4);
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }

 private:
  core::Context* ctx_ = nullptr;
  std::shared_ptr<std::int64_t> now_ = std::make_shared<std::int64_t>(0);
  // Shared with the clock, which may outlive this script.
  std::shared_ptr<std::function<void(std::int64_t)>> onSync_ = std::make_shared<std::function<void(std::int64_t)>>();
  std::shared_ptr<std::int64_t> syncs_ = std::make_shared<std::int64_t>(0);
  std::deque<SDL_Event> events_;
  std::array<std::uint8_t, SDL_NUM_SCANCODES> keys_{};
  std::uint32_t buttons_ = 0;
};

}  // namespace testing_support
