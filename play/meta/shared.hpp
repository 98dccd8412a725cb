#pragma once

#include <cstdint>

namespace play::meta {

// The light grey of every text of the menu's windows but the hint.
inline constexpr std::uint8_t kTextGrey = 240;

}  // namespace play::meta
