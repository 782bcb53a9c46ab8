#pragma once
// Where a line may break inside Zawgyi-encoded Burmese, which has no spaces between words:
// before a syllable's first letter, never between a letter and the signs written with it.
// Pure text logic, so the renderer's wrapping can be tested without a font.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Byte offsets (ascending, never 0) at which a line may break.
std::vector<size_t> BurmeseBreakOffsets(std::string_view utf8);

// The text with a line feed put wherever a line would pass what `fits` allows. A line breaks
// after its last space that fits, else at its last syllable start that fits; a line that fits
// nowhere is left long. Line feeds already in the text are kept; spaces at a break are dropped.
std::string WrapAtBreaks(std::string_view text, const std::function<bool(std::string_view)>& fits);

}  // namespace shell
