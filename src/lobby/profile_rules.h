#pragma once
// The device's checks of the binding form, apart from the dialog so they read as a table.
#include <optional>
#include <string>
#include <string_view>

namespace lobby {

// Shown for a name or password that is empty, blank or shorter than four characters.
inline constexpr std::string_view kBindLengthMessage = "4 မှ 12 ဂဏန်းများ";
inline constexpr std::string_view kBindMismatchMessage = "နှစ်ကြိမ်ထည့်သောစကားဝှက်မတူပါ";

struct BindProblem {
  std::string_view message;  // for the player, before display conversion
  std::string_view logLine;  // error log line; empty when none is written
};

// The first check the form fails, in the dialog's order; nothing when it may be sent. Lengths
// count UTF-16 units, as the input fields do. The upper limits belong to the input fields.
std::optional<BindProblem> CheckBindForm(std::string_view name, std::string_view password,
                                         std::string_view confirmPassword);

}  // namespace lobby
