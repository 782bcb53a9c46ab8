#pragma once
// UTF-8 checks, the UTF-16 length that length limits on user text are measured in, and what
// counts as blank user text.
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

// Empty, or nothing but white space as phone keyboards type it: ASCII spaces and controls
// (tab, line breaks, vertical tab, form feed) and the no-break (U+00A0) and ideographic (U+3000)
// spaces. The one rule every form and every server name is judged blank by.
bool IsBlank(std::string_view text);

}  // namespace platform
