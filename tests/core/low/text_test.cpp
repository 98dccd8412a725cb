/*
 * Tests small helpers: colour to hex, cubic easing, integer sign and min/max, byte-exact list
 * lookup, UTF-8 checks that refuse overlong forms, surrogates and anything above U+10FFFF,
 * character-counted prefixes, and case folding of ASCII letters only.
 */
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
  // The values fit 3t² − 2t³ with no clamp outside [0, 1]. For example t = 0.25 gives 0.1875 −
  // 0.03125 = 0.15625, and t = 2 gives 12 − 16 = −4.
  const std::pair<double, double> cases[] = {{0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 0}, {2, -4}, {0.25, 0.15625}};
  for (auto [t, expected] : cases) EXPECT_DOUBLE_EQ(low::CubicTrans(t), expected) << t;
}

TEST(IntegerHelpers, SignOfZeroIsMinusOne) {
  // Zero counts as negative.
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

TEST(Utf8, CharacterLengthsAndIllFormedStarts) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", 1},
      {"\xC2\xB7x", 2},           // middle dot
      {"\xE2\x82\xAC", 3},        // euro sign
      {"\xF0\x9F\x98\x80", 4},    // highest plane in use
      {"\xF4\x8F\xBF\xBF", 4},    // U+10FFFF
      {"", 0},
      {"\x80", 0},                // stray continuation byte
      {"\xC0\xAF", 0},            // overlong slash
      {"\xC1\xBF", 0},
      {"\xE0\x9F\xBF", 0},        // overlong three-byte form
      {"\xED\xA0\x80", 0},        // surrogate
      {"\xF0\x8F\xBF\xBF", 0},    // overlong four-byte form
      {"\xF4\x90\x80\x80", 0},    // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\xE2\x82", 0},            // cut short
      {"\xE2\x28\xA1", 0},
  };
  // Only the first character is measured, such as 2 for "·x". An empty text or an ill-formed start
  // gives 0.
  for (const Case& c : cases) EXPECT_EQ(low::Utf8CharLength(c.text), c.length) << testing::PrintToString(c.text);
  EXPECT_TRUE(low::IsUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
  EXPECT_TRUE(low::IsUtf8(""));
  EXPECT_FALSE(low::IsUtf8("caf\xE9"));
  EXPECT_FALSE(low::IsUtf8("ok\xE2\x82"));
}

TEST(Utf8, ShowingATextEscapesOnlyIllFormedBytes) {
  // Each ill-formed byte becomes \x followed by two upper-case hex digits, and well-formed
  // characters stay as they are.
  EXPECT_EQ(low::ShowUtf8("caf\xE9-\xC3\xA9"), "caf\\xE9-\xC3\xA9");
  // Each byte of a sequence that is cut short is escaped on its own.
  EXPECT_EQ(low::ShowUtf8("\xE2\x82!"), "\\xE2\\x82!");
  EXPECT_EQ(low::ShowUtf8("plain"), "plain");
}

TEST(Utf8, PrefixesAndLengthsCountCharacters) {
  const std::string text = "01\xC2\xB7g\xE2\x82\xAC";  // "01·g€"
  // The result is the byte length of the first n characters: 3 characters take 4 bytes because the
  // dot takes two. Asking past the end, or into an ill-formed character, gives npos.
  EXPECT_EQ(low::Utf8PrefixBytes(text, 0), 0u);
  EXPECT_EQ(low::Utf8PrefixBytes(text, 2), 2u);
  EXPECT_EQ(low::Utf8PrefixBytes(text, 3), 4u);
  EXPECT_EQ(low::Utf8PrefixBytes(text, 5), 8u);
  EXPECT_EQ(low::Utf8PrefixBytes(text, 6), std::string_view::npos);
  EXPECT_EQ(low::Utf8PrefixBytes("a\xE2\x82", 2), std::string_view::npos);
  EXPECT_EQ(low::Utf8Length(text), 5u);
  EXPECT_EQ(low::Utf8Length(""), 0u);
}

TEST(EqualsIgnoringCase, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(low::EqualsIgnoringCase("TrUe", "true"));
  EXPECT_TRUE(low::EqualsIgnoringCase("", ""));
  EXPECT_FALSE(low::EqualsIgnoringCase("true", "tru"));
  // These bytes sit just outside A–Z and a–z and differ by the same 0x20 as letter case, but they
  // must not match.
  EXPECT_FALSE(low::EqualsIgnoringCase("@[", "`{"));  // the neighbours of the letters stay apart
  // Other bytes match only themselves, whatever the locale says of them.
  EXPECT_FALSE(low::EqualsIgnoringCase("\xC9", "\xE9"));
  EXPECT_FALSE(low::EqualsIgnoringCase("\xC3\x89", "\xC3\xA9"));
}
