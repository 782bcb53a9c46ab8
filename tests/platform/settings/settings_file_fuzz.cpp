// Arbitrary bytes as a settings file: reading either refuses the whole file or gives values
// that write out and read back to the same file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/settings/settings_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto values = platform::SettingsValues::FromJson(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!values) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const std::string written = values->ToJson();
  auto again = platform::SettingsValues::FromJson(written, &error);
  if (!again || again->ToJson() != written) __builtin_trap();
  return 0;
}
