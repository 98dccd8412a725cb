#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace core::low {

// An error travels up as a value; each level puts its own sentence in front.
struct Error {
  std::string text;

  [[nodiscard]] Error prefixed(std::string_view prefix) const& {
    return Error{std::string(prefix) + text};
  }
  [[nodiscard]] Error prefixed(std::string_view prefix) && {
    text.insert(0, prefix);
    return std::move(*this);
  }
};

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

// Shorthand for returning a failure: `return low::fail("Unknown play: '" + name + "'");`
inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{std::move(text)});
}

// Passes a failure up with this level's sentence in front.
inline std::unexpected<Error> fail(Error err, std::string_view prefix) {
  return std::unexpected(std::move(err).prefixed(prefix));
}

}  // namespace core::low
