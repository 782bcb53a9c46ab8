/*
 * Gathers the screen's pictures and sounds from the art library on the first call, paints one
 * extra picture in code, and hands out the same set on later calls.
 */
#include "scenes/buffalo/art_cache.h"

#include <cstdint>

#include "art/library.h"
#include "art/sprites.h"

namespace scenes {
namespace {

// The frame drawn around a winning cell: a gold band with a soft inner glow.
engine::SpritePtr CellFrame() {
  constexpr int kW = 96, kH = 72, kBand = 6;
  std::vector<std::uint8_t> px(kW * kH * 4, 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Distance to the nearest border, counted from 0.
      const int edge = std::min(std::min(x, kW - 1 - x), std::min(y, kH - 1 - y));
      std::uint8_t* p = &px[(y * kW + x) * 4];
      p[0] = 255, p[1] = 204, p[2] = 51;
      // Opaque for the outer 6 pixels, then fading inwards: distance 6 gives alpha 90, distance 11
      // gives 30, and from 12 on the cell stays see-through.
      p[3] = edge < kBand       ? 255
             : edge < 2 * kBand ? static_cast<std::uint8_t>(90 - 12 * (edge - kBand))
                                : 0;
    }
  }
  auto sprite = engine::Sprite::Create("cell_frame", kW, kH, std::move(px));
  // The 12 pixels take in band and glow together.
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 2 * kBand;
  return sprite;
}

}  // namespace

const BuffaloArt& BuffaloArtCache() {
  static const BuffaloArt art = [] {
    art::Library& library = art::Library::Instance();
    BuffaloArt a;
    // Filled in index order because the screen picks pictures by symbol number.
    for (int s = 0; s < art::kSymbolCount; ++s) a.symbols.push_back(library.Symbol(s));
    a.background = library.Sprite("panel_dark");
    a.reelFrame = library.Sprite("panel_light");
    a.cellFrame = CellFrame();
    a.panel = library.Sprite("panel_popup");
    a.coin = library.Sprite("coin");
    a.goldIcon = library.Sprite("gold");
    a.buttonGreen = library.Sprite("button_green");
    a.buttonRed = library.Sprite("button_red");
    a.buttonBlue = library.Sprite("button_blue");
    a.buttonGold = library.Sprite("button_gold");
    // Copies of the handles set just above, so these two lines must stay below them.
    a.spinButton = a.buttonGreen;
    a.stopButton = a.buttonRed;
    a.loadingBack = library.Sprite("loading_back");
    a.loadingFill = library.Sprite("loading_fill");
    a.reelStop = library.Sound("reel_stop");
    a.scatter = library.Sound("scatter");
    a.coinDrop = library.Sound("coin_drop");
    a.winLoop = library.Sound("win_loop");
    a.click = library.Sound("click");
    return a;
  }();
  return art;
}

}  // namespace scenes
