#pragma once
// Cheap knowledge about where a rule can match, so that a conversion skips what cannot: most
// of the 79 or 118 patterns need signs that a given text does not hold at all, and the rest can
// only start just before certain signs. Asking the regex engine to find that out position by
// position costs far more than looking it up.
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/regex/regex.h"

namespace burmese::detail {

// A set over the characters the rules name: the Myanmar block U+1000..U+109F and U+200B.
class CharSet {
 public:
  static constexpr bool InUniverse(char32_t c) {
    return (c >= 0x1000 && c <= 0x109F) || c == 0x200B;
  }
  // c must be in the universe.
  void Add(char32_t c) {
    std::size_t i = c == 0x200B ? 160 : c - 0x1000;
    words_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  bool Has(char32_t c) const {
    if (!InUniverse(c)) return false;
    std::size_t i = c == 0x200B ? 160 : c - 0x1000;
    return (words_[i / 64] >> (i % 64)) & 1;
  }
  bool Intersects(const CharSet& other) const {
    return ((words_[0] & other.words_[0]) | (words_[1] & other.words_[1]) |
            (words_[2] & other.words_[2])) != 0;
  }
  // The one member of a set of one.
  char32_t Only() const {
    for (std::size_t w = 0; w < 3; ++w) {
      if (words_[w] != 0) {
        std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(words_[w]));
        return i == 160 ? char32_t{0x200B} : static_cast<char32_t>(0x1000 + i);
      }
    }
    return 0;
  }
  int Count() const {
    return std::popcount(words_[0]) + std::popcount(words_[1]) + std::popcount(words_[2]);
  }
  CharSet& operator|=(const CharSet& other) {
    for (int i = 0; i < 3; ++i) words_[i] |= other.words_[i];
    return *this;
  }

 private:
  std::uint64_t words_[3] = {0, 0, 0};
};

// The characters of the universe that occur in text (well-formed UTF-8).
CharSet PresentIn(std::string_view text);

// Sets such that the pattern can only match in a text holding at least one character of each.
using Requirement = std::vector<CharSet>;

inline bool MayMatch(const Requirement& requirement, const CharSet& present) {
  for (const CharSet& set : requirement) {
    if (!set.Intersects(present)) return false;
  }
  return true;
}

// Every match consumes the character at most maxPrefix characters after its start
// (kUnboundedPrefix: somewhere after it).
inline constexpr int kUnboundedPrefix = 2147483647;
struct Anchor {
  char32_t character = 0;
  int maxPrefix = 0;
  // Every character a match can consume before the anchor, when known.
  std::optional<CharSet> prefixChars;
};

struct PatternShape {
  Requirement required;  // empty: the shape does not say, the rule always runs
  std::optional<Anchor> anchor;
};

// Reads the small pattern language of the rule lists; what it does not recognise only makes
// the result weaker (slower conversion), never wrong.
PatternShape AnalyzePattern(std::string_view pattern);

// Search windows of a pattern with an anchor: a match can only start within maxPrefix
// characters (all of them prefix characters) before an occurrence of the anchor.
class AnchorWindows : public platform::RegexCandidates {
 public:
  explicit AnchorWindows(Anchor anchor);
  bool NextWindow(std::string_view text, std::size_t from, std::size_t* first,
                  std::size_t* last) const override;

 private:
  std::size_t Find(std::string_view text, std::size_t from) const;
  std::size_t StartFor(std::string_view text, std::size_t at, std::size_t floor) const;

  Anchor anchor_;
  unsigned char bytes_[3];  // the anchor's UTF-8 form; every universe character takes three
};

}  // namespace burmese::detail
