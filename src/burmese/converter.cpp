#include "burmese/converter.h"

#include "burmese/rule_tables.h"
#include "platform/regex/regex.h"

namespace burmese {
namespace {

template <std::size_t N>
std::vector<Rule> ToRules(const std::array<detail::RuleText, N>& texts) {
  std::vector<Rule> rules;
  rules.reserve(N);
  for (const detail::RuleText& text : texts) rules.push_back({text.from, text.to});
  return rules;
}

// A rule list with every pattern and template compiled, ready for any number of texts.
class CompiledRules {
 public:
  CompiledRules(const std::vector<Rule>& rules, platform::Regex::Jit jit) {
    steps_.reserve(rules.size());
    for (const Rule& rule : rules) {
      steps_.push_back({platform::Regex(rule.From, jit), platform::RegexTemplate(rule.To)});
    }
  }

  // templatesAreUtf8: every To is known to be well-formed, so once the input has passed the
  // engine's UTF-8 check every later text is well-formed too and the check can be skipped.
  std::string Apply(std::string_view text, bool templatesAreUtf8) const {
    std::string current(text);
    std::string next;
    bool checked = false;
    for (const Step& step : steps_) {
      if (step.regex.ReplaceAllInto(current, step.replacement, next, checked)) current.swap(next);
      checked = templatesAreUtf8;
    }
    return current;
  }

 private:
  struct Step {
    platform::Regex regex;
    platform::RegexTemplate replacement;
  };
  std::vector<Step> steps_;
};

// Built on first use; function-local statics make the first use thread-safe.
const CompiledRules& CompiledUniRules() {
  static const CompiledRules compiled(Converter::UniRules(), platform::Regex::Jit::On);
  return compiled;
}

const CompiledRules& CompiledZGRules() {
  static const CompiledRules compiled(Converter::ZGRules(), platform::Regex::Jit::On);
  return compiled;
}

}  // namespace

const std::vector<Rule>& Converter::UniRules() {
  static const std::vector<Rule> rules = ToRules(detail::kUniRuleTexts);
  return rules;
}

const std::vector<Rule>& Converter::ZGRules() {
  static const std::vector<Rule> rules = ToRules(detail::kZGRuleTexts);
  return rules;
}

std::string Converter::Uni2ZG(std::string_view text) {
  return CompiledUniRules().Apply(text, true);
}

std::string Converter::ZG2Uni(std::string_view text) {
  return CompiledZGRules().Apply(text, true);
}

std::string Converter::Convert(const std::vector<Rule>& rules, std::string_view text) {
  if (&rules == &UniRules()) return Uni2ZG(text);
  if (&rules == &ZGRules()) return ZG2Uni(text);
  // A list of the caller's own is used once; machine code would not pay for itself.
  return CompiledRules(rules, platform::Regex::Jit::Off).Apply(text, false);
}

}  // namespace burmese
