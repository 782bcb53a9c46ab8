#pragma once
// Conversion between Unicode and Zawgyi Burmese by two ordered lists of regex rewrite rules.
// Texts are UTF-8; ill-formed input makes the regex engine throw platform::RegexError, which
// reaches the caller unchanged (display sites use burmese::Display, which repairs first).
#include <string>
#include <string_view>
#include <vector>

namespace burmese {

// One rewrite: every match of the pattern From is replaced by the template To ("$n" inserts
// group n, or nothing when the group took no part).
struct Rule {
  std::string From;
  std::string To;
};

class Converter {
 public:
  Converter() = delete;

  static std::string Uni2ZG(std::string_view text);
  static std::string ZG2Uni(std::string_view text);
  // Applies every rule, in list order, each over the whole current text. The two built-in
  // lists are compiled once per process; any other list is compiled on each call.
  static std::string Convert(const std::vector<Rule>& rules, std::string_view text);
  // Unicode to Zawgyi, 79 rules; later rules rely on what earlier ones produced.
  static const std::vector<Rule>& UniRules();
  // Zawgyi to Unicode, 118 rules.
  static const std::vector<Rule>& ZGRules();
};

}  // namespace burmese
