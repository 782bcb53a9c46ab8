#include "burmese/rule_filter.h"

#include <string.h>  // memrchr

#include <cstring>
#include <limits>
#include <string>

namespace burmese::detail {
namespace {

constexpr int kUnbounded = kUnboundedPrefix;
static_assert(kUnbounded == std::numeric_limits<int>::max());

int AddLengths(int a, int b) {
  return a == kUnbounded || b == kUnbounded ? kUnbounded : a + b;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// What one piece of a pattern tells.
struct Info {
  Requirement required;                         // the text must hold a character of each set
  std::optional<CharSet> single;                // the piece is exactly one character from this set
  int maxLength = 0;                            // characters consumed at most
  bool literal = false;                         // a bare character, not a class or group
  std::optional<CharSet> consumes = CharSet();  // what it can consume; nothing when unknown
};

class Analyzer {
 public:
  explicit Analyzer(std::u32string pattern) : p_(std::move(pattern)) {}

  PatternShape Run() {
    Info info = Alternation();
    if (failed_ || at_ != p_.size()) return {};
    PatternShape shape;
    shape.required = std::move(info.required);
    shape.anchor = anchor_;
    return shape;
  }

 private:
  bool More() const { return at_ < p_.size(); }
  char32_t Peek() const { return More() ? p_[at_] : 0; }

  static const CharSet* Smallest(const Requirement& requirement) {
    const CharSet* best = nullptr;
    for (const CharSet& set : requirement) {
      if (best == nullptr || set.Count() < best->Count()) best = &set;
    }
    return best;
  }

  // One alternative: all of its needs hold. Several: only "one of them", the union of one set
  // from each, and nothing when some alternative needs nothing.
  Info Alternation() {
    const bool top = depth_ == 0;
    ++depth_;
    std::vector<Info> alternatives{Sequence(top)};
    while (!failed_ && Peek() == U'|') {
      ++at_;
      alternatives.push_back(Sequence(false));
    }
    --depth_;
    if (alternatives.size() == 1) return std::move(alternatives.front());
    if (top) anchor_.reset();
    Info info;
    CharSet any;
    bool all = true;
    for (const Info& alternative : alternatives) {
      info.maxLength = std::max(info.maxLength, alternative.maxLength);
      if (info.consumes && alternative.consumes) {
        *info.consumes |= *alternative.consumes;
      } else {
        info.consumes.reset();
      }
      const CharSet* set = Smallest(alternative.required);
      if (set == nullptr) {
        all = false;
      } else {
        any |= *set;
      }
    }
    if (all) info.required = {any};
    return info;
  }

  Info Sequence(bool top) {
    Info info;
    int items = 0;
    std::optional<CharSet> prefixChars = CharSet();
    while (!failed_ && More() && Peek() != U'|' && Peek() != U')') {
      Info item = Item();
      Quantified(item);
      // A single character found by a byte search makes a good anchor; the nearer the
      // match start, the narrower the window. A pattern that opens with one fixed character
      // is searched as fast by the engine itself.
      if (top && items == 0 && (item.literal || (item.single && item.single->Count() == 1))) {
        leadingLiteral_ = true;
      }
      // With no bound on what comes before it, an anchor still ends the window.
      // The window search looks for the anchor's final byte; 0x80..0x82 are the second
      // bytes of every Myanmar character and would be found everywhere.
      if (top && !leadingLiteral_ && item.single && item.single->Count() == 1 &&
          (item.single->Only() & 0x3F) > 2 && item.maxLength == 1 &&
          (!anchor_ || info.maxLength < anchor_->maxPrefix)) {
        anchor_ = Anchor{item.single->Only(), info.maxLength, prefixChars};
      }
      if (prefixChars && item.consumes) {
        *prefixChars |= *item.consumes;
      } else {
        prefixChars.reset();
      }
      info.required.insert(info.required.end(), item.required.begin(), item.required.end());
      info.single = items == 0 ? item.single : std::nullopt;
      info.maxLength = AddLengths(info.maxLength, item.maxLength);
      ++items;
    }
    if (items != 1) info.single.reset();
    info.consumes = prefixChars;
    return info;
  }

  Info Item() {
    char32_t c = p_[at_++];
    Info info;
    switch (c) {
      case U'^':
      case U'$':
        return info;
      case U'.':
        info.maxLength = 1;
        info.consumes.reset();
        return info;
      case U'\\':
        if (!More()) {
          failed_ = true;
          return info;
        }
        // A back-reference repeats a group of unknown length; \f, \n, \r are one character.
        info.maxLength = (Peek() >= U'0' && Peek() <= U'9') ? kUnbounded : 1;
        info.consumes.reset();
        ++at_;
        return info;
      case U'[': {
        info.maxLength = 1;
        std::optional<CharSet> set = Class();
        if (set) {
          info.required = {*set};
          info.single = set;
        }
        info.consumes = set;
        return info;
      }
      case U'(': {
        // A positive lookahead's characters must be in the text too, which is all the
        // presence test asks; it consumes nothing. A negative one promises nothing.
        bool lookahead = false;
        bool negative = false;
        if (Peek() == U'?') {
          lookahead = true;
          negative = at_ + 1 >= p_.size() || p_[at_ + 1] != U'=';
          at_ += 2;
        }
        Info inner = Alternation();
        if (Peek() != U')') {
          failed_ = true;
          return info;
        }
        ++at_;
        if (lookahead) {
          if (!negative) info.required = std::move(inner.required);
          return info;  // consumes nothing
        }
        return inner;
      }
      default:
        info.maxLength = 1;
        info.literal = true;
        if (CharSet::InUniverse(c)) {
          CharSet set;
          set.Add(c);
          info.required = {set};
          info.single = set;
          info.consumes = set;
        } else {
          info.consumes.reset();
        }
        return info;
    }
  }

  std::optional<CharSet> Class() {
    bool negated = Peek() == U'^';
    if (negated) ++at_;
    bool known = !negated;
    CharSet set;
    bool first = true;
    while (More() && (Peek() != U']' || first)) {
      first = false;
      char32_t c = p_[at_++];
      if (c == U'\\') {
        ++at_;
        known = false;
        continue;
      }
      char32_t last = c;
      if (Peek() == U'-' && at_ + 1 < p_.size() && p_[at_ + 1] != U']') {
        last = p_[at_ + 1];
        at_ += 2;
      }
      for (char32_t k = c; k <= last; ++k) {
        if (CharSet::InUniverse(k)) {
          set.Add(k);
        } else {
          known = false;
        }
      }
    }
    if (!More()) {
      failed_ = true;
      return std::nullopt;
    }
    ++at_;  // ]
    if (!known) return std::nullopt;
    return set;
  }

  // Applies a following quantifier, if any, to item.
  void Quantified(Info& item) {
    int min = 1;
    int max = 1;
    switch (Peek()) {
      case U'?':
        min = 0;
        ++at_;
        break;
      case U'*':
        min = 0;
        max = kUnbounded;
        ++at_;
        break;
      case U'+':
        max = kUnbounded;
        ++at_;
        break;
      case U'{': {
        std::size_t close = p_.find(U'}', at_);
        if (close == std::u32string::npos) {
          failed_ = true;
          return;
        }
        std::u32string body = p_.substr(at_ + 1, close - at_ - 1);
        std::size_t comma = body.find(U',');
        auto number = [](const std::u32string& digits) {
          int value = 0;
          for (char32_t d : digits) value = value * 10 + static_cast<int>(d - U'0');
          return value;
        };
        min = number(body.substr(0, comma));
        if (comma == std::u32string::npos) {
          max = min;
        } else if (comma + 1 == body.size()) {
          max = kUnbounded;
        } else {
          max = number(body.substr(comma + 1));
        }
        at_ = close + 1;
        break;
      }
      default:
        return;
    }
    if (min == 0) item.required.clear();
    if (min != 1 || max != 1) item.single.reset();
    if (max == kUnbounded || item.maxLength == kUnbounded) {
      item.maxLength = kUnbounded;
    } else {
      item.maxLength *= max;
    }
  }

  std::u32string p_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool failed_ = false;
  bool leadingLiteral_ = false;
  std::optional<Anchor> anchor_;
};

}  // namespace

CharSet PresentIn(std::string_view text) {
  CharSet set;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  // Well-formed text: step from lead byte to lead byte.
  while (p < end) {
    unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
    } else if (lead < 0xE0) {
      p += 2;
    } else if (lead < 0xF0) {
      if (end - p >= 3) {
        char32_t c = 0x1000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (lead == 0xE1 && p[1] <= 0x82 && c <= 0x109F) {
          set.Add(c);
        } else if (lead == 0xE2 && p[1] == 0x80 && p[2] == 0x8B) {
          set.Add(0x200B);
        }
      }
      p += 3;
    } else {
      p += 4;
    }
  }
  return set;
}

PatternShape AnalyzePattern(std::string_view pattern) {
  return Analyzer(Decode(pattern)).Run();
}

AnchorWindows::AnchorWindows(Anchor anchor) : anchor_(anchor) {
  char32_t c = anchor.character;
  bytes_[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
  bytes_[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  bytes_[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
}

// Byte offset of the first occurrence at or after from, or npos. The final byte is rare in
// Burmese text, so it is what the byte search looks for.
std::size_t AnchorWindows::Find(std::string_view text, std::size_t from) const {
  const char* data = text.data();
  for (std::size_t at = from + 2; at < text.size();) {
    const void* hit = std::memchr(data + at, bytes_[2], text.size() - at);
    if (hit == nullptr) return std::string_view::npos;
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (static_cast<unsigned char>(data[end - 1]) == bytes_[1] &&
        static_cast<unsigned char>(data[end - 2]) == bytes_[0]) {
      return end - 2;
    }
    at = end + 1;
  }
  return std::string_view::npos;
}

// The earliest place, not before floor, where a match using the anchor at `at` can start.
std::size_t AnchorWindows::StartFor(std::string_view text, std::size_t at,
                                    std::size_t floor) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t start = at;
  for (int k = 0; k < anchor_.maxPrefix && start > floor; ++k) {
    std::size_t previous = start - 1;
    while (previous > floor && (data[previous] & 0xC0) == 0x80) --previous;
    if (anchor_.prefixChars) {
      char32_t c = 0;
      if (start - previous == 3 && (data[previous] == 0xE1 || data[previous] == 0xE2)) {
        c = ((data[previous] & 0x0F) << 12) | ((data[previous + 1] & 0x3F) << 6) |
            (data[previous + 2] & 0x3F);
      }
      if (!anchor_.prefixChars->Has(c)) break;
    }
    start = previous;
  }
  return start;
}

bool AnchorWindows::NextWindow(std::string_view text, std::size_t from, std::size_t* first,
                               std::size_t* last) const {
  std::size_t at = Find(text, from);
  if (at == std::string_view::npos) return false;
  *first = StartFor(text, at, from);
  *last = at;
  return true;
}

}  // namespace burmese::detail
