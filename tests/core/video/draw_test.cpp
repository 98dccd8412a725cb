/*
 * Checks the drawing primitives on raw four-byte pixel buffers: putPixel's integer blend and its
 * bounds check, putLine's Bresenham walk and clipping, putFillRect's clipping at each edge, and
 * how often putCircle blends each point. Canvas holds the buffer, and blendCounts reports which
 * pixels were blended and how many times. The line and circle helpers draw at an offset inside a
 * larger canvas, so that negative coordinates can be recorded and then shifted back.
 */
#include "core/video/draw.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "canvas.hpp"

namespace video = core::video;
using Point = std::pair<std::int64_t, std::int64_t>;

// The rule is new = (colour * alpha + old * (256 - alpha)) >> 8. For example, 100 at 128 over 50
// gives (12800 + 6400) >> 8 = 75, and 255 at 1 over 0 gives 255 >> 8 = 0.
TEST(Blend, FollowsTheIntegerRule) {
  struct Case {
    std::uint8_t colour, alpha, old, expected;
  };
  const Case cases[] = {
      {255, 255, 0, 254},  // no alpha covers completely
      {0, 255, 255, 0},    {255, 255, 255, 255}, {200, 0, 17, 17},
      {100, 128, 50, 75},  {255, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(1, 1, c.old);
    video::putPixel(canvas.data(), 1, 1, 0, 0, c.colour, c.colour, c.colour, c.alpha);
    EXPECT_EQ(canvas.at(0, 0)[0], c.expected) << int(c.colour) << " a " << int(c.alpha) << " over " << int(c.old);
    EXPECT_EQ(canvas.at(0, 0)[2], c.expected);
    EXPECT_EQ(canvas.at(0, 0)[3], c.old) << "alpha byte written";
  }
}

TEST(Blend, ColoursLandInBlueGreenRedOrder) {
  Canvas canvas(1, 1);
  video::putPixel(canvas.data(), 1, 1, 0, 0, 10, 20, 30, 255);
  // Blue 30 lands in byte 0 as 30 * 255 >> 8 = 29, and red 10 lands in byte 2 as 9. The alpha byte
  // is never written.
  EXPECT_EQ(canvas.at(0, 0)[0], 29);
  EXPECT_EQ(canvas.at(0, 0)[1], 19);
  EXPECT_EQ(canvas.at(0, 0)[2], 9);
  EXPECT_EQ(canvas.at(0, 0)[3], 0);
}

TEST(PutPixel, OutsideTheBufferDrawsNothing) {
  Canvas canvas(3, 2, 255);
  // Each point is one step past an edge of the 3x2 buffer.
  for (const Point& p : {Point{-1, 0}, Point{3, 0}, Point{0, -1}, Point{0, 2}})
    video::putPixel(canvas.data(), 3, 2, p.first, p.second, 0, 0, 0, 128);
  EXPECT_TRUE(canvas.blendCounts().empty());
}

// Line points in drawing order, recorded on a buffer large enough to hold them.
std::vector<Point> linePoints(Point from, Point to) {
  // An offset of 8 inside a 20x20 canvas fits every point from -8 to 11.
  const std::int64_t off = 8;
  std::vector<Point> points;
  Canvas canvas(20, 20, 255);
  video::putLine(canvas.data(), 20, 20, from.first + off, from.second + off, to.first + off, to.second + off, 0, 0, 0,
                 128);
  // blendCounts is ordered by point, so the returned list is sorted by x, then y.
  for (const auto& [p, n] : canvas.blendCounts()) {
    EXPECT_EQ(n, 1) << "point blended more than once";
    points.push_back({p.first - off, p.second - off});
  }
  return points;
}

TEST(PutLine, VisitsTheBresenhamPointsOnce) {
  struct Case {
    Point from, to;
    std::vector<Point> points;  // sorted by x, then y
  };
  const Case cases[] = {
      {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{3, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{0, 0}, {-2, -5}, {{-2, -5}, {-2, -4}, {-1, -3}, {-1, -2}, {0, -1}, {0, 0}}},
      {{2, 2}, {2, 2}, {{2, 2}}},
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
  };
  // Swapping the endpoints gives the same set of points, and a line from a point to itself draws
  // one point.
  for (const Case& c : cases) EXPECT_EQ(linePoints(c.from, c.to), c.points);
}

TEST(PutLine, DrawsOnlyTheInsidePart) {
  Canvas canvas(4, 1, 255);
  // The line starts 5 columns to the left of the buffer; only columns 0 to 2 are drawn, each once.
  video::putLine(canvas.data(), 4, 1, -5, 0, 2, 0, 0, 0, 0, 128);
  const std::map<Point, int> expected{{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 1}};
  EXPECT_EQ(canvas.blendCounts(), expected);
}

TEST(PutFillRect, ClipsAtEachEdge) {
  struct Case {
    std::int64_t x, y, w, h;
    std::int64_t x0, y0, x1, y1;  // covered, end excluded; empty when x0 == x1
  };
  // For example, x -10 with width 30 covers columns -10 to 19, which clips to 0 to 19. Sizes of
  // zero or less, and rectangles lying wholly past an edge, draw nothing.
  const Case cases[] = {
      {-10, 2, 30, 3, 0, 2, 20, 5},   // left
      {90, 2, 30, 3, 90, 2, 100, 5},  // right
      {5, -4, 2, 6, 5, 0, 7, 2},      // top
      {5, 8, 2, 6, 5, 8, 7, 10},      // bottom
      {-5, -5, 200, 200, 0, 0, 100, 10},
      {10, 2, 0, 3, 0, 0, 0, 0},
      {10, 2, -5, 3, 0, 0, 0, 0},
      {10, 2, 3, -1, 0, 0, 0, 0},
      {100, 0, 5, 5, 0, 0, 0, 0},
      {-5, 0, 5, 5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 10, 255);
    video::putFillRect(canvas.data(), 100, 10, c.x, c.y, c.w, c.h, 0, 0, 0, 128);
    std::map<Point, int> expected;
    for (std::int64_t y = c.y0; y < c.y1; ++y)
      for (std::int64_t x = c.x0; x < c.x1; ++x) expected[{x, y}] = 1;
    EXPECT_EQ(canvas.blendCounts(), expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

std::map<Point, int> circleCounts(std::int64_t r) {
  // A circle centred at (40, 40) in an 80x80 canvas fits radii up to 39; the counts come back
  // relative to the centre.
  const std::int64_t size = 80, c = 40;
  Canvas canvas(size, size, 255);
  video::putCircle(canvas.data(), size, size, c, c, r, 0, 0, 0, 128);
  std::map<Point, int> counts;
  for (const auto& [p, n] : canvas.blendCounts()) counts[{p.first - c, p.second - c}] = n;
  return counts;
}

TEST(PutCircle, BlendsEachPointAsOftenAsTheWalkMakesIt) {
  const auto r3 = circleCounts(3);
  EXPECT_EQ(r3.size(), 16u);
  // The four points on the axes are blended once each; the other twelve points of radius 3 are
  // blended twice, where the walk's octants meet.
  for (const Point& p : {Point{0, 3}, Point{0, -3}, Point{3, 0}, Point{-3, 0}}) EXPECT_EQ(r3.at(p), 1);
  for (const std::int64_t a : {-1, 1})
    for (const std::int64_t b : {-3, 3}) {
      EXPECT_EQ(r3.at({a, b}), 2);
      EXPECT_EQ(r3.at({b, a}), 2);
    }
  for (const std::int64_t a : {-2, 2})
    for (const std::int64_t b : {-2, 2}) EXPECT_EQ(r3.at({a, b}), 2);

  // At radius 1, each point on the axes is reached three times.
  const std::map<Point, int> r1{{{0, 1}, 3}, {{0, -1}, 3}, {{1, 0}, 3}, {{-1, 0}, 3}};
  EXPECT_EQ(circleCounts(1), r1);

  const std::map<Point, int> r0{{{0, 0}, 4}, {{1, 1}, 2}, {{1, -1}, 2}, {{-1, 1}, 2}, {{-1, -1}, 2}};
  // At radius 0, the centre is blended four times and the four diagonal neighbours twice each.
  EXPECT_EQ(circleCounts(0), r0);

  const std::map<Point, int> negative{{{0, -2}, 1}, {{0, 2}, 1}, {{-2, 0}, 1}, {{2, 0}, 1}};
  // A negative radius gives the four points at distance 2 on the axes, each blended once.
  EXPECT_EQ(circleCounts(-2), negative);

  const auto r32 = circleCounts(32);
  EXPECT_EQ(r32.size(), 176u);
  int twice = 0;
  for (const auto& [p, n] : r32) twice += n == 2;
  EXPECT_EQ(twice, 12);
}

TEST(PutCircle, ClipsAtTheBufferEdges) {
  Canvas canvas(4, 4, 255);
  // Centred on the corner, only the quarter inside the buffer is drawn.
  video::putCircle(canvas.data(), 4, 4, 0, 0, 3, 0, 0, 0, 128);
  for (const auto& [p, n] : canvas.blendCounts()) {
    EXPECT_GE(p.first, 0);
    EXPECT_GE(p.second, 0);
  }
  EXPECT_EQ(canvas.blendCounts().at({3, 0}), 1);
}
