#include "platform/image/image_codec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace platform {

namespace {

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

ImageResult Fail(std::string error) {
  return ImageResult{std::nullopt, std::move(error)};
}

// Only PNG and JPEG reach stb: its decoders for the rarer formats (PSD, PIC, PNM, HDR, TGA, GIF)
// are less proven against hostile files, and no picture source of the client serves them.
bool IsPngOrJpeg(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  auto startsWith = [&](std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  return startsWith(kPng) || startsWith(kJpeg);
}

}  // namespace

std::string CheckImage(const Image& image) {
  if (image.width <= 0 || image.height <= 0) {
    return "image has no pixels (" + std::to_string(image.width) + "x" +
           std::to_string(image.height) + ")";
  }
  const std::int64_t pixels = std::int64_t{image.width} * image.height;
  if (pixels > kMaxImagePixels) {
    return "image too large (" + std::to_string(image.width) + "x" + std::to_string(image.height) +
           ")";
  }
  if (static_cast<std::int64_t>(image.rgba.size()) != pixels * 4) {
    return "image buffer holds " + std::to_string(image.rgba.size()) + " bytes, " +
           std::to_string(pixels * 4) + " expected";
  }
  return {};
}

ImageResult DecodeImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Fail("cannot decode an empty picture");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail("picture data too large");
  if (!IsPngOrJpeg(bytes)) return Fail("not a picture: neither PNG nor JPEG");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    return Fail(std::string("not a picture: ") + stbi_failure_reason());
  }
  if (std::int64_t{width} * height > kMaxImagePixels) {
    return Fail("picture too large (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  }

  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!pixels) return Fail(std::string("cannot decode picture: ") + stbi_failure_reason());

  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels.get(), pixels.get() + std::size_t(width) * height * 4);
  return ImageResult{std::move(image), {}};
}

ImageResult DecodeImage(std::string_view bytes) {
  return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

PngResult EncodePng(const Image& image) {
  if (std::string problem = CheckImage(image); !problem.empty()) {
    return PngResult{std::nullopt, "cannot encode PNG: " + problem};
  }
  std::vector<std::uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    return PngResult{std::nullopt, "PNG encoder failed"};
  }
  return PngResult{std::move(png), {}};
}

ImageResult Downscale(const Image& image, int maxSide) {
  if (std::string problem = CheckImage(image); !problem.empty()) {
    return Fail("cannot downscale: " + problem);
  }
  if (maxSide <= 0) return Fail("cannot downscale to a side of " + std::to_string(maxSide));
  const int larger = std::max(image.width, image.height);
  if (larger <= maxSide) return ImageResult{image, {}};

  const double factor = double(maxSide) / larger;
  Image out;
  out.width = std::clamp(int(std::lround(image.width * factor)), 1, maxSide);
  out.height = std::clamp(int(std::lround(image.height * factor)), 1, maxSide);
  out.rgba.resize(std::size_t(out.width) * out.height * 4);
  // sRGB-aware, alpha-weighted filtering, so edges of transparent sprites keep their colour.
  if (!stbir_resize_uint8_srgb(image.rgba.data(), image.width, image.height, image.width * 4,
                               out.rgba.data(), out.width, out.height, out.width * 4, 4, 3, 0)) {
    return Fail("resizer failed");
  }
  return ImageResult{std::move(out), {}};
}

}  // namespace platform
