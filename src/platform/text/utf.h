#pragma once
// UTF-8 checks and the UTF-16 length that length limits on user text are measured in.
#include <cstddef>
#include <string_view>

namespace platform {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogate code points, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view text);

// How many UTF-16 code units `text` takes: 1 for each character up to U+FFFF, 2 for each
// supplementary character (emoji and the like). Each ill-formed piece counts 1, as the
// replacement character it would decode to.
std::size_t Utf16Length(std::string_view text);

}  // namespace platform
