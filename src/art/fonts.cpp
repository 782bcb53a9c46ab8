/*
 * Builds an ordered list of font folders from environment variables, then walks them for the first
 * regular file whose name matches a face. The one-argument FindFont passes FontSearchDirs() to the
 * two-argument form, which takes its candidate names from FontFileNames. Nothing is cached, so a
 * lookup reads the environment and the disk again.
 */
#include "art/fonts.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace art {
namespace {

// An unset variable and an empty one both come back as an empty string, so callers test only
// empty().
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::vector<std::string> FontSearchDirs() {
  std::vector<std::string> dirs;
  if (std::string own = Env("CASINO_FONT_DIR"); !own.empty()) dirs.push_back(own);
  std::string home = Env("HOME");
  std::string dataHome = Env("XDG_DATA_HOME");
  if (dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
  if (!dataHome.empty()) dirs.push_back(dataHome + "/fonts");
  if (!home.empty()) dirs.push_back(home + "/.fonts");
  std::string dataDirs = Env("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::stringstream list(dataDirs);
  for (std::string dir; std::getline(list, dir, ':');) {
    if (!dir.empty()) dirs.push_back(dir + "/fonts");
  }
  return dirs;
}

const std::vector<std::string>& FontFileNames(FontFace face) {
  static const std::vector<std::string> kLatin = {"DejaVuSans.ttf"};
  static const std::vector<std::string> kLatinBold = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
  // Debian's fonts-myanmar ships the face as ZawgyiOne2008.ttf; other packagings differ.
  static const std::vector<std::string> kZawgyi = {"ZawgyiOne2008.ttf", "ZawgyiOne.ttf",
                                                   "Zawgyi-One.ttf", "zawgyi.ttf"};
  static const std::vector<std::string> kSymbols = {"Symbola_hint.ttf", "Symbola.ttf"};
  switch (face) {
    case FontFace::Symbols: return kSymbols;
    case FontFace::Latin: return kLatin;
    case FontFace::LatinBold: return kLatinBold;
    case FontFace::Zawgyi: return kZawgyi;
  }
  return kLatin;
}

std::optional<std::string> FindFont(FontFace face, const std::vector<std::string>& dirs) {
  namespace fs = std::filesystem;
  // Names are the outer loop, so a preferred name in the last folder beats a fallback in the
  // first: DejaVuSans-Bold.ttf found anywhere wins over DejaVuSans.ttf.
  for (const std::string& wanted : FontFileNames(face)) {
    for (const std::string& dir : dirs) {
      std::error_code ec;
      if (!fs::is_directory(dir, ec)) continue;
      fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
      // The error_code overloads report failure without throwing; a failed open or step ends this
      // folder's walk and the search goes on with the next.
      for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == wanted && it->is_regular_file(ec)) return it->path().string();
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindFont(FontFace face) { return FindFont(face, FontSearchDirs()); }

}  // namespace art
