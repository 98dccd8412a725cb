#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "master_fixture.hpp"
#include "memory_verse.hpp"
#include "play/verse/circles_master.hpp"

namespace verse = play::verse;

namespace {

constexpr std::int64_t kOpenMs = 201;  // the opening is over once more than 200 ms have passed

// The screen offset of a place of the four-place circle once the map is open.
struct Spot {
  std::string id;
  std::int64_t x, y;
};
const std::vector<Spot> kCircleOne{{"north", 0, -88}, {"east", 88, 0}, {"south", 0, 88}, {"west", -88, 0}};

class CirclesMasterTest : public MasterTest {
 protected:
  // Circle 0 holds the gate, circle 1 four places; every picture has its own colour.
  void SetUp() override {
    startEngine(320, 240);
    auto v = memoryVerse("v", {{"gate"}, {"north", "east", "south", "west"}});
    v->HiddenPlacePic = solid(8, 8, 10, 20, 30);
    std::uint8_t shade = 40;
    for (auto& [id, place] : v->PlaceId2Place) {
      place->Info.Title = {{"eng", "Title of " + id}};
      place->PicHere = solid(8, 8, shade, 200, 1);
      place->PicThere = solid(8, 8, shade, 100, 2);
      shade = static_cast<std::uint8_t>(shade + 20);
    }
    verse = v.get();
    visit(std::move(v), "gate").Places = {"gate", "north", "east", "south", "west"};
    ASSERT_TRUE(master.Start(*ctx, states));
  }

  // Opens the map by C and lets the opening run to its end.
  void openFully() {
    local().Mode = verse::PlayModeLook;
    script.keyDown(SDL_SCANCODE_C);
    pass(master);
    ASSERT_EQ(local().Mode, verse::PlayModeCircles);
    script.advance(kOpenMs);
    pass(master);
  }

  // What a solid picture shows over a grey.
  static std::array<std::uint8_t, 3> shown(const core::video::Animage* picture, std::uint8_t under = 0) {
    const auto p = picture->frames[0].getPixel(0, 0);
    return {blend(p.blue, under, 255), blend(p.green, under, 255), blend(p.red, under, 255)};
  }

  verse::Verse* verse = nullptr;
  verse::CirclesMaster master;
};

TEST_F(CirclesMasterTest, FourPlacesOfACircleStandAboveRightBelowLeftAt88OnceOpen) {
  openFully();
  script.advance(kFrameMs);
  pass(master);
  for (const auto& spot : kCircleOne) {
    SCOPED_TRACE(spot.id);
    // Off the ring of radius 88 that runs through every place's centre.
    EXPECT_EQ(at(spot.x + 2, spot.y + 2), shown(verse->PlaceId2Place.at(spot.id)->PicThere));
    script.moveTo(spot.x, spot.y);
    pass(master);
    EXPECT_EQ(local().Hover, "Title of " + spot.id);
    EXPECT_EQ(local().Cursor, verse::CursorZoomin);
  }
}

TEST_F(CirclesMasterTest, CurrentFoundAndHiddenPlacesDrawApart) {
  local().Places = {"gate", "north", "east"};  // south and west are not found yet
  openFully();
  script.advance(kFrameMs);
  pass(master);
  // The current place: its own picture ringed brightly three times.
  EXPECT_EQ(at(2, 2), shown(verse->PlaceId2Place.at("gate")->PicHere));
  EXPECT_EQ(at(36, 0), grey(blend(240, 0, 255)));
  EXPECT_EQ(at(0, -39), grey(blend(224, 0, 255)));
  EXPECT_EQ(at(-42, 0), grey(blend(208, 0, 255)));
  // Another found place: its distant picture and one darker ring.
  EXPECT_EQ(at(90, 2), shown(verse->PlaceId2Place.at("east")->PicThere));
  EXPECT_EQ(at(88 + 36, 0), grey(blend(128, 0, 255)));
  // A hidden place: the verse's hidden picture, no ring, deaf to the mouse.
  EXPECT_EQ(at(2, 90), shown(verse->HiddenPlacePic));
  EXPECT_EQ(at(36, 88), grey(0));
  script.moveTo(0, 88);
  script.buttonDown(SDL_BUTTON_LEFT);
  pass(master);
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(local().Cursor, verse::CursorHand);
  EXPECT_EQ(local().Mode, verse::PlayModeCircles);
}

TEST_F(CirclesMasterTest, PointingReachesExactly32PixelsAndTheLastPlaceInReachWins) {
  openFully();
  struct Case {
    std::int64_t dx, dy;
    bool points;
  };
  for (const Case& c : std::vector<Case>{{32, 0, true}, {0, -32, true}, {-32, 0, true}, {0, 32, true},
                                                      {32, 1, false}, {-1, -32, false}, {23, -23, false}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    script.moveTo(88 + c.dx, 0 + c.dy);  // about the east place
    pass(master);
    EXPECT_EQ(local().Hover, c.points ? "Title of east" : "");
  }

  // Places of circle 0 all stand in the centre: the last one drawn is pointed at.
  auto two = memoryVerse("two", {{"first", "second"}});
  for (auto& [id, place] : two->PlaceId2Place) place->Info.Title = {{"eng", id}};
  visit(std::move(two), "first").Places = {"first", "second"};
  openFully();
  script.moveTo(0, 0);
  pass(master);
  EXPECT_EQ(local().Hover, "second");
}

TEST_F(CirclesMasterTest, OnePlaceVerseShowsItsPlaceInTheCentreAndChoosingItDoesNothing) {
  auto one = memoryVerse("one", {{"only"}});
  auto& only = *one->PlaceId2Place.at("only");
  only.Info.Title = {{"eng", "Only"}};
  only.PicHere = solid(8, 8, 90, 80, 70);
  visit(std::move(one), "only").Places = {"only"};
  openFully();
  script.advance(kFrameMs);
  script.moveTo(30, 10);
  script.buttonDown(SDL_BUTTON_LEFT);
  pass(master);
  EXPECT_EQ(at(2, 2), shown(only.PicHere));
  EXPECT_EQ(at(0, 36), grey(blend(240, 0, 255)));
  EXPECT_EQ(at(0, 42), grey(blend(208, 0, 255)));
  EXPECT_EQ(local().Hover, "Only");
  EXPECT_EQ(local().Mode, verse::PlayModeCircles);
  EXPECT_FALSE(ctx->PollBtn(0)) << "the press on the current place is consumed";
}

TEST_F(CirclesMasterTest, OpensByCMOrSecondaryOnlyWhileExploringAndFirstDrawsOnTheNextPass) {
  struct Case {
    const char* name;
    verse::PlayMode mode;
    std::function<void()> press;
    bool opens;
  };
  const std::vector<Case> cases{
      {"C", verse::PlayModeLook, [&] { script.keyDown(SDL_SCANCODE_C); }, true},
      {"M", verse::PlayModeLook, [&] { script.keyDown(SDL_SCANCODE_M); }, true},
      {"secondary", verse::PlayModeLook, [&] { script.buttonDown(SDL_BUTTON_RIGHT); }, true},
      {"C in a dialogue", verse::PlayModeTalk, [&] { script.keyDown(SDL_SCANCODE_C); }, false},
      {"C in the inventory", verse::PlayModeInventory, [&] { script.keyDown(SDL_SCANCODE_C); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Mode = c.mode;
    c.press();
    script.advance(kFrameMs);
    pass(master, true);
    EXPECT_EQ(local().Mode, c.opens ? verse::PlayModeCircles : c.mode);
    EXPECT_EQ(at(-150, -110), grey(kUnderlay)) << "nothing drawn in the opening pass";
    if (!c.opens) {
      EXPECT_TRUE(ctx->PollKey(SDL_SCANCODE_C)) << "left to the other masters";
    }
  }
}

TEST_F(CirclesMasterTest, OpeningSpreadsFor200MsWithoutCursorCaptionOrChoice) {
  script.setTime(1000);
  script.keyDown(SDL_SCANCODE_C);
  script.keyDown(SDL_SCANCODE_M);
  pass(master);
  ASSERT_EQ(local().Mode, verse::PlayModeCircles);
  EXPECT_TRUE(ctx->PollKey(SDL_SCANCODE_M)) << "a later toggle stays unread in the opening pass";

  // Half-way: overlay and radii at CubicTrans(0.5) = 0.5 of their open values.
  script.setTime(1100);
  script.moveTo(0, -44);  // the north place, half-way out
  script.buttonDown(SDL_BUTTON_LEFT);
  pass(master, true);
  EXPECT_EQ(local().Mode, verse::PlayModeCircles) << "the toggle of the opening pass is gone";
  EXPECT_EQ(at(-150, -110), grey(blend(0, kUnderlay, 112)));
  EXPECT_EQ(at(-2, -46), shown(verse->PlaceId2Place.at("north")->PicThere, blend(0, kUnderlay, 112)));
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(local().Cursor, verse::CursorNone);
  EXPECT_TRUE(ctx->PollBtn(0)) << "a primary press while opening is left to later masters";

  // 200 ms is still the opening; 201 ms is open.
  script.setTime(1200);
  script.moveTo(0, -88);
  pass(master, true);
  EXPECT_EQ(local().Cursor, verse::CursorNone);
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(at(-150, -110), grey(blend(0, kUnderlay, 224)));
  script.setTime(1201);
  pass(master);
  EXPECT_EQ(local().Cursor, verse::CursorZoomin);
  EXPECT_EQ(local().Hover, "Title of north");
}

TEST_F(CirclesMasterTest, ClosesByCMOrSecondaryAtOnce) {
  for (const auto key : {SDL_SCANCODE_C, SDL_SCANCODE_M}) {
    openFully();
    script.keyDown(key);
    pass(master);
    EXPECT_EQ(local().Mode, verse::PlayModeLook);
  }
  openFully();
  script.buttonDown(SDL_BUTTON_RIGHT);
  pass(master);
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  // Also while still opening.
  script.keyDown(SDL_SCANCODE_C);
  pass(master);
  script.keyDown(SDL_SCANCODE_C);
  pass(master);
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
}

TEST_F(CirclesMasterTest, ChoosingAnotherFoundPlaceCrossFadesThereEvenWhenClosedInTheSamePass) {
  for (const bool alsoClosed : {false, true}) {
    SCOPED_TRACE(alsoClosed);
    local().Place = "gate";
    openFully();
    script.moveTo(-88, 0);
    script.buttonDown(SDL_BUTTON_LEFT);
    if (alsoClosed) script.keyDown(SDL_SCANCODE_C);
    pass(master);
    const auto& l = local();
    EXPECT_EQ(l.Mode, verse::PlayModeTransit);
    EXPECT_EQ(l.Place, "west");
    EXPECT_FALSE(l.TransitQuick);
    EXPECT_EQ(l.TransitRectCenter, (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(l.TransitRectWidth, -1);
  }

  // A press on the current place or on nothing is taken and does nothing.
  for (const auto& [x, y] : {std::pair<std::int64_t, std::int64_t>{0, 0}, {140, 100}}) {
    openFully();
    local().Place = "gate";
    script.moveTo(x, y);
    script.buttonDown(SDL_BUTTON_LEFT);
    pass(master);
    EXPECT_EQ(local().Mode, verse::PlayModeCircles);
    EXPECT_FALSE(ctx->PollBtn(0));
  }
}

}  // namespace
