/*
 * Runs two helpers over tables of UTF-8 byte strings: one pairs the number of UTF-16 units with
 * strict validity, the other tells blank text from visible text. Length is also checked for
 * malformed input, so the count for broken bytes is part of the contract.
 */
#include "platform/text/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Utf, Utf16LengthAndValidity) {
  struct Case {
    const char* name;
    // A std::string, not a char pointer, so the row with an embedded NUL keeps all three bytes.
    std::string text;
    std::size_t utf16;
    bool valid;
  };
  // In the mixed row, "a", a four-byte emoji, one Myanmar letter and "z" give 1 + 2 + 1 + 1 = 5. A
  // sequence that is legal so far but cut short counts once; bytes that can form no legal sequence
  // count one each, so the surrogate's three bytes give 3.
  const Case cases[] = {
      {"empty", "", 0, true},
      {"ASCII", "Mg Mg 123", 9, true},
      {"embedded NUL", std::string("a\0b", 3), 3, true},
      {"two-byte", "caf\xc3\xa9", 4, true},
      // "မြန်မာ": six code points in the Myanmar block, three bytes each.
      {"Burmese", "\xe1\x80\x99\xe1\x80\xbc\xe1\x80\x94\xe1\x80\xba\xe1\x80\x99\xe1\x80\xac", 6,
       true},
      {"emoji counts two", "\xf0\x9f\x98\x80", 2, true},
      {"mixed", "a\xf0\x9f\x8e\xb0\xe1\x80\x80z", 5, true},
      {"highest code point", "\xf4\x8f\xbf\xbf", 2, true},
      {"U+FFFF counts one", "\xef\xbf\xbf", 1, true},
      {"stray continuation", "a\x80z", 3, false},
      {"invalid lead", "\xff\xfe", 2, false},
      {"overlong slash", "\xc0\xaf", 2, false},
      {"overlong three-byte", "\xe0\x80\xaf", 3, false},
      {"surrogate", "\xed\xa0\x80", 3, false},
      {"above U+10FFFF", "\xf4\x90\x80\x80", 4, false},
      {"cut-short emoji", "\xf0\x9f\x98", 1, false},
      {"cut short before ASCII",
       "\xe1\x80"
       "a",
       2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16Length(c.text), c.utf16);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
  }
}

TEST(Utf, BlankIsAnyMixOfSpacesControlsAndTheWideSpaces) {
  for (const char* blank :
       {"", " ", "\t\r\n\v\f ", "\xC2\xA0", "\xE3\x80\x80", " \xC2\xA0\t\xE3\x80\x80"})
    EXPECT_TRUE(IsBlank(blank)) << '"' << blank << '"';
  // A lone byte of a wide space, or any letter, is not blank.
  for (const char* text : {"a", " a ", "\xE1\x80\x80", "\xC2", "\xE3\x80", "\xC2\xA1"})
    EXPECT_FALSE(IsBlank(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace platform
