#include "shell/burmese_breaks.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// Splits at the offsets, for readable expectations.
std::vector<std::string> Pieces(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t b : BurmeseBreakOffsets(s)) {
    out.push_back(s.substr(start, b - start));
    start = b;
  }
  out.push_back(s.substr(start));
  return out;
}

TEST(BurmeseBreaks, SyllablesStayWholeInZawgyiOrder) {
  // Zawgyi "ေက်ာင္း" (school): the e-vowel and medial come before the letter, asat after
  // the killed letter; "သား" then starts a new syllable.
  const std::string school = "\u1031\u1000\u103A\u102C\u1004\u1039\u1038";
  EXPECT_EQ(Pieces(school + "\u101E\u102C\u1038"),
            (std::vector<std::string>{"\u1031\u1000\u103A\u102C\u1004\u1039\u1038", "\u101E\u102C\u1038"}));
  // The display-converted welcome line of the splash: ႀကိဳ ဆို ပါ သ ည္ (the last letter killed).
  auto pieces = Pieces("\u1080\u1000\u102D\u1033\u1006\u102D\u102F\u1015\u102B\u101E\u100A\u1039");
  EXPECT_EQ(pieces.front(), "\u1080\u1000\u102D\u1033");
  EXPECT_EQ(pieces.back(), "\u101E\u100A\u1039");  // no break before a letter its sign kills
  // Latin words break after spaces only.
  EXPECT_EQ(Pieces("ab cd"), (std::vector<std::string>{"ab ", "cd"}));
}

// A line fits while it has at most `n` code points: a font-free stand-in for the width.
std::function<bool(std::string_view)> AtMost(size_t n) {
  return [n](std::string_view line) {
    size_t count = 0;
    for (unsigned char c : line) count += (c & 0xC0) != 0x80;
    return count <= n;
  };
}

TEST(BurmeseBreaks, WrapPrefersASpaceThenASyllableStart) {
  // Single letters are syllables of their own: က ခ | ဂ ဃ င စ
  const std::string two = "\u1000\u1001", four = "\u1002\u1003\u1004\u1005";
  struct Case {
    std::string text;
    size_t width;
    std::string wrapped;
  } cases[] = {
      // Breaking at the last fitting syllable would split the second word after ဃ.
      {two + " " + four, 5, two + "\n" + four},
      // No space on the line: the last syllable start that fits.
      {two + four, 4, "\u1000\u1001\u1002\u1003\n\u1004\u1005"},
      // A line feed of the text is kept and starts a new measure.
      {two + "\n" + four, 4, two + "\n" + four},
      {two, 5, two},
      // Several spaces: the last one that fits; the spaces at the break go.
      {"\u1000 \u1001  \u1002\u1003\u1004", 5, "\u1000 \u1001\n\u1002\u1003\u1004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapAtBreaks(c.text, AtMost(c.width)), c.wrapped);
  }
}

}  // namespace
}  // namespace shell
