#pragma once
// UTF-8 checks for texts that come from outside: the converter's patterns run in UTF mode and
// refuse ill-formed input, so callers validate or repair first.
#include <cstddef>
#include <string>
#include <string_view>

namespace burmese {

// Whether text is well-formed UTF-8 (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF). On failure, *errorOffset (if given) is the byte offset of the first bad sequence.
bool IsValidUtf8(std::string_view text, std::size_t* errorOffset = nullptr);

// The text with each maximal ill-formed subsequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value; surrogates and values above U+10FFFF
// append U+FFFD so the result stays well-formed.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace burmese
