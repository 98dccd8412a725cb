#include "config-tool/json_text.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace config_tool {

namespace {

constexpr int kMaxDepth = 1000;

// A reader by the JSON grammar with comments allowed where white space is.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::expected<JsonValue, std::string> document() {
    JsonValue value;
    if (!skipSpace() || !readValue(value, 0)) return std::unexpected(error_);
    if (!skipSpace()) return std::unexpected(error_);
    if (pos_ != text_.size()) {
      fault("unexpected " + shown() + " after the value");
      return std::unexpected(error_);
    }
    return value;
  }

 private:
  bool readValue(JsonValue& value, int depth) {
    const char c = peek();
    if (c == '{' || c == '[') {
      if (depth >= kMaxDepth) return fault("nesting deeper than " + std::to_string(kMaxDepth));
      return c == '{' ? readObject(value, depth) : readArray(value, depth);
    }
    if (c == '"') {
      value.kind = JsonValue::Kind::String;
      return readString(value.text);
    }
    if (c == '-' || isDigit(c)) return readNumber(value);
    for (const auto& [word, kind, truth] : {std::tuple{"true", JsonValue::Kind::Boolean, true},
                                            std::tuple{"false", JsonValue::Kind::Boolean, false},
                                            std::tuple{"null", JsonValue::Kind::Null, false}}) {
      if (text_.substr(pos_).starts_with(word)) {
        pos_ += std::string_view(word).size();
        value.kind = kind;
        value.boolean = truth;
        return true;
      }
    }
    return fault("expected a value, not " + shown());
  }

  bool readObject(JsonValue& value, int depth) {
    value = JsonValue::Object();
    ++pos_;
    if (!skipSpace()) return false;
    if (take('}')) return true;
    for (;;) {
      if (peek() != '"') return fault("expected a member name in double quotes, not " + shown());
      std::string key;
      if (!readString(key) || !skipSpace()) return false;
      if (!take(':')) return fault("expected ':' after a member name, not " + shown());
      JsonValue member;
      if (!skipSpace() || !readValue(member, depth + 1) || !skipSpace()) return false;
      value.Set(key, std::move(member));
      if (take('}')) return true;
      if (!take(',')) return fault("expected ',' or '}', not " + shown());
      if (!skipSpace()) return false;
    }
  }

  bool readArray(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Array;
    ++pos_;
    if (!skipSpace()) return false;
    if (take(']')) return true;
    for (;;) {
      JsonValue& element = value.elements.emplace_back();
      if (!readValue(element, depth + 1) || !skipSpace()) return false;
      if (take(']')) return true;
      if (!take(',')) return fault("expected ',' or ']', not " + shown());
      if (!skipSpace()) return false;
    }
  }

  bool readNumber(JsonValue& value) {
    const std::size_t begin = pos_;
    take('-');
    if (!take('0')) {
      if (!isDigit(peek())) return fault("expected a digit, not " + shown());
      while (isDigit(peek())) ++pos_;
    }
    if (take('.')) {
      if (!isDigit(peek())) return fault("expected a digit after '.', not " + shown());
      while (isDigit(peek())) ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (!take('+')) take('-');
      if (!isDigit(peek())) return fault("expected a digit in the exponent, not " + shown());
      while (isDigit(peek())) ++pos_;
    }
    value = JsonValue::Number(std::string(text_.substr(begin, pos_ - begin)));
    return true;
  }

  bool readString(std::string& out) {
    ++pos_;  // the opening quote
    for (;;) {
      if (pos_ >= text_.size()) return fault("unterminated string");
      const auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte == '"') {
        ++pos_;
        return true;
      }
      if (byte < 0x20) return fault("control character in a string; it must be escaped");
      if (byte == '\\') {
        if (!readEscape(out)) return false;
        continue;
      }
      const std::size_t length = utf8Length(text_.substr(pos_));
      if (length == 0) return fault("ill-formed UTF-8 byte in a string");
      out.append(text_.substr(pos_, length));
      pos_ += length;
    }
  }

  bool readEscape(std::string& out) {
    ++pos_;  // the backslash
    const char kind = peek();
    constexpr std::string_view kSimple = "\"\\/bfnrt";
    constexpr std::string_view kMeaning = "\"\\/\b\f\n\r\t";
    if (const auto at = kSimple.find(kind); kind != '\0' && at != std::string_view::npos) {
      ++pos_;
      out += kMeaning[at];
      return true;
    }
    if (kind != 'u') return fault("invalid escape in a string: " + shown());
    ++pos_;
    char32_t code = 0;
    if (!readHex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return fault("escaped low surrogate without its high one");
    if (code >= 0xD800 && code <= 0xDBFF) {
      char32_t low = 0;
      if (!text_.substr(pos_).starts_with("\\u")) return fault("escaped high surrogate without its low one");
      pos_ += 2;
      if (!readHex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fault("escaped high surrogate without its low one");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, code);
    return true;
  }

  bool readHex4(char32_t& value) {
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return fault("expected four hexadecimal digits after \\u, not " + shown());
      value = value * 16 + static_cast<char32_t>(digit);
      ++pos_;
    }
    return true;
  }

  static void appendUtf8(std::string& out, char32_t code) {
    const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | (code >> 6));
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }

  // Bytes of the well-formed UTF-8 character `text` starts with; 0 for none.
  static std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : low;
      high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : low;
      high = lead == 0xF4 ? 0x8F : high;
    } else {
      return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
  }

  // Skips white space and comments; false for a comment left open.
  bool skipSpace() {
    for (;;) {
      while (pos_ < text_.size() && std::string_view(" \t\n\r").find(text_[pos_]) != std::string_view::npos) ++pos_;
      const std::string_view rest = text_.substr(pos_);
      if (rest.starts_with("//")) {
        const auto end = rest.find('\n');
        pos_ = end == std::string_view::npos ? text_.size() : pos_ + end + 1;
      } else if (rest.starts_with("/*")) {
        const auto end = rest.find("*/", 2);
        if (end == std::string_view::npos) return fault("comment not closed by */");
        pos_ += end + 2;
      } else {
        return true;
      }
    }
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  std::string shown() const {
    if (pos_ >= text_.size()) return "the end of the text";
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + text_[pos_] + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
  }
  // Records a syntax error at the reading position; always false.
  bool fault(const std::string& what) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      ++column;
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      }
    }
    error_ = "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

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

void appendValue(std::string& out, const JsonValue& value) {
  using Kind = JsonValue::Kind;
  switch (value.kind) {
    case Kind::Object: {
      if (value.members.empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      bool first = true;
      for (const auto& [key, member] : value.members) {
        if (!first) out += ", ";
        first = false;
        appendQuoted(out, key);
        out += " : ";
        appendValue(out, member);
      }
      out += " }";
      return;
    }
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.elements) {
        if (!first) out += ", ";
        first = false;
        appendValue(out, element);
      }
      out += ']';
      return;
    }
    case Kind::String:
      appendQuoted(out, value.text);
      return;
    case Kind::Number:
      out += value.text;
      return;
    case Kind::Boolean:
      out += value.boolean ? "true" : "false";
      return;
    case Kind::Null:
      out += "null";
      return;
  }
}

}  // namespace

namespace {

JsonValue valueOf(JsonValue::Kind kind, std::string text = {}) {
  JsonValue made;
  made.kind = kind;
  made.text = std::move(text);
  return made;
}

}  // namespace

JsonValue JsonValue::Object() { return valueOf(Kind::Object); }

JsonValue JsonValue::Boolean(bool value) {
  JsonValue made = valueOf(Kind::Boolean);
  made.boolean = value;
  return made;
}

JsonValue JsonValue::Number(std::string literal) { return valueOf(Kind::Number, std::move(literal)); }

JsonValue JsonValue::String(std::string text) { return valueOf(Kind::String, std::move(text)); }

bool JsonValue::IsInteger() const {
  return kind == Kind::Number && text.find_first_of(".eE") == std::string::npos;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
  const auto found = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == key; });
  return found == members.end() ? nullptr : &found->value;
}

void JsonValue::Set(std::string_view key, JsonValue value) {
  const auto found = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == key; });
  if (found != members.end())
    found->value = std::move(value);
  else
    members.push_back(JsonMember{std::string(key), std::move(value)});
}

void JsonValue::Erase(std::string_view key) {
  std::erase_if(members, [&](const JsonMember& m) { return m.key == key; });
}

std::expected<JsonValue, std::string> ParseJsonText(std::string_view text) { return Reader(text).document(); }

std::string CompactJsonText(const JsonValue& value) {
  std::string out;
  appendValue(out, value);
  return out;
}

}  // namespace config_tool
