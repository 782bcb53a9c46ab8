#include "art/fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace art {
namespace {

TEST(Fonts, FindsTheInstalledFacesBySearchingFolders) {
  // The build machine has fonts-myanmar and fonts-dejavu-core installed by scripts/setup.
  auto zawgyi = FindFont(FontFace::Zawgyi);
  ASSERT_TRUE(zawgyi);
  EXPECT_EQ(std::filesystem::path(*zawgyi).filename(), "ZawgyiOne2008.ttf");
  auto latin = FindFont(FontFace::Latin);
  ASSERT_TRUE(latin);
  EXPECT_EQ(std::filesystem::path(*latin).filename(), "DejaVuSans.ttf");
}

TEST(Fonts, EarlierFoldersWinAndMissingFacesAreReported) {
  auto dir = std::filesystem::temp_directory_path() / "art_fonts_test";
  std::filesystem::create_directories(dir / "nested");
  std::ofstream(dir / "nested" / "Zawgyi-One.ttf") << "x";
  auto found = FindFont(FontFace::Zawgyi, {(dir / "missing").string(), dir.string()});
  ASSERT_TRUE(found);
  EXPECT_EQ(std::filesystem::path(*found).filename(), "Zawgyi-One.ttf");
  EXPECT_FALSE(FindFont(FontFace::Latin, {dir.string()}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace art
