#pragma once
// Sprite: shared RGBA pixels. The renderer caches one texture per Sprite object, so a changed
// picture is a new Sprite, never pixels edited in place after first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA, row-major, top row first, width * height * 4 bytes
  // Nine-slice borders in pixels (left, bottom, right, top) for sliced images.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

  bool valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }

  static std::shared_ptr<Sprite> Create(std::string name, int width, int height,
                                        std::vector<std::uint8_t> rgba) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = width;
    s->height = height;
    s->pixels = std::move(rgba);
    return s;
  }
  // A single-colour sprite (placeholders, panels).
  static std::shared_ptr<Sprite> Solid(std::string name, int width, int height, Color c) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    auto to8 = [](float v) {
      return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f);
    };
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = to8(c.r);
      px[i + 1] = to8(c.g);
      px[i + 2] = to8(c.b);
      px[i + 3] = to8(c.a);
    }
    return Create(std::move(name), width, height, std::move(px));
  }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
