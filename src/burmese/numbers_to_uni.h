#pragma once
// Escape expansion: texts from the server may carry characters written as "\u" and four hex
// digits; display sites expand them before the Zawgyi conversion sees the text.
#include <string>
#include <string_view>

namespace burmese {

class NumbersToUni {
 public:
  NumbersToUni() = delete;

  // Replaces each backslash, "u" and exactly four hex digits (either case), left to right, by
  // the character with that code; the rest is copied. A replaced character is not examined
  // again. Four digits naming a surrogate: a high one immediately followed by an escaped low
  // one is the pair's character (as a UTF-16 reader would see it); any other surrogate
  // becomes U+FFFD. So well-formed UTF-8 in gives well-formed UTF-8 out.
  // Throws platform::RegexError when text is not valid UTF-8.
  static std::string ConvertUnicodeToText(std::string_view text);
};

}  // namespace burmese
