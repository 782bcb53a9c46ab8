/*
 * Checks the picture codec by encoding, decoding and downscaling small generated images. Pattern
 * and Solid build the pixels, Png and Bmp turn them into file bytes, and stb's writers supply the
 * formats that EncodePng does not produce. The failure cases start from a valid file and damage
 * one chosen part, so each reaches a particular check. Those edits use fixed byte offsets and
 * therefore depend on the layout the encoders write.
 */
#include "platform/image/image_codec.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// A picture whose every pixel differs, alpha included, so swapped channels or rows show.
Image Pattern(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts wrap modulo 256, so large pictures stay valid. At x = 3, y = 2 the four bytes
      // are 23, 29, 1 and 250.
      image.rgba.push_back(std::uint8_t(x * 7 + y));
      image.rgba.push_back(std::uint8_t(y * 13 + x));
      image.rgba.push_back(std::uint8_t(x ^ y));
      image.rgba.push_back(std::uint8_t(255 - x - y));
    }
  }
  return image;
}

Image Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
  return image;
}

// If encoding fails, the expectation records it and an empty vector is returned, so the calling
// test goes on and its own checks fail as well.
std::vector<std::uint8_t> Png(const Image& image) {
  PngResult encoded = EncodePng(image);
  EXPECT_TRUE(encoded) << encoded.error;
  return encoded.png.value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> Bmp() {
  std::vector<std::uint8_t> bmp;
  // stb hands the file over in pieces through a C callback. The lambda captures nothing, so that
  // it converts to a function pointer, and gets the target vector through ctx.
  auto append = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<std::uint8_t*>(data),
                static_cast<std::uint8_t*>(data) + size);
  };
  const Image image = Pattern(4, 4);
  EXPECT_TRUE(stbi_write_bmp_to_func(append, &bmp, 4, 4, 4, image.rgba.data()));
  return bmp;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
  // Covers a single pixel, odd sizes, and both wide and tall pictures; with unequal sides, swapped
  // width and height would show.
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {64, 17}, {2, 300}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Image original = Pattern(w, h);
    const std::vector<std::uint8_t> png = Png(original);
    // Stops the test before png[1] is read from a buffer that may be empty. The 8 is the length of
    // the PNG signature, whose second byte is 'P'.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    ImageResult decoded = DecodeImage(png);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_TRUE(decoded.error.empty());
    EXPECT_EQ(decoded.image->width, w);
    EXPECT_EQ(decoded.image->height, h);
    EXPECT_EQ(decoded.image->rgba, original.rgba);
  }
}

// The JPEG marker that opens a segment defining Huffman tables.
constexpr std::uint8_t kDhtMarker[] = {0xFF, 0xC4};

TEST(ImageCodec, DecodesJpegAndRefusesAnOverfullHuffmanTable) {
  const Image source = Solid(16, 8, 200, 40, 90, 255);
  std::vector<std::uint8_t> jpeg;
  auto append = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<std::uint8_t*>(data),
                static_cast<std::uint8_t*>(data) + size);
  };
  ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 16, 8, 4, source.rgba.data(), 95));

  // A Huffman table listing more codes than a table holds, which stb would write past.
  std::vector<std::uint8_t> oversized = jpeg;
  auto dht = std::search(oversized.begin(), oversized.end(), kDhtMarker, kDhtMarker + 2);
  ASSERT_NE(dht, oversized.end());
  // After the marker (2 bytes), the segment length (2) and the table id (1) come 16 counts, one
  // for each code length. Setting each to 0x20 claims 16 * 32 = 512 codes, while a table holds at
  // most 256.
  std::fill(dht + 5, dht + 21, 0x20);
  ImageResult refused = DecodeImage(oversized);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("corrupt JPEG segment"), std::string::npos) << refused.error;

  // The text overload takes a body as the HTTP client hands it over.
  ImageResult decoded =
      DecodeImage(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.image->width, 16);
  EXPECT_EQ(decoded.image->height, 8);
  // The pixel at x = 5, y = 3: 3 * 16 + 5 = 53 pixels in, at 4 bytes each, is offset 212. JPEG is
  // lossy, so the colours may be off by 6. It stores no alpha, so that must come back as exactly
  // 255.
  const std::uint8_t* px = &decoded.image->rgba[4 * (3 * 16 + 5)];
  EXPECT_NEAR(px[0], 200, 6);
  EXPECT_NEAR(px[1], 40, 6);
  EXPECT_NEAR(px[2], 90, 6);
  EXPECT_EQ(px[3], 255);
}

TEST(ImageCodec, BadInputFailsWithAnError) {
  const std::vector<std::uint8_t> png = Png(Pattern(40, 30));
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
  // 33 bytes are the 8 byte signature and the whole header chunk: length 4, type 4, data 13,
  // checksum 4.
  std::vector<std::uint8_t> headerOnly(png.begin(), png.begin() + 33);
  // Same file with the header claiming 10000 x 10000 pixels (IHDR width and height at bytes
  // 16..23): over our limit, yet under the one stb applies itself.
  std::vector<std::uint8_t> huge = png;
  for (int i : {16, 20}) {
    // PNG numbers are big-endian, so 00 00 27 10 is 0x2710 = 10000. The header's checksum is left
    // as it was, and the expected error is still the one about size.
    huge[i] = 0x00, huge[i + 1] = 0x00, huge[i + 2] = 0x27, huge[i + 3] = 0x10;
  }
  // The first chunk after the header (the image data) claims about 2 GB.
  std::vector<std::uint8_t> lying = png;
  // Byte 33 is the highest byte of the next chunk's length, so 0x7A there means at least
  // 0x7A000000, far more than the file holds.
  lying[33] = 0x7A;
  // Same size, same chunk layout, but the compressed pixels are noise.
  std::vector<std::uint8_t> damaged = png;
  // Starts at 41, after the chunk's length and type (33 + 8), and leaves the last 16 bytes alone:
  // the data's checksum (4) and the end chunk (12). The file therefore still looks complete, and
  // the failure has to come from decompression.
  for (std::size_t i = 41; i + 16 < damaged.size(); ++i) damaged[i] ^= 0x5A;
  const std::string html = "<html><body>502 Bad Gateway</body></html>";

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", {}, "empty picture"},
      {"truncated PNG", truncated, "PNG data cut short"},
      {"PNG header only", headerOnly, "PNG data cut short"},
      {"PNG with a lying chunk length", lying, "PNG data cut short"},
      {"PNG with a damaged image stream", damaged, "cannot decode picture"},
      {"oversized PNG", huge, "picture too large (10000x10000)"},
      {"HTML page", {html.begin(), html.end()}, "not a picture"},
      {"garbage", {0x12, 0x34, 0x00, 0xFF, 0x89, 0x50}, "not a picture"},
      {"other format (BMP)", Bmp(), "neither PNG nor JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageResult result = DecodeImage(c.bytes);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

TEST(ImageCodec, EncodeRefusesInconsistentImages) {
  Image shortBuffer = Pattern(4, 4);
  shortBuffer.rgba.pop_back();
  // No pixels at all, a zero width with a matching empty buffer, and a buffer one byte short of 4
  // * 4 * 4 = 64. The last would make an encoder read past the end.
  for (const Image& bad : {Image{}, Image{0, 5, {}}, shortBuffer}) {
    PngResult result = EncodePng(bad);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("cannot encode PNG"), std::string::npos) << result.error;
  }
}

TEST(ImageCodec, DownscaleBoundsTheLargerSide) {
  struct Case {
    int w, h, maxSide, wantW, wantH;
  };
  // The larger side becomes maxSide and the other follows in proportion: 512x384 to 256 gives
  // 256x192. A side never shrinks to nothing: 1000x1 to 10 would give 0.01 and must yield 1. A
  // picture already within the limit keeps its size, so 8x6 to 16 is not enlarged.
  const Case cases[] = {
      {100, 50, 10, 10, 5}, {50, 100, 10, 5, 10}, {1000, 1, 10, 10, 1},      {7, 3, 2, 2, 1},
      {8, 8, 8, 8, 8},      {8, 6, 16, 8, 6},     {512, 384, 256, 256, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " to " +
                 std::to_string(c.maxSide));
    const Image source = Solid(c.w, c.h, 10, 120, 250, 255);
    ImageResult result = Downscale(source, c.maxSide);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.image->width, c.wantW);
    EXPECT_EQ(result.image->height, c.wantH);
    // An empty text means that size and buffer agree, which makes reading the first pixel below
    // valid.
    EXPECT_EQ(CheckImage(*result.image), "");
    // A flat colour stays that colour: channels are neither mixed nor reordered.
    const std::uint8_t* px = &result.image->rgba[0];
    EXPECT_NEAR(px[0], 10, 1);
    EXPECT_NEAR(px[1], 120, 1);
    EXPECT_NEAR(px[2], 250, 1);
    EXPECT_EQ(px[3], 255);
  }
}

TEST(ImageCodec, DownscaleRejectsBadArguments) {
  EXPECT_FALSE(Downscale(Solid(4, 4, 1, 2, 3, 4), 0));
  EXPECT_FALSE(Downscale(Solid(4, 4, 1, 2, 3, 4), -3));
  // The sides are valid but the buffer is empty, so resizing would read pixels that are not there.
  EXPECT_FALSE(Downscale(Image{3, 3, {}}, 2));
}

}  // namespace
}  // namespace platform
