/*
 * Holds the non-template half of the nlohmann-based JSON reader and writer, plus checks the fast
 * reader shares. Text passes CheckDepth, is parsed into a JsonValue, and the ReadValue overloads
 * then move single values out of that tree with type and range checks. Any failure ends as a
 * JsonError, and Rethrow adds one key to its path for each member level it leaves. The conversion
 * functions keep no state between calls.
 */
#include "platform/json/json_record.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// The message thrown in CheckDepth spells this number out, so change both together.
constexpr int kMaxDepth = 256;

std::string Compose(const std::string& detail, const std::string& path) {
  return path.empty() ? detail : path + ": " + detail;
}

// nlohmann prefixes its messages with "[json.exception.type_error.302] "; players' logs do not
// need the library's numbering.
std::string Clean(std::string_view message) {
  // Only a leading bracketed tag is cut; a message without one, or without "] " after it, passes
  // whole.
  if (!message.empty() && message.front() == '[') {
    auto end = message.find("] ");
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  return std::string(message);
}

}  // namespace

// The base class is initialised first, so Compose reads path before it is moved into path_.
JsonError::JsonError(const std::string& detail, std::string path)
    : std::runtime_error(Compose(detail, path)), path_(std::move(path)), detail_(detail) {}

std::optional<std::int64_t> IntOrString::AsInteger() const {
  if (auto* number = std::get_if<std::int64_t>(&value_)) return *number;
  const std::string& text = std::get<std::string>(value_);
  std::int64_t result = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  // The whole text has to be consumed: "42" gives 42, while "42a", "+42", " 42" and a number too
  // big for 64 bits give an empty result.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return result;
}

std::string IntOrString::ToString() const {
  if (auto* number = std::get_if<std::int64_t>(&value_)) return std::to_string(*number);
  return std::get<std::string>(value_);
}

void to_json(JsonValue& j, const IntOrString& v) {
  if (auto* number = std::get_if<std::int64_t>(&v.value_)) {
    j = *number;
  } else {
    j = std::get<std::string>(v.value_);
  }
}

void from_json(const JsonValue& j, IntOrString& v) {
  if (j.is_string()) {
    v.value_ = j.get<std::string>();
  } else if (j.is_number_integer()) {
    std::int64_t number = 0;
    // Going through ReadValue makes an unsigned value above the int64 maximum throw instead of
    // wrapping negative.
    json_detail::ReadValue(j, number);
    v.value_ = number;
  } else if (j.is_number_float() && j.get<double>() == std::trunc(j.get<double>()) &&
             std::fabs(j.get<double>()) < 9007199254740992.0) {
    // Whole-valued floats count as integers, so 5.0 is stored as 5 and 5.5 falls through to the
    // error. Below 2^53 a double holds every integer exactly, so the cast loses nothing.
    v.value_ = static_cast<std::int64_t>(j.get<double>());
  } else if (j.is_null()) {
    v.value_ = std::string();
  } else {
    throw JsonError(std::string("expected an integer or a string, got ") + j.type_name());
  }
}

JsonValue ParseJson(std::string_view text) {
  json_detail::CheckDepth(text);
  try {
    return JsonValue::parse(text.begin(), text.end());
  } catch (const JsonValue::exception& e) {
    throw JsonError(Clean(e.what()));
  }
}

std::map<std::string, JsonValue> ParseJsonObject(std::string_view text) {
  JsonValue value = ParseJson(text);
  if (!value.is_object()) {
    throw JsonError(std::string("expected an object, got ") + value.type_name());
  }
  std::map<std::string, JsonValue> result;
  // The tree is local, so its members can be moved out. The map sorts by key, so document order is
  // lost here.
  for (auto& [key, member] : value.items()) result.emplace(key, std::move(member));
  return result;
}

std::string JsonText(const JsonValue& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

namespace json_detail {

// Brackets outside strings decide the depth; a linear scan is far cheaper than a parse.
void CheckDepth(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string and expose
        // brackets inside it to the count.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // 256 open brackets pass; the 257th throws. Whether kinds and pairs match is left to the
      // parser.
      if (++depth > kMaxDepth) throw JsonError("nesting deeper than 256 levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// Builds the path from the inside out: an inner path "amount" under key "userData" becomes
// "userData.amount", and the empty key used at the top level adds nothing. It takes detail()
// rather than what(), which already contains the inner path and would repeat it.
void Rethrow(std::string_view key, const std::exception& error) {
  if (auto* inner = dynamic_cast<const JsonError*>(&error)) {
    std::string path(key);
    if (!inner->path().empty()) path += (path.empty() ? "" : ".") + inner->path();
    throw JsonError(inner->detail(), path);
  }
  throw JsonError(Clean(error.what()), std::string(key));
}

void TypeError(const char* expected, const JsonValue& got) {
  throw JsonError(std::string("type must be ") + expected + ", but is " + got.type_name());
}

void ReadValue(const JsonValue& j, std::string& out) {
  if (!j.is_string()) TypeError("string", j);
  out = j.get_ref<const std::string&>();
}

void ReadValue(const JsonValue& j, bool& out) {
  if (!j.is_boolean()) TypeError("boolean", j);
  out = j.get<bool>();
}

void ReadValue(const JsonValue& j, double& out) {
  if (!j.is_number()) TypeError("number", j);
  double value = j.get<double>();
  if (!std::isfinite(value)) throw JsonError("number out of range: " + j.dump());
  out = value;
}

void ReadValue(const JsonValue& j, float& out) {
  double value = 0;
  ReadValue(j, value);
  // Checked before the cast, because converting a double beyond float's range, such as 1e39, is
  // undefined.
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    throw JsonError("number out of range: " + j.dump());
  }
  out = static_cast<float>(value);
}

// Integers may arrive as any JSON number; fractions are cut toward zero.
void ReadValue(const JsonValue& j, std::int64_t& out) {
  // is_number_integer() is also true for unsigned values, hence the second test; those need the
  // range check below.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    out = j.get<std::int64_t>();
    return;
  }
  if (j.is_number_unsigned()) {
    auto value = j.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw JsonError("number out of range: " + j.dump());
    }
    out = static_cast<std::int64_t>(value);
    return;
  }
  if (!j.is_number_float()) TypeError("number", j);
  // Truncating first turns 2.9 into 2 and -2.9 into -2. The negated range test also refuses NaN,
  // for which both comparisons are false.
  double value = std::trunc(j.get<double>());
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
    throw JsonError("number out of range: " + j.dump());
  }
  out = static_cast<std::int64_t>(value);
}

void ReadValue(const JsonValue& j, JsonValue& out) { out = j; }

JsonValue WriteValue(float value) {
  // JSON has no infinity or NaN; the null written instead makes ReadMember keep the member's
  // default.
  if (!std::isfinite(value)) return JsonValue(nullptr);
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return JsonValue(static_cast<double>(value));
  double shortest = 0;
  // Reading the shortest float text back as a double gives the double that prints the same short
  // digits; a direct cast would print the float's extra ones.
  std::from_chars(text, end, shortest);
  return JsonValue(shortest);
}

bool BeginRecord(const JsonValue& j, const char* typeName) {
  if (j.is_object()) return true;
  // False makes the record's from_json return before it looks up members.
  if (j.is_null()) return false;
  throw JsonError(std::string("expected an object for ") + typeName + ", got " + j.type_name());
}

}  // namespace json_detail
}  // namespace platform
