/*
 * Checks how BindJSON and MarshalJSON handle a fixed-length array and std::optional. Point exposes
 * its one field through jsonFields, and parsed turns text into a JsonValue for binding, recording
 * a failure if the text does not parse. The binding rows pin down zero padding, dropped extra
 * elements, how null behaves, and which element types are refused.
 */
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/low/json.hpp"

namespace low = core::low;

namespace {

struct Point {
  std::array<std::int64_t, 2> At{};
  // Self may be const or not, so the one visit list serves both binding into a Point and
  // marshalling one.
  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("At", self.At);
  }
};

low::JsonValue parsed(const std::string& text) {
  auto value = low::ParseJSON(text);
  EXPECT_TRUE(value.has_value()) << text;
  // Gives an empty JsonValue when parsing fails, so the test goes on and fails at its own checks.
  return value.value_or(low::JsonValue{});
}

TEST(BindJSON, FixedArrayTakesLeadingElements) {
  struct Case {
    std::string json;
    std::array<std::int64_t, 2> want;
  };
  const Case cases[] = {
      {R"({"At":[3,4]})", {3, 4}},
      {R"({"At":[3]})", {3, 0}},        // a missing element is zero
      {R"({"At":[3,4,5]})", {3, 4}},    // an extra element is dropped
      {R"({"At":[]})", {0, 0}},
      {R"({"At":null})", {7, 8}},       // null leaves it as it was
  };
  for (const auto& c : cases) {
    // Starts at {7, 8} so the rows can tell a kept value from a zeroed one: null keeps 7 and 8,
    // while [] gives 0 and 0.
    Point p{{7, 8}};
    ASSERT_TRUE(low::BindJSON(parsed(c.json), p).has_value()) << c.json;
    EXPECT_EQ(p.At, c.want) << c.json;
  }
}

TEST(BindJSON, FixedArrayRefusesOtherTypes) {
  Point p;
  EXPECT_FALSE(low::BindJSON(parsed(R"({"At":"3,4"})"), p).has_value());
  // A string is refused, and so is a fraction inside the array.
  EXPECT_FALSE(low::BindJSON(parsed(R"({"At":[1.5,2]})"), p).has_value());
}

TEST(BindJSON, OptionalIsEmptiedByNullAndFilledOtherwise) {
  std::optional<Point> target;
  // The key is "at" in lower case and still fills At, so here field names match without regard to
  // case.
  ASSERT_TRUE(low::BindJSON(parsed(R"({"at":[1,2]})"), target).has_value());
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(target->At, (std::array<std::int64_t, 2>{1, 2}));

  ASSERT_TRUE(low::BindJSON(parsed("null"), target).has_value());
  EXPECT_FALSE(target.has_value());

  // An object that names nothing still fills it: only null empties.
  ASSERT_TRUE(low::BindJSON(parsed("{}"), target).has_value());
  EXPECT_TRUE(target.has_value());
}

TEST(MarshalJSON, FixedArrayAndOptional) {
  EXPECT_EQ(low::MarshalJSON(Point{{-1, 2}}).value(), R"({"At":[-1,2]})");
  // An empty optional is written as null, and a filled one as its value alone.
  EXPECT_EQ(low::MarshalJSON(std::optional<Point>{}).value(), "null");
  EXPECT_EQ(low::MarshalJSON(std::optional<std::string>{"a"}).value(), R"("a")");
}

}  // namespace
