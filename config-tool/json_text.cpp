#include "config-tool/json_text.hpp"

namespace config_tool {

namespace {

void appendQuoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 12: out += "\\f"; break;
      case 13: out += "\\r"; break;
      default:
        if (byte < 32) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendValue(std::string& out, const nlohmann::ordered_json& value) {
  using Kind = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Kind::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ", ";
        first = false;
        appendQuoted(out, key);
        out += " : ";
        appendValue(out, member);
      }
      out += " }";
      return;
    }
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ", ";
        first = false;
        appendValue(out, element);
      }
      out += ']';
      return;
    }
    case Kind::string:
      appendQuoted(out, value.get_ref<const std::string&>());
      return;
    default:
      // Null, booleans and numbers: the library prints the shortest text that
      // reads back to the same value, and keeps ".0" on whole fractions.
      out += value.dump();
      return;
  }
}

}  // namespace

std::string CompactJsonText(const nlohmann::ordered_json& value) {
  std::string out;
  appendValue(out, value);
  return out;
}

}  // namespace config_tool
