/*
 * Builds SDL events by hand so tests can feed scripted key, button, motion and wheel input to the
 * input part without a real device. Each builder value-initialises the whole SDL_Event, so every
 * field it does not set, such as a release's repeat flag or the mouse position, is zero.
 */
#pragma once

#include <cstdint>

#include <SDL.h>

namespace testing_support {

// SDL events as the input part receives them, for scripted input.
inline SDL_Event keyDownEvent(std::int32_t scancode, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  // SDL keeps the repeat flag as a byte, where 1 marks an auto-repeated press.
  event.key.repeat = repeat ? 1 : 0;
  return event;
}
inline SDL_Event keyUpEvent(std::int32_t scancode) {
  SDL_Event event{};
  event.type = SDL_KEYUP;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  return event;
}
inline SDL_Event buttonDownEvent(std::uint8_t sdlButton) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = sdlButton;
  return event;
}
inline SDL_Event motionEvent(std::int32_t xrel, std::int32_t yrel) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.xrel = xrel;
  event.motion.yrel = yrel;
  return event;
}
inline SDL_Event wheelEvent(std::int32_t y, std::int32_t x = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = y;
  event.wheel.x = x;
  return event;
}

}  // namespace testing_support
