#pragma once
// The persistent key-value settings store: typed values that survive a restart once saved.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // A key that is absent, or holds a value of another type, reads as the default.
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;

  // Setting a key replaces its value whatever type it had.
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Writes the current values out. Changes are kept in memory until then; a failed save logs
  // and returns false, and the values in memory stay as they were.
  virtual bool Save() = 0;
};

}  // namespace platform
