#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "master_fixture.hpp"
#include "memory_verse.hpp"
#include "play/verse/inventory_master.hpp"

namespace verse = play::verse;

namespace {

TEST(SlotGrid, FitsAndCentresCellsOf96) {
  struct Case {
    std::int64_t w, h;
    std::int64_t ncols, nrows, marginX, marginY;
  };
  // The expected values follow count = (size + 24) / 96 rounded down and margin = (size - (96 x
  // count - 24)) / 2. For example, 1280 gives 13 columns spanning 1224 pixels and a margin of 28.
  // At 71 no slot fits and the margin is (71 + 24) / 2 = 47.
  const std::vector<Case> cases{
      {1920, 1080, 20, 11, 12, 24},
      {1280, 720, 13, 7, 28, 36},
      {800, 600, 8, 6, 28, 24},
      {936, 600, 10, 6, 0, 24},  // W + 24 a multiple of 96: the grid touches the left edge
      {71, 71, 0, 0, 47, 47},    // not even one slot fits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const verse::SlotGrid grid = verse::slotGridFor(c.w, c.h);
    EXPECT_EQ(grid.ncols, c.ncols);
    EXPECT_EQ(grid.nrows, c.nrows);
    EXPECT_EQ(grid.marginX, c.marginX);
    EXPECT_EQ(grid.marginY, c.marginY);
  }
}

class InventoryMasterTest : public MasterTest {
 protected:
  // An engine of w x h and a verse of `count` things "t0", "t1", ..., all
  // acquired, each an 8 x 8 picture of its own colour; the visit stands in
  // the hall (circle 1) or the gate (circle 0).
  void begin(std::int64_t w, std::int64_t h, std::int64_t count, const std::string& place = "hall") {
    startEngine(w, h);
    std::vector<std::string> ids;
    for (std::int64_t k = 0; k < count; ++k) ids.push_back("t" + std::to_string(k));
    // Circle 0 holds the gate and circle 1 the hall, which the opening tests rely on.
    auto v = memoryVerse("v", {{"gate"}, {"hall"}}, ids);
    for (std::int64_t k = 0; k < count; ++k) {
      auto& thing = *v->Things[static_cast<std::size_t>(k)];
      thing.Info.Title = {{"eng", "Thing " + std::to_string(k)}};
      // Thing k is coloured k, 255 - k, 200, which stays distinct for every k up to 229;
      // thingShown lists these in reverse, the order at() reports.
      thing.Pic = solid(8, 8, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), 200);
    }
    visit(std::move(v), place).Things = ids;
    ASSERT_TRUE(master.Start(*ctx, states));
    // The fixture's own copy of the layout, which slot() uses to find the cells the master draws.
    grid = verse::slotGridFor(w, h);
  }

  // The top-left of slot s (row by row) from the screen centre.
  std::pair<std::int64_t, std::int64_t> slot(std::int64_t s) const {
    // Slots fill row by row at a 96-pixel pitch, and subtracting half the screen turns top-left
    // coordinates into the centre-relative ones used by the script and at(). At 320 x 240 (3
    // columns, margins 28 and 36), slot 4 is column 1, row 1: x = 96 + 28 - 160 = -36 and y = 96 +
    // 36 - 120 = 12.
    return {96 * (s % grid.ncols) + grid.marginX - ctx->VideoW() / 2,
            96 * (s / grid.ncols) + grid.marginY - ctx->VideoH() / 2};
  }
  // What thing k's picture shows over a grey.
  static std::array<std::uint8_t, 3> thingShown(std::int64_t k, std::uint8_t under = 0) {
    return {blend(200, under, 255), blend(static_cast<std::uint8_t>(255 - k), under, 255),
            blend(static_cast<std::uint8_t>(k), under, 255)};
  }
  // The bytes inside slot s, where a thing's picture lies.
  std::array<std::uint8_t, 3> inSlot(std::int64_t s) const {
    const auto [x, y] = slot(s);
    // One pixel in from the slot corner, where the test expects a thing's picture.
    return at(x + 1, y + 1);
  }

  // Opens the grid from exploring with I; nothing is drawn yet.
  void openByI() {
    local().Mode = verse::PlayModeLook;
    script.keyDown(SDL_SCANCODE_I);
    pass(master);
    ASSERT_EQ(local().Mode, verse::PlayModeInventory);
  }

  verse::SlotGrid grid;
  verse::InventoryMaster master;
};

TEST_F(InventoryMasterTest, GridShowsThingsEmptySlotsAndFramesOverTheShade) {
  begin(320, 240, 4);  // 3 x 2 slots: four things, two empty slots
  openByI();
  const auto [hx, hy] = slot(1);
  script.moveTo(hx + 71, hy + 71);  // the last pixel of slot 1
  drawnPass(master, true);

  // blend(0, kUnderlay, 192) is black over the underlay at alpha 192, the shade the open grid lays
  // over everything.
  const std::uint8_t shade = blend(0, kUnderlay, 192);
  EXPECT_EQ(local().Hover, "Thing 1");
  EXPECT_EQ(local().Cursor, verse::CursorTake);
  for (std::int64_t s = 0; s < 4; ++s) EXPECT_EQ(inSlot(s), thingShown(s, shade)) << "slot " << s;
  const auto [x0, y0] = slot(0);
  EXPECT_EQ(at(x0 + 40, y0 + 40), grey(shade)) << "a slot with a thing gets no box";
  // An empty slot gets a second black box at alpha 192 over that shade.
  EXPECT_EQ(inSlot(4), grey(blend(0, shade, 192)));
  EXPECT_EQ(inSlot(5), grey(blend(0, shade, 192)));
  EXPECT_EQ(at(x0 - 5, y0 - 5), grey(shade)) << "between the frames";
  // Four frame rings around each slot darken outward: ring i has 80 - 16i (64, 48, 32, 16) at
  // alpha 224. The hovered slot 1 gets twice that, 128 down to 32.
  for (std::int64_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const auto plain = static_cast<std::uint8_t>(80 - 16 * i);
    EXPECT_EQ(at(x0 - i, y0 - i), grey(blend(plain, shade, 224)));
    EXPECT_EQ(at(x0 + 71 + i, y0 + 30), grey(blend(plain, shade, 224)));
    EXPECT_EQ(at(hx + 30, hy + 71 + i), grey(blend(static_cast<std::uint8_t>(2 * plain), shade, 224)));
  }

  // Off every thing: the hand, no caption.
  script.moveTo(hx - 10, hy);
  // The pointer now lies in the 24-pixel gap between slots 0 and 1, so no thing is hovered.
  pass(master);
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(local().Cursor, verse::CursorHand);
}

TEST_F(InventoryMasterTest, OpensByIOrWheelExceptWhileExploringCircleZero) {
  struct Case {
    const char* name;
    std::string place;
    verse::PlayMode mode;
    bool key, wheel;
    verse::PlayMode after;
  };
  const std::vector<Case> cases{
      {"I exploring", "hall", verse::PlayModeLook, true, false, verse::PlayModeInventory},
      {"wheel exploring", "hall", verse::PlayModeLook, false, true, verse::PlayModeInventory},
      {"I and wheel exploring", "hall", verse::PlayModeLook, true, true, verse::PlayModeInventory},
      {"I on circle 0", "gate", verse::PlayModeLook, true, false, verse::PlayModeLook},
      {"wheel on circle 0", "gate", verse::PlayModeLook, false, true, verse::PlayModeLook},
      {"I in a dialogue on circle 0", "gate", verse::PlayModeTalk, true, false, verse::PlayModeTalkInventory},
      {"wheel in a dialogue", "gate", verse::PlayModeTalk, false, true, verse::PlayModeTalkInventory},
      {"I in the circles map", "hall", verse::PlayModeCircles, true, false, verse::PlayModeCircles},
  };
  // One begin serves all cases, and each case resets place, mode and the held thing itself.
  begin(320, 240, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Place = c.place;
    local().Mode = c.mode;
    local().Thing = "t2";
    if (c.key) script.keyDown(SDL_SCANCODE_I);
    if (c.wheel) script.wheel(-1);
    script.advance(kFrameMs);
    pass(master, true);
    EXPECT_EQ(local().Mode, c.after);
    // Only opening from a dialogue clears the held thing; every other outcome keeps t2.
    EXPECT_EQ(local().Thing, c.after == verse::PlayModeTalkInventory ? "" : "t2") << "a held thing is put back";
    EXPECT_EQ(at(0, 0), grey(kUnderlay)) << "the grid shows from the next pass";
    const bool opened = c.after != c.mode;
    EXPECT_EQ(ctx->PollKey(SDL_SCANCODE_I), c.key && !opened) << "I is left unread";
    EXPECT_EQ(ctx->PollWheel() != 0, c.wheel && (!opened || c.key)) << "the wheel is left unread";
  }
}

TEST_F(InventoryMasterTest, PrimaryPressOnAThingViewsOrTakesIt) {
  struct Case {
    const char* name;
    verse::PlayMode mode;
    std::int64_t slot;
    verse::PlayMode after;
    std::string held;
  };
  const std::vector<Case> cases{
      {"viewing", verse::PlayModeInventory, 2, verse::PlayModeLook, ""},
      {"in a dialogue", verse::PlayModeTalkInventory, 2, verse::PlayModeTalk, "t2"},
      {"empty slot, viewing", verse::PlayModeInventory, 5, verse::PlayModeInventory, ""},
      {"empty slot, in a dialogue", verse::PlayModeTalkInventory, 5, verse::PlayModeTalkInventory, ""},
  };
  begin(320, 240, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Mode = c.mode;
    local().Thing.clear();
    const auto [x, y] = slot(c.slot);
    // (x + 5, y + 60) lies inside the 72-pixel slot but off the 8 x 8 picture, so a press anywhere
    // in the slot counts.
    script.moveTo(x + 5, y + 60);
    script.buttonDown(SDL_BUTTON_LEFT);
    pass(master);
    // Viewing a thing returns to exploring without holding it. In a dialogue the thing is held and
    // the dialogue resumes, and an empty slot changes nothing.
    EXPECT_EQ(local().Mode, c.after);
    EXPECT_EQ(local().Thing, c.held);
    EXPECT_EQ(local().Things.size(), 4u) << "taking leaves the thing in the inventory";
  }
}

TEST_F(InventoryMasterTest, IOrAScreenEdgeCloses) {
  struct Case {
    const char* name;
    verse::PlayMode mode;
    std::function<void()> act;
    verse::PlayMode after;
  };
  const std::vector<Case> cases{
      {"I viewing", verse::PlayModeInventory, [&] { script.keyDown(SDL_SCANCODE_I); }, verse::PlayModeLook},
      {"I in a dialogue", verse::PlayModeTalkInventory, [&] { script.keyDown(SDL_SCANCODE_I); },
       verse::PlayModeTalk},
      {"left edge", verse::PlayModeInventory, [&] { script.moveTo(-160, 0); }, verse::PlayModeLook},
      {"right edge", verse::PlayModeTalkInventory, [&] { script.moveTo(159, 0); }, verse::PlayModeTalk},
      {"top edge", verse::PlayModeInventory, [&] { script.moveTo(0, -120); }, verse::PlayModeLook},
      {"bottom edge", verse::PlayModeInventory, [&] { script.moveTo(0, 119); }, verse::PlayModeLook},
      {"one pixel inside", verse::PlayModeInventory, [&] { script.moveTo(158, 118); }, verse::PlayModeInventory},
  };
  // At 320 x 240 the outermost pixels are x -160 and 159 and y -120 and 119, and any of them
  // closes the grid. (158, 118) is one pixel in and keeps it open.
  begin(320, 240, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local().Mode = c.mode;
    c.act();
    pass(master);
    EXPECT_EQ(local().Mode, c.after);
    EXPECT_EQ(local().Thing, "");
  }
}

TEST_F(InventoryMasterTest, GridOpenedWithThePointerOnTheEdgeDrawsOnceAndCloses) {
  begin(936, 600, 1);  // margin 0: the first column touches the left edge
  // y = marginY - 300 + 30 puts the pointer 30 pixels into the first row, and x -468 is both the
  // screen's left edge and slot 0's first column.
  script.moveTo(-468, grid.marginY - 300 + 30);
  openByI();
  drawnPass(master, true);
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  EXPECT_EQ(local().Hover, "Thing 0") << "the edge column lies inside the first slot";
  const std::uint8_t shade = blend(0, kUnderlay, 192);
  EXPECT_EQ(inSlot(0), thingShown(0, shade));
  // The hovered slot's innermost ring, 2 x 64 = 128.
  EXPECT_EQ(at(-468, grid.marginY - 300 - 1), grey(blend(128, shade, 224))) << "the bright frame";
}

TEST_F(InventoryMasterTest, ThingsThatFillTheGridExactlyDoNotScroll) {
  begin(320, 240, 6);
  openByI();
  // Six things fill the 3 x 2 grid exactly, so Down has no hidden row to reveal.
  script.keyDown(SDL_SCANCODE_DOWN);
  pass(master);
  drawnPass(master);
  EXPECT_EQ(inSlot(0), thingShown(0));
  EXPECT_EQ(inSlot(5), thingShown(5));
}

TEST_F(InventoryMasterTest, TwoHundredThirtyThingsScrollByRowsWithinTheList) {
  // 230 things over 220 slots leave one row of 10 past the screen. Scrolling one row shows things
  // 20 to 229 in slots 0 to 209 and leaves slots 210 to 219 empty.
  begin(1920, 1080, 230);  // 20 x 11 slots
  const auto showsTop = [&] {
    EXPECT_EQ(inSlot(0), thingShown(0));
    EXPECT_EQ(inSlot(219), thingShown(219));
  };
  const auto showsSecondRowOn = [&] {
    EXPECT_EQ(inSlot(0), thingShown(20));
    EXPECT_EQ(inSlot(209), thingShown(229));
    EXPECT_EQ(inSlot(210), grey(0));
    EXPECT_EQ(inSlot(219), grey(0));
  };

  // The wheel movement that opens the grid does not also scroll it.
  local().Mode = verse::PlayModeLook;
  script.wheel(-1);
  pass(master);
  ASSERT_EQ(local().Mode, verse::PlayModeInventory);
  drawnPass(master);
  showsTop();

  const std::vector<std::pair<const char*, std::function<void()>>> downs{
      {"wheel toward the user", [&] { script.wheel(-1); }},
      {"Down", [&] { script.keyDown(SDL_SCANCODE_DOWN); }},
      {"keypad 2", [&] { script.keyDown(SDL_SCANCODE_KP_2); }}};
  const std::vector<std::pair<const char*, std::function<void()>>> ups{
      {"wheel away from the user", [&] { script.wheel(1); }},
      {"Up", [&] { script.keyDown(SDL_SCANCODE_UP); }},
      {"keypad 8", [&] { script.keyDown(SDL_SCANCODE_KP_8); }}};
  // Each input pair runs the same round: down scrolls one row, down again stays, up returns to the
  // top, and up again stays.
  for (std::size_t i = 0; i < downs.size(); ++i) {
    SCOPED_TRACE(std::string(downs[i].first) + ", " + ups[i].first);
    downs[i].second();
    pass(master);
    drawnPass(master);
    showsSecondRowOn();
    downs[i].second();  // the last thing is already on the screen
    pass(master);
    drawnPass(master);
    showsSecondRowOn();
    ups[i].second();
    pass(master);
    drawnPass(master);
    showsTop();
    ups[i].second();  // already at the top
    pass(master);
    drawnPass(master);
    showsTop();
  }

  // A pass that closes the grid still scrolls, and the place is kept for the next opening.
  script.keyDown(SDL_SCANCODE_I);
  script.keyDown(SDL_SCANCODE_DOWN);
  pass(master);
  EXPECT_EQ(local().Mode, verse::PlayModeLook);
  openByI();
  drawnPass(master);
  showsSecondRowOn();
}

}  // namespace
