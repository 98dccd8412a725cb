#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::low {

// Entry i is the two lowercase hexadecimal digits of i ("00" to "ff").
extern const std::array<std::array<char, 2>, 256> byte2hex;

// True if some element equals `text` byte for byte.
bool StringsHave(const std::vector<std::string>& list, std::string_view text);

// Whether `a` and `b` are equal when the ASCII letters A to Z are taken as a
// to z; every other byte matches only itself, whatever the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The six-digit zone colour key: RGB2Hex(255, 0, 16) is "ff0010".
std::string RGB2Hex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The easing of timed transitions, t*t*(3-2t), unclamped.
constexpr double CubicTrans(double t) { return t * t * (3 - 2 * t); }

constexpr std::int64_t IMin(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
constexpr std::int64_t IMax(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
constexpr std::int64_t IAbs(std::int64_t a) { return a < 0 ? -a : a; }
// 1 for a positive value, -1 otherwise: ISign(0) is -1, which line drawing relies on.
constexpr std::int64_t ISign(std::int64_t a) { return a > 0 ? 1 : -1; }

// The length in bytes (1 to 4) of the well-formed UTF-8 character that `text`
// starts with; 0 when it is empty or starts with a byte that begins no such
// character (a stray continuation byte, an overlong form, a surrogate, a
// code point beyond U+10FFFF, a sequence cut short).
std::size_t Utf8CharLength(std::string_view text);

// Whether `text` is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The number of bytes that the first `count` characters of `text` take, or
// std::string_view::npos when `text` holds fewer well-formed characters there.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t count);

// The number of characters of `text`, which must be well-formed UTF-8.
std::size_t Utf8Length(std::string_view text);

// `text` for an error message: every byte that is not part of a well-formed
// UTF-8 character is shown as \x followed by two uppercase hexadecimal digits.
std::string ShowUtf8(std::string_view text);

}  // namespace core::low
