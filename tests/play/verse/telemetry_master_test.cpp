/*
 * Tests the telemetry overlay during a visit of hall. The overlay starts off, T flips it once per
 * engine step, and when on it draws six lines in font 0 from the top left corner. drawPass queues
 * T presses, steps one frame, syncs, clears and runs the master's Do, then locks the drawing.
 * anythingDrawn reports whether any byte of the frame is not zero.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/verse/telemetry_master.hpp"
#include "visit_fixture.hpp"

namespace verse = play::verse;

namespace {

class TelemetryMasterTest : public VisitFixture {
 protected:
  void begin() {
    visit("hall");
    ASSERT_TRUE(telemetry.Start(*ctx, states));
  }

  // One drawing pass of the telemetry master after `presses` presses of T.
  void drawPass(int presses) {
    for (int i = 0; i < presses; ++i) script.keyDown(SDL_SCANCODE_T);
    nextFrame();
    ctx->Sync();
    ctx->VideoClear();
    ASSERT_TRUE(telemetry.Do());
    ctx->LockDraw();
  }

  bool anythingDrawn() const {
    const auto drawn = frame();
    return std::any_of(drawn.begin(), drawn.end(), [](std::uint8_t b) { return b != 0; });
  }

  verse::TelemetryMaster telemetry;
};

TEST_F(TelemetryMasterTest, SixLinesDownFromTheTopLeftCornerInTheSystemFont) {
  ASSERT_TRUE(restart(false, 1280, 720));
  // An empty Music member shows as Music: "".
  setPlaceMember("1/01_hall", "Music", "");
  begin();
  drawPass(1);
  ASSERT_TRUE(anythingDrawn());
  const auto drawn = frame();
  // The average as the pass read it; the next frame changes it.
  char fps[64];
  std::snprintf(fps, sizeof fps, "FPS = %.2f", ctx->VideoFPS());

  // The same lines drawn by hand at the corner the overlay must use.
  nextFrame();
  ctx->Sync();
  ctx->VideoClear();
  const std::vector<std::string> lines{"CPUs = 1",          "XRes = 1280, YRes = 720", fps,
                                       "Cinema: \"hall.mp4\"", "Ambient: \"wind.ogg\"",    "Music: \"\""};
  // On the 1280 x 720 screen the top edge is -360 and the left edge is -640, so the lines start 8
  // pixels in, at -632 and -352.
  std::int64_t y = -352;
  for (const auto& line : lines) {
    // The lines are drawn white at alpha 192, each one font-0 line below the last.
    ctx->DrawStr(0, line, -632, y, false, 255, 255, 255, 192);
    y += ctx->FontHeight(0);
  }
  EXPECT_TRUE(drawn == frame());
}

TEST_F(TelemetryMasterTest, TFlipsTheOverlayOncePerEngineStepInEveryMode) {
  begin();
  drawPass(0);
  EXPECT_FALSE(anythingDrawn()) << "off when a visit begins";
  // Two presses before one step flip the overlay only once, from off to on.
  drawPass(2);
  EXPECT_TRUE(anythingDrawn()) << "two presses before one step count once";
  // The overlay stays on in a transit too.
  local().Mode = verse::PlayModeTransit;
  drawPass(0);
  EXPECT_TRUE(anythingDrawn());
  drawPass(1);
  EXPECT_FALSE(anythingDrawn());
  EXPECT_FALSE(ctx->PollKey(SDL_SCANCODE_T)) << "the press is taken";
}

}  // namespace
