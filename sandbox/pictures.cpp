#include "sandbox/pictures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sandbox {
namespace {

struct Rgb {
  float r, g, b;
};

std::uint32_t Hash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

Rgb Hue(std::uint32_t h) {
  const float t = static_cast<float>(h % 360) / 60.0f;
  const float x = 1 - std::fabs(std::fmod(t, 2.0f) - 1);
  const Rgb steps[] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
  return steps[static_cast<int>(t) % 6];
}

// A game tile: a radial glow of the game's own hue with rings and a diamond, framed in gold.
std::vector<std::uint8_t> Draw(std::string_view path, int w, int h, bool plain) {
  const std::uint32_t seed = Hash(path);
  const Rgb hue = Hue(seed);
  const Rgb second = Hue(seed / 7 + 120);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w - 0.5f, v = (y + 0.5f) / h - 0.5f;
      const float d = std::sqrt(u * u + v * v);
      float light = std::clamp(1.1f - d * 1.6f, 0.15f, 1.0f);
      Rgb c{hue.r * light, hue.g * light, hue.b * light};
      if (plain) c = {0.35f + 0.3f * (1 - std::fabs(v) * 2), 0.05f, 0.12f};
      if (!plain && std::fabs(std::sin(d * 40.0f + static_cast<float>(seed % 7))) > 0.93f)
        c = {c.r * 0.6f + second.r * 0.4f, c.g * 0.6f + second.g * 0.4f,
             c.b * 0.6f + second.b * 0.4f};
      if (!plain && std::fabs(u) + std::fabs(v) < 0.18f) c = {1.0f, 0.93f, 0.55f};
      const bool frame = x < w / 25 || y < h / 25 || x >= w - w / 25 || y >= h - h / 25;
      if (frame) c = {0.96f, 0.78f, 0.27f};
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<std::uint8_t>(c.r * 255);
      p[1] = static_cast<std::uint8_t>(c.g * 255);
      p[2] = static_cast<std::uint8_t>(c.b * 255);
    }
  }
  return rgb;
}

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

constexpr std::size_t kMaxCountedPaths = 1000;

}  // namespace

Picture DrawPicture(std::string_view path) {
  // Jackpot bars are wide strips; logos are wide; tiles are square.
  const bool bar = path.ends_with("-big.png") || path.ends_with("-small.png");
  const bool logo = path.ends_with("-jackpot.png") || path.starts_with("/images/logos/");
  const int w = bar ? 440 : logo ? 400 : 300;
  const int h = bar ? 80 : logo ? 200 : 300;
  // Bars carry a counter, so they stay a calm strip the digits read on.
  std::vector<std::uint8_t> rgb = Draw(path, w, h, bar);
  Picture picture;
  if (path.ends_with(".jpg")) {
    picture.contentType = "image/jpeg";
    stbi_write_jpg_to_func(Append, &picture.bytes, w, h, 3, rgb.data(), 85);
  } else {
    picture.contentType = "image/png";
    stbi_write_png_to_func(Append, &picture.bytes, w, h, 3, rgb.data(), w * 3);
  }
  return picture;
}

PictureStore::PictureStore(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) pictures_.emplace(path, std::nullopt);
}

std::optional<Picture> PictureStore::Serve(std::string_view path) {
  std::lock_guard lock(mutex_);
  auto it = pictures_.find(path);
  // Unknown paths are counted too (a test sees a client asking for a wrong one), but only so
  // many, so that a client inventing addresses cannot grow the table without end.
  if (it != pictures_.end() || counts_.size() < kMaxCountedPaths) ++counts_[std::string(path)];
  if (it == pictures_.end()) return std::nullopt;
  // Drawn on first demand: most servers (tests, a client that has its cache) never need them.
  if (!it->second) it->second = DrawPicture(path);
  return it->second;
}

std::map<std::string, int> PictureStore::RequestCounts() {
  std::lock_guard lock(mutex_);
  return counts_;
}

}  // namespace sandbox
