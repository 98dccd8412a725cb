/*
 * Drives play::state::LeftByKeys through scripted key states. Each table case presses and/or holds
 * one key, syncs the engine, then checks the returned flag and the Control's Terminate flag. A
 * held key leaves the screen and a press already released does not. F10 both leaves and
 * terminates, whether held or released.
 */
#include "play/state/screen_keys.hpp"

#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"
#include "support/scripted_engine.hpp"

namespace {

class LeftByKeys : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    script.attach(*engine, config);
  }
  testing_support::ScriptedEngine script;
};

}  // namespace

TEST_F(LeftByKeys, F10EndsTheRunAndAHeldKeyTheScreen) {
  struct Case {
    const char* name;
    SDL_Scancode key;
    bool pressed;
    bool held;
    bool left;
    bool terminate;
  };
  const Case cases[] = {
      {"no key", SDL_SCANCODE_UNKNOWN, false, false, false, false},
      {"a held key, such as the Return that opened the screen", SDL_SCANCODE_RETURN, false, true, true, false},
      {"a press already released", SDL_SCANCODE_SPACE, true, false, false, false},
      {"F10 pressed and held, which is also a held key", SDL_SCANCODE_F10, true, true, true, true},
      {"F10 pressed and released", SDL_SCANCODE_F10, true, false, true, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    // A fresh Control for each case, so a Terminate set by an F10 case cannot carry into the next
    // one.
    play::state::Control control;
    if (each.pressed) script.keyDown(each.key);
    if (each.held) script.hold(each.key, true);
    engine->Sync();
    EXPECT_EQ(play::state::LeftByKeys(*engine, control), each.left);
    EXPECT_EQ(control.Terminate, each.terminate);
    if (each.held) script.hold(each.key, false);
    // The press is consumed: the next step starts clean.
    engine->Sync();
  }
}
