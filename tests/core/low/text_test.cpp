#include <gtest/gtest.h>

#include "core/low/text.hpp"

namespace low = core::low;

TEST(RGB2Hex, SixLowercaseDigitsRedGreenBlue) {
  EXPECT_EQ(low::RGB2Hex(255, 0, 16), "ff0010");
  EXPECT_EQ(low::RGB2Hex(0, 0, 0), "000000");
  EXPECT_EQ(low::RGB2Hex(255, 255, 255), "ffffff");
  EXPECT_EQ(low::RGB2Hex(10, 171, 9), "0aab09");
}

TEST(CubicTrans, IsUnclamped) {
  const std::pair<double, double> cases[] = {{0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 0}, {2, -4}, {0.25, 0.15625}};
  for (auto [t, expected] : cases) EXPECT_DOUBLE_EQ(low::CubicTrans(t), expected) << t;
}

TEST(IntegerHelpers, SignOfZeroIsMinusOne) {
  EXPECT_EQ(low::ISign(0), -1);
  EXPECT_EQ(low::ISign(5), 1);
  EXPECT_EQ(low::ISign(-5), -1);
  EXPECT_EQ(low::IAbs(-5), 5);
  EXPECT_EQ(low::IMin(-2, 3), -2);
  EXPECT_EQ(low::IMax(-2, 3), 3);
}

TEST(StringsHave, ComparesBytes) {
  EXPECT_FALSE(low::StringsHave({}, "eng"));
  EXPECT_FALSE(low::StringsHave({"eng"}, "Eng"));
  EXPECT_TRUE(low::StringsHave({"fra", "eng"}, "eng"));
}
