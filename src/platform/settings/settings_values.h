#pragma once
// The typed value map behind the settings stores, and its file form.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/settings/settings_store.h"

namespace platform {

class SettingsValues {
 public:
  using Value = std::variant<std::string, std::int32_t, float>;

  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  void Set(std::string_view key, Value value);
  bool Has(std::string_view key) const { return values_.contains(key); }
  void Delete(std::string_view key);
  void Clear() { values_.clear(); }
  std::size_t Size() const { return values_.size(); }

  // JSON with one section per type, so an integer never comes back as a float or a string:
  // {"format":1,"floats":{..},"ints":{..},"strings":{..}}. Keys are sorted.
  std::string ToJson() const;
  // Anything but exactly that shape is refused as a whole. The error names what is wrong and
  // where, never the content, since the file may hold values that must not reach a log.
  static std::optional<SettingsValues> FromJson(std::string_view text, std::string* error);

  bool operator==(const SettingsValues&) const = default;

 private:
  static std::optional<SettingsValues> Parse(std::string_view text, std::string& why);

  std::map<std::string, Value, std::less<>> values_;
};

// Implements every operation but Save over a SettingsValues.
class ValueMapSettingsStore : public SettingsStore {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
    return values_.GetString(key, defaultValue);
  }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
    return values_.GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue = 0) const override {
    return values_.GetFloat(key, defaultValue);
  }
  void SetString(std::string_view key, std::string_view value) override {
    values_.Set(key, std::string(value));
  }
  void SetInt(std::string_view key, std::int32_t value) override { values_.Set(key, value); }
  void SetFloat(std::string_view key, float value) override { values_.Set(key, value); }
  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  void DeleteKey(std::string_view key) override { values_.Delete(key); }
  void DeleteAll() override { values_.Clear(); }

  const SettingsValues& Values() const { return values_; }

 protected:
  SettingsValues values_;
};

}  // namespace platform
