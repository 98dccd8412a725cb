#include <charconv>

#include "core/low/text.hpp"
#include "play/verse/loader.hpp"

namespace play::verse {

namespace low = core::low;

low::Result<std::int64_t> parseDecimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  const bool onlyDigits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!onlyDigits ||
      std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc{}) {
    // Appended piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on the chained '+' form.
    std::string message = "'";
    message.append(text).append("' is not a decimal number");
    return low::fail(std::move(message));
  }
  return negative ? -value : value;
}

low::Result<PlaceDirName> parsePlaceDirName(const std::string& name) {
  // The id is written into the saved progress, which must read back the same.
  if (!low::IsUtf8(name)) return low::fail("Wrong dirname of place '" + low::ShowUtf8(name) + "': not valid UTF-8");
  // Cut by characters, so a separator such as a middle dot leaves the id whole.
  const std::size_t numberBytes = low::Utf8PrefixBytes(name, 2);
  const std::size_t idStart = low::Utf8PrefixBytes(name, 3);
  if (idStart == std::string_view::npos)
    return low::fail("Wrong dirname of place '" + name + "': shorter than three characters");
  auto number = parseDecimal(std::string_view(name).substr(0, numberBytes));
  if (!number) return low::fail(std::move(number.error()), "Wrong dirname of place '" + name + "': ");
  return PlaceDirName{*number, name.substr(idStart)};
}

}  // namespace play::verse
