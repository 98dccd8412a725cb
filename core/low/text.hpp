#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::low {

// Entry i is the two lowercase hexadecimal digits of i ("00" to "ff").
extern const std::array<std::array<char, 2>, 256> byte2hex;

// True if some element equals `text` byte for byte.
bool StringsHave(const std::vector<std::string>& list, std::string_view text);

// The six-digit zone colour key: RGB2Hex(255, 0, 16) is "ff0010".
std::string RGB2Hex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The easing of timed transitions, t*t*(3-2t), unclamped.
constexpr double CubicTrans(double t) { return t * t * (3 - 2 * t); }

constexpr std::int64_t IMin(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
constexpr std::int64_t IMax(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
constexpr std::int64_t IAbs(std::int64_t a) { return a < 0 ? -a : a; }
// 1 for a positive value, -1 otherwise: ISign(0) is -1, which line drawing relies on.
constexpr std::int64_t ISign(std::int64_t a) { return a > 0 ? 1 : -1; }

}  // namespace core::low
