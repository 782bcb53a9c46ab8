#pragma once
// Picture decoding (PNG and JPEG) into 8-bit RGBA, PNG encoding
// and downscaling. Failures come back as values with a readable error; nothing here logs, so
// the caller names the picture in its own log line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Rows top to bottom, 4 bytes a pixel (R, G, B, A), no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct ImageResult {
  std::optional<Image> image;
  std::string error;  // set exactly when image is empty
  explicit operator bool() const { return image.has_value(); }
};

struct PngResult {
  std::optional<std::vector<std::uint8_t>> png;
  std::string error;  // set exactly when png is empty
  explicit operator bool() const { return png.has_value(); }
};

// Pictures with more pixels than this are refused before any pixel memory is allocated, so a
// small hostile file cannot ask for gigabytes.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 8192;

ImageResult DecodeImage(std::span<const std::uint8_t> bytes);
ImageResult DecodeImage(std::string_view bytes);

PngResult EncodePng(const Image& image);

// Scales so that the larger side is at most maxSide pixels, keeping the aspect ratio (each side
// at least 1). A picture that already fits comes back unchanged.
ImageResult Downscale(const Image& image, int maxSide);

// Empty when the image's sizes and pixel buffer agree, else what is wrong.
std::string CheckImage(const Image& image);

}  // namespace platform
