#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/low/error.hpp"
#include "core/low/text.hpp"

// Reading and writing the player's JSON files.
//
// A record takes part by listing its fields once, in declaration order:
//
//   struct Config {
//     std::string Lang;
//     std::int64_t XRes = 0;
//     template <class Self, class Visit>
//     static void jsonFields(Self& self, Visit&& visit) {
//       visit("Lang", self.Lang);
//       visit("XRes", self.XRes);
//     }
//   };
//
// The same list serves decoding (Self non-const) and encoding (Self const).

namespace core::low {

struct JsonMember;

// One JSON value as the file holds it: object members keep their file order,
// duplicates included, so that the last member naming a field can win.
struct JsonValue {
  enum class Kind { Null, Bool, Integer, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  // Kind::Integer: written without fraction or exponent and fits 64 signed bits.
  std::int64_t integer = 0;
  // Kind::Number: every other number (fraction, exponent, beyond 64 bits);
  // NaN when it lies beyond the range of a double.
  double number = 0;
  // Kind::String: the text; for both kinds of number the literal as written,
  // so that a number can be written back unchanged whatever its size.
  std::string text;
  std::vector<JsonValue> elements;
  std::vector<JsonMember> members;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// What a reader of JSON text accepts beyond the standard grammar, and where
// it stops. The defaults are the player's rules.
struct JsonSyntax {
  // Comments, from // to the end of the line and from /* to */, count as
  // white space.
  bool comments = false;
  // An escaped surrogate without its partner reads as U+FFFD (well-formed
  // JSON, which a member that no field takes must not fail); else it is a fault.
  bool loneSurrogates = true;
  // Deeper nesting of arrays and objects is a fault.
  std::size_t maxDepth = 10000;
};

// Reads one JSON value with nothing but white space around it (a byte order
// mark or a NUL byte is not white space). Numbers of any size are taken. Object
// members keep their file order, repeated names included. Errors: "at line L,
// column C: " and what was wrong there.
Result<JsonValue> ReadJSONText(std::string_view text, const JsonSyntax& syntax);

// Parses one JSON value by the player's rules (the default JsonSyntax).
// Errors: "syntax error " + the error of ReadJSONText; a byte order mark
// before the value is named as such.
Result<JsonValue> ParseJSON(std::string_view text);

// Records to the generic binding: see the comment at the top.
struct FieldProbe {
  template <class F>
  void operator()(std::string_view, F&) const {}
};
template <class T>
concept JsonRecord = requires(T& t) { T::jsonFields(t, FieldProbe{}); };

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};

template <class T>
struct IsFixedArray : std::false_type {};
template <class T, std::size_t N>
struct IsFixedArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The first type mismatch met while binding; binding goes on after it.
struct DecodeState {
  std::string firstMismatch;
  int mismatches = 0;
  void mismatch(const JsonValue& value, std::string_view where, std::string_view wanted);
};

bool fitsInteger(std::int64_t value, std::int64_t min, std::uint64_t max);

template <class T>
void decodeValue(const JsonValue& value, T& target, std::string_view where, DecodeState& state);

template <JsonRecord T>
void decodeRecord(const JsonValue& value, T& record, std::string_view where, DecodeState& state) {
  for (const JsonMember& each : value.members) {
    const std::string& key = each.key;
    const JsonValue& member = each.value;
    // A field of exactly this name wins over one that matches only ignoring case.
    int exact = -1;
    int folded = -1;
    int index = 0;
    T::jsonFields(record, [&](std::string_view name, auto&) {
      if (exact < 0 && name == key) exact = index;
      if (folded < 0 && EqualsIgnoringCase(name, key)) folded = index;
      ++index;
    });
    const int chosen = exact >= 0 ? exact : folded;
    if (chosen < 0) continue;
    index = 0;
    T::jsonFields(record, [&](std::string_view name, auto& field) {
      if (index++ == chosen) {
        std::string path = where.empty() ? std::string(name) : std::string(where) + "." + std::string(name);
        decodeValue(member, field, path, state);
      }
    });
  }
}

template <class T>
void decodeValue(const JsonValue& value, T& target, std::string_view where, DecodeState& state) {
  using K = JsonValue::Kind;
  if constexpr (IsOptional<T>::value) {
    // Null empties an optional; any other value fills it, starting from what it held.
    if (value.kind == K::Null) {
      target.reset();
      return;
    }
    if (!target) target.emplace();
    return decodeValue(value, *target, where, state);
  } else if constexpr (IsVector<T>::value || IsStringMap<T>::value || IsSet<T>::value) {
    // Null empties a collection.
    if (value.kind == K::Null) {
      target.clear();
      return;
    }
  } else {
    // Null leaves a scalar or record as it was.
    if (value.kind == K::Null) return;
  }

  if constexpr (std::is_same_v<T, bool>) {
    if (value.kind != K::Bool) return state.mismatch(value, where, "boolean");
    target = value.boolean;
  } else if constexpr (Integer<T>) {
    if (value.kind != K::Integer ||
        !fitsInteger(value.integer, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                     static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
      return state.mismatch(value, where, "integer");
    target = static_cast<T>(value.integer);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (value.kind == K::Integer)
      target = static_cast<T>(value.integer);
    else if (value.kind == K::Number && std::isfinite(value.number))
      target = static_cast<T>(value.number);
    else
      return state.mismatch(value, where, "number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value.kind != K::String) return state.mismatch(value, where, "string");
    target = value.text;
  } else if constexpr (IsVector<T>::value) {
    if (value.kind != K::Array) return state.mismatch(value, where, "array");
    target.clear();
    target.reserve(value.elements.size());
    for (const auto& element : value.elements) {
      typename T::value_type item{};
      decodeValue(element, item, where, state);
      target.push_back(std::move(item));
    }
  } else if constexpr (IsFixedArray<T>::value) {
    // A fixed array takes the leading elements; missing ones become zero, extra ones are dropped.
    if (value.kind != K::Array) return state.mismatch(value, where, "array");
    for (std::size_t i = 0; i < target.size(); ++i) {
      typename T::value_type item{};
      if (i < value.elements.size()) decodeValue(value.elements[i], item, where, state);
      target[i] = std::move(item);
    }
  } else if constexpr (IsSet<T>::value) {
    if (value.kind != K::Array) return state.mismatch(value, where, "array");
    target.clear();
    for (const auto& element : value.elements) {
      typename T::value_type item{};
      decodeValue(element, item, where, state);
      target.insert(std::move(item));
    }
  } else if constexpr (IsStringMap<T>::value) {
    if (value.kind != K::Object) return state.mismatch(value, where, "object");
    for (const auto& [key, member] : value.members) {
      typename T::mapped_type item{};
      const int before = state.mismatches;
      decodeValue(member, item, std::string(where) + "[" + key + "]", state);
      if (state.mismatches == before) target.insert_or_assign(key, std::move(item));
    }
  } else if constexpr (JsonRecord<T>) {
    if (value.kind != K::Object) return state.mismatch(value, where, "object");
    decodeRecord(value, target, where, state);
  } else if constexpr (IsOptional<T>::value) {
    // Filled above.
  } else {
    static_assert(sizeof(T) == 0, "type cannot be read from JSON");
  }
}

template <class T>
nlohmann::ordered_json encodeValue(const T& value) {
  if constexpr (std::is_same_v<T, bool> || Integer<T> || std::is_floating_point_v<T> ||
                std::is_same_v<T, std::string>) {
    return nlohmann::ordered_json(value);
  } else if constexpr (IsOptional<T>::value) {
    return value ? encodeValue(*value) : nlohmann::ordered_json(nullptr);
  } else if constexpr (IsVector<T>::value || IsSet<T>::value || IsFixedArray<T>::value) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& element : value) array.push_back(encodeValue(element));
    return array;
  } else if constexpr (IsStringMap<T>::value) {
    // Keys in sorted order, so an unchanged map always gives the same bytes.
    std::vector<const typename T::value_type*> entries;
    for (const auto& entry : value) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
    auto object = nlohmann::ordered_json::object();
    for (const auto* entry : entries) object[entry->first] = encodeValue(entry->second);
    return object;
  } else if constexpr (JsonRecord<T>) {
    auto object = nlohmann::ordered_json::object();
    T::jsonFields(value, [&](std::string_view name, const auto& field) {
      object[std::string(name)] = encodeValue(field);
    });
    return object;
  } else {
    static_assert(sizeof(T) == 0, "type cannot be written as JSON");
  }
}

Result<std::string> dumpCompact(const nlohmann::ordered_json& value);

}  // namespace detail

// Binds a parsed value to a target by the reading rules: members in file order,
// exact field name before a case-insensitive match, the last of several members
// naming one field wins, null leaves scalars and records and empties lists and
// maps, and a value of the wrong JSON type is skipped. A std::array takes the
// leading elements of an array (zero for missing ones, extra ones dropped); a
// std::optional is emptied by null and filled by any other value. Errors: the first such
// mismatch, after everything else was stored.
template <class T>
Status BindJSON(const JsonValue& value, T& target) {
  detail::DecodeState state;
  detail::decodeValue(value, target, "", state);
  if (state.mismatches > 0) return fail(state.firstMismatch);
  return {};
}

// Reads the whole file at `path` and binds its JSON value to `target`.
// Errors: "Cannot read json: " + the file system's text; "Cannot unmarshal json
// data: " + the parser's text (nothing stored) or the first type mismatch.
Result<std::string> readJsonFile(const std::string& path);
template <class T>
Status DecodeJSON(const std::string& path, T& target) {
  auto text = readJsonFile(path);
  if (!text) return fail(std::move(text.error()), "Cannot read json: ");
  auto value = ParseJSON(*text);
  if (!value) return fail(std::move(value.error()), "Cannot unmarshal json data: ");
  if (auto bound = BindJSON(*value, target); !bound)
    return fail(std::move(bound.error()), "Cannot unmarshal json data: ");
  return {};
}

// Encodes `value` as compact JSON (no spaces, no final line feed); records keep
// their field order, maps are written with sorted keys. Bytes of a text that
// are not UTF-8 are written as U+FFFD, so texts always encode.
// Errors: "Cannot marshal json data: " + cause.
template <class T>
Result<std::string> MarshalJSON(const T& value) {
  auto text = detail::dumpCompact(detail::encodeValue(value));
  if (!text) return fail(std::move(text.error()), "Cannot marshal json data: ");
  return text;
}

// Writes `value` as compact JSON to `path` by ReplaceFile: atomically where a
// new file keeps it as it was, else in place. Errors: "Cannot marshal json data: "
// or "Cannot write json: " + the file system's text.
Status writeJsonFile(const std::string& path, const std::string& bytes);
template <class T>
Status EncodeJSON(const std::string& path, const T& value) {
  auto text = MarshalJSON(value);
  if (!text) return std::unexpected(std::move(text.error()));
  return writeJsonFile(path, *text);
}

}  // namespace core::low
