#pragma once
// Picture download: a GET with its own time limit, the body decoded to RGBA.
//
//   TextureResponse picture = co_await DownloadTexture(http, url, std::chrono::seconds(10));
//   if (picture.ok()) UseSprite(picture.image->width, ...);
#include <chrono>
#include <optional>
#include <string>

#include "platform/http/http.h"
#include "platform/image/image_codec.h"

namespace platform {

struct TextureResponse {
  // DataProcessingError when the body arrived but is not a picture.
  HttpResponse http;
  std::optional<Image> image;
  bool ok() const { return http.ok() && image.has_value(); }
};

class [[nodiscard]] TextureDownload {
 public:
  explicit TextureDownload(HttpOperation operation) : operation_(std::move(operation)) {}
  bool await_ready() const { return operation_.await_ready(); }
  void await_suspend(std::coroutine_handle<> h) { operation_.await_suspend(h); }
  TextureResponse await_resume();

 private:
  HttpOperation operation_;
};

TextureDownload DownloadTexture(HttpClient& http, std::string url,
                                std::chrono::milliseconds timeout);

}  // namespace platform
