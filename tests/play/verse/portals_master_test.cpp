/*
 * Tests the portals master through the VerseMasters fixture, with the fixture's hall_yard portal
 * as the subject and its phrases set per test by the phrase helper. Each test sets the local play
 * state, moves the scripted mouse, presses buttons or keys and advances the clock with passAt or
 * drawingPass. It then checks the mode, hover caption, cursor, drawn pixels and sounds. The
 * timings traced are a 300 ms fade-in, the talk, a 500 ms lightening, the speech until a press,
 * and a 700 ms slide-out into the transit. The last test checks the speech path builder on its
 * own.
 */
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/audio/audio.hpp"
#include "core/low/text.hpp"
#include "play/verse/portals_master.hpp"
#include "verse_masters_fixture.hpp"

namespace verse = play::verse;
using verse::PlayModeLook;
using verse::PlayModeOpening;
using verse::PlayModeTalk;
using verse::PlayModeTalkInventory;
using verse::PlayModeTransit;

namespace {

// The phrase column of the 320 x 180 window: x -144, first phrase at y -74.
constexpr std::int64_t kLeft = -144;
constexpr std::int64_t kTop = -74;
// Greys of the talk stage on the base: black at alpha 224.
constexpr std::uint8_t kTalkUnder = 12;

// Completes keep the order of the pairs, which matters: the first complete decides whether the
// phrase is answered and the last one naming the given thing decides the text shown.
verse::Phrase phrase(const std::string& text, const std::vector<std::pair<std::string, std::string>>& completes) {
  verse::Phrase made;
  made.Content = {{"eng", text}};
  for (const auto& [thing, answer] : completes) made.Completes.push_back({thing, {{"eng", answer}}});
  return made;
}

// The dialogue of hall_yard (at "hall", zone ff0000 around (22, 3), leading to
// "yard" on the last circle, so always accessible) with the phrases each test gives it.
class PortalsMasterTest : public VerseMasters {
 protected:
  void SetUp() override {
    VerseMasters::SetUp();
    // Only the portals master is handed to start, so the hover, cursor and mode seen after a pass
    // come from it.
    start({&portals});
  }

  // Returns a reference into the place data, so assigning Phrases here changes what the master
  // reads on its next pass.
  verse::Portal& hallYard() { return portal("hall", "hall_yard"); }

  // A press on hall_yard at `ms` starts its dialogue; the mouse then rests
  // below the phrases.
  void openDialogueAt(std::int64_t ms) {
    mouseOnZone(22, 3);
    script.buttonDown(SDL_BUTTON_LEFT);
    passAt(ms);
    // A failed ASSERT only returns from this helper, so callers carry on after it.
    ASSERT_EQ(local().Mode, PlayModeTalk);
    // (150, 85) lies near the bottom right corner of the centred 320 x 180 window; tests later
    // read the background there with grey().
    script.moveTo(150, 85);
  }

  // Gives the thing `id` to the phrase whose row holds y, in one pass; the mouse stays there.
  void give(const std::string& id, std::int64_t y) {
    // The held thing is set directly, as the inventory would; "" presses with nothing held.
    local().Thing = id;
    script.moveTo(150, y);
    script.buttonDown(SDL_BUTTON_LEFT);
    // One millisecond past the script clock, so the press is read in exactly one pass.
    passAt(script.now() + 1);
  }

  // A phrase's picture as the dialogue makes it: phrase font, wrapped at W - 32.
  core::StrImage phrasePicture(const std::string& text, std::uint8_t grey) {
    // Greys seen in the tests: 192 for a resting phrase, 248 under the mouse, lower values while
    // fading or lightening.
    return ctx->MakeStrImage(6, text, true, 320 - 32, grey, grey, grey);
  }

  // at(0) throws if the list is empty, so the silent-dialogue test never calls these two.
  core::audio::Sound* loopSound() { return local().Verse->PortalLoopSounds.at(0); }
  core::audio::Sound* openSound() { return local().Verse->PortalOpenSounds.at(0); }

  verse::PortalsMaster portals;
};

}  // namespace

TEST_F(PortalsMasterTest, OpenedPortalNamesItsDestinationAndLeadsThereFromItsRectangle) {
  local().Portals.insert("hall_yard");
  mouseOnZone(22, 3);
  passAt(1000);
  EXPECT_EQ(local().Hover, "> Yard <");
  EXPECT_EQ(local().Cursor, verse::CursorZoominShine);

  // Without an English title the caption keeps only its markers, ">  <".
  place("yard").Info.Title.erase("eng");
  passAt(1001);
  EXPECT_EQ(local().Hover, ">  <");

  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1002);
  EXPECT_EQ(local().Mode, PlayModeTransit);
  EXPECT_EQ(local().Place, "yard");
  EXPECT_FALSE(local().TransitQuick);
  EXPECT_EQ(local().TransitRectCenter, (std::pair<std::int64_t, std::int64_t>{22, 3}));
  // The transit starts from the portal's zone, centred on (22, 3) with width 6.
  EXPECT_EQ(local().TransitRectWidth, 6);
}

TEST_F(PortalsMasterTest, ClosedPortalAsksTheCircleOfItsDestination) {
  struct Case {
    std::string name, at;
    std::int64_t c, r;
    std::set<std::string> found;
    std::string hover;
    verse::CursorMode cursor;
    verse::PlayMode afterPress;
  };
  // In yard with only yard found, the cursor is CursorTalkDarkshine and a press leaves the mode at
  // Look. Finding hall as well gives CursorTalkShine and the press starts the talk.
  const std::vector<Case> cases = {
      {"to the last circle", "hall", 22, 3, {"hall"}, "> ??? <", verse::CursorTalkShine, PlayModeTalk},
      {"to circle 0, circle 1 half found", "yard", 9, 9, {"yard"}, "> ??? <", verse::CursorTalkDarkshine,
       PlayModeLook},
      {"to circle 0, circle 1 all found", "yard", 9, 9, {"yard", "hall"}, "> ??? <", verse::CursorTalkShine,
       PlayModeTalk},
      {"a thing's zone", "hall", 3, 4, {"hall"}, "", verse::CursorLook, PlayModeLook},
      {"no zone", "hall", 0, 0, {"hall"}, "", verse::CursorLook, PlayModeLook},
  };
  std::int64_t now = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A previous case may have left the talk running, so each case starts from Look.
    local().Mode = PlayModeLook;
    local().Place = c.at;
    local().Places = c.found;
    mouseOnZone(c.c, c.r);
    passAt(now += 40);
    EXPECT_EQ(local().Hover, c.hover);
    EXPECT_EQ(local().Cursor, c.cursor);
    script.buttonDown(SDL_BUTTON_LEFT);
    passAt(now += 40);
    EXPECT_EQ(local().Mode, c.afterPress);
    // Only a dialogue that starts takes the press.
    EXPECT_EQ(ctx->PollBtn(0), c.afterPress == PlayModeLook);
  }
}

TEST_F(PortalsMasterTest, OfPortalsSharingAColourTheFirstListedIsHoveredAndEntered) {
  // A copy of hall_yard with the same zone colour, but open and leading to gate.
  verse::Portal other = hallYard();
  other.Id = "hall_gate";
  other.Destination = "gate";
  local().Portals.insert("hall_gate");
  place("hall").Portals.push_back(other);
  mouseOnZone(22, 3);
  passAt(1000);
  // The closed hall_yard comes first in the list, so its caption wins although hall_gate is open.
  EXPECT_EQ(local().Hover, "> ??? <");

  // Now hall_gate is first, so the same pass hovers and enters it.
  place("hall").Portals.insert(place("hall").Portals.begin(), other);
  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1001);
  EXPECT_EQ(local().Hover, "> Gate <");
  EXPECT_EQ(local().Place, "gate");
}

TEST_F(PortalsMasterTest, CircleCheckFailureIsReturnedUnchanged) {
  // Index 7 names no circle, so the circle check fails.
  local().Verse->PlaceId2Circle["yard"] = 7;
  mouseOnZone(22, 3);
  // Do is called directly, after a Sync, so its error value can be read.
  ctx->Sync();
  auto done = portals.Do();
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().text, "No circle with index 7");
}

TEST_F(PortalsMasterTest, FadeInRisesFromTheBottomAndEndsAfter300Ms) {
  hallYard().Phrases = {phrase("Door?", {{"key", "A key."}})};
  openDialogueAt(1000);

  // Halfway: fraction 0.5, background alpha 112, text grey 96, y between -74 and the bottom edge 90.
  passAt(1150);
  EXPECT_EQ(local().Cursor, verse::CursorNone);
  // Halfway through the 300 ms: alpha 112 is half of 224 and grey 96 is half of 192.
  const std::uint8_t under = blend(0, 112, kBase);
  EXPECT_EQ(grey(150, 85), under);
  // y 8 is -74 plus half of the 164 pixels down to the bottom edge at 90.
  expectPicture(phrasePicture("Door?", 96), kLeft, 8, 0, under);

  passAt(1300);
  EXPECT_EQ(local().Cursor, verse::CursorNone);
  // The fade-in ends only once more than 300 ms have passed: at 1300 the cursor is still none, and
  // at 1301 it turns to the hand.
  passAt(1301);
  EXPECT_EQ(local().Cursor, verse::CursorHand);
  EXPECT_EQ(local().Mode, PlayModeTalk);

  drawingPass();
  EXPECT_EQ(grey(150, 85), kTalkUnder);
  expectPicture(phrasePicture("Door?", 192), kLeft, kTop, 0, kTalkUnder);
}

TEST_F(PortalsMasterTest, TalkHighlightsGivesTakesBackAndOpensOnTheLastAnswer) {
  hallYard().Phrases = {phrase("Door?", {{"key", "A key."}}), phrase("Light?", {{"lamp", "A lamp."}})};
  openDialogueAt(1000);
  // The loop sound starts with the dialogue, before the fade-in ends.
  EXPECT_GE(loopSound()->channel, 1);
  passAt(1301);
  // Phrases stack with 40 pixels between them, so the second starts below the first picture's
  // height plus 40.
  const std::int64_t second = kTop + phrasePicture("Door?", 192).h + 40;

  local().Thing = "key";
  passAt(1302);
  // The mouse rests away from the phrases, so holding a thing only shows the use cursor.
  EXPECT_EQ(local().Cursor, verse::CursorUse);

  // Over a phrase: its highlight, and the cursor that gives.
  script.moveTo(0, kTop + 2);
  drawingPass();
  EXPECT_EQ(local().Cursor, verse::CursorUseon);
  expectPicture(phrasePicture("Door?", 248), kLeft, kTop, 0, kTalkUnder);
  expectPicture(phrasePicture("Light?", 192), kLeft, second, 0, kTalkUnder);

  // Giving clears the held thing. The answer shows highlighted, since the mouse is still on its
  // row. The mode stays Talk while Light? is unanswered.
  give("key", kTop + 2);
  EXPECT_EQ(local().Thing, "");
  drawingPass();
  EXPECT_EQ(local().Cursor, verse::CursorZone);
  expectPicture(phrasePicture("A key.", 248), kLeft, kTop, 0, kTalkUnder);
  EXPECT_EQ(local().Mode, PlayModeTalk);

  // A press with nothing held takes the answer back.
  give("", kTop + 2);
  script.moveTo(150, 85);
  drawingPass();
  expectPicture(phrasePicture("Door?", 192), kLeft, kTop, 0, kTalkUnder);

  give("key", kTop + 2);
  give("lamp", second + 2);
  // Both phrases are answered, yet the mode is still Talk in the pass that gave the last thing.
  EXPECT_EQ(local().Mode, PlayModeTalk);
  // The pass after the last answer opens the portal, in memory.
  local().Thing = "key";
  script.moveTo(150, 85);
  drawingPass();
  expectPicture(phrasePicture("A lamp.", 192), kLeft, second, 0, kTalkUnder);
  EXPECT_EQ(local().Mode, PlayModeOpening);
  EXPECT_EQ(local().Thing, "");
  EXPECT_TRUE(local().Portals.contains("hall_yard"));
  EXPECT_TRUE(local().Places.contains("yard"));
  // The opening stops the loop sound.
  EXPECT_EQ(loopSound()->channel, core::audio::kNotStarted);
}

TEST_F(PortalsMasterTest, LighteningThenSpeechUntilAPressThenSlideOutIntoTheTransit) {
  // Answered from the start: its first complete names no thing.
  hallYard().Phrases = {phrase("Door?", {{"", "Open."}})};
  openDialogueAt(1000);
  passAt(1301);
  ASSERT_EQ(local().Mode, PlayModeOpening);

  // 250 ms into the 500 ms lightening: the background level 127 is halfway to 255, and the text
  // grey 112 is halfway from 192 to 32.
  passAt(1551);
  EXPECT_EQ(local().Cursor, verse::CursorNone);
  std::uint8_t under = blend(127, 224, kBase);
  EXPECT_EQ(grey(150, 85), under);
  expectPicture(phrasePicture("Open.", 112), kLeft, kTop, 0, under);

  passAt(1801);
  EXPECT_FALSE(ctx->audio->speech.chunk);
  // The speech starts only in the pass after the lightening ends.
  passAt(1802);
  EXPECT_TRUE(ctx->audio->speech.chunk) << "the portal's speech plays";

  drawingPass();
  under = blend(255, 224, kBase);
  EXPECT_EQ(grey(150, 85), under);
  expectPicture(phrasePicture("Open.", 32), kLeft, kTop, 0, under);
  passAt(9000);
  EXPECT_EQ(local().Mode, PlayModeOpening) << "only a press ends the speech stage";

  script.buttonDown(SDL_BUTTON_LEFT);
  // The press stops the speech and starts the open sound.
  passAt(10000);
  EXPECT_FALSE(ctx->audio->speech.chunk);
  EXPECT_GE(openSound()->channel, 1);

  // Halfway through the 700 ms slide-out, the phrase has moved 160 of 320 pixels and the alpha is
  // 112 of 224. The left edge is read because the even phrase moves right.
  passAt(10350);
  under = blend(255, 112, kBase);
  EXPECT_EQ(grey(-150, 85), under);
  expectPicture(phrasePicture("Open.", 32), 160 + kLeft, kTop, 0, under);

  // The transit begins only after 700 ms, at 10701.
  passAt(10700);
  EXPECT_EQ(local().Mode, PlayModeOpening);
  passAt(10701);
  EXPECT_EQ(local().Mode, PlayModeTransit);
  EXPECT_EQ(local().Place, "yard");
  EXPECT_EQ(local().TransitRectCenter, (std::pair<std::int64_t, std::int64_t>{22, 3}));
  EXPECT_EQ(local().TransitRectWidth, 6);
}

TEST_F(PortalsMasterTest, PhrasesSlideOutSidewaysUntilAFullWidthAside) {
  hallYard().Phrases = {phrase("Door?", {{"", "Open."}}), phrase("Light?", {})};
  openDialogueAt(1000);
  passAt(1301);
  // The lightening ended at 1801, so this pass is in the speech and the press at 3000 starts the
  // slide-out.
  passAt(2000);
  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(3000);

  // Even phrases slide right, odd ones left, truncated toward zero.
  passAt(3100);
  // The elapsed 100 of 700 ms goes through CubicTrans. The shift is 320 times that, cut toward
  // zero by the cast, and the alpha falls as 224 times one minus it.
  const double lambda = core::low::CubicTrans(100.0 / 700.0);
  const auto offset = static_cast<std::int64_t>(320 * lambda);
  const std::uint8_t under = blend(255, static_cast<std::uint8_t>(224 * (1 - lambda)), kBase);
  const core::StrImage first = phrasePicture("Open.", 32);
  expectPicture(first, kLeft + offset, kTop, 0, under);
  expectPicture(phrasePicture("Light?", 32), kLeft - offset, kTop + first.h + 40, 0, under);

  // The pass that ends the stage draws a clear background and nothing else.
  passAt(3750);
  EXPECT_EQ(local().Mode, PlayModeTransit);
  const auto pixels = ctx->video->Pixels();
  // Every fourth byte is checked against the base grey.
  for (std::size_t i = 0; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], kBase) << "byte " << i;
}

TEST_F(PortalsMasterTest, PortalWithoutPhrasesOpensWhenItsFadeInEnds) {
  openDialogueAt(1000);
  passAt(1300);
  EXPECT_EQ(local().Mode, PlayModeTalk);
  passAt(1301);
  EXPECT_EQ(local().Mode, PlayModeOpening);
  // With no phrase to answer, the portal opens and yard joins the found places.
  EXPECT_TRUE(local().Portals.contains("hall_yard"));
  EXPECT_EQ(local().Places, (std::set<std::string>{"hall", "yard"}));
}

// The text shown is the phrase's own, or that of the last complete naming the
// thing given; a phrase is answered by its first complete's thing, or when it
// has no complete at all.
TEST_F(PortalsMasterTest, WhatAPhraseShowsAndWhetherItIsAnswered) {
  struct Case {
    std::string name;
    verse::Phrase said;
    std::string given;  // "" gives nothing
    std::string shown;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"nothing given", phrase("Door?", {{"key", "A key."}}), "", "Door?", false},
      {"a thing without a complete", phrase("Door?", {{"key", "A key."}}), "lamp", "Door?", false},
      {"a wrong thing with a complete", phrase("Door?", {{"key", "A key."}, {"lamp", "No lamp."}}), "lamp",
       "No lamp.", false},
      {"the answer", phrase("Door?", {{"key", "A key."}}), "key", "A key.", true},
      {"the last matching complete", phrase("Door?", {{"key", "First."}, {"key", "Second."}}), "key", "Second.",
       true},
      {"an empty first complete", phrase("Door?", {{"", "Empty."}, {"key", "Key?"}}), "", "Empty.", true},
      {"no complete at all", phrase("Door?", {}), "", "Door?", true},
      {"no text in the language", phrase("", {{"key", "A key."}}), "", "", false},
  };
  std::int64_t now = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Mode = PlayModeLook;
    // Clearing Portals closes hall_yard again, so the press starts a new dialogue.
    local().Portals.clear();
    hallYard().Phrases = {c.said};
    openDialogueAt(now += 1000);
    // 301 ms ends the fade-in. A phrase answered from the start already opens in this pass.
    passAt(now + 301);
    if (!c.given.empty()) {
      ASSERT_EQ(local().Mode, PlayModeTalk);
      give(c.given, kTop + 2);
      script.moveTo(150, 85);
      drawingPass();
    }
    EXPECT_EQ(local().Mode, c.opens ? PlayModeOpening : PlayModeTalk);
    if (c.shown.empty()) {
      // With empty text nothing is drawn, so a point inside the phrase's box shows the talk
      // background.
      EXPECT_EQ(grey(kLeft + 4, kTop + 8), kTalkUnder);
    } else {
      expectPicture(phrasePicture(c.shown, 192), kLeft, kTop, 0, kTalkUnder);
    }
  }
}

TEST_F(PortalsMasterTest, SecondaryPressLeavesOnlyDuringFadeInAndTalk) {
  struct Case {
    std::string name;
    std::int64_t stage;
    verse::PlayMode mode;  // set as the inventory would
    bool leaves;
  };
  const std::vector<Case> cases = {
      {"fade-in", 0, PlayModeTalk, true},         {"talk", 1, PlayModeTalk, true},
      {"talk, inventory shown", 1, PlayModeTalkInventory, true},
      {"lightening", 2, PlayModeOpening, false},  {"speech", 3, PlayModeOpening, false},
      {"slide-out", 4, PlayModeOpening, false},
  };
  std::int64_t now = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Mode = PlayModeLook;
    local().Portals.clear();
    // Stages 2 and later need a phrase answered from the start to reach the opening.
    hallYard().Phrases = {c.stage < 2 ? phrase("Door?", {{"key", "A key."}}) : phrase("Door?", {{"", "Open."}})};
    openDialogueAt(now += 10000);
    // +301 ends the fade-in, and +1000 lies after the lightening, inside the speech. A press at
    // +1100 starts the slide-out.
    if (c.stage >= 1) passAt(now + 301);
    if (c.stage >= 3) passAt(now + 1000);
    if (c.stage == 4) {
      script.buttonDown(SDL_BUTTON_LEFT);
      passAt(now + 1100);
    }
    ASSERT_EQ(local().Mode, c.stage < 2 ? PlayModeTalk : PlayModeOpening);
    local().Mode = c.mode;
    // A held thing shows that leaving drops it.
    local().Thing = "key";

    script.buttonDown(SDL_BUTTON_RIGHT);
    passAt(script.now() + 40);
    EXPECT_EQ(local().Mode, c.leaves ? PlayModeLook : c.mode);
    if (c.leaves) {
      EXPECT_EQ(local().Thing, "");
      EXPECT_EQ(loopSound()->channel, core::audio::kNotStarted);
      // The leaving pass still draws the dialogue, so the background is not the bare base.
      EXPECT_NE(grey(150, 85), kBase) << "the dialogue draws once more";
    }
  }
}

TEST_F(PortalsMasterTest, OpeningComesLastAndHappensUnderASecondaryPressOrTheInventory) {
  std::int64_t now = 1000;
  for (const bool inventory : {false, true}) {
    SCOPED_TRACE(inventory ? "inventory shown" : "secondary press");
    local().Mode = PlayModeLook;
    local().Portals.clear();
    hallYard().Phrases = {phrase("Door?", {{"key", "A key."}})};
    openDialogueAt(now += 1000);
    passAt(now + 301);
    give("key", kTop + 2);
    ASSERT_EQ(local().Mode, PlayModeTalk);
    // The pass after the last answer opens the portal even when the inventory mode or a right
    // press comes with it.
    if (inventory)
      local().Mode = PlayModeTalkInventory;
    else
      script.buttonDown(SDL_BUTTON_RIGHT);
    passAt(script.now() + 1);
    EXPECT_EQ(local().Mode, PlayModeOpening);
    EXPECT_TRUE(local().Portals.contains("hall_yard"));
  }
}

TEST_F(PortalsMasterTest, ScrollShiftMovesThePhrasesSurvivesTheInventoryAndEndsWithTheTalk) {
  hallYard().Phrases = {phrase("Door?", {{"key", "A key."}})};
  openDialogueAt(1000);
  passAt(1301);
  // Each arrow press moves the phrases by one line of the phrase font.
  const std::int64_t line = ctx->FontHeight(6);
  const core::StrImage door = phrasePicture("Door?", 192);

  struct Step {
    std::vector<SDL_Scancode> keys;
    std::int64_t shift;
  };
  // Shifts add up: Up or keypad 8 adds a line, Up and Down together cancel, and keypad 2 takes a
  // line off.
  const std::vector<Step> steps = {
      {{SDL_SCANCODE_UP}, line},
      {{SDL_SCANCODE_KP_8}, 2 * line},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, 2 * line},
      {{SDL_SCANCODE_KP_2}, line},
  };
  for (const auto& step : steps) {
    for (const auto key : step.keys) script.keyDown(key);
    drawingPass();
    expectPicture(door, kLeft, kTop + step.shift, 0, kTalkUnder);
  }

  // With the inventory shown the keys are its own.
  local().Mode = PlayModeTalkInventory;
  // In the inventory mode the key is left unpolled, so the phrases stay put and the press remains
  // for the inventory.
  script.keyDown(SDL_SCANCODE_DOWN);
  drawingPass();
  expectPicture(door, kLeft, kTop + line, 0, kTalkUnder);
  EXPECT_TRUE(ctx->PollKey(SDL_SCANCODE_DOWN));
  local().Mode = PlayModeTalk;

  // The phrase is given at its shifted row.
  give("key", kTop + line + 2);
  passAt(script.now() + 1);
  ASSERT_EQ(local().Mode, PlayModeOpening);
  passAt(script.now() + 250);
  // In the lightening the answer is back at kTop, so the opening has dropped the shift.
  expectPicture(phrasePicture("A key.", 112), kLeft, kTop, 0, blend(127, 224, kBase));
}

TEST_F(PortalsMasterTest, WithoutLoopOrOpenSoundsTheDialogueIsSilent) {
  local().Verse->PortalLoopSounds.clear();
  local().Verse->PortalOpenSounds.clear();
  // Counts the sounds that hold a channel, that is, every sound playing.
  const auto playing = [&] {
    int count = 0;
    for (const auto& sound : ctx->audio->sounds) count += sound->channel >= 1 ? 1 : 0;
    return count;
  };
  hallYard().Phrases = {phrase("Door?", {{"", "Open."}})};
  openDialogueAt(1000);
  EXPECT_EQ(playing(), 0);
  passAt(1301);
  passAt(2000);
  EXPECT_TRUE(ctx->audio->speech.chunk);
  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(2001);
  EXPECT_EQ(playing(), 0);
  EXPECT_FALSE(ctx->audio->speech.chunk);
  // The slide-out began at 2001 and 700 ms later the transit has begun, with no sound playing.
  passAt(2800);
  EXPECT_EQ(local().Mode, PlayModeTransit);
}

TEST(PortalSpeechPath, JoinsOnlySingleFolderNames) {
  struct Case {
    std::string verseId, langId, portalId, path;
  };
  // A path is built only from plain names. The cases expect an empty string when the verse or
  // language id is empty, "." or "..", or holds a slash.
  const std::vector<Case> cases = {
      {"alpha", "eng", "hall_yard", "verses/alpha/speeches/eng/portals/hall_yard.ogg"},
      {"alpha", "fra", "..", "verses/alpha/speeches/fra/portals/...ogg"},
      {"alpha", "..", "p", ""},
      {"alpha", "../../etc", "p", ""},
      {"alpha", "", "p", ""},
      {".", "eng", "p", ""},
      {"a/b", "eng", "p", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verse::portalSpeechPath(c.verseId, c.langId, c.portalId), c.path) << c.verseId << " " << c.langId;
}
