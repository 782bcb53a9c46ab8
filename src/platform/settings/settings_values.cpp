/*
 * Holds settings in one sorted map from key to a string, integer or float, and converts that map
 * to and from JSON. The getters do not convert between types. ToJson splits the entries into one
 * section per type; FromJson has Parse read them back into a fresh object, so a refused text
 * yields no partial result.
 */
#include "platform/settings/settings_values.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// ToJson writes this number and Parse accepts no other, so changing it makes existing files
// unreadable unless Parse also takes the old one.
constexpr int kFormat = 1;

// Serves the int and float getters. get_if gives null for another type, so a key stored as the
// integer 3 and read as a float yields the default, not 3.0.
template <typename T>
T Read(const std::map<std::string, SettingsValues::Value, std::less<>>& values,
       std::string_view key, T defaultValue) {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : defaultValue;
}

// JSON has no NaN or infinities; they are written as text so one odd value cannot make the
// whole file unreadable.
json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // A double holds each finite float exactly, so the cast back in FloatFromJson returns the same
  // number.
  return static_cast<double>(value);
}

std::optional<float> FloatFromJson(const json& value) {
  // Whole numbers count too: 2 in the floats section reads as 2.0f.
  if (value.is_number()) return static_cast<float>(value.get<double>());
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

}  // namespace

std::string SettingsValues::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

std::int32_t SettingsValues::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return Read(values_, key, defaultValue);
}

float SettingsValues::GetFloat(std::string_view key, float defaultValue) const {
  return Read(values_, key, defaultValue);
}

// Assigning the whole variant lets a key change type. A key has one slot, so ToJson writes it into
// one section only.
void SettingsValues::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void SettingsValues::Delete(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::string SettingsValues::ToJson() const {
  // Created as objects so that an empty section is written as {}; a default json is null, which
  // Parse refuses.
  json strings = json::object(), ints = json::object(), floats = json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* s = std::get_if<std::string>(&value)) {
      strings[key] = *s;
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
      ints[key] = *i;
    } else {
      // Float is the last alternative left. A type added to Value needs its own branch, or
      // std::get throws here.
      floats[key] = FloatToJson(std::get<float>(value));
    }
  }
  json root = {{"format", kFormat}, {"floats", floats}, {"ints", ints}, {"strings", strings}};
  // Bytes that are not UTF-8 become U+FFFD rather than failing the whole save.
  return root.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

std::optional<SettingsValues> SettingsValues::FromJson(std::string_view text, std::string* error) {
  std::string why;
  std::optional<SettingsValues> result = Parse(text, why);
  // `error` may be null, and it is left alone on success.
  if (!result && error) *error = std::move(why);
  return result;
}

std::optional<SettingsValues> SettingsValues::Parse(std::string_view text, std::string& why) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    // e.what() quotes the bytes it read last; only the position is safe to report.
    why = "not valid JSON (stops at byte " + std::to_string(e.byte) + " of " +
          std::to_string(text.size()) + ")";
    return std::nullopt;
  } catch (const json::exception&) {
    // The parser throws out_of_range, not parse_error, for a number such as 1e999. This handler
    // must stay second, because it would catch parse_error as well.
    why = "not valid JSON (a number is out of range)";
    return std::nullopt;
  }
  if (!root.is_object()) {
    why = "top level is not an object";
    return std::nullopt;
  }
  auto format = root.find("format");
  if (format == root.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
    why = "unknown format";
    return std::nullopt;
  }

  SettingsValues result;
  // Reads one section into `result`; a missing section counts as empty. The && chain below stops
  // at the first failure, so `why` keeps that reason.
  auto section = [&](const char* name, auto convert) {
    auto it = root.find(name);
    if (it == root.end()) return true;
    if (!it->is_object()) {
      why = std::string("section \"") + name + "\" is not an object";
      return false;
    }
    for (const auto& [key, value] : it->items()) {
      std::optional<Value> converted = convert(value);
      if (!converted) {
        why = std::string("a value in \"") + name + "\" has the wrong type";
        return false;
      }
      // A parsed JSON object holds a key once, so a refused emplace means an earlier section
      // already had it.
      if (!result.values_.emplace(key, std::move(*converted)).second) {
        why = "a key appears in two sections";
        return false;
      }
    }
    return true;
  };
  const bool ok = section("strings",
                          [](const json& v) -> std::optional<Value> {
                            if (!v.is_string()) return std::nullopt;
                            return v.get<std::string>();
                          }) &&
                  section("ints",
                          [](const json& v) -> std::optional<Value> {
                            // The parser stores non-negative integers as unsigned. They are
                            // checked in that form because 18446744073709551615 read as int64
                            // would become -1 and pass the range test below.
                            if (v.is_number_unsigned()) {
                              const auto u = v.get<std::uint64_t>();
                              if (u > INT32_MAX) return std::nullopt;
                              return static_cast<std::int32_t>(u);
                            }
                            if (!v.is_number_integer()) return std::nullopt;
                            const auto i = v.get<std::int64_t>();
                            if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
                            return static_cast<std::int32_t>(i);
                          }) &&
                  section("floats", [](const json& v) -> std::optional<Value> {
                    std::optional<float> f = FloatFromJson(v);
                    if (!f) return std::nullopt;
                    return *f;
                  });
  if (!ok) return std::nullopt;
  return result;
}

}  // namespace platform
