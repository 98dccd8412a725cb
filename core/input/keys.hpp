#pragma once

#include <cstdint>

namespace core::input {

// Keys by their position on the keyboard: SDL's scancodes, which are the USB
// keyboard usage numbers (the I key is the key where a US keyboard has I).
inline constexpr std::int64_t kKeyC = 6;
inline constexpr std::int64_t kKeyH = 11;
inline constexpr std::int64_t kKeyI = 12;
inline constexpr std::int64_t kKeyM = 16;
inline constexpr std::int64_t kKeyP = 19;
inline constexpr std::int64_t kKeyQ = 20;
inline constexpr std::int64_t kKeyT = 23;
inline constexpr std::int64_t kKeyReturn = 40;
inline constexpr std::int64_t kKeyEscape = 41;
inline constexpr std::int64_t kKeySpace = 44;
inline constexpr std::int64_t kKeyF10 = 67;
inline constexpr std::int64_t kKeyRight = 79;
inline constexpr std::int64_t kKeyLeft = 80;
inline constexpr std::int64_t kKeyDown = 81;
inline constexpr std::int64_t kKeyUp = 82;
inline constexpr std::int64_t kKeyKeypadEnter = 88;
inline constexpr std::int64_t kKeyKeypad2 = 90;
inline constexpr std::int64_t kKeyKeypad4 = 92;
inline constexpr std::int64_t kKeyKeypad6 = 94;
inline constexpr std::int64_t kKeyKeypad8 = 96;

// Mouse buttons by their role; primary is the right button in left-hand mode.
inline constexpr std::uint64_t kButtonPrimary = 0;
inline constexpr std::uint64_t kButtonMiddle = 1;
inline constexpr std::uint64_t kButtonSecondary = 2;

}  // namespace core::input
