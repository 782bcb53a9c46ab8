#include "lobby/profile_rules.h"

#include "platform/text/utf.h"

namespace lobby {
namespace {

constexpr std::size_t kMinimumLength = 4;

bool TooShort(std::string_view text) {
  return platform::IsBlank(text) || platform::Utf16Length(text) < kMinimumLength;
}

}  // namespace

std::optional<BindProblem> CheckBindForm(std::string_view name, std::string_view password,
                                         std::string_view confirmPassword) {
  if (TooShort(name)) return BindProblem{kBindLengthMessage, "Name is required"};
  if (TooShort(password) || TooShort(confirmPassword))
    return BindProblem{kBindLengthMessage, "Phone is required"};
  if (password != confirmPassword) return BindProblem{kBindMismatchMessage, {}};
  return std::nullopt;
}

}  // namespace lobby
