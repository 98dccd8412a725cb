#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/low/json.hpp"

namespace config_tool {

// One JSON value of the settings file. A number keeps the text it was written
// with, so a member the tool does not know is written back exactly as it was,
// whatever its size.
using JsonValue = core::low::JsonValue;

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

// Whether `value` is a number written without fraction and exponent, of any size.
bool IsWholeNumber(const JsonValue& value);

// The member of an object named exactly `key`; nothing when there is none.
const JsonValue* FindMember(const JsonValue& object, std::string_view key);

// Gives `key` the value `value`: in its place when the object has it, else at
// the end.
void SetMember(JsonValue& object, std::string_view key, JsonValue value);

// Removes the member named `key`, if there is one.
void EraseMember(JsonValue& object, std::string_view key);

}  // namespace config_tool
