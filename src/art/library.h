#pragma once
// The process-wide art cache: sprites and sound clips by catalogue name, generated on first
// use and shared from then on (the renderer keeps one texture per sprite object, so handing out
// the same object keeps its texture). Main thread only.
#include <memory>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio.h"
#include "engine/sprite.h"

namespace art {

class Library {
 public:
  static Library& Instance();

  // Null (and one logged warning per name) for a name the catalogue does not know.
  engine::SpritePtr Sprite(std::string_view name);
  std::shared_ptr<const engine::AudioClip> Sound(std::string_view name);
  engine::SpritePtr Symbol(int index) { return Sprite("symbol_" + std::to_string(index)); }

  size_t cachedSprites() const { return sprites_.size(); }
  void Clear();

 private:
  std::unordered_map<std::string, engine::SpritePtr> sprites_;
  std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> sounds_;
};

}  // namespace art
