/*
 * Byte-level text helpers: a table of hexadecimal digit pairs for colour keys, ASCII-only
 * comparisons, and UTF-8 routines that all walk the text through Utf8CharLength, which returns 0
 * for anything malformed. On a 0, IsUtf8 fails, Utf8PrefixBytes gives npos, Utf8Length counts the
 * byte as one character and ShowUtf8 escapes it.
 */
#include "core/low/text.hpp"

#include <algorithm>

namespace core::low {

namespace {
constexpr std::array<std::array<char, 2>, 256> makeByte2Hex() {
  constexpr char digits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> table{};
  // The high four bits choose the first digit and the low four the second, so 171 gives "ab".
  for (int i = 0; i < 256; ++i) table[i] = {digits[i >> 4], digits[i & 15]};
  return table;
}
}  // namespace

const std::array<std::array<char, 2>, 256> byte2hex = makeByte2Hex();

bool StringsHave(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // std::ranges::equal returns false when the lengths differ, so "ab" and "ABC" never match.
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

std::string RGB2Hex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& r = byte2hex[red];
  const auto& g = byte2hex[green];
  const auto& b = byte2hex[blue];
  return std::string{r[0], r[1], g[0], g[1], b[0], b[1]};
}

std::size_t Utf8CharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The allowed range of the second byte narrows for some leads: this refuses
  // overlong forms, surrogates and code points beyond U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Leads 80 to C1 (continuation bytes and overlong two-byte forms) and F5 to FF begin no
    // character.
    return 0;
  }
  // The size test comes first, so a sequence cut short returns 0 before byte(1) is read. For E2 82
  // AC, the lead gives length 3, 82 lies within 80 to BF and AC passes the loop, so the result is
  // 3.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8CharLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = Utf8CharLength(text.substr(bytes));
    // Running out of text also lands here, because an empty substring gives length 0.
    if (length == 0) return std::string_view::npos;
    bytes += length;
  }
  return bytes;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t length = Utf8CharLength(text);
    // A malformed byte still advances the text by one, so the loop always ends.
    text.remove_prefix(length > 0 ? length : 1);
    ++count;
  }
  return count;
}

std::string ShowUtf8(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    std::size_t length = Utf8CharLength(text);
    if (length > 0) {
      shown.append(text.substr(0, length));
    } else {
      const auto stray = static_cast<unsigned char>(text.front());
      static constexpr char kHex[] = "0123456789ABCDEF";
      // A lone byte 0xFF becomes \xFF, written with uppercase digits, unlike byte2hex.
      shown += {'\\', 'x', kHex[stray >> 4], kHex[stray & 15]};
      length = 1;
    }
    text.remove_prefix(length);
  }
  return shown;
}

}  // namespace core::low
