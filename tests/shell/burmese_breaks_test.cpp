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

}  // namespace
}  // namespace shell
