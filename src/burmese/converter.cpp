#include "burmese/converter.h"

#include <optional>

#include "burmese/rule_filter.h"
#include "burmese/rule_tables.h"
#include "burmese/validated.h"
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
  // filtered: also work out which texts and stretches each rule can match in, and skip the
  // rest. The result is the same either way.
  CompiledRules(const std::vector<Rule>& rules, platform::Regex::Jit jit, bool filtered) {
    steps_.reserve(rules.size());
    for (const Rule& rule : rules) {
      Step step{platform::Regex(rule.From, jit), platform::RegexTemplate(rule.To), {}, {}, {}};
      if (filtered) {
        detail::PatternShape shape = detail::AnalyzePattern(rule.From);
        step.required = std::move(shape.required);
        if (shape.anchor) step.windows.emplace(*shape.anchor);
        step.writes = detail::PresentIn(rule.To);
      }
      steps_.push_back(std::move(step));
    }
  }

  // templatesAreUtf8: every To is known to be well-formed, so once the input has passed the
  // engine's UTF-8 check every later text is well-formed too and the check can be skipped.
  // checked: the caller has validated text already.
  std::string Apply(std::string_view text, bool templatesAreUtf8, bool checked = false) const {
    std::string current(text);
    std::string next;
    bool havePresent = checked;  // present is known only for checked text
    detail::CharSet present;
    if (havePresent) present = detail::PresentIn(current);
    for (const Step& step : steps_) {
      if (havePresent && !detail::MayMatch(step.required, present)) continue;
      const platform::RegexCandidates* windows = step.windows ? &*step.windows : nullptr;
      if (step.regex.ReplaceAllInto(current, step.replacement, next, checked, windows)) {
        current.swap(next);
        // A replacement only copies characters of the text or writes the template's own, so
        // adding those keeps a superset of what the text holds: enough for skipping.
        present |= step.writes;
      }
      checked = checked || templatesAreUtf8;
      if (checked && !havePresent) {
        present = detail::PresentIn(current);
        havePresent = true;
      }
    }
    return current;
  }

 private:
  struct Step {
    platform::Regex regex;
    platform::RegexTemplate replacement;
    detail::Requirement required;                  // what the text must hold for a match
    std::optional<detail::AnchorWindows> windows;  // where matches can start
    detail::CharSet writes;                        // characters the template itself writes
  };
  std::vector<Step> steps_;
};

// Built on first use; function-local statics make the first use thread-safe.
const CompiledRules& CompiledUniRules() {
  static const CompiledRules compiled(Converter::UniRules(), platform::Regex::Jit::On, true);
  return compiled;
}

const CompiledRules& CompiledZGRules() {
  static const CompiledRules compiled(Converter::ZGRules(), platform::Regex::Jit::On, true);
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

std::string detail::Uni2ZGValidated(std::string_view text) {
  return CompiledUniRules().Apply(text, true, true);
}

std::string Converter::ZG2Uni(std::string_view text) {
  return CompiledZGRules().Apply(text, true);
}

std::string Converter::Convert(const std::vector<Rule>& rules, std::string_view text) {
  if (&rules == &UniRules()) return Uni2ZG(text);
  if (&rules == &ZGRules()) return ZG2Uni(text);
  // A list of the caller's own is used once; machine code and analysis would not pay for
  // themselves.
  return CompiledRules(rules, platform::Regex::Jit::Off, false).Apply(text, false);
}

}  // namespace burmese
