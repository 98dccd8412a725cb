/*
 * Parses JSON text into a JsonValue tree with a Reader that walks the text without recursion, and
 * supplies the out-of-line helpers of the header's binding templates. ReadJSONText runs one Reader
 * over the text, and ParseJSON adds the byte order mark check and the "syntax error " prefix.
 * Inside the Reader, readDocument drives the walk: readValue fills one slot or opens a container,
 * nextSlot makes room for the next element or member, and a stack of open containers stands in for
 * the call stack. Every fault reports its line and byte column. The file functions forward to
 * ReadFile and ReplaceFile.
 */
#include "core/low/json.hpp"

#include <charconv>
#include <exception>
#include <limits>

#include "core/low/files.hpp"
#include "core/low/text.hpp"

namespace core::low {

namespace {

// A reader of one JSON value by the standard grammar and `syntax`. It builds
// the tree without recursion, so that a file of nothing but brackets fails at
// the depth limit instead of exhausting the stack, and keeps every member,
// duplicates included, in file order. Numbers of any size are accepted (their
// literal is kept).
class Reader {
 public:
  // The reader holds the text and syntax by reference, so both must outlive it; ReadJSONText keeps
  // it alive only for one expression.
  Reader(std::string_view text, const JsonSyntax& syntax) : text_(text), syntax_(syntax) {}

  Result<JsonValue> document() {
    JsonValue root;
    if (auto read = readDocument(root); !read) return std::unexpected(std::move(read.error()));
    return root;
  }

 private:
  Status readDocument(JsonValue& root) {
    // Containers still open, innermost last. Pointers stay valid: a container
    // only grows while it is the innermost open one.
    std::vector<JsonValue*> open;
    // `slot` is where the next value goes. After readValue, `open.back() == slot` means a
    // container was just opened; otherwise a scalar was written, and the inner loop reads
    // separators and pops every container that closes in a row. Trace of [[1]]: the root and its
    // element are pushed, 1 is written, then two ']' pop both and the loop ends at the end of the
    // text.
    JsonValue* slot = &root;
    if (auto skipped = skipSpace(); !skipped) return skipped;
    for (;;) {
      if (auto read = readValue(*slot, open); !read) return read;
      if (!open.empty() && open.back() == slot) {
        // A container was opened: its first member or element, or its end.
        if (auto skipped = skipSpace(); !skipped) return skipped;
        // An empty container such as [] or {} closes here, and control falls through to the
        // separator loop as it would after a scalar.
        if (atEndOf(*slot)) {
          open.pop_back();
        } else {
          auto next = nextSlot(*slot);
          if (!next) return std::unexpected(std::move(next.error()));
          slot = *next;
          continue;
        }
      }
      // After a value: a separator, the end of the enclosing container, or the end of the text.
      for (;;) {
        if (auto skipped = skipSpace(); !skipped) return skipped;
        if (open.empty()) {
          // Anything but white space (and comments, when allowed) after the top-level value is a
          // fault, a NUL byte included.
          if (pos_ != text_.size()) return fault("unexpected " + shown() + " after the value");
          return {};
        }
        JsonValue& parent = *open.back();
        if (atEndOf(parent)) {
          open.pop_back();
          continue;
        }
        // No closing bracket is looked for after a comma, so a trailing comma fails. In [1,]
        // nextSlot makes an element and readValue faults on ']'; in {"a":1,} nextSlot itself
        // faults, expecting a member name.
        if (!take(',')) {
          return fault(std::string("expected ',' or '") + (parent.kind == JsonValue::Kind::Object ? "}" : "]") +
                       "', not " + shown());
        }
        if (auto skipped = skipSpace(); !skipped) return skipped;
        auto next = nextSlot(parent);
        if (!next) return std::unexpected(std::move(next.error()));
        slot = *next;
        break;
      }
    }
  }

  // Consumes the closing bracket of `container` when it comes next.
  bool atEndOf(const JsonValue& container) {
    return take(container.kind == JsonValue::Kind::Object ? '}' : ']');
  }

  // A new element of an array, or the key and colon of a new member of an object.
  Result<JsonValue*> nextSlot(JsonValue& container) {
    if (container.kind == JsonValue::Kind::Array) return &container.elements.emplace_back();
    if (peek() != '"') return fault("expected a member name in double quotes, not " + shown());
    std::string key;
    if (auto read = readString(key); !read) return std::unexpected(std::move(read.error()));
    if (auto skipped = skipSpace(); !skipped) return std::unexpected(std::move(skipped.error()));
    if (!take(':')) return fault("expected ':' after a member name, not " + shown());
    if (auto skipped = skipSpace(); !skipped) return std::unexpected(std::move(skipped.error()));
    // The member is added only after its key and colon were read. The returned pointer stays valid
    // because this object gets no further member until this value is complete.
    container.members.push_back(JsonMember{std::move(key), JsonValue{}});
    return &container.members.back().value;
  }

  // One value into `slot`; an array or object is only opened and pushed on `open`.
  Status readValue(JsonValue& slot, std::vector<JsonValue*>& open) {
    switch (peek()) {
      case '{':
      case '[':
        // `open` holds the containers enclosing this one. With maxDepth 10000, the 10001st nested
        // bracket fails; maxDepth 0 refuses any array or object.
        if (open.size() >= syntax_.maxDepth)
          return fault("exceeded max depth of " + std::to_string(syntax_.maxDepth) + " nested arrays and objects");
        slot.kind = peek() == '{' ? JsonValue::Kind::Object : JsonValue::Kind::Array;
        ++pos_;
        open.push_back(&slot);
        return {};
      case '"':
        slot.kind = JsonValue::Kind::String;
        return readString(slot.text);
      case 't':
        return readLiteral("true", slot, JsonValue::Kind::Bool, true);
      case 'f':
        return readLiteral("false", slot, JsonValue::Kind::Bool, false);
      case 'n':
        return readLiteral("null", slot, JsonValue::Kind::Null, false);
      default:
        if (peek() == '-' || isDigit(peek())) return readNumber(slot);
        return fault("expected a value, not " + shown());
    }
  }

  Status readLiteral(std::string_view word, JsonValue& slot, JsonValue::Kind kind, bool truth) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal and faults instead
    // of reading past it. A word running on, as in "trueX", is caught later as a stray byte after
    // the value.
    if (text_.substr(pos_, word.size()) != word) return fault("expected a value, not " + shown());
    pos_ += word.size();
    slot.kind = kind;
    slot.boolean = truth;
    return {};
  }

  Status readNumber(JsonValue& slot) {
    const std::size_t begin = pos_;
    take('-');
    // A leading zero stands alone: "01" reads as the number 0, and the separator loop then faults
    // on '1'. A bare "-" faults here for want of a digit.
    if (!take('0')) {
      if (!isDigit(peek())) return fault("expected a digit, not " + shown());
      while (isDigit(peek())) ++pos_;
    }
    bool whole = true;
    if (take('.')) {
      whole = false;
      if (!isDigit(peek())) return fault("expected a digit after '.', not " + shown());
      while (isDigit(peek())) ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      whole = false;
      ++pos_;
      if (!take('+')) take('-');
      if (!isDigit(peek())) return fault("expected a digit in the exponent, not " + shown());
      while (isDigit(peek())) ++pos_;
    }
    slot.text = std::string(text_.substr(begin, pos_ - begin));
    const char* first = slot.text.data();
    const char* last = first + slot.text.size();
    // Only a literal with no fraction or exponent that from_chars fits into 64 signed bits becomes
    // an Integer. So "12" is Integer 12, "12.0" is Number 12 with its literal kept, and
    // "9223372036854775808", one past the maximum, becomes a Number.
    if (whole && std::from_chars(first, last, slot.integer).ec == std::errc{}) {
      slot.kind = JsonValue::Kind::Integer;
      return {};
    }
    slot.kind = JsonValue::Kind::Number;
    // A literal beyond the range of a double, such as "1e400", makes from_chars report an error;
    // the value is then NaN, and the text keeps the literal.
    if (std::from_chars(first, last, slot.number).ec != std::errc{})
      slot.number = std::numeric_limits<double>::quiet_NaN();
    return {};
  }

  Status readString(std::string& out) {
    // The callers have checked that a double quote stands here.
    ++pos_;  // the opening quote
    for (;;) {
      if (pos_ >= text_.size()) return fault("unterminated string");
      const auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte == '"') {
        ++pos_;
        return {};
      }
      // A raw tab or line feed inside a string is refused as well; only the escaped forms are
      // accepted.
      if (byte < 0x20) return fault("control character in a string; it must be escaped");
      if (byte == '\\') {
        if (auto read = readEscape(out); !read) return read;
        continue;
      }
      // A length of 0 from Utf8CharLength is taken to mean the bytes here do not start a
      // well-formed UTF-8 character.
      const std::size_t length = Utf8CharLength(text_.substr(pos_));
      if (length == 0) return fault("ill-formed UTF-8 byte in a string");
      out.append(text_.substr(pos_, length));
      pos_ += length;
    }
  }

  Status readEscape(std::string& out) {
    ++pos_;  // the backslash
    const char kind = peek();
    ++pos_;
    switch (kind) {
      case '"': out += '"'; return {};
      case '\\': out += '\\'; return {};
      case '/': out += '/'; return {};
      case 'b': out += '\b'; return {};
      case 'f': out += '\f'; return {};
      case 'n': out += '\n'; return {};
      case 'r': out += '\r'; return {};
      case 't': out += '\t'; return {};
      case 'u': break;
      default:
        // At the end of the text peek gave NUL and pos_ went one past the end. Stepping back
        // points at the offending byte, or at the end, so that shown() names it: "\x" reports 'x'.
        --pos_;
        return fault("invalid escape in a string: " + shown());
    }
    auto unit = readHex4();
    if (!unit) return std::unexpected(std::move(unit.error()));
    char32_t code = *unit;
    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      const std::size_t mark = pos_;
      pos_ += 2;
      auto low = readHex4();
      if (!low) return std::unexpected(std::move(low.error()));
      if (*low >= 0xDC00 && *low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
      } else {
        pos_ = mark;  // not a partner: it is read as an escape of its own
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      if (!syntax_.loneSurrogates)
        return fault(code <= 0xDBFF ? "escaped high surrogate without its low one"
                                    : "escaped low surrogate without its high one");
      // With loneSurrogates set, each unpaired half becomes U+FFFD rather than being written as an
      // ill-formed UTF-8 sequence.
      code = 0xFFFD;
    }
    appendUtf8(out, code);
    return {};
  }

  Result<char32_t> readHex4() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return fault("expected four hexadecimal digits after \\u, not " + shown());
      // Four hex digits give at most 0xFFFF; only the surrogate pairing above reaches beyond that,
      // up to 0x10FFFF.
      value = value * 16 + static_cast<char32_t>(digit);
      ++pos_;
    }
    return value;
  }

  // Encodes in the shortest UTF-8 form by the size of the code point. For example 0xE9 is below
  // 0x800, so it becomes 0xC3 0xA9: 0xC0 | 3, then 0x80 | 0x29.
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

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  // The next byte; NUL at the end, which no rule accepts.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Skips white space, and comments where the syntax allows them.
  Status skipSpace() {
    for (;;) {
      while (pos_ < text_.size() &&
             (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
        ++pos_;
      if (!syntax_.comments) return {};
      const std::string_view rest = text_.substr(pos_);
      if (rest.starts_with("//")) {
        const auto end = rest.find('\n');
        // A line comment runs to just past its line feed, or to the end of the text when no line
        // feed follows.
        pos_ = end == std::string_view::npos ? text_.size() : pos_ + end + 1;
      } else if (rest.starts_with("/*")) {
        const auto end = rest.find("*/", 2);
        if (end == std::string_view::npos) return fault("comment not closed by */");
        pos_ += end + 2;
      } else {
        return {};
      }
    }
  }
  // What stands at the reading position, for a message.
  std::string shown() const {
    if (pos_ >= text_.size()) return "the end of the text";
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    // Printable ASCII is shown quoted; anything else, a space included, appears in hex, so a space
    // reads "byte 0x20".
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + text_[pos_] + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
  }
  // A syntax error at the reading position, counted in lines and bytes from 1.
  std::unexpected<Error> fault(const std::string& what) const {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      ++column;
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      }
    }
    return fail("at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
  }

  std::string_view text_;
  const JsonSyntax& syntax_;
  std::size_t pos_ = 0;
};

std::string_view kindName(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "boolean";
    case JsonValue::Kind::Integer:
    // JSON has one number type, so both kinds share a name in messages. The final return covers
    // values outside the enumeration.
    case JsonValue::Kind::Number: return "number";
    case JsonValue::Kind::String: return "string";
    case JsonValue::Kind::Array: return "array";
    case JsonValue::Kind::Object: return "object";
  }
  return "value";
}

}  // namespace

Result<JsonValue> ReadJSONText(std::string_view text, const JsonSyntax& syntax) {
  return Reader(text, syntax).document();
}

Result<JsonValue> ParseJSON(std::string_view text) {
  // Only white space may surround the value; a byte order mark is none.
  if (text.starts_with("\xEF\xBB\xBF")) return fail("invalid character: byte order mark before the value");
  auto value = ReadJSONText(text, JsonSyntax{});
  // Gives the ReadJSONText error the "syntax error " prefix.
  if (!value) return fail(std::move(value.error()), "syntax error ");
  return value;
}

namespace detail {

void DecodeState::mismatch(const JsonValue& value, std::string_view where, std::string_view wanted) {
  // Only the first mismatch is described, but the count goes on rising, so BindJSON can still tell
  // that binding failed.
  if (mismatches++ > 0) return;
  std::string shown(kindName(value));
  // A number is named by its literal, as in "cannot store number 1.5 into field 'XRes' of type
  // integer".
  if (value.kind == JsonValue::Kind::Integer || value.kind == JsonValue::Kind::Number)
    shown = "number " + value.text;
  firstMismatch = "cannot store " + shown + " into " +
                  (where.empty() ? std::string("the value") : "field '" + std::string(where) + "'") +
                  " of type " + std::string(wanted);
}

bool fitsInteger(std::int64_t value, std::int64_t min, std::uint64_t max) {
  if (value < min) return false;
  // The maximum is unsigned so that a uint64 bound fits. A negative value that passed the minimum
  // needs no upper check. For uint8_t (0..255), -1 fails the minimum and 300 fails the maximum.
  return value < 0 || static_cast<std::uint64_t>(value) <= max;
}

Result<std::string> dumpCompact(const nlohmann::ordered_json& value) {
  try {
    // Bytes that are not UTF-8 become U+FFFD, so no text fails a save.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } catch (const std::exception& error) {
    // Any exception thrown by dump becomes an error carrying its text.
    return fail(error.what());
  }
}

}  // namespace detail

Result<std::string> readJsonFile(const std::string& path) { return ReadFile(path); }

Status writeJsonFile(const std::string& path, const std::string& bytes) {
  if (auto written = ReplaceFile(path, bytes); !written)
    return fail(std::move(written.error()), "Cannot write json: ");
  return {};
}

}  // namespace core::low
