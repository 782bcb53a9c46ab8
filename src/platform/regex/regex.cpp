#include "platform/regex/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <memory>
#include <utility>

namespace platform {
namespace {

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

struct CompileContextDeleter {
  void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
};

// Match data, a match context and a JIT stack belong to one thread at a time; keeping one
// set per thread spares an allocation on every match while compiled patterns stay shared.
class Scratch {
 public:
  Scratch() {
    context_ = pcre2_match_context_create(nullptr);
    limited_ = pcre2_match_context_create(nullptr);
    // Long runs of repeated signs recurse in JIT code; the default 32 KB stack is too small
    // for texts of a few hundred kilobytes.
    stack_ = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
    if (context_ == nullptr || limited_ == nullptr) throw RegexError("out of memory for regex");
    if (stack_ != nullptr) {
      pcre2_jit_stack_assign(context_, nullptr, stack_);
      pcre2_jit_stack_assign(limited_, nullptr, stack_);
    }
  }
  ~Scratch() {
    if (data_ != nullptr) pcre2_match_data_free(data_);
    if (stack_ != nullptr) pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(limited_);
    pcre2_match_context_free(context_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  pcre2_match_data* Data(int pairs) {
    if (data_ == nullptr || capacity_ < pairs) {
      if (data_ != nullptr) pcre2_match_data_free(data_);
      capacity_ = pairs < 16 ? 16 : pairs;
      data_ = pcre2_match_data_create(static_cast<uint32_t>(capacity_), nullptr);
      if (data_ == nullptr) throw RegexError("out of memory for regex match data");
    }
    return data_;
  }
  pcre2_match_context* Context() const { return context_; }
  // A context in which matches may start no later than byte offset limit.
  pcre2_match_context* LimitedContext(std::size_t limit) {
    pcre2_set_offset_limit(limited_, limit);
    return limited_;
  }

 private:
  pcre2_match_data* data_ = nullptr;
  int capacity_ = 0;
  pcre2_match_context* context_ = nullptr;
  pcre2_match_context* limited_ = nullptr;
  pcre2_jit_stack* stack_ = nullptr;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

// Length of the UTF-8 sequence that starts with lead (the subject is known to be valid).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

RegexTemplate::RegexTemplate(std::string_view text) {
  std::string literal;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '$' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      if (!literal.empty()) pieces_.push_back({-1, std::move(literal)});
      literal.clear();
      int group = text[i + 1] - '0';
      pieces_.push_back({group, {}});
      if (group > highestGroup_) highestGroup_ = group;
      ++i;
    } else {
      literal += c;
    }
  }
  if (!literal.empty()) pieces_.push_back({-1, std::move(literal)});
}

std::optional<std::string_view> RegexMatch::Group(int n) const {
  if (n < 0 || n >= pairs_) return std::nullopt;
  std::size_t start = offsets_[2 * n];
  std::size_t end = offsets_[2 * n + 1];
  if (start == PCRE2_UNSET || end == PCRE2_UNSET || end < start) return std::nullopt;
  return subject_.substr(start, end - start);
}

Regex::Regex(std::string_view pattern, Jit jit) : pattern_(pattern) {
  std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
      pcre2_compile_context_create(nullptr));
  if (!context) throw RegexError("out of memory compiling regex");
  // "$" before a final line feed only, whatever newline convention the library was built with.
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  code_ =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(),
                    PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT, &errorCode, &errorOffset, context.get());
  if (code_ == nullptr) {
    throw RegexError("regex \"" + pattern_ + "\" does not compile at offset " +
                     std::to_string(errorOffset) + ": " + ErrorText(errorCode));
  }
  if (!pattern_.empty() && pattern_.find_first_of("\\^$.[]|()?*+{}") == std::string::npos) {
    literal_ = pattern_;
    // Search for a byte that is rare in text: lead and second bytes of the scripts in use
    // (E1 80..82 for all of Myanmar) are everywhere, final bytes vary.
    literalKey_ = literal_.size() - 1;
    for (std::size_t k = literal_.size(); k-- > 0;) {
      auto b = static_cast<unsigned char>(literal_[k]);
      if (b >= 0x83 && b <= 0xBF) {
        literalKey_ = k;
        break;
      }
    }
  }
  uint32_t count = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &count);
  captureCount_ = static_cast<int>(count);
  if (jit == Jit::On) {
    uint32_t available = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &available);
    // Without JIT the interpreter gives the same results, only slower.
    jit_ = available != 0 && pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
  }
}

Regex::~Regex() {
  if (code_ != nullptr) pcre2_code_free(code_);
}

Regex::Regex(Regex&& other) noexcept
    : pattern_(std::move(other.pattern_)),
      code_(std::exchange(other.code_, nullptr)),
      literal_(std::move(other.literal_)),
      literalKey_(other.literalKey_),
      captureCount_(other.captureCount_),
      jit_(other.jit_) {}

Regex& Regex::operator=(Regex&& other) noexcept {
  if (this != &other) {
    if (code_ != nullptr) pcre2_code_free(code_);
    pattern_ = std::move(other.pattern_);
    code_ = std::exchange(other.code_, nullptr);
    literal_ = std::move(other.literal_);
    literalKey_ = other.literalKey_;
    captureCount_ = other.captureCount_;
    jit_ = other.jit_;
  }
  return *this;
}

bool Regex::Search(std::string_view text) const {
  Scratch& scratch = ThreadScratch();
  pcre2_match_data* data = scratch.Data(captureCount_ + 1);
  int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data,
                       scratch.Context());
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw RegexError("regex \"" + pattern_ + "\": " + ErrorText(rc));
  return true;
}

template <typename Emit>
bool Regex::Replace(std::string_view text, std::string& out, bool utf8Checked,
                    const RegexCandidates* candidates, Emit&& emit) const {
  if (code_ == nullptr) throw RegexError("regex used after being moved from");
  // Windows assume well-formed text, and a search that starts past a bad byte would not see it.
  if (!utf8Checked) candidates = nullptr;
  Scratch& scratch = ThreadScratch();
  const int pairs = captureCount_ + 1;
  pcre2_match_data* data = scratch.Data(pairs);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  const std::size_t length = text.size();

  bool matched = false;
  std::size_t copied = 0;  // input up to here is already in out
  auto take = [&](const PCRE2_SIZE* offsets, int rc) {
    std::size_t matchStart = offsets[0];
    std::size_t matchEnd = offsets[1];
    if (matchEnd < matchStart) {
      throw RegexError("regex \"" + pattern_ + "\": match ends before it starts");
    }
    if (!matched) {
      matched = true;
      out.clear();
      out.reserve(length + length / 4);
    }
    out.append(text.data() + copied, matchStart - copied);
    // Groups beyond the highest one set are unset; the match data may still hold old values.
    emit(RegexMatch(text, offsets, rc == 0 ? pairs : rc), out);
    copied = matchEnd;
  };
  auto fail = [&](int rc) { throw RegexError("regex \"" + pattern_ + "\": " + ErrorText(rc)); };
  // The direct JIT entry skips the checks pcre2_match repeats on every call; it validates
  // nothing, so only for text already checked and options the machine code handles.
  auto search = [&](std::size_t start, uint32_t options, pcre2_match_context* context) {
    int rc = jit_ && utf8Checked && options == 0
                 ? pcre2_jit_match(code_, subject, length, start, 0, data, context)
                 : pcre2_match(code_, subject, length, start,
                               options | (utf8Checked ? PCRE2_NO_UTF_CHECK : 0), data, context);
    utf8Checked = true;  // a first search has validated the whole subject
    return rc;
  };

  if (!literal_.empty() && utf8Checked) {
    // A pattern of plain characters matches exactly where its text occurs; a byte search
    // finds that without entering the engine once per match.
    const char* data = text.data();
    const std::size_t size = literal_.size();
    const char key = literal_[literalKey_];
    for (std::size_t at = copied + literalKey_; at < length;) {
      const void* hit = std::memchr(data + at, key, length - at);
      if (hit == nullptr) break;
      std::size_t begin =
          static_cast<std::size_t>(static_cast<const char*>(hit) - data) - literalKey_;
      bool same = begin + size <= length;
      for (std::size_t k = 0; same && k < size; ++k) same = data[begin + k] == literal_[k];
      if (same) {
        const PCRE2_SIZE offsets[2] = {begin, begin + size};
        take(offsets, 1);
        at = copied + literalKey_;
      } else {
        at = begin + literalKey_ + 1;
      }
    }
  } else if (candidates != nullptr) {
    std::size_t from = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    while (from <= length && candidates->NextWindow(text, from, &first, &last)) {
      int rc = search(first, 0, scratch.LimitedContext(last));
      if (rc == PCRE2_ERROR_NOMATCH) {
        if (last >= length) break;
        from = last + SequenceLength(static_cast<unsigned char>(text[last]));
        continue;
      }
      if (rc < 0) fail(rc);
      take(ovector, rc);
      from = copied;
      // Not expected of such patterns, but never loop on an empty match.
      if (ovector[0] == ovector[1]) {
        if (from >= length) break;
        from += SequenceLength(static_cast<unsigned char>(text[from]));
      }
    }
  } else {
    std::size_t start = 0;  // where the next search begins
    uint32_t retry = 0;     // after an empty match: look for a non-empty one at the same place
    while (start <= length) {
      int rc = search(start, retry, scratch.Context());
      if (rc == PCRE2_ERROR_NOMATCH) {
        if (retry == 0 || start >= length) break;
        start += SequenceLength(static_cast<unsigned char>(text[start]));
        retry = 0;
        continue;
      }
      if (rc < 0) fail(rc);
      take(ovector, rc);
      start = copied;
      retry = ovector[0] == ovector[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    }
  }
  if (matched) out.append(text.data() + copied, length - copied);
  return matched;
}

bool Regex::ReplaceAllInto(std::string_view text, const RegexTemplate& replacement,
                           std::string& out, bool utf8Checked,
                           const RegexCandidates* candidates) const {
  if (replacement.HighestGroup() > captureCount_) {
    throw RegexError("replacement refers to group " + std::to_string(replacement.HighestGroup()) +
                     " but regex \"" + pattern_ + "\" has " + std::to_string(captureCount_));
  }
  return Replace(text, out, utf8Checked, candidates,
                 [&](const RegexMatch& match, std::string& into) {
                   for (const RegexTemplate::Piece& piece : replacement.pieces_) {
                     if (piece.group < 0) {
                       into += piece.literal;
                     } else if (auto group = match.Group(piece.group)) {
                       into += *group;
                     }
                   }
                 });
}

std::string Regex::ReplaceAll(std::string_view text, const RegexTemplate& replacement) const {
  std::string out;
  if (!ReplaceAllInto(text, replacement, out)) out.assign(text);
  return out;
}

std::string Regex::ReplaceAll(std::string_view text, std::string_view replacement) const {
  return ReplaceAll(text, RegexTemplate(replacement));
}

std::string Regex::ReplaceAll(std::string_view text, const Replacer& replacer, bool utf8Checked,
                              const RegexCandidates* candidates) const {
  std::string out;
  if (!Replace(text, out, utf8Checked, candidates, replacer)) out.assign(text);
  return out;
}

}  // namespace platform
