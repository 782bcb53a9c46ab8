#pragma once
// Secure credential storage: secrets by name (the bearer token, a remembered password).
// Nothing here ever logs a value; log lines name the entry at most.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SecureStore {
 public:
  virtual ~SecureStore() = default;

  // Absent, or unreadable (logged), yields nullopt.
  virtual std::optional<std::string> Get(std::string_view name) = 0;
  // Stored durably before it returns true. On failure (logged) the old value stays.
  virtual bool Set(std::string_view name, std::string_view value) = 0;
  // True when the entry is gone afterwards, whether or not it existed.
  virtual bool Delete(std::string_view name) = 0;
};

// Empty when `name` and `value` can be stored, else why not (never quoting the value).
// Names are non-empty UTF-8; values are UTF-8 without NUL, as every backend stores text.
std::string CheckSecret(std::string_view name, std::string_view value);

}  // namespace platform
