/*
 * Tests Animage, a list of blue-green-red-alpha frames played at a rate from a start tick with a
 * repeat count. Run sets rate, start and repeats, and sync(ticks) derives the shown frame curr and
 * the fraction fract towards the next frame. put draws curr into a buffer, mixing in the following
 * frame by fract when asked. The size and pixel getters return zero for missing frames or points
 * outside a frame, and reset and destroy empty the picture.
 */
#include "core/video/animage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "canvas.hpp"

namespace video = core::video;

namespace {

// An animage of n frames of w x h; frame i is filled with red 10 * (i + 1) at alpha 255.
void addFrames(video::Animage& animg, int n, std::int64_t w = 2, std::int64_t h = 2) {
  for (int i = 0; i < n; ++i) {
    video::Frame frame = video::MakeFrame(w, h);
    for (std::int64_t p = 0; p < w * h; ++p) {
      // Each pixel takes four bytes in blue, green, red, alpha order, so offset 2 is red and
      // offset 3 is alpha.
      frame.pixels[p * 4 + 2] = static_cast<std::uint8_t>(10 * (i + 1));
      frame.pixels[p * 4 + 3] = 255;
    }
    animg.frames.push_back(std::move(frame));
  }
}

}  // namespace

TEST(AnimageSync, StepsByTheClock) {
  struct Case {
    int frames;
    double rate;
    std::int64_t start, repeats, ticks;
    std::int64_t curr;
    double fract;
  };
  // With t seconds since start, the cases fit c = rate × t cycles and p = c × (n − 1), shown as
  // frame p mod n with fract the fractional part of p. With repeats r ≥ 0, once c reaches r + 1
  // the last frame is held. For example, 4 frames at ticks 1400 give c = 1.4, p = 4.2, frame 0 at
  // 0.2.
  const Case cases[] = {
      {5, 0.5, 1000, -1, 2000, 2, 0.0},  // c = 0.5, p = 2
      {5, 0.5, 1000, -1, 1500, 1, 0.0},  // c = 0.25, p = 1
      {5, 0.5, 1000, -1, 1600, 1, 0.2},
      {5, 0.5, 1000, 0, 3000, 4, 0.0},   // exactly one cycle with repeats 0: last frame held
      {5, 0.5, 1000, 0, 2999, 3, 0.998},
      {5, 0.5, 1000, -1, 4000, 1, 0.0},  // looping counts on modulo n: p = 6
      // 4 frames at 1 per second, repeats 1: 0 1 2 | 3 0 1 | 3 3 3.
      {4, 1, 0, 1, 0, 0, 0.0},
      {4, 1, 0, 1, 400, 1, 0.2},
      {4, 1, 0, 1, 999, 2, 0.997},
      {4, 1, 0, 1, 1000, 3, 0.0},
      {4, 1, 0, 1, 1400, 0, 0.2},
      {4, 1, 0, 1, 1700, 1, 0.1},
      {4, 1, 0, 1, 2000, 3, 0.0},
      {4, 1, 0, 1, 9999, 3, 0.0},
      // Before its start an animation shows frame 0.
      {4, 1, 5000, -1, 1000, 0, 0.0},
      {4, 1, 5000, -1, 4500, 0, 0.0},  // p = -1.5 would give a negative index
      {4, 1, 5000, 0, 4500, 0, 0.0},
  };
  for (const Case& c : cases) {
    video::Animage animg;
    addFrames(animg, c.frames);
    animg.Run(c.rate, c.start, c.repeats);
    animg.sync(c.ticks);
    EXPECT_EQ(animg.curr, c.curr) << c.frames << " frames, rate " << c.rate << ", ticks " << c.ticks;
    EXPECT_NEAR(animg.fract, c.fract, 1e-9) << c.frames << " frames, rate " << c.rate << ", ticks " << c.ticks;
  }
}

TEST(AnimageSync, LeavesStillAndUnrunPicturesAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int frames;
    double rate;
    std::int64_t start, ticks;
  };
  const Case cases[] = {
      {1, 5.0, 0, 1234},  {0, 5.0, 0, 1234},  {3, 0.0, 0, 1234},
      {3, -1.0, 0, 1234}, {3, nan, 0, 1234},  {3, inf, 0, 1234},
      {3, 1e300, 0, 1000000000}, {3, 1.0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    video::Animage animg;
    addFrames(animg, c.frames);
    animg.Run(c.rate, c.start, -1);
    // Cleared after Run, so any change can only come from sync.
    animg.curr = 0;
    animg.fract = 0;
    animg.sync(c.ticks);
    EXPECT_EQ(animg.curr, 0) << c.frames << " frames, rate " << c.rate;
    EXPECT_EQ(animg.fract, 0.0);
  }
}

// A position near 1e200 must still fold into a valid frame and fraction. With repeats 3 it is far
// past the last cycle, so the last frame, 6, is held.
TEST(AnimageSync, HugeButFinitePositionsStayInRange) {
  video::Animage animg;
  addFrames(animg, 7);
  animg.Run(1e200, 0, -1);
  animg.sync(1000);
  EXPECT_GE(animg.curr, 0);
  EXPECT_LT(animg.curr, 7);
  EXPECT_GE(animg.fract, 0.0);
  EXPECT_LT(animg.fract, 1.0);
  animg.Run(1e200, 0, 3);
  animg.sync(1000);
  EXPECT_EQ(animg.curr, 6);
}

// Without frames there are zero sizes and an all-zero pixel. W and H take a frame index and give 0
// outside 0..size−1, and GetPixel0 reads frame 0 and gives alpha 0 outside it.
TEST(AnimageSize, ZeroOutOfRangeAndWithoutFrames) {
  video::Animage animg;
  EXPECT_EQ(animg.W0(), 0);
  EXPECT_EQ(animg.H0(), 0);
  const video::Rgba none = animg.GetPixel0(0, 0);
  EXPECT_EQ(none.red | none.green | none.blue | none.alpha, 0);
  addFrames(animg, 2, 5, 3);
  EXPECT_EQ(animg.W0(), 5);
  EXPECT_EQ(animg.H0(), 3);
  EXPECT_EQ(animg.W(1), 5);
  EXPECT_EQ(animg.W(2), 0);
  EXPECT_EQ(animg.H(-1), 0);
  EXPECT_EQ(animg.GetPixel0(4, 2).red, 10);
  EXPECT_EQ(animg.GetPixel0(5, 0).alpha, 0);
  EXPECT_EQ(animg.GetPixel0(-1, 0).alpha, 0);
  animg.destroy();
  EXPECT_EQ(animg.W0(), 0);
}

// Mixing wraps from the last frame back to frame 0. Over the zeroed canvas each value is scaled by
// alpha 255 and shifted: 20 × 255 >> 8 = 19 when mixed, 30 × 255 >> 8 = 29 when not.
TEST(AnimagePut, SmoothMixesTowardsTheNextFrameAndWrapsToTheFirst) {
  video::Animage animg;
  addFrames(animg, 3);
  animg.curr = 2;
  animg.fract = 0.5;  // frame 2 (red 30) halfway to frame 0 (red 10): 20, alpha 255
  Canvas canvas(2, 2);
  animg.put(canvas.data(), 2, 2, 0, 0, true, false);
  EXPECT_EQ(canvas.at(1, 1)[2], 20 * 255 >> 8);
  Canvas plain(2, 2);
  animg.put(plain.data(), 2, 2, 0, 0, false, false);
  EXPECT_EQ(plain.at(1, 1)[2], 30 * 255 >> 8);
}

// With a single frame there is nothing to mix towards, so smooth and plain drawing must give
// identical bytes. That holds even for the pixel whose alpha is set to 120 and for the part of the
// frame placed at (4, 4) in an 8 x 8 canvas.
TEST(AnimagePut, OneFrameLooksTheSameSmoothOrNot) {
  video::Animage animg;
  addFrames(animg, 1, 6, 4);
  animg.frames[0].pixels[5] = 99;
  animg.frames[0].pixels[7] = 120;
  animg.Run(3.0, 0, -1);
  animg.sync(777);
  EXPECT_EQ(animg.curr, 0);
  Canvas smooth(8, 8, 50), plain(8, 8, 50);
  animg.put(smooth.data(), 8, 8, 4, 4, true, true);
  animg.put(plain.data(), 8, 8, 4, 4, false, true);
  EXPECT_EQ(smooth.bytes, plain.bytes);
}

// reset clears ready, the frames and the settings from Run.
TEST(AnimageReset, BackToANewPicture) {
  video::Animage animg;
  addFrames(animg, 2);
  animg.Run(2.0, 30, 4);
  animg.ready = true;
  animg.reset();
  EXPECT_FALSE(animg.ready);
  EXPECT_TRUE(animg.frames.empty());
  EXPECT_EQ(animg.rate, 0.0);
  EXPECT_EQ(animg.start, 0);
  EXPECT_EQ(animg.repeats, 0);
}
