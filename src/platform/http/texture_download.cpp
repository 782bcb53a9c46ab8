/*
 * Wraps an HTTP operation so that the body is decoded when the awaiting routine resumes; a failed
 * request skips decoding and passes its error on.
 */
#include "platform/http/texture_download.h"

namespace platform {

TextureResponse TextureDownload::await_resume() {
  TextureResponse result;
  result.http = operation_.await_resume();
  if (!result.http.ok()) return result;
  ImageResult decoded = DecodeImage(std::span<const std::uint8_t>(result.http.data));
  if (decoded) {
    result.image = std::move(decoded.image);
  } else {
    // Overrides the earlier Success so ok() turns false; the status code and raw bytes stay
    // available.
    result.http.result = HttpResult::DataProcessingError;
    result.http.error = "Failed to decode the picture: " + decoded.error;
  }
  return result;
}

TextureDownload DownloadTexture(HttpClient& http, std::string url,
                                std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.url = std::move(url);
  request.timeout = timeout;
  return TextureDownload(http.Send(std::move(request)));
}

}  // namespace platform
