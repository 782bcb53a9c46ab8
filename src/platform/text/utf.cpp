/*
 * Walks UTF-8 one character at a time through DecodeOne, whose length tells the caller how far to
 * step. IsValidUtf8 stops at the first bad piece, while Utf16Length counts it and goes on. As the
 * length is at least 1, both loops end on any input. IsBlank compares bytes without decoding.
 */
#include "platform/text/utf.h"

#include <cstdint>

namespace platform {

namespace {

struct Decoded {
  char32_t codePoint;  // meaningful when valid
  std::size_t length;  // bytes consumed, at least 1
  bool valid;
};

// Decodes one character at the start of `text`. An ill-formed sequence consumes its longest
// well-formed prefix (at least one byte), the unit the Unicode standard replaces by U+FFFD.
Decoded DecodeOne(std::string_view text) {
  // Byte 0 is read unchecked, so `text` must not be empty.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length;
  char32_t codePoint;
  std::uint8_t secondMin = 0x80, secondMax = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F;
    if (lead == 0xE0) secondMin = 0xA0;  // overlong
    if (lead == 0xED) secondMax = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07;
    if (lead == 0xF0) secondMin = 0x90;  // overlong
    if (lead == 0xF4) secondMax = 0x8F;  // above U+10FFFF
  } else {
    // Continuation bytes, C0, C1 and anything above F4 cannot start a character.
    return {0, 1, false};
  }

  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t min = i == 1 ? secondMin : 0x80;
    const std::uint8_t max = i == 1 ? secondMax : 0xBF;
    // The i bytes before this one fitted, so E2 82 41 consumes 2 and 41 is decoded next on its
    // own.
    if (i >= text.size() || byte(i) < min || byte(i) > max) return {0, i, false};
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  return {codePoint, length, true};
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Decoded d = DecodeOne(text);
    if (!d.valid) return false;
    text.remove_prefix(d.length);
  }
  return true;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  while (!text.empty()) {
    const Decoded d = DecodeOne(text);
    units += (d.valid && d.codePoint > 0xFFFF) ? 2 : 1;
    text.remove_prefix(d.length);
  }
  return units;
}

bool IsBlank(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      // Near the end substr returns fewer bytes, so a cut-off space sequence compares unequal and
      // is not blank.
      ++i;
    } else if (text.substr(i, 2) == "\xC2\xA0") {
      i += 2;
    } else if (text.substr(i, 3) == "\xE3\x80\x80") {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace platform
