#include "core/input/input.hpp"

#include <algorithm>
#include <limits>

#include "core/input/keys.hpp"
#include "core/low/text.hpp"

namespace core::input {

namespace {

constexpr const char* kNoKeyboardState = "Keyboard state inaccessible!";
constexpr std::uint64_t kButtons = 3;

// The screens' key codes are SDL's scancodes, and their button numbers SDL's
// left, middle and right buttons counted from 0.
static_assert(kKeyC == SDL_SCANCODE_C && kKeyH == SDL_SCANCODE_H && kKeyI == SDL_SCANCODE_I &&
              kKeyM == SDL_SCANCODE_M && kKeyP == SDL_SCANCODE_P && kKeyQ == SDL_SCANCODE_Q &&
              kKeyT == SDL_SCANCODE_T);
static_assert(kKeyReturn == SDL_SCANCODE_RETURN && kKeyEscape == SDL_SCANCODE_ESCAPE &&
              kKeySpace == SDL_SCANCODE_SPACE && kKeyF10 == SDL_SCANCODE_F10);
static_assert(kKeyRight == SDL_SCANCODE_RIGHT && kKeyLeft == SDL_SCANCODE_LEFT && kKeyDown == SDL_SCANCODE_DOWN &&
              kKeyUp == SDL_SCANCODE_UP);
static_assert(kKeyKeypadEnter == SDL_SCANCODE_KP_ENTER && kKeyKeypad2 == SDL_SCANCODE_KP_2 &&
              kKeyKeypad4 == SDL_SCANCODE_KP_4 && kKeyKeypad6 == SDL_SCANCODE_KP_6 &&
              kKeyKeypad8 == SDL_SCANCODE_KP_8);
static_assert(kButtonPrimary == SDL_BUTTON_LEFT - SDL_BUTTON_LEFT &&
              kButtonMiddle == SDL_BUTTON_MIDDLE - SDL_BUTTON_LEFT &&
              kButtonSecondary == SDL_BUTTON_RIGHT - SDL_BUTTON_LEFT && kButtons == kButtonSecondary + 1);

// Extreme settings must not overflow: products are formed in 128 bits and
// brought back into 64 bits by saturation.
std::int64_t saturate(__int128 value) {
  constexpr __int128 lo = std::numeric_limits<std::int64_t>::min();
  constexpr __int128 hi = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(value < lo ? lo : value > hi ? hi : value);
}

// Motion in 1/128 steps; the arithmetic shift rounds toward negative infinity.
std::int64_t scaledMotion(std::int32_t rel, std::int64_t sensitivity) {
  return saturate((static_cast<__int128>(rel) * sensitivity) >> 7);
}

// The pointer's range along one axis of `size` pixels, the centre at 0.
std::int64_t lowBound(std::int64_t size) { return -(size >> 1); }
std::int64_t highBound(std::int64_t size) { return (size >> 1) - 1; }

std::int64_t clampToAxis(std::int64_t pos, std::int64_t motion, std::int64_t size) {
  const std::int64_t moved = saturate(static_cast<__int128>(pos) + motion);
  // Not std::clamp: a window under 2 pixels has its low bound above its high
  // one, and the high bound then wins.
  return low::IMin(low::IMax(moved, lowBound(size)), highBound(size));
}

bool sdlPollEvent(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }

std::span<const std::uint8_t> sdlKeyboardState() {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (state == nullptr) return {};
  return {state, static_cast<std::size_t>(count)};
}

std::uint32_t sdlMouseButtons() { return SDL_GetMouseState(nullptr, nullptr); }

}  // namespace

low::Result<Context> Init(const config::Config& config, Source source) {
  if (!source.pollEvent) source.pollEvent = sdlPollEvent;
  if (!source.keyboardState) source.keyboardState = sdlKeyboardState;
  if (!source.mouseButtons) source.mouseButtons = sdlMouseButtons;

  Context input;
  SDL_SetRelativeMouseMode(SDL_TRUE);

  input.keyboardState_ = source.keyboardState();
  if (input.keyboardState_.data() == nullptr) return low::fail(kNoKeyboardState);
  input.numKeys_ = static_cast<std::int64_t>(input.keyboardState_.size());
  input.keyboardQueue_.assign(input.keyboardState_.size(), false);
  input.keyboardLatch_.assign(input.keyboardState_.size(), false);

  input.width_ = config.XRes;
  input.height_ = config.YRes;
  input.mouseSensitivity_ = saturate(static_cast<__int128>(config.MouseSensitivity) * 128 / 100);
  input.leftHand_ = config.LeftHand;
  input.source_ = std::move(source);
  return input;
}

void Context::clearQueues() {
  std::fill(keyboardQueue_.begin(), keyboardQueue_.end(), false);
  mouseMotionQueueX_ = 0;
  mouseMotionQueueY_ = 0;
  mouseButtonQueue_.fill(false);
  mouseWheelQueue_ = 0;
}

void Context::Sync() {
  clearQueues();
  SDL_Event event;
  while (source_.pollEvent(event)) handle(event);
  mouseButtonState_ = source_.mouseButtons();
}

void Context::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      // A repeated key-down of a held key counts as a press like the first,
      // unless the key was held over from the screen before.
      const std::int64_t scancode = event.key.keysym.scancode;
      if (scancode < 0 || scancode >= numKeys_) break;
      const auto index = static_cast<std::size_t>(scancode);
      if (event.key.repeat != 0 && keyboardLatch_[index]) break;
      keyboardLatch_[index] = false;
      keyboardQueue_[index] = true;
      break;
    }
    case SDL_KEYUP: {
      const std::int64_t scancode = event.key.keysym.scancode;
      if (scancode >= 0 && scancode < numKeys_) keyboardLatch_[static_cast<std::size_t>(scancode)] = false;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button >= SDL_BUTTON_LEFT && event.button.button <= SDL_BUTTON_RIGHT)
        mouseButtonQueue_[event.button.button - SDL_BUTTON_LEFT] = true;
      break;
    case SDL_MOUSEMOTION:
      move(event.motion.xrel, event.motion.yrel);
      break;
    case SDL_MOUSEWHEEL:
      // The last wheel event of a step wins; the flip flag and sideways amount are not used.
      mouseWheelQueue_ = event.wheel.y;
      break;
    default:
      // Button releases, text, window events and the close request:
      // the player ends only through its own keys and menus.
      break;
  }
}

void Context::move(std::int32_t xrel, std::int32_t yrel) {
  mouseMotionQueueX_ = scaledMotion(xrel, mouseSensitivity_);
  mouseMotionQueueY_ = scaledMotion(yrel, mouseSensitivity_);
  mousePosX_ = clampToAxis(mousePosX_, mouseMotionQueueX_, width_);
  mousePosY_ = clampToAxis(mousePosY_, mouseMotionQueueY_, height_);
}

bool Context::PollKey(std::int64_t key) {
  if (key < 0 || key >= numKeys_) return false;
  const auto index = static_cast<std::size_t>(key);
  const bool pressed = keyboardQueue_[index];
  keyboardQueue_[index] = false;
  return pressed;
}

bool Context::PollKeys(std::span<const std::int64_t> keys) {
  bool any = false;
  // No short cut: every listed key is consumed.
  for (const std::int64_t key : keys) any = PollKey(key) || any;
  return any;
}

bool Context::TestAllKeys() const {
  return std::any_of(keyboardState_.begin(), keyboardState_.end(), [](std::uint8_t held) { return held != 0; });
}

void Context::LatchHeldKeys() {
  for (std::size_t key = 0; key < keyboardLatch_.size(); ++key) keyboardLatch_[key] = keyboardState_[key] != 0;
}

bool Context::TestNewKeys() const {
  for (std::size_t key = 0; key < keyboardLatch_.size(); ++key)
    if (keyboardState_[key] != 0 && !keyboardLatch_[key]) return true;
  return false;
}

std::uint64_t Context::physicalButton(std::uint64_t btn) const {
  if (leftHand_ && btn == kButtonPrimary) return kButtonSecondary;
  if (leftHand_ && btn == kButtonSecondary) return kButtonPrimary;
  return btn;
}

bool Context::PollBtn(std::uint64_t btn) {
  if (btn >= kButtons) return false;
  const std::uint64_t button = physicalButton(btn);
  const bool pressed = mouseButtonQueue_[button];
  mouseButtonQueue_[button] = false;
  return pressed;
}

bool Context::TestBtn(std::uint64_t btn) const {
  if (btn >= kButtons) return false;
  return (mouseButtonState_ >> physicalButton(btn)) & 1U;
}

std::int64_t Context::PollWheel() {
  const std::int64_t amount = mouseWheelQueue_;
  mouseWheelQueue_ = 0;
  return amount;
}

bool Context::PosInRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const {
  return x <= mousePosX_ && mousePosX_ < x + w && y <= mousePosY_ && mousePosY_ < y + h;
}

bool Context::PosInCircle(std::int64_t x, std::int64_t y, std::int64_t r) const {
  const std::int64_t dx = mousePosX_ - x;
  const std::int64_t dy = mousePosY_ - y;
  return dx * dx + dy * dy <= r * r;
}

bool Context::PosOnEdge() const {
  return mousePosX_ == lowBound(width_) || mousePosY_ == lowBound(height_) || mousePosX_ == highBound(width_) ||
         mousePosY_ == highBound(height_);
}

}  // namespace core::input
