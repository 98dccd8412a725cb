/*
 * Checks putFrame and putFrameMix, which blit a frame onto a buffer using each pixel's own alpha;
 * the mixed form first blends two frames together. It also checks Frame::getPixel, compares the
 * AVX2 row kernels with their scalar versions, and checks how ViewFrame shares ownership of its
 * memory. The helper frames either carry their coordinates in their bytes or hold one solid
 * colour, and covered() finds the drawn box through the red byte. referenceBlit restates the blend
 * pixel by pixel, and both blits must match it byte for byte on random frames placed anywhere.
 */
#include "core/video/frame.hpp"

#include <gtest/gtest.h>

#include <random>

#include "canvas.hpp"
#include "core/video/blend_rows.hpp"

namespace video = core::video;

namespace {

// A frame whose pixel (x, y) has blue x, green y, red 200 and the given alpha.
video::Frame coordinateFrame(std::int64_t w, std::int64_t h, std::uint8_t alpha) {
  video::Frame frame = video::MakeFrame(w, h);
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      std::uint8_t* p = frame.pixels + (y * w + x) * 4;
      // The coordinates are truncated to a byte, which is exact only for frames up to 256 pixels
      // wide and high.
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      // Red 200 at alpha 255 over 0 leaves 199, so drawn pixels are the only ones with a nonzero
      // red byte on a zero canvas.
      p[2] = 200;
      p[3] = alpha;
    }
  return frame;
}

video::Frame solidFrame(std::int64_t w, std::int64_t h, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                        std::uint8_t a) {
  video::Frame frame = video::MakeFrame(w, h);
  for (std::int64_t i = 0; i < w * h; ++i) {
    frame.pixels[i * 4] = b;
    frame.pixels[i * 4 + 1] = g;
    frame.pixels[i * 4 + 2] = r;
    frame.pixels[i * 4 + 3] = a;
  }
  return frame;
}

// The drawn columns and rows, found by the red byte that only drawn pixels carry.
struct Covered {
  // -1 means nothing was drawn, so Covered{} stands for empty. x1 and y1 are one past the last
  // covered pixel.
  std::int64_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  bool operator==(const Covered&) const = default;
};
Covered covered(Canvas& canvas) {
  Covered c;
  for (std::int64_t y = 0; y < canvas.h; ++y)
    for (std::int64_t x = 0; x < canvas.w; ++x)
      if (canvas.at(x, y)[2] != 0) {
        if (c.x0 < 0 || x < c.x0) c.x0 = x;
        if (c.y0 < 0 || y < c.y0) c.y0 = y;
        c.x1 = std::max(c.x1, x + 1);
        c.y1 = std::max(c.y1, y + 1);
      }
  return c;
}

}  // namespace

TEST(PutFrame, BlendsWithEachPixelsOwnAlpha) {
  struct Case {
    std::uint8_t src, alpha, old, expected;
  };
  const Case cases[] = {{255, 255, 0, 254}, {0, 255, 255, 0}, {90, 0, 33, 33}, {100, 128, 50, 75}};
  for (const Case& c : cases) {
    Canvas canvas(3, 1, c.old);
    // The same blend rule as putPixel applies, with the alpha taken from each source pixel.
    video::putFrame(solidFrame(3, 1, c.src, c.src, c.src, c.alpha), canvas.data(), 3, 1, 0, 0, false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas.at(i, 0)[0], c.expected);
    EXPECT_EQ(canvas.at(0, 0)[3], c.old) << "alpha byte written";
  }
}

TEST(PutFrame, ClipsAndPlacesThePicture) {
  struct Case {
    std::int64_t fw, fh, x, y;
    bool center;
    Covered expected;
    std::uint8_t firstSrcX, firstSrcY;  // source pixel at expected.x0, expected.y0
  };
  const Case cases[] = {
      {40, 2, -10, 0, false, {0, 0, 20, 2}, 10, 0},  // 20 wider than the buffer: source column 10 first
      {5, 5, 0, 0, true, {0, 0, 3, 3}, 2, 2},       // centred at the corner: -2 ... 2
      {4, 4, 10, 10, true, {8, 8, 12, 12}, 0, 0},   // centred: 8 ... 11
      {6, 6, 17, 3, false, {17, 3, 20, 9}, 0, 0},   // right edge
      {6, 6, 3, -4, false, {3, 0, 9, 2}, 0, 4},     // top edge
      {6, 6, 3, 10, false, {3, 10, 9, 12}, 0, 0},   // bottom edge
  };
  for (const Case& c : cases) {
    Canvas canvas(20, 12);
    video::putFrame(coordinateFrame(c.fw, c.fh, 255), canvas.data(), 20, 12, c.x, c.y, c.center);
    const Covered got = covered(canvas);
    EXPECT_EQ(got, c.expected) << c.fw << "x" << c.fh << " at " << c.x << "," << c.y;
    const std::uint8_t* first = canvas.at(c.expected.x0, c.expected.y0);
    // A source byte of 10 at alpha 255 over 0 becomes 10 * 255 >> 8 = 9.
    EXPECT_EQ(first[0], c.firstSrcX * 255 >> 8);
    EXPECT_EQ(first[1], c.firstSrcY * 255 >> 8);
  }
}

TEST(PutFrame, NothingWhenOutsideOrEmpty) {
  // Each position puts the 6x6 frame just past one edge; for example, -6 ends at column 0 without
  // covering it.
  const std::int64_t positions[][2] = {{-6, 0}, {20, 0}, {0, -6}, {0, 12}};
  for (const auto& pos : positions) {
    Canvas canvas(20, 12);
    video::putFrame(coordinateFrame(6, 6, 255), canvas.data(), 20, 12, pos[0], pos[1], false);
    EXPECT_EQ(covered(canvas), Covered{});
  }
  Canvas canvas(20, 12);
  // A default-constructed, empty frame draws nothing in either blit.
  video::putFrame(video::Frame{}, canvas.data(), 20, 12, 0, 0, false);
  video::putFrameMix(video::Frame{}, video::Frame{}, 10, canvas.data(), 20, 12, 0, 0, true);
  EXPECT_EQ(covered(canvas), Covered{});
}

TEST(PutFrameMix, MixesAllFourBytesThenBlends) {
  // Frame 1 red 200 alpha 255, frame 2 red 100 alpha 55; f = 64:
  // red (200*192 + 100*64) >> 8 = 175, alpha (255*192 + 55*64) >> 8 = 205,
  // over 40: (175*205 + 40*51) >> 8 = 148.
  const video::Frame one = solidFrame(9, 2, 0, 0, 200, 255);
  const video::Frame two = solidFrame(9, 2, 0, 0, 100, 55);
  Canvas canvas(9, 2, 40);
  video::putFrameMix(one, two, 64, canvas.data(), 9, 2, 0, 0, false);
  for (std::int64_t x = 0; x < 9; ++x) {
    EXPECT_EQ(canvas.at(x, 1)[2], 148);
    // Blue 0 over 40, with the mixed alpha's remaining 256 - 205 = 51: 40 * 51 >> 8 = 7.
    EXPECT_EQ(canvas.at(x, 1)[0], 40 * 51 >> 8);
    EXPECT_EQ(canvas.at(x, 1)[3], 40);
  }
}

// With weight 0, the mix is (a * 256) >> 8, which is exactly a, so the output must match putFrame
// byte for byte.
TEST(PutFrameMix, WeightZeroLooksLikeTheFirstFrame) {
  const video::Frame one = coordinateFrame(13, 5, 170);
  const video::Frame two = solidFrame(13, 5, 9, 9, 9, 9);
  Canvas plain(16, 8, 77), mixed(16, 8, 77);
  video::putFrame(one, plain.data(), 16, 8, 5, 4, true);
  video::putFrameMix(one, two, 0, mixed.data(), 16, 8, 5, 4, true);
  EXPECT_EQ(plain.bytes, mixed.bytes);
}

namespace {

// The blits pixel by pixel: the buffer pixel (bx, by) takes the source pixel
// (bx - left, by - top) when there is one; with `second` all four bytes are
// mixed first with weight `fract` on it.
void referenceBlit(const video::Frame& first, const video::Frame* second, std::int64_t fract, Canvas& canvas,
                   std::int64_t x, std::int64_t y, bool center) {
  // Centring subtracts half the width and half the height, each rounded down; for example, width 9
  // gives 4.
  const std::int64_t left = center ? x - (first.width >> 1) : x, top = center ? y - (first.height >> 1) : y;
  for (std::int64_t by = 0; by < canvas.h; ++by)
    for (std::int64_t bx = 0; bx < canvas.w; ++bx) {
      const std::int64_t sx = bx - left, sy = by - top;
      if (sx < 0 || sy < 0 || sx >= first.width || sy >= first.height) continue;
      const std::int64_t offset = (sy * first.width + sx) * 4;
      std::int64_t src[4];
      for (int i = 0; i < 4; ++i)
        src[i] = second == nullptr ? first.pixels[offset + i]
                                   : (first.pixels[offset + i] * (256 - fract) + second->pixels[offset + i] * fract) >> 8;
      std::uint8_t* old = canvas.at(bx, by);
      // Only the three colour bytes are written; the buffer's alpha byte keeps its old value.
      for (int i = 0; i < 3; ++i) old[i] = static_cast<std::uint8_t>((src[i] * src[3] + old[i] * (256 - src[3])) >> 8);
    }
}

video::Frame randomFrame(std::int64_t w, std::int64_t h, std::mt19937& random) {
  video::Frame frame = video::MakeFrame(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < frame.byteSize(); ++i) frame.pixels[i] = static_cast<std::uint8_t>(byte(random));
  return frame;
}

}  // namespace

TEST(PutFrame, PlainAndMixedMatchThePixelByPixelRuleWhereverPlaced) {
  // The fixed seed makes every run use the same frames, backgrounds and weights.
  std::mt19937 random(777);
  std::uniform_int_distribution<int> byte(0, 255);
  struct Case {
    std::int64_t fw, fh, x, y;
    bool center;
  };
  // Over each edge, past corners, centred with odd and even sizes, larger
  // than the buffer; widths around the vector width of the row kernels.
  const Case cases[] = {
      {11, 7, -4, 3, false},  {11, 7, 25, 3, false},  {11, 7, 6, -3, false}, {11, 7, 6, 15, false},
      {11, 7, -5, -5, false}, {11, 7, 27, 16, false}, {9, 5, 0, 0, true},    {10, 6, 31, 19, true},
      {9, 5, 16, 10, true},   {50, 30, -9, -4, false}, {50, 30, 16, 10, true}, {1, 1, 31, 19, false},
      {17, 3, 8, 2, false},   {11, 7, 32, 0, false},  {11, 7, -11, 0, false},
  };
  for (const Case& c : cases) {
    const video::Frame one = randomFrame(c.fw, c.fh, random);
    const video::Frame two = randomFrame(c.fw, c.fh, random);
    Canvas background(32, 20);
    for (auto& b : background.bytes) b = static_cast<std::uint8_t>(byte(random));
    // The weight runs from 0 to 255 and never reaches 256.
    const std::int64_t fract = byte(random);

    Canvas expected = background, got = background;
    referenceBlit(one, nullptr, 0, expected, c.x, c.y, c.center);
    video::putFrame(one, got.data(), got.w, got.h, c.x, c.y, c.center);
    EXPECT_EQ(got.bytes, expected.bytes) << "plain " << c.fw << "x" << c.fh << " at " << c.x << "," << c.y;

    expected = background;
    got = background;
    referenceBlit(one, &two, fract, expected, c.x, c.y, c.center);
    video::putFrameMix(one, two, fract, got.data(), got.w, got.h, c.x, c.y, c.center);
    EXPECT_EQ(got.bytes, expected.bytes) << "mixed " << c.fw << "x" << c.fh << " at " << c.x << "," << c.y;
  }
}

TEST(GetPixel, ReadsRedGreenBlueAlphaAndZerosOutside) {
  const video::Frame frame = coordinateFrame(4, 3, 99);
  const video::Rgba inside = frame.getPixel(3, 2);
  EXPECT_EQ(inside.red, 200);
  EXPECT_EQ(inside.green, 2);
  EXPECT_EQ(inside.blue, 3);
  EXPECT_EQ(inside.alpha, 99);
  for (const auto& [x, y] : {std::pair{4, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
    const video::Rgba out = frame.getPixel(x, y);
    EXPECT_EQ(out.red | out.green | out.blue | out.alpha, 0);
  }
}

TEST(BlendRows, Avx2MatchesScalarOnRandomInput) {
  // The AVX2 kernels are compared only on a processor that can run them.
  if (!video::detail::haveAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  // Alphas 0 and 255 and lengths around the vector width get extra weight.
  for (int round = 0; round < 300; ++round) {
    // The first 40 rounds cover lengths 0 to 39; after that, lengths run from 1 to 766.
    const std::int64_t count = round < 40 ? round : byte(random) * 3 + 1;
    std::vector<std::uint8_t> src1(count * 4), src2(count * 4), dst(count * 4);
    for (auto* bytes : {&src1, &src2, &dst})
      for (auto& b : *bytes) {
        const int r = byte(random);
        // About 20 in 256 bytes each are forced to 0 and to 255.
        b = static_cast<std::uint8_t>(r < 20 ? 0 : r > 235 ? 255 : byte(random));
      }
    // Both kernels start from the same destination bytes, so any difference comes from the kernel.
    std::vector<std::uint8_t> scalar = dst, simd = dst;
    video::detail::blendRowScalar(src1.data(), scalar.data(), count);
    video::detail::blendRowAvx2(src1.data(), simd.data(), count);
    ASSERT_EQ(scalar, simd) << "blend, " << count << " pixels";
    // Weight 0 every seventh round and 255 on other multiples of 11; otherwise random.
    const std::int64_t fract = round % 7 == 0 ? 0 : round % 11 == 0 ? 255 : byte(random);
    scalar = dst;
    simd = dst;
    video::detail::mixRowScalar(src1.data(), src2.data(), fract, scalar.data(), count);
    video::detail::mixRowAvx2(src1.data(), src2.data(), fract, simd.data(), count);
    ASSERT_EQ(scalar, simd) << "mix, " << count << " pixels, fract " << fract;
    const auto alpha = static_cast<std::uint8_t>(round % 5 == 0 ? 0 : round % 13 == 0 ? 255 : byte(random));
    const auto red = static_cast<std::uint8_t>(byte(random)), green = static_cast<std::uint8_t>(byte(random)),
               blue = static_cast<std::uint8_t>(byte(random));
    scalar = dst;
    simd = dst;
    video::detail::fillRowScalar(scalar.data(), count, red, green, blue, alpha);
    video::detail::fillRowAvx2(simd.data(), count, red, green, blue, alpha);
    ASSERT_EQ(scalar, simd) << "fill, " << count << " pixels, alpha " << int{alpha};
  }
}

TEST(Frame, ViewKeepsItsBlockAliveAndDestroyReleasesIt) {
  // 32 bytes of 7; the view's 2x2 pixels are the second 16 bytes.
  auto block = std::make_shared<std::vector<std::uint8_t>>(2 * 16, 7);
  std::weak_ptr<std::vector<std::uint8_t>> watch = block;
  video::Frame second = video::ViewFrame(2, 2, block->data() + 16, block);
  // After this, the frame's shared pointer is the only owner of the block.
  block.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(second.getPixel(1, 1).alpha, 7);
  second.destroy();
  // destroy drops the frame's owner, which frees the block, and leaves an empty frame whose
  // getPixel returns zeros.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(second.width, 0);
  EXPECT_EQ(second.getPixel(0, 0).red, 0);
}
