/*
 * Serves sprites and clips by name from two maps, and on a miss generates the item through
 * GenerateByName or SynthesizeByName and stores it. Failures are stored as null, so a name is
 * attempted once until Clear empties the maps.
 */
#include "art/library.h"

#include "art/sounds.h"
#include "art/sprites.h"
#include "engine/log.h"

namespace art {

Library& Library::Instance() {
  static Library library;
  return library;
}

engine::SpritePtr Library::Sprite(std::string_view name) {
  std::string key(name);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  std::optional<Canvas> canvas = GenerateByName(name);
  if (!canvas) {
    engine::Log::Warning("art: no sprite named \"" + key + "\"");
    sprites_[key] = nullptr;  // warn once; the caller shows the element without a picture
    return nullptr;
  }
  auto sprite = engine::Sprite::Create(key, canvas->width(), canvas->height(),
                                       std::move(canvas->pixels()));
  // Buttons and panels stretch to any size with their rounded corners kept.
  if (key.starts_with("button_")) {
    // A button 100 high gets borders of 45, leaving a band of 10 to stretch between top and
    // bottom.
    float b = sprite->height * 0.45f;
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = b;
  } else if (key.starts_with("panel_") || key.starts_with("loading_")) {
    // Half the shorter side makes the rounded ends of a loading bar all border; panels need only
    // 12%.
    float b = std::min(sprite->width, sprite->height) * (key.starts_with("loading_") ? 0.5f : 0.12f);
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = b;
  }
  sprites_[key] = sprite;
  return sprite;
}

std::shared_ptr<const engine::AudioClip> Library::Sound(std::string_view name) {
  std::string key(name);
  if (auto it = sounds_.find(key); it != sounds_.end()) return it->second;
  std::optional<Pcm> pcm = SynthesizeByName(name);
  if (!pcm) {
    engine::Log::Warning("art: no sound named \"" + key + "\"");
    sounds_[key] = nullptr;
    return nullptr;
  }
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = key;
  clip->frequency = pcm->sampleRate;
  clip->channels = 1;
  clip->samples = std::move(pcm->samples);
  clip->lengthSeconds = clip->length();
  sounds_[key] = clip;
  return clip;
}

// Clips still held elsewhere live on through their shared_ptr. The next request builds a new
// object, and unknown names warn again.
void Library::Clear() {
  sprites_.clear();
  sounds_.clear();
}

}  // namespace art
