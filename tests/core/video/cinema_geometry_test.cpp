#include "core/video/cinema_geometry.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace core::video {
namespace {

using P = CinemaPlacement;

TEST(FitCinema, KeepsAspectAndCentres) {
  struct Case {
    std::int64_t w0, h0;
    P expected;
  };
  // 1920 x 1080 window: a 1280 x 720 cinema covers it; 640 x 480 gets s = 2.25
  // and is 1440 x 1080 with its left edge at column 240 (x = -720).
  for (const Case& c : {Case{1280, 720, P{-960, -540, 1920, 1080, 256}}, Case{640, 480, P{-720, -540, 1440, 1080, 256}},
                        Case{64, 36, P{-960, -540, 1920, 1080, 256}}}) {
    EXPECT_EQ(fitCinema(1920, 1080, c.w0, c.h0, 256), c.expected) << c.w0 << "x" << c.h0;
  }
  EXPECT_FALSE(fitCinema(1920, 1080, 0, 0, 256));
}

TEST(TransitCinemas, CrossFadeAlphasTruncate) {
  struct Case {
    double lambda;
    std::int64_t front, back;
  };
  for (const Case& c : {Case{0.3, 179, 76}, Case{0.5, 128, 128}, Case{0, 256, 0}, Case{1, 0, 256}}) {
    const auto t = transitCinemas(1920, 1080, 1280, 720, 640, 480, c.lambda, 0, 0, -1);
    ASSERT_TRUE(t.front && t.back);
    EXPECT_EQ(t.front->alpha, c.front) << c.lambda;
    EXPECT_EQ(t.back->alpha, c.back) << c.lambda;
    EXPECT_EQ(*t.front, (P{-960, -540, 1920, 1080, c.front}));
    EXPECT_EQ(*t.back, (P{-720, -540, 1440, 1080, c.back}));
  }
}

TEST(TransitCinemas, ZoomFromThePortalRectangle) {
  // Both 1280 x 720 in 1920 x 1080, rectangle centred at (960, 360), 320 wide:
  // k = 0.375, z = 6, dx = 320, dy = 0.
  struct Case {
    double lambda;
    P front, back;
  };
  const Case cases[] = {
      // The back, invisible, lies 480 x 270 over the rectangle centred at (480, 0).
      {0, P{-960, -540, 1920, 1080, 256}, P{480 - 240, -135, 480, 270, 0}},
      // The front is 7680 x 4320 centred at (-1920, 0); the back fitted and opaque.
      {1, P{-1920 - 3840, -2160, 7680, 4320, 0}, P{-960, -540, 1920, 1080, 256}},
  };
  for (const Case& c : cases) {
    const auto t = transitCinemas(1920, 1080, 1280, 720, 1280, 720, c.lambda, 960, 360, 320);
    ASSERT_TRUE(t.front && t.back);
    EXPECT_EQ(*t.front, c.front) << c.lambda;
    EXPECT_EQ(*t.back, c.back) << c.lambda;
  }
}

TEST(TransitCinemas, BackCentreTruncatesTwice) {
  // Rectangle centred one pixel right of the clip's centre (dx = 1) at 0.25:
  // truncate(truncate(1 * 1.5) * 0.75) = 0, where a single truncation of
  // 1.5 * 0.75 would give 1. The back is 840 x 472 (0.65625 of the clip).
  const auto t = transitCinemas(1920, 1080, 1280, 720, 1280, 720, 0.25, 641, 360, 320);
  ASSERT_TRUE(t.front && t.back);
  EXPECT_EQ(*t.back, (P{0 - 420, -236, 840, 472, 64}));
  // The front's centre truncates once: (1 * -6) * 0.25 = -1.5 gives -1; 2.625 of the clip.
  EXPECT_EQ(*t.front, (P{-1 - 1680, -945, 3360, 1890, 192}));
}

TEST(TransitCinemas, DegenerateZoomCrossFadesOrLeavesOut) {
  const auto fade = transitCinemas(1920, 1080, 1280, 720, 1280, 720, 0.5, 0, 0, -1);
  // A rectangle without width, or a cinema without frames: the zoom would divide by zero.
  EXPECT_EQ(transitCinemas(1920, 1080, 1280, 720, 1280, 720, 0.5, 960, 360, 0).front, fade.front);
  EXPECT_EQ(transitCinemas(1920, 1080, 1280, 720, 1280, 720, 0.5, 960, 360, 0).back, fade.back);
  const auto noBack = transitCinemas(1920, 1080, 1280, 720, 0, 0, 0.5, 960, 360, 320);
  EXPECT_EQ(noBack.front, fade.front);
  EXPECT_FALSE(noBack.back);
  // Values past the integer range are left out rather than converted.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto bad = transitCinemas(1920, 1080, 1280, 720, 1280, 720, nan, 960, 360, 320);
  EXPECT_FALSE(bad.front);
  EXPECT_FALSE(bad.back);
  const auto far = transitCinemas(1920, 1080, 1280, 720, 1280, 720, 1, std::numeric_limits<std::int64_t>::max(), 0, 1);
  EXPECT_FALSE(far.front);
  EXPECT_FALSE(truncCoord(3e9));
  EXPECT_EQ(truncCoord(-2.9), -2);
}

}  // namespace
}  // namespace core::video
