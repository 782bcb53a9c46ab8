#include "shell/burmese_breaks.h"

#include <cstdint>

namespace shell {
namespace {

struct CodePoint {
  char32_t value;
  size_t offset;
};

std::vector<CodePoint> Decode(std::string_view s) {
  std::vector<CodePoint> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (i + length > s.size()) length = 1;
    char32_t v = length == 1 ? b : b & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back({v, i});
    i += length;
  }
  return out;
}

bool Starts(char32_t c) {
  return (c >= 0x1000 && c <= 0x1021) || (c >= 0x1023 && c <= 0x102A) || (c >= 0x1040 && c <= 0x104F);
}
// Zawgyi writes the e-vowel and the medial ra forms before the letter they belong to.
bool PreBase(char32_t c) { return c == 0x1031 || c == 0x103B || (c >= 0x107E && c <= 0x1084); }
// Signs that tie a letter to its neighbour: the stacking virama, asat (kills the letter before
// it, which then ends the previous syllable), Zawgyi's kinzi and stacked forms.
bool Ties(char32_t c) { return c == 0x1039 || c == 0x103A || c == 0x1064; }

}  // namespace

std::vector<size_t> BurmeseBreakOffsets(std::string_view utf8) {
  std::vector<CodePoint> cps = Decode(utf8);
  std::vector<size_t> out;
  for (size_t i = 1; i < cps.size(); ++i) {
    char32_t c = cps[i].value, prev = cps[i - 1].value;
    char32_t next = i + 1 < cps.size() ? cps[i + 1].value : 0;
    bool ok = false;
    if (PreBase(c)) {
      ok = !PreBase(prev) && !Ties(prev);
    } else if (Starts(c)) {
      ok = !PreBase(prev) && !Ties(prev) && !Ties(next);
    } else if (prev == ' ' || prev == 0x104A || prev == 0x104B) {
      ok = true;  // after a space or a Burmese comma / full stop
    }
    if (ok) out.push_back(cps[i].offset);
  }
  return out;
}

std::string WrapAtBreaks(std::string_view text, const std::function<bool(std::string_view)>& fits) {
  if (fits(text)) return std::string(text);
  std::vector<size_t> breaks = BurmeseBreakOffsets(text);
  breaks.push_back(text.size());
  std::string out;
  size_t lineStart = 0, lastFit = 0, lastSpaceFit = 0;
  for (size_t i = 0; i < breaks.size(); ++i) {
    size_t b = breaks[i];
    // A line feed already in the text starts a new measure.
    if (size_t nl = text.substr(lineStart, b - lineStart).rfind('\n'); nl != std::string_view::npos) {
      out += text.substr(lineStart, nl + 1);
      lineStart += nl + 1;
      lastFit = lastSpaceFit = 0;
    }
    if (!fits(text.substr(lineStart, b - lineStart))) {
      size_t at = lastSpaceFit > lineStart ? lastSpaceFit : lastFit;
      if (at > lineStart) {
        size_t end = at;
        while (end > lineStart && text[end - 1] == ' ') --end;
        out += text.substr(lineStart, end - lineStart);
        out += '\n';
        lineStart = at;
        while (lineStart < text.size() && text[lineStart] == ' ') ++lineStart;
        lastFit = lastSpaceFit = 0;
        --i;  // measure this break again on the new line
        continue;
      }
    }
    lastFit = b;
    if (b > 0 && b < text.size() && text[b - 1] == ' ') lastSpaceFit = b;
  }
  out += text.substr(lineStart);
  return out;
}

}  // namespace shell
