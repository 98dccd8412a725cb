#include "config-tool/config_store.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "config-tool/json_text.hpp"
#include "core/low/files.hpp"
#include "core/low/text.hpp"

namespace config_tool {

TConfig Config;

namespace {

constexpr std::string_view kNotAnObject = " is not a valid JSON configuration file.";

JsonValue valueOf(JsonValue::Kind kind, std::string text = {}) {
  JsonValue made;
  made.kind = kind;
  made.text = std::move(text);
  return made;
}

std::string quotedFileName() {
  std::string quoted = "\"";
  return quoted.append(ConfigFileName).append("\"");
}

// The file's top-level object; an empty one when there is no file.
std::expected<JsonValue, std::string> readConfigFile() {
  const std::string name(ConfigFileName);
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) {
    if (errno == ENOENT) return valueOf(JsonValue::Kind::Object);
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

  auto document = ParseJsonText(text);
  if (!document) return std::unexpected(std::move(document.error()));
  if (document->kind != JsonValue::Kind::Object) return std::unexpected(quotedFileName() + std::string(kNotAnObject));
  return document;
}

bool isNumber(const JsonValue& value) {
  return value.kind == JsonValue::Kind::Integer || value.kind == JsonValue::Kind::Number;
}

// The member that holds a setting: one holding an object counts as missing.
const JsonValue* settingMember(const JsonValue& object, std::string_view key) {
  const JsonValue* found = FindMember(object, key);
  if (found == nullptr || found->kind == JsonValue::Kind::Object) return nullptr;
  return found;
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

// Whether a number as written is other than zero: some digit before its exponent is.
bool nonZero(std::string_view literal) {
  const auto digits = literal.substr(0, literal.find_first_of("eE"));
  return digits.find_first_of("123456789") != std::string_view::npos;
}

// The power of ten of the leading digit of a number as written that is not
// zero: 2 for 123.4, -2 for 0.05, 300 for 1.5e300.
long long decimalPower(std::string_view literal) {
  const auto exponentAt = literal.find_first_of("eE");
  const std::string_view mantissa = literal.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = literal.substr(exponentAt + 1);
    const bool negative = takeSign(digits);
    // Anything beyond this is far outside every range that matters here.
    constexpr long long kFar = 1'000'000'000;
    for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), kFar);
    if (negative) exponent = -exponent;
  }
  const auto point = std::min(mantissa.find('.'), mantissa.size());
  const auto lead = mantissa.find_first_of("123456789");
  const auto leadAt = static_cast<long long>(lead);
  const auto pointAt = static_cast<long long>(point);
  return (lead < point ? pointAt - leadAt - 1 : pointAt - leadAt) + exponent;
}

// A number as written, rounded half to even and held at the 32-bit limits.
std::int32_t integerOfNumber(std::string_view literal) {
  if (!nonZero(literal)) return 0;
  std::string_view unsigned_ = literal;
  const bool negative = takeSign(unsigned_);
  double value = 0;
  const auto read = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), value);
  // Out of a double's range: huge when its leading digit stands above the point, else next to zero.
  if (read.ec == std::errc::result_out_of_range) value = decimalPower(unsigned_) >= 0 ? HUGE_VAL : 0;
  // The default rounding mode sends a half to the even neighbour.
  return clampToInt32(std::nearbyint(negative ? -value : value));
}

std::string readText(const JsonValue& object, std::string_view key, std::string fallback) {
  const JsonValue* member = settingMember(object, key);
  if (member == nullptr) return fallback;
  if (member->kind == JsonValue::Kind::String) return member->text;
  if (IsWholeNumber(*member)) return nonZero(member->text) ? member->text : "0";
  if (member->kind == JsonValue::Kind::Bool) return member->boolean ? "True" : "False";
  return fallback;
}

std::int32_t readInteger(const JsonValue& object, std::string_view key, std::int32_t fallback) {
  const JsonValue* member = settingMember(object, key);
  if (member == nullptr) return fallback;
  if (isNumber(*member)) return integerOfNumber(member->text);
  if (member->kind == JsonValue::Kind::String) return wholeNumberOf(member->text).value_or(fallback);
  return fallback;
}

bool readBoolean(const JsonValue& object, std::string_view key, bool fallback) {
  const JsonValue* member = settingMember(object, key);
  if (member == nullptr) return fallback;
  if (member->kind == JsonValue::Kind::Bool) return member->boolean;
  if (isNumber(*member)) return nonZero(member->text);
  if (member->kind == JsonValue::Kind::String) {
    const auto& text = member->text;
    if (const auto number = numberOf(text)) return *number != 0;
    if (core::low::EqualsIgnoringCase(text, "true")) return true;
    if (core::low::EqualsIgnoringCase(text, "false")) return false;
  }
  return fallback;
}

// Replaces a member of the same kind where it stands; any other member of
// that key goes, and the key is appended at the end.
void setMember(JsonValue& object, std::string_view key, JsonValue value) {
  if (const JsonValue* found = FindMember(object, key)) {
    const bool sameKind = value.kind == JsonValue::Kind::Integer ? IsWholeNumber(*found) : found->kind == value.kind;
    if (!sameKind) EraseMember(object, key);
  }
  SetMember(object, key, std::move(value));
}

void setMember(JsonValue& object, std::string_view key, std::int32_t value) {
  JsonValue number = valueOf(JsonValue::Kind::Integer, std::to_string(value));
  number.integer = value;
  setMember(object, key, std::move(number));
}
void setMember(JsonValue& object, std::string_view key, bool value) {
  JsonValue truth = valueOf(JsonValue::Kind::Bool);
  truth.boolean = value;
  setMember(object, key, std::move(truth));
}
void setMember(JsonValue& object, std::string_view key, const std::string& value) {
  setMember(object, key, valueOf(JsonValue::Kind::String, value));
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
  const JsonValue& object = *file;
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
  JsonValue& object = *file;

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

  if (auto written = core::low::ReplaceFile(std::string(ConfigFileName), CompactJsonText(object)); !written)
    return std::unexpected("Cannot write " + quotedFileName() + ": " + written.error().text);
  return {};
}

}  // namespace config_tool
