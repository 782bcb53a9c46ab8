#pragma once
// Where a line may break inside Zawgyi-encoded Burmese, which has no spaces between words:
// before a syllable's first letter, never between a letter and the signs written with it.
// Pure text logic, so the renderer's wrapping can be tested without a font.
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Byte offsets (ascending, never 0) at which a line may break.
std::vector<size_t> BurmeseBreakOffsets(std::string_view utf8);

}  // namespace shell
