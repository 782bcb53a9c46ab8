#include "burmese/numbers_to_uni.h"

#include <charconv>

#include "burmese/utf8.h"
#include "burmese/validated.h"
#include "platform/regex/regex.h"

namespace burmese {
namespace {

const platform::Regex& EscapePattern() {
  // A surrogate pair written as two escapes goes first, so the pair is taken as one unit;
  // otherwise one escape at a time, as a left-to-right scan with "\\u[0-9A-Fa-f]{4}" takes it.
  static const platform::Regex pattern(
      "\\\\u([dD][89abAB][0-9A-Fa-f]{2})\\\\u([dD][c-fC-F][0-9A-Fa-f]{2})"
      "|\\\\u([0-9A-Fa-f]{4})");
  return pattern;
}

char32_t Hex(std::string_view digits) {
  unsigned value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return static_cast<char32_t>(value);
}

// Every escape starts with a backslash, and backslashes are rare: the engine is only asked
// where one stands.
class AtBackslash : public platform::RegexCandidates {
 public:
  bool NextWindow(std::string_view text, std::size_t from, std::size_t* first,
                  std::size_t* last) const override {
    std::size_t at = text.find('\\', from);
    if (at == std::string_view::npos) return false;
    *first = *last = at;
    return true;
  }
};

void AppendEscaped(const platform::RegexMatch& m, std::string& out) {
  if (auto single = m.Group(3)) {
    AppendUtf8(out, Hex(*single));  // a lone surrogate comes out as U+FFFD
    return;
  }
  char32_t high = Hex(*m.Group(1));
  char32_t low = Hex(*m.Group(2));
  AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
}

}  // namespace

std::string NumbersToUni::ConvertUnicodeToText(std::string_view text) {
  return EscapePattern().ReplaceAll(text, AppendEscaped);
}

std::string detail::ConvertUnicodeToTextValidated(std::string_view text) {
  // Most texts hold no backslash at all; then there is nothing to expand.
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  static const AtBackslash candidates;
  return EscapePattern().ReplaceAll(text, AppendEscaped, true, &candidates);
}

}  // namespace burmese
