#pragma once
// JSON records: a plain struct plus one CASINO_JSON_RECORD line after it.
//
//   struct SymbolMatch { int count = 0; int rowCount = 0; };
//   CASINO_JSON_RECORD(SymbolMatch, count, rowCount)
//
// Reading is lenient the way servers need it: unknown keys are ignored, missing or null members
// keep their defaults, std::optional members tell absent (or null) from present. A value of the
// wrong type is an error. Writing emits every member in declaration order; an empty
// std::optional is written as null. Members are named exactly as the JSON keys.
//
// FromJsonFast and JsonDocument read the same records by the same rules from a faster parser's
// tree, for messages on a hot path; writing always goes through nlohmann.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace boost::json {
class value;
}

namespace platform {

// A node of a document parsed by the fast reader (a Boost.JSON value). Only json_record_fast.cpp
// needs its definition; records reach it through the helpers below.
using FastJsonNode = boost::json::value;

// Any JSON value. Objects keep their key order, so a record written and read back is unchanged.
using JsonValue = nlohmann::ordered_json;

// A parse or mapping failure. what() names the member path, e.g. "userData.amount: type must be
// number, but is string".
class JsonError : public std::runtime_error {
 public:
  explicit JsonError(const std::string& detail, std::string path = {});
  // Dotted member path of the failure ("" at the top level), and the failure itself.
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

// A field the server sends either as an integer or as a string (product ids). It is written
// back the way it was read.
class IntOrString {
 public:
  IntOrString() = default;
  IntOrString(std::int64_t number) : value_(number) {}
  IntOrString(std::string text) : value_(std::move(text)) {}
  IntOrString(const char* text) : value_(std::string(text)) {}

  bool IsInteger() const { return std::holds_alternative<std::int64_t>(value_); }
  // The integer, also when it came as a string of decimal digits.
  std::optional<std::int64_t> AsInteger() const;
  // Decimal text for an integer, the text itself otherwise.
  std::string ToString() const;

  bool operator==(const IntOrString&) const = default;

  friend void to_json(JsonValue& j, const IntOrString& v);
  friend void from_json(const JsonValue& j, IntOrString& v);

 private:
  std::variant<std::string, std::int64_t> value_;
};

// Parses text (UTF-8) into a value. Nesting deeper than 256 levels is refused so hostile input
// cannot exhaust the stack.
JsonValue ParseJson(std::string_view text);

// Parses text whose top level must be an object into a map from key to any value.
std::map<std::string, JsonValue> ParseJsonObject(std::string_view text);

// A value as display text: strings unquoted, everything else in compact JSON.
std::string JsonText(const JsonValue& value);

// Reads a record (or a container of records) from text. Top-level null is an error.
template <class T>
T FromJson(std::string_view text);

// Writes a record (or any mappable value) as compact JSON text. Never throws.
template <class T>
std::string ToJson(const T& value);

// Reads a record like FromJson, with the faster parser. Same leniency, same errors and member
// paths; only the wording of a syntax error may differ.
template <class T>
T FromJsonFast(std::string_view text);

namespace json_detail {

// Refuses nesting deeper than 256 levels before any parser sees the text.
void CheckDepth(std::string_view text);

[[noreturn]] void Rethrow(std::string_view key, const std::exception& error);
[[noreturn]] void TypeError(const char* expected, const JsonValue& got);
// Records read from objects; null leaves the defaults. Anything else is a type error.
bool BeginRecord(const JsonValue& j, const char* typeName);

void ReadValue(const JsonValue& j, std::string& out);
void ReadValue(const JsonValue& j, bool& out);
void ReadValue(const JsonValue& j, float& out);
void ReadValue(const JsonValue& j, double& out);
void ReadValue(const JsonValue& j, std::int64_t& out);
void ReadValue(const JsonValue& j, JsonValue& out);

JsonValue WriteValue(float value);

// Every template is declared before any is defined, so nested containers of records find each
// other whatever the order of definition.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !std::is_same_v<T, std::int64_t>) void ReadValue(const JsonValue& j, T& out);
template <class T>
void ReadValue(const JsonValue& j, std::optional<T>& out);
template <class T>
void ReadValue(const JsonValue& j, std::vector<T>& out);
template <class T>
void ReadValue(const JsonValue& j, std::map<std::string, T>& out);
template <class T>
requires requires(const JsonValue& j, T& t) {
  from_json(j, t);
}
void ReadValue(const JsonValue& j, T& out);
template <class T>
JsonValue WriteValue(const T& value);
template <class T>
JsonValue WriteValue(const std::optional<T>& value);
template <class T>
JsonValue WriteValue(const std::vector<T>& values);
template <class T>
JsonValue WriteValue(const std::map<std::string, T>& values);

// Other integer widths go through int64 with a range check, so 1e12 never wraps into an int.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !std::is_same_v<T, std::int64_t>) void ReadValue(const JsonValue& j, T& out) {
  std::int64_t wide = 0;
  ReadValue(j, wide);
  if (wide < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      (wide > 0 && static_cast<std::uint64_t>(wide) >
                       static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
    throw JsonError("number out of range: " + j.dump());
  }
  out = static_cast<T>(wide);
}

template <class T>
void ReadValue(const JsonValue& j, std::optional<T>& out) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  T value{};
  ReadValue(j, value);
  out = std::move(value);
}

template <class T>
void ReadValue(const JsonValue& j, std::vector<T>& out) {
  if (!j.is_array()) TypeError("array", j);
  out.clear();
  out.reserve(j.size());
  for (const JsonValue& element : j) {
    T value{};
    ReadValue(element, value);
    out.push_back(std::move(value));
  }
}

template <class T>
void ReadValue(const JsonValue& j, std::map<std::string, T>& out) {
  if (!j.is_object()) TypeError("object", j);
  out.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    T value{};
    ReadValue(it.value(), value);
    out.insert_or_assign(it.key(), std::move(value));
  }
}

// Records (and IntOrString) bring their own from_json, found by argument-dependent lookup.
template <class T>
requires requires(const JsonValue& j, T& t) {
  from_json(j, t);
}
void ReadValue(const JsonValue& j, T& out) {
  from_json(j, out);
}

// Floats are written by their shortest decimal form (1500.6, not 1500.5999755859375).
JsonValue WriteValue(float value);

template <class T>
JsonValue WriteValue(const T& value) {
  return JsonValue(value);
}
template <class T>
JsonValue WriteValue(const std::optional<T>& value) {
  return value ? WriteValue(*value) : JsonValue(nullptr);
}
template <class T>
JsonValue WriteValue(const std::vector<T>& values) {
  JsonValue array = JsonValue::array();
  for (const T& value : values) array.push_back(WriteValue(value));
  return array;
}
template <class T>
JsonValue WriteValue(const std::map<std::string, T>& values) {
  JsonValue object = JsonValue::object();
  for (const auto& [key, value] : values) object[key] = WriteValue(value);
  return object;
}

template <class T>
void ReadMember(const JsonValue& j, const char* key, T& member) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    ReadValue(*it, member);
  } catch (const std::exception& e) {
    Rethrow(key, e);
  }
}

template <class T>
void WriteMember(JsonValue& j, const char* key, const T& member) {
  j[key] = WriteValue(member);
}

// The fast reader's side: the same rules as the ReadValue overloads above, on FastJsonNode.
bool IsNull(const FastJsonNode& j);
// The member's value, or nullptr when it is absent or null.
const FastJsonNode* FindMember(const FastJsonNode& object, const char* key);
bool BeginFastRecord(const FastJsonNode& j, const char* typeName);
[[noreturn]] void OutOfRange(const FastJsonNode& j);
// Element count; a type error when j is not an array (object).
std::size_t ArraySize(const FastJsonNode& j);
const FastJsonNode& ArrayElement(const FastJsonNode& j, std::size_t index);
std::size_t ObjectSize(const FastJsonNode& j);
std::string_view ObjectKey(const FastJsonNode& j, std::size_t index);
const FastJsonNode& ObjectMember(const FastJsonNode& j, std::size_t index);

void ReadFast(const FastJsonNode& j, std::string& out);
void ReadFast(const FastJsonNode& j, bool& out);
void ReadFast(const FastJsonNode& j, float& out);
void ReadFast(const FastJsonNode& j, double& out);
void ReadFast(const FastJsonNode& j, std::int64_t& out);
void ReadFast(const FastJsonNode& j, IntOrString& out);
// Any-value members get the subtree as a JsonValue.
void ReadFast(const FastJsonNode& j, JsonValue& out);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !std::is_same_v<T, std::int64_t>) void ReadFast(const FastJsonNode& j, T& out);
template <class T>
void ReadFast(const FastJsonNode& j, std::optional<T>& out);
template <class T>
void ReadFast(const FastJsonNode& j, std::vector<T>& out);
template <class T>
void ReadFast(const FastJsonNode& j, std::map<std::string, T>& out);
template <class T>
requires requires(const FastJsonNode& j, T& t) {
  FromFastJson(j, t);
}
void ReadFast(const FastJsonNode& j, T& out);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !std::is_same_v<T, std::int64_t>) void ReadFast(const FastJsonNode& j, T& out) {
  std::int64_t wide = 0;
  ReadFast(j, wide);
  if (wide < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      (wide > 0 && static_cast<std::uint64_t>(wide) >
                       static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
    OutOfRange(j);
  }
  out = static_cast<T>(wide);
}

template <class T>
void ReadFast(const FastJsonNode& j, std::optional<T>& out) {
  if (IsNull(j)) {
    out.reset();
    return;
  }
  T value{};
  ReadFast(j, value);
  out = std::move(value);
}

template <class T>
void ReadFast(const FastJsonNode& j, std::vector<T>& out) {
  const std::size_t size = ArraySize(j);
  out.clear();
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    T value{};
    ReadFast(ArrayElement(j, i), value);
    out.push_back(std::move(value));
  }
}

template <class T>
void ReadFast(const FastJsonNode& j, std::map<std::string, T>& out) {
  const std::size_t size = ObjectSize(j);
  out.clear();
  for (std::size_t i = 0; i < size; ++i) {
    T value{};
    ReadFast(ObjectMember(j, i), value);
    out.insert_or_assign(std::string(ObjectKey(j, i)), std::move(value));
  }
}

template <class T>
requires requires(const FastJsonNode& j, T& t) {
  FromFastJson(j, t);
}
void ReadFast(const FastJsonNode& j, T& out) {
  FromFastJson(j, out);
}

template <class T>
void ReadFastMember(const FastJsonNode& j, const char* key, T& member) {
  const FastJsonNode* value = FindMember(j, key);
  if (!value) return;
  try {
    ReadFast(*value, member);
  } catch (const std::exception& e) {
    Rethrow(key, e);
  }
}

}  // namespace json_detail

// A text parsed once by the fast reader, for a caller that looks at the top level before
// reading a record from it (a message whose keys tell its kind).
class JsonDocument {
 public:
  // Throws JsonError on malformed text, as ParseJson does.
  explicit JsonDocument(std::string_view text);
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  const FastJsonNode& Root() const;
  bool IsObject() const;
  // Whether the top-level object has the key, also when its value is null.
  bool Contains(std::string_view key) const;
  // A top-level member as any value; null when absent.
  JsonValue Member(std::string_view key) const;
  // The whole document as T, as FromJson reads it.
  template <class T>
  T Read() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

template <class T>
T JsonDocument::Read() const {
  const FastJsonNode& root = Root();
  if constexpr (!std::is_same_v<T, JsonValue>) {
    if (json_detail::IsNull(root)) throw JsonError("expected a JSON value, got null");
  }
  T result{};
  try {
    json_detail::ReadFast(root, result);
  } catch (const std::exception& e) {
    json_detail::Rethrow("", e);
  }
  return result;
}

template <class T>
T FromJsonFast(std::string_view text) {
  return JsonDocument(text).Read<T>();
}

template <class T>
T FromJson(std::string_view text) {
  JsonValue value = ParseJson(text);
  if constexpr (!std::is_same_v<T, JsonValue>) {
    if (value.is_null()) throw JsonError("expected a JSON value, got null");
  }
  T result{};
  try {
    json_detail::ReadValue(value, result);
  } catch (const std::exception& e) {
    json_detail::Rethrow("", e);
  }
  return result;
}

template <class T>
std::string ToJson(const T& value) {
  // Bytes that are not UTF-8 become U+FFFD rather than failing the whole write.
  return json_detail::WriteValue(value).dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace platform

#define CASINO_JSON_READ_MEMBER_(m) ::platform::json_detail::ReadMember(j, #m, r.m);
#define CASINO_JSON_WRITE_MEMBER_(m) ::platform::json_detail::WriteMember(j, #m, r.m);
#define CASINO_JSON_READ_FAST_MEMBER_(m) ::platform::json_detail::ReadFastMember(j, #m, r.m);

// Registers a record's members for reading (both readers) and writing. Put it in the record's
// namespace. The fast reader is a template so that it is compiled only for records read fast.
#define CASINO_JSON_RECORD(Type, ...)                                                     \
  inline void from_json(const ::platform::JsonValue& j, Type& r) {                        \
    if (!::platform::json_detail::BeginRecord(j, #Type)) return;                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CASINO_JSON_READ_MEMBER_, __VA_ARGS__))      \
  }                                                                                       \
  template <class Node>                                                                   \
  requires std::is_same_v<Node, ::platform::FastJsonNode>                                 \
  void FromFastJson(const Node& j, Type& r) {                                             \
    if (!::platform::json_detail::BeginFastRecord(j, #Type)) return;                      \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CASINO_JSON_READ_FAST_MEMBER_, __VA_ARGS__)) \
  }                                                                                       \
  inline void to_json(::platform::JsonValue& j, const Type& r) {                          \
    j = ::platform::JsonValue::object();                                                  \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CASINO_JSON_WRITE_MEMBER_, __VA_ARGS__))     \
  }
