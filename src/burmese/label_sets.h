#pragma once
// The fixed Burmese texts that the screens' label-set components write into their text
// elements, as constant data, with the rule that picks Burmese or English.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace burmese {

struct FixedLabel {
  std::string_view element;  // field name of the text element written
  std::string_view burmese;  // shown through the display conversion
  std::string_view english;  // shown as it is; empty: the element is not written in English
  std::string_view suffix;   // appended, unconverted, after the converted Burmese text
};

// The "Language" setting selects Burmese with "1", which is also what an absent key means.
bool SelectsBurmese(const std::optional<std::string>& language);

// What the element shows in the chosen language, or nothing when it is not written.
std::optional<std::string> LabelText(const FixedLabel& label, bool burmese);

namespace labels {

extern const std::array<FixedLabel, 6> kBuffaloAlways;
extern const std::array<FixedLabel, 8> kBuffaloByLanguage;
extern const std::array<FixedLabel, 24> kMainMenu;
extern const std::array<FixedLabel, 6> kActivityCenter;
extern const std::array<FixedLabel, 5> kBankPanel;
extern const std::array<FixedLabel, 8> kDepositPanel;
extern const std::array<FixedLabel, 2> kProfilePanel;
extern const std::array<std::string_view, 3> kLoadingMessages;

// ProfileTextToBurmese: the prompts of its copy buttons, and what it shows for stored account
// values that are absent (those are shown without conversion).
inline constexpr std::string_view kCopyNamePrompt = "နာမည်ကူးယူချင်းအောင်မြင်ပါသည်။";
inline constexpr std::string_view kCopyIdPrompt = "ID ကူးယူချင်းအောင်မြင်ပါသည်။";
inline constexpr std::string_view kDefaultBalance = "0";
inline constexpr std::string_view kDefaultGold = "";
inline constexpr std::string_view kDefaultName = "****";
inline constexpr std::string_view kDefaultId = "****";
inline constexpr std::string_view kDefaultRealName = "Error";

}  // namespace labels
}  // namespace burmese
