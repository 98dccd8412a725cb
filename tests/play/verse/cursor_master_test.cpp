#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/verse/cursor_master.hpp"
#include "visit_fixture.hpp"

namespace verse = play::verse;

namespace {

constexpr core::video::Font kHoverFont = 5;

class CursorMasterTest : public VisitFixture {
 protected:
  void SetUp() override {
    VisitFixture::SetUp();
    visit("hall");
    ASSERT_TRUE(cursor.Start(*ctx, states));
  }

  // One drawing pass of the cursor master with the pointer at (x, y) from the centre.
  void drawPass(std::int64_t x, std::int64_t y) {
    script.moveTo(x, y);
    nextFrame();
    ctx->Sync();
    ctx->VideoClear();
    ASSERT_TRUE(cursor.Do());
    ctx->LockDraw();
  }

  // What the pass must have drawn: the cursor picture of `kind` centred at
  // (x, y) unless none, then `caption` with its top-left at (cx, cy), white on
  // a box of shade 160, not moved. Drawn by the engine on the next frame.
  std::vector<std::uint8_t> expected(verse::CursorMode kind, std::int64_t x, std::int64_t y,
                                     const std::string& caption, std::int64_t cx, std::int64_t cy) {
    nextFrame();
    ctx->Sync();
    ctx->VideoClear();
    if (kind != verse::CursorNone) {
      auto picture = ctx->LoadAnimage(std::string("animages/cursors/") + verse::kCursorPictures[kind] + ".png");
      EXPECT_TRUE(picture);
      if (picture) ctx->DrawAnimage(*picture, x, y, false, true);
    }
    ctx->DrawStr(kHoverFont, caption, cx, cy, false, 255, 255, 255, 160);
    ctx->LockDraw();
    return frame();
  }

  // The fixture's cursor pictures are single opaque colours; kind k >= 2 has
  // rgb(18k, 255 - 18k, 7k), CursorDef that of k = 1. Drawn over black at
  // alpha 255, each byte comes out as (byte x 255) >> 8.
  static std::array<std::uint8_t, 4> colourOf(verse::CursorMode kind) {
    const int k = kind == verse::CursorDef ? 1 : kind;
    const auto over = [](int byte) { return static_cast<std::uint8_t>((byte * 255) >> 8); };
    return {over(7 * k), over(255 - 18 * k), over(18 * k), 0};
  }
  static bool sameColour(std::array<std::uint8_t, 4> a, std::array<std::uint8_t, 4> b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  }

  verse::CursorMaster cursor;
};

TEST_F(CursorMasterTest, DrawsTheChosenPictureAtThePointerAndResetsForTheNextPass) {
  struct Case {
    verse::PlayMode mode;
    verse::CursorMode chosen;
    verse::CursorMode after;  // the kind the next pass starts with
  };
  const std::vector<Case> cases{
      {verse::PlayModeLook, verse::CursorTakeShine, verse::CursorLook},
      {verse::PlayModeLook, verse::CursorZoominShine, verse::CursorLook},
      {verse::PlayModeInventory, verse::CursorTake, verse::CursorTake},
      {verse::PlayModeCircles, verse::CursorZoomin, verse::CursorZoomin},
      {verse::PlayModeTalk, verse::CursorUseon, verse::CursorUseon},
      {verse::PlayModeTalkInventory, verse::CursorHand, verse::CursorHand},
      {verse::PlayModeTalk, verse::CursorTalkDarkshine, verse::CursorTalkDarkshine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " kind " + std::to_string(c.chosen));
    local().Mode = c.mode;
    local().Cursor = c.chosen;
    local().Hover = "Somewhere";
    drawPass(-40, 30);
    // The picture is centred: its 5 x 5 pixels span two on each side.
    EXPECT_TRUE(sameColour(at(-40, 30), colourOf(c.chosen)));
    EXPECT_TRUE(sameColour(at(-42, 28), colourOf(c.chosen)));
    EXPECT_TRUE(sameColour(at(-38, 32), colourOf(c.chosen)));
    EXPECT_FALSE(sameColour(at(-43, 30), colourOf(c.chosen)));
    EXPECT_EQ(local().Cursor, c.after);
    EXPECT_EQ(local().Hover, "");
  }
}

TEST_F(CursorMasterTest, CaptionIsTheHeldThingsTitleElseHover) {
  struct Case {
    std::string thing;
    std::string hover;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"", "Hall", "Hall"},
      {"key", "Hall", "Key"},
      {"lamp", "", "Lamp"},
      {"", "", ""},
      {"ghost", "Hall", ""},  // a held thing the verse does not know has no title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thing + "/" + c.hover);
    local().Mode = verse::PlayModeTalk;
    local().Cursor = verse::CursorUse;
    local().Thing = c.thing;
    local().Hover = c.hover;
    drawPass(-100, -50);
    const auto drawn = frame();
    EXPECT_TRUE(drawn == expected(verse::CursorUse, -100, -50, c.shown, -92, -42));
  }
}

TEST_F(CursorMasterTest, CircleZeroPlaceShowsNoPictureButTheCaption) {
  local().Place = "gate";
  local().Mode = verse::PlayModeLook;
  local().Cursor = verse::CursorTakeShine;
  local().Hover = "Key";
  drawPass(10, 10);
  const auto drawn = frame();
  EXPECT_TRUE(drawn == expected(verse::CursorNone, 10, 10, "Key", 18, 18));
  EXPECT_EQ(local().Cursor, verse::CursorLook);
}

TEST_F(CursorMasterTest, CaptionNearTheRightOrBottomEdgeIsMovedOntoTheScreen) {
  const auto [w, h] = [&] {
    auto made = ctx->MakeStrImage(kHoverFont, "Lamp", false, 0, 255, 255, 255);
    return std::pair{made.w, made.h};
  }();
  ASSERT_GT(w, 0);
  local().Mode = verse::PlayModeInventory;
  local().Cursor = verse::CursorHand;
  local().Hover = "Lamp";
  struct Case {
    std::int64_t x, y;    // the pointer
    std::int64_t cx, cy;  // where the caption must lie
  };
  const std::int64_t right = ctx->VideoW() / 2, bottom = ctx->VideoH() / 2;
  const std::vector<Case> cases{
      {right - 5, -20, right - w, -12},
      {-60, bottom - 3, -52, bottom - h},
      {right - 1, bottom - 1, right - w, bottom - h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    local().Hover = "Lamp";
    drawPass(c.x, c.y);
    const auto drawn = frame();
    EXPECT_TRUE(drawn == expected(verse::CursorHand, c.x, c.y, "Lamp", c.cx, c.cy));
  }
}

TEST_F(CursorMasterTest, NothingIsDrawnDuringTransitsAndOpeningsYetHoverIsCleared) {
  for (const verse::PlayMode mode : {verse::PlayModeTransit, verse::PlayModeOpening}) {
    SCOPED_TRACE(mode);
    local().Mode = mode;
    local().Cursor = verse::CursorHand;
    local().Hover = "Hall";
    drawPass(0, 0);
    const auto drawn = frame();
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(local().Hover, "");
    EXPECT_EQ(local().Cursor, verse::CursorHand) << "reset only while looking";
  }
}

TEST_F(CursorMasterTest, MissingPictureFailsTheStartWithTheLoadersError) {
  std::filesystem::remove("animages/cursors/take_shine.png");
  verse::CursorMaster another;
  auto started = another.Start(*ctx, states);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().text, "Cannot open dir 'animages/cursors/take_shine'!");
}

}  // namespace
