#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace config_tool {

// The whole value on one line, as the settings file is written: "{ " members
// joined by ", " " }" ("{}" when empty), "key" : value, arrays as "[a, b]".
// Keys and strings are escaped alike; slashes and bytes from 128 up stay as
// they are. Numbers with a fraction keep it ("2.0" stays a fraction), so the
// text reads back to the same value.
std::string CompactJsonText(const nlohmann::ordered_json& value);

}  // namespace config_tool
