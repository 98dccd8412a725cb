/*
 * Reads the settings file's JSON text into a JsonValue tree and writes such a tree back on one
 * line. ParseJsonText passes the text to core::low::ReadJSONText with comments allowed, lone
 * surrogates refused and nesting capped. It then folds repeated keys throughout the tree, so the
 * member helpers below meet each key at most once per object. CompactJsonText walks the tree
 * recursively, escaping keys and strings through one routine and copying number text unchanged.
 */
#include "config-tool/json_text.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace config_tool {

namespace {

// The tool's own writer recurses, so it reads no deeper than this.
constexpr std::size_t kMaxDepth = 1000;

// A key that an object repeats becomes one member, at the first one's place
// with the last one's value; nested values likewise.
void foldRepeatedMembers(JsonValue& value) {
  for (JsonValue& element : value.elements) foldRepeatedMembers(element);
  auto& members = value.members;
  // The views point into the members' keys, so the map is read only before any member is moved.
  std::unordered_map<std::string_view, std::size_t> firstPlace;
  std::vector<std::size_t> firstOf(members.size());
  // firstOf[i] is the index of the first member that shares member i's key, because try_emplace
  // keeps the earliest index: keys a, b, a give 0, 1, 0.
  for (std::size_t i = 0; i < members.size(); ++i) firstOf[i] = firstPlace.try_emplace(members[i].key, i).first->second;
  // Fewer distinct keys than members means some key repeats; otherwise the list is left as it is.
  if (firstPlace.size() < members.size()) {
    std::vector<core::low::JsonMember> folded;
    std::vector<std::size_t> foldedAt(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (firstOf[i] == i) {
        foldedAt[i] = folded.size();
        folded.push_back(std::move(members[i]));
      } else {
        // Only the value moves, so the first key and its place stay. As i rises, the last repeat's
        // value is the one left: keys a, b, a end as a (with the third value), b.
        folded[foldedAt[firstOf[i]]].value = std::move(members[i].value);
      }
    }
    members = std::move(folded);
  }
  // Values are walked after folding, so the dropped ones are never visited.
  for (auto& member : members) foldRepeatedMembers(member.value);
}

void appendQuoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (const char c : text) {
    // Unsigned, so bytes from 128 up reach the copy branch instead of passing as negative values
    // below 32.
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
    case Kind::Integer:
    // Both number kinds write the stored text, so a number read as 1.50 comes back as 1.50.
    case Kind::Number:
      out += value.text;
      return;
    case Kind::Bool:
      out += value.boolean ? "true" : "false";
      return;
    case Kind::Null:
      out += "null";
      return;
  }
}

}  // namespace

// Looks only at the text: "12" and "-0" count, "1.0" and "1e3" do not, and no size limit applies.
bool IsWholeNumber(const JsonValue& value) {
  using Kind = JsonValue::Kind;
  return (value.kind == Kind::Integer || value.kind == Kind::Number) &&
         value.text.find_first_of(".eE") == std::string::npos;
}

// A linear search that returns the first match; the pointer points into the member list, so a
// later change to that list may leave it dangling.
const JsonValue* FindMember(const JsonValue& object, std::string_view key) {
  const auto found = std::ranges::find(object.members, key, &core::low::JsonMember::key);
  return found == object.members.end() ? nullptr : &found->value;
}

void SetMember(JsonValue& object, std::string_view key, JsonValue value) {
  // Only the first member with the key is replaced; after ParseJsonText there is at most one.
  const auto found = std::ranges::find(object.members, key, &core::low::JsonMember::key);
  if (found != object.members.end())
    found->value = std::move(value);
  else
    object.members.push_back(core::low::JsonMember{std::string(key), std::move(value)});
}

void EraseMember(JsonValue& object, std::string_view key) {
  // Every member with the key is removed.
  std::erase_if(object.members, [&](const core::low::JsonMember& m) { return m.key == key; });
}

std::expected<JsonValue, std::string> ParseJsonText(std::string_view text) {
  auto value = core::low::ReadJSONText(text, {.comments = true, .loneSurrogates = false, .maxDepth = kMaxDepth});
  // The reader's own text follows the prefix; folding runs only when reading succeeded.
  if (!value) return std::unexpected("parse error " + value.error().text);
  foldRepeatedMembers(*value);
  return std::move(*value);
}

std::string CompactJsonText(const JsonValue& value) {
  std::string out;
  appendValue(out, value);
  return out;
}

}  // namespace config_tool
