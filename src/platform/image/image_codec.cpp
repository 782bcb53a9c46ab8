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

// Walks the JPEG's markers the way stb's decoder meets them and checks every Huffman table:
// stb 2.27 writes past its tables when one lists more than 256 codes. Bytes past the end read as
// zero, as they do in stb.
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> b) {
  auto at = [&](std::size_t i) -> std::size_t { return i < b.size() ? b[i] : 0; };
  std::size_t pos = 2;
  while (pos < b.size()) {
    if (b[pos] != 0xFF) {  // stb skips stray bytes between segments one at a time
      ++pos;
      continue;
    }
    while (pos < b.size() && b[pos] == 0xFF) ++pos;
    if (pos >= b.size()) break;
    const std::size_t marker = b[pos++];
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    const std::size_t length = at(pos) << 8 | at(pos + 1);
    if (length < 2) return false;
    if (marker == 0xC4) {
      std::size_t cursor = pos + 2;
      for (long remaining = long(length) - 2; remaining > 0;) {
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) codes += at(cursor + i);
        if (codes > 256) return false;
        cursor += 17 + codes;
        remaining -= long(17 + codes);
      }
    }
    pos += length;
    if (marker == 0xDA) {
      // Entropy-coded data runs to the next marker; FF 00 is a stuffed byte, FF D0..D7 a restart.
      while (pos + 1 < b.size()) {
        if (b[pos] != 0xFF) {
          ++pos;
          continue;
        }
        std::size_t next = pos + 1;
        while (next < b.size() && b[next] == 0xFF) ++next;
        if (next < b.size() && (b[next] == 0x00 || (b[next] >= 0xD0 && b[next] <= 0xD7))) {
          pos = next + 1;
          continue;
        }
        break;
      }
    }
  }
  return true;
}

// Only PNG and JPEG reach stb: its decoders for the rarer formats (PSD, PIC, PNM, HDR, TGA, GIF)
// are less proven against hostile files, and no picture source of the client serves them.
// Empty when the bytes may be handed to the decoder, else why not.
std::string CheckContainer(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  auto startsWith = [&](std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  if (startsWith(kJpeg)) {
    if (!JpegHuffmanTablesFit(bytes)) return "cannot decode picture: corrupt JPEG segment";
    return {};
  }
  if (!startsWith(kPng)) return "not a picture: neither PNG nor JPEG";
  // stb sizes its buffer from each chunk's stated length before reading it, so a few bytes
  // claiming a 2 GB chunk would cost 2 GB. Every chunk must fit in what was received.
  std::size_t offset = sizeof kPng;
  while (bytes.size() - offset >= 12) {
    const std::uint32_t length = std::uint32_t{bytes[offset]} << 24 |
                                 std::uint32_t{bytes[offset + 1]} << 16 |
                                 std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
    if (length > bytes.size() - offset - 12) break;
    if (std::equal(bytes.begin() + offset + 4, bytes.begin() + offset + 8, "IEND")) return {};
    offset += 12 + std::size_t{length};
  }
  return "cannot decode picture: PNG data cut short";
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
  if (std::string problem = CheckContainer(bytes); !problem.empty()) return Fail(problem);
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
