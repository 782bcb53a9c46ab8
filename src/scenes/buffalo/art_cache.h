#pragma once
// The pictures and sounds of the Buffalo screen, made once per process and shared.
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/sprite.h"

namespace scenes {

struct BuffaloArt {
  std::vector<engine::SpritePtr> symbols;  // symbol index order, 13 entries
  engine::SpritePtr background, reelFrame, cellFrame, panel, coin, goldIcon;
  engine::SpritePtr buttonGreen, buttonRed, buttonBlue, buttonGold, spinButton, stopButton;
  engine::SpritePtr loadingBack, loadingFill;
  std::shared_ptr<const engine::AudioClip> reelStop, scatter, coinDrop, winLoop, click;
};

const BuffaloArt& BuffaloArtCache();

}  // namespace scenes
