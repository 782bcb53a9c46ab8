// Arbitrary bytes as a downloaded picture: decoding must fail cleanly or give a consistent
// image that downscales and encodes.
#include <cstddef>
#include <cstdint>

// The decoder is compiled into this target so the sanitizers and coverage see inside it; its
// symbols take precedence over the shared library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/image/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::ImageResult decoded = platform::DecodeImage(std::span(data, size));
  if (!decoded) return 0;
  if (!platform::CheckImage(*decoded.image).empty()) __builtin_trap();
  if (std::int64_t{decoded.image->width} * decoded.image->height > 512 * 512) return 0;
  platform::ImageResult small = platform::Downscale(*decoded.image, 32);
  if (!small || small.image->width > 32 || small.image->height > 32) __builtin_trap();
  if (!platform::EncodePng(*small.image)) __builtin_trap();
  return 0;
}
