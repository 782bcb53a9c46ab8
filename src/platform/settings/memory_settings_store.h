#pragma once
// Settings store for tests: values live in memory; Save takes a snapshot that tests inspect.
#include "platform/settings/settings_values.h"

namespace platform {

class MemorySettingsStore final : public ValueMapSettingsStore {
 public:
  MemorySettingsStore() = default;
  // Starts as if `saved` had been loaded from disk.
  explicit MemorySettingsStore(SettingsValues saved) : saved_(std::move(saved)) {
    values_ = saved_;
  }

  bool Save() override;

  // What the last successful Save wrote (what a restart would see).
  const SettingsValues& Saved() const { return saved_; }
  int SaveCount() const { return saveCount_; }
  // Makes later saves fail, as a full disk would.
  void SetSaveFails(bool fails) { saveFails_ = fails; }

 private:
  SettingsValues saved_;
  int saveCount_ = 0;
  bool saveFails_ = false;
};

}  // namespace platform
