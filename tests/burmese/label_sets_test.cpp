#include "burmese/label_sets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "burmese/display.h"

namespace burmese {
namespace {

const FixedLabel& Find(const auto& set, std::string_view element) {
  for (const FixedLabel& label : set) {
    if (label.element == element) return label;
  }
  throw std::runtime_error("no label " + std::string(element));
}

TEST(LabelSetsTest, LanguageChoiceAndConversion) {
  EXPECT_TRUE(SelectsBurmese(std::nullopt));  // absent key: Burmese
  EXPECT_TRUE(SelectsBurmese("1"));
  EXPECT_FALSE(SelectsBurmese("0"));
  EXPECT_FALSE(SelectsBurmese(""));

  const FixedLabel& bet = Find(labels::kBuffaloByLanguage, "Bet1024");
  std::string shown = *LabelText(bet, true);
  EXPECT_EQ(shown,
            Display("\u101C\u1031\u102C\u1004\u103A\u1038\u1000\u103C\u1031\u1038") + " 1024");
  EXPECT_NE(shown, std::string(bet.burmese) + " 1024");  // converted, not raw Unicode
  EXPECT_EQ(*LabelText(bet, false), "Bet 1024");
  EXPECT_EQ(*LabelText(Find(labels::kMainMenu, "ChangePassword"), false), "Change Passwod");
  EXPECT_FALSE(LabelText(Find(labels::kBuffaloByLanguage, "StopnormalSpin"), false));
}

// Every Burmese constant of the label sets is one of the system's texts.
TEST(LabelSetsTest, ConstantsAreSystemTexts) {
  std::ifstream in(BURMESE_TEXTS_FILE);
  std::set<std::string> texts;
  for (std::string line; std::getline(in, line);) texts.insert(line);
  std::vector<std::string_view> all(labels::kLoadingMessages.begin(),
                                    labels::kLoadingMessages.end());
  all.push_back(labels::kCopyNamePrompt);
  all.push_back(labels::kCopyIdPrompt);
  auto add = [&](const auto& set) {
    for (const FixedLabel& label : set) all.push_back(label.burmese);
  };
  add(labels::kBuffaloAlways);
  add(labels::kBuffaloByLanguage);
  add(labels::kMainMenu);
  add(labels::kActivityCenter);
  add(labels::kBankPanel);
  add(labels::kDepositPanel);
  add(labels::kProfilePanel);
  EXPECT_EQ(all.size(), 3u + 2u + 6u + 8u + 24u + 6u + 5u + 8u + 2u);
  for (std::string_view text : all) EXPECT_EQ(texts.count(std::string(text)), 1u) << text;
}

}  // namespace
}  // namespace burmese
