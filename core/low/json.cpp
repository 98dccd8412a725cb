#include "core/low/json.hpp"

#include <cctype>
#include <exception>

#include "core/low/files.hpp"

namespace core::low {

namespace {

// Deeper nesting is refused: the tree is built and freed recursively, and a
// file of nothing but brackets must fail, not exhaust the stack.
constexpr std::size_t kMaxDepth = 10000;

// Builds a JsonValue from nlohmann's event stream. A DOM would merge duplicate
// members; the events keep every member, in file order.
class TreeBuilder : public nlohmann::json::json_sax_t {
 public:
  JsonValue root;
  std::string failure;

  bool null() override { return put(JsonValue{}); }
  bool boolean(bool value) override {
    JsonValue v;
    v.kind = JsonValue::Kind::Bool;
    v.boolean = value;
    return put(std::move(v));
  }
  bool number_integer(number_integer_t value) override {
    JsonValue v;
    v.kind = JsonValue::Kind::Integer;
    v.integer = value;
    v.text = std::to_string(value);
    return put(std::move(v));
  }
  bool number_unsigned(number_unsigned_t value) override {
    JsonValue v;
    v.text = std::to_string(value);
    if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      v.kind = JsonValue::Kind::Integer;
      v.integer = static_cast<std::int64_t>(value);
    } else {
      v.kind = JsonValue::Kind::Number;
      v.number = static_cast<double>(value);
    }
    return put(std::move(v));
  }
  bool number_float(number_float_t value, const string_t& literal) override {
    JsonValue v;
    v.kind = JsonValue::Kind::Number;
    v.number = value;
    v.text = literal;
    return put(std::move(v));
  }
  bool string(string_t& value) override {
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.text = std::move(value);
    return put(std::move(v));
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    JsonValue v;
    v.kind = JsonValue::Kind::Object;
    return open(std::move(v));
  }
  bool key(string_t& name) override {
    stack_.back()->members.push_back(JsonMember{std::move(name), JsonValue{}});
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    JsonValue v;
    v.kind = JsonValue::Kind::Array;
    return open(std::move(v));
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) override {
    failure = error.what();
    return false;
  }

 private:
  // Where the next value goes: the root, the open array, or the member just named.
  JsonValue* slot() {
    if (stack_.empty()) return &root;
    JsonValue* parent = stack_.back();
    if (parent->kind == JsonValue::Kind::Array) return &parent->elements.emplace_back();
    return &parent->members.back().value;
  }
  bool put(JsonValue value) {
    *slot() = std::move(value);
    return true;
  }
  bool open(JsonValue value) {
    if (stack_.size() >= kMaxDepth) {
      failure = "exceeded max depth of " + std::to_string(kMaxDepth) + " nested arrays and objects";
      return false;
    }
    JsonValue* place = slot();
    *place = std::move(value);
    stack_.push_back(place);
    return true;
  }

  // Pointers stay valid: a container only grows while it is the innermost open one.
  std::vector<JsonValue*> stack_;
};

std::string_view kindName(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "boolean";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Number: return "number";
    case JsonValue::Kind::String: return "string";
    case JsonValue::Kind::Array: return "array";
    case JsonValue::Kind::Object: return "object";
  }
  return "value";
}

}  // namespace

Result<JsonValue> ParseJSON(std::string_view text) {
  // Only white space may surround the value; the parser alone would skip a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) return fail("invalid character: byte order mark before the value");
  TreeBuilder builder;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text, &builder);
  } catch (const std::exception& error) {
    builder.failure = error.what();
  }
  if (!parsed) return fail(builder.failure.empty() ? "malformed JSON" : builder.failure);
  return std::move(builder.root);
}

namespace detail {

void DecodeState::mismatch(const JsonValue& value, std::string_view where, std::string_view wanted) {
  if (mismatches++ > 0) return;
  std::string shown(kindName(value));
  if (value.kind == JsonValue::Kind::Integer || value.kind == JsonValue::Kind::Number)
    shown = "number " + value.text;
  firstMismatch = "cannot store " + shown + " into " +
                  (where.empty() ? std::string("the value") : "field '" + std::string(where) + "'") +
                  " of type " + std::string(wanted);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool fitsInteger(std::int64_t value, std::int64_t min, std::uint64_t max) {
  if (value < min) return false;
  return value < 0 || static_cast<std::uint64_t>(value) <= max;
}

Result<std::string> dumpCompact(const nlohmann::ordered_json& value) {
  try {
    return value.dump();
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

}  // namespace detail

Result<std::string> readJsonFile(const std::string& path) { return ReadFile(path); }

Status writeJsonFile(const std::string& path, const std::string& bytes) {
  if (auto written = WriteFileAtomic(path, bytes); !written)
    return fail(std::move(written.error()), "Cannot write json: ");
  return {};
}

}  // namespace core::low
