#include "config-tool/config_store.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "config-tool/file_replace.hpp"
#include "config-tool/json_text.hpp"

namespace config_tool {

TConfig Config;

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kNotAnObject = " is not a valid JSON configuration file.";

std::string quotedFileName() { return "\"" + std::string(ConfigFileName) + "\""; }

// The file's top-level object; an empty one when there is no file.
std::expected<Json, std::string> readConfigFile() {
  const std::string name(ConfigFileName);
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) {
    if (errno == ENOENT) return Json::object();
    return std::unexpected("Cannot read " + quotedFileName() + ": " + std::strerror(errno));
  }
  std::string text;
  char buffer[65536];
  while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get())) {
    text.append(buffer, count);
  }
  if (std::ferror(file.get())) {
    return std::unexpected("Cannot read " + quotedFileName() + ": " + std::strerror(errno));
  }

  Json document;
  try {
    document = Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::exception& failure) {
    return std::unexpected(std::string(failure.what()));
  }
  if (!document.is_object()) return std::unexpected(quotedFileName() + std::string(kNotAnObject));
  return document;
}

// A member holding an object counts as missing.
const Json* findMember(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_object()) return nullptr;
  return &*found;
}

std::int32_t clampToInt32(double value) {
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// Removes a leading sign from `text`; true when it was a minus.
bool takeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

// A whole decimal number with an optional sign and nothing else; too large
// ones are held at the 32-bit limits.
std::optional<std::int32_t> wholeNumberOf(std::string_view text) {
  const bool negative = takeSign(text);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) magnitude = std::numeric_limits<std::uint64_t>::max();
  const double value = static_cast<double>(magnitude);
  return clampToInt32(negative ? -value : value);
}

// A decimal number, whole or with a fraction or exponent, and nothing else.
std::optional<double> numberOf(std::string_view text) {
  const bool negative = takeSign(text);
  // from_chars alone would also take "inf" and "nan".
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) value = 1;  // only zero or not matters
  return negative ? -value : value;
}

std::string readText(const Json& object, std::string_view key, std::string fallback) {
  const Json* member = findMember(object, key);
  if (member == nullptr) return fallback;
  if (member->is_string()) return member->get<std::string>();
  if (member->is_number_integer()) return member->dump();
  if (member->is_boolean()) return member->get<bool>() ? "True" : "False";
  return fallback;
}

std::int32_t readInteger(const Json& object, std::string_view key, std::int32_t fallback) {
  const Json* member = findMember(object, key);
  if (member == nullptr) return fallback;
  if (member->is_number_unsigned()) {
    const auto value = member->get<std::uint64_t>();
    return value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
  }
  if (member->is_number_integer()) return clampToInt32(static_cast<double>(member->get<std::int64_t>()));
  // The default rounding mode sends a half to the even neighbour.
  if (member->is_number_float()) return clampToInt32(std::nearbyint(member->get<double>()));
  if (member->is_string()) return wholeNumberOf(member->get_ref<const std::string&>()).value_or(fallback);
  return fallback;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool readBoolean(const Json& object, std::string_view key, bool fallback) {
  const Json* member = findMember(object, key);
  if (member == nullptr) return fallback;
  if (member->is_boolean()) return member->get<bool>();
  if (member->is_number()) return member->get<double>() != 0;
  if (member->is_string()) {
    const auto& text = member->get_ref<const std::string&>();
    if (const auto number = numberOf(text)) return *number != 0;
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
  }
  return fallback;
}

// Replaces a member of the same kind where it stands; any other member of
// that key goes, and the key is appended at the end.
void setMember(Json& object, const std::string& key, Json value) {
  const auto found = object.find(key);
  if (found != object.end()) {
    const bool sameKind = value.is_number_integer() ? found->is_number_integer() : found->type() == value.type();
    if (sameKind) {
      *found = std::move(value);
      return;
    }
    object.erase(found);
  }
  object[key] = std::move(value);
}

}  // namespace

TConfig ConfigDefaults() {
  TConfig defaults;
  defaults.AppWindowName = "Glimmerstray";
  defaults.XRes = 1920;
  defaults.YRes = 1080;
  defaults.FullScr = true;
  defaults.FullScrDesk = true;
  defaults.VSync = true;
  defaults.Framerate = 30;
  defaults.MouseSensitivity = 100;
  defaults.LeftHand = false;
  defaults.Mute = false;
  defaults.VolSound = 100;
  defaults.VolMusic = 100;
  defaults.VolSpeech = 100;
  defaults.Lang = "eng";
  return defaults;
}

Status LoadConfig() {
  const auto file = readConfigFile();
  if (!file) return std::unexpected(file.error());
  const Json& object = *file;
  const TConfig defaults = ConfigDefaults();

  TConfig read;
  read.AppWindowName = readText(object, "AppWindowName", defaults.AppWindowName);
  read.XRes = readInteger(object, "XRes", defaults.XRes);
  read.YRes = readInteger(object, "YRes", defaults.YRes);
  read.FullScr = readBoolean(object, "FullScr", defaults.FullScr);
  // Without its own member, desktop full screen follows plain full screen.
  read.FullScrDesk = readBoolean(object, "FullScrDesk", read.FullScr);
  read.VSync = readBoolean(object, "VSync", defaults.VSync);
  read.Framerate = readInteger(object, "Framerate", defaults.Framerate);
  read.MouseSensitivity = readInteger(object, "MouseSensitivity", defaults.MouseSensitivity);
  read.LeftHand = readBoolean(object, "LeftHand", defaults.LeftHand);
  read.Mute = readBoolean(object, "Mute", defaults.Mute);
  read.VolSound = readInteger(object, "VolSound", defaults.VolSound);
  read.VolMusic = readInteger(object, "VolMusic", defaults.VolMusic);
  read.VolSpeech = readInteger(object, "VolSpeech", defaults.VolSpeech);
  read.Lang = readText(object, "Lang", defaults.Lang);
  Config = std::move(read);
  return {};
}

Status SaveConfig() {
  auto file = readConfigFile();
  if (!file) return std::unexpected(file.error());
  Json& object = *file;

  setMember(object, "AppWindowName", Config.AppWindowName);
  setMember(object, "XRes", Config.XRes);
  setMember(object, "YRes", Config.YRes);
  setMember(object, "FullScr", Config.FullScr);
  setMember(object, "FullScrDesk", Config.FullScrDesk);
  setMember(object, "VSync", Config.VSync);
  setMember(object, "Framerate", Config.Framerate);
  setMember(object, "MouseSensitivity", Config.MouseSensitivity);
  setMember(object, "LeftHand", Config.LeftHand);
  setMember(object, "Mute", Config.Mute);
  setMember(object, "VolSound", Config.VolSound);
  setMember(object, "VolMusic", Config.VolMusic);
  setMember(object, "VolSpeech", Config.VolSpeech);
  setMember(object, "Lang", Config.Lang);

  return ReplaceFileContent(std::string(ConfigFileName), CompactJsonText(object));
}

}  // namespace config_tool
