/*
 * Tests the quit master on a verse Local set to each play mode and transit stage, with Escape, F10
 * or both pressed before one Do. Outside a transit, Escape sets Exit and asks control for the next
 * play "META". F10 sets Exit and Terminate in every mode. The fixture emplaces one Local in states
 * and starts the master once; each case then resets Local and control in place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/verse/local.hpp"
#include "play/verse/quit_master.hpp"
#include "support/engine_fixture.hpp"
#include "support/scripted_engine.hpp"

namespace verse = play::verse;

namespace {

class QuitMasterTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    script.attach(*engine, config);
    // emplace returns the Local held inside states, so the pointer sees what the master changes.
    local = &states.Local.emplace<verse::Local>();
    ASSERT_TRUE(quit.Start(*engine, states));
  }

  testing_support::ScriptedEngine script;
  play::state::Control control;
  play::state::States states{&control, {}};
  verse::Local* local = nullptr;
  verse::QuitMaster quit;
};

TEST_F(QuitMasterTest, EscapeLeavesForTheMenuOutsideTransitsAndF10EndsTheRunInEveryMode) {
  struct Case {
    verse::PlayMode mode;
    std::int64_t stage;
    bool quick;
  };
  const std::vector<Case> cases{
      {verse::PlayModeLook, 0, false},      {verse::PlayModeInventory, 0, false},
      {verse::PlayModeCircles, 0, false},   {verse::PlayModeTalk, 0, false},
      {verse::PlayModeTalkInventory, 0, false}, {verse::PlayModeOpening, 0, false},
      // Every stage of a transit, and the quick one that opens a visit.
      {verse::PlayModeTransit, 0, false},   {verse::PlayModeTransit, 1, false},
      {verse::PlayModeTransit, 2, false},   {verse::PlayModeTransit, 0, true},
      {verse::PlayModeTransit, 1, true},
  };
  struct Keys {
    bool escape;
    bool f10;
  };
  for (const Case& c : cases) {
    for (const Keys keys : {Keys{true, false}, Keys{false, true}, Keys{true, true}}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + " stage " + std::to_string(c.stage) + " escape " +
                   std::to_string(keys.escape) + " f10 " + std::to_string(keys.f10));
      *local = verse::Local{};
      local->Mode = c.mode;
      local->TransitStage = c.stage;
      local->TransitQuick = c.quick;
      control = {};
      if (keys.escape) script.keyDown(SDL_SCANCODE_ESCAPE);
      if (keys.f10) script.keyDown(SDL_SCANCODE_F10);
      // The presses reach the engine's key state only through this Sync.
      engine->Sync();
      ASSERT_TRUE(quit.Do());

      // Escape counts only outside a transit, quick or not, and at every stage.
      const bool escapeTaken = keys.escape && c.mode != verse::PlayModeTransit;
      EXPECT_EQ(local->Exit, escapeTaken || keys.f10);
      EXPECT_EQ(control.Terminate, keys.f10);
      EXPECT_EQ(control.NextPlay, escapeTaken ? "META" : "");
      // During a transit Escape is not polled at all: the press is still there for the rest of the pass.
      EXPECT_EQ(engine->PollKey(SDL_SCANCODE_ESCAPE), keys.escape && !escapeTaken);
      // F10 is taken in every case, whether or not Escape was pressed.
      EXPECT_FALSE(engine->PollKey(SDL_SCANCODE_F10));
    }
  }
}

}  // namespace
