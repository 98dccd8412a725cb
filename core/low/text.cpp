#include "core/low/text.hpp"

#include <algorithm>

namespace core::low {

namespace {
constexpr std::array<std::array<char, 2>, 256> makeByte2Hex() {
  constexpr char digits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = {digits[i >> 4], digits[i & 15]};
  return table;
}
}  // namespace

const std::array<std::array<char, 2>, 256> byte2hex = makeByte2Hex();

bool StringsHave(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string RGB2Hex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& r = byte2hex[red];
  const auto& g = byte2hex[green];
  const auto& b = byte2hex[blue];
  return std::string{r[0], r[1], g[0], g[1], b[0], b[1]};
}

}  // namespace core::low
