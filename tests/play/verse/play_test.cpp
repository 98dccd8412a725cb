/*
 * Plays whole visits of the generated "alpha" verse through verse::Play with the engine scripted.
 * A callback runs at every engine step; it reads the visit's record, watches its mode and drives
 * keys, mouse and clock from it. Each test then checks the returned status, the Control fields and
 * the four saved progress files. One test chains INTRO, VERSE and META through play::Play to see a
 * second visit resume from the first's saved files.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "play/play.hpp"
#include "play/verse/play.hpp"
#include "visit_fixture.hpp"

namespace fs = std::filesystem;
namespace low = core::low;
namespace verse = play::verse;
using testing_support::readFile;

namespace {

// One engine step of a visit: its number (0 is the step before the masters
// start, n the step that opens pass n) and the visit's record.
using Step = std::function<void(std::int64_t step, verse::Local& local)>;

class VersePlayTest : public VisitFixture {
 protected:
  // Has `step` run at the start of every engine step of the visits that follow;
  // a visit still running at engine time 100 s is ended by F10 and fails the test.
  void onEachStep(Step step) {
    // n counts engine steps from 0; the record is read from `running`, which a test may repoint.
    script.onSync([this, step = std::move(step)](std::int64_t n) {
      // The loaders work on other threads; the loop itself never waits.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      // Each step moves the scripted clock by 1 ms, plus whatever the test adds, so the 100000 ms
      // cap is reached in at most 100000 steps.
      script.advance(1);
      verse::Local* local = running->Local.get<verse::Local>();
      ASSERT_NE(local, nullptr);
      if (script.now() > 100000) {
        ADD_FAILURE() << "the visit did not end";
        // Pressing F10 ends a stuck visit so that the test returns instead of hanging.
        script.keyDown(SDL_SCANCODE_F10);
      }
      step(n, *local);
    });
  }
  low::Status visitAlpha() { return verse::Play(*ctx, states); }

  // The four files of the saved progress, in the order place, places, portals, things.
  static std::vector<std::string> saved() {
    std::vector<std::string> files;
    for (const char* name : {"place.json", "places.json", "portals.json", "things.json"})
      files.push_back(readFile(std::string("states/alpha/") + name));
    return files;
  }
  // What a first visit writes before anything happens: current place hall, found places [hall], no
  // portals, no things.
  const std::vector<std::string> fresh{"\"hall\"", "[\"hall\"]", "[]", "[]"};

  // Points at the fixture's States by default; the two-visit test repoints it at the States
  // play::Play passes in.
  play::state::States* running = &states;
};

TEST_F(VersePlayTest, VerseWithoutTheConfiguredLanguageIsRefusedBeforeAnyStateIsMade) {
  // The three lists are one lacking "eng", one with "ENG" in capitals, and an empty one. All three
  // are refused, so the language must match exactly, case included.
  for (const std::string languages : {R"(["fra"])", R"(["ENG","fra"])", R"([])"}) {
    SCOPED_TRACE(languages);
    std::string info = readFile("verses/alpha/verse.json");
    const auto at = info.find("\"Languages\":");
    // Replaces everything from "Languages": through the first ']' after it, which relies on the
    // value being a flat array.
    info.replace(at, info.find(']', at) + 1 - at, "\"Languages\":" + languages);
    testing_support::writeFile("verses/alpha/verse.json", info);
    auto played = visitAlpha();
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error().text, "Verse 'alpha' does not support language 'eng'");
    EXPECT_FALSE(fs::exists("states/alpha"));
  }
}

TEST_F(VersePlayTest, FirstVisitWritesItsStateBeforeAMissingCursorPictureFailsTheStart) {
  // The missing cursor picture stops the start only after the progress files exist, so saved()
  // still reads the fresh values.
  fs::remove("animages/cursors/zone.png");
  auto played = visitAlpha();
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().text, "Cannot start masters: Cannot open dir 'animages/cursors/zone'!");
  EXPECT_EQ(saved(), fresh);
}

TEST_F(VersePlayTest, OpensByAQuickTransitIgnoringEscapeThenF10AndEscapeTogetherEndIt) {
  std::int64_t lookFrom = 0;
  onEachStep([&](std::int64_t n, verse::Local& local) {
    // Step 0 comes before the masters start.
    if (n == 0) return;
    if (local.Mode == verse::PlayModeTransit) {
      EXPECT_TRUE(local.TransitQuick);
      // The visit is still in transit on later steps, so the Escape pressed during transit did not
      // end it.
      script.keyDown(SDL_SCANCODE_ESCAPE);
      return;
    }
    if (lookFrom == 0) {
      // lookFrom is the last pass that was still in transit.
      lookFrom = n - 1;
      // "seen" is not a portal of the verse; finding it in portals.json proves the record was
      // saved on this exit.
      local.Portals.insert("seen");
      script.keyDown(SDL_SCANCODE_ESCAPE);
      script.keyDown(SDL_SCANCODE_F10);
    }
  });
  ASSERT_TRUE(visitAlpha());
  EXPECT_GE(lookFrom, 3) << "one load signal per pass";
  EXPECT_TRUE(control.Terminate);
  EXPECT_EQ(control.NextPlay, "META");
  EXPECT_EQ(saved()[2], "[\"seen\"]");
}

TEST_F(VersePlayTest, MasterFailingInAPassEndsTheVisitWithoutSaving) {
  onEachStep([&](std::int64_t, verse::Local& local) {
    // Moving to a place that does not exist makes the transit master fail. The key added just
    // before never reaches the files, because a failed pass saves nothing.
    if (local.Mode != verse::PlayModeLook || local.Place == "nowhere") return;
    local.Things.push_back("key");
    local.ThingsHashed.insert("key");
    local.Transit("nowhere", {0, 0}, -1);
  });
  auto played = visitAlpha();
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().text, "Cannot perform masters' doing: Cannot do transit: place 'nowhere' doesn't exist");
  EXPECT_EQ(saved(), fresh);
}

TEST_F(VersePlayTest, SecondVisitInTheSameRunStartsAfreshFromWhatTheFirstSaved) {
  int visits = 0;
  play::Plays plays{
      {"INTRO",
       [](core::Context&, play::state::States& st) {
         st.Control->SelVerseId = "alpha";
         st.Control->NextPlay = "VERSE";
         return low::Status{};
       }},
      {"VERSE",
       [&](core::Context& engine, play::state::States& st) {
         ++visits;
         // onEachStep reads the record through `running`, so it must follow the States that
         // play::Play hands to each play.
         running = &st;
         return verse::Play(engine, st);
       }},
      {"META",
       [](core::Context&, play::state::States& st) {
         // Sending META straight back to VERSE is what makes the second visit.
         st.Control->NextPlay = "VERSE";
         return low::Status{};
       }},
  };
  onEachStep([&](std::int64_t n, verse::Local& local) {
    // At step 0 of the second visit, the record already holds the first visit's saved progress,
    // including the repeated key and the unknown portal "gone".
    if (visits == 2 && n == 0) {
      EXPECT_FALSE(local.Exit);
      EXPECT_EQ(local.TransitStage, verse::kTransitStart);
      EXPECT_EQ(local.Place, "hall");
      EXPECT_EQ(local.Places, (std::set<std::string>{"hall", "yard"}));
      EXPECT_EQ(local.Portals, (std::set<std::string>{"hall_yard", "gone"}));
      EXPECT_EQ(local.Things, (std::vector<std::string>{"key", "key"}));
      EXPECT_EQ(local.ThingsHashed, (std::set<std::string>{"key"}));
    }
    if (n == 0 || local.Mode != verse::PlayModeLook) return;
    if (visits == 1) {
      local.Places.insert("yard");
      local.Portals = {"hall_yard", "gone"};
      local.Things = {"key", "key"};
      local.ThingsHashed = {"key"};
      // Escape ends the first visit; the run then passes through META into a second VERSE.
      script.keyDown(SDL_SCANCODE_ESCAPE);
    } else {
      // F10 ends the second visit and with it play::Play.
      script.keyDown(SDL_SCANCODE_F10);
    }
  });
  ASSERT_TRUE(play::Play(*ctx, plays));
  EXPECT_EQ(visits, 2);
  EXPECT_EQ(saved()[3], "[\"key\",\"key\"]");
}

// The things, portals and reveal masters run in the visit: a thing taken and a
// portal opened through its dialogue reach the saved progress.
TEST_F(VersePlayTest, ThingTakenAndPortalOpenedThroughItsDialogueAreSaved) {
  // Each phase waits for the mode it needs, then acts once and moves on, so one action happens per
  // engine step at most.
  enum Phase { Arriving, OnTheKey, Taking, OnThePortal, Entering, Talking, Opening, Leaving, Arrived, Done };
  Phase phase = Arriving;
  std::int64_t openedAt = 0;
  onEachStep([&](std::int64_t n, verse::Local& local) {
    if (n == 0) return;
    switch (phase) {
      case Arriving:
        if (local.Mode != verse::PlayModeLook) return;
        // Coordinates are measured from the screen centre.
        script.moveTo(-130, -50);  // the key's zone
        phase = OnTheKey;
        return;
      case OnTheKey:
        script.buttonDown(SDL_BUTTON_LEFT);
        phase = Taking;
        return;
      case Taking:
        EXPECT_EQ(local.Things, (std::vector<std::string>{"key"}));
        script.moveTo(60, -60);  // hall_yard's zone, also named for the key, which is taken now
        phase = OnThePortal;
        return;
      case OnThePortal:
        script.buttonDown(SDL_BUTTON_LEFT);
        phase = Entering;
        return;
      case Entering:
        EXPECT_EQ(local.Mode, verse::PlayModeTalk);
        phase = Talking;
        return;
      case Talking:
        // Talking steps pass until the dialogue has opened the portal and switched the mode to
        // opening.
        if (local.Mode != verse::PlayModeOpening) return;
        EXPECT_TRUE(local.Portals.contains("hall_yard"));
        openedAt = script.now();
        phase = Opening;
        return;
      case Opening:
        // Past the lightening, the speech waits for a press.
        if (script.now() < openedAt + 600) return;
        script.buttonDown(SDL_BUTTON_LEFT);
        phase = Leaving;
        return;
      case Leaving:
        if (local.Mode == verse::PlayModeTransit) phase = Arrived;
        return;
      case Arrived:
        if (local.Mode != verse::PlayModeLook) return;
        EXPECT_EQ(local.Place, "yard");
        script.keyDown(SDL_SCANCODE_ESCAPE);
        phase = Done;
        return;
      case Done:
        return;
    }
  });
  ASSERT_TRUE(visitAlpha());
  EXPECT_EQ(phase, Done);
  // Worked result: current place yard, found places hall and yard, the one opened portal and the
  // one taken key.
  EXPECT_EQ(saved(), (std::vector<std::string>{"\"yard\"", "[\"hall\",\"yard\"]", "[\"hall_yard\"]", "[\"key\"]"}));
}

TEST_F(VersePlayTest, CirclesMapChoiceCrossFadesToAnotherFoundPlaceBeforeTheTransitMasterRuns) {
  enum { Looking, Opening, Choosing, Moving, Done } phase = Looking;
  std::int64_t choosingPass = 0, loadingPass = 0;
  onEachStep([&](std::int64_t n, verse::Local& local) {
    if (n == 0) return;
    switch (phase) {
      case Looking:
        if (local.Mode != verse::PlayModeLook) return;
        local.Places.insert("yard");
        script.keyDown(SDL_SCANCODE_C);
        phase = Opening;
        return;
      case Opening:
        ASSERT_EQ(local.Mode, verse::PlayModeCircles);
        // 200 ms pass before the pointer moves and presses.
        script.advance(200);
        script.moveTo(0, 88);  // the second of the two places of circle 1: below the centre
        script.buttonDown(SDL_BUTTON_LEFT);
        choosingPass = n;
        phase = Choosing;
        return;
      case Choosing:
        // The transit master ran after the map in the choosing pass and has asked for the loads.
        ASSERT_EQ(local.Mode, verse::PlayModeTransit);
        EXPECT_EQ(local.Place, "yard");
        EXPECT_FALSE(local.TransitQuick);
        EXPECT_EQ(local.TransitRectWidth, -1);
        // loadingPass is the pass before this step, so it equals choosingPass only if the loads
        // were asked for in the choosing pass itself.
        if (local.TransitStage == verse::kTransitLoading) loadingPass = n - 1;
        phase = Moving;
        return;
      case Moving:
        if (local.Mode != verse::PlayModeLook) return;
        script.keyDown(SDL_SCANCODE_F10);
        phase = Done;
        return;
      case Done:
        return;
    }
  });
  ASSERT_TRUE(visitAlpha());
  EXPECT_EQ(phase, Done);
  EXPECT_EQ(loadingPass, choosingPass);
  EXPECT_EQ(saved()[0], "\"yard\"");
}

TEST_F(VersePlayTest, F10WhileALongClipDecodesEndsTheVisitAtOnceAndTheEngineCancelsTheLoad) {
  // Gives hall a long clip, so that its transit is still loading when F10 comes.
  setPlaceMember("1/01_hall", "Cinema", "long.mp4");
  onEachStep([&](std::int64_t n, verse::Local& local) {
    // Step 2 falls inside the loading stage; the F10 there tests that the exit does not wait for
    // the clip.
    if (n != 2) return;
    EXPECT_EQ(local.TransitStage, verse::kTransitLoading);
    local.Portals.insert("seen");
    script.keyDown(SDL_SCANCODE_F10);
  });
  ASSERT_TRUE(visitAlpha());
  EXPECT_TRUE(control.Terminate);
  EXPECT_EQ(saved()[2], "[\"seen\"]");
  // Nothing waited for the clip: its loader still holds the cinema pair.
  auto [sent, arrived] = low::MakeOneShot<bool>();
  // A second cinema load is refused while the first loader still holds the cinema pair.
  EXPECT_FALSE(ctx->LoadRunCinemaAsync("verses/alpha/cinemas/gate.mp4", sent));

  // Between plays the engine stops the loader before it empties the slots.
  ASSERT_TRUE(play::postPlay(*ctx, states));
  // After postPlay the earlier one-shot has still not been given a value.
  EXPECT_EQ(arrived.Poll(), std::nullopt);
  nextFrame();
  ctx->Sync();
  ctx->VideoClear();
  // Every byte of the frame drawn after the cleared screen is zero, so no cinema picture is drawn.
  ctx->DrawCinemaSingle();
  const auto drawn = frame();
  EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
