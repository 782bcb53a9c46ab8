#pragma once
// The converter's rule lists as constant data (pattern, template), in application order.
#include <array>

namespace burmese::detail {

struct RuleText {
  const char* from;
  const char* to;
};

extern const std::array<RuleText, 79> kUniRuleTexts;
extern const std::array<RuleText, 118> kZGRuleTexts;

}  // namespace burmese::detail
