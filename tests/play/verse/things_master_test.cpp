#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/verse/portals_master.hpp"
#include "play/verse/reveal_master.hpp"
#include "play/verse/things_master.hpp"
#include "verse_masters_fixture.hpp"

namespace verse = play::verse;

namespace {

// At "hall": the key's zone 0000ff around (3, 4), its portal colour ff0000 around
// (22, 3) (named by HexColor2Thing too), ffff00 for a thing the verse lacks at (11, 11).
class ThingsMasterTest : public VerseMasters {
 protected:
  verse::ThingsMaster things;
  verse::PortalsMaster portals;
  verse::RevealMaster reveal;
};

}  // namespace

TEST_F(ThingsMasterTest, HoverShowsTheTitleAndAPressTakesTheThingOnce) {
  start({&things});
  mouseOnZone(3, 4);
  passAt(1000);
  EXPECT_EQ(local().Hover, "Key");
  EXPECT_EQ(local().Cursor, verse::CursorTakeShine);
  EXPECT_TRUE(local().Things.empty());

  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1001);
  EXPECT_EQ(local().Things, (std::vector<std::string>{"key"}));
  EXPECT_EQ(local().ThingsHashed, (std::set<std::string>{"key"}));
  EXPECT_EQ(local().Mode, verse::PlayModeLook);

  // The zone offers nothing any more: no caption, and a press takes nothing twice.
  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1002);
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(local().Cursor, verse::CursorLook);
  EXPECT_EQ(local().Things.size(), 1u);
}

TEST_F(ThingsMasterTest, ZonesThatOfferNoThingChangeNothing) {
  struct Case {
    std::string name;
    std::int64_t c, r;
    verse::PlayMode mode;
  };
  const std::vector<Case> cases = {
      {"a colour naming a thing the verse lacks", 11, 11, verse::PlayModeLook},
      {"no zone", 0, 0, verse::PlayModeLook},
      {"a thing zone outside exploring", 3, 4, verse::PlayModeInventory},
      {"a thing zone during a dialogue", 3, 4, verse::PlayModeTalk},
  };
  start({&things});
  std::int64_t now = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Mode = c.mode;
    local().Cursor = verse::CursorHand;
    mouseOnZone(c.c, c.r);
    script.buttonDown(SDL_BUTTON_LEFT);
    passAt(++now);
    EXPECT_EQ(local().Hover, "");
    EXPECT_EQ(local().Cursor, c.mode == verse::PlayModeLook ? verse::CursorLook : verse::CursorHand);
    EXPECT_TRUE(local().Things.empty());
    EXPECT_TRUE(local().ThingsHashed.empty());
    // The press is left for the masters after it.
    EXPECT_TRUE(ctx->PollBtn(0));
  }
}

// A zone that is both a thing not yet taken and a portal: the portal's caption
// wins (the portals master runs later), but the first press takes the thing.
TEST_F(ThingsMasterTest, ThingAndPortalZoneTakesFirstThenOpensTheDialogue) {
  start({&things, &portals});
  mouseOnZone(22, 3);
  passAt(1000);
  EXPECT_EQ(local().Hover, "> ??? <");
  EXPECT_EQ(local().Cursor, verse::CursorTalkShine);

  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1001);
  EXPECT_EQ(local().Things, (std::vector<std::string>{"key"}));
  EXPECT_EQ(local().Mode, verse::PlayModeLook);

  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1002);
  EXPECT_EQ(local().Things.size(), 1u);
  EXPECT_EQ(local().Mode, verse::PlayModeTalk);
}

TEST_F(ThingsMasterTest, PressWhileRevealingStillTakes) {
  start({&things, &reveal});
  mouseOnZone(3, 4);
  script.holdButtons(SDL_BUTTON_MMASK);
  script.buttonDown(SDL_BUTTON_LEFT);
  passAt(1000);
  EXPECT_EQ(local().Things, (std::vector<std::string>{"key"}));
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(local().Cursor, verse::CursorNone);
}
