/*
 * Pins how Regex matches and replaces, mostly through a table of pattern, text, replacement and
 * expected output. The same rows run with the JIT on and off, and again through ReplaceAllInto
 * with its validated-text flag set, so paths that disagree show up as a failing row. The other
 * tests cover what the table cannot express: reuse and moving of a compiled pattern, callback
 * replacements, thrown errors and very long input.
 */
#include "platform/regex/regex.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct ReplaceCase {
  const char* what;
  const char* pattern;
  const char* text;
  const char* replacement;
  const char* expected;
};

// Each row pins one property of the dialect that rewrite tables depend on.
const ReplaceCase kReplaceCases[] = {
    {"every match, left to right", "a", "banana", "o", "bonono"},
    {"text between matches copied", "[0-9]+", "a1b22c333", "#", "a#b#c#"},
    {"greedy quantifier", "a+", "caaat", "[$0]", "c[aaa]t"},
    {"first alternative wins", "a|ab", "abc", "[$0]", "[a]bc"},
    {"backtracking into an alternative", "(a|ab)c", "abc", "[$1]", "[ab]"},
    {"{0,1} is optional", "ab{0,1}c", "ac abc abbc", "X", "X X abbc"},
    {"case-sensitive", "a", "AaA", "x", "AxA"},
    {"^ only at the very start", "^a", "a\na", "x", "x\na"},
    {"$ at the end", "a$", "aa", "x", "ax"},
    {"$ before a final line feed", "a$", "a\n", "x", "x\n"},
    {"$ not before an inner line feed", "a$", "a\nb", "x", "a\nb"},
    {"$ not before a final carriage return", "a$", "a\r", "x", "a\r"},
    {"$ not before two final line feeds", "a$", "a\n\n", "x", "a\n\n"},
    {"lookahead sees the input of the step", "b(?=a)", "bba", "a", "baa"},
    {"replaced stretch not scanned again", "ab", "aabb", "a", "aab"},
    {"replacement is not rescanned", "a", "aa", "aa", "aaaa"},
    {"negative lookahead", "a(?! ?/)", "a/ a /ab a b", "x", "a/ a /xb x b"},
    {"unset group inserts nothing", "(a)|(b)", "ab", "[$1$2]", "[a][b]"},
    {"optional group that did not take part", "x(y)?", "xz", "<$1>", "<>z"},
    {"one ASCII digit per reference", "(a)", "a", "$10", "a0"},
    {"Myanmar digit after a reference is text", "(a)", "a", "$1\u1095", "a\u1095"},
    {"$ before a non-digit is copied", "a", "a", "$x$", "$x$"},
    {"back-reference", "(a)\\1+", "aaab", "$1", "ab"},
    {"escapes inside a class", "[\\f\\n\\r]", "a\nb\rc\fd", "_", "a_b_c_d"},
    {"range over Myanmar letters", "[\u1000-\u1021]", "\u1000x\u1021\u1022", "L", "LxL\u1022"},
    {"negated class takes one whole character", "([^a])a", "\U0001F600a", "$1b", "\U0001F600b"},
    {"empty matches between characters", "x*", "ab", "-", "-a-b-"},
    {"empty match next to a non-empty one", "x*", "axb", "-", "-a--b-"},
    {"empty text", "a", "", "x", ""},
};

TEST(RegexTest, ReplaceAllFollowsTheDialect) {
  for (Regex::Jit jit : {Regex::Jit::On, Regex::Jit::Off}) {
    for (const ReplaceCase& c : kReplaceCases) {
      Regex regex(c.pattern, jit);
      EXPECT_EQ(regex.ReplaceAll(c.text, c.replacement), c.expected)
          << c.what << (jit == Regex::Jit::On ? " (jit)" : " (interpreter)");
    }
  }
}

// Text the caller has validated takes shortcuts (plain-character patterns skip the engine);
// the matches must be the same.
TEST(RegexTest, ValidatedTextGivesTheSameResults) {
  for (const ReplaceCase& c : kReplaceCases) {
    Regex regex(c.pattern);
    std::string out;
    // A false return means nothing matched and out was left alone, so the test puts the original
    // text in itself. The row with pattern a$ and text "a\nb" takes this path.
    if (!regex.ReplaceAllInto(c.text, RegexTemplate(c.replacement), out, true)) out = c.text;
    EXPECT_EQ(out, c.expected) << c.what;
  }
  // Plain characters only, so the shortcut applies. The match at the start is replaced, the next
  // U+103A is followed by another U+103A and is copied, and the second of that pair starts the
  // last match. A search that skipped both after the failed attempt would miss it.
  Regex literal("\u103A\u1037");
  std::string out;
  ASSERT_TRUE(
      literal.ReplaceAllInto("\u103A\u1037\u103A\u103A\u1037x", RegexTemplate("<$0>"), out, true));
  EXPECT_EQ(out, "<\u103A\u1037>\u103A<\u103A\u1037>x");
}

TEST(RegexTest, CompiledOnceReusedManyTimesAndAcrossCopies) {
  Regex regex("(\u1031)([\u1000-\u1021])");
  RegexTemplate swap("$2$1");
  // The whole match, $0, is not part of the count.
  EXPECT_EQ(regex.CaptureCount(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(regex.ReplaceAll("\u1031\u1000\u1031\u1001", swap), "\u1000\u1031\u1001\u1031");
  }
  Regex moved = std::move(regex);
  EXPECT_EQ(moved.ReplaceAll("\u1031\u1000", swap), "\u1000\u1031");
  std::string out = "untouched";
  EXPECT_FALSE(moved.ReplaceAllInto("no match", swap, out));
  EXPECT_EQ(out, "untouched");
}

TEST(RegexTest, CallbackWritesEachReplacement) {
  Regex regex("\\\\u([0-9A-Fa-f]{4})");
  std::string result =
      regex.ReplaceAll("x\\u1000y\\u10z", [](const RegexMatch& m, std::string& out) {
        // Group 1 takes part in every match of this pattern, so it is dereferenced without a
        // check.
        out += "<" + std::string(*m.Group(1)) + "@" + std::to_string(m.Offset()) + ">";
      });
  EXPECT_EQ(result, "x<1000@1>y\\u10z");
}

TEST(RegexTest, ErrorsAreRaisedNotSwallowed) {
  EXPECT_THROW(Regex("(unclosed"), RegexError);
  Regex regex("a");
  // C3 opens a two-byte UTF-8 sequence, but "(" is not a continuation byte.
  EXPECT_THROW(regex.ReplaceAll("a\xC3(", "b"), RegexError);
  EXPECT_THROW(regex.ReplaceAll("\xED\xA0\x80", "b"), RegexError);  // encoded surrogate
  EXPECT_THROW(regex.Search("\xFF"), RegexError);
  // Naming a group the pattern lacks throws, unlike a group that exists but took no part, which
  // inserts nothing.
  EXPECT_THROW(regex.ReplaceAll("a", "$1"), RegexError);  // no group 1
  try {
    Regex bad("[z-a]");
    FAIL() << "reversed range compiled";
  } catch (const RegexError& e) {
    EXPECT_NE(std::string(e.what()).find("[z-a]"), std::string::npos) << e.what();
  }
}

TEST(RegexTest, JitIsUsedWhenRequested) {
  // Both modes give the same replacements, so only this query reveals a silent fall back to the
  // interpreter.
  EXPECT_TRUE(Regex("a+b").UsesJit());
  EXPECT_FALSE(Regex("a+b", Regex::Jit::Off).UsesJit());
}

TEST(RegexTest, LongRunsOfRepeatedCharactersDoNotExhaustTheStack) {
  // The back-reference has to repeat 299,999 times in one match, and the whole run collapses to
  // the single captured "a".
  std::string text(300000, 'a');
  text += 'b';
  EXPECT_EQ(Regex("(a)\\1+b").ReplaceAll(text, "$1"), "a");
}

}  // namespace
}  // namespace platform
