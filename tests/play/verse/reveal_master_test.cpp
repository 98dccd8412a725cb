#include <string>

#include <gtest/gtest.h>

#include "play/verse/reveal_master.hpp"
#include "verse_masters_fixture.hpp"

namespace verse = play::verse;

namespace {

// Labels of "hall": portal hall_yard at (40, -80), thing key at (-140, -60);
// of "yard": thing lamp at (140, 80), too near the corner for its box.
class RevealMasterTest : public VerseMasters {
 protected:
  void SetUp() override {
    VerseMasters::SetUp();
    start({&reveal});
  }
  // A label's picture: white in the hover font.
  core::StrImage label(const std::string& text) { return ctx->MakeStrImage(5, text, false, 0, 255, 255, 255); }

  verse::RevealMaster reveal;
};

}  // namespace

TEST_F(RevealMasterTest, HoldingTheMiddleButtonShowsPortalAndThingLabels) {
  script.holdButtons(SDL_BUTTON_MMASK);
  local().Hover = "stale";
  passAt(1000);
  EXPECT_EQ(local().Hover, "");
  EXPECT_EQ(local().Cursor, verse::CursorNone);
  // A closed portal's label keeps a blank after "<", unlike its hover caption.
  const core::StrImage closed = label("> ??? < ");
  ASSERT_GT(closed.w, label("> ??? <").w);
  expectPicture(closed, 40, -80, 160, kBase);
  expectPicture(label("Key"), -140, -60, 160, kBase);

  // Opened, the portal names its destination; a taken thing has no label.
  local().Portals.insert("hall_yard");
  local().ThingsHashed.insert("key");
  drawingPass();
  expectPicture(label("> Yard <"), 40, -80, 160, kBase);
  const core::StrImage key = label("Key");
  for (std::int64_t row = 0; row < key.h; ++row)
    for (std::int64_t col = 0; col < key.w; ++col) ASSERT_EQ(grey(-140 + col, -60 + row), kBase);
}

TEST_F(RevealMasterTest, LabelNearTheCornerIsMovedOntoTheScreen) {
  local().Place = "yard";
  script.holdButtons(SDL_BUTTON_MMASK);
  passAt(1000);
  const core::StrImage lamp = label("Lamp");
  ASSERT_GT(140 + lamp.w, 160);
  ASSERT_GT(80 + lamp.h, 90);
  expectPicture(lamp, 160 - lamp.w, 90 - lamp.h, 160, kBase);
}

TEST_F(RevealMasterTest, NothingWithoutTheMiddleButtonOrOutsideExploring) {
  std::int64_t now = 1000;
  for (const bool held : {false, true}) {
    local().Mode = held ? verse::PlayModeInventory : verse::PlayModeLook;
    script.holdButtons(held ? SDL_BUTTON_MMASK : 0);
    local().Hover = "caption";  // as a master before it may have set them
    local().Cursor = verse::CursorHand;
    script.setTime(now += 40);
    ctx->Sync();
    ctx->VideoClear();
    ASSERT_TRUE(runner.Do());
    EXPECT_EQ(local().Hover, "caption");
    EXPECT_EQ(local().Cursor, verse::CursorHand);
    const auto pixels = ctx->video->Pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 0) << "byte " << i;
  }
}
