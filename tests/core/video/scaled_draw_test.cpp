/*
 * Checks the scaled drawing routines: bandBounds splits target rows into bands, putFrameScaled and
 * putFrameScaledMix draw on a WorkerPool, and putFrameScaledRoutine and putFrameScaledMixRoutine
 * draw one given band. Picture owns four bytes per pixel and lends them out as a FrameView source
 * or a writable Target. Hand-worked numbers pin down the bilinear and alpha arithmetic. Seeded
 * random rounds then require the pooled draw to give exactly the bytes of one reference pass over
 * all rows. In every case checked here, the alpha byte of the target keeps its old value.
 */
#include "core/video/scaled_draw.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace core::video {
namespace {

// A picture of its own bytes, viewable as a source or as a target.
struct Picture {
  std::int64_t width = 0, height = 0;
  std::vector<std::uint8_t> bytes;

  Picture(std::int64_t w, std::int64_t h, std::uint8_t fill = 0)
      : width(w), height(h), bytes(static_cast<std::size_t>(w * h * 4), fill) {}

  // Each byte is the generator's output cut to 8 bits, so the same seed always rebuilds the same
  // picture.
  static Picture random(std::int64_t w, std::int64_t h, std::mt19937& rng) {
    Picture p(w, h);
    for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
    return p;
  }
  FrameView view() const { return FrameView{bytes.data(), width, height}; }
  Target target() { return Target{bytes.data(), width, height}; }
  // Pixels are stored row by row with four bytes each, so (x, y, channel) sits at (y * width + x)
  // * 4 + channel.
  std::uint8_t at(std::int64_t x, std::int64_t y, int channel) const {
    return bytes[static_cast<std::size_t>((y * width + x) * 4 + channel)];
  }
};

TEST(BandBounds, CutsRowsIntoNearlyEqualContiguousBands) {
  struct Case {
    std::int64_t y0, span, workers;
    std::vector<Band> bands;
  };
  // The expected bounds follow begin = y0 + span * p / workers, rounded down. For 7 rows from 10
  // on 4 workers that gives 10, 11, 13, 15 and 17, so the first band is the short one. When there
  // are more workers than rows, some bands are empty, and a span of 0 puts every band at y0.
  const std::vector<Case> cases = {
      {10, 7, 4, {{10, 11}, {11, 13}, {13, 15}, {15, 17}}},
      {0, 1080, 8, {{0, 135}, {135, 270}, {270, 405}, {405, 540}, {540, 675}, {675, 810}, {810, 945}, {945, 1080}}},
      {5, 2, 4, {{5, 5}, {5, 6}, {6, 6}, {6, 7}}},
      {3, 0, 3, {{3, 3}, {3, 3}, {3, 3}}},
  };
  // Each band must end where the next one begins, so together the bands cover the span once.
  for (const Case& c : cases) {
    for (std::int64_t p = 0; p < c.workers; ++p) {
      const Band band = bandBounds(c.y0, c.span, c.workers, p);
      EXPECT_EQ(band.begin, c.bands[static_cast<std::size_t>(p)].begin) << c.span << " band " << p;
      EXPECT_EQ(band.end, c.bands[static_cast<std::size_t>(p)].end) << c.span << " band " << p;
    }
  }
}

// Draws through a pool and through the single-band reference; both results.
struct Draw {
  // workers only picks a pool in the random rounds. fract is the second frame's share, from 0 to
  // 255. alpha runs from 0 to 256, where 256 means fully opaque.
  int workers = 1;
  bool mix = false;
  int fract = 0;
  std::int64_t x = 0, y = 0, w = 0, h = 0;
  int alpha = 256;
};

void drawPooled(WorkerPool& pool, const Picture& f1, const Picture& f2, Picture& dst, const Draw& d) {
  if (d.mix) {
    putFrameScaledMix(pool, f1.view(), f2.view(), d.fract, dst.target(), d.x, d.y, d.w, d.h, d.alpha);
  } else {
    putFrameScaled(pool, f1.view(), dst.target(), d.x, d.y, d.w, d.h, d.alpha);
  }
}

// One band spanning every target row, so the reference draws in a single pass.
void drawReference(const Picture& f1, const Picture& f2, Picture& dst, const Draw& d) {
  const Band all{0, dst.height};
  if (d.mix) {
    putFrameScaledMixRoutine(f1.view(), f2.view(), d.fract, dst.target(), d.x, d.y, d.w, d.h, d.alpha, all);
  } else {
    putFrameScaledRoutine(f1.view(), dst.target(), d.x, d.y, d.w, d.h, d.alpha, all);
  }
}

TEST(PutFrameScaled, SameSizeAtFullAlphaCopiesColoursAndKeepsTargetAlpha) {
  std::mt19937 rng(1);
  const Picture frame = Picture::random(13, 6, rng);
  Picture dst = Picture::random(20, 9, rng);
  const Picture before = dst;
  const auto pool = WorkerPool::Start(3).value();
  putFrameScaled(*pool, frame.view(), dst.target(), 4, 2, 13, 6, 256);
  for (std::int64_t y = 0; y < dst.height; ++y) {
    for (std::int64_t x = 0; x < dst.width; ++x) {
      // A 13 x 6 frame placed at (4, 2) at its own size covers columns 4 to 16 and rows 2 to 7
      // without scaling.
      const bool inside = x >= 4 && x < 17 && y >= 2 && y < 8;
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dst.at(x, y, c), inside ? frame.at(x - 4, y - 2, c) : before.at(x, y, c)) << x << "," << y;
      }
      EXPECT_EQ(dst.at(x, y, 3), before.at(x, y, 3));
    }
  }
}

TEST(PutFrameScaled, AlphaZeroKeepsAndFullAlphaReplacesOldColours) {
  std::mt19937 rng(2);
  const Picture frame = Picture::random(5, 4, rng);
  const auto pool = WorkerPool::Start(2).value();
  Picture dst = Picture::random(11, 7, rng);
  const Picture before = dst;
  // With alpha 0 nothing changes, the alpha bytes included.
  putFrameScaled(*pool, frame.view(), dst.target(), 0, 0, 11, 7, 0);
  EXPECT_EQ(dst.bytes, before.bytes);

  // Two different old pictures end up with the same colours.
  Picture black(11, 7, 0), white(11, 7, 255);
  putFrameScaled(*pool, frame.view(), black.target(), 0, 0, 11, 7, 256);
  putFrameScaled(*pool, frame.view(), white.target(), 0, 0, 11, 7, 256);
  for (std::size_t i = 0; i < black.bytes.size(); ++i) {
    if (i % 4 != 3) {
      EXPECT_EQ(black.bytes[i], white.bytes[i]) << i;
    }
  }
}

TEST(PutFrameScaled, TwoPixelsToFourRepeatTheLastColumn) {
  Picture frame(2, 1, 0);
  // Pixel 0 stays all zeros and pixel 1 becomes all 255. Step one half samples columns 0, 0, 1, 1
  // at weights 0, 128, 0, 128, which gives 0, 127, 255, 255; the last column has no right
  // neighbour, so it repeats.
  for (int c = 0; c < 4; ++c) frame.bytes[static_cast<std::size_t>(4 + c)] = 255;
  // With one target row, four workers leave three bands empty, and the result must not change.
  for (int workers : {1, 4}) {
    const auto pool = WorkerPool::Start(workers).value();
    Picture dst(4, 1, 9);
    putFrameScaled(*pool, frame.view(), dst.target(), 0, 0, 4, 1, 256);
    const std::vector<std::uint8_t> want = {0, 0, 0, 9, 127, 127, 127, 9, 255, 255, 255, 9, 255, 255, 255, 9};
    EXPECT_EQ(dst.bytes, want);
  }
}

// Values worked out by hand from the 32.32 steps and 8-bit weights, with
// vertical weights that are not 0: every colour byte of a source pixel holds
// the value given for it, and so must every colour byte drawn.
TEST(PutFrameScaled, HandComputedBilinearValues) {
  struct Case {
    const char* name;
    std::int64_t fw, fh;
    std::vector<std::uint8_t> source;  // row by row
    std::int64_t w, h;
    std::vector<std::uint8_t> want;  // row by row
  };
  const Case cases[] = {
      // Steps of one half: rows 0, 0, 1, 1 at weights 0, 128, 0, 128; the last row repeats.
      {"1x2 to 1x4", 1, 2, {0, 255}, 1, 4, {0, 127, 255, 255}},
      // Steps of 2/3: source columns and rows 0, 0, 1 at weights 0, 170, 85.
      // Row 1, column 1: c0 = 0*86 + 100*170 = 17000, c1 = 200*86 + 255*170 = 60550,
      // (17000*86 + 60550*170) >> 16 = 179.
      {"2x2 to 3x3", 2, 2, {0, 100, 200, 255}, 3, 3, {0, 66, 100, 132, 179, 202, 200, 236, 255}},
  };
  for (const Case& c : cases) {
    Picture frame(c.fw, c.fh);
    // Each source value goes into all three colour bytes and the alpha byte stays 0. Targets start
    // at 9, so a drawn alpha byte would show.
    for (std::size_t i = 0; i < c.source.size(); ++i)
      for (int channel = 0; channel < 3; ++channel) frame.bytes[i * 4 + channel] = c.source[i];
    Picture expected(c.w, c.h, 9);
    for (std::size_t i = 0; i < c.want.size(); ++i)
      for (int channel = 0; channel < 3; ++channel) expected.bytes[i * 4 + channel] = c.want[i];
    for (int workers : {1, 3}) {
      const auto pool = WorkerPool::Start(workers).value();
      Picture pooled(c.w, c.h, 9), reference(c.w, c.h, 9);
      putFrameScaled(*pool, frame.view(), pooled.target(), 0, 0, c.w, c.h, 256);
      putFrameScaledRoutine(frame.view(), reference.target(), 0, 0, c.w, c.h, 256, Band{0, c.h});
      EXPECT_EQ(pooled.bytes, expected.bytes) << c.name << " on " << workers << " workers";
      EXPECT_EQ(reference.bytes, expected.bytes) << c.name;
    }
  }
}

TEST(PutFrameScaled, BlendsWithWholePictureAlpha) {
  // One white pixel over grey 100 at alpha 64: (255*64 + 100*192) >> 8 = 138.
  const Picture frame(1, 1, 255);
  Picture dst(3, 2, 100);
  const auto pool = WorkerPool::Start(2).value();
  putFrameScaled(*pool, frame.view(), dst.target(), 0, 0, 3, 2, 64);
  // Colour bytes become 138 and the target's alpha bytes stay at 100.
  for (std::size_t i = 0; i < dst.bytes.size(); ++i) EXPECT_EQ(dst.bytes[i], i % 4 == 3 ? 100 : 138) << i;
}

TEST(PutFrameScaledMix, MixesTheSecondFrameByItsShare) {
  // 0 and 255 at share 128: (0*128 + 255*128) >> 8 = 127; at share 255: 254.
  const Picture black(2, 2, 0), white(2, 2, 255);
  const auto pool = WorkerPool::Start(2).value();
  // At share 0 only the first frame counts. A share of 255 never fully reaches the second frame,
  // which is why 255 gives 254.
  for (auto [fract, want] : {std::pair{0, 0}, std::pair{128, 127}, std::pair{255, 254}}) {
    Picture dst(9, 3, 50);
    putFrameScaledMix(*pool, black.view(), white.view(), fract, dst.target(), 0, 0, 9, 3, 256);
    for (std::size_t i = 0; i < dst.bytes.size(); ++i) {
      EXPECT_EQ(dst.bytes[i], i % 4 == 3 ? 50 : want) << "fract " << fract << " byte " << i;
    }
  }
}

TEST(PutFrameScaledMix, FramesOfDifferentSizesDrawNothing) {
  const Picture a(4, 4, 255), b(5, 4, 255);
  Picture dst(8, 8, 7);
  const auto pool = WorkerPool::Start(2).value();
  // Neither the pooled draw nor the reference draw writes anything when the two frames differ in
  // size.
  putFrameScaledMix(*pool, a.view(), b.view(), 100, dst.target(), 0, 0, 8, 8, 256);
  putFrameScaledMixRoutine(a.view(), b.view(), 100, dst.target(), 0, 0, 8, 8, 256, Band{0, 8});
  EXPECT_EQ(dst.bytes, Picture(8, 8, 7).bytes);
}

TEST(PutFrameScaled, PicturesOutsideOrWithoutSizeDrawNothing) {
  // At 2^62 the positions and sizes lie far outside the 10 x 8 target, on top of the near cases
  // and the empty and negative sizes.
  constexpr std::int64_t huge = std::int64_t{1} << 62;
  struct Case {
    const char* name;
    std::int64_t x, y, w, h;
  };
  const std::vector<Case> cases = {
      {"above", 0, -6, 10, 6},      {"below", 0, 8, 10, 6},      {"left", -10, 0, 10, 8},
      {"right", 10, 0, 5, 8},       {"zero width", 0, 0, 0, 8},  {"zero height", 0, 0, 10, 0},
      {"negative width", 5, 0, -3, 8}, {"negative height", 0, 5, 10, -3},
      {"far right", huge, 0, huge, 8}, {"far above", 0, -huge, 10, huge / 2},
  };
  std::mt19937 rng(3);
  const Picture frame = Picture::random(4, 3, rng);
  for (int workers : {1, 3, 8}) {
    const auto pool = WorkerPool::Start(workers).value();
    for (const Case& c : cases) {
      Picture dst(10, 8, 33);
      // All three draws go onto the same target, so a stray byte from any of them breaks the
      // comparison.
      putFrameScaled(*pool, frame.view(), dst.target(), c.x, c.y, c.w, c.h, 256);
      putFrameScaledMix(*pool, frame.view(), frame.view(), 9, dst.target(), c.x, c.y, c.w, c.h, 256);
      putFrameScaledRoutine(frame.view(), dst.target(), c.x, c.y, c.w, c.h, 256, Band{0, 8});
      EXPECT_EQ(dst.bytes, Picture(10, 8, 33).bytes) << c.name;
    }
  }
}

// A picture far larger than the target, placed far up and left, samples
// inside the frame without overflow and matches the reference.
TEST(PutFrameScaled, HugePictureMatchesReference) {
  constexpr std::int64_t big = std::int64_t{1} << 40;
  std::mt19937 rng(4);
  const Picture frame = Picture::random(300, 200, rng);
  const Picture start = Picture::random(37, 21, rng);
  Picture pooled = start, reference = start;
  const auto pool = WorkerPool::Start(4).value();
  // At 2^40 wide and placed a third of that to the left, the 37 x 21 target sees only a tiny slice
  // from the middle of the scaled picture.
  const Draw d{.workers = 4, .x = -big / 3, .y = -big / 5, .w = big, .h = big, .alpha = 200};
  drawPooled(*pool, frame, frame, pooled, d);
  drawReference(frame, frame, reference, d);
  EXPECT_EQ(pooled.bytes, reference.bytes);
  // With alpha 200 something must be drawn, so equal bytes cannot come from two draws that both
  // did nothing.
  EXPECT_NE(pooled.bytes, start.bytes);
}

// The banded draw (with the AVX2 kernel where the processor has it) gives
// exactly the bytes of one scalar reference pass over all rows.
TEST(PutFrameScaled, BandedDrawMatchesSingleBandReference) {
  std::mt19937 rng(5);
  std::vector<std::unique_ptr<WorkerPool>> pools;
  // Pools of 1 to 9 workers are started once and reused, found by index workers - 1.
  for (int workers = 1; workers <= 9; ++workers) pools.push_back(WorkerPool::Start(workers).value());
  auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
  for (int round = 0; round < 600; ++round) {
    const std::int64_t fw = pick(1, 40), fh = pick(1, 30);
    const Picture f1 = Picture::random(fw, fh, rng), f2 = Picture::random(fw, fh, rng);
    const Picture start = Picture::random(pick(1, 60), pick(1, 40), rng);
    Draw d;
    d.workers = static_cast<int>(pick(1, 9));
    d.mix = pick(0, 1) == 1;
    d.fract = static_cast<int>(pick(0, 255));
    d.w = pick(-2, 90);
    d.h = pick(-2, 70);
    // Sizes from -2 and positions from -w - 5 to the width plus 5 let the picture be empty, wholly
    // outside, partly over an edge, or wholly inside.
    d.x = pick(-d.w - 5, start.width + 5);
    d.y = pick(-d.h - 5, start.height + 5);
    // Edge alphas 0, 1, 255 and 256 are drawn as often as one random value.
    const int alphas[] = {0, 1, 128, 255, 256, static_cast<int>(pick(0, 256))};
    d.alpha = alphas[pick(0, 5)];
    Picture pooled = start, reference = start;
    drawPooled(*pools[static_cast<std::size_t>(d.workers - 1)], f1, f2, pooled, d);
    drawReference(f1, f2, reference, d);
    // The first mismatch stops the test, and the message holds every parameter needed to repeat
    // that round.
    ASSERT_EQ(pooled.bytes, reference.bytes)
        << "round " << round << ": " << fw << "x" << fh << " to " << d.w << "x" << d.h << " at " << d.x << ","
        << d.y << " on " << start.width << "x" << start.height << " alpha " << d.alpha << " mix " << d.mix
        << " fract " << d.fract << " workers " << d.workers;
  }
}

// Cinema-like sizes: up- and downscaling with every tail width of a row.
TEST(PutFrameScaled, Avx2KernelMatchesReferenceOnLargerPictures) {
  // Without AVX2 the pooled draw has no separate kernel to compare, so the test is skipped.
  if (!scaledDrawUsesAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(6);
  const Picture f1 = Picture::random(160, 90, rng), f2 = Picture::random(160, 90, rng);
  const auto pool = WorkerPool::Start(1).value();
  // Widths 240 to 247 give every remainder modulo 8, and 100 and 57 add downscaling. The height
  // follows as w * 9 / 16, so 240 gives 135.
  for (std::int64_t w : {240, 241, 242, 243, 244, 245, 246, 247, 100, 57}) {
    for (bool mix : {false, true}) {
      const Picture start = Picture::random(250, 140, rng);
      const Draw d{.mix = mix, .fract = 77, .x = 3, .y = -5, .w = w, .h = w * 9 / 16, .alpha = mix ? 256 : 140};
      Picture pooled = start, reference = start;
      drawPooled(*pool, f1, f2, pooled, d);
      drawReference(f1, f2, reference, d);
      ASSERT_EQ(pooled.bytes, reference.bytes) << "width " << w << " mix " << mix;
    }
  }
}

// Drawing band by band with the reference routine gives the single-band result.
TEST(PutFrameScaledRoutine, BandsComposeToTheWholeDraw) {
  std::mt19937 rng(7);
  const Picture f1 = Picture::random(9, 7, rng), f2 = Picture::random(9, 7, rng);
  const Picture start = Picture::random(30, 23, rng);
  for (std::int64_t workers : {1, 4, 7, 30}) {
    Picture banded = start, whole = start;
    // bandBounds(1, 21, ...) covers exactly the rows the picture lies on. With 30 workers over 21
    // rows, some bands are empty.
    for (std::int64_t p = 0; p < workers; ++p) {
      putFrameScaledMixRoutine(f1.view(), f2.view(), 90, banded.target(), -2, 1, 29, 21, 170,
                               bandBounds(1, 21, workers, p));
    }
    // Band{0, 23} spans every row of the target, so both paths must leave rows 0 and 22 outside
    // the picture as they were.
    putFrameScaledMixRoutine(f1.view(), f2.view(), 90, whole.target(), -2, 1, 29, 21, 170, Band{0, 23});
    EXPECT_EQ(banded.bytes, whole.bytes) << workers;
  }
}

}  // namespace
}  // namespace core::video
