#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace config_tool {

struct JsonMember;

// One JSON value of the settings file. A number keeps the text it was written
// with, so a member the tool does not know is written back exactly as it was,
// whatever its size.
struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  // String: the text (UTF-8); Number: the number as written.
  std::string text;
  std::vector<JsonValue> elements;
  // Object: each key once, in the order of its first appearance.
  std::vector<JsonMember> members;

  static JsonValue Object();
  static JsonValue Boolean(bool value);
  static JsonValue Number(std::string literal);
  static JsonValue String(std::string text);

  // A number written without fraction and exponent, of any size.
  bool IsInteger() const;
  // The member of an object named exactly `key`; nothing when there is none.
  const JsonValue* Find(std::string_view key) const;
  // Gives `key` the value `value`: in its place when the object has it, else
  // at the end.
  void Set(std::string_view key, JsonValue value);
  // Removes the member named `key`, if there is one.
  void Erase(std::string_view key);
};

// A member of an object: held by name, as the pair it is, once JsonValue is complete.
struct JsonMember {
  std::string key;
  JsonValue value;
};

// Reads one JSON value with nothing but white space and comments around it;
// comments run from // to the end of the line and from /* to */, wherever
// white space may stand. A key that an object repeats keeps the place of its
// first member and takes the value of its last. Errors: "parse error at line
// L, column C: " and what was wrong there (also text that is not UTF-8, an
// escaped surrogate without its partner, nesting deeper than 1000).
std::expected<JsonValue, std::string> ParseJsonText(std::string_view text);

// The whole value on one line, as the settings file is written: "{ " members
// joined by ", " " }" ("{}" when empty), "key" : value, arrays as "[a, b]".
// Keys and strings are escaped alike; slashes and bytes from 128 up stay as
// they are. Numbers are written as they were read.
std::string CompactJsonText(const JsonValue& value);

}  // namespace config_tool
