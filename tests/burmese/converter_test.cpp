#include "burmese/converter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace burmese {
namespace {

struct Case {
  const char* what;
  const char* input;
  const char* expected;
};

const Case kUni2ZGCases[] = {
    {"empty", "", ""},
    {"no Myanmar characters", "Total Bet: 1,024 (x2)!", "Total Bet: 1,024 (x2)!"},
    {"medial ra in front, asat shifted", "\u1019\u103C\u1014\u103A\u1019\u102C",
     "\u103B\u1019\u1014\u1039\u1019\u102C"},
    {"vowel sign e first, short u after medial ra",
     "\u1000\u103B\u1031\u1038\u1007\u1030\u1038\u1015\u103C\u102F\u104D",
     "\u1031\u1000\u103A\u1038\u1007\u1030\u1038\u103B\u1015\u1033\u104D"},
    {"kinzi behind its consonant", "\u1021\u1004\u103A\u1039\u1002\u101C\u102D\u1015\u103A",
     "\u1021\u1002\u1064\u101C\u102D\u1015\u1039"},
    {"short u under a stacked consonant", "\u101E\u1010\u1039\u1010\u102F",
     "\u101E\u1010\u1071\u1033"},
    {"digit seven before a vowel sign is ra", "\u1047\u102C", "\u101B\u102C"},
    {"digit seven among digits stays", "\u1041\u1047\u1040", "\u1041\u1047\u1040"},
    {"line feeds and Latin text pass through", "A\n\u1000\u102C\nB", "A\n\u1000\u102C\nB"},
    {"characters outside the Myanmar block pass through", "\U0001F600\u1000\u1031\u00E9",
     "\U0001F600\u1031\u1000\u00E9"},
};

const Case kZG2UniCases[] = {
    {"empty", "", ""},
    {"no Myanmar characters", "Total Bet: 1,024 (x2)!", "Total Bet: 1,024 (x2)!"},
    {"back from medial ra in front", "\u103B\u1019\u1014\u1039\u1019\u102C",
     "\u1019\u103C\u1014\u103A\u1019\u102C"},
    {"zero width spaces removed", "\u200B\u1000\u200B\u1001\u200B", "\u1000\u1001"},
    {"repeated vowel sign i collapses", "\u102D\u102D\u102D", "\u102D"},
    {"zero before aa after a letter is wa", "\u1000\u1040\u102B", "\u1000\u101D\u102B"},
    {"zero between digits stays", "\u1041\u1040", "\u1041\u1040"},
    {"zero at the end after a letter", "x\u1040", "x\u101D"},
    {"zero before a final line feed", "x\u1040\n", "x\u101D\n"},
    {"zero with vowel sign i", "\u1040\u102D", "\u101D\u102D"},
    {"zero i slash at the start stays", "\u1040\u102D/", "\u1040\u102D/"},
    {"zero i space slash at the start stays", "\u1040\u102D /", "\u1040\u102D /"},
    {"zero i slash after a digit stays", "\u1041\u1040\u102D/", "\u1041\u1040\u102D/"},
    {"zero i space slash after a digit stays", "\u1041\u1040\u102D /", "\u1041\u1040\u102D /"},
    {"zero i slash after a letter is wa", "x\u1040\u102D/", "x\u101D\u102D/"},
    {"space before dot below dropped", "\u1000 \u1037", "\u1000\u1037"},
    {"characters outside the Myanmar block pass through", "\U0001F600\u00E9", "\U0001F600\u00E9"},
};

TEST(ConverterTest, Uni2ZG) {
  std::vector<Rule> ownCopy = Converter::UniRules();
  for (const Case& c : kUni2ZGCases) {
    EXPECT_EQ(Converter::Uni2ZG(c.input), c.expected) << c.what;
    // A list of the caller's own goes through the compile-per-call path: same result.
    EXPECT_EQ(Converter::Convert(ownCopy, c.input), c.expected) << c.what << " (own list)";
  }
}

TEST(ConverterTest, ZG2Uni) {
  std::vector<Rule> ownCopy = Converter::ZGRules();
  for (const Case& c : kZG2UniCases) {
    EXPECT_EQ(Converter::ZG2Uni(c.input), c.expected) << c.what;
    EXPECT_EQ(Converter::Convert(ownCopy, c.input), c.expected) << c.what << " (own list)";
  }
}

TEST(ConverterTest, RuleListsAreCompleteAndOrdered) {
  const auto& uni = Converter::UniRules();
  const auto& zg = Converter::ZGRules();
  ASSERT_EQ(uni.size(), 79u);
  ASSERT_EQ(zg.size(), 118u);
  // First and last of each list pin the order of the tables.
  EXPECT_EQ(uni.front().From, "\u1004\u103A\u1039");
  EXPECT_EQ(uni.front().To, "\u1064");
  EXPECT_EQ(uni.back().To, "\u101B");
  EXPECT_EQ(zg.front().To, "$1");
  EXPECT_EQ(zg[1].From, "\u200B");
  EXPECT_EQ(zg[1].To, "");
  EXPECT_EQ(zg.back().To, "\u101B");
  // Any list of the caller's own is applied in order, each rule over the whole text.
  EXPECT_EQ(Converter::Convert({{"(a)(b)?", "$2$1"}, {"ba", "X"}}, "ab a"), "X a");
}

// Every Burmese text the screens show, one per line; the two characters "\n" stand for a line
// feed, as the texts write it.
std::vector<std::string> SystemTexts() {
  std::ifstream in(BURMESE_TEXTS_FILE);
  std::vector<std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        text += '\n';
        ++i;
      } else {
        text += line[i];
      }
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(ConverterTest, SystemTextsSurviveARoundTrip) {
  std::vector<std::string> texts = SystemTexts();
  ASSERT_GT(texts.size(), 100u);
  const std::vector<Rule> uniCopy = Converter::UniRules();
  const std::vector<Rule> zgCopy = Converter::ZGRules();
  int reordered = 0;
  for (const std::string& text : texts) {
    std::string zawgyi = Converter::Uni2ZG(text);
    std::string back = Converter::ZG2Uni(zawgyi);
    // The built-in lists skip rules and stretches that cannot match; a list of one's own is
    // applied in full. Both must agree on real texts.
    EXPECT_EQ(Converter::Convert(uniCopy, text), zawgyi) << "text: " << text;
    EXPECT_EQ(Converter::Convert(zgCopy, zawgyi), back) << "zawgyi: " << zawgyi;
    // Many texts are typed with ASAT before DOT BELOW (\u103A\u1037). Zawgyi keeps that order
    // and the Zawgyi-to-Unicode list (\u103A\u1037 -> \u1037\u103A) brings it back in the
    // standard storage order, so these come back reordered, not byte for byte.
    std::string expected = text;
    for (std::size_t at = expected.find("\u103A\u1037"); at != std::string::npos;
         at = expected.find("\u103A\u1037", at)) {
      expected.replace(at, std::string("\u103A\u1037").size(), "\u1037\u103A");
      ++reordered;
    }
    EXPECT_EQ(back, expected) << "text: " << text;
  }
  EXPECT_GT(reordered, 0);  // the fixture does exercise the reordering
}

}  // namespace
}  // namespace burmese
