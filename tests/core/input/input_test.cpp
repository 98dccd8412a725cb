#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include <SDL.h>

#include "core/config/config.hpp"
#include "core/input/input.hpp"
#include "support/sdl_events.hpp"

namespace {

namespace input = core::input;

// Relative mouse mode and SDL's own queue need the (dummy) video subsystem.
class SdlVideo : public testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }
};
const auto* const kSdl = testing::AddGlobalTestEnvironment(new SdlVideo);

constexpr std::int64_t kEscape = SDL_SCANCODE_ESCAPE;
constexpr std::int64_t kF10 = SDL_SCANCODE_F10;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Feeds the input part through its seam: queued events, a keyboard array of
// the test's own (smaller than SDL's, so bounds checks show) and a button mask.
class InputTest : public testing::Test {
 protected:
  static constexpr std::size_t kNumKeys = 100;

  InputTest() {
    config.XRes = 1366;
    config.YRes = 768;
    config.MouseSensitivity = 100;
  }

  input::Context start() {
    input::Source source;
    source.pollEvent = [this](SDL_Event& event) {
      if (events.empty()) return false;
      event = events.front();
      events.pop_front();
      return true;
    };
    source.keyboardState = [this] { return std::span<const std::uint8_t>(keys); };
    source.mouseButtons = [this] { return buttons; };
    auto made = input::Init(config, std::move(source));
    EXPECT_TRUE(made) << made.error().text;
    return std::move(*made);
  }

  void keyDown(std::int32_t scancode, bool repeat = false) { events.push_back(testing_support::keyDownEvent(scancode, repeat)); }
  // A key going down and staying held, and its release.
  void press(std::int32_t scancode) {
    keys[static_cast<std::size_t>(scancode)] = 1;
    keyDown(scancode);
  }
  void release(std::int32_t scancode) {
    keys[static_cast<std::size_t>(scancode)] = 0;
    events.push_back(testing_support::keyUpEvent(scancode));
  }
  void plain(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    events.push_back(event);
  }
  void buttonDown(Uint8 button) { events.push_back(testing_support::buttonDownEvent(button)); }
  void motion(std::int32_t xrel, std::int32_t yrel) { events.push_back(testing_support::motionEvent(xrel, yrel)); }
  // A sideways amount too, which the input part ignores.
  void wheel(std::int32_t y) { events.push_back(testing_support::wheelEvent(y, 5)); }
  // Moves the pointer to (x, y); needs sensitivity 100, where motion is exact.
  void moveTo(input::Context& in, std::int64_t x, std::int64_t y) {
    const auto [cx, cy] = in.MousePos();
    motion(static_cast<std::int32_t>(x - cx), static_cast<std::int32_t>(y - cy));
    in.Sync();
  }

  core::config::Config config;
  std::deque<SDL_Event> events;
  std::array<std::uint8_t, kNumKeys> keys{};
  std::uint32_t buttons = 0;
};

TEST_F(InputTest, KeyPressIsConsumedByFirstPoll) {
  auto in = start();
  keyDown(kEscape);
  keyDown(kEscape);  // two presses in one step count as one
  in.Sync();
  EXPECT_FALSE(in.PollKey(kF10));
  EXPECT_TRUE(in.PollKey(kEscape));
  EXPECT_FALSE(in.PollKey(kEscape));
}

TEST_F(InputTest, UnpolledPressesAreLostAtNextStep) {
  auto in = start();
  keyDown(kEscape);
  buttonDown(SDL_BUTTON_LEFT);
  wheel(1);
  in.Sync();
  in.Sync();
  EXPECT_FALSE(in.PollKey(kEscape));
  EXPECT_FALSE(in.PollBtn(0));
  EXPECT_EQ(in.PollWheel(), 0);
}

TEST_F(InputTest, RepeatedKeyDownCountsOnEveryStep) {
  auto in = start();
  keyDown(kEscape);
  in.Sync();
  EXPECT_TRUE(in.PollKey(kEscape));
  for (int step = 0; step < 3; ++step) {
    keyDown(kEscape, true);
    in.Sync();
    EXPECT_TRUE(in.PollKey(kEscape)) << "step " << step;
  }
  in.Sync();
  EXPECT_FALSE(in.PollKey(kEscape));
}

TEST_F(InputTest, PollKeysConsumesEveryListedKey) {
  auto in = start();
  const std::vector<std::int64_t> both = {kEscape, kF10};
  keyDown(kEscape);
  keyDown(kF10);
  keyDown(SDL_SCANCODE_A);
  in.Sync();
  EXPECT_TRUE(in.PollKeys(both));
  EXPECT_FALSE(in.PollKey(kF10));
  EXPECT_FALSE(in.PollKey(kEscape));
  EXPECT_FALSE(in.PollKeys(both));
  EXPECT_TRUE(in.PollKey(SDL_SCANCODE_A));

  keyDown(kF10);
  in.Sync();
  EXPECT_TRUE(in.PollKeys(both));
  EXPECT_FALSE(in.PollKey(kF10));
}

TEST_F(InputTest, TestAllKeysReadsHeldKeysOnly) {
  auto in = start();
  // Pressed and released before the step: the press counts, nothing is held.
  keyDown(kEscape);
  in.Sync();
  EXPECT_FALSE(in.TestAllKeys());
  EXPECT_TRUE(in.PollKey(kEscape));

  keys[kNumKeys - 1] = 1;
  in.Sync();
  EXPECT_TRUE(in.TestAllKeys());
  EXPECT_FALSE(in.PollKey(kNumKeys - 1));
}

TEST_F(InputTest, KeysAndButtonsOutsideRangeReadFalse) {
  auto in = start();
  keyDown(kNumKeys);  // a real scancode, beyond this keyboard's array
  keyDown(SDL_NUM_SCANCODES + 7);
  keyDown(kNumKeys - 1);
  buttonDown(SDL_BUTTON_X1);
  buttonDown(0);
  buttonDown(SDL_BUTTON_MIDDLE);
  buttons = 0xffffffffU;
  in.Sync();

  for (const std::int64_t key : {std::int64_t{-1}, std::int64_t{kNumKeys}, kMax, kMin})
    EXPECT_FALSE(in.PollKey(key)) << key;
  const std::vector<std::int64_t> outside = {-1, kNumKeys, kMin};
  EXPECT_FALSE(in.PollKeys(outside));
  for (const std::uint64_t btn : {3ULL, 32ULL, 64ULL, ~0ULL}) {
    EXPECT_FALSE(in.PollBtn(btn)) << btn;
    EXPECT_FALSE(in.TestBtn(btn)) << btn;
  }
  // The valid press among them is kept; extra buttons are dropped.
  EXPECT_TRUE(in.PollKey(kNumKeys - 1));
  EXPECT_FALSE(in.PollBtn(0));
  EXPECT_FALSE(in.PollBtn(2));
  EXPECT_TRUE(in.PollBtn(1));
}

TEST_F(InputTest, MotionIsScaledBySensitivity) {
  struct Case {
    std::int64_t sensitivity;
    std::int32_t motion;
    std::int64_t moved;
  };
  const std::vector<Case> cases = {
      {100, -7, -7}, {100, 7, 7},  {20, 1, 0},  {20, 5, 0},   {20, -1, -1}, {20, 6, 1},
      {300, 1, 3},   {300, -1, -3}, {50, 3, 1}, {0, 100, 0},  {-100, 5, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sensitivity " << c.sensitivity << ", motion " << c.motion);
    config.MouseSensitivity = c.sensitivity;
    auto in = start();
    motion(c.motion, c.motion);
    in.Sync();
    EXPECT_EQ(in.MousePos(), std::make_pair(c.moved, c.moved));
  }
}

TEST_F(InputTest, ExtremeSensitivitySaturates) {
  struct Case {
    std::int64_t sensitivity;
    std::int32_t motion;
    std::int64_t x;
  };
  const std::vector<Case> cases = {
      {kMax, 1, 682},
      {kMax, -1, -683},
      {kMin, 1, -683},
      {kMin, -1, 682},
      {kMax, std::numeric_limits<std::int32_t>::max(), 682},
      {kMax / 128, std::numeric_limits<std::int32_t>::min(), -683},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sensitivity " << c.sensitivity << ", motion " << c.motion);
    config.MouseSensitivity = c.sensitivity;
    auto in = start();
    motion(c.motion, 0);
    in.Sync();
    EXPECT_EQ(in.MousePos().first, c.x);
    // A second push towards the same bound leaves it there.
    motion(c.motion, 0);
    in.Sync();
    EXPECT_EQ(in.MousePos().first, c.x);
  }
}

TEST_F(InputTest, PointerIsClampedInsideWindow) {
  struct Case {
    std::int64_t width, height;
    std::int64_t left, right, top, bottom;
  };
  const std::vector<Case> cases = {
      {1366, 768, -683, 682, -384, 383},
      {1367, 769, -683, 682, -384, 383},
      {2, 3, -1, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    config.XRes = c.width;
    config.YRes = c.height;
    auto in = start();

    motion(100000, 100000);
    in.Sync();
    EXPECT_EQ(in.MousePos(), std::make_pair(c.right, c.bottom));
    EXPECT_TRUE(in.PosOnEdge());

    motion(-100000, -100000);
    in.Sync();
    EXPECT_EQ(in.MousePos(), std::make_pair(c.left, c.top));
    EXPECT_TRUE(in.PosOnEdge());
  }
}

TEST_F(InputTest, ClampFollowsEachMotionEvent) {
  auto in = start();
  motion(5000, 0);
  motion(-10, 0);
  in.Sync();
  EXPECT_EQ(in.MousePos().first, 672);
  EXPECT_FALSE(in.PosOnEdge());
}

TEST_F(InputTest, LeftHandExchangesPrimaryAndSecondary) {
  for (const bool leftHand : {false, true}) {
    SCOPED_TRACE(leftHand ? "left hand" : "right hand");
    config.LeftHand = leftHand;
    auto in = start();
    const std::uint64_t primary = leftHand ? 2 : 0;
    const std::uint64_t secondary = leftHand ? 0 : 2;

    buttonDown(SDL_BUTTON_RIGHT);
    in.Sync();
    EXPECT_FALSE(in.PollBtn(primary));
    EXPECT_TRUE(in.PollBtn(secondary));
    EXPECT_FALSE(in.PollBtn(secondary));

    buttonDown(SDL_BUTTON_LEFT);
    buttonDown(SDL_BUTTON_MIDDLE);
    buttons = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
    in.Sync();
    EXPECT_TRUE(in.PollBtn(primary));
    EXPECT_FALSE(in.PollBtn(secondary));
    EXPECT_TRUE(in.PollBtn(1));
    EXPECT_TRUE(in.TestBtn(1));
    EXPECT_TRUE(in.TestBtn(primary));
    EXPECT_FALSE(in.TestBtn(secondary));
  }
}

TEST_F(InputTest, HeldButtonsAreThoseAtEndOfStep) {
  auto in = start();
  buttons = SDL_BUTTON_MMASK;
  in.Sync();
  EXPECT_TRUE(in.TestBtn(1));
  EXPECT_FALSE(in.PollBtn(1));  // held, but no press event
  buttons = 0;
  EXPECT_TRUE(in.TestBtn(1));  // unchanged until the next step
  in.Sync();
  EXPECT_FALSE(in.TestBtn(1));
}

TEST_F(InputTest, LastWheelEventOfStepWins) {
  auto in = start();
  wheel(1);
  wheel(-1);
  in.Sync();
  EXPECT_EQ(in.PollWheel(), -1);
  EXPECT_EQ(in.PollWheel(), 0);

  wheel(3);
  in.Sync();
  EXPECT_EQ(in.PollWheel(), 3);
}

TEST_F(InputTest, PointerGeometry) {
  auto in = start();
  struct Case {
    std::int64_t x, y;
    bool inRect, inCircle;
  };
  // Rectangle (-10, -10) of 20 x 20; circle at the centre with radius 32.
  const std::vector<Case> cases = {
      {-10, -10, true, true}, {9, 9, true, true},    {10, 0, false, true}, {0, 10, false, true},
      {-11, 0, false, true},  {32, 0, false, true},  {0, -32, false, true}, {23, 23, false, false},
      {33, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
    moveTo(in, c.x, c.y);
    ASSERT_EQ(in.MousePos(), std::make_pair(c.x, c.y));
    EXPECT_EQ(in.PosInRect(-10, -10, 20, 20), c.inRect);
    EXPECT_EQ(in.PosInCircle(0, 0, 32), c.inCircle);
    EXPECT_FALSE(in.PosOnEdge());
  }
  moveTo(in, 0, 383);
  EXPECT_TRUE(in.PosOnEdge());
  moveTo(in, -683, 0);
  EXPECT_TRUE(in.PosOnEdge());
}

// A key held when a screen starts (latched) acts on it only once released:
// its repeats are no press, and TestNewKeys passes it over while TestAllKeys
// still sees it. Keys pressed after the latch act as usual, repeats included.
TEST_F(InputTest, LatchedKeyActsOnlyAfterItsRelease) {
  auto in = start();
  constexpr std::int64_t kReturn = SDL_SCANCODE_RETURN;
  press(kReturn);
  in.Sync();
  EXPECT_TRUE(in.PollKey(kReturn));
  in.LatchHeldKeys();

  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    keyDown(kReturn, true);
    in.Sync();
    EXPECT_FALSE(in.PollKey(kReturn));
    EXPECT_TRUE(in.TestAllKeys());
    EXPECT_FALSE(in.TestNewKeys());
  }

  // Another key, pressed after the latch: held, and its repeats count.
  press(kEscape);
  in.Sync();
  EXPECT_TRUE(in.PollKey(kEscape));
  EXPECT_TRUE(in.TestNewKeys());
  keyDown(kEscape, true);
  keyDown(kReturn, true);
  in.Sync();
  EXPECT_TRUE(in.PollKey(kEscape));
  EXPECT_FALSE(in.PollKey(kReturn));
  keys[kEscape] = 0;
  in.Sync();
  EXPECT_FALSE(in.TestNewKeys());

  // Once released, the same key is a key like any other.
  release(kReturn);
  in.Sync();
  press(kReturn);
  in.Sync();
  EXPECT_TRUE(in.PollKey(kReturn));
  EXPECT_TRUE(in.TestNewKeys());
  keyDown(kReturn, true);
  in.Sync();
  EXPECT_TRUE(in.PollKey(kReturn));
}

// What ends a latch: the key's release, also in the step of its next press,
// or a first key-down (not a repeat) whose release SDL never delivered.
TEST_F(InputTest, LatchEndsWithTheReleaseOrAFreshPress) {
  constexpr std::int64_t kKey = SDL_SCANCODE_SPACE;
  struct Case {
    const char* name;
    bool releaseStep;      // a step with the key-up alone before the press
    bool releaseWithPress;  // the key-up in the step of the press
  };
  const Case cases[] = {
      {"released, then pressed", true, false},
      {"released and pressed in one step", false, true},
      {"pressed without a release", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = start();
    keys[kKey] = 1;
    in.Sync();
    in.LatchHeldKeys();
    if (c.releaseStep) {
      release(kKey);
      in.Sync();
      EXPECT_FALSE(in.TestNewKeys());
    }
    if (c.releaseWithPress) release(kKey);
    press(kKey);
    in.Sync();
    EXPECT_TRUE(in.PollKey(kKey));
    EXPECT_TRUE(in.TestNewKeys());
    keyDown(kKey, true);
    in.Sync();
    EXPECT_TRUE(in.PollKey(kKey)) << "its repeats count again";
    keys[kKey] = 0;
  }
}

// Latching takes only what is held: a key pressed and released before the
// latch, or never pressed, repeats and counts as usual.
TEST_F(InputTest, LatchTakesOnlyHeldKeys) {
  auto in = start();
  keyDown(kEscape);
  in.Sync();
  in.LatchHeldKeys();
  keyDown(kEscape, true);
  keyDown(kF10, true);
  keys[kF10] = 1;
  in.Sync();
  EXPECT_TRUE(in.PollKey(kEscape));
  EXPECT_TRUE(in.PollKey(kF10));
  EXPECT_TRUE(in.TestNewKeys());
}

TEST_F(InputTest, CloseRequestAndReleasesAreDropped) {
  auto in = start();
  plain(SDL_QUIT);
  plain(SDL_KEYUP);
  plain(SDL_MOUSEBUTTONUP);
  plain(SDL_TEXTINPUT);
  plain(SDL_WINDOWEVENT);
  in.Sync();
  EXPECT_TRUE(events.empty());
  for (std::int64_t key = 0; key < static_cast<std::int64_t>(kNumKeys); ++key) EXPECT_FALSE(in.PollKey(key)) << key;
  for (std::uint64_t btn = 0; btn < 3; ++btn) EXPECT_FALSE(in.PollBtn(btn));
  EXPECT_EQ(in.PollWheel(), 0);
  EXPECT_EQ(in.MousePos(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
}

TEST_F(InputTest, MissingKeyboardStateFailsStartUp) {
  input::Source source;
  source.keyboardState = [] { return std::span<const std::uint8_t>(); };
  auto made = input::Init(config, std::move(source));
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().text, "Keyboard state inaccessible!");
}

// Without a seam the part reads SDL's own queue and keyboard array.
TEST(InputFromSdl, TakesPendingEventsAndDropsCloseRequest) {
  core::config::Config config;
  config.XRes = 640;
  config.YRes = 480;
  config.MouseSensitivity = 100;
  auto in = input::Init(config);
  ASSERT_TRUE(in) << in.error().text;

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  ASSERT_EQ(SDL_PushEvent(&wheel), 1) << SDL_GetError();

  in->Sync();
  EXPECT_EQ(in->PollWheel(), -2);
  EXPECT_FALSE(in->TestAllKeys());
  EXPECT_FALSE(in->PollKey(SDL_NUM_SCANCODES - 1));
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

}  // namespace
