#pragma once
// Finding the interface fonts on this machine. Burmese texts are display-converted to the
// Zawgyi encoding before they are drawn, so they need the Zawgyi-One face, not a Unicode one.
#include <optional>
#include <string>
#include <vector>

namespace art {

// Symbols: a face for the signs the others lack (✅, ❌), drawn in their place.
enum class FontFace { Latin, LatinBold, Zawgyi, Symbols };

// Folders searched, in order: $CASINO_FONT_DIR, the user's font folders, then each
// $XDG_DATA_DIRS entry's "fonts" folder (default /usr/local/share and /usr/share).
std::vector<std::string> FontSearchDirs();

// File names that hold the face, most preferred first.
const std::vector<std::string>& FontFileNames(FontFace face);

// Full path of the face's font file, or nullopt when none is installed (the caller logs it).
std::optional<std::string> FindFont(FontFace face);
std::optional<std::string> FindFont(FontFace face, const std::vector<std::string>& dirs);

}  // namespace art
