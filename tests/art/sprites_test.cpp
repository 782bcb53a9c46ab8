#include "art/sprites.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace art {
namespace {

// Mean absolute RGBA difference per pixel, alpha-weighted colour included.
double Difference(const Canvas& a, const Canvas& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) sum += std::abs(a.pixels()[i] - b.pixels()[i]);
  return sum / (a.pixels().size() / 4);
}

double Opaque(const Canvas& c) {
  int n = 0;
  for (size_t i = 3; i < c.pixels().size(); i += 4) n += c.pixels()[i] > 128;
  return double(n) / (c.width() * c.height());
}

TEST(Symbols, AreDistinctLegibleAndDeterministic) {
  std::vector<Canvas> symbols;
  for (int i = 0; i < kSymbolCount; ++i) symbols.push_back(Symbol(i, 96));
  for (int i = 0; i < kSymbolCount; ++i) {
    // Enough ink to read at reel size, yet not a solid block.
    EXPECT_GT(Opaque(symbols[i]), 0.12) << "symbol " << i;
    EXPECT_LT(Opaque(symbols[i]), 0.95) << "symbol " << i;
    for (int j = 0; j < i; ++j) {
      EXPECT_GT(Difference(symbols[i], symbols[j]), 20.0) << "symbols " << i << " and " << j;
    }
  }
  EXPECT_EQ(Symbol(10, 96).pixels(), symbols[10].pixels());
}

TEST(Sprites, FamiliesVaryByTheirIndex) {
  for (int i = 1; i < kAvatarCount; ++i) {
    EXPECT_GT(Difference(Avatar(i, 64), Avatar(0, 64)), 5.0) << "avatar " << i;
  }
  for (int l = 1; l < kVipLevels; ++l) {
    EXPECT_GT(Difference(VipBadge(l, 64), VipBadge(l - 1, 64)), 5.0) << "vip " << l;
  }
  EXPECT_GT(Difference(WinPanel(WinTier::Big, 200, 100), WinPanel(WinTier::Mega, 200, 100)), 5.0);
  EXPECT_GT(Difference(ProviderLogo("PG", 100, 50), ProviderLogo("JILI", 100, 50)), 5.0);
}

TEST(Sprites, CatalogueNamesAllGenerateAndStrangersDoNot) {
  for (const std::string& name : CatalogueNames()) {
    auto c = GenerateByName(name);
    ASSERT_TRUE(c) << name;
    EXPECT_GT(Opaque(*c), 0.01) << name;
  }
  EXPECT_TRUE(GenerateByName("provider_PG"));
  EXPECT_TRUE(GenerateByName("tile_Buffalo King"));
  for (const char* bad : {"symbol_13", "symbol_-1", "symbol_", "symbol_1x", "vip_7", "avatar_8",
                          "provider_", "nothing"}) {
    EXPECT_FALSE(GenerateByName(bad)) << bad;
  }
}

}  // namespace
}  // namespace art

#include "art/library.h"
#include "art/sounds.h"
#include "engine/log.h"

namespace art {
namespace {

TEST(Library, CachesByNameAndWarnsOnceForStrangers) {
  Library& lib = Library::Instance();
  lib.Clear();
  engine::SpritePtr a = lib.Sprite("button_green");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->valid());
  EXPECT_GT(a->borderLeft, 0);  // buttons stretch with their corners kept
  EXPECT_EQ(lib.Sprite("button_green").get(), a.get());
  EXPECT_EQ(lib.Symbol(12)->name, "symbol_12");

  engine::ScopedLogCapture log;
  EXPECT_FALSE(lib.Sprite("button_plaid"));
  EXPECT_FALSE(lib.Sprite("button_plaid"));
  int warnings = 0;
  for (auto& line : log.Lines()) warnings += line.text.find("button_plaid") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  auto click = lib.Sound("click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->frequency, 44100);
  EXPECT_NEAR(click->length(), ClickSound().Seconds(), 1e-4);
  EXPECT_EQ(lib.Sound("click").get(), click.get());
}

}  // namespace
}  // namespace art
