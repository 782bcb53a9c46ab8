#pragma once
// Regular expressions on PCRE2 (8-bit, UTF mode): a pattern is compiled once and then matched
// and replaced any number of times, from any thread.
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace platform {

// A pattern that does not compile, a subject that is not valid UTF-8, or a match that the
// engine gives up on.
class RegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A replacement template: "$" followed by one ASCII digit n inserts what group n captured, or
// nothing when the group took no part in the match; every other character is copied as it is
// (so a Myanmar digit after "$1" is plain text, and "$" before a non-digit is a "$").
class RegexTemplate {
 public:
  explicit RegexTemplate(std::string_view text);
  // The highest group number the template refers to, or -1 when it refers to none.
  int HighestGroup() const { return highestGroup_; }

 private:
  friend class Regex;
  struct Piece {
    int group;            // -1 for literal text
    std::string literal;  // used when group is -1
  };
  std::vector<Piece> pieces_;
  int highestGroup_ = -1;
};

// One match seen by a replacement callback.
class RegexMatch {
 public:
  // The text group n captured, or nothing when it took no part (group 0 is the whole match).
  std::optional<std::string_view> Group(int n) const;
  std::size_t Offset() const { return offsets_[0]; }

 private:
  friend class Regex;
  RegexMatch(std::string_view subject, const std::size_t* offsets, int pairs)
      : subject_(subject), offsets_(offsets), pairs_(pairs) {}
  std::string_view subject_;
  const std::size_t* offsets_;
  int pairs_;
};

// What a caller knows about where a pattern can match, beyond what the engine works out. For
// matches starting at or after byte from, NextWindow gives a byte window [first, last]: none
// of them starts in [from, first), and if none starts in the window the search goes on after
// last. False when none can start at all. For patterns that never match an empty string.
class RegexCandidates {
 public:
  virtual ~RegexCandidates() = default;
  virtual bool NextWindow(std::string_view text, std::size_t from, std::size_t* first,
                          std::size_t* last) const = 0;
};

class Regex {
 public:
  enum class Jit { On, Off };

  // Compiles with the default options: case-sensitive, ^ and $ on the whole text, "$" also
  // before a final line feed, line feed as the only newline. Throws RegexError with PCRE2's
  // message and the offset when the pattern is invalid. Jit::Off skips the machine-code step,
  // which only pays for itself when the pattern is used more than a few times.
  explicit Regex(std::string_view pattern, Jit jit = Jit::On);
  ~Regex();
  Regex(Regex&& other) noexcept;
  Regex& operator=(Regex&& other) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  const std::string& Pattern() const { return pattern_; }
  int CaptureCount() const { return captureCount_; }
  bool UsesJit() const { return jit_; }

  // Whether the pattern matches anywhere in text. Throws RegexError on invalid UTF-8.
  bool Search(std::string_view text) const;

  // Replaces every non-overlapping match, scanning left to right. Matches are always sought in
  // the input text, so lookaheads see the input and a replaced stretch is never scanned again.
  // Throws RegexError on invalid UTF-8 or when the template names a group the pattern lacks.
  std::string ReplaceAll(std::string_view text, const RegexTemplate& replacement) const;
  std::string ReplaceAll(std::string_view text, std::string_view replacement) const;
  // The same, with the replacement of each match written by a callback.
  using Replacer = std::function<void(const RegexMatch& match, std::string& out)>;
  std::string ReplaceAll(std::string_view text, const Replacer& replacer, bool utf8Checked = false,
                         const RegexCandidates* candidates = nullptr) const;

  // Replaces into out and returns true, or returns false (out untouched) when nothing
  // matched; callers chaining many patterns over one text skip a copy that way.
  // utf8Checked says the caller has already validated text as UTF-8.
  // candidates, when given, limits the search to its windows; the result is the same.
  bool ReplaceAllInto(std::string_view text, const RegexTemplate& replacement, std::string& out,
                      bool utf8Checked = false, const RegexCandidates* candidates = nullptr) const;

 private:
  template <typename Emit>
  bool Replace(std::string_view text, std::string& out, bool utf8Checked,
               const RegexCandidates* candidates, Emit&& emit) const;

  std::string pattern_;
  pcre2_real_code_8* code_ = nullptr;
  std::string literal_;         // the pattern, when it is nothing but plain characters
  std::size_t literalKey_ = 0;  // which of its bytes the search looks for
  int captureCount_ = 0;
  bool jit_ = false;
};

}  // namespace platform
