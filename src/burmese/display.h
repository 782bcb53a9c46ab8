#pragma once
// The one display conversion every Burmese label goes through.
#include <string>
#include <string_view>

namespace burmese {

// Escape expansion, then Unicode to Zawgyi. Ill-formed UTF-8 (a broken server text) is shown
// with U+FFFD in place of the bad bytes and logged as a warning, never thrown at the screen.
std::string Display(std::string_view text);

// Whether the text holds a character of the Myanmar block (U+1000..U+109F).
bool ContainsMyanmar(std::string_view text);

}  // namespace burmese
