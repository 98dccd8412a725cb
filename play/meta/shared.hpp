#pragma once

#include <cstdint>

namespace play::meta {

// Keys by position on the keyboard (scancodes), as the menu's windows read them.
inline constexpr std::int64_t kKeyEscape = 41;
inline constexpr std::int64_t kKeySpace = 44;
inline constexpr std::int64_t kKeyReturn = 40;
inline constexpr std::int64_t kKeyKeypadEnter = 88;

// The light grey of every text of the menu's windows but the hint.
inline constexpr std::uint8_t kTextGrey = 240;

}  // namespace play::meta
