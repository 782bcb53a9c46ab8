#pragma once
// Secure store for tests: entries in memory, with a switch that makes writes fail.
#include <functional>
#include <map>

#include "platform/secure/secure_store.h"

namespace platform {

class MemorySecureStore final : public SecureStore {
 public:
  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Delete(std::string_view name) override;

  const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }
  void SetWritesFail(bool fail) { writesFail_ = fail; }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  bool writesFail_ = false;
};

}  // namespace platform
